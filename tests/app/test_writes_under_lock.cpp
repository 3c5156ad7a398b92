// Every command that writes to the main database, given while another copy of the program
// holds the database's write lock. Two ways the wait can end:
// - the user presses 取消 in the wait window, and the other copy is done at once: the
//   stored rows are exactly as before, nothing is told, and the window shows what it
//   showed before the command, with what the user typed;
// - the wait gives up: the stored rows are exactly as before, and the message says that
//   the database is in use and that nothing was stored.
#include "QuoteWindowDriver.h"
#include "StatsFixture.h"
#include "TestSupport.h"

#include "common/Password.h"
#include "platform/database/Database.h"
#include "platform/dialogs/LockWaitWindow.h"
#include "platform/grid/FlexGrid.h"
#include "platform/tree/TreeView.h"
#include "quotation/editor/LineGrid.h"
#include "quotation/editor/frmQ.h"
#include "records/frmCus.h"
#include "records/frmPrv.h"
#include "records/frmSta.h"
#include "records/frmWP.h"
#include "shell/Config.h"
#include "shell/frmSet.h"
#include "vocabulary/frmEng.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

namespace {

// One command: what leads up to it is done when it is made; `press` gives the command as
// the user does, `asks` the questions it asks before it writes (each answered yes),
// `shown` what its window shows, and `failed` the line that says nothing was stored.
struct Command {
    std::function<void()> press;
    // Each question is expected in list order by the DialogScript and answered Yes, before the
    // failure message that give-up rows also expect.
    QStringList asks;
    // Called once before the lock is taken and once after the press, and the two lists must match
    // on cancelled rows, so it has to read the same widgets both times.
    std::function<QStringList()> shown;
    // Only the start of the expected message: the test appends a line with the error number and
    // InUseText() to it.
    QString failed;
};

// Every record command uses one of these two: 刪除 expects DeleteFailed, while 新增 and 修改 expect
// SaveFailed.
const QString SaveFailed = QStringLiteral("資料儲存失敗，未儲存任何變更。");
const QString DeleteFailed = QStringLiteral("資料刪除失敗，未刪除任何資料。");

// Every row of every table of the main database, as text.
QStringList everyRow()
{
    // Tables are read in name order, and each row is prefixed with its table name, so equal rows
    // in different tables stay distinct when two snapshots are compared.
    QStringList rows;
    for (const QStringList &table : readTable("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
        for (const QStringList &row : readTable("SELECT * FROM " + sqlName(table.value(0))))
            rows << table.value(0) + ": " + row.join('|');
    return rows;
}

// A failing statement fails the current test with the SQL and the database's error text. QVERIFY2
// only returns from exec, so the caller keeps running after a failure.
void exec(const QString &sql, const QVariantList &params = {})
{
    DbError e;
    QVERIFY2(Shared.MainDb.execute(sql, params, &e), qPrintable(sql + ": " + e.description));
}

// Returns false if the window does not become active within QTest's default wait. Callers treat
// that as failure because the clicks and keys that follow need it.
bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Clicks the centre of the cell's visual rectangle on the viewport, so the cell must already be in
// view for the click to land on it.
void clickCell(FlexGrid *g, int row, int col, Qt::MouseButton button = Qt::LeftButton)
{
    const QRect r = g->visualRect(g->model()->index(row, col));
    QTest::mouseClick(g->viewport(), button, {}, r.center());
}

// Clicks the tab as a user would instead of setting currentIndex, so the widget's own tab handling
// runs. The QCOMPARE checks that the click hit the intended tab.
void clickTab(QTabWidget *tabs, int index)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

// A click into the box, everything in it replaced by the text typed.
void retype(QWidget *box, const QString &text)
{
    // A missing, hidden or disabled box fails at once, naming the box, instead of sending the
    // typing to some other widget.
    QVERIFY2(box && box->isVisible() && box->isEnabled(), qPrintable(box ? box->objectName() : "no box"));
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    // The keys below go to whatever has focus, so the click must have focused this box.
    QCOMPARE(QApplication::focusWidget(), box);
    // Ctrl+A then Backspace empties the box first, so a box holding 甲 ends up holding only the
    // typed text.
    keyIntoFocus(Qt::Key_A, Qt::ControlModifier);
    keyIntoFocus(Qt::Key_Backspace);
    typeIntoFocus(text);
}

QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Reads every row from 0 through Rows() - 1 of one column, in grid order.
QStringList column(const FlexGrid *g, int col)
{
    QStringList out;
    for (int r = 0; r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}

// Turns a flag into text so it can share a QStringList with widget text in the shown snapshots.
QString yes(bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); }

} // namespace

// Each data row names a command and whether the wait is cancelled. init builds a fresh program
// folder with one customer, one vendor, one staff member and small vocabulary tables, and cleanup
// deletes the windows opened through open().
class TestWritesUnderLock : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    // Held as QPointer so that cleanup gets null, not a dangling pointer, for a window that was
    // already destroyed.
    QList<QPointer<QWidget>> windows;

    template <class W> W *open(W *w)
    {
        // The window is recorded before it is shown, so cleanup deletes it even when it never
        // becomes active and nullptr is returned.
        windows << w;
        return showActive(w) ? w : nullptr;
    }

    // A record window with its one record selected, 修改 or 新增 begun as `mode` says.
    template <class W> void recordCommand(const QString &mode, const QString &name, Command &c)
    {
        W *w = open(new W);
        QVERIFY2(w, "the record window did not open");
        // Clicks the name column of row 1. The QCOMPARE checks that the record selected is the one
        // init inserted.
        clickCell(w->HFG, 1, 2);
        QCOMPARE(w->selectedName(), name);
        // Only the staff window needs its T3 box filled before adding.
        const bool staff = std::is_same_v<W, frmSta>;
        if (mode == "新增") {
            QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
            retype(w->box("T2"), QStringLiteral("新來的"));
            keyIntoFocus(Qt::Key_Tab);   // leaving the name numbers the record
            if (staff)
                retype(w->box("T3"), QStringLiteral("newcomer"));
            // T1 must have been filled when the name box lost focus; otherwise the add would be
            // pressed without a number.
            QVERIFY(!w->boxText("T1").isEmpty());
        } else if (mode == "修改") {
            QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
            retype(w->box("T4"), QStringLiteral("改過的"));
        }
        // 刪除 needs no preparation. Its press is cmdDel, which asks first with the record's name,
        // giving for the customer 確定刪除 ( 甲公司 ).
        if (mode == "刪除") {
            c.press = [w] { QTest::mouseClick(w->cmdDel, Qt::LeftButton); };
            c.asks << QStringLiteral("確定刪除 ( %1 )").arg(name);
            c.failed = DeleteFailed;
        } else {
            c.press = [w] { QTest::mouseClick(w->cmdY, Qt::LeftButton); };
            c.failed = SaveFailed;
        }
        c.shown = [w] {
            // Mode, editing and full-page flags, the selection, the grid's row count, the name in
            // row 1 and all four boxes. A cancelled write must therefore also keep the text the
            // user typed.
            QStringList s{w->recordMode(), yes(w->isEditing()), yes(w->isFullPage()), w->selectedName(),
                          QString::number(w->HFG->Rows()), w->HFG->TextMatrix(1, 2)};
            for (const char *box : {"T1", "T2", "T3", "T4"})
                s << w->boxText(QLatin1String(box));
            return s;
        };
    }

    void vocabularyCommand(const QString &grid, Command &c)
    {
        auto *w = open(new frmEng);
        QVERIFY2(w, "the vocabulary window did not open");
        c.failed = SaveFailed;
        // The areas row uses row 0 of the first hfgA grid. The other two need tab 1 and row 1 of
        // hfgW selected first. Each branch clicks a cmdDn button and then arms the grid's own
        // apply button, and shown includes whether that button is still enabled.
        if (grid == "areas") {
            w->hfgA[0]->setCurrentCell(0, 0);
            QTest::mouseClick(w->cmdDnA, Qt::LeftButton);
            c.press = [w] { QTest::mouseClick(w->cmAp, Qt::LeftButton); };
            c.shown = [w] { return QStringList(w->areas()) << yes(w->cmAp->isEnabled()); };
        } else {
            clickTab(w->Tab1, 1);
            clickCell(w->hfgW, 1, 0);
            if (grid == "work items") {
                QTest::mouseClick(w->cmdDnW, Qt::LeftButton);
                c.press = [w] { QTest::mouseClick(w->cmWp, Qt::LeftButton); };
                c.shown = [w] { return column(w->hfgW, 0) << yes(w->cmWp->isEnabled()); };
            } else {
                // add-ons additionally select row 1 of hfgD before its cmdDn click.
                w->hfgD->setCurrentCell(1, 0);
                QTest::mouseClick(w->cmDnD, Qt::LeftButton);
                c.press = [w] { QTest::mouseClick(w->cmdP, Qt::LeftButton); };
                c.shown = [w] { return column(w->hfgD, 0) << yes(w->cmdP->isEnabled()); };
            }
        }
    }

    void settingsCommand(const QString &group, Command &c)
    {
        auto *w = open(new frmSet);
        QVERIFY2(w, "the settings window did not open");
        // The rights command stays on the first tab and returns before the switch to tab 1 below.
        if (group == "rights") {
            clickCell(w->hfgSec, 2, 2);
            c.press = [w] { QTest::mouseClick(w->Command2, Qt::LeftButton); };
            c.shown = [w] {
                QStringList stars;
                // Twelve cells, columns 2 through 13 of the clicked row 2.
                for (int col = 2; col <= 13; ++col)
                    stars << w->hfgSec->TextMatrix(2, col);
                return stars;
            };
            c.failed = QStringLiteral("權限儲存失敗，未儲存任何變更。");
            return;
        }
        clickTab(w->SSTab, 1);
        if (group == "firm") {
            retype(w->txtCo_name, QStringLiteral("新公司名稱"));
            c.press = [w] { QTest::mouseClick(w->Command3, Qt::LeftButton); };
            c.shown = [w] { return QStringList{w->txtCo_name->text(), w->txtCo_tel->text()}; };
            c.failed = QStringLiteral("公司資料儲存失敗，未儲存任何變更。");
        } else {
            // cmdCp enables only after the current super password is typed. QTRY_VERIFY keeps
            // processing events until it does, or fails after the default timeout.
            retype(w->opstxt, ProgramFolderFixture::SuperPassword);
            QTRY_VERIFY(w->cmdCp->isEnabled());
            retype(w->npstxt, QStringLiteral("new-one"));
            retype(w->cpstxt, QStringLiteral("new-one"));
            c.press = [w] { QTest::mouseClick(w->cmdCp, Qt::LeftButton); };
            c.shown = [w] { return QStringList{w->npstxt->text(), w->cpstxt->text(), yes(w->cmdCp->isEnabled())}; };
            c.failed = QStringLiteral("密碼變更失敗，密碼未變更。");
        }
    }

    // 加入詞庫 of the lines of the leaf Ｑ‧A‧L, from the line menu of the quotation window.
    void addToVocabulary(Command &c)
    {
        auto *w = open(new frmQ);
        QVERIFY2(w, "the quotation window did not open");
        QuoteWindowDriver d = drive(*w);
        const QList<LeafBlock> blocks = areaDocument();
        for (const LeafBlock &b : blocks)
            d.doc().tree.ensurePath(P(b.path));
        // Copies the document tree into the tree widget depth-first, adding each parent before its
        // children, so tv->node(parent path) already exists when a child is added.
        std::function<void(const QuoteNode *)> addNodes = [&](const QuoteNode *node) {
            for (const auto &child : node->children) {
                w->tv->add(w->tv->node(node->path()), child->name);
                addNodes(child.get());
            }
        };
        addNodes(d.doc().tree.root());
        // The buffer rows for the same blocks go into hfgB.
        d.doc().hfgB.setRows(bufferRows(blocks));
        QTreeWidgetItem *leaf = w->tv->node(P("Ｑ.A.L"));
        QVERIFY(leaf);
        w->tv->scrollToItem(leaf);
        // Selects the leaf by clicking it after scrolling it into view. ShownPath then has to name
        // that leaf.
        QTest::mouseClick(w->tv->viewport(), Qt::LeftButton, {}, w->tv->visualItemRect(leaf).center());
        QCOMPARE(d.doc().ShownPath, P("Ｑ.A.L"));
        c.press = [w] {
            // Right-clicks the selector cell of the first line to open the line menu mQ.
            const QModelIndex first = w->hfgQ->model()->index(0, LineCol::Selector);
            QTest::mouseClick(w->hfgQ->viewport(), Qt::RightButton, {}, w->hfgQ->visualRect(first).center());
            QVERIFY(w->mQ->isVisible());
            // The menu is hidden and the action triggered directly, so the command does not depend
            // on clicking inside the popup. mAdd2W must be enabled there.
            w->mQ->hide();
            QVERIFY(w->mAdd2W->isEnabled());
            w->mAdd2W->trigger();
        };
        c.shown = [w] {
            // The shown path followed by every row of hfgQ.
            QStringList s{drive(*w).doc().ShownPath};
            for (const GridRow &row : drive(*w).doc().hfgQ)
                s << row.join('|');
            return s;
        };
        c.failed = QStringLiteral("項目加入詞庫失敗，其後的項目未加入。");
    }

    void prepare(const QString &command, Command &c)
    {
        const QString customer = QStringLiteral("甲公司"), vendor = QStringLiteral("乙工程"),
                      staff = QStringLiteral("丙");
        // Tries each mode against each record window. For example, "staff 修改" matches the third
        // test of the last mode and runs recordCommand<frmSta>("修改", "丙").
        for (const QString &mode : {"刪除", "新增", "修改"}) {
            if (command == "customer " + mode)
                return recordCommand<frmCus>(mode, customer, c);
            if (command == "vendor " + mode)
                return recordCommand<frmPrv>(mode, vendor, c);
            if (command == "staff " + mode)
                return recordCommand<frmSta>(mode, staff, c);
        }
        if (command == "vendor links 確定") {
            Shared.CurrentVendor = vendor;
            Shared.LinkKind = QStringLiteral("w");
            // CurrentVendor and LinkKind are set before the link editor is created.
            auto *ed = open(new frmWP);
            QVERIFY2(ed, "the link editor did not open");
            // Moves the first entry of LsAll with cmAd, leaving exactly one entry in LsNew as the
            // change to store.
            ed->LsAll->item(0)->setSelected(true);
            QTest::mouseClick(ed->cmAd, Qt::LeftButton);
            QCOMPARE(texts(ed->LsNew).size(), 1);
            c.press = [ed] { QTest::mouseClick(ed->Command1, Qt::LeftButton); };
            c.shown = [ed] { return texts(ed->LsO) + texts(ed->LsNew) + texts(ed->LsAll) << yes(ed->isVisible()); };
            c.failed = QStringLiteral("清單儲存失敗，未儲存任何變更。");
        } else if (command == "vendor crews unticked") {
            auto *w = open(new frmPrv);
            QVERIFY2(w, "the vendor window did not open");
            clickCell(w->HFG, 1, 2);
            QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
            // Preconditions from init: the vendor's value of 3 ticks ck0, and its one crew link
            // gives Lw one entry. Clicking ck0 then unticks it and asks the question below.
            QVERIFY(w->ck0->isChecked() && w->Fm1->isVisible() && w->Lw->count() == 1);
            c.press = [w] { QTest::mouseClick(w->ck0, Qt::LeftButton); };
            c.asks << QStringLiteral("這個動作會將(負責工班)內的資料刪除\n確定執行?");
            c.shown = [w] { return texts(w->Lw) << yes(w->ck0->isChecked()) << yes(w->Fm1->isVisible()); };
            c.failed = QStringLiteral("清單刪除失敗，未刪除任何資料。");
        } else if (command == "staff password 變更") {
            auto *w = open(new frmSta);
            QVERIFY2(w, "the staff window did not open");
            clickCell(w->HFG, 1, 2);
            QTest::mouseClick(w->cmdPaSet, Qt::LeftButton);
            QVERIFY(w->cmdPass->isVisible());
            // old-pw is the password init stored hashed for 丙.
            retype(w->txtOp, QStringLiteral("old-pw"));
            retype(w->txtNp, QStringLiteral("new-pw"));
            retype(w->txtCp, QStringLiteral("new-pw"));
            c.press = [w] { QTest::mouseClick(w->cmdPass, Qt::LeftButton); };
            c.shown = [w] {
                return QStringList{w->txtOp->text(), w->txtNp->text(), w->txtCp->text(), yes(w->cmdPass->isVisible())};
            };
            c.failed = QStringLiteral("密碼變更失敗，密碼未變更。");
        } else if (command.startsWith("vocabulary ")) {
            // section(' ', 1, -2) drops the first and last words, so "vocabulary work items 套用"
            // passes "work items".
            vocabularyCommand(command.section(' ', 1, -2), c);
        } else if (command == "加入詞庫") {
            addToVocabulary(c);
        } else if (command.startsWith("settings ")) {
            // "settings super password 變更" passes "super password", which takes the last branch of
            // settingsCommand.
            settingsCommand(command.section(' ', 1, -2), c);
        } else {
            // Any other command text fails the row.
            QFAIL(qPrintable("no such command: " + command));
        }
    }

private slots:
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
        // 4095 sets all twelve low bits.
        Shared.UserRights = 4095;
        // The super password is read from the fresh database of this row's folder.
        Shared.SuperPassword = readTable("SELECT \"super_pass\" FROM \"super\"").value(0).value(0);
        // The record windows' static states are reset so one row's mode or selection does not
        // carry into the next.
        frmCus::state() = RecordState{};
        frmPrv::state() = RecordState{};
        frmSta::state() = RecordState{};
        Shared.CurrentVendor.clear();
        QVariantList customer{"01001", "甲公司", "甲"};
        // Pads the row with empty strings up to 35 values. The vendor row below is padded to 38.
        while (customer.size() < 35)
            customer << QString();
        QVERIFY(Shared.MainDb.insertRow("客戶", customer, IgnoreDbError));
        QVariantList vendor{"01001", "乙工程", "乙"};
        while (vendor.size() < 38)
            vendor << QString();
        vendor[35] = 3;   // crews and materials
        QVERIFY(Shared.MainDb.insertRow("廠商", vendor, IgnoreDbError));
        // The table is emptied first so that crew ids 1 to 3 can be inserted.
        exec("DELETE FROM \"工班\"");
        exec("INSERT INTO \"工班\" VALUES (1, '工班1'), (2, '工班2'), (3, '工班3')");
        exec("INSERT INTO \"商vs工\" VALUES ('乙工程', '工班2')");
        exec("INSERT INTO \"商vs料\" VALUES ('乙工程', '磁磚')");
        exec("INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\", \"pass\", \"權限\") VALUES (?, ?, ?, ?, ?)",
             {"01001", "丙", "bing", hashPassword("old-pw"), 0});
        exec("INSERT INTO \"別\" VALUES (1, '住宅')");
        exec("INSERT INTO k2a VALUES ('住宅', 'a1', 1), ('住宅', 'a2', 2)");
        exec("INSERT INTO \"種\" VALUES (1, '木作')");
        exec("INSERT INTO t2w VALUES ('木作', 'A', 2, '式', 100, 1.2), ('木作', 'B', 3, '尺', 50, 1)");
        exec("INSERT INTO w2d VALUES ('A', 'dA', 10, 2), ('A', 'dA2', 11, 3)");
    }
    void cleanup()
    {
        // delete on a null pointer does nothing, so windows already destroyed are skipped. The
        // windows go before the folder fixture is reset.
        for (const QPointer<QWidget> &w : std::as_const(windows))
            delete w.data();
        windows.clear();
        fx.reset();
    }

