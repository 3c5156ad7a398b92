/*
 * Checks two small windows of the quotation editor. The customer-pick case installs two callbacks
 * into CustomerPick, one handing back an open customer window and one acting as the modal pick. It
 * then checks that run asks that window to close before the modal, sets PickMode and clears
 * PickDone before showing it, and shows nothing when the window refuses to close. The item-names
 * case checks that frmAddw keeps one window, that a second showForRun hands back the same window
 * emptied, and that its OK button deletes it.
 */
#include "TestSupport.h"

#include "quotation/editor/CustomerPick.h"
#include "shell/SharedState.h"
#include "vocabulary/frmAddw.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

// A customer window left open from the toolbar; it may hold an unsaved record whose
// question the user answers with Cancel.
class OpenCustomerWindow : public QWidget {
public:
    // When true, closeEvent ignores the event, so the window stays open as it would when the user
    // keeps an unsaved record.
    bool refuseClose = false;
    // Counts close requests: run must ask exactly once when the window is open and never when it
    // is hidden.
    int closeAsked = 0;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        ++closeAsked;
        if (refuseClose)
            e->ignore();
        else
            e->accept();
    }
};

class TestPickWindows : public QObject {
    Q_OBJECT
private slots:
    void customerPick_data()
    {
        QTest::addColumn<bool>("windowOpen");
        QTest::addColumn<bool>("refuseClose");
        QTest::addColumn<bool>("handBack");
        QTest::addColumn<bool>("shown");
        QTest::newRow("picked") << false << false << true << true;
        QTest::newRow("closed without a pick") << false << false << false << true;
        QTest::newRow("open window closed first") << true << false << true << true;
        // An open window refusing to close makes run return false, and the modal callback never
        // runs.
        QTest::newRow("open window keeps its record") << true << true << true << false;
    }
    void customerPick()
    {
        QFETCH(bool, windowOpen);
        QFETCH(bool, refuseClose);
        QFETCH(bool, handBack);
        QFETCH(bool, shown);
        // Starts opposite to what run sets, so the checks inside the modal callback prove run set
        // PickMode and cleared PickDone itself.
        Shared.PickMode = false;
        Shared.PickDone = true;
        OpenCustomerWindow open;
        open.refuseClose = refuseClose;
        if (windowOpen)
            open.show();
        bool openDuringModal = true;
        int modalShown = 0;
        CustomerPick::install({[&]() -> QWidget * { return &open; },
                               [&](QWidget *) {
                                   ++modalShown;
                                   // Records whether run had already closed the open window by the
                                   // time the modal appears.
                                   openDuringModal = open.isVisible();
                                   QVERIFY(Shared.PickMode);
                                   QVERIFY(!Shared.PickDone);
                                   if (handBack) {
                                       Shared.HeaderCustomer = QStringLiteral("林大同");
                                       Shared.PickDone = true;
                                   }
                               }});
        QCOMPARE(CustomerPick::run(nullptr), shown);
        QCOMPARE(modalShown, shown ? 1 : 0);
        QCOMPARE(open.closeAsked, windowOpen ? 1 : 0);
        if (shown) {
            QVERIFY(!openDuringModal);
            QCOMPARE(Shared.PickDone, handBack);
            QVERIFY(Shared.PickMode);   // stays set after the pick
        } else {
            QVERIFY(open.isVisible());
            QVERIFY(!Shared.PickMode);
        }
        // Clears the hooks, whose lambdas capture this function's locals; with none installed, run
        // returns false.
        CustomerPick::install({});
        QVERIFY(!CustomerPick::run(nullptr));
    }

    void itemNamesWindow()
    {
        frmAddw *w = frmAddw::showForRun();
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("品名加入"));
        auto *lb2 = w->findChild<QLabel *>("lb2");
        auto *lstW = w->findChild<QListWidget *>("lstW");
        auto *label1 = w->findChild<QLabel *>("Label1");
        auto *ok = w->findChild<QPushButton *>("Command1");
        QVERIFY(lb2 && lstW && label1 && ok);
        QCOMPARE(lb2->text(), QStringLiteral("總共加入"));
        QCOMPARE(label1->text(), QStringLiteral("以上品名已經存在資料庫中"));
        QCOMPARE(ok->text(), QStringLiteral("確定"));
        // Fills the list and the count so the second showForRun can be seen to clear them.
        w->addPresentName(QStringLiteral("乙"));
        w->setCountText(QStringLiteral("總共加入1筆"));

        // A second run while it is open starts afresh in the same window.
        QCOMPARE(frmAddw::showForRun(), w);
        QCOMPARE(lstW->count(), 0);
        QCOMPARE(lb2->text(), QStringLiteral("總共加入"));

        // QTRY_VERIFY processes events until the pointer clears, so a deletion queued on the event
        // loop also passes.
        QPointer<frmAddw> guard(w);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
        QVERIFY(!frmAddw::instance());
    }
};

VOSK_TEST_MAIN(TestPickWindows)
#include "test_pickwindows.moc"
