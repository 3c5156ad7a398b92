#include "TestSupport.h"
#include "ShellTestSupport.h"

#include "platform/database/Database.h"
#include "platform/grid/FlexGrid.h"
#include "records/RecordLogic.h"
#include "records/frmCus.h"
#include "platform/textfile/TextFile.h"
#include "shell/Config.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"
#include "shell/SettingsStore.h"
#include "shell/SharedState.h"
#include "shell/frmLogin.h"
#include "shell/frmSplash.h"
#include "vocabulary/Vocabulary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <sqlite3.h>


// The engine's file locks refused with `refusal`, as a network folder without locking
// refuses them, while this lives; other fcntl calls go through.
class LocksRefused {
public:
    explicit LocksRefused(int refusal)
    {
        vfs_ = sqlite3_vfs_find(nullptr);
        refusal_ = refusal;
        vfs_->xSetSystemCall(vfs_, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&refusingFcntl));
    }
    ~LocksRefused() { vfs_->xSetSystemCall(vfs_, "fcntl", nullptr); }

private:
    static int refusingFcntl(int fd, int op, ...)
    {
        va_list args;
        va_start(args, op);
        void *arg = va_arg(args, void *);
        va_end(args);
        if (op == F_GETLK || op == F_SETLK || op == F_SETLKW) {
            errno = refusal_;
            return -1;
        }
        return ::fcntl(fd, op, arg);
    }
    sqlite3_vfs *vfs_ = nullptr;
    static inline int refusal_ = 0;
};

// Opening the main database from the folder file, and the folder prompt when the
// database cannot be found.
class TestOpenMainDb : public QObject {
    Q_OBJECT

    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QStringList lines(const QString &path)
    {
        QStringList l;
        TextFile::readLines(path, &l);
        return l;
    }

    // The prompt: the engine's description of the failed open, then the fixed lines.
    static QString prompt(const QString &description)
    {
        return description + QStringLiteral("\n\n請輸入〔Vosk3.Mdb〕的路徑\n例如: C:\\vosk3");
    }

    static QString engineDescription(const QString &folder)
    {
        DbError e;
        Database::open(folder + '/' + Config::MainDbFile, Config::mainDbPassword(), &e);
        return e.description;
    }

private slots:
    void validFileOpensWithoutDialogs()
    {
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QString ini = fx.file("Mdbpath.ini");
        const QByteArray before = bytes(ini);
        const QStringList l = lines(ini);
        Shared.MainDb = Database();
        QVERIFY(OpenMainDb());   // any dialog would fail the test
        QVERIFY(Shared.MainDb.isOpen());
        QCOMPARE(Shared.MainDb.query("SELECT * FROM \"縣市\"", {}, IgnoreDbError).recordCount(), 22);
        QCOMPARE(Shared.DbFolder, l[0]);
        QCOMPARE(Shared.TemplateFolder, l[1]);
        QCOMPARE(Shared.DocFolder, l[2]);
        QCOMPARE(bytes(ini), before);
    }

    // A firm's database that lacks a column the program reads (an older or damaged one):
    // the read fails with the engine's text, and no column name is read as its value.
    void missingColumnIsAnError()
    {
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const Database &db = Shared.MainDb;
        DbError e;
        QVERIFY(db.execute(R"(INSERT INTO "客戶" ("客戶編號", "客戶名稱", "電話1") VALUES ('01001', '𠝹記工程 No.5', '02-2345-6789'))",
                           {}, &e));
        QVERIFY(db.execute(R"(INSERT INTO "t2w" ("t", "w", "u", "c", "s", "sort") VALUES ('木作', '天花板', '坪', 2000.5, 3000, 1))",
                           {}, &e));
        for (const char *sql : {R"(ALTER TABLE "客戶" DROP COLUMN "電話1")", R"(DROP VIEW "Pt2w")",
                                 R"(DROP VIEW "Pt2w2d")", R"(ALTER TABLE "t2w" DROP COLUMN "c")"})
            QVERIFY2(db.execute(sql, {}, &e), qPrintable(e.description));

        const RecordList customers = ListRecordsByPrefix(db, RecordTable::customers(), QString(), &e);
        QVERIFY(e);
        QCOMPARE(e.description, QStringLiteral("no such column: 電話1"));
        QCOMPARE(customers.rows.recordCount(), 0);
        const QList<WorkItemRow> items = ReadWorkItems(db, QStringLiteral("木作"), &e);
        QVERIFY(e);
        QCOMPARE(e.description, QStringLiteral("no such column: c"));
        QVERIFY(items.isEmpty());

        // The customer window tells it in the program's failure form and lists nothing.
        DialogScript script;
        script.expectMessage(QStringLiteral("無法讀取資料列表。")).containing();
        frmCus w;
        QVERIFY(script.verify());
        const QString shown = script.seen().value(0).text;
        QCOMPARE(shown, Dialogs::failureText(QStringLiteral("無法讀取資料列表。"), e.number,
                                             QStringLiteral("no such column: 電話1")));
        for (int r = 1; r < w.HFG->Rows(); ++r)
            for (int c = 0; c < w.HFG->Cols(); ++c)
                QVERIFY(w.HFG->TextMatrix(r, c) != QStringLiteral("電話1"));
    }