    void writeWhileAnotherCopyHoldsTheLock_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("cancel");
        const QStringList commands = {
            "customer 刪除", "vendor 刪除", "staff 刪除", "customer 新增", "vendor 新增", "staff 新增",
            "customer 修改", "vendor 修改", "staff 修改", "vendor links 確定", "vendor crews unticked",
            "staff password 變更", "vocabulary areas 套用", "vocabulary work items 套用",
            "vocabulary add-ons 套用", "加入詞庫", "settings rights 套用", "settings firm 套用",
            "settings super password 變更"};
        // 19 commands, each run once cancelled and once given up: 38 rows.
        for (const QString &command : commands)
            for (bool cancel : {true, false})
                QTest::newRow(qPrintable(command + (cancel ? ", 取消, then free" : ", the wait gives up")))
                    << command << cancel;
    }
    void writeWhileAnotherCopyHoldsTheLock()
    {
        QFETCH(QString, command);
        QFETCH(bool, cancel);
        Command c;
        prepare(command, c);
        // QVERIFY and QFAIL inside prepare only leave prepare, so the test checks here whether one
        // of them failed.
        if (QTest::currentTestFailed())
            return;
        // Both snapshots are taken before the other copy takes the lock.
        const QStringList shownBefore = c.shown();
        const QStringList storedBefore = everyRow();

        OtherCopyLock other(Shared.MainDb.fileName());
        QVERIFY(other.held());
        std::optional<LockWaitsCut> cut;
        // Only give-up rows make a LockWaitsCut, with 100.
        if (!cancel)
            cut.emplace(100);
        // The user presses 取消 as soon as the wait window shows; the other copy is done
        // right after.
        int cancels = 0;
        // Polls every 20 ms. The pressed property makes sure each wait window is cancelled at most
        // once, even while it stays visible over the next ticks.
        QTimer user;
        connect(&user, &QTimer::timeout, this, [&] {
            QDialog *wait = LockWaitWindow::shown();
            if (!wait || !wait->isVisible() || wait->property("pressed").toBool())
                return;
            wait->setProperty("pressed", true);
            ++cancels;
            QTest::mouseClick(wait->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
            // Frees the lock right after the cancel click, as the other copy finishing at once.
            other.release();
        });
        user.start(20);
        {
            // The script lives only around the press, so verify checks exactly the messages this
            // command showed.
            DialogScript script;
            for (const QString &question : c.asks)
                script.expectMessage(question, Dialogs::Answer::Yes);
            if (!cancel)
                script.expectMessage(c.failed + QStringLiteral("\n錯誤 3260：") + InUseText());
            c.press();
            QVERIFY(script.verify());
        }
        // The timer stops before the final release. The release runs here for give-up rows, where
        // the timer never released the lock.
        user.stop();
        other.release();
        // Because the timer also runs on give-up rows, zero cancels there means no wait window was
        // visible at any tick.
        QCOMPARE(cancels, cancel ? 1 : 0);
        QCOMPARE(everyRow(), storedBefore);
        // Window contents are compared only on cancelled rows. Given-up rows check the stored rows
        // alone, along with the message.
        if (cancel)
            QCOMPARE(c.shown(), shownBefore);
    }
};

VOSK_TEST_MAIN(TestWritesUnderLock)
#include "test_writes_under_lock.moc"
