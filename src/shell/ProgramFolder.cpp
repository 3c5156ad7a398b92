#include "shell/ProgramFolder.h"

#include "common/Password.h"
#include "platform/database/Database.h"
#include "platform/textfile/OwnerOnly.h"
#include "platform/textfile/TextFile.h"
#include "shell/Config.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>

namespace ProgramFolder {

QString path()
{
    const QString home = qEnvironmentVariable("VOSK_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QDir::homePath() + QStringLiteral("/.local/share/vosk3");
}

QString file(const QString &name) { return path() + '/' + name; }

QStringList defaultFolders(const QString &folder)
{
    return {folder + QStringLiteral("/data"), folder + QStringLiteral("/templates"),
            folder + QStringLiteral("/documents")};
}

QString unreadText(const QString &at, const QString &reason)
{
    return QStringLiteral("無法讀取 %1：%2").arg(QDir::toNativeSeparators(at), reason);
}

QString readSettings(const QString &name, QStringList *lines)
{
    const QString at = file(name);
    QString error;
    if (TextFile::readLines(at, lines, &error) || !QFileInfo::exists(at))
        return {};
    return unreadText(at, error);
}

QString writeSettings(const QString &name, const QStringList &lines)
{
    const QString at = file(name);
    QString error;
    if (TextFile::writeLines(at, lines, &error))
        return {};
    return QStringLiteral("無法寫入 %1：%2").arg(QDir::toNativeSeparators(at), error);
}

bool needsInstall(const QString &folder)
{
    const QDir dir(folder);
    return !dir.exists() || dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

static QString resourceText(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Creates a database file from the schema scripts given, in one transaction.
static bool createDatabase(const QString &file, const QStringList &scripts, QString *error)
{
    DbError e;
    const Database db = Database::create(file, &e);
    if (!db.isOpen()) {
        *error = e.description;
        return false;
    }
    WriteLock t(db, &e);
    if (!t.isHeld()) {
        *error = e.description;
        return false;
    }
    for (const QString &script : scripts) {
        const QString sql = resourceText(script);
        if (sql.isEmpty() && !QFile::exists(script))
            continue;
        if (!db.executeScript(sql, &e)) {
            *error = script + ": " + e.description;
            return false;
        }
    }
    if (!t.commit(&e)) {
        *error = e.description;
        return false;
    }
    return true;
}

namespace {

// What one install has made, so that a failed one takes back its own work and nothing
// else: a file or folder someone else put there stays.
struct Made {
    QStringList folders;   // parents first
    QStringList files;

    bool folder(const QString &path, QString *error)
    {
        if (OwnerOnly::makeFolder(path, &folders))
            return true;
        *error = QStringLiteral("無法建立資料夾 %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Notes a file before it is written: a write that fails halfway may leave it.
    void file(const QString &path)
    {
        if (!QFileInfo::exists(path))
            files << path;
    }
    void takeBack() const
    {
        for (const QString &f : files)
            QFile::remove(f);
        // Deepest first; a folder that holds anything not ours is not empty and stays.
        for (auto it = folders.crbegin(); it != folders.crend(); ++it)
            QDir().rmdir(*it);
    }
};

} // namespace

// Copies the shipped files (templates, report layouts) into the folder.
static bool copyShippedFiles(const QString &folder, Made &made, QString *error)
{
    const QString root = QStringLiteral(":/install");
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dest = folder + src.mid(root.size());
        if (!made.folder(QFileInfo(dest).absolutePath(), error))
            return false;
        made.file(dest);
        QString err;
        if (!OwnerOnly::copyFile(src, dest, &err)) {
            *error = QStringLiteral("無法寫入 %1：%2").arg(QDir::toNativeSeparators(dest), err);
            return false;
        }
    }
    return true;
}

static bool installFiles(const QString &folder, const QString &superPassword, Made &made,
                         QString *error)
{
    QString err;
    const QStringList folders = defaultFolders(folder);
    const QString &dbFolder = folders[0];
    const QString &templateFolder = folders[1];
    const QString &docFolder = folders[2];
    for (const QString &d : {folder, dbFolder, templateFolder, docFolder})
        if (!made.folder(d, error))
            return false;

    auto write = [&](const QString &name, const QStringList &lines) {
        made.file(folder + '/' + name);
        if (!TextFile::writeLines(folder + '/' + name, lines, &err)) {
            *error = name + ": " + err;
            return false;
        }
        return true;
    };
    if (!write(QStringLiteral("Mdbpath.ini"), {dbFolder, templateFolder, docFolder})
        || !write(QStringLiteral("auto.ini"), {QStringLiteral("1"), QStringLiteral("5")})
        || !write(QStringLiteral("Xp.ini"), {"8", "A", "A1", "G39", "30"})
        || !write(QStringLiteral("fastP.ini"), {QStringLiteral("0")})
        || !write(QStringLiteral("Of.ini"), {}))
        return false;

    if (!copyShippedFiles(folder, made, error))
        return false;

    auto database = [&](const QString &file, const QStringList &scripts) {
        made.file(file);
        made.file(file + QStringLiteral("-journal"));
        return createDatabase(file, scripts, error);
    };
    const QString mainFile = dbFolder + '/' + Config::MainDbFile;
    if (!database(mainFile, {QStringLiteral(":/sql/main.sql"), QStringLiteral(":/sql/main-data.sql")}))
        return false;
    {
        DbError e;
        const Database db = Database::open(mainFile, Config::mainDbPassword(), &e);
        if (!db.execute(QStringLiteral("INSERT INTO \"super\" (\"super_id\", \"super_pass\") VALUES (?, ?)"),
                        {Config::superUserId(), hashPassword(superPassword)}, &e)) {
            *error = e.description;
            return false;
        }
    }
    return database(folder + '/' + Config::StatsDbFile, {QStringLiteral(":/sql/stats.sql")})
        && database(folder + '/' + Config::ReportDbFile, {QStringLiteral(":/sql/report.sql")});
}

// The views of the statistics script this version ships: name and CREATE statement.
static QList<std::pair<QString, QString>> shippedStatsViews()
{
    // Statements of the script end with ";" at a line end; keep the views only.
    static const QRegularExpression viewName(QStringLiteral("^CREATE VIEW \"([^\"]+)\""),
                                             QRegularExpression::MultilineOption);
    QList<std::pair<QString, QString>> views;
    const QStringList statements = resourceText(QStringLiteral(":/sql/stats.sql")).split(QStringLiteral(";\n"));
    for (const QString &statement : statements) {
        const QRegularExpressionMatch m = viewName.match(statement);
        if (m.hasMatch())
            views.append({m.captured(1), statement.mid(m.capturedStart())});
    }
    return views;
}

// A statement as it stands whatever its line breaks and blanks (the engine keeps a view's
// text as it was run): "--" lines left out, each run of blanks one blank, no final ";".
static QString sqlShape(const QString &sql)
{
    QStringList lines;
    for (const QString &line : sql.split('\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QStringLiteral("--")))
            lines << trimmed;
    }
    QString shape = lines.join(' ').simplified();
    while (shape.endsWith(';'))
        shape = shape.chopped(1).trimmed();
    return shape;
}

bool statsQueriesCurrent(const Database &statsDb, DbError *error)
{
    DbError e;
    const Recordset rs = statsDb.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view'"), {}, &e);
    if (error)
        *error = e;
    if (e)
        return false;
    QHash<QString, QString> stored;
    for (const QVariantList &row : rs.rows())
        stored.insert(row.value(0).toString(), sqlShape(row.value(1).toString()));
    const QList<std::pair<QString, QString>> views = shippedStatsViews();
    return std::all_of(views.cbegin(), views.cend(), [&](const std::pair<QString, QString> &view) {
        return stored.value(view.first) == sqlShape(view.second);
    });
}

bool refreshStatsQueries(const Database &statsDb, DbError *error)
{
    QString script;
    for (const auto &[name, statement] : shippedStatsViews()) {
        script += QStringLiteral("DROP VIEW IF EXISTS %1;\n").arg(sqlName(name));
        script += statement + QStringLiteral(";\n");
    }
    WriteLock t(statsDb, error);
    if (!t.isHeld() || !statsDb.executeScript(script, error))
        return false;
    return t.commit(error);
}

Database openMainDatabase(const QString &dbFolder, DbError *error)
{
    const QString file = dbFolder + '/' + Config::MainDbFile;
    // Workstations that share the database rely on its file locks: a folder without them
    // is refused before anything is written there.
    if (QFileInfo(file).isFile()) {
        if (const DbError locking = Database::checkLocking(file)) {
            *error = locking;
            return {};
        }
    }
    DbError e;
    Database db = Database::open(file, Config::mainDbPassword(), &e);
    constexpr int SqliteNotADatabase = 26;
    if (!db.isOpen() && e.number != SqliteNotADatabase) {
        *error = e;
        return {};
    }
    if (!db.isOpen() || db.columnNames(QStringLiteral("super")).isEmpty()
        || db.columnNames(QStringLiteral("員工")).isEmpty()) {
        *error = DbError{NotMainDatabase,
                         QStringLiteral("檔案 '%1' 不是 Vosk III 的資料庫（空白、損毀或為其他程式的檔案）。")
                             .arg(QDir::toNativeSeparators(file))};
        return {};
    }
    *error = {};
    return db;
}

// What shows that a file can be written without writing it: the file itself, and its
// folder, where the engine makes its journal next to it. 8 (the engine's "read-only")
// with the reason when not.
static DbError writableOnDisk(const QString &file, bool openedReadOnly)
{
    const QFileInfo info(file);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    constexpr int ReadOnly = 8;
    if (openedReadOnly || (info.exists() && !info.isWritable()))
        return {ReadOnly, QStringLiteral("檔案 %1 是唯讀的。").arg(QDir::toNativeSeparators(file))};
    QTemporaryFile probe(info.absolutePath() + QStringLiteral("/.vosk-write-check-XXXXXX"));
    if (!probe.open())
        return {ReadOnly, QStringLiteral("資料夾 %1 不能寫入（%2）。").arg(folder, probe.errorString())};
    return {};
}

bool checkWritable(const Database &db, DbError *error)
{
    DbError e;
    {
        // Taken only when it is free at once: the check never waits for another copy.
        WriteLock lock(db, 0, &e);
        if (lock.isHeld()) {
            // Rolled back when the lock goes.
            const bool written = db.execute(QStringLiteral("CREATE TABLE \"vosk_write_check\" (\"x\" INTEGER)"), {}, &e);
            if (error)
                *error = e;
            return written;
        }
    }
    if (e.number == DbErrors::InUse)
        e = writableOnDisk(db.fileName(), db.isReadOnly());   // another copy is writing it
    if (error)
        *error = e;
    return !e;
}

bool checkDatabasesWritable(const Database &mainDb, QString *file, DbError *error)
{
    const QStringList files = {mainDb.fileName(), ProgramFolder::file(Config::StatsDbFile),
                               ProgramFolder::file(Config::ReportDbFile)};
    for (const QString &f : files) {
        DbError e;
        const Database db = f == files[0] ? mainDb : Database::open(f, QString(), &e);
        if (db.isOpen())
            checkWritable(db, &e);
        else if (e.number == DbErrors::InUse)
            e = writableOnDisk(f, false);   // another copy is in the middle of its commit
        if (e) {
            *file = f;
            *error = e;
            return false;
        }
    }
    return true;
}

bool install(const QString &folder, const QString &superPassword, QString *error)
{
    Made made;
    if (installFiles(folder, superPassword, made, error))
        return true;
    // A half-installed folder would no longer count as empty on the next start, so the
    // install could not be tried again: take back what this install wrote.
    made.takeBack();
    return false;
}

InstallResult installOnce(const QString &folder, const std::function<std::optional<QString>()> &askPassword,
                          QString *error)
{
    // The lock sits beside the folder, which must stay empty until the install.
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (!OwnerOnly::makeFolder(QFileInfo(clean).absolutePath())) {
        *error = QStringLiteral("無法建立資料夾 %1").arg(QDir::toNativeSeparators(QFileInfo(clean).absolutePath()));
        return InstallResult::Failed;
    }
    QLockFile lock(clean + QStringLiteral(".install-lock"));
    // Held while the first user types the password: only a dead holder makes it stale.
    lock.setStaleLockTime(0);
    if (!lock.lock()) {
        *error = QStringLiteral("無法鎖定 %1").arg(QDir::toNativeSeparators(clean + QStringLiteral(".install-lock")));
        return InstallResult::Failed;
    }
    // Another start may have installed the folder while this one waited.
    if (!needsInstall(clean))
        return InstallResult::AlreadyInstalled;
    const std::optional<QString> password = askPassword();
    if (!password)
        return InstallResult::Cancelled;
    return install(clean, *password, error) ? InstallResult::Installed : InstallResult::Failed;
}

} // namespace ProgramFolder
