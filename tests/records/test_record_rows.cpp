// The record windows' list and boxes: however the highlighted row moves (keys, held keys,
// a typed letter, a click, a new search or list), the boxes show that row's record, and
// 修改 and 傳回報價單 act on it; the customer pick never hands empty boxes to a quotation.
#include "../support/QuoteWindowDriver.h"
#include "../support/QuoteWindowFixture.h"

#include "common/Helpers.h"
#include "platform/grid/FlexGrid.h"
#include "records/frmCus.h"
#include "records/frmPrv.h"
#include "records/frmSta.h"
#include "shell/Config.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

enum class Move { Up, Down, HeldDown, PageUp, PageDown, Home, End, CtrlHome, CtrlEnd, Letter, HeadingLetter, Click, Search, List };

const int Listed = 30;   // records of prefix 01, the list each window opens with
const int Start = 15;    // the row each move starts from

// Record i of a window: number, name (a letter of its own first, for the typed letter),
// short name (英文姓名 for staff) and contact.
struct Record {
    QString number, name, shortName, contact;
};

QString wordOf(const QString &which)
{
    return which == "sta" ? QStringLiteral("員工") : which == "prv" ? QStringLiteral("廠商") : QStringLiteral("公司");
}

Record recordOf(const QString &which, int i)
{
    const QString nn = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    const QString number = i <= Listed ? QStringLiteral("010") + nn : QStringLiteral("020") + nn;
    return {number, QChar(QLatin1Char(char('A' + (i - 1) % 26))) + wordOf(which) + nn,
            (which == "sta" ? QStringLiteral("e") : QStringLiteral("代")) + nn, QStringLiteral("聯") + nn};
}

// 30 records listed under 01, five more under 02.
void insertRecords(const QString &which)
{
    for (int i = 1; i <= Listed + 5; ++i) {
        const Record r = recordOf(which, i);
        const QString sql =
            which == "sta"
                ? QStringLiteral("INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\") VALUES (?, ?, ?)")
            : which == "prv"
                ? QStringLiteral("INSERT INTO \"廠商\" (\"廠商編號\", \"廠商名稱\", \"廠商代號\", \"連絡人\") VALUES (?, ?, ?, ?)")
                : QStringLiteral("INSERT INTO \"客戶\" (\"客戶編號\", \"客戶名稱\", \"客戶代號\", \"連絡人\", \"施工地址\", \"電話1\") "
                                 "VALUES (?, ?, ?, ?, ?, ?)");
        QVariantList values{r.number, r.name, r.shortName};
        if (which != "sta")
            values << r.contact;
        if (which == "cus" || which == "pick")
            values << QStringLiteral("臺北市;工地路 %1 號").arg(i) << QStringLiteral("02;2222-%1").arg(1000 + i);
        DbError e;
        QVERIFY2(Shared.MainDb.execute(sql, values, &e), qPrintable(e.description));
    }
}

QString whichOf(const RecordForm *w)
{
    return w->objectName() == "frmSta" ? "sta" : w->objectName() == "frmPrv" ? "prv" : "cus";
}

// The short name (英文姓名) stored with a name: the record's number ends both.
QString shortNameOf(const RecordForm *w, const QString &name)
{
    return (whichOf(w) == "sta" ? QStringLiteral("e") : QStringLiteral("代")) + name.right(2);
}

int nameColumn(const FlexGrid *grid)
{
    return grid->Cols() == 3 ? 1 : 2;
}

QString highlightedName(const RecordForm *w)
{
    return w->HFG->TextMatrix(w->HFG->Row(), nameColumn(w->HFG));
}

// The boxes, and the record that 修改 and 刪除 act on, are the highlighted row's.
void checkShown(const RecordForm *w)
{
    QVERIFY2(w->HFG->Row() >= 1, "the heading row is highlighted");
    const QString name = highlightedName(w);
    QVERIFY(!name.isEmpty());
    QCOMPARE(w->boxText("T2"), name);
    QCOMPARE(w->boxText("T3"), shortNameOf(w, name));
    QCOMPARE(w->selectedName(), name);
}

void sendKey(QEvent::Type type, Qt::Key key, bool autoRepeat)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(focus, &e);
}

