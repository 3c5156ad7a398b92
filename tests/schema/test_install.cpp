#include "TestSupport.h"

#include "shell/ProgramFolder.h"

#include <QDir>
#include <QFile>

class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void failedInstallLeavesTheFolderEmpty()
    {
        // Something in the way of the templates folder makes the install fail halfway;
        // the next start must find an empty folder again and install anew.
        QTemporaryDir dir;
        const QString home = dir.filePath("vosk3");
        QVERIFY(QDir().mkpath(home));
        QFile blocker(home + "/templates");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!ProgramFolder::install(home, "pw", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(ProgramFolder::needsInstall(home));
        QVERIFY(ProgramFolder::install(home, "pw", &error));
        QVERIFY(QFile::exists(home + "/Mdbpath.ini"));
        QVERIFY(!ProgramFolder::needsInstall(home));
    }
};

VOSK_TEST_MAIN(TestInstall)
#include "test_install.moc"