    // Line 1 names no database: the prompt, then the typed folder on all three lines.
    void promptForMissingDatabase_data()
    {
        QTest::addColumn<QString>("line1");   // relative to the program folder
        QTest::newRow("missing folder") << "nowhere";
        QTest::newRow("folder without the database") << "documents";
    }
    void promptForMissingDatabase()
    {
        QFETCH(QString, line1);
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QString ini = fx.file("Mdbpath.ini");
        const QString dbFolder = lines(ini).at(0);
        const QString missing = fx.file(line1);
        const QString templates = fx.file("old templates");
        const QString documents = fx.file("old documents");
        QVERIFY(TextFile::writeLines(ini, {missing, templates, documents, "a fourth line"}));
        Shared.MainDb = Database();

        DialogScript script;
        script.expectInput(prompt(engineDescription(missing)), dbFolder).withCaption("Vosk3");
        QVERIFY(OpenMainDb());
        script.verify();
        QCOMPARE(script.seen().size(), 1);
        QCOMPARE(script.seen().first().defaultText, QString());

        QVERIFY(Shared.MainDb.isOpen());
        QCOMPARE(Shared.DbFolder, dbFolder);
        // The old lines 2 and 3 stay in memory until the next call; the fourth is gone.
        QCOMPARE(Shared.TemplateFolder, templates);
        QCOMPARE(Shared.DocFolder, documents);
        QCOMPARE(lines(ini), (QStringList{dbFolder, dbFolder, dbFolder}));
        QVERIFY(bytes(ini).endsWith("\r\n"));

        // The next call reads the new file, silently.
        QVERIFY(OpenMainDb());
        QCOMPARE(Shared.TemplateFolder, dbFolder);
    }

    void cancelledPromptLeavesDatabaseClosed()
    {
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QString ini = fx.file("Mdbpath.ini");
        const QString missing = fx.file("nowhere");
        QVERIFY(TextFile::writeLines(ini, {missing, missing, missing}));
        const QByteArray before = bytes(ini);
        Shared.MainDb = Database();

        DialogScript script;
        script.expectInput(prompt(engineDescription(missing)), QString(), true).withCaption("Vosk3");
        script.expectMessage("找不到資料庫，無法繼續。").withIcon(Dialogs::Icon::Critical);
        QVERIFY(!OpenMainDb());
        script.verify();
        QVERIFY(!Shared.MainDb.isOpen());
        QCOMPARE(bytes(ini), before);
    }

    // A folder typed at the prompt that does not hold the database either: the error
    // is shown, nothing is written and no earlier connection is lost.
    void wrongAnswerReportsAndKeepsEarlierDatabase()
    {
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QString ini = fx.file("Mdbpath.ini");
        const QString earlier = Shared.MainDb.fileName();
        const QString missing = fx.file("nowhere");
        const QString wrong = fx.file("documents");
        QVERIFY(TextFile::writeLines(ini, {missing, missing, missing}));
        const QByteArray before = bytes(ini);

        DialogScript script;
        script.expectInput(prompt(engineDescription(missing)), wrong);
        script.expectMessage(QStringLiteral("無法開啟資料庫 %1。\n錯誤 %2：%3")
                                 .arg(wrong + '/' + Config::MainDbFile)
                                 .arg(DbErrors::FileNotFound)
                                 .arg(engineDescription(wrong)))
            .withCaption("Vosk3")
            .withIcon(Dialogs::Icon::None);
        QVERIFY(OpenMainDb());
        script.verify();
        QCOMPARE(Shared.MainDb.fileName(), earlier);
        QCOMPARE(bytes(ini), before);
    }