void clickRow(FlexGrid *grid, int row)
{
    grid->scrollToItem(grid->item(row, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 2)).center());
}

// The row a typed letter goes to: the next one below the start whose name begins with
// it, round to the top.
int rowOfLetter(const FlexGrid *grid, int from, QChar letter)
{
    for (int i = 1; i < grid->Rows(); ++i) {
        const int row = 1 + (from - 1 + i) % (grid->Rows() - 1);
        if (grid->TextMatrix(row, 2).startsWith(letter, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

// Moves the highlighted row from the start row as the user does, checking the boxes at
// every step of a held key; `expected` is the row the move should reach (0: anywhere
// above the start, -2: anywhere below it).
void moveRow(RecordForm *w, Move move, int *expected)
{
    FlexGrid *grid = w->HFG;
    switch (move) {
    case Move::Up: *expected = Start - 1; keyIntoFocus(Qt::Key_Up); break;
    case Move::Down: *expected = Start + 1; keyIntoFocus(Qt::Key_Down); break;
    case Move::HeldDown:
        // The key's first press, its repeats while held, one release at the end.
        *expected = Start + 5;
        for (int i = 0; i < 5; ++i) {
            sendKey(QEvent::KeyPress, Qt::Key_Down, i > 0);
            QCOMPARE(grid->Row(), Start + 1 + i);
            checkShown(w);
            if (QTest::currentTestFailed())
                return;
        }
        sendKey(QEvent::KeyRelease, Qt::Key_Down, false);
        break;
    case Move::PageUp: *expected = 0; keyIntoFocus(Qt::Key_PageUp); break;
    case Move::PageDown: *expected = -2; keyIntoFocus(Qt::Key_PageDown); break;
    case Move::Home: *expected = Start; keyIntoFocus(Qt::Key_Home); break;
    case Move::End: *expected = Start; keyIntoFocus(Qt::Key_End); break;
    case Move::CtrlHome: *expected = 1; keyIntoFocus(Qt::Key_Home, Qt::ControlModifier); break;
    case Move::CtrlEnd: *expected = grid->Rows() - 1; keyIntoFocus(Qt::Key_End, Qt::ControlModifier); break;
    case Move::Letter:
        *expected = rowOfLetter(grid, Start, QLatin1Char('c'));
        keyIntoFocus(Qt::Key_C);
        break;
    case Move::HeadingLetter:
        // No name begins with the heading's first character: the row stays.
        *expected = Start;
        typeIntoFocus(grid->TextMatrix(0, 2).left(1));
        break;
    case Move::Click: *expected = 5; clickRow(grid, 5); break;
    case Move::Search: {
        *expected = 1;
        DialogScript script;
        script.expectInput(QStringLiteral("請輸入搜尋文字"), wordOf(whichOf(w)) + "07");
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(script.verify());
        QCOMPARE(grid->Cols(), 3);
        break;
    }
    case Move::List:
        // The number prefix 02 chosen in its list by keys; the staff window shows the
        // list after a right click on the number heading.
        *expected = 5;
        if (w->Combo1->isHidden())
            QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualItemRect(grid->item(0, 1)).center());
        QVERIFY(w->Combo1->isVisible());
        QTest::mouseClick(w->Combo1, Qt::LeftButton, {}, QPoint(w->Combo1->width() - 5, w->Combo1->height() / 2));
        QTRY_VERIFY(w->Combo1->view()->isVisible());
        keyIntoFocus(Qt::Key_Home);
        keyIntoFocus(Qt::Key_Down);
        keyIntoFocus(Qt::Key_Return);
        QTRY_VERIFY(!w->Combo1->view()->isVisible());
        QCOMPARE(grid->Rows(), 6);
        break;
    }
}

// The list's focus on the start row, then the move; the boxes show the row reached.
void moveAndCheck(RecordForm *w, Move move)
{
    QCOMPARE(w->HFG->Rows(), Listed + 1);
    w->HFG->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), w->HFG);
    w->HFG->setCurrentCell(Start, 2);
    checkShown(w);
    int expected = -1;
    moveRow(w, move, &expected);
    if (QTest::currentTestFailed())
        return;
    checkShown(w);
    const int row = w->HFG->Row();
    if (expected == 0)
        QVERIFY2(row < Start, "the row did not move up");
    else if (expected == -2)
        QVERIFY2(row > Start, "the row did not move down");
    else
        QCOMPARE(row, expected);
}

// As a user does: a click in the box, what it holds replaced by the text typed.
void retype(RecordForm *w, const QString &box, const QString &text)
{
    QWidget *e = w->box(box);
    QVERIFY(e && e->isVisible() && e->isEnabled());
    QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
    keyIntoFocus(Qt::Key_A, Qt::ControlModifier);
    typeIntoFocus(text);
}

QString storedShortName(const QString &which, const QString &name)
{
    const QString sql = which == "sta" ? QStringLiteral("SELECT \"英文姓名\" FROM \"員工\" WHERE \"中文姓名\" = ?")
                      : which == "prv" ? QStringLiteral("SELECT \"廠商代號\" FROM \"廠商\" WHERE \"廠商名稱\" = ?")
                                       : QStringLiteral("SELECT \"客戶代號\" FROM \"客戶\" WHERE \"客戶名稱\" = ?");
    const QList<QStringList> rows = readTable(sql, {name});
    return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().value(0);
}

// An entry chosen in a list's drop-down as a user does: the arrow clicked, the keys.
void chooseFromList(QComboBox *combo, int index)
{
    QVERIFY(combo->isVisible() && combo->isEnabled() && index >= 0);
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 5, combo->height() / 2));
    QTRY_VERIFY(combo->view()->isVisible());
    keyIntoFocus(Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        keyIntoFocus(Qt::Key_Down);
    keyIntoFocus(Qt::Key_Return);
    QTRY_VERIFY(!combo->view()->isVisible());
}

