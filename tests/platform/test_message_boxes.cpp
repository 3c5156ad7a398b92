// Where a real message box opens: over the window the user works in, never over the
// toolbar at the top of the screen.
#include "TestSupport.h"

#include "platform/database/Database.h"
#include "platform/dialogs/Dialogs.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QScreen>
#include <QRegularExpression>
#include <QTemporaryDir>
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
    // No dialog waits for the user while the program holds a database lock: other copies
    // would wait with it. The seam names the files held in the request, on which every
    // test's handler fails; the program warns in its log (and asserts in a debug build).
    void dialogsWhileALockIsHeldAreCaught()
    {
#ifndef QT_NO_DEBUG
        QSKIP("a debug build asserts at such a dialog");
#endif
        QTemporaryDir dir;
        const QString file = dir.filePath("t.db");
        const Database db = Database::create(file, nullptr);
        QList<Dialogs::Request> seen;
        Dialogs::setHandler([&](const Dialogs::Request &r) {
            seen << r;
            return Dialogs::Reply{Dialogs::Answer::Ok, QStringLiteral("x")};
        });
        Dialogs::msgBox(QStringLiteral("free"));
        {
            DbError e;
            WriteLock lock(db, 0, &e);
            QVERIFY(lock.isHeld());
            for (int i = 0; i < 3; ++i)
                QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("holds the lock of .*t\\.db")));
            Dialogs::msgBox(QStringLiteral("held"));
            Dialogs::inputBox(QStringLiteral("held"));
            Dialogs::openFile(QStringLiteral("held"), dir.path(), QString(), QStringLiteral("All Files (*.*)|*.*"));
        }
        Dialogs::msgBox(QStringLiteral("free again"));
        initTestEnvironment();
        QCOMPARE(seen.size(), 5);
        QVERIFY(seen[0].locksHeld.isEmpty());
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(seen[i].locksHeld, QStringList{file});
        QVERIFY(seen[4].locksHeld.isEmpty());
    }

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
