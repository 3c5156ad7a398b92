// Where a real message box opens: over the window the user works in, never over the
// toolbar at the top of the screen.
#include "TestSupport.h"

#include "platform/dialogs/Dialogs.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

class TestMessageBoxes : public QObject {
    Q_OBJECT

    // Shows a real message box and returns the centre of its frame as it opened.
    static QPoint boxCentre()
    {
        QPoint centre;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            centre = box->frameGeometry().center();
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(20);
        Dialogs::setHandler({});
        Dialogs::msgBox(QStringLiteral("資料已存檔"));
        initTestEnvironment();
        return centre;
    }

private slots:
    void opensOverTheWorkWindow_data()
    {
        QTest::addColumn<bool>("toolbarActive");
        QTest::newRow("the work window active") << false;
        QTest::newRow("the toolbar active") << true;
    }
    void opensOverTheWorkWindow()
    {
        QFETCH(bool, toolbarActive);
        QWidget work;
        work.setGeometry(150, 200, 640, 420);
        work.show();
        work.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&work));
        // The toolbar: a frameless tool window at the top right of the screen.
        QWidget toolbar(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        const QRect screen = work.screen()->availableGeometry();
        toolbar.setGeometry(screen.right() - 500, screen.top(), 480, 40);
        toolbar.show();
        if (toolbarActive) {
            toolbar.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&toolbar));
        }
        const QPoint centre = boxCentre();
        QVERIFY2((centre - work.frameGeometry().center()).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("box at %1,%2").arg(centre.x()).arg(centre.y())));
    }

    void withoutAWindowOpensAtTheScreensCentre()
    {
        const QPoint centre = boxCentre();
        const QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY((centre - screen).manhattanLength() <= 4);
    }
};

VOSK_TEST_MAIN(TestMessageBoxes)
#include "test_message_boxes.moc"