// The report's header as the report print fills it: the customer's telephone and fax.
QStringList reportPhoneAndFax(frmQ &w, const QString &folder)
{
    if (!drive(w).FillReportFrontPage())
        return {QStringLiteral("<not filled>")};
    const Database report = Database::open(folder + '/' + Config::ReportDbFile, QString(), nullptr);
    const Recordset rs = report.query(QStringLiteral("SELECT \"ct\", \"cf\" FROM \"phead\""), {}, IgnoreDbError);
    return {rs.text(0), rs.text(1)};
}

QString storedText(const QString &which, const QString &column, const QString &name)
{
    const RecordTable &t = which == "sta" ? RecordTable::staff() : which == "prv" ? RecordTable::vendors()
                                                                                  : RecordTable::customers();
    const QList<QStringList> rows = readTable(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                  .arg(sqlName(column), sqlName(t.table), sqlName(t.nameColumn)),
                                              {name});
    return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().value(0);
}

// The customer ("cus"), vendor ("prv") or staff window.
std::unique_ptr<RecordForm> newRecordWindow(const QString &which)
{
    if (which == "cus")
        return std::make_unique<frmCus>();
    if (which == "prv")
        return std::make_unique<frmPrv>();
    return std::make_unique<frmSta>();
}

} // namespace

Q_DECLARE_METATYPE(Move)

class TestRecordRows : public QObject {
    Q_OBJECT
    QuoteWindowFixture quote;

    // Runs `user` in the customer window that 客戶名稱 opens from the quotation window by
    // Space; the window is closed if a step failed, which ends the pick.
    bool pickFromQuotation(const std::function<void(frmCus *)> &user)
    {
        frmQ *q = quote.w.get();
        q->activateWindow();   // back in front after an earlier pick
        if (!QTest::qWaitForWindowActive(q))
            return false;
        q->cmdC->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([q] { return QApplication::focusWidget() == q->cmdC; }))
            return false;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            frmCus *c = frmCus::openWindow();
            QVERIFY(c && c->isVisible());
            auto closeOnFailure = qScopeGuard([c] { if (c->isVisible()) c->close(); });
            c->activateWindow();
            QTRY_VERIFY_WITH_TIMEOUT(c->isActiveWindow(), 2000);
            QVERIFY(c->cmd2Q->isVisible());
            user(c);
            ran = !QTest::currentTestFailed();
        });
        keyIntoFocus(Qt::Key_Space);
        return ran;
    }

