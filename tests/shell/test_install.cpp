#include "TestSupport.h"
#include "Umask.h"

#include "common/Password.h"
#include "platform/database/Database.h"
#include "shell/Config.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"

#include <QAtomicInt>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>

// A first start in a folder of its own, the super user's password asked for.
class FirstStart {
public:
    FirstStart() : home(dir.filePath("vosk3")), oldHome_(qgetenv("VOSK_HOME")),
                   oldPassword_(qgetenv("VOSK_SUPER_PASSWORD"))
    {
        qputenv("VOSK_HOME", home.toUtf8());
        qunsetenv("VOSK_SUPER_PASSWORD");
    }
    ~FirstStart()
    {
        restore("VOSK_HOME", oldHome_);
        restore("VOSK_SUPER_PASSWORD", oldPassword_);
    }
    QString firstPrompt() const
    {
        return QStringLiteral("第一次啟動，將建立資料夾 %1。\n請設定系統管理者 (%2) 的密碼：")
            .arg(home, Config::superUserId());
    }
    QString againPrompt() const
    {
        return QStringLiteral("請再輸入一次系統管理者 (%1) 的密碼：").arg(Config::superUserId());
    }

    QTemporaryDir dir;
    const QString home;

private:
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray oldHome_, oldPassword_;
};

static const QString Mismatch = QStringLiteral("兩次輸入的密碼不同，請重新輸入。");
static const QString EmptyPassword = QStringLiteral("系統管理者的密碼不可空白，請重新輸入。");

class TestInstall : public QObject {
    Q_OBJECT
private slots:
    // The first password is typed twice: a slip is caught and both are asked again, an
    // empty answer is explained; the password stored is the one confirmed.
    void firstPasswordIsConfirmed()
    {
        FirstStart start;
        DialogScript script;
        script.expectInput(start.firstPrompt(), "Right-1").withCaption("Vosk III");
        script.expectInput(start.againPrompt(), "Rihgt-1").withCaption("Vosk III");
        script.expectMessage(Mismatch).withIcon(Dialogs::Icon::Warning);
        script.expectInput(start.firstPrompt(), "");
        script.expectMessage(EmptyPassword).withIcon(Dialogs::Icon::Warning);
        script.expectInput(start.firstPrompt(), "Right-1");
        script.expectInput(start.againPrompt(), "Right-1");
        QVERIFY(EnsureProgramFolder());
        QVERIFY(script.verify());
        for (const Dialogs::Request &r : script.seen())
            QVERIFY(r.kind != Dialogs::Kind::Input || r.secret);

        const Database db = Database::open(start.home + "/data/" + Config::MainDbFile, QString(), nullptr);
        const QString stored = db.query("SELECT \"super_pass\" FROM \"super\"", {}, IgnoreDbError).text(0);
        QVERIFY(verifyPassword("Right-1", stored));
        QVERIFY(!verifyPassword("Rihgt-1", stored));
    }

    // Giving up at any question leaves no folder behind, so the next start asks again.
    void cancelWritesNothing_data()
    {
        QTest::addColumn<int>("answered");   // questions answered before the cancel
        QTest::newRow("first question") << 0;
        QTest::newRow("confirmation") << 1;
        QTest::newRow("after a mismatch") << 2;
    }
    void cancelWritesNothing()
    {
        QFETCH(int, answered);
        FirstStart start;
        DialogScript script;
        if (answered >= 1)
            script.expectInput(start.firstPrompt(), "pw-1");
        if (answered >= 2) {
            script.expectInput(start.againPrompt(), "pw-2");
            script.expectMessage(Mismatch);
        }
        script.expectInput(answered == 1 ? start.againPrompt() : start.firstPrompt(), QString(), true);
        QVERIFY(!EnsureProgramFolder());
        QVERIFY(script.verify());
        QVERIFY(!QFileInfo::exists(start.home));
    }

