// The toolbar: buttons by rights, place and hide strip, exit, and the autosave settings
// it reads.
#include "ShellTestSupport.h"
#include "TestSupport.h"
#include "quotation/editor/frmQ.h"

#include "common/Twips.h"
#include "platform/textfile/TextFile.h"
#include "shell/AutoSave.h"
#include "shell/Rights.h"
#include "shell/frmMenu.h"
#include "shell/frmSet.h"
#include "platform/grid/FlexGrid.h"
#include "records/frmSta.h"
#include "vocabulary/frmEng.h"

#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using Dialogs::Answer;
using Dialogs::Icon;

// The question every exit path must ask; expectExit hands it to the script, which matches it
// against the text the toolbar shows.
static const QString ExitQuestion = QStringLiteral("是否要結束維斯克?");

// Each test gets its own program folder, end counter and dialog script from init, and cleanup
// takes them down in the reverse order.
class TestToolbar : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> fx;
    // Its count tells how many times the program was told to end: the exit tests expect 0 after No
    // or Cancel and 1 after Yes.
    std::unique_ptr<EndProgramSpy> ended;

    // The rights go into the shared state before the toolbar is built, so its buttons follow them;
    // a window that never gets exposed gives null, which each caller's QVERIFY turns into a
    // failure.
    frmMenu *openMenu(qint16 rights)
    {
        Shared.UserRights = rights;
        auto *w = new frmMenu;
        w->show();
        return QTest::qWaitForWindowExposed(w) ? w : nullptr;
    }

    // The toolbar's place: its right edge twips(900) in from the right edge of its own screen and
    // its top on the screen's top, so the check holds on any monitor.
    static QPoint expectedPlace(const QWidget *w)
    {
        const QRect screen = w->screen()->geometry();
        return {screen.x() + screen.width() - w->width() - twips(900), screen.y()};
    }

    // Queues the exit question with caption, icon, Yes/No buttons and No as default;
    // DialogScript::answer fails the test if any of these differs when the toolbar asks.
    void expectExit(Answer answer)
    {
        script->expectMessage(ExitQuestion, answer)
            .withCaption("Vosk III")
            .withIcon(Icon::Question)
            .withButtons(Dialogs::Buttons::YesNo)
            .withDefault(Answer::No);
    }
    // Made anew in init so each test starts with an empty queue; cleanup verifies it, so an
    // expected dialog that never came fails the test that queued it.
    std::unique_ptr<DialogScript> script;