private slots:
    void init()
    {
        frmCus::state() = RecordState{};
        frmPrv::state() = RecordState{};
        frmSta::state() = RecordState{};
    }
    void cleanup()
    {
        quote.close();
        Shared.PickMode = false;
    }

    // Each way of moving the highlighted row in each record window: the boxes show the
    // row reached; 修改 edits it, 傳回報價單 hands it to the quotation's header.
    void highlightedRowIsTheRecord_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<Move>("move");
        const std::pair<Move, const char *> moves[] = {
            {Move::Up, "Up"}, {Move::Down, "Down"}, {Move::HeldDown, "Down held"},
            {Move::PageUp, "PgUp"}, {Move::PageDown, "PgDn"}, {Move::Home, "Home"},
            {Move::End, "End"}, {Move::CtrlHome, "Ctrl+Home"}, {Move::CtrlEnd, "Ctrl+End"},
            {Move::Letter, "typed letter"}, {Move::HeadingLetter, "typed heading character"},
            {Move::Click, "click"}, {Move::Search, "全文搜尋"},
            {Move::List, "number prefix"}};
        const std::pair<const char *, const char *> windows[] = {
            {"cus", "customers"}, {"pick", "customer pick"}, {"prv", "vendors"}, {"sta", "staff"}};
        for (const auto &[which, window] : windows)
            for (const auto &[move, how] : moves)
                QTest::addRow("%s, %s", window, how) << QString(which) << move;
    }
    void highlightedRowIsTheRecord()
    {
        QFETCH(QString, which);
        QFETCH(Move, move);
        if (which == "pick") {
            quote.open(4095, [] { insertRecords("pick"); });
            QVERIFY(!QTest::currentTestFailed());
            QString picked;
            QVERIFY(pickFromQuotation([&](frmCus *c) {
                moveAndCheck(c, move);
                if (QTest::currentTestFailed())
                    return;
                picked = highlightedName(c);
                QTest::mouseClick(c->cmd2Q, Qt::LeftButton);
            }));
            frmQ *q = quote.w.get();
            QCOMPARE(q->txtCn->text(), picked);
            QCOMPARE(q->lbConn->text(), QStringLiteral("聯") + picked.right(2));
            QCOMPARE(q->txtAddr->text(), QStringLiteral("臺北市工地路 %1 號").arg(picked.right(2).toInt()));
            return;
        }
        quote.openFolder(4095);
        insertRecords(which);
        std::unique_ptr<RecordForm> w = newRecordWindow(which);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        moveAndCheck(w.get(), move);
        if (QTest::currentTestFailed())
            return;
        const QString name = highlightedName(w.get());

        // 修改 on the full page opens the highlighted record; what is saved goes into it.
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(w->isFullPage());
        QCOMPARE(w->boxText("T2"), name);
        QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
        QVERIFY(w->isEditing());
        QCOMPARE(w->boxText("T2"), name);
        retype(w.get(), "T3", QStringLiteral("changed"));
        QTest::mouseClick(w->cmdY, Qt::LeftButton);
        QVERIFY(!w->isEditing());
        QCOMPARE(storedShortName(which, name), QStringLiteral("changed"));
    }

    // A pick whose close the user refused hands nothing to the quotation: after 新增 or
    // 修改 with a telephone, fax and contact typed, 傳回報價單 answered 否, then 取消 or
    // 確定 and the window closed, the header and what the prints read stay as picked before.
    void refusedPickLeavesTheHeader_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("save");
        for (bool adding : {true, false})
            for (bool save : {false, true})
                QTest::addRow("%s, %s", adding ? "新增" : "修改", save ? "確定" : "取消") << adding << save;
    }
    void refusedPickLeavesTheHeader()
    {
        QFETCH(bool, adding);
        QFETCH(bool, save);
        quote.open(4095, [] {
            insertRecords("pick");
            QVERIFY(Shared.MainDb.execute(QStringLiteral("UPDATE \"客戶\" SET \"公司傳真\" = '02;2333-0001' "
                                                         "WHERE \"客戶名稱\" = 'A公司01'"), {}, IgnoreDbError));
        });
        QVERIFY(!QTest::currentTestFailed());
        frmQ &q = *quote.w;
        QVERIFY(pickFromQuotation([](frmCus *c) {
            clickRow(c->HFG, 1);
            QTest::mouseClick(c->cmd2Q, Qt::LeftButton);
        }));
        QCOMPARE(q.txtCn->text(), QStringLiteral("A公司01"));
        const QStringList header{q.txtCn->text(), q.txtAddr->text(), q.lbConn->text(), q.lbCtel->text()};
        const QStringList handed{Shared.HeaderPhone, Shared.HeaderFax, Shared.HeaderContact};
        const QStringList printed = reportPhoneAndFax(q, quote.fx->path());
        QCOMPARE(printed, (QStringList{handed[0], handed[1]}));
        QVERIFY(!handed[1].isEmpty());

        QVERIFY(pickFromQuotation([&](frmCus *c) {
            if (adding) {
                QTest::mouseClick(c->cmdAdd, Qt::LeftButton);
                retype(c, "T2", QStringLiteral("Newco"));
            } else {
                QTest::mouseClick(c->Command2, Qt::LeftButton);
                QTest::mouseClick(c->cmdEdit, Qt::LeftButton);
                QCOMPARE(c->boxText("T2"), QStringLiteral("A公司01"));
            }
            retype(c, "T11", QStringLiteral("9999-0001"));
            retype(c, "T15", QStringLiteral("9999-0002"));
            retype(c, "T24", QStringLiteral("typed"));
            DialogScript script;
            script.expectMessage(QStringLiteral("資料尚未儲存, 確定要關閉?"), Dialogs::Answer::No);
            QTest::mouseClick(c->cmd2Q, Qt::LeftButton);
            QVERIFY(script.verify());
            QVERIFY(c->isVisible());
            QTest::mouseClick(save ? c->cmdY : c->cmdN, Qt::LeftButton);
            QVERIFY(!c->isEditing());
            c->close();
        }));
        QCOMPARE((QStringList{q.txtCn->text(), q.txtAddr->text(), q.lbConn->text(), q.lbCtel->text()}), header);
        QCOMPARE((QStringList{Shared.HeaderPhone, Shared.HeaderFax, Shared.HeaderContact}), handed);
        QCOMPARE(reportPhoneAndFax(q, quote.fx->path()), printed);
    }

    // After 確定 (新增 or 修改) the saved record's row is the framed one: Tab into the list
    // keeps it, and 傳回報價單 (the pick) or 修改 (customers, vendors) act on it.
    void savedRecordIsFramed_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("adding");
        const std::pair<const char *, const char *> windows[] = {
            {"pick", "customer pick"}, {"cus", "customers"}, {"prv", "vendors"}};
        for (const auto &[which, window] : windows)
            for (bool adding : {true, false})
                QTest::addRow("%s, %s", window, adding ? "新增" : "修改") << QString(which) << adding;
    }
    void savedRecordIsFramed()
    {
        QFETCH(QString, which);
        QFETCH(bool, adding);
        // A new name of stroke prefix 01 is numbered after the 30 listed ones: its row is
        // the list's last.
        const QString added = QStringLiteral("一新") + wordOf(which == "prv" ? "prv" : "cus");
        const QString saved = adding ? added : recordOf(which == "prv" ? "prv" : "cus", 5).name;
        auto saveThenAct = [&](RecordForm *w) {
            if (adding) {
                QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
                retype(w, "T2", added);
            } else {
                clickRow(w->HFG, 5);
                if (!w->isFullPage())
                    QTest::mouseClick(w->Command2, Qt::LeftButton);
                QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
            }
            retype(w, "T3", QStringLiteral("saved"));
            QTest::mouseClick(w->cmdY, Qt::LeftButton);
            QVERIFY(!w->isEditing());
            QCOMPARE(storedShortName(which == "prv" ? "prv" : "cus", saved), QStringLiteral("saved"));
            QCOMPARE(w->HFG->Rows(), Listed + (adding ? 2 : 1));
            QCOMPARE(highlightedName(w), saved);
            w->HFG->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), w->HFG);
            QCOMPARE(highlightedName(w), saved);
            QCOMPARE(w->selectedName(), saved);
            QCOMPARE(w->boxText("T2"), saved);
        };
        if (which == "pick") {
            quote.open(4095, [] { insertRecords("pick"); });
            QVERIFY(!QTest::currentTestFailed());
            QVERIFY(pickFromQuotation([&](frmCus *c) {
                saveThenAct(c);
                if (!QTest::currentTestFailed())
                    QTest::mouseClick(c->cmd2Q, Qt::LeftButton);
            }));
            QCOMPARE(quote.w->txtCn->text(), saved);
            return;
        }
        quote.openFolder(4095);
        insertRecords(which);
        std::unique_ptr<RecordForm> w = newRecordWindow(which);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        saveThenAct(w.get());
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
        QVERIFY(w->isEditing());
        QCOMPARE(w->boxText("T2"), saved);
        QCOMPARE(w->boxText("T3"), QStringLiteral("saved"));
    }

    // While a record is added or edited, a list that refills the records (number prefix,
    // category, work crew, material) leaves the typed boxes as typed, and 確定 stores them.
    void listsLeaveTypedBoxes_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("list");
        const std::pair<const char *, QStringList> windows[] = {
            {"cus", {"Combo1", "Combo2"}}, {"prv", {"Combo1", "Combo2", "cbW", "cbP"}}, {"sta", {"Combo1"}}};
        for (const auto &[which, lists] : windows)
            for (bool adding : {true, false})
                for (const QString &list : lists)
                    QTest::addRow("%s, %s, %s", which, adding ? "新增" : "修改", qPrintable(list))
                        << QString(which) << adding << list;
    }
    void listsLeaveTypedBoxes()
    {
        QFETCH(QString, which);
        QFETCH(bool, adding);
        QFETCH(QString, list);
        quote.openFolder(4095);
        insertRecords(which);
        // Records 3 and 4 of the category 商業; a crew and a material, each of one vendor.
        for (const char *sql : {"INSERT INTO \"Ctp\" VALUES (1, '住宅'), (2, '商業')",
                                "INSERT INTO \"Ptp\" VALUES (1, '住宅'), (2, '商業')",
                                "UPDATE \"客戶\" SET \"type\" = '商業' WHERE \"客戶編號\" IN ('01003', '01004')",
                                "UPDATE \"廠商\" SET \"type\" = '商業' WHERE \"廠商編號\" IN ('01003', '01004')",
                                "INSERT INTO \"工班\" VALUES (1, '木工')", "INSERT INTO \"材料\" VALUES (1, '磁磚')",
                                "INSERT INTO \"商vs工\" VALUES ('B廠商02', '木工')",
                                "INSERT INTO \"商vs料\" VALUES ('C廠商03', '磁磚')"})
            QVERIFY(Shared.MainDb.execute(QString::fromUtf8(sql), {}, IgnoreDbError));
        std::unique_ptr<RecordForm> w = newRecordWindow(which);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        FlexGrid *grid = w->HFG;
        if (w->Combo1->isHidden())   // the staff's prefix list, shown by a right click
            QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualItemRect(grid->item(0, 1)).center());
        clickRow(grid, 5);
        const QString name = adding ? QStringLiteral("Newco") : recordOf(which, 5).name;
        if (adding) {
            QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
            retype(w.get(), "T2", name);
        } else {
            QTest::mouseClick(w->Command2, Qt::LeftButton);
            QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
        }
        retype(w.get(), "T3", QStringLiteral("typed"));
        retype(w.get(), "T9", QStringLiteral("typed@mail"));
        const QString number = w->boxText("T1");
        QVERIFY(!number.isEmpty());

        auto *combo = w->findChild<QComboBox *>(list);
        QVERIFY(combo);
        const QString entry = list == "Combo1" ? "02" : list == "Combo2" ? "商業" : list == "cbW" ? "木工" : "磁磚";
        chooseFromList(combo, combo->findText(entry));
        QCOMPARE(combo->currentText(), entry);
        // The list is refilled; the record being typed is not.
        const int expectedRows = list == "Combo1" ? 6 : list == "Combo2" ? 3 : 2;
        QCOMPARE(grid->Rows(), expectedRows);
        QVERIFY(w->isEditing());
        QCOMPARE(w->lbf->text(), adding ? QStringLiteral("新增中") : QStringLiteral("修改中"));
        QCOMPARE(w->boxText("T1"), number);
        QCOMPARE(w->boxText("T2"), name);
        QCOMPARE(w->boxText("T3"), QStringLiteral("typed"));
        QCOMPARE(w->boxText("T9"), QStringLiteral("typed@mail"));

        QTest::mouseClick(w->cmdY, Qt::LeftButton);
        QVERIFY(!w->isEditing());
        QCOMPARE(storedShortName(which, name), QStringLiteral("typed"));
        QCOMPARE(storedText(which, QStringLiteral("電子郵件"), name), QStringLiteral("typed@mail"));
        QCOMPARE(w->boxText("T2"), name);
    }

    // 傳回報價單 never hands empty boxes over the quotation's customer: the pick opened
    // again frames and shows the customer picked before, the first pick the list's
    // framed customer; with no customer framed it refuses and the header stays.
    void pickNeverEmptiesTheHeader_data()
    {
        QTest::addColumn<QString>("before");   // what happens first
        QTest::addColumn<QString>("expected"); // the header's customer after 傳回報價單 at once
        QTest::newRow("opened again") << "pick 07" << "G公司07";
        QTest::newRow("first opening") << "" << "D公司30";
        QTest::newRow("search found nothing") << "search" << "手寫客戶";
        QTest::newRow("no customers") << "empty" << "手寫客戶";
    }
    void pickNeverEmptiesTheHeader()
    {
        QFETCH(QString, before);
        QFETCH(QString, expected);
        quote.open(4095, [&] {
            if (before != "empty")
                insertRecords("pick");
        });
        QVERIFY(!QTest::currentTestFailed());
        frmQ *q = quote.w.get();
        q->txtCn->setText(QStringLiteral("手寫客戶"));
        q->lbConn->setText(QStringLiteral("手寫聯絡人"));
        if (before.startsWith("pick")) {
            QVERIFY(pickFromQuotation([](frmCus *c) {
                clickRow(c->HFG, 7);
                QTest::mouseClick(c->cmd2Q, Qt::LeftButton);
            }));
            QCOMPARE(q->txtCn->text(), QStringLiteral("G公司07"));
        }
        const QString contact = q->lbConn->text(), phone = q->lbCtel->text(), address = q->txtAddr->text();
        DialogScript script;
        if (before == "empty")
            script.expectMessage(QStringLiteral("所選編號無記錄"));
        QVERIFY(pickFromQuotation([&](frmCus *c) {
            if (before == "search") {
                script.expectInput(QStringLiteral("請輸入搜尋文字"), QStringLiteral("沒有這個"));
                QTest::mouseClick(c->Command1, Qt::LeftButton);
                QCOMPARE(c->HFG->TextMatrix(1, 2), QStringLiteral("找不到資料"));
            }
            if (expected == "手寫客戶") {
                QCOMPARE(c->boxText("T2"), QString());
                script.expectMessage(QStringLiteral("請先選取表格中一個客戶"));
                QTest::mouseClick(c->cmd2Q, Qt::LeftButton);
                QVERIFY(c->isVisible());
                c->close();
            } else {
                QCOMPARE(c->boxText("T2"), expected);
                QTest::mouseClick(c->cmd2Q, Qt::LeftButton);
            }
        }));
        QVERIFY(script.verify());
        QCOMPARE(q->txtCn->text(), expected);
        QVERIFY(!q->lbConn->text().isEmpty());
        if (before.startsWith("pick") || expected == "手寫客戶") {
            QCOMPARE(q->lbConn->text(), contact);
            QCOMPARE(q->lbCtel->text(), phone);
            QCOMPARE(q->txtAddr->text(), address);
        }
    }
};

VOSK_TEST_MAIN(TestRecordRows)
#include "test_record_rows.moc"
