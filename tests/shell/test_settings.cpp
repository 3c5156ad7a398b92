// The settings window: the rights grid and its apply, the super user's password, the
// firm's data, the folders and the autosave settings.
#include "ShellTestSupport.h"
#include "TestSupport.h"

#include "common/Twips.h"
#include "platform/grid/FlexGrid.h"
#include "platform/textfile/TextFile.h"
#include "shell/Config.h"
#include "shell/Login.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"
#include "shell/Rights.h"
#include "shell/frmSet.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>

using Dialogs::Answer;
using Dialogs::Icon;

// Drives the settings window through real mouse clicks and keystrokes against a fresh program
// folder for each test, then checks what reached the database, the ini files and the shared state.
// init builds the ProgramFolderFixture and loads the stored super password into Shared before any
// window opens, and cleanup closes every window before the fixture is dropped. The rights grid is
// read through stars, where Star is the text a ticked cell holds and each of columns 2 to 13 maps
// to bits of the stored 權限 integer, as the rightsClicks rows show. Several tests open a second
// connection to the same database file, or start this test binary again as a separate process, to
// act as another workstation.
static const QString Star = QStringLiteral("★");

// Each private slot is one Qt Test case; the helpers above them are plain members and are not run
// as tests.
class TestSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> fx;

    // Opens a window that deletes itself when closed. It returns the window only once it is
    // active, so that clicks and keys reach it; every test checks the result with QVERIFY.
    frmSet *openSettings()
    {
        auto *w = new frmSet;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w) ? w : nullptr;
    }

    // The second tab, as the user reaches it: a click on its tab.
    static void clickTab(QTabWidget *tabs, int index)
    {
        QTabBar *bar = tabs->tabBar();
        // Clicks the centre of the tab's rectangle on the tab bar, the same path a user's click
        // takes. A failing QCOMPARE here records the failure but only returns from this helper.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(tabs->currentIndex(), index);
    }

    // A click into the box; the keys then go where the focus is.
    static void clickInto(QLineEdit *box)
    {
        // A hidden or disabled box would swallow the click; the object name in the message tells
        // which box it was.
        QVERIFY2(box->isVisible() && box->isEnabled(), qPrintable(box->objectName()));
        QTest::mouseClick(box, Qt::LeftButton);
        // keyIntoFocus and typeIntoFocus send keys to whatever holds the focus, so the focus must
        // have moved here.
        QCOMPARE(QApplication::focusWidget(), box);
    }

    // Replaces the box's text as a user does: click, select all, type over it.
    static void retype(QLineEdit *box, const QString &text)
    {
        clickInto(box);
        // Ctrl+A then Backspace empties the box whatever it held. The final check catches any
        // input filter that altered the typed text.
        keyIntoFocus(Qt::Key_A, Qt::ControlModifier);
        keyIntoFocus(Qt::Key_Backspace);
        typeIntoFocus(text);
        QCOMPARE(box->text(), text);
    }

    static void clickCell(FlexGrid *g, int row, int col)
    {
        // The visual rectangle is in viewport coordinates, so the click goes to the viewport, not
        // to the grid widget.
        const QRect r = g->visualRect(g->model()->index(row, col));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }

    static int storedRights(const QString &name)
    {
        // The name is bound as a parameter, so a name such as O'Brien needs no quoting. Errors are
        // ignored and only the first field is read.
        return Shared.MainDb.query("SELECT \"權限\" FROM \"員工\" WHERE \"中文姓名\" = ?", {name}, IgnoreDbError).field(0).toInt();
    }

    static QStringList stars(FlexGrid *g, int row)
    {
        QStringList s;
        // Index 0 is column 2. For example, rights 24 put stars at indexes 3 and 4, which are
        // columns 5 and 6.
        for (int c = 2; c <= 13; ++c)
            s << g->TextMatrix(row, c);
        return s;
    }