    // A folder file that is missing or empty names no database: the prompt, and the file
    // written anew from the answer. (One without its line 2 or 3 keeps its database line:
    // see the settings files' test.)
    void missingOrEmptyFolderFilePrompts_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QStringList>("content");   // "DB" stands for the real folder
        QTest::newRow("missing") << false << QStringList{};
        QTest::newRow("empty") << true << QStringList{};
    }
    void missingOrEmptyFolderFilePrompts()
    {
        QFETCH(bool, present);
        QFETCH(QStringList, content);
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QString ini = fx.file("Mdbpath.ini");
        const QString dbFolder = lines(ini).at(0);
        QVERIFY(QFile::remove(ini));
        if (present) {
            content.replaceInStrings("DB", dbFolder);
            QVERIFY(TextFile::writeLines(ini, content));
        }
        Shared.MainDb = Database();

        DialogScript script;
        script.expectInput(QStringLiteral("\n\n請輸入〔Vosk3.Mdb〕的路徑\n例如: C:\\vosk3"), dbFolder)
            .containing()
            .withCaption("Vosk3");
        QVERIFY(OpenMainDb());
        script.verify();
        QVERIFY(script.seen().first().text.contains("Mdbpath.ini"));
        QVERIFY(Shared.MainDb.isOpen());
        QCOMPARE(lines(ini), (QStringList{dbFolder, dbFolder, dbFolder}));
    }

    // Starts as the program does: the splash brings up the login window, unless the
    // databases cannot be used. True when the login window came up.
    static bool startUp()
    {
        EndProgramSpy ended;
        auto *splash = new frmSplash;
        splash->show();
        if (!QTest::qWaitFor([&] { return ended.count > 0 || findWindow<frmLogin>(); }))
            return false;
        const bool loginShown = findWindow<frmLogin>() != nullptr;
        closeAllWindows();
        return loginShown && ended.count == 0;
    }

    // A file that is not the firm's database is refused, naming the file; the folder
    // prompt follows as for a missing file, and nothing is written into that file.
    void notTheFirmsDatabase_data()
    {
        QTest::addColumn<QByteArray>("content");   // "sqlite": a database of another program
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("database without the tables") << QByteArray("sqlite");
        QTest::newRow("text file") << QByteArray("db folder\r\nnot a database\r\n");
    }
    void notTheFirmsDatabase()
    {
        QFETCH(QByteArray, content);
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QString dbFolder = lines(fx.file("Mdbpath.ini")).at(0);
        const QString file = dbFolder + '/' + Config::MainDbFile;
        Shared.MainDb = Database();
        QVERIFY(QFile::remove(file));
        if (content == "sqlite") {
            const Database other = Database::create(file, nullptr);
            QVERIFY(other.execute("CREATE TABLE \"notes\" (\"x\" TEXT)", {}, IgnoreDbError));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(content), content.size());
        }
        const QByteArray before = bytes(file);

        DialogScript script;
        script.expectInput(prompt(QStringLiteral("檔案 '%1' 不是 Vosk III 的資料庫（空白、損毀或為其他程式的檔案）。")
                                      .arg(file)),
                           QString(), true)
            .withCaption("Vosk3");
        script.expectMessage("找不到資料庫，無法繼續。");
        QVERIFY(!startUp());
        QVERIFY(script.verify());
        QCOMPARE(bytes(file), before);

        // The settings window's folder apply refuses the folder as well.
        const QString ini = fx.file("Mdbpath.ini");
        const QByteArray iniBefore = bytes(ini);
        QString error;
        QVERIFY(!ApplyFolders(dbFolder, dbFolder, dbFolder, &error));
        QVERIFY2(error.startsWith(QStringLiteral("無法開啟資料庫 %1。\n錯誤 %2：")
                                      .arg(file, QString::number(ProgramFolder::NotMainDatabase))),
                 qPrintable(error));
        QCOMPARE(bytes(ini), iniBefore);
        QVERIFY(!Shared.MainDb.isOpen());
    }

    // A database that cannot be written is refused at start, naming its folder, rather
    // than found out at the first save with the engine's English text.
    void readOnlyDatabaseRefusedAtStart_data()
    {
        QTest::addColumn<QString>("what");   // made read-only
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::newRow("main database file") << "file" << "data" << "vosk3lt.db";
        QTest::newRow("main database folder") << "folder" << "data" << "vosk3lt.db";
        QTest::newRow("statistics database file") << "file" << "" << "sta.db";
        QTest::newRow("report database file") << "file" << "" << "pt.db";
        QTest::newRow("program folder") << "folder" << "" << "sta.db";
    }
    void readOnlyDatabaseRefusedAtStart()
    {
        QFETCH(QString, what);
        QFETCH(QString, folder);
        QFETCH(QString, file);
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QString dir = folder.isEmpty() ? fx.path() : fx.file(folder);
        ReadOnly readOnly(what == "file" ? dir + '/' + file : dir);
        if (!readOnly.ok())
            VOSK_SKIP_UNLESS_CI("this file system cannot make a file read-only for root");

        DialogScript script;
        script.expectMessage(QStringLiteral("資料夾 %1 中的資料庫 %2 無法寫入。\n"
                                            "請確認此資料夾及其中的檔案可以寫入後，再啟動程式。\n錯誤 ")
                                 .arg(dir, file))
            .containing()
            .withIcon(Dialogs::Icon::Critical)
            .withCaption("Vosk III");
        QVERIFY(!startUp());
        QVERIFY(script.verify());
    }

    // A database another copy of the program is writing (a print, a save, another
    // workstation) never stops a start: the write test does not wait for its lock, and
    // checks the file and its folder as the file system shows them instead. So does the
    // settings window's folder apply. Nothing is told, nothing is written.
    void databaseInUseByAnotherCopyDoesNotStopTheStart_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::newRow("main database") << "data" << "vosk3lt.db";
        QTest::newRow("statistics database") << "" << "sta.db";
        QTest::newRow("report database") << "" << "pt.db";
    }
    void databaseInUseByAnotherCopyDoesNotStopTheStart()
    {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QString dir = folder.isEmpty() ? fx.path() : fx.file(folder);
        {
            // The other copy: a connection of its own holding the write lock.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
            other.setDatabaseName(dir + '/' + file);
            QVERIFY(other.open());
            QSqlQuery hold(other);
            QVERIFY2(hold.exec("BEGIN IMMEDIATE"), qPrintable(hold.lastError().text()));
            QVERIFY(hold.exec("CREATE TABLE \"other_copy\" (\"x\" INTEGER)"));

            QElapsedTimer clock;
            clock.start();
            QVERIFY(CheckDatabasesWritable());
            QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
            QVERIFY(startUp());

            QString error;
            QVERIFY2(ApplyFolders(fx.file("data"), "T", "D", &error), qPrintable(error));
            QVERIFY(hold.exec("COMMIT"));
            other.close();
        }
        QSqlDatabase::removeDatabase("other-program");
        // The other copy's write is whole; the checks left nothing behind.
        DbError e;
        const Database db = Database::open(dir + '/' + file, QString(), &e);
        QVERIFY2(db.isOpen(), qPrintable(e.description));
        QVERIFY(db.columnNames("other_copy").size() == 1);
        QVERIFY(db.columnNames("vosk_write_check").isEmpty());
        QVERIFY(QDir(dir).entryList({".vosk-write-check-*"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // A network folder that refuses file locks, as the engine meets it: its lock calls fail
    // with the given system error (ENOLCK where the lock service is missing, EINVAL or
    // EOPNOTSUPP where the file system has none). The database is refused when opened, at
    // the start and by the folder apply, naming the cause; nothing is written.
    void databaseThatCannotBeLockedIsRefused_data()
    {
        QTest::addColumn<int>("refusal");
        QTest::newRow("no lock service") << ENOLCK;
        QTest::newRow("no locks at all") << EINVAL;
        QTest::newRow("locks not supported") << EOPNOTSUPP;
    }
    void databaseThatCannotBeLockedIsRefused()
    {
        QFETCH(int, refusal);
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QString db = fx.file("data/vosk3lt.db");
        const QString ini = fx.file("Mdbpath.ini");
        const QByteArray dbBefore = bytes(db), iniBefore = bytes(ini);
        const QString expected = QStringLiteral("無法開啟資料庫 %1：它所在的資料夾不能鎖定檔案，幾部電腦同時存檔會損毀資料庫。\n"
                                                "請把資料庫放在支援檔案鎖定的共用資料夾，再設定 Mdbpath.ini 的資料庫路徑。\n錯誤 3050：")
                                     .arg(db);
        {
            LocksRefused refused(refusal);
            Shared.MainDb = Database();
            DialogScript script;
            script.expectMessage(expected).containing().withCaption("Vosk3");
            QVERIFY(!OpenMainDb());
            QVERIFY(script.verify());
            QVERIFY(!Shared.MainDb.isOpen());
            QString error;
            QVERIFY(!ApplyFolders(fx.file("data"), "T", "D", &error));
            QVERIFY2(error.startsWith(expected), qPrintable(error));
        }
        QCOMPARE(bytes(db), dbBefore);
        QCOMPARE(bytes(ini), iniBefore);
        // With the locks back, the same folder opens without a word.
        QVERIFY(OpenMainDb());
        QVERIFY(Shared.MainDb.isOpen());
    }

    // The folder apply refuses a database folder the program cannot write into, as the
    // start does, and changes nothing.
    void folderApplyRefusesReadOnlyFolder()
    {
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QString moved = fx.file("moved");
        QVERIFY(QDir().mkpath(moved));
        QVERIFY(QFile::copy(fx.file("data") + '/' + Config::MainDbFile, moved + '/' + Config::MainDbFile));
        const QString ini = fx.file("Mdbpath.ini");
        const QByteArray iniBefore = bytes(ini);
        const QString oldDb = Shared.MainDb.fileName();
        ReadOnly readOnly(moved);
        if (!readOnly.ok())
            VOSK_SKIP_UNLESS_CI("this file system cannot make a folder read-only for root");
        QString error;
        QVERIFY(!ApplyFolders(moved, moved, moved, &error));
        QVERIFY2(error.startsWith(QStringLiteral("資料夾 %1 中的資料庫 %2 無法寫入。\n"
                                                 "請確認此資料夾及其中的檔案可以寫入後，再套用。\n錯誤 ")
                                      .arg(moved, Config::MainDbFile)),
                 qPrintable(error));
        QCOMPARE(bytes(ini), iniBefore);
        QCOMPARE(Shared.MainDb.fileName(), oldDb);
        QCOMPARE(Shared.DbFolder, fx.file("data"));
    }

    // The settings window changes the folders; the next call opens from the new line 1.
    void laterCallOpensFromNewFolder()
    {
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QString ini = fx.file("Mdbpath.ini");
        const QString oldFolder = lines(ini).at(0);
        const QString newFolder = fx.file("moved");
        QVERIFY(QDir().mkpath(newFolder));
        Shared.MainDb = Database();
        QVERIFY(QFile::copy(oldFolder + '/' + Config::MainDbFile, newFolder + '/' + Config::MainDbFile));
        QVERIFY(TextFile::writeLines(ini, {newFolder, "T", "D"}));
        QVERIFY(OpenMainDb());
        QCOMPARE(Shared.DbFolder, newFolder);
        QCOMPARE(QFileInfo(Shared.MainDb.fileName()).absolutePath(), QFileInfo(newFolder).absoluteFilePath());
        QCOMPARE(Shared.TemplateFolder, QString("T"));
        QCOMPARE(Shared.DocFolder, QString("D"));
    }
};

VOSK_TEST_MAIN(TestOpenMainDb)
#include "test_openmaindb.moc"