    // A failed install takes back what it made and nothing else: a file or folder that
    // was there already, or that another program put there, stays as it was.
    void failedInstallTakesBackOnlyItsOwn_data()
    {
        QTest::addColumn<QString>("blocker");   // a folder of someone else's in the install's way
        QTest::addColumn<bool>("blockerIsFile");
        QTest::newRow("templates, before any file") << "templates" << true;
        QTest::newRow("main database, after the ini files and templates")
            << "data/" + Config::MainDbFile << false;
    }
    void failedInstallTakesBackOnlyItsOwn()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, blockerIsFile);
        QTemporaryDir dir;
        const QString home = dir.filePath("vosk3");
        QVERIFY(QDir().mkpath(home));
        const QString other = home + '/' + blocker;
        if (blockerIsFile) {
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("𠝹記工程 No.5");
        } else {
            QVERIFY(QDir().mkpath(other));
            QFile f(other + "/備忘.txt");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("𠝹記工程 No.5");
        }
        auto everything = [&] {
            QStringList all;
            QDirIterator it(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                all << it.next().mid(home.size() + 1);
            all.sort();
            return all;
        };
        const QStringList before = everything();

        QString error;
        QVERIFY(!ProgramFolder::install(home, "pw", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(everything(), before);
        QFile kept(blockerIsFile ? other : other + "/備忘.txt");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("𠝹記工程 No.5"));
        kept.close();

        // Once the other files are gone the folder is empty again and installs.
        QVERIFY(blockerIsFile ? QFile::remove(other) : QDir(home + "/data").removeRecursively());
        QVERIFY(ProgramFolder::needsInstall(home));
        QVERIFY2(ProgramFolder::install(home, "pw", &error), qPrintable(error));
        QVERIFY(!ProgramFolder::needsInstall(home));
    }

    // Two first starts at once on one empty folder: one installs with the password its
    // user gave, the other waits, asks nothing and uses the folder installed.
    void twoFirstStartsInstallOnce()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath("firm/vosk3");
        QAtomicInt asked;
        QString askedFor[2];
        ProgramFolder::InstallResult results[2] = {};
        QString errors[2];
        QList<QThread *> threads;
        for (int i = 0; i < 2; ++i)
            threads << QThread::create([&, i] {
                auto ask = [&]() -> std::optional<QString> {
                    asked.fetchAndAddOrdered(1);
                    QThread::msleep(300);   // the user typing: the other start arrives meanwhile
                    askedFor[i] = QStringLiteral("Password-%1").arg(i);
                    return askedFor[i];
                };
                results[i] = ProgramFolder::installOnce(home, ask, &errors[i]);
            });
        for (QThread *t : threads)
            t->start();
        for (QThread *t : threads) {
            QVERIFY(t->wait(60000));
            delete t;
        }
        QCOMPARE(asked.loadAcquire(), 1);
        const int installer = askedFor[0].isEmpty() ? 1 : 0;
        QCOMPARE(results[installer], ProgramFolder::InstallResult::Installed);
        QCOMPARE(results[1 - installer], ProgramFolder::InstallResult::AlreadyInstalled);
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));

        DbError e;
        const Database db = ProgramFolder::openMainDatabase(home + "/data", &e);
        QVERIFY2(db.isOpen(), qPrintable(e.description));
        const Recordset rs = db.query("SELECT \"super_pass\" FROM \"super\"", {}, &e);
        QCOMPARE(rs.recordCount(), 1);
        QVERIFY(verifyPassword(askedFor[installer], rs.text(0)));
        // Nothing is left of the lock.
        QCOMPARE(QDir(dir.filePath("firm")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"vosk3"});
    }

    // The databases hold the password hashes: they and the folders the install makes are
    // their owner's alone. A folder that was there already keeps its permissions.
    void installedFilesAreTheOwnersAlone_data()
    {
        QTest::addColumn<bool>("homeExists");
        QTest::newRow("folder made by the program, parent too") << false;
        QTest::newRow("empty folder made by the user") << true;
    }
    void installedFilesAreTheOwnersAlone()
    {
        QFETCH(bool, homeExists);
        QTemporaryDir dir;
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(dir.path(), open));
        const QString home = dir.filePath("firm/vosk3");
        if (homeExists) {
            QVERIFY(QDir().mkpath(home));
            QVERIFY(QFile::setPermissions(dir.filePath("firm"), open));
            QVERIFY(QFile::setPermissions(home, open));
        }
        QString error;
        QVERIFY2(ProgramFolder::install(home, "pw", &error), qPrintable(error));

        const auto owner = QFile::ReadOwner | QFile::WriteOwner;
        const auto ownerDir = owner | QFile::ExeOwner;
        auto mode = [](const QString &path) {
            // The user bits mirror the owner's for this process; compare the rest.
            return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        };
        for (const QString &db : {home + "/data/" + Config::MainDbFile, home + '/' + Config::StatsDbFile,
                                  home + '/' + Config::ReportDbFile})
            QCOMPARE(mode(db), owner);
        for (const char *folder : {"/data", "/templates", "/documents"})
            QCOMPARE(mode(home + folder), ownerDir);
        QCOMPARE(mode(home), homeExists ? open : ownerDir);
        QCOMPARE(mode(dir.filePath("firm")), homeExists ? open : ownerDir);
        QCOMPARE(mode(dir.path()), open);
    }

    // Whatever the umask, every folder the install makes (Pother, templates/Print*) is
    // 0700 and every file it writes or copies (databases, ini files, templates) 0600.
    void installedModesWhateverTheUmask()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath("vosk3");
        QString error;
        {
            const UmaskScope open(0);
            QVERIFY2(ProgramFolder::install(home, "pw", &error), qPrintable(error));
        }
        QStringList seen;
        QDirIterator it(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const mode_t expected = it.fileInfo().isDir() ? 0700 : 0600;
            QVERIFY2(modeOf(QFile::encodeName(path)) == expected,
                     qPrintable(path + ": " + QString::number(modeOf(QFile::encodeName(path)), 8)));
            seen << path.mid(home.size() + 1);
        }
        for (const char *name : {"Pother", "Pother/Label.xlsx", "templates/PrintQ", "templates/PrintQ/報價單.xlsx",
                                 "Mdbpath.ini", "auto.ini", "sta.db", "pt.db", "data/vosk3lt.db"})
            QVERIFY2(seen.contains(QString::fromUtf8(name)), name);
        QCOMPARE(modeOf(QFile::encodeName(home)), mode_t(0700));
    }

    // A folder installed by an earlier version gets this version's statistics queries:
    // here an old kind query that left out the lines of a leaf right under the root.
    void statsQueriesAreRefreshed()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath("vosk3");
        QString error;
        QVERIFY2(ProgramFolder::install(home, "pw", &error), qPrintable(error));
        DbError e;
        const Database db = Database::open(home + "/" + Config::StatsDbFile, "", &e);
        QVERIFY2(db.isOpen(), qPrintable(e.description));
        QVERIFY(db.execute("DROP VIEW \"T\"", {}, IgnoreDbError));
        QVERIFY(db.execute("CREATE VIEW \"T\" AS SELECT \"T\", SUM(\"Top\") AS \"SumTop\", 0 AS \"SumToc\", "
                           "0 AS \"Profit\", 0 AS \"AvgRat\" FROM \"統計\" WHERE \"T\" IS NOT NULL GROUP BY \"T\"", {}, IgnoreDbError));
        QVERIFY(db.execute("INSERT INTO \"統計\" (\"AoT\", \"T\", \"Top\", \"sot\") VALUES "
                           "('客廳', '木作', 100, 1), ('陽台', NULL, 50, 2)", {}, IgnoreDbError));
        QCOMPARE(db.query("SELECT * FROM \"T\"", {}, IgnoreDbError).recordCount(), 1);
        QVERIFY2(ProgramFolder::refreshStatsQueries(db, &e), qPrintable(e.description));
        Recordset rs = db.query("SELECT * FROM \"T\"", {}, IgnoreDbError);
        QCOMPARE(rs.recordCount(), 2);
        rs.moveNext();
        QCOMPARE(rs.text(0), QString("陽台"));
        QCOMPARE(rs.text(1), QString("50"));
        // Every other query is still there and answers.
        for (const char *view : {"TOTAL", "Aot", "AotS", "SAoT", "ST", "LC", "AlbyP"})
            QVERIFY2(db.query(QString("SELECT * FROM \"%1\"").arg(view), {}, &e).fieldCount() > 0, view);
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
            QVERIFY2(db.query(sql, {}, IgnoreDbError).field(0).toInt() > 0, sql);
        const char *orphans[] = {
            R"(SELECT count(*) FROM "k2a" WHERE "k" NOT IN (SELECT "k" FROM "別"))",
            R"(SELECT count(*) FROM "t2w" WHERE "t" NOT IN (SELECT "t" FROM "種"))",
            R"(SELECT count(*) FROM "w2d" WHERE "w" NOT IN (SELECT "w" FROM "t2w"))",
        };
        for (const char *sql : orphans)
            QVERIFY2(db.query(sql, {}, IgnoreDbError).field(0).toInt() == 0, sql);
    }
};

VOSK_TEST_MAIN(TestInstall)
#include "test_install.moc"