private slots:
    void init()
    {
        // Each test gets a new program folder and main database.
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
        const Recordset su = Shared.MainDb.query("SELECT \"super_pass\" FROM \"super\"", {}, IgnoreDbError);
        // The window checks the typed old password against Shared.SuperPassword, so that value has
        // to match the stored super row before any window opens.
        Shared.SuperPassword = su.text(0);
    }
    void cleanup()
    {
        // Windows close first, while the fixture's folder and database still exist.
        closeAllWindows();
        fx.reset();
    }

    void frameAndTabs()
    {
        frmSet *w = openSettings();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("系統設定"));
        QCOMPARE(w->size(), twipsSize(11280, 6015));
        QCOMPARE(w->SSTab->tabText(0), QStringLiteral("使用者權限"));
        QCOMPARE(w->SSTab->tabText(1), QStringLiteral("SuperUserPWD，公司資料， 路徑"));
        QCOMPARE(w->Command1->text(), QStringLiteral("離開"));
        QCOMPARE(w->Command1->geometry(), twipsRect(10170, 5490, 975, 375));
        clickTab(w->SSTab, 1);
        QVERIFY(w->Command1->isVisible());
        // Until the old password is verified, the new, confirm and change controls all start
        // disabled.
        QVERIFY(!w->npstxt->isEnabled() && !w->cpstxt->isEnabled() && !w->cmdCp->isEnabled());
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // Polls, because the window closes through the event loop rather than during the click.
        QTRY_VERIFY(!findWindow<frmSet>());
    }

    void rightsGridFill()
    {
        // Staff are added out of number order, and 丁 gets a null rights value. This shows that the
        // grid sorts by staff number and shows null rights with no stars.
        addStaff("02", "乙", "b", "", 4095);
        addStaff("01", "甲", "a", "", 0);
        addStaff("03", "丙", "c", "", 24);
        addStaff("04", "丁", "d", "", QVariant());
        frmSet *w = openSettings();
        QVERIFY(w);
        FlexGrid *g = w->hfgSec;
        // The grid has two header rows plus four staff rows. Column 0 has width 0, column 1 holds
        // the name, and columns 2 to 13 hold the twelve rights.
        QCOMPARE(g->Rows(), 6);
        QCOMPARE(g->Cols(), 14);
        // Ordered by staff number.
        QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("甲"));
        QCOMPARE(g->TextMatrix(3, 1), QStringLiteral("乙"));
        // Rights 0 give no stars and 4095 gives all twelve.
        QCOMPARE(stars(g, 2), QStringList(12, QString()));
        QCOMPARE(stars(g, 3), QStringList(12, Star));
        QStringList s24(12);
        // Rights 24 are 8 + 16, shown in columns 5 and 6.
        s24[3] = s24[4] = Star;
        QCOMPARE(stars(g, 4), s24);
        QCOMPARE(stars(g, 5), QStringList(12, QString()));

        QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("員工姓名"));
        QCOMPARE(g->TextMatrix(0, 4), QStringLiteral("報 價 單"));
        QCOMPARE(g->TextMatrix(0, 11), QStringLiteral("  詞 庫"));
        QCOMPARE(g->TextMatrix(1, 9), QStringLiteral("編輯"));
        QCOMPARE(g->TextMatrix(1, 10), QStringLiteral("查詢"));
        // Header row 0 merges the pairs 5–6, 7–8, 9–10 and 11–12 under one caption each, while
        // column 4 stands alone. Row 1 names the halves of a pair, such as 編輯 and 查詢 under columns
        // 9 and 10.
        for (int c : {5, 7, 9, 11})
            QCOMPARE(g->columnSpan(0, c), 2);
        QCOMPARE(g->columnSpan(0, 4), 1);
        QCOMPARE(g->colWidth(0), 0);
        QCOMPARE(g->colWidth(1), twips(1100));
        QCOMPARE(g->colWidth(13), twips(800));
        // Names are bold dark blue, and each column group has its own background colour, checked
        // here cell by cell.
        QCOMPARE(g->cellForeColor(3, 1), QColor(0, 0, 192));
        QVERIFY(g->cellFontBold(3, 1));
        QCOMPARE(g->cellBackColor(3, 2), QColor(255, 255, 192));
        QCOMPARE(g->cellBackColor(0, 4), QColor(192, 255, 192));
        QCOMPARE(g->cellBackColor(5, 6), QColor(192, 192, 255));
        QCOMPARE(g->cellBackColor(2, 8), QColor(255, 192, 192));
        QCOMPARE(g->cellBackColor(2, 9), QColor(192, 255, 255));
        QCOMPARE(g->cellBackColor(2, 12), QColor(255, 192, 255));
        QCOMPARE(g->cellBackColor(2, 13), QColor(255, 255, 192));
        QCOMPARE(g->cellAlignment(2, 7), Qt::Alignment(Qt::AlignCenter));
    }

    void rightsClicks_data()
    {
        // Each row gives the rights stored before, the columns clicked in grid row 2 in order, and
        // the integer 套用 must store.
        QTest::addColumn<int>("rights");
        QTest::addColumn<QList<int>>("clicks");   // grid columns; -1: the header row
        QTest::addColumn<int>("written");

        QTest::newRow("price visible") << 0 << QList<int>{2} << 1;
        QTest::newRow("price cleared") << 1 << QList<int>{2} << 0;
        QTest::newRow("quotations") << 0 << QList<int>{4} << 4;
        QTest::newRow("settings") << 0 << QList<int>{13} << 2048;
        // Column 5 sets 8 and 16 together (0 → 24). Clicking it again clears only 8, so 0 → 24 →
        // 16.
        QTest::newRow("edit ticks view") << 0 << QList<int>{5} << 24;
        QTest::newRow("vocabulary edit ticks view") << 0 << QList<int>{11} << 1536;
        QTest::newRow("clearing edit keeps view") << 0 << QList<int>{5, 5} << 16;
        // Column 6 cannot be cleared while 8 is set, so 24 stays 24. With 16 alone it toggles (16
        // → 0).
        QTest::newRow("view stays under edit") << 24 << QList<int>{6} << 24;
        QTest::newRow("view alone toggles") << 16 << QList<int>{6} << 0;
        QTest::newRow("view alone ticks") << 0 << QList<int>{8} << 64;
        // Column 2 adds 1 and column 5 adds 8 + 16, so the total is 25.
        QTest::newRow("stars 2, 5, 6") << 0 << QList<int>{2, 5} << 25;
        // Clicks on the name column, or on either header row, change nothing.
        QTest::newRow("name column") << 5 << QList<int>{1} << 5;
        QTest::newRow("header rows") << 5 << QList<int>{-1} << 5;
    }
    void rightsClicks()
    {
        QFETCH(int, rights);
        QFETCH(QList<int>, clicks);
        QFETCH(int, written);
        addStaff("01", "O'Brien", "ob", "", rights);   // an apostrophe is saved like any name
        frmSet *w = openSettings();
        QVERIFY(w);
        for (int c : clicks) {
            // -1 clicks both header rows in column 6, a column whose star a click in a data row
            // would toggle.
            if (c < 0) {
                clickCell(w->hfgSec, 0, 6);
                clickCell(w->hfgSec, 1, 6);
            } else {
                clickCell(w->hfgSec, 2, c);
            }
        }
        // DialogScript answers the expected message box. verify fails unless it appeared with this
        // text, caption and icon.
        DialogScript script;
        script.expectMessage("所做的變更下次啟動才會生效").withCaption("Vosk III").withIcon(Icon::Information);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(script.verify());
        // The stored integer is read back from the database, not from the grid.
        QCOMPARE(storedRights("O'Brien"), written);
    }

    void rightsApplyWritesChangedRowsButNotTheUser()
    {
        addStaff("01", "甲", "a", "", 3);
        addStaff("02", "乙", "b", "", 2048);
        // The signed-in user's own rights, which 套用 must not touch.
        Shared.UserRights = 7;
        frmSet *w = openSettings();
        QVERIFY(w);
        // Row 3 is 乙. Column 4 adds 4, so 2048 becomes 2052, while 甲, not clicked, keeps 3 in the
        // database.
        clickCell(w->hfgSec, 3, 4);
        DialogScript script;
        script.expectMessage("所做的變更下次啟動才會生效");
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(script.verify());
        QCOMPARE(storedRights("甲"), 3);
        QCOMPARE(storedRights("乙"), 2052);
        // Shared.UserRights stays 7, in line with the message that changes apply from the next
        // start.
        QCOMPARE(int(Shared.UserRights), 7);
    }

    // A failed write reports the error, writes nothing at all and keeps the grid.
    void rightsApplyFailure()
    {
        addStaff("01", "甲", "a", "", 0);
        addStaff("02", "乙", "b", "", 0);
        // The trigger aborts any update of 乙's row only. 甲 still reading 0 afterwards shows that
        // 甲's write is undone along with the failed one.
        QVERIFY(Shared.MainDb.execute(
            "CREATE TRIGGER \"stop\" BEFORE UPDATE ON \"員工\" WHEN NEW.\"中文姓名\" = '乙' "
            "BEGIN SELECT RAISE(ABORT, 'rights locked'); END", {}, IgnoreDbError));
        frmSet *w = openSettings();
        QVERIFY(w);
        clickCell(w->hfgSec, 2, 2);
        clickCell(w->hfgSec, 3, 2);
        DialogScript script;
        script.expectMessage("rights locked").containing().withIcon(Icon::Critical);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(script.verify());
        QCOMPARE(storedRights("甲"), 0);
        // Both ticks stay in the grid, so a later 套用 can try them again.
        QCOMPARE(w->hfgSec->TextMatrix(2, 2), Star);
        QCOMPARE(w->hfgSec->TextMatrix(3, 2), Star);
    }

    // Another workstation stores rights (or deletes a staff member) while this window is
    // open. 套用 writes only the rows whose stars were changed here: another row keeps what
    // the other workstation stored, and a changed row the other workstation changed or
    // deleted meanwhile is refused by name, nothing stored, the grid showing the stored
    // rights with the other ticks kept for the next 套用, which stores them.
    void rightsStoredElsewhereAreKept_data()
    {
        QTest::addColumn<QString>("elsewhere");   // 乙's rights stored by the other workstation; "delete"
        QTest::addColumn<QList<int>>("ticked");   // rows of the grid whose column 2 is ticked here
        QTest::addColumn<bool>("refused");

        QTest::newRow("another row changed") << "64" << QList<int>{2} << false;
        QTest::newRow("the changed row changed") << "64" << QList<int>{2, 3} << true;
        // Another workstation storing 1, the same rights ticked here, is not treated as a
        // conflict.
        QTest::newRow("the changed row given the same rights") << "1" << QList<int>{2, 3} << false;
        QTest::newRow("the changed row deleted") << "delete" << QList<int>{2, 3} << true;
        QTest::newRow("another row deleted") << "delete" << QList<int>{2} << false;
    }
    void rightsStoredElsewhereAreKept()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QList<int>, ticked);
        QFETCH(bool, refused);
        addStaff("01", "甲", "a", "", 0);
        addStaff("02", "乙", "b", "", 0);
        addStaff("03", "丙", "c", "", 4);
        frmSet *w = openSettings();
        QVERIFY(w);
        DbError e;
        // A second connection to the same file acts as the other workstation. Its change lands
        // after the window has read the grid.
        const Database otherWorkstation = Database::open(Shared.MainDb.fileName(), QString(), &e);
        QVERIFY2(otherWorkstation.isOpen(), qPrintable(e.description));
        QVERIFY(elsewhere == "delete"
                    ? otherWorkstation.execute("DELETE FROM \"員工\" WHERE \"中文姓名\" = '乙'", {}, &e)
                    : otherWorkstation.execute("UPDATE \"員工\" SET \"權限\" = ? WHERE \"中文姓名\" = '乙'",
                                               {elsewhere.toInt()}, &e));
        // Row 2 is 甲 and row 3 is 乙. Ticking row 3 makes 乙 a changed row whose stored rights no
        // longer match what the window read.
        for (int row : ticked)
            clickCell(w->hfgSec, row, 2);
        // -1 stands for 乙 being deleted, matching what storedOrGone returns for a missing row.
        const int otherRights = elsewhere == "delete" ? -1 : elsewhere.toInt();
        auto storedOrGone = [](const QString &name) {
            // A missing row gives -1, so a deletion and stored rights can be compared in one
            // QCOMPARE.
            return readTable("SELECT \"權限\" FROM \"員工\" WHERE \"中文姓名\" = ?", {name}).isEmpty() ? -1
                                                                                                    : storedRights(name);
        };

        DialogScript script;
        if (refused) {
            script.expectMessage("權限儲存失敗，未儲存任何變更。\n錯誤 3197：資料已被刪除或變更。\n"
                                 "員工「乙」的權限在此視窗讀取後已被其他使用者變更或刪除，表格已改為顯示目前儲存的權限，"
                                 "其他員工的勾選仍保留。\n請確認後再按「套用」。")
                .withIcon(Icon::Warning);
            QTest::mouseClick(w->Command2, Qt::LeftButton);
            QVERIFY(script.verify());
            QCOMPARE(storedRights("甲"), 0);
            QCOMPARE(storedOrGone("乙"), otherRights);
            // The grid: 甲's tick kept, 乙 as stored (or gone), 丙 as it was.
            QCOMPARE(w->hfgSec->TextMatrix(2, 1), QStringLiteral("甲"));
            QCOMPARE(w->hfgSec->TextMatrix(2, 2), Star);
            // With 乙 deleted, the grid drops that row and 丙 moves up to row 3. Otherwise row 3
            // shows 乙's stored rights as RightsStars renders them.
            if (otherRights < 0) {
                QCOMPARE(w->hfgSec->Rows(), 4);
                QCOMPARE(w->hfgSec->TextMatrix(3, 1), QStringLiteral("丙"));
            } else {
                QCOMPARE(w->hfgSec->Rows(), 5);
                QCOMPARE(stars(w->hfgSec, 3), RightsStars(qint16(otherRights)));
            }
        }
        // The second 套用 stores 甲's kept tick. 乙 gets 1 only if it was ticked and not refused,
        // because a refusal replaced its row with the stored rights.
        script.expectMessage("所做的變更下次啟動才會生效");
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(script.verify());
        QCOMPARE(storedRights("甲"), 1);
        QCOMPARE(storedOrGone("乙"), refused || !ticked.contains(3) ? otherRights : 1);
        QCOMPARE(storedRights("丙"), 4);
        // The grid shows what is stored, so a further change in the same window is stored
        // without a false refusal.
        QCOMPARE(stars(w->hfgSec, 2), RightsStars(1));
        clickCell(w->hfgSec, 2, 4);
        script.expectMessage("所做的變更下次啟動才會生效");
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(script.verify());
        QCOMPARE(storedRights("甲"), 5);
        QCOMPARE(storedRights("丙"), 4);
    }

    // Two workstations, each its own process with its own program folder whose Mdbpath.ini
    // names one database folder, keep their settings window open and store rights at the
    // same moment, again and again, each for its own staff member. None is refused, and
    // each keeps the other's rights.
    void workstationsStoringRightsAtOnce()
    {
        addStaff("01", "甲", "a", "", 0);
        addStaff("02", "乙", "b", "", 0);
        // A start time 2.5 seconds ahead, shared by both processes, lets each open its window and
        // then begin clicking at nearly the same moment.
        const QString start = QString::number(QDateTime::currentMSecsSinceEpoch() + 2500);
        QList<QProcess *> running;
        for (const char *name : {"甲", "乙"}) {
            auto *p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Each child gets the database folder, its own staff name and the start time through
            // the environment.
            env.insert("VOSK_TEST_WORKSTATION_DB_FOLDER", Shared.DbFolder);
            env.insert("VOSK_TEST_WORKSTATION_STAFF", QString::fromUtf8(name));
            env.insert("VOSK_TEST_WORKSTATION_START", start);
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            // Each child runs this same binary with only the workstationStoresRights slot.
            p->start(QCoreApplication::applicationFilePath(), {"workstationStoresRights"});
            running << p;
        }
        for (QProcess *p : running) {
            // Each child gets up to 60 seconds. Its merged output becomes the failure message if
            // its exit code is not 0.
            QVERIFY(p->waitForFinished(60000));
            QVERIFY2(p->exitCode() == 0, p->readAll().constData());
        }
        // Columns 2, 3, 4 and 13 ticked five times each.
        QCOMPARE(storedRights("甲"), 1 + 2 + 4 + 2048);
        QCOMPARE(storedRights("乙"), 1 + 2 + 4 + 2048);
    }
    // One workstation storing its staff member's rights, run as its own process by the
    // test above; skipped when run otherwise.
    void workstationStoresRights()
    {
        const QString staff = qEnvironmentVariable("VOSK_TEST_WORKSTATION_STAFF");
        // An empty variable means the test above did not start this process, so the test does
        // nothing.
        if (staff.isEmpty())
            QSKIP("runs only as another workstation");
        const QString folder = qEnvironmentVariable("VOSK_TEST_WORKSTATION_DB_FOLDER");
        // The same folder goes on all three lines. After the window opens, Shared.DbFolder must
        // name it.
        QVERIFY(ProgramFolder::writeSettings("Mdbpath.ini", {folder, folder, folder}).isEmpty());
        frmSet *w = openSettings();
        QVERIFY(w);
        QCOMPARE(Shared.DbFolder, folder);
        int row = 2;
        // Searches the data rows from row 2 for the staff name; the check that follows fails if
        // the name is absent.
        while (row < w->hfgSec->Rows() && w->hfgSec->TextMatrix(row, 1) != staff)
            ++row;
        QVERIFY(row < w->hfgSec->Rows());
        const qint64 start = qEnvironmentVariable("VOSK_TEST_WORKSTATION_START").toLongLong();
        // Waits until the shared start time, or not at all if that time has already passed.
        QTest::qWait(int(qMax<qint64>(0, start - QDateTime::currentMSecsSinceEpoch())));
        const QList<int> columns = {2, 3, 4, 13};
        DialogScript script;
        for (int i = 0; i < 20; ++i) {
            clickCell(w->hfgSec, row, columns[i % 4]);
            script.expectMessage("所做的變更下次啟動才會生效");
            QTest::mouseClick(w->Command2, Qt::LeftButton);
            QVERIFY(script.verify());
            // After each 套用, the stored rights must equal the row's stars. So the other process's
            // writes to its own row never cause a refusal here.
            QCOMPARE(storedRights(staff), int(RightsFromStars(stars(w->hfgSec, row))));
        }
    }

    void noStaffShowsHeadersOnly()
    {
        frmSet *w = openSettings();
        QVERIFY(w);
        // With no staff, only the two header rows remain, and 套用 still shows the restart message.
        QCOMPARE(w->hfgSec->Rows(), 2);
        DialogScript script;
        script.expectMessage("所做的變更下次啟動才會生效");
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(script.verify());
    }

    void oldPasswordUnlocksChange()
    {
        frmSet *w = openSettings();
        QVERIFY(w);
        clickTab(w->SSTab, 1);
        const QString pw = ProgramFolderFixture::SuperPassword;
        clickInto(w->opstxt);
        // All but the last character keeps the change locked, even after twice the check delay.
        typeIntoFocus(pw.chopped(1));
        QTest::qWait(frmSet::PasswordCheckDelayMs * 2);
        QVERIFY(!w->cmdCp->isEnabled());
        typeIntoFocus(pw.right(1));
        // The last character unlocks the change once the delayed check runs.
        QTRY_VERIFY(w->cmdCp->isEnabled());
        QVERIFY(w->npstxt->isEnabled() && w->cpstxt->isEnabled());
        keyIntoFocus(Qt::Key_Backspace);
        QVERIFY(!w->cmdCp->isEnabled());   // locked at once, not after the pause
        QTest::qWait(frmSet::PasswordCheckDelayMs * 2);
        QVERIFY(!w->cmdCp->isEnabled());
    }

    // The hashed password is checked once typing rests, not at every keystroke.
    void checkWaitsForTypingToRest()
    {
        frmSet *w = openSettings();
        QVERIFY(w);
        clickTab(w->SSTab, 1);
        clickInto(w->opstxt);
        typeIntoFocus(ProgramFolderFixture::SuperPassword);
        // Straight after the last key the change is still locked. QTRY_VERIFY then polls until the
        // delayed check unlocks it.
        QVERIFY(!w->cmdCp->isEnabled());
        QTRY_VERIFY(w->cmdCp->isEnabled());
    }

    // The focus leaving the old password any way but Tab (a click elsewhere, another
    // window) makes the check that waits for typing to rest at once.
    void leavingOldPasswordChecksAtOnce_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("click on another box") << "click";
        QTest::newRow("another window") << "window";
    }
    void leavingOldPasswordChecksAtOnce()
    {
        QFETCH(QString, way);
        frmSet *w = openSettings();
        QVERIFY(w);
        clickTab(w->SSTab, 1);
        clickInto(w->opstxt);
        // keyClicks sends the keys with no wait, so the delayed check has not yet run when the
        // focus leaves.
        QTest::keyClicks(QApplication::focusWidget(), ProgramFolderFixture::SuperPassword);
        QVERIFY(!w->cmdCp->isEnabled());
        QWidget other;
        if (way == QLatin1String("click")) {
            QTest::mouseClick(w->txtCo_name, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), w->txtCo_name);
        } else {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        // Plain QVERIFY, not QTRY: the unlock must already have happened by the time the focus
        // left.
        QVERIFY(w->cmdCp->isEnabled());
        QVERIFY(w->npstxt->isEnabled() && w->cpstxt->isEnabled());
    }

    // The password group typed at a typist's speed: each text straight after the one
    // before, Tab between them, never a pause for the check to rest on. Every text lands
    // in its own box; a wrong or incomplete old password keeps Tab in its box, so that
    // nothing meant for the new password reaches the firm's 名稱 beside it.
    void passwordGroupTypedAtSpeed_data()
    {
        QTest::addColumn<QString>("oldTyped");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the old password") << ProgramFolderFixture::SuperPassword << true;
        QTest::newRow("a wrong one") << QStringLiteral("wrong-one") << false;
        QTest::newRow("one letter short") << ProgramFolderFixture::SuperPassword.chopped(1) << false;
    }
    void passwordGroupTypedAtSpeed()
    {
        QFETCH(QString, oldTyped);
        QFETCH(bool, opens);
        frmSet *w = openSettings();
        QVERIFY(w);
        clickTab(w->SSTab, 1);
        // The firm name is kept so the test can show that none of the new-password text reached
        // it.
        const QString firm = w->txtCo_name->text();
        clickInto(w->opstxt);

        const QString fresh = QStringLiteral("Fresh-9");
        // Old password, Tab, new, Tab, confirm. Each goes to whatever holds the focus at that
        // instant, with no pause in between.
        QTest::keyClicks(QApplication::focusWidget(), oldTyped);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), fresh);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), fresh);

        QCOMPARE(w->txtCo_name->text(), firm);
        // No box other than the three password boxes holds any part of the new password.
        for (QLineEdit *other : w->findChildren<QLineEdit *>())
            if (other != w->opstxt && other != w->npstxt && other != w->cpstxt)
                QVERIFY2(!other->text().contains(fresh), qPrintable(other->objectName()));
        if (opens) {
            QCOMPARE(w->opstxt->text(), oldTyped);
            QCOMPARE(w->npstxt->text(), fresh);
            QCOMPARE(w->cpstxt->text(), fresh);
            QCOMPARE(QApplication::focusWidget(), w->cpstxt);
            // and on by keys to 變更
            DialogScript script;
            script.expectMessage("密碼變更完成").withCaption("Vosk III").withIcon(Icon::Information);
            keyIntoFocus(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), w->cmdCp);
            keyIntoFocus(Qt::Key_Space);
            QVERIFY(script.verify());
            // The new password now logs in as the super user.
            QCOMPARE(CheckLogin(Shared.MainDb, Config::superUserId(), fresh).outcome, LoginResult::SuperUser);
        } else {
            // Each Tab left the focus in the old password, its text selected, so the next
            // text typed over it; the change stays locked.
            QCOMPARE(QApplication::focusWidget(), w->opstxt);
            QCOMPARE(w->opstxt->text(), fresh);
            QVERIFY(w->npstxt->text().isEmpty() && w->cpstxt->text().isEmpty());
            QVERIFY(!w->npstxt->isEnabled() && !w->cmdCp->isEnabled());
            // An emptied box lets Tab go on past the locked change.
            keyIntoFocus(Qt::Key_A, Qt::ControlModifier);
            keyIntoFocus(Qt::Key_Backspace);
            keyIntoFocus(Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != w->opstxt);
        }
    }

    void passwordChange()
    {
        frmSet *w = openSettings();
        QVERIFY(w);
        clickTab(w->SSTab, 1);
        clickInto(w->opstxt);
        typeIntoFocus(ProgramFolderFixture::SuperPassword);
        QTRY_VERIFY(w->cmdCp->isEnabled());

        // A confirmation that differs only in letter case is another password.
        DialogScript script;
        script.expectMessage("新密碼 和 確定密碼 不同\n請重新輸入新密碼 和 確定密碼")
            .withCaption("Vosk III").withIcon(Icon::Warning);
        clickInto(w->npstxt);
        typeIntoFocus("new-one");
        clickInto(w->cpstxt);
        typeIntoFocus("New-one");
        QTest::mouseClick(w->cmdCp, Qt::LeftButton);
        QVERIFY(script.verify());
        // A mismatch empties both boxes, puts the focus back in the new password and leaves the
        // stored password as it was.
        QVERIFY(w->npstxt->text().isEmpty() && w->cpstxt->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), w->npstxt);
        QVERIFY(CheckLogin(Shared.MainDb, Config::superUserId(), ProgramFolderFixture::SuperPassword).outcome
                == LoginResult::SuperUser);

        script.expectMessage("密碼變更完成").withCaption("Vosk III").withIcon(Icon::Information);
        typeIntoFocus("new-one");   // the focus went back to the new password
        clickInto(w->cpstxt);
        typeIntoFocus("new-one");
        QTest::mouseClick(w->cmdCp, Qt::LeftButton);
        QVERIFY(script.verify());

        const QString stored = Shared.MainDb.query("SELECT \"super_pass\" FROM \"super\"", {}, IgnoreDbError).text(0);
        // The stored value is a hash, not the typed text.
        QVERIFY(isPasswordHash(stored));
        // After the change, the new password logs in and the old one fails.
        QCOMPARE(CheckLogin(Shared.MainDb, Config::superUserId(), "new-one").outcome, LoginResult::SuperUser);
        QCOMPARE(CheckLogin(Shared.MainDb, Config::superUserId(), ProgramFolderFixture::SuperPassword).outcome,
                 LoginResult::Failed);
        // Until the next login the old password still unlocks the change.
        QVERIFY(verifyPassword(ProgramFolderFixture::SuperPassword, Shared.SuperPassword));
    }

    void emptyNewPasswordIsStoredHashed()
    {
        frmSet *w = openSettings();
        QVERIFY(w);
        clickTab(w->SSTab, 1);
        clickInto(w->opstxt);
        typeIntoFocus(ProgramFolderFixture::SuperPassword);
        QTRY_VERIFY(w->cmdCp->isEnabled());
        DialogScript script;
        script.expectMessage("密碼變更完成");
        // Pressing change with both new boxes left empty stores a hash of the empty string, which
        // verifyPassword then accepts for empty input.
        QTest::mouseClick(w->cmdCp, Qt::LeftButton);
        QVERIFY(script.verify());
        const QString stored = Shared.MainDb.query("SELECT \"super_pass\" FROM \"super\"", {}, IgnoreDbError).text(0);
        QVERIFY(isPasswordHash(stored));
        QVERIFY(verifyPassword(QString(), stored));
    }

    void firmApply_data()
    {
        QTest::addColumn<bool>("emptyTable");
        QTest::newRow("the firm's row") << false;
        // The company table is emptied first, so 套用 must add the row rather than update one.
        QTest::newRow("empty table gets its row") << true;
    }
    void firmApply()
    {
        QFETCH(bool, emptyTable);
        if (emptyTable)
            QVERIFY(Shared.MainDb.execute("DELETE FROM \"company\"", {}, IgnoreDbError));
        frmSet *w = openSettings();
        QVERIFY(w);
        const QStringList values = {"維斯克設計", "台北市信義路1號", "02-1234", "02-5678", "12345678", "a@b.tw"};
        const QList<QLineEdit *> boxes = {w->txtCo_name, w->txtCo_add, w->txtCo_tel,
                                          w->txtCo_fax, w->txtCo_no, w->txtCo_email};
        clickTab(w->SSTab, 1);
        for (int i = 0; i < 6; ++i) {
            clickInto(boxes[i]);
            typeIntoFocus(values[i]);
        }
        DialogScript script;
        script.expectMessage("變更完成").withCaption("Vosk III").withIcon(Icon::Information);
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QVERIFY(script.verify());

        // Exactly one row is stored, its first six fields in the same order as the boxes.
        const Recordset rs = Shared.MainDb.query("SELECT * FROM \"company\"", {}, IgnoreDbError);
        QCOMPARE(rs.recordCount(), 1);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(rs.text(i), values[i]);
        w->close();
        // A new window reads the stored firm number back.
        frmSet *again = openSettings();
        QVERIFY(again);
        QCOMPARE(again->txtCo_no->text(), values[4]);
    }

    void firmApplyFailureIsNotReportedDone()
    {
        // The trigger makes every company update fail, so 套用 must show the database error with a
        // critical icon instead of 變更完成.
        QVERIFY(Shared.MainDb.execute("CREATE TRIGGER \"stop\" BEFORE UPDATE ON \"company\" "
                                      "BEGIN SELECT RAISE(ABORT, 'firm locked'); END", {}, IgnoreDbError));
        frmSet *w = openSettings();
        QVERIFY(w);
        clickTab(w->SSTab, 1);
        clickInto(w->txtCo_name);
        typeIntoFocus("x");
        DialogScript script;
        script.expectMessage("firm locked").containing().withIcon(Icon::Critical);
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QVERIFY(script.verify());
    }

    // Another workstation stores the firm's data while this window is open. 套用 writes
    // only the boxes typed into: another field keeps what the other workstation stored,
    // and a typed field the other workstation changed meanwhile is not overwritten without
    // a word: nothing is stored, the user is told the stored text and keeps the typed one,
    // and the next 套用 stores it.
    void firmStoredElsewhereIsKept_data()
    {
        QTest::addColumn<int>("elsewhereField");
        QTest::addColumn<QString>("elsewhereText");
        QTest::addColumn<int>("typedField");
        QTest::addColumn<QString>("typedText");
        QTest::addColumn<QString>("refusal");   // the fields named, "" for none

        QTest::newRow("another field") << 2 << "02-9999" << 0 << "乙設計" << "";
        QTest::newRow("the typed field") << 2 << "02-9999" << 2 << "02-5555" << "\n電話：02-9999";
        // Text stored elsewhere that equals the typed text is no conflict. A field emptied
        // elsewhere is named with （空白）.
        QTest::newRow("the typed field, the same text") << 2 << "02-5555" << 2 << "02-5555" << "";
        QTest::newRow("the typed field emptied") << 5 << "" << 5 << "x@y.tw" << "\nE-MAIL：（空白）";
    }
    void firmStoredElsewhereIsKept()
    {
        QFETCH(int, elsewhereField);
        QFETCH(QString, elsewhereText);
        QFETCH(int, typedField);
        QFETCH(QString, typedText);
        QFETCH(QString, refusal);
        QStringList values = {"甲設計", "台北市", "02-1111", "02-2222", "12345678", "a@b.tw"};
        // The table is reset to one known row, so each field's starting text is known.
        QVERIFY(Shared.MainDb.execute("DELETE FROM \"company\"", {}, IgnoreDbError));
        QVERIFY(Shared.MainDb.insertRow("company", {values[0], values[1], values[2], values[3], values[4], values[5]},
                                        IgnoreDbError));
        frmSet *w = openSettings();
        QVERIFY(w);
        const QList<QLineEdit *> boxes = {w->txtCo_name, w->txtCo_add, w->txtCo_tel,
                                          w->txtCo_fax, w->txtCo_no, w->txtCo_email};
        // Column names are read from the table, so the other workstation can update the field at
        // elsewhereField by its position.
        const QStringList columns = Shared.MainDb.columnNames("company");
        DbError e;
        const Database otherWorkstation = Database::open(Shared.MainDb.fileName(), QString(), &e);
        QVERIFY(otherWorkstation.execute(QStringLiteral("UPDATE \"company\" SET %1 = ?").arg(sqlName(columns[elsewhereField])),
                                         {elsewhereText}, &e));
        clickTab(w->SSTab, 1);
        // Only one box is typed into; retype replaces its whole text.
        retype(boxes[typedField], typedText);

        DialogScript script;
        // The first six fields of the first stored row, in box order.
        const auto storedRow = [] { return readTable("SELECT * FROM \"company\"").value(0).mid(0, 6); };
        if (!refusal.isEmpty()) {
            const QStringList before = storedRow();
            script.expectMessage("公司資料儲存失敗，未儲存任何變更。\n錯誤 3197：資料已被刪除或變更。\n"
                                 "下列欄位在此視窗讀取後已被其他使用者變更為：" + refusal
                                 + "\n您輸入的內容仍保留在欄位中；要以它取代上列的內容，請再按「套用」。")
                .withIcon(Icon::Warning);
            QTest::mouseClick(w->Command3, Qt::LeftButton);
            QVERIFY(script.verify());
            // A refusal stores nothing and keeps the typed text in its box.
            QCOMPARE(storedRow(), before);
            QCOMPARE(boxes[typedField]->text(), typedText);
        }
        script.expectMessage("變更完成");
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QVERIFY(script.verify());
        // The final row combines both changes: the other workstation's field and the typed field.
        // Where they are the same field, the typed text wins.
        values[elsewhereField] = elsewhereText;
        values[typedField] = typedText;
        QCOMPARE(storedRow(), values);
        // The boxes show the row as stored.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(boxes[i]->text(), values[i]);
    }

    void pickDatabaseFolder()
    {
        frmSet *w = openSettings();
        QVERIFY(w);
        const QString folder = fx->path() + "/other";
        clickTab(w->SSTab, 1);
        DialogScript script;
        // The open-file dialog is answered with the main database file in another folder.
        script.expectOpenFile(folder + '/' + Config::MainDbFile);
        QTest::mouseClick(w->cmdExp, Qt::LeftButton);
        QVERIFY(script.verify());
        // The dialog starts in the current database folder, with the main database file name as
        // its default.
        QCOMPARE(script.seen().first().folder, Shared.DbFolder);
        QCOMPARE(script.seen().first().defaultText, Config::MainDbFile);
        // One chosen file fills all three folder boxes with its folder.
        for (QLineEdit *e : {w->txtMdbPath, w->txtPrpath, w->txtFlpath})
            QCOMPARE(e->text(), folder);

        // An empty answer, as from cancelling, leaves the boxes as they were.
        script.expectOpenFile(QString());
        QTest::mouseClick(w->cmdExp, Qt::LeftButton);
        QVERIFY(script.verify());
        QCOMPARE(w->txtMdbPath->text(), folder);
    }

    void foldersApply()
    {
        const QString moved = fx->path() + "/moved";
        QVERIFY(QDir().mkpath(moved));
        // A copy of the main database in the new folder lets 套用 open it there.
        QVERIFY(QFile::copy(Shared.DbFolder + '/' + Config::MainDbFile, moved + '/' + Config::MainDbFile));
        frmSet *w = openSettings();
        QVERIFY(w);
        clickTab(w->SSTab, 1);
        retype(w->txtMdbPath, moved);
        retype(w->txtPrpath, fx->path() + "/tpl");
        retype(w->txtFlpath, fx->path() + "/docs");
        QTest::mouseClick(w->Command4, Qt::LeftButton);   // no message
        QStringList lines;
        QVERIFY(TextFile::readLines(fx->file("Mdbpath.ini"), &lines));
        // Mdbpath.ini holds the database, template and document folders, one per line in that
        // order.
        QCOMPARE(lines, (QStringList{moved, fx->path() + "/tpl", fx->path() + "/docs"}));
        QCOMPARE(Shared.DbFolder, moved);
        QCOMPARE(Shared.TemplateFolder, fx->path() + "/tpl");
        QCOMPARE(Shared.MainDb.fileName(), moved + '/' + Config::MainDbFile);
        // A later start reads the new folders.
        QVERIFY(OpenMainDb());
        QCOMPARE(Shared.DocFolder, fx->path() + "/docs");
    }

    // A folder the main database cannot be opened from changes nothing and says why in
    // the lines the start uses: a folder without the database, a database another program
    // holds under an exclusive lock.
    void foldersApplyFailureKeepsEverything_data()
    {
        QTest::addColumn<QString>("held");   // "" or the database another program holds
        QTest::addColumn<QString>("line");   // %1: the database file
        QTest::addColumn<int>("number");
        QTest::newRow("folder without the database")
            << "" << QStringLiteral("無法開啟資料庫 %1。") << int(DbErrors::FileNotFound);
        QTest::newRow("database locked by another program")
            << "held" << QStringLiteral("無法開啟資料庫 %1。") << int(DbErrors::InUse);
    }
    void foldersApplyFailureKeepsEverything()
    {
        QFETCH(QString, held);
        QFETCH(QString, line);
        QFETCH(int, number);
        // The folder name holds a space, a dot and Chinese characters, and must appear in the
        // message as the path it is.
        const QString folder = fx->path() + "/No.5 王宅 資料";
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + '/' + Config::MainDbFile;
        QSqlDatabase other;
        if (!held.isEmpty()) {
            QVERIFY(QFile::copy(Shared.DbFolder + '/' + Config::MainDbFile, file));
            other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
            other.setDatabaseName(file);
            QVERIFY(other.open());
            QSqlQuery hold(other);
            // A second SQLite connection holding an exclusive transaction keeps the window from
            // opening the copied database.
            QVERIFY2(hold.exec("BEGIN EXCLUSIVE"), qPrintable(hold.lastError().text()));
        }
        frmSet *w = openSettings();
        QVERIFY(w);
        QStringList before;
        QVERIFY(TextFile::readLines(fx->file("Mdbpath.ini"), &before));
        const QString oldDb = Shared.MainDb.fileName();
        const QString oldFolder = Shared.DbFolder;
        clickTab(w->SSTab, 1);
        retype(w->txtMdbPath, folder);
        // The template folder is changed too, so the checks after the failure show that no line of
        // the ini was written.
        retype(w->txtPrpath, "x");
        DialogScript script;
        // The message is expected to start with the line naming the file in native separators,
        // followed by the error number. containing() allows further text.
        script.expectMessage(line.arg(QDir::toNativeSeparators(file)) + QStringLiteral("\n錯誤 %1：").arg(number))
            .containing()
            .withCaption("Vosk III")
            .withIcon(Icon::Critical);
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QVERIFY(script.verify());
        QStringList after;
        QVERIFY(TextFile::readLines(fx->file("Mdbpath.ini"), &after));
        // The ini, Shared's folder and the open main database are all as they were before.
        QCOMPARE(after, before);
        QCOMPARE(Shared.DbFolder, oldFolder);
        QCOMPARE(Shared.MainDb.fileName(), oldDb);
        QVERIFY(Shared.MainDb.isOpen());
        // The connection is closed and its handle dropped before removeDatabase, so Qt does not
        // warn about a connection still in use.
        if (other.isOpen()) {
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase("other-program");
        }
    }

    void autoSaveApply_data()
    {
        // Each row gives the checkbox state, the typed text, the text the box shows and auto.ini's
        // second line holds, and the interval Shared ends with.
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<int>("interval");
        QTest::newRow("on, 10") << true << "10" << "10" << 10;
        QTest::newRow("off keeps the interval") << false << "5" << "5" << 5;
        QTest::newRow("empty") << true << "" << "" << 0;
        // Non-digits are refused as they are typed, so 1a-2.3 shows 123. An empty box gives
        // interval 0.
        QTest::newRow("letters, minus and point refused") << true << "1a-2.3" << "123" << 123;
        // 99999 is written to the file as typed, but the interval in Shared is held at 32767.
        QTest::newRow("above 32767") << true << "99999" << "99999" << 32767;
    }
    void autoSaveApply()
    {
        QFETCH(bool, checked);
        QFETCH(QString, typed);
        QFETCH(QString, line2);
        QFETCH(int, interval);
        frmSet *w = openSettings();
        QVERIFY(w);
        clickTab(w->SSTab, 1);
        // The box is clicked only when its state differs, so the test does not depend on the
        // fixture's starting state.
        if (w->ckAutosv->isChecked() != checked)
            QTest::mouseClick(w->ckAutosv, Qt::LeftButton);
        clickInto(w->txtAutosv);
        keyIntoFocus(Qt::Key_A, Qt::ControlModifier);
        keyIntoFocus(Qt::Key_Backspace);
        QVERIFY(w->txtAutosv->text().isEmpty());
        typeIntoFocus(typed);
        QCOMPARE(w->txtAutosv->text(), line2);
        QTest::mouseClick(w->Command5, Qt::LeftButton);   // no message
        QStringList lines;
        QVERIFY(TextFile::readLines(fx->file("auto.ini"), &lines));
        // The first line of auto.ini is 1 or 0 for on or off; the second line is the box text.
        QCOMPARE(lines, (QStringList{checked ? "1" : "0", line2}));
        QCOMPARE(Shared.AutoSaveOn, checked);
        QCOMPARE(int(Shared.AutoSaveInterval), interval);
    }

    // Pasting goes through the same filter as typing: only the digits arrive, where the
    // cursor stands.
    void autoSaveIntervalPasteKeepsDigits_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters, minus and point") << "1a-2.3" << "51235";
        QTest::newRow("digits only") << "07" << "5075";
        QTest::newRow("no digit") << "abc" << "55";
    }
    void autoSaveIntervalPasteKeepsDigits()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        frmSet *w = openSettings();
        QVERIFY(w);
        clickTab(w->SSTab, 1);
        // The box starts as 55, and End then Left puts the cursor between the two 5s. The pasted
        // digits land there, so 1a-2.3 gives 5 + 123 + 5 = 51235.
        retype(w->txtAutosv, "55");
        keyIntoFocus(Qt::Key_End);
        keyIntoFocus(Qt::Key_Left);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::Paste);
        QCOMPARE(w->txtAutosv->text(), shown);
        typeIntoFocus("9");
        // The cursor stays after the pasted digits, so a typed 9 goes in just before the last 5.
        QCOMPARE(w->txtAutosv->text(), QString(shown).insert(shown.size() - 1, '9'));
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QStringList lines;
        QVERIFY(TextFile::readLines(fx->file("auto.ini"), &lines));
        // The box text, paste included, is what auto.ini's second line holds.
        QCOMPARE(lines.value(1), w->txtAutosv->text());
    }

    void loadShowsSettings()
    {
        // Values set in Shared before the window opens must appear in the checkbox and the
        // interval box.
        Shared.AutoSaveOn = true;
        Shared.AutoSaveInterval = 12;
        frmSet *w = openSettings();
        QVERIFY(w);
        QVERIFY(w->ckAutosv->isChecked());
        QCOMPARE(w->txtAutosv->text(), QStringLiteral("12"));
        QCOMPARE(w->txtMdbPath->text(), Shared.DbFolder);
        QCOMPARE(w->txtFlpath->text(), Shared.DocFolder);
    }
};

VOSK_TEST_MAIN(TestSettings)
#include "test_settings.moc"
