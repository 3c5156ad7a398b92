#include "TestSupport.h"

#include "platform/database/Database.h"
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

    // A new firm can quote at once: the starter vocabulary is there and hangs together.
    void starterVocabularyIsConsistent()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath("vosk3");
        QString error;
        QVERIFY2(ProgramFolder::install(home, "pw", &error), qPrintable(error));
        const Database db = Database::open(home + "/data/vosk3lt.db", QString(), nullptr);
        QVERIFY(db.isOpen());
        const char *checks[] = {
            R"(SELECT count(*) FROM "別")",
            R"(SELECT count(*) FROM "種")",
            R"(SELECT count(*) FROM "t2w")",
        };
        for (const char *sql : checks)
            QVERIFY2(db.query(sql).field(0).toInt() > 0, sql);
        const char *orphans[] = {
            R"(SELECT count(*) FROM "k2a" WHERE "k" NOT IN (SELECT "k" FROM "別"))",
            R"(SELECT count(*) FROM "t2w" WHERE "t" NOT IN (SELECT "t" FROM "種"))",
            R"(SELECT count(*) FROM "w2d" WHERE "w" NOT IN (SELECT "w" FROM "t2w"))",
        };
        for (const char *sql : orphans)
            QVERIFY2(db.query(sql).field(0).toInt() == 0, sql);
    }
};

VOSK_TEST_MAIN(TestInstall)
#include "test_install.moc"