private slots:
    // The folder fixture resets the shared state and VOSK_HOME, so it comes first; the script
    // comes last, so its handler replaces the failing one of the test environment.
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
        ended = std::make_unique<EndProgramSpy>();
        script = std::make_unique<DialogScript>();
    }
    // The script is verified while still installed; its reset puts the failing handler back before
    // the windows close, so a window that still asks something on closing fails as an unexpected
    // dialog.
    void cleanup()
    {
        script->verify();
        script.reset();
        closeAllWindows();
        ended.reset();
        fx.reset();
    }

    // Which windows the rights allow: edit or view for the record and vocabulary windows.
    void rightsAllowWindows_data()
    {
        QTest::addColumn<int>("rights");
        QTest::addColumn<QString>("allowed");   // quotation, customers, vendors, staff, vocabulary, settings
        // 4095 sets the twelve low bits, 1 through 2048; the rows after it set one bit each, and a
        // record or vocabulary window opens on either its edit bit or its view bit.
        QTest::newRow("all") << 4095 << "111111";
        QTest::newRow("none") << 0 << "000000";
        QTest::newRow("prices and costs only") << 3 << "000000";
        QTest::newRow("quotations") << 4 << "100000";
        QTest::newRow("customers edit") << 8 << "010000";
        QTest::newRow("customers view") << 16 << "010000";
        QTest::newRow("vendors edit") << 32 << "001000";
        QTest::newRow("vendors view") << 64 << "001000";
        QTest::newRow("staff edit") << 128 << "000100";
        QTest::newRow("staff view") << 256 << "000100";
        QTest::newRow("vocabulary edit") << 512 << "000010";
        QTest::newRow("vocabulary view") << 1024 << "000010";
        QTest::newRow("settings") << 2048 << "000001";
        QTest::newRow("bits above the twelve") << 4096 << "000000";
    }
    void rightsAllowWindows()
    {
        QFETCH(int, rights);
        QFETCH(QString, allowed);
        const ToolbarRights r = ToolbarRightsFor(qint16(rights));
        // The six flags joined in the order of the allowed column, so one compare shows every
        // window that went wrong.
        const QString got = QString("%1%2%3%4%5%6").arg(r.quotation).arg(r.customers).arg(r.vendors)
                                .arg(r.staff).arg(r.vocabulary).arg(r.settings);
        QCOMPARE(got, allowed);

        frmMenu *w = openMenu(qint16(rights));
        QVERIFY(w);
        // The live buttons must agree with ToolbarRightsFor, indexed by the data column: cmdQ 0,
        // cmdC 1, cmdP 2, cmdSt 3, cmdSa 4, cmdPws 5.
        QCOMPARE(w->cmdQ->isEnabled(), allowed[0] == '1');
        QCOMPARE(w->cmdPws->isEnabled(), allowed[5] == '1');
        QCOMPARE(w->cmdSa->isEnabled(), allowed[4] == '1');
        // Exit (Command1) and hide (Command2) stay enabled whatever the rights, even 0.
        QVERIFY(w->Command1->isEnabled());
        QVERIFY(w->Command2->isEnabled());
        QCOMPARE(w->cmdC->isEnabled(), allowed[1] == '1');
        QCOMPARE(w->cmdP->isEnabled(), allowed[2] == '1');
        QCOMPARE(w->cmdSt->isEnabled(), allowed[3] == '1');
    }

    void layout()
    {
        frmMenu *w = openMenu(4095);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("維斯克 III"));
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w->size(), twipsSize(5265, 615));
        QCOMPARE(w->pos(), expectedPlace(w));
        QCOMPARE(w->cmdSa->toolTip(), QStringLiteral("工程資料&詞庫"));
        // The hide button sits at the right end: 4650 + 600 = 5250, inside the 5265-twip width,
        // and 600 twips tall within the 615.
        QCOMPARE(w->Command2->geometry(), twipsRect(4650, 0, 600, 600));
        QVERIFY(!w->cmdQ->icon().isNull());
    }

    void hideAndShow()
    {
        frmMenu *w = openMenu(4095);
        QVERIFY(w);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(w->isCollapsed());
        // Collapsed, the toolbar is a strip 3 to 9 pixels high: thin, yet still there for the
        // pointer to reach.
        QVERIFY(w->height() >= 3);
        QVERIFY(w->height() < 10);
        QCOMPARE(w->pos(), expectedPlace(w));
        // A move over the hide button itself does not restore the toolbar.
        QTest::mouseMove(w->Command2, QPoint(5, 1));
        QVERIFY(w->isCollapsed());
        // A click at the same point, not a move, brings the full toolbar back at its old height
        // and place.
        QTest::mouseClick(w->Command2, Qt::LeftButton, {}, QPoint(5, 1));
        QVERIFY(!w->isCollapsed());
        QCOMPARE(w->height(), twips(615));
        QCOMPARE(w->pos(), expectedPlace(w));
    }

    void moveOverStripRestores_data()
    {
        QTest::addColumn<int>("rights");
        // Rights 4095 put enabled buttons under the pointer, rights 0 disabled ones; the strip
        // must restore over either.
        QTest::newRow("enabled buttons") << 4095;
        QTest::newRow("disabled buttons") << 0;
    }
    void moveOverStripRestores()
    {
        QFETCH(int, rights);
        frmMenu *w = openMenu(qint16(rights));
        QVERIFY(w);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(w->isCollapsed());
        QCursor::setPos(0, 400);   // the pointer comes from elsewhere
        QTest::mouseMove(w->cmdC, QPoint(10, 1));
        QTRY_VERIFY(!w->isCollapsed());
        QCOMPARE(w->height(), twips(615));
        QCOMPARE(w->pos(), expectedPlace(w));
    }

    void exitAnsweredNoKeepsRunning()
    {
        frmMenu *w = openMenu(4095);
        QVERIFY(w);
        expectExit(Answer::No);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(ended->count, 0);
        QVERIFY(w->isVisible());
    }

    void exitAnsweredYesEnds()
    {
        frmMenu *w = openMenu(4095);
        QVERIFY(w);
        expectExit(Answer::Yes);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(ended->count, 1);
    }

    // Closing the toolbar asks as the exit button does.
    void closeAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no keeps the program") << false;
        QTest::newRow("yes ends it") << true;
    }
    void closeAsks()
    {
        QFETCH(bool, yes);
        // QPointer turns null if the toolbar is deleted on the way, so the check after No never
        // reads a freed window.
        QPointer<frmMenu> w = openMenu(4095);
        QVERIFY(w);
        expectExit(yes ? Answer::Yes : Answer::No);
        w->close();
        QCOMPARE(ended->count, yes ? 1 : 0);
        if (!yes)
            QVERIFY(w && w->isVisible());
    }

    // The quotation window's save question answered Cancel keeps the program and the
    // quotation; Yes to the exit and No to the save ends it.
    void exitWithQuotationOpen_data()
    {
        QTest::addColumn<bool>("byClose");
        QTest::addColumn<int>("save");
        QTest::newRow("exit, cancel") << false << int(Answer::Cancel);
        QTest::newRow("close, cancel") << true << int(Answer::Cancel);
        QTest::newRow("exit, no") << false << int(Answer::No);
        QTest::newRow("close, no") << true << int(Answer::No);
    }
    void exitWithQuotationOpen()
    {
        QFETCH(bool, byClose);
        QFETCH(int, save);
        QPointer<frmMenu> w = openMenu(4095);
        QVERIFY(w);
        QVERIFY(w->cmdQ->isEnabled());
        QTest::mouseClick(w->cmdQ, Qt::LeftButton);
        QPointer<frmQ> q = findWindow<frmQ>();
        QVERIFY(q);
        expectExit(Answer::Yes);
        // The quotation window's save question comes after the exit question; the script answers
        // in queue order, so the two must arrive in this order.
        script->expectMessage("是否儲存報價單 ?", Answer(save))
            .withButtons(Dialogs::Buttons::YesNoCancel)
            .withDefault(Answer::Yes);
        if (byClose)
            w->close();
        else
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(script->verify());
        const bool cancelled = Answer(save) == Answer::Cancel;
        QCOMPARE(ended->count, cancelled ? 0 : 1);
        QCOMPARE(bool(q && q->isVisible()), cancelled);
        // The end is only counted, so after the exit button the toolbar still shows; only a close
        // answered No leaves it hidden, while Cancel keeps it shown either way.
        QCOMPARE(bool(w && w->isVisible()), cancelled || !byClose);
    }

    // At the end every open window closes through its own close path: the vocabulary
    // window stores its pick lists, a record window being edited asks, and its No keeps
    // the program running with the record still being edited.
    void exitClosesEveryWindow_data()
    {
        QTest::addColumn<bool>("leaveRecord");
        QTest::newRow("record window let go") << true;
        QTest::newRow("record window kept") << false;
    }
    void exitClosesEveryWindow()
    {
        QFETCH(bool, leaveRecord);
        // The one staff record the record window lists in row 1 of its grid, selected and edited
        // below.
        addStaff("01001", "乙", "bob", "", 0);
        // The 案 table is emptied so that after the end its first row is the entry typed into the
        // pick list.
        QVERIFY(Shared.MainDb.execute("DELETE FROM \"案\"", {}, IgnoreDbError));
        frmMenu *w = openMenu(4095);
        QVERIFY(w);

        QTest::mouseClick(w->cmdSa, Qt::LeftButton);
        QPointer<frmEng> eng = qobject_cast<frmEng *>(w->openedWindow(w->cmdSa));
        QVERIFY(eng);
        QVERIFY(QTest::qWaitForWindowActive(eng));
        // Tab 2 holds the pick-list grid hfgS[8]; a click in it must put the focus on the txtS
        // editor, where the word is typed.
        eng->Tab1->setCurrentIndex(2);
        QTest::mouseClick(eng->hfgS[8]->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(QApplication::focusWidget(), eng->txtS);
        QTest::keyClicks(QApplication::focusWidget(), "xinyi");

        QTest::mouseClick(w->cmdSt, Qt::LeftButton);
        QPointer<frmSta> sta = qobject_cast<frmSta *>(w->openedWindow(w->cmdSt));
        QVERIFY(sta);
        QVERIFY(QTest::qWaitForWindowActive(sta));
        const QRect row = sta->HFG->visualItemRect(sta->HFG->item(1, 2));
        QTest::mouseClick(sta->HFG->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseClick(sta->cmdEdit, Qt::LeftButton);
        QVERIFY(sta->isEditing());

        expectExit(Answer::Yes);
        // Asked after the exit question, when the end closes the record window that is still being
        // edited.
        script->expectMessage("資料尚未儲存, 確定要關閉?", leaveRecord ? Answer::Yes : Answer::No);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(script->verify());
        QCOMPARE(ended->count, leaveRecord ? 1 : 0);
        QCOMPARE(bool(sta && sta->isVisible()), !leaveRecord);
        // After Yes the vocabulary window has closed through its own path and stored the typed
        // word in 案; after No the record window is still editing.
        if (leaveRecord)
            QCOMPARE(Shared.MainDb.query("SELECT \"案\" FROM \"案\"", {}, IgnoreDbError).text(0), QString("xinyi"));
        else
            QVERIFY(sta->isEditing());
    }

    void settingsButtonOpensOneWindow()
    {
        frmMenu *w = openMenu(4095);
        QVERIFY(w);
        QTest::mouseClick(w->cmdPws, Qt::LeftButton);
        auto *set = qobject_cast<frmSet *>(w->openedWindow(w->cmdPws));
        QVERIFY(set);
        QVERIFY(set->isVisible());
        QTest::mouseClick(w->cmdPws, Qt::LeftButton);
        QCOMPARE(w->openedWindow(w->cmdPws), set);
    }

    void autoSaveFile_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("interval");
        QTest::newRow("on, 5") << QStringList{"1", "5"} << true << 5;
        QTest::newRow("off") << QStringList{"0", "5"} << false << 5;
        QTest::newRow("1 and a blank") << QStringList{"1 ", "5"} << false << 5;
        QTest::newRow("a word") << QStringList{"yes", "5"} << false << 5;
        QTest::newRow("empty interval") << QStringList{"1", ""} << true << 0;
        QTest::newRow("interval with words") << QStringList{"1", " 7 分鐘"} << true << 7;
        QTest::newRow("not a number") << QStringList{"1", "abc"} << true << 0;
        QTest::newRow("half to even, down") << QStringList{"1", "2.5"} << true << 2;
        QTest::newRow("half to even, up") << QStringList{"1", "3.5"} << true << 4;
        QTest::newRow("above 32767") << QStringList{"1", "40000"} << true << 32767;
        QTest::newRow("one line") << QStringList{"1"} << true << 0;
    }
    void autoSaveFile()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, on);
        QFETCH(int, interval);
        QVERIFY(TextFile::writeLines(fx->file("auto.ini"), lines));
        // Both start opposite to the expected values, so a load that leaves them untouched fails
        // both compares.
        Shared.AutoSaveOn = !on;
        Shared.AutoSaveInterval = -1;
        QVERIFY(openMenu(0));   // the toolbar's load reads auto.ini
        QCOMPARE(Shared.AutoSaveOn, on);
        QCOMPARE(int(Shared.AutoSaveInterval), interval);
    }

    void missingAutoSaveFileLeavesAutosaveOff()
    {
        // Removal must succeed, so a fresh folder holds auto.ini to begin with.
        QVERIFY(QFile::remove(fx->file("auto.ini")));
        Shared.AutoSaveOn = true;
        LoadAutoSave();
        QVERIFY(!Shared.AutoSaveOn);
        QCOMPARE(int(Shared.AutoSaveInterval), 0);
    }
};

VOSK_TEST_MAIN(TestToolbar)
#include "test_toolbar.moc"
