// The customer and staff windows driven as a user: add, edit, delete, duplicate names,
// the customer pick for the quotation window and the staff password change.
#include "../support/TestSupport.h"

#include "common/Helpers.h"
#include "common/Password.h"
#include "platform/grid/FlexGrid.h"
#include "records/DatePicker.h"
#include "records/RecordWorkbook.h"
#include "records/frmCus.h"
#include "records/frmPsel.h"
#include "records/frmPrv.h"
#include "records/frmSta.h"

#include <QLabel>
#include "shell/Config.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QTableView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>

static void addCustomerRow(const QVariantList &values)
{
    QVariantList row = values;
    while (row.size() < 35)
        row << QString();
    DbError e;
    QVERIFY2(Shared.MainDb.insertRow("客戶", row, &e), qPrintable(e.description));
}

static QString cell(const QString &table, const QString &column, const QString &keyColumn,
                    const QString &key)
{
    Recordset rs = Shared.MainDb.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                           .arg(sqlName(column), sqlName(table), sqlName(keyColumn)),
                                       {key}, IgnoreDbError);
    return rs.eof() ? QStringLiteral("<none>") : rs.text(0);
}

static void clickRow(FlexGrid *grid, int row, int col = 2)
{
    const QRect r = grid->visualItemRect(grid->item(row, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// As a user does: a click in the box, then the text typed after what it holds.
static void clickAndType(QWidget *e, const QString &text)
{
    QVERIFY(e && e->isVisible() && e->isEnabled());
    QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
    QCOMPARE(QApplication::focusWidget(), e);
    keyIntoFocus(Qt::Key_End);
    typeIntoFocus(text);
}

// As a user does: a click in the box, everything it holds selected and replaced by the
// text typed (an empty text deletes it).
static void type(RecordForm *w, const QString &box, const QString &text)
{
    QWidget *e = w->box(box);
    QVERIFY(e && e->isVisible() && e->isEnabled());
    QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
    QCOMPARE(QApplication::focusWidget(), e);
    keyIntoFocus(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        keyIntoFocus(Qt::Key_Delete);
    else
        typeIntoFocus(text);
}

// The boxes of each record window by their column's name, as the table defines the columns.
using ColumnBoxList = QList<std::array<const char *, 3>>;
static const ColumnBoxList customerColumns{
    {"客戶編號", "T1", ""}, {"客戶名稱", "T2", ""}, {"客戶代號", "T3", ""}, {"統一編號", "T4", ""},
    {"公司地址", "cb1", "T5"}, {"郵遞區號", "T6", ""}, {"發票地址", "cb3", "T7"},
    {"施工地址", "cb2", "T8"}, {"電子郵件", "T9", ""}, {"電話1", "T10", "T11"},
    {"電話2", "T12", "T13"}, {"公司傳真", "T14", "T15"}, {"負責人", "T16", ""},
    {"負責人身分證號", "T17", ""}, {"負責人公司電話", "T18", "T19"}, {"負責人大哥大", "T20", ""},
    {"負責人住家電話", "T21", "T22"}, {"負責人職稱", "T23", ""}, {"連絡人", "T24", ""},
    {"連絡人公司電話", "T25", "T26"}, {"連絡人大哥大", "T27", ""}, {"連絡人職稱", "T28", ""},
    {"介紹人", "T29", ""}, {"負責業務", "cb4", ""}, {"會計人員", "T30", ""}, {"會計職稱", "T31", ""},
    {"會計電話", "T32", "T33"}, {"地區性", "cb6", ""}, {"行業別", "cb5", ""}, {"登錄日期", "T34", ""},
    {"結帳日", "T36", ""}, {"請款日", "T37", ""}, {"收款方式", "cb7", ""}, {"備註", "T35", ""},
    {"type", "cbTp", ""}};
static const ColumnBoxList vendorColumns{
    {"廠商編號", "T1", ""}, {"廠商名稱", "T2", ""}, {"廠商代號", "T3", ""}, {"統一編號", "T4", ""},
    {"公司地址", "cb1", "T5"}, {"郵遞區號", "T6", ""}, {"發票地址", "cb3", "T7"}, {"電子郵件", "T9", ""},
    {"電話1", "T10", "T11"}, {"電話2", "T12", "T13"}, {"公司傳真", "T14", "T15"},
    {"負責人", "T16", ""}, {"負責人身分證號", "T17", ""}, {"負責人公司電話", "T18", "T19"},
    {"負責人大哥大", "T20", ""}, {"負責人住家電話", "T21", "T22"}, {"負責人職稱", "T23", ""},
    {"連絡人", "T24", ""}, {"連絡人公司電話", "T25", "T26"}, {"連絡人大哥大", "T27", ""},
    {"連絡人職稱", "T28", ""}, {"介紹人", "T29", ""}, {"負責業務", "cb4", ""}, {"會計人員", "T30", ""},
    {"會計職稱", "T31", ""}, {"會計電話", "T32", "T33"}, {"地區性", "cb6", ""}, {"行業別", "cb5", ""},
    {"登錄日期", "T34", ""}, {"結帳日", "T36", ""}, {"請款日", "T37", ""}, {"付款方式", "cb7", ""},
    {"備註", "T35", ""}, {"支票抬頭", "T38", ""}, {"發票抬頭", "T39", ""}, {"施工供應", "ck", ""},
    {"敘述", "T40", ""}, {"type", "cbTp", ""}};
static const ColumnBoxList staffColumns{
    {"員工編號", "T1", ""}, {"中文姓名", "T2", ""}, {"英文姓名", "T3", ""}, {"部門", "T4", ""},
    {"身分字號", "T8", ""}, {"地址", "cb1", "T5"}, {"郵遞區號", "T6", ""}, {"電子郵件", "T9", ""},
    {"住家電話", "T10", "T11"}, {"行動電話", "T12", ""}, {"生日", "T13", ""}, {"僱用日期", "T14", ""},
    {"薪水", "T15", ""}, {"緊急連絡人姓名", "T16", ""}, {"緊急連絡人電話", "T17", "T18"},
    {"備註", "T19", ""}, {"職稱", "T20", ""}};

// Recreates `table` with its columns in reverse order after one extra column "舊欄",
// its rows kept: every column then stands elsewhere than the program was written for.
static void shuffleColumns(const QString &table)
{
    DbError e;
    const QString sql = Shared.MainDb.query("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?",
                                            {table}, &e).text(0);
    QVERIFY2(!e, qPrintable(e.description));
    const qsizetype open = sql.indexOf('(');
    QStringList defs = sql.mid(open + 1, sql.lastIndexOf(')') - open - 1).split(',');
    for (QString &d : defs)
        d = d.trimmed();
    std::reverse(defs.begin(), defs.end());
    defs.prepend(QStringLiteral("\"舊欄\" TEXT"));
    QStringList names;
    for (const QString &n : Shared.MainDb.columnNames(table))
        names << sqlName(n);
    const QString name = sqlName(table), copy = sqlName(table + "_copy"), list = names.join(", ");
    for (const QString &step : {"CREATE TABLE " + copy + " AS SELECT * FROM " + name, "DROP TABLE " + name,
                                "CREATE TABLE " + name + " (" + defs.join(", ") + ")",
                                "INSERT INTO " + name + " (" + list + ") SELECT " + list + " FROM " + copy,
                                "DROP TABLE " + copy})
        QVERIFY2(Shared.MainDb.execute(step, {}, &e), qPrintable(e.description));
    QCOMPARE(Shared.MainDb.columnNames(table).first(), QString("舊欄"));
}

// The customer (0), vendor (1) or staff window.
static std::unique_ptr<RecordForm> newRecordWindow(int window)
{
    if (window == 0)
        return std::make_unique<frmCus>();
    if (window == 1)
        return std::make_unique<frmPrv>();
    return std::make_unique<frmSta>();
}

static void showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// A click on the city box opens its list; the row is chosen there with the keys.
static void chooseCity(RecordForm *w, int index)
{
    auto *cb1 = qobject_cast<QComboBox *>(w->box("cb1"));
    QVERIFY(cb1 && cb1->isVisible());
    QTest::mouseClick(cb1, Qt::LeftButton, {}, QPoint(cb1->width() - 5, cb1->height() / 2));
    QTRY_VERIFY(cb1->view()->isVisible());
    keyIntoFocus(Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        keyIntoFocus(Qt::Key_Down);
    keyIntoFocus(Qt::Key_Return);
    QTRY_VERIFY(!cb1->view()->isVisible());
    QCOMPARE(cb1->currentIndex(), index);
}

class TestRecordWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY(fx->ok());
        Shared.UserRights = 4095;
        frmCus::state() = RecordState{};
        frmPrv::state() = RecordState{};
        frmSta::state() = RecordState{};
    }
    void cleanup() { fx.reset(); }

    // Each box is paired with its column by the column's name: with the columns standing
    // elsewhere and one more column, a record loads into the right boxes and an edit saves
    // each box into its own column, leaving the columns without boxes alone.
    void boxesFollowTheirColumnsByName_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("customers") << 0;
        QTest::newRow("vendors") << 1;
        QTest::newRow("staff") << 2;
    }
    void boxesFollowTheirColumnsByName()
    {
        QFETCH(int, window);
        const RecordTable &t = window == 0 ? RecordTable::customers()
                               : window == 1 ? RecordTable::vendors() : RecordTable::staff();
        const ColumnBoxList &columns = window == 0 ? customerColumns : window == 1 ? vendorColumns : staffColumns;
        shuffleColumns(t.table);

        // The stored record: every box's own text, the number as listed.
        auto stored = [](const QString &box) { return box == "T1" ? QString("01001") : "L" + box; };
        QStringList cols{sqlName("舊欄")};
        QVariantList values{"keep"};
        for (const auto &c : columns) {
            cols << sqlName(QString::fromUtf8(c[0]));
            if (QLatin1String(c[1]) == "ck")
                values << 2;   // materials only
            else if (*c[2])
                values << stored(c[1]) + ";" + stored(c[2]);
            else
                values << stored(c[1]);
        }
        if (window == 2) {
            cols << sqlName("pass");
            values << "pw";
        }
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << "?";
        DbError e;
        QVERIFY2(Shared.MainDb.execute(QString("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(sqlName(t.table), cols.join(", "), marks.join(", ")),
                                       values, &e),
                 qPrintable(e.description));

        std::unique_ptr<RecordForm> w = newRecordWindow(window);
        showActive(w.get());
        clickRow(w->HFG, 1);
        QCOMPARE(w->selectedName(), QString("LT2"));
        auto *vendor = qobject_cast<frmPrv *>(w.get());
        for (const auto &c : columns) {
            if (QLatin1String(c[1]) == "ck")
                continue;
            QCOMPARE(w->boxText(c[1]), stored(c[1]));
            if (*c[2])
                QCOMPARE(w->boxText(c[2]), stored(c[2]));
        }
        if (vendor)
            QVERIFY(!vendor->ck0->isChecked() && vendor->ck1->isChecked());
        if (window == 2)
            QCOMPARE(Shared.CurrentPassword, QString("pw"));

        // The edit: every box but the number and the name gets a new text of its own.
        QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
        auto saved = [](const QString &box) { return box == "T1" || box == "T2" ? QString() : "S" + box; };
        for (const auto &c : columns)
            for (const char *b : {c[1], c[2]})
                if (*b && !saved(b).isEmpty())
                    w->setBoxText(b, saved(b));
        if (vendor) {
            vendor->ck0->setChecked(true);   // crews only
            vendor->ck1->setChecked(false);
        }
        QTest::mouseClick(w->cmdY, Qt::LeftButton);
        QVERIFY(!w->isEditing());
        auto expected = [&](const QString &box) { return saved(box).isEmpty() ? stored(box) : saved(box); };
        for (const auto &c : columns) {
            const QString column = QString::fromUtf8(c[0]);
            const QString want = QLatin1String(c[1]) == "ck" ? QString("1")
                                 : *c[2]                     ? expected(c[1]) + ";" + expected(c[2])
                                                             : expected(c[1]);
            QCOMPARE(cell(t.table, column, t.nameColumn, "LT2"), want);
        }
        QCOMPARE(cell(t.table, "舊欄", t.nameColumn, "LT2"), QString("keep"));
        if (window == 2)
            QCOMPARE(cell(t.table, "pass", t.nameColumn, "LT2"), QString("pw"));
    }

    void emptyTableTellsOnce()
    {
        DialogScript script;
        script.expectMessage("所選編號無記錄").withIcon(Dialogs::Icon::Warning).withCaption("Vosk III");
        frmCus w;
        QVERIFY(script.verify());
        QCOMPARE(w.Combo1->currentText(), QString("編號"));
        QCOMPARE(w.windowTitle(), QString("客戶資料"));
        QVERIFY(w.cmd2Q->isHidden());
    }

    // Labels whose text no row can hold are told, naming each customer and field, before
    // the labels show; the labels are written all the same.
    void labelsThatCannotPrintWholeAreTold()
    {
        QTemporaryDir cache;
        qputenv("VOSK_SPREADSHEET", "true");   // a program that opens nothing
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        auto restore = qScopeGuard([] {
            qunsetenv("VOSK_SPREADSHEET");
            qunsetenv("XDG_CACHE_HOME");
        });
        QString longAddress;
        for (int i = 1; i <= 40; ++i)
            longAddress += QStringLiteral("新北市板橋區文化路%1號").arg(i);   // some 500 characters
        addCustomerRow({"01001", "甲商行", "", "", "臺北市;中山路一段1號"});
        addCustomerRow({"01002", "乙商行", "", "", "新北市;" + longAddress});
        addCustomerRow({"01003", "丙商行", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                        QString(400, QLatin1Char('W'))});   // a contact of 400 letters
        frmCus w;
        showActive(&w);
        DialogScript script;
        script.expectMessage("下列標籤印不完整：\n01002：公司地址太長\n01003：連絡人太長\n"
                             "請縮短資料，或加寬標籤範本的欄寬、改小字型。")
            .withIcon(Dialogs::Icon::Warning).withCaption("Vosk III");
        const QString before = RecordWorkbook::lastWritten();
        QTimer::singleShot(0, [] {
            auto *chooser = qobject_cast<frmPsel *>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            QTest::mouseClick(chooser->oPsel0, Qt::LeftButton);
            QTest::mouseClick(chooser->cmdNext, Qt::LeftButton);
        });
        QTest::mouseClick(w.cmdPp, Qt::LeftButton);
        QVERIFY(script.verify());
        QVERIFY(RecordWorkbook::lastWritten() != before);
        QVERIFY(QFileInfo::exists(RecordWorkbook::lastWritten()));
    }

    void addEditDeleteCustomer()
    {
        addCustomerRow({"01001", "乙商行", "乙商"});
        frmCus w;
        showActive(&w);
        QCOMPARE(w.HFG->Rows(), 2);
        QCOMPARE(w.Combo1->currentText(), QString("01"));

        // Add: the number is given when the name box is left; the short name follows the name.
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        QVERIFY(w.isFullPage());
        QCOMPARE(w.lbf->text(), QString("新增中"));
        QVERIFY(!w.HFG->isEnabled());
        type(&w, "T2", "kelly design");
        QCOMPARE(w.boxText("T3"), QString("kell"));
        keyIntoFocus(Qt::Key_Return);   // Enter moves on as Tab
        QVERIFY(w.box("T3")->hasFocus());
        QCOMPARE(w.boxText("T1"), QString("K001"));
        chooseCity(&w, 0);   // 臺北市, area code 02
        QCOMPARE(w.boxText("T10"), QString("02"));
        QCOMPARE(w.boxText("cb2"), QString("臺北市"));
        QCOMPARE(w.boxText("cb3"), QString("臺北市"));
        type(&w, "T11", "2345-6789");
        QCOMPARE(w.boxText("T26"), QString("2345-6789"));
        type(&w, "T7", "  發票路 1 號  ");
        QTest::mouseClick(w.cmdY, Qt::LeftButton);
        QCOMPARE(cell("客戶", "客戶編號", "客戶名稱", "kelly design"), QString("K001"));
        QCOMPARE(cell("客戶", "電話1", "客戶名稱", "kelly design"), QString("02;2345-6789"));
        QCOMPARE(cell("客戶", "發票地址", "客戶名稱", "kelly design"), QString("臺北市;  發票路 1 號  "));
        QCOMPARE(cell("客戶", "公司地址", "客戶名稱", "kelly design"), QString("臺北市;"));
        QCOMPARE(w.currentPrefix(), QString("K0"));
        QVERIFY(!w.isEditing());
        QVERIFY(w.HFG->isEnabled());
        QCOMPARE(w.HFG->TextMatrix(1, 2), QString("kelly design"));

        // A second customer of the same name (letter case aside) is refused; entries stay.
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        type(&w, "T2", "KELLY DESIGN");
        keyIntoFocus(Qt::Key_Tab);
        {
            DialogScript script;
            script.expectMessage("客戶名稱重複").withIcon(Dialogs::Icon::Warning);
            QTest::mouseClick(w.cmdY, Qt::LeftButton);
            QVERIFY(script.verify());
        }
        QVERIFY(w.isEditing());
        QCOMPARE(w.boxText("T2"), QString("KELLY DESIGN"));
        QTest::mouseClick(w.cmdN, Qt::LeftButton);
        QVERIFY(!w.isEditing());

        // Edit the selected customer: the invoice address is trimmed, an empty short name refused.
        clickRow(w.HFG, 1);
        QCOMPARE(w.selectedName(), QString("kelly design"));
        QCOMPARE(w.boxText("T7"), QString("  發票路 1 號  "));
        QTest::mouseClick(w.cmdEdit, Qt::LeftButton);
        QVERIFY(!w.box("T2")->isEnabled());
        QCOMPARE(w.lbf->text(), QString("修改中"));
        type(&w, "T3", "");
        {
            DialogScript script;
            script.expectMessage("請輸入客戶名稱&簡稱").withIcon(Dialogs::Icon::Warning);
            QTest::mouseClick(w.cmdY, Qt::LeftButton);
            QVERIFY(script.verify());
        }
        type(&w, "T3", "KD");
        QTest::mouseClick(w.cmdY, Qt::LeftButton);
        QCOMPARE(cell("客戶", "客戶代號", "客戶名稱", "kelly design"), QString("KD"));
        QCOMPARE(cell("客戶", "發票地址", "客戶名稱", "kelly design"), QString("臺北市;發票路 1 號"));

        // Delete: No keeps it, Yes removes it and returns to the simple page.
        {
            DialogScript script;
            script.expectMessage("確定刪除 ( kelly design )", Dialogs::Answer::No)
                .withIcon(Dialogs::Icon::Question)
                .withButtons(Dialogs::Buttons::YesNo)
                .withDefault(Dialogs::Answer::No);
            QTest::mouseClick(w.cmdDel, Qt::LeftButton);
            script.expectMessage("確定刪除 ( kelly design )", Dialogs::Answer::Yes);
            // The list goes on at the prefix of the last save, K0, which has no record left.
            script.expectMessage("所選編號無記錄").withIcon(Dialogs::Icon::Warning);
            QTest::mouseClick(w.cmdDel, Qt::LeftButton);
            QVERIFY(script.verify());
        }
        QCOMPARE(cell("客戶", "客戶名稱", "客戶名稱", "kelly design"), QString("<none>"));
        QVERIFY(!w.isFullPage());
        QVERIFY(w.selectedName().isEmpty());
        QCOMPARE(w.Combo1->currentText(), QString("編號"));
        // The list of every customer frames 乙商行: it is shown, and 修改 opens it.
        QTest::mouseClick(w.Command3, Qt::LeftButton);   // 全部客戶
        QCOMPARE(w.HFG->TextMatrix(1, 2), QString("乙商行"));
        QCOMPARE(w.HFG->Row(), 1);
        QCOMPARE(w.selectedName(), QString("乙商行"));
        QCOMPARE(w.boxText("T2"), QString("乙商行"));
        QTest::mouseClick(w.cmdEdit, Qt::LeftButton);
        QVERIFY(w.isEditing());
        QCOMPARE(w.boxText("T3"), QString("乙商"));
        QTest::mouseClick(w.cmdN, Qt::LeftButton);
    }

    // Two copies of the program on one main database, each with its own connection: one
    // copy's window and the other copy's save as its window makes it. A number the box
    // showed that the other copy stored meanwhile gives way to the next free one, and the
    // user is told; an edit over a record the other copy saved since it was read is
    // refused with the typed text kept and the way out told; 取消 shows the stored record
    // in the boxes and in its list row, and read again by 修改 the edit goes through.
    void copiesOnOneDatabaseKeepRecordsWhole_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("adding");
        const char *names[] = {"customers", "vendors", "staff"};
        for (int window = 0; window < 3; ++window)
            for (bool adding : {true, false})
                QTest::addRow("%s, %s", names[window], adding ? "新增" : "修改") << window << adding;
    }
    void copiesOnOneDatabaseKeepRecordsWhole()
    {
        QFETCH(int, window);
        QFETCH(bool, adding);
        const RecordTable &t = window == 0 ? RecordTable::customers()
                               : window == 1 ? RecordTable::vendors() : RecordTable::staff();
        const QString shortColumn = window == 0 ? "客戶代號" : window == 1 ? "廠商代號" : "英文姓名";
        const QString addressColumn = window == 2 ? "地址" : "公司地址";
        const QString prefix = NumberPrefix(QStringLiteral("林"));
        QVERIFY(Shared.MainDb.execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                                          .arg(sqlName(t.table), sqlName(t.numberColumn), sqlName(t.nameColumn),
                                               sqlName(shortColumn), sqlName(addressColumn)),
                                      {prefix + "001", "林宅", "舊", "臺北市;舊路 1 號"}, IgnoreDbError));
        DbError e;
        const Database otherCopy = Database::open(Shared.MainDb.fileName(), QString(), &e);
        QVERIFY2(otherCopy.isOpen(), qPrintable(e.description));
        std::unique_ptr<RecordForm> w = newRecordWindow(window);
        showActive(w.get());
        DialogScript script;
        if (adding) {
            QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
            type(w.get(), "T2", "林記");
            type(w.get(), "T3", "lin");   // leaving the name numbers the record
            QCOMPARE(w->boxText("T1"), prefix + "002");
            // The other copy adds 林園 meanwhile and is given the same number.
            RecordValues theirs{{sqlName(t.numberColumn), sqlName(t.nameColumn), sqlName(shortColumn)},
                                {::AssignRecordNumber(otherCopy, t, "林園", &e), "林園", "園"}};
            QString stored;
            QVERIFY(AddRecord(otherCopy, t, theirs, &stored, &e));
            QCOMPARE(stored, prefix + "002");
            script.expectMessage("編號 " + prefix + "002 已被使用，此筆資料以編號 " + prefix + "003 儲存。")
                .withIcon(Dialogs::Icon::Information);
            QTest::mouseClick(w->cmdY, Qt::LeftButton);
            QVERIFY(script.verify());
            QVERIFY(!w->isEditing());
            QCOMPARE(w->boxText("T1"), prefix + "003");
            QCOMPARE(cell(t.table, t.numberColumn, t.nameColumn, "林記"), prefix + "003");
            QCOMPARE(cell(t.table, t.numberColumn, t.nameColumn, "林園"), prefix + "002");
            const Recordset n = Shared.MainDb.query(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT %1) FROM %2")
                                                        .arg(sqlName(t.numberColumn), sqlName(t.table)),
                                                    {}, IgnoreDbError);
            QCOMPARE(n.text(0), QString("3"));
            QCOMPARE(n.text(1), QString("3"));
            return;
        }
        clickRow(w->HFG, 1);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
        QCOMPARE(w->boxText("T2"), QString("林宅"));
        type(w.get(), "T3", "mine");
        // The other copy saves a new address for 林宅 meanwhile.
        QVERIFY(otherCopy.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                      .arg(sqlName(t.table), sqlName(addressColumn), sqlName(t.nameColumn)),
                                  {"新北市;新路 2 號", "林宅"}, &e));
        const QString refused = "資料儲存失敗，未儲存任何變更。\n錯誤 3197：資料已被刪除或變更。\n"
                                "此筆資料在您按「修改」後已被其他使用者變更。請按「取消」，再按「修改」，"
                                "即可看到目前儲存的資料，修改後再按「確定」。";
        script.expectMessage(refused).withIcon(Dialogs::Icon::None);
        QTest::mouseClick(w->cmdY, Qt::LeftButton);
        QVERIFY(script.verify());
        QVERIFY(w->isEditing());
        QCOMPARE(w->boxText("T3"), QString("mine"));
        QCOMPARE(cell(t.table, addressColumn, t.nameColumn, "林宅"), QString("新北市;新路 2 號"));
        QCOMPARE(cell(t.table, shortColumn, t.nameColumn, "林宅"), QString("舊"));
        // Saving again without reading the record again is refused alike.
        script.expectMessage(refused);
        QTest::mouseClick(w->cmdY, Qt::LeftButton);
        QVERIFY(script.verify());
        QVERIFY(w->isEditing());

        // 取消: the record as stored, in the boxes and in its list row.
        QTest::mouseClick(w->cmdN, Qt::LeftButton);
        QVERIFY(!w->isEditing());
        QCOMPARE(w->boxText("T3"), QString("舊"));
        QCOMPARE(w->boxText("T5"), QString("新路 2 號"));
        QCOMPARE(w->HFG->TextMatrix(w->HFG->Row(), 2), QString("林宅"));
        QCOMPARE(w->HFG->TextMatrix(w->HFG->Row(), 3), QString("新北市 新路 2 號"));

        // Read again, the record takes the edit over the other copy's address.
        QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
        QCOMPARE(w->boxText("T5"), QString("新路 2 號"));
        type(w.get(), "T3", "mine");
        QTest::mouseClick(w->cmdY, Qt::LeftButton);
        QVERIFY(!w->isEditing());
        QCOMPARE(cell(t.table, addressColumn, t.nameColumn, "林宅"), QString("新北市;新路 2 號"));
        QCOMPARE(cell(t.table, shortColumn, t.nameColumn, "林宅"), QString("mine"));
    }

    // Copies of the program, each its own process, adding customers of one prefix at once
    // as their windows do: the number worked out when the name box is left, the record
    // stored by 確定. Every record gets a number of its own.
    void copiesAddingAtOnceGetDistinctNumbers()
    {
        const int copies = 4, each = 15;
        QList<QProcess *> running;
        for (int i = 0; i < copies; ++i) {
            auto *p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("VOSK_TEST_OTHER_COPY_DB", Shared.MainDb.fileName());
            env.insert("VOSK_TEST_OTHER_COPY", QString::number(i));
            env.insert("VOSK_TEST_OTHER_COPY_RECORDS", QString::number(each));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QCoreApplication::applicationFilePath(), {"otherCopyAdds"});
            running << p;
        }
        for (QProcess *p : running) {
            QVERIFY(p->waitForFinished(60000));
            QVERIFY2(p->exitCode() == 0, p->readAll().constData());
        }
        const QList<QStringList> n = readTable("SELECT COUNT(*), COUNT(DISTINCT \"客戶編號\") FROM \"客戶\"");
        QCOMPARE(n.value(0).value(0), QString::number(copies * each));
        QCOMPARE(n.value(0).value(1), QString::number(copies * each));
    }
    // One copy adding its customers, run as its own process by the test above; skipped
    // when run otherwise.
    void otherCopyAdds()
    {
        const QString file = qEnvironmentVariable("VOSK_TEST_OTHER_COPY_DB");
        if (file.isEmpty())
            QSKIP("runs only as another copy of the program");
        DbError e;
        const Database main = Database::open(file, QString(), &e);
        QVERIFY2(main.isOpen(), qPrintable(e.description));
        const RecordTable &t = RecordTable::customers();
        for (int i = 0; i < qEnvironmentVariableIntValue("VOSK_TEST_OTHER_COPY_RECORDS"); ++i) {
            const QString name = QStringLiteral("林%1之%2").arg(qEnvironmentVariable("VOSK_TEST_OTHER_COPY")).arg(i);
            const RecordValues record{{sqlName("客戶編號"), sqlName("客戶名稱"), sqlName("客戶代號")},
                                      {::AssignRecordNumber(main, t, name, &e), name, name}};
            QVERIFY2(!e, qPrintable(e.description));
            QVERIFY2(AddRecord(main, t, record, nullptr, &e), qPrintable(e.description));
        }
    }

    // A record deleted by someone else while it was being edited: the save says so,
    // stores nothing and keeps the window editing with what was typed; deleting it then
    // says so too.
    void editOfDeletedRecordIsNotSaved_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::newRow("customers") << false;
        QTest::newRow("staff") << true;
    }
    void editOfDeletedRecordIsNotSaved()
    {
        QFETCH(bool, staff);
        const QString table = staff ? "員工" : "客戶";
        const QString nameColumn = staff ? "中文姓名" : "客戶名稱";
        if (staff)
            QVERIFY(Shared.MainDb.execute(
                "INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\") VALUES ('01001', '乙', 'bob')", {}, IgnoreDbError));
        else
            addCustomerRow({"01001", "乙", "乙商"});
        std::unique_ptr<RecordForm> w(staff ? static_cast<RecordForm *>(new frmSta) : new frmCus);
        showActive(w.get());
        clickRow(w->HFG, 1);
        QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
        type(w.get(), "T3", "typed");
        QVERIFY(Shared.MainDb.execute(QStringLiteral("DELETE FROM %1").arg(sqlName(table)), {}, IgnoreDbError));

        const QString gone = QStringLiteral("錯誤 3167：資料已被刪除或變更。");
        DialogScript script;
        script.expectMessage("資料儲存失敗，未儲存任何變更。\n" + gone).withIcon(Dialogs::Icon::None);
        QTest::mouseClick(w->cmdY, Qt::LeftButton);
        QVERIFY(script.verify());
        QCOMPARE(w->recordMode(), QString("EditF"));
        QVERIFY(w->isEditing());
        QCOMPARE(w->boxText("T3"), QString("typed"));
        QCOMPARE(cell(table, nameColumn, nameColumn, "乙"), QString("<none>"));

        // 取消: the record is gone, so the window shows it no more and selects nothing;
        // 修改 and 刪除 ask for a selection.
        QTest::mouseClick(w->cmdN, Qt::LeftButton);
        QVERIFY(w->selectedName().isEmpty());
        for (const char *b : {"T1", "T2", "T3"})
            QCOMPARE(w->boxText(b), QString());
        const QString refusal = staff ? "請先選取表格中一個員工姓名" : "請先選取表格中一個客戶";
        script.expectMessage(refusal);
        QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
        script.expectMessage(refusal);
        QTest::mouseClick(w->cmdDel, Qt::LeftButton);
        QVERIFY(script.verify());
        QVERIFY(!w->isEditing());
    }

    // 刪除 of a record that another copy of the program deleted meanwhile says so, then
    // ends as a delete does: the list read again without it, the record of the row it
    // frames shown and selected, the simple page.
    void deleteOfRecordGoneMeanwhile_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::newRow("customers") << false;
        QTest::newRow("staff") << true;
    }
    void deleteOfRecordGoneMeanwhile()
    {
        QFETCH(bool, staff);
        const QString table = staff ? "員工" : "客戶";
        const QString nameColumn = staff ? "中文姓名" : "客戶名稱";
        const QStringList names = staff ? QStringList{"林美華", "陳大文"} : QStringList{"林宅", "陳記室內裝修"};
        for (int i = 0; i < 2; ++i) {
            const QString number = i == 0 ? "08001" : "11001";
            if (staff)
                QVERIFY(Shared.MainDb.execute(
                    "INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\") VALUES (?, ?, ?)",
                    {number, names[i], QString("e%1").arg(i)}, IgnoreDbError));
            else
                addCustomerRow({number, names[i], names[i].left(2)});
        }
        std::unique_ptr<RecordForm> w(staff ? static_cast<RecordForm *>(new frmSta) : new frmCus);
        showActive(w.get());
        QTest::mouseClick(w->Command3, Qt::LeftButton);   // every record
        QCOMPARE(w->HFG->TextMatrix(2, 2), names[1]);
        clickRow(w->HFG, 2);
        QTest::mouseClick(w->Command2, Qt::LeftButton);   // 整頁模式: the record is shown
        QVERIFY(w->isFullPage());
        QCOMPARE(w->boxText("T2"), names[1]);
        DbError e;
        const Database otherCopy = Database::open(Shared.MainDb.fileName(), QString(), &e);
        QVERIFY(otherCopy.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(sqlName(table), sqlName(nameColumn)),
                                  {names[1]}, &e));

        DialogScript script;
        script.expectMessage("確定刪除 ( " + names[1] + " )", Dialogs::Answer::Yes);
        script.expectMessage("資料刪除失敗，未刪除任何資料。\n錯誤 3167：資料已被刪除或變更。");
        QTest::mouseClick(w->cmdDel, Qt::LeftButton);
        QVERIFY(script.verify());
        QVERIFY(!w->isFullPage());
        QCOMPARE(w->HFG->Rows(), 2);
        QCOMPARE(w->HFG->TextMatrix(1, 2), names[0]);
        QCOMPARE(w->HFG->Row(), 1);
        QCOMPARE(w->selectedName(), names[0]);
        QCOMPARE(w->boxText("T2"), names[0]);
        QCOMPARE(cell(table, nameColumn, nameColumn, names[0]), names[0]);
    }

    // A date box shows the record's date in its picker's calendar, and only a day picked
    // there changes it: the calendar closed by Esc or by a click outside leaves the date.
    void dateBoxChangesOnlyForAPickedDay_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("close");   // esc, outside, day (the 20th clicked)
        QTest::addColumn<QString>("stored");
        for (bool staff : {false, true}) {
            const char *window = staff ? "staff 生日" : "customers 登錄日期";
            QTest::addRow("%s, Esc", window) << staff << "esc" << "80/5/17";
            QTest::addRow("%s, click outside", window) << staff << "outside" << "80/5/17";
            QTest::addRow("%s, a day clicked", window) << staff << "day" << "80/5/20";
        }
    }
    void dateBoxChangesOnlyForAPickedDay()
    {
        QFETCH(bool, staff);
        QFETCH(QString, close);
        QFETCH(QString, stored);
        const QString table = staff ? "員工" : "客戶";
        const QString nameColumn = staff ? "中文姓名" : "客戶名稱";
        const QString dateColumn = staff ? "生日" : "登錄日期";
        const QString dateBox = staff ? "T13" : "T34";
        const QString name = staff ? "陳大文" : "No.5 王宅";
        QVERIFY(Shared.MainDb.execute(
            staff ? QStringLiteral("INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\", \"生日\") VALUES ('11001', ?, 'david', '80/5/17')")
                  : QStringLiteral("INSERT INTO \"客戶\" (\"客戶編號\", \"客戶名稱\", \"客戶代號\", \"登錄日期\") VALUES ('01001', ?, '王宅', '80/5/17')"),
            {name}, IgnoreDbError));
        std::unique_ptr<RecordForm> w(staff ? static_cast<RecordForm *>(new frmSta) : new frmCus);
        showActive(w.get());
        clickRow(w->HFG, 1);
        QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
        QCOMPARE(w->boxText(dateBox), QString("80/5/17"));

        auto *picker = w->findChild<DatePicker *>("DTP1");
        QVERIFY(picker && picker->isVisible() && picker->isEnabled());
        QCalendarWidget *calendar = picker->calendarWidget();
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 5, picker->height() / 2));
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), QDate(1991, 5, 17));
        if (close == "esc") {
            keyIntoFocus(Qt::Key_Escape);
        } else if (close == "outside") {
            // The open calendar takes every click, as a pop-up does: one on another box.
            QWidget *popup = calendar->window();
            QWidget *t3 = w->box("T3");
            const QPoint at = popup->mapFromGlobal(t3->mapToGlobal(t3->rect().center()));
            QVERIFY(!popup->rect().contains(at));
            QTest::mouseClick(popup, Qt::LeftButton, {}, at);
        } else {
            auto *days = calendar->findChild<QTableView *>();
            QVERIFY(days);
            QModelIndex twentieth;
            for (int r = 0; r < days->model()->rowCount(); ++r)
                for (int c = 0; c < days->model()->columnCount(); ++c) {
                    const QModelIndex i = days->model()->index(r, c);
                    if (i.data().toString() == "20" && (i.flags() & Qt::ItemIsSelectable))
                        twentieth = i;
                }
            QVERIFY(twentieth.isValid());
            QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(twentieth).center());
        }
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(w->boxText(dateBox), stored);
        QCOMPARE(picker->date(), RocDateValue(stored));   // where the calendar opens next

        QTest::mouseClick(w->cmdY, Qt::LeftButton);
        QVERIFY(!w->isEditing());
        QCOMPARE(cell(table, dateColumn, nameColumn, name), stored);
    }

    // 全部 lists the records that other tools wrote without a number too, after the
    // numbered ones.
    // Only a city chosen from the list fills the area codes and the other city boxes: a
    // city typed, listed or not, and Enter or Tab leave what was typed; Enter moves on
    // once, as Tab does.
    void typedCityLeavesTheAreaCodes_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QStringList>("copies");
        QTest::newRow("customers") << 0 << QStringList{"cb2", "cb3"};
        QTest::newRow("vendors") << 1 << QStringList{"cb3"};
        QTest::newRow("staff") << 2 << QStringList{};
    }
    void typedCityLeavesTheAreaCodes()
    {
        QFETCH(int, window);
        QFETCH(QStringList, copies);
        const RecordTable &t = window == 0 ? RecordTable::customers()
                               : window == 1 ? RecordTable::vendors() : RecordTable::staff();
        QVERIFY(Shared.MainDb.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('01001', '乙')")
                                          .arg(sqlName(t.table), sqlName(t.numberColumn), sqlName(t.nameColumn)),
                                      {}, IgnoreDbError));
        std::unique_ptr<RecordForm> w;
        if (window == 0)
            w = std::make_unique<frmCus>();
        else if (window == 1)
            w = std::make_unique<frmPrv>();
        else
            w = std::make_unique<frmSta>();
        showActive(w.get());
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        QVERIFY(w->isEditing());
        // The area codes as typed: 住家電話 or 電話1 here, the others on their own pages.
        const QStringList codes = window == 2 ? QStringList{"T10", "T17"}
                                              : QStringList{"T10", "T12", "T14", "T18", "T21", "T32", "T25"};
        type(w.get(), "T10", "049");
        for (const QString &b : codes.mid(1))
            w->setBoxText(b, "049");

        const std::pair<QString, Qt::Key> typed[] = {
            {"新北市", Qt::Key_Return}, {"海外", Qt::Key_Return}, {"新北市", Qt::Key_Tab}};
        for (const auto &[city, leave] : typed) {
            type(w.get(), "cb1", city);
            keyIntoFocus(leave);
            QCOMPARE(w->boxText("cb1"), city);
            QCOMPARE(QApplication::focusWidget(), w->box("T5"));
            for (const QString &b : codes)
                QVERIFY2(w->boxText(b) == "049", qPrintable(b + ": " + w->boxText(b)));
            for (const QString &b : copies)
                QCOMPARE(w->boxText(b), QString());
        }

        chooseCity(w.get(), 3);   // 桃園市, area code 03
        for (const QString &b : codes)
            QCOMPARE(w->boxText(b), QString("03"));
        for (const QString &b : copies)
            QCOMPARE(w->boxText(b), QString("桃園市"));
        QTest::mouseClick(w->cmdN, Qt::LeftButton);
    }

    void recordsWithoutNumberListedUnderAll()
    {
        addCustomerRow({"01001", "乙商行", "乙商"});
        addCustomerRow({"", "No.5 王宅", "王宅"});
        QVERIFY(Shared.MainDb.execute(
            "INSERT INTO \"客戶\" (\"客戶名稱\", \"客戶代號\") VALUES ('𠝹記工程', '𠝹記')", {}, IgnoreDbError));
        addCustomerRow({"08001", "林宅", "林宅"});
        frmCus w;
        showActive(&w);
        QTest::mouseClick(w.Command3, Qt::LeftButton);   // 全部客戶
        QStringList listed;
        for (int r = 1; r < w.HFG->Rows(); ++r)
            listed << w.HFG->TextMatrix(r, 1) + " " + w.HFG->TextMatrix(r, 2);
        QCOMPARE(listed, (QStringList{"01001 乙商行", "08001 林宅", " 𠝹記工程", " No.5 王宅"}));
        QCOMPARE(w.Combo1->currentText(), QString("01"));
        clickRow(w.HFG, 4);
        QCOMPARE(w.selectedName(), QString("No.5 王宅"));
        QCOMPARE(w.boxText("T3"), QString("王宅"));
    }

    // A new record's number starts with its name's whole first character: its letter or
    // its stroke count, also beyond the basic plane.
    void numberPrefixOfTheFirstCharacter_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        const char *windows[] = {"customers", "vendors", "staff"};
        const QList<std::pair<QString, QString>> names{
            {"𠝹記工程", "11001"},   // beyond the basic plane, 11 strokes
            {"𡘙宅", "09001"},       // beyond the basic plane, 9 strokes
            {"瀧川工程", "19001"},   // Big5 level 2, 19 strokes
            {"陳記室內裝修", "11001"},
            {"kelly design", "K001"}};
        for (int w = 0; w < 3; ++w)
            for (const auto &[name, number] : names)
                QTest::addRow("%s: %s", windows[w], qPrintable(name)) << w << name << number;
    }
    void numberPrefixOfTheFirstCharacter()
    {
        QFETCH(int, window);
        QFETCH(QString, name);
        QFETCH(QString, number);
        // A number of the prefix "01" that half a character gave.
        const QString insert[] = {
            "INSERT INTO \"客戶\" (\"客戶編號\", \"客戶名稱\", \"客戶代號\") VALUES ('01001', '乙商行', '乙商')",
            "INSERT INTO \"廠商\" (\"廠商編號\", \"廠商名稱\", \"廠商代號\") VALUES ('01001', '乙材料行', '乙材')",
            "INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\") VALUES ('01001', '乙', 'bob')"};
        QVERIFY(Shared.MainDb.execute(insert[window], {}, IgnoreDbError));
        std::unique_ptr<RecordForm> w = newRecordWindow(window);
        showActive(w.get());
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->box("T2"));
        typeIntoFocus(name);
        QCOMPARE(w->boxText("T2"), name);
        keyIntoFocus(Qt::Key_Tab);
        QCOMPARE(w->boxText("T1"), number);
        if (window == 1)
            QCOMPARE(w->currentPrefix(), number.chopped(3));
        QTest::mouseClick(w->cmdN, Qt::LeftButton);
    }

    // A prefix whose 999 three-digit numbers are taken numbers the next record after 999,
    // sorting last under its prefix; a prefix with no number left says so, at the name
    // box and at 確定, and keeps what was typed.
    void numberPastNineHundredNinetyNine_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("usedUp");
        const char *windows[] = {"customers", "vendors", "staff"};
        for (int w = 0; w < 3; ++w) {
            QTest::addRow("%s, 999 taken", windows[w]) << w << false;
            QTest::addRow("%s, all taken", windows[w]) << w << true;
        }
    }
    void numberPastNineHundredNinetyNine()
    {
        QFETCH(int, window);
        QFETCH(bool, usedUp);
        const RecordTable &t = window == 0 ? RecordTable::customers()
                               : window == 1 ? RecordTable::vendors() : RecordTable::staff();
        const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3) ").arg(sqlName(t.table), sqlName(t.numberColumn), sqlName(t.nameColumn));
        QVERIFY(Shared.MainDb.execute(insert + "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
                                               "SELECT '11' || printf('%03d', i), '陳' || i FROM n", {}, IgnoreDbError));
        if (usedUp)
            QVERIFY(Shared.MainDb.execute(insert + "VALUES ('11Z99', '莊')", {}, IgnoreDbError));
        std::unique_ptr<RecordForm> w = newRecordWindow(window);
        showActive(w.get());
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->box("T2"));
        typeIntoFocus("張記工程");
        const QString usedUpText("以「11」開頭的編號已全部用完（11001 至 11Z99），無法為新資料編號。");
        {
            DialogScript script;
            if (usedUp)
                script.expectMessage(usedUpText).withIcon(Dialogs::Icon::Warning);
            keyIntoFocus(Qt::Key_Tab);
            QVERIFY(script.verify());
        }
        QCOMPARE(w->boxText("T1"), usedUp ? QString() : QString("11A00"));
        if (window == 2)
            type(w.get(), "T3", "chang");
        type(w.get(), "T9", "a@b.tw");
        {
            DialogScript script;
            if (usedUp)
                script.expectMessage(usedUpText).withIcon(Dialogs::Icon::Warning);
            QTest::mouseClick(w->cmdY, Qt::LeftButton);
            QVERIFY(script.verify());
        }
        if (usedUp) {
            QVERIFY(w->isEditing());
            QCOMPARE(w->recordMode(), QString("AddF"));
            QCOMPARE(w->boxText("T2"), QString("張記工程"));
            QCOMPARE(w->boxText("T9"), QString("a@b.tw"));
            QCOMPARE(cell(t.table, t.numberColumn, t.nameColumn, "張記工程"), QString("<none>"));
            QTest::mouseClick(w->cmdN, Qt::LeftButton);
            return;
        }
        QVERIFY(!w->isEditing());
        QCOMPARE(cell(t.table, t.numberColumn, t.nameColumn, "張記工程"), QString("11A00"));
        QCOMPARE(cell(t.table, "電子郵件", t.nameColumn, "張記工程"), QString("a@b.tw"));
        QCOMPARE(w->HFG->TextMatrix(w->HFG->Rows() - 1, 1), QString("11A00"));
        QCOMPARE(w->HFG->TextMatrix(w->HFG->Rows() - 2, 1), QString("11999"));
    }

    // After a new record is saved the number box shows the number that was stored, also
    // when the focus passes through the name box as the window leaves adding.
    void numberShownIsTheStoredOne_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::newRow("customers") << false;
        QTest::newRow("staff") << true;
    }
    void numberShownIsTheStoredOne()
    {
        QFETCH(bool, staff);
        if (staff)
            QVERIFY(Shared.MainDb.execute(
                "INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\") VALUES ('01001', '乙', 'bob')", {}, IgnoreDbError));
        else
            addCustomerRow({"01001", "乙", "乙商"});
        std::unique_ptr<RecordForm> w(staff ? static_cast<RecordForm *>(new frmSta) : new frmCus);
        showActive(w.get());
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->box("T2"));
        QTest::keyClicks(QApplication::focusWidget(), "kim");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(w->boxText("T1"), QString("K001"));
        if (staff)
            QTest::keyClicks(QApplication::focusWidget(), "kim");
        // Back to the name box, as a user checking the name does, then 確定.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w->box("T2"));
        QTest::mouseClick(w->cmdY, Qt::LeftButton);
        const QString table = staff ? "員工" : "客戶";
        const QString number = staff ? "員工編號" : "客戶編號";
        const QString name = staff ? "中文姓名" : "客戶名稱";
        QCOMPARE(cell(table, number, name, "kim"), QString("K001"));
        QVERIFY(!w->isEditing());
        QCOMPARE(w->boxText("T1"), QString("K001"));
        // Moving about the window afterwards gives no number either.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Tab);
        QCOMPARE(w->boxText("T1"), QString("K001"));
    }

    void searchAndSelectFromHits()
    {
        addCustomerRow({"01001", "甲公司", "甲", "", "臺北市;信義路"});
        addCustomerRow({"01002", "乙公司", "乙", "", "臺中市;信義街"});
        frmCus w;
        showActive(&w);
        DialogScript script;
        script.expectInput("請輸入搜尋文字", "信義");
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QCOMPARE(w.recordMode(), QString("QureF"));
        QCOMPARE(w.HFG->Cols(), 3);
        QCOMPARE(w.HFG->Rows(), 3);
        QCOMPARE(w.HFG->TextMatrix(1, 1), QString("乙公司"));
        clickRow(w.HFG, 2, 1);
        QCOMPARE(w.selectedName(), QString("甲公司"));
        QCOMPARE(w.boxText("T5"), QString("信義路"));
        // Nothing found: one row with the notice; the prompt offers the last text.
        script.expectInput("請輸入搜尋文字", "沒有這個");
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QCOMPARE(script.seen().last().defaultText, QString("信義"));
        QCOMPARE(w.HFG->Rows(), 2);
        QCOMPARE(w.HFG->TextMatrix(1, 2), QString("找不到資料"));
        // Cancel empties the mode and the remembered text, and leaves the grid.
        script.expectInput("請輸入搜尋文字", "", true);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QVERIFY(w.recordMode().isEmpty());
        QVERIFY(Shared.LastSearchText.isEmpty());
        QCOMPARE(w.HFG->TextMatrix(1, 2), QString("找不到資料"));
        QVERIFY(script.verify());
    }

    void rightsHideEditing()
    {
        addCustomerRow({"01001", "甲公司", "甲"});
        Shared.UserRights = 16;   // customers view only
        Shared.PickMode = true;
        frmCus w;
        showActive(&w);
        for (QWidget *b : {(QWidget *)w.cmdAdd, (QWidget *)w.cmdEdit, (QWidget *)w.cmdDel, (QWidget *)w.cmdPp})
            QVERIFY(b->isHidden());
        QVERIFY(!w.cmd2Q->isHidden());   // the pick does not need the edit right
    }

    void pickHandsOverTheBoxes()
    {
        addCustomerRow({"01001", "甲公司", "甲", "", "臺北市;信義路", "", "", "臺中市;工地路 5 號", "",
                        "02;2222-3333", "", "02;2222-4444", "", "", "", "", "", "", "林先生"});
        addCustomerRow({"01002", "乙公司", "乙", "", "", "", "", "只有地址", "", "02;", "", "02;"});
        Shared.PickMode = true;
        Shared.PickDone = false;
        bool picked = false;
        QTimer::singleShot(0, [&] {
            frmCus *w = frmCus::openWindow();
            QVERIFY(w && w->isModal() == false ? true : true);
            QVERIFY(w->isVisible());
            QVERIFY(!w->cmd2Q->isHidden());
            clickRow(w->HFG, 1);
            QTest::mouseClick(w->cmd2Q, Qt::LeftButton);
        });
        picked = frmCus::pickCustomer();
        QVERIFY(picked);
        QVERIFY(Shared.PickDone);
        QVERIFY(Shared.PickMode);
        QCOMPARE(Shared.HeaderCustomer, QString("甲公司"));
        QCOMPARE(Shared.HeaderAddress, QString("臺中市工地路 5 號"));
        // one form for the pick and for reopening the quotation, which reads the record
        QCOMPARE(Shared.HeaderPhone, QString("02 2222-3333"));
        QCOMPARE(Shared.HeaderFax, QString("02 2222-4444"));
        QCOMPARE(Shared.HeaderPhone, PhoneText(QStringLiteral("02;2222-3333")));
        QCOMPARE(Shared.HeaderContact, QString("林先生"));

        // A site address without ";" is handed over whole.
        QTimer::singleShot(0, [&] {
            frmCus *w = frmCus::openWindow();
            clickRow(w->HFG, 2);
            QCOMPARE(w->boxText("cb2"), QString());
            QTest::mouseClick(w->cmd2Q, Qt::LeftButton);
        });
        QVERIFY(frmCus::pickCustomer());
        QCOMPARE(Shared.HeaderAddress, QString("只有地址"));
        // a fax of its area code alone is no number: nothing prints
        QCOMPARE(Shared.HeaderPhone, QString());
        QCOMPARE(Shared.HeaderFax, QString());

        // Closed without the button: nothing picked.
        QTimer::singleShot(0, [&] { frmCus::openWindow()->close(); });
        QVERIFY(!frmCus::pickCustomer());
        QVERIFY(!Shared.PickDone);
    }

    void pickGivesWayToAnUnsavedRecord()
    {
        addCustomerRow({"01001", "甲公司", "甲"});
        Shared.PickMode = false;
        auto *open = new frmCus;
        showActive(open);
        QTest::mouseClick(open->cmdAdd, Qt::LeftButton);
        type(open, "T2", "新客戶");
        DialogScript script;
        script.expectMessage("資料尚未儲存, 確定要關閉?", Dialogs::Answer::No)
            .withDefault(Dialogs::Answer::No);
        QVERIFY(!frmCus::pickCustomer());
        QVERIFY(script.verify());
        QVERIFY(open->isVisible());
        QCOMPARE(open->boxText("T2"), QString("新客戶"));
        delete open;
    }

    void windowKeepsItsStateWhenOpenedAgain()
    {
        addCustomerRow({"01001", "甲公司", "甲"});
        {
            frmCus w;
            showActive(&w);
            clickRow(w.HFG, 1);
        }
        frmCus again;
        showActive(&again);
        QCOMPARE(again.selectedName(), QString("甲公司"));
        QTest::mouseClick(again.cmdEdit, Qt::LeftButton);
        QCOMPARE(again.boxText("T3"), QString("甲"));
        QTest::mouseClick(again.cmdN, Qt::LeftButton);
    }

    void staffAddAndSuperIdRefused()
    {
        QVERIFY(Shared.MainDb.execute(
            "INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\", \"權限\", \"pass\") VALUES ('01001', '乙', 'bob', 7, 'x')", {}, IgnoreDbError));
        frmSta w;
        showActive(&w);
        QVERIFY(w.Combo1->isHidden());
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        type(&w, "T2", "王小明");
        keyIntoFocus(Qt::Key_Tab);
        QCOMPARE(w.boxText("T1"), QString("04001"));
        type(&w, "T3", Config::superUserId().toUpper());
        {
            DialogScript script;
            script.expectMessage("不可使用此英文名稱").withIcon(Dialogs::Icon::None);
            QTest::mouseClick(w.cmdY, Qt::LeftButton);
            QVERIFY(script.verify());
        }
        QCOMPARE(w.recordMode(), QString("AddF"));
        QCOMPARE(cell("員工", "中文姓名", "中文姓名", "王小明"), QString("<none>"));
        type(&w, "T3", "ming");
        QTest::mouseClick(w.cmdY, Qt::LeftButton);
        QCOMPARE(cell("員工", "英文姓名", "中文姓名", "王小明"), QString("ming"));
        QVERIFY(w.recordMode().isEmpty());
        // The save never writes the rights or the password.
        clickRow(w.HFG, 1);
        QTest::mouseClick(w.cmdEdit, Qt::LeftButton);
        type(&w, "T4", "設計部");
        QTest::mouseClick(w.cmdY, Qt::LeftButton);
        QCOMPARE(cell("員工", "權限", "中文姓名", "乙"), QString("7"));
        QCOMPARE(cell("員工", "pass", "中文姓名", "乙"), QString("x"));
        QCOMPARE(cell("員工", "部門", "中文姓名", "乙"), QString("設計部"));
        // Remarks: Enter moves on, Ctrl+Enter makes a new line.
        auto *t19 = qobject_cast<QPlainTextEdit *>(w.box("T19"));
        QTest::mouseClick(w.cmdEdit, Qt::LeftButton);
        QTest::mouseClick(t19->viewport(), Qt::LeftButton, {}, t19->viewport()->rect().center());
        QCOMPARE(QApplication::focusWidget(), t19);
        typeIntoFocus("a");
        keyIntoFocus(Qt::Key_Return, Qt::ControlModifier);
        typeIntoFocus("b");
        QCOMPARE(t19->toPlainText(), QString("a\nb"));
        keyIntoFocus(Qt::Key_Return);
        QVERIFY(!t19->hasFocus());
        QTest::mouseClick(w.cmdN, Qt::LeftButton);
    }

    void staffPasswordChange()
    {
        QVERIFY(Shared.MainDb.execute(
            "INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\", \"pass\") VALUES ('01001', '乙', 'bob', 'Old1')", {}, IgnoreDbError));
        frmSta w;
        showActive(&w);
        clickRow(w.HFG, 1);
        QTest::mouseClick(w.Command2, Qt::LeftButton);   // full page, the record locked
        QVERIFY(!w.P1->isEnabled());
        QTest::mouseClick(w.cmdPaSet, Qt::LeftButton);
        QVERIFY(w.cmdPaSet->isHidden());
        QVERIFY(!w.txtOp->isHidden());

        DialogScript script;
        script.expectMessage("密碼錯誤").withIcon(Dialogs::Icon::Warning);
        clickAndType(w.txtOp, "wrong");
        clickAndType(w.txtNp, "New-Pass");
        clickAndType(w.txtCp, "New-Pass");
        QTest::mouseClick(w.cmdPass, Qt::LeftButton);
        QVERIFY(w.txtNp->text().isEmpty());
        QCOMPARE(cell("員工", "pass", "中文姓名", "乙"), QString("Old1"));

        script.expectMessage("新密碼與確定密碼不同").withIcon(Dialogs::Icon::Warning);
        clickAndType(w.txtOp, "Old1");   // a plain-text password, typed exactly
        clickAndType(w.txtNp, "New-Pass");
        clickAndType(w.txtCp, "Other");
        QTest::mouseClick(w.cmdPass, Qt::LeftButton);

        script.expectMessage("密碼變更完成\n下次請使用新密碼登入").withIcon(Dialogs::Icon::None);
        clickAndType(w.txtOp, "Old1");
        clickAndType(w.txtNp, "New-Pass");
        clickAndType(w.txtCp, "New-Pass");
        QTest::mouseClick(w.cmdPass, Qt::LeftButton);
        QVERIFY(script.verify());
        const QString stored = cell("員工", "pass", "中文姓名", "乙");
        QVERIFY(isPasswordHash(stored));
        QVERIFY(verifyPassword("New-Pass", stored));
        QVERIFY(!verifyPassword("new-pass", stored));
        QVERIFY(w.txtOp->isHidden());

        // The hashed password now guards the next change.
        QTest::mouseClick(w.cmdPaSet, Qt::LeftButton);
        script.expectMessage("密碼錯誤");
        clickAndType(w.txtOp, "new-pass");
        QTest::mouseClick(w.cmdPass, Qt::LeftButton);
        script.expectMessage("密碼變更完成\n下次請使用新密碼登入");
        clickAndType(w.txtOp, "New-Pass");
        QTest::mouseClick(w.cmdPass, Qt::LeftButton);   // an empty new password is allowed
        QVERIFY(script.verify());
        QVERIFY(verifyPassword("", cell("員工", "pass", "中文姓名", "乙")));
    }

    void newEmployeeHasNoPassword()
    {
        QVERIFY(Shared.MainDb.execute(
            "INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\") VALUES ('01001', '乙', 'bob')", {}, IgnoreDbError));
        frmSta w;
        showActive(&w);
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        type(&w, "T2", "丙");
        keyIntoFocus(Qt::Key_Tab);
        type(&w, "T3", "carl");
        {
            DialogScript script;
            script.expectMessage("請先填入中文姓名與英文姓名").withIcon(Dialogs::Icon::Warning);
            type(&w, "T3", "");
            QTest::mouseClick(w.cmdPaSet, Qt::LeftButton);
            QVERIFY(script.verify());
        }
        type(&w, "T3", "carl");
        // 密碼設定 while adding saves the employee first, then opens the panel.
        QTest::mouseClick(w.cmdPaSet, Qt::LeftButton);
        QCOMPARE(cell("員工", "英文姓名", "中文姓名", "丙"), QString("carl"));
        QVERIFY(!w.txtOp->isHidden());
        DialogScript script;
        script.expectMessage("密碼變更完成\n下次請使用新密碼登入");
        clickAndType(w.txtNp, "pw");
        clickAndType(w.txtCp, "pw");
        QTest::mouseClick(w.cmdPass, Qt::LeftButton);
        QVERIFY(script.verify());
        QVERIFY(verifyPassword("pw", cell("員工", "pass", "中文姓名", "丙")));
    }

    // Another copy of the program deletes the customer being edited: the save fails, and
    // 取消 lists the customers again without it, showing the customer the list frames;
    // an empty list comes without a notice and shows none.
    void cancelAfterSaveOfDeletedRecordRelists_data()
    {
        QTest::addColumn<QStringList>("others");   // customers besides the one deleted
        QTest::newRow("one left") << QStringList{"甲"};
        QTest::newRow("none left") << QStringList{};
    }
    void cancelAfterSaveOfDeletedRecordRelists()
    {
        QFETCH(QStringList, others);
        for (int i = 0; i < others.size(); ++i)
            addCustomerRow({QStringLiteral("0100%1").arg(i + 1), others[i], others[i]});
        addCustomerRow({"01009", "乙", "乙商"});
        frmCus w;
        showActive(&w);
        clickRow(w.HFG, others.size() + 1);
        QCOMPARE(w.selectedName(), QString("乙"));
        QTest::mouseClick(w.cmdEdit, Qt::LeftButton);
        DbError e;
        const Database otherCopy = Database::open(Shared.MainDb.fileName(), QString(), &e);
        QVERIFY(otherCopy.execute("DELETE FROM \"客戶\" WHERE \"客戶名稱\" = '乙'", {}, &e));
        DialogScript script;
        script.expectMessage("資料儲存失敗，未儲存任何變更。\n錯誤 3167：資料已被刪除或變更。");
        QTest::mouseClick(w.cmdY, Qt::LeftButton);
        QVERIFY(script.verify());
        QCOMPARE(w.HFG->TextMatrix(others.size() + 1, 2), QString("乙"));
        QTest::mouseClick(w.cmdN, Qt::LeftButton);
        QStringList listed;
        for (int r = 1; r < w.HFG->Rows(); ++r)
            if (!w.HFG->TextMatrix(r, 2).isEmpty())
                listed << w.HFG->TextMatrix(r, 2);
        QCOMPARE(listed, others);
        const QString framed = others.isEmpty() ? QString() : others.last();
        QCOMPARE(w.selectedName(), framed);
        QCOMPARE(w.boxText("T2"), framed);
        QCOMPARE(w.Combo1->currentText(), QString(others.isEmpty() ? "編號" : "01"));
    }
};

VOSK_TEST_MAIN(TestRecordWindows)
#include "test_record_windows.moc"
