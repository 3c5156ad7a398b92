#include "shell/ProgramFolder.h"

#include "common/Password.h"
#include "platform/database/Database.h"
#include "platform/textfile/TextFile.h"
#include "shell/Config.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ProgramFolder {

QString path()
{
    const QString home = qEnvironmentVariable("VOSK_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QDir::homePath() + QStringLiteral("/.local/share/vosk3");
}

QString file(const QString &name) { return path() + '/' + name; }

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
    Transaction t(db, &e);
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

// Copies the shipped files (templates, report layouts) into the folder.
static bool copyShippedFiles(const QString &folder, QString *error)
{
    const QString root = QStringLiteral(":/install");
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dest = folder + src.mid(root.size());
        QDir().mkpath(QFileInfo(dest).absolutePath());
        QFile::remove(dest);
        if (!QFile::copy(src, dest)) {
            *error = QStringLiteral("無法寫入 %1").arg(dest);
            return false;
        }
        QFile::setPermissions(dest, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
    return true;
}

// Makes the folder and any missing parent, each open to its owner only: the databases
// are guarded by the permissions. A folder that exists keeps its own.
static bool makeOwnerFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).absolutePath();
    return (parent == clean || makeOwnerFolder(parent))
        && QDir().mkdir(clean, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

static bool installFiles(const QString &folder, const QString &superPassword, QString *error)
{
    QString err;
    const QString dbFolder = folder + QStringLiteral("/data");
    const QString templateFolder = folder + QStringLiteral("/templates");
    const QString docFolder = folder + QStringLiteral("/documents");
    for (const QString &d : {folder, dbFolder, templateFolder, docFolder})
        if (!makeOwnerFolder(d)) {
            *error = QStringLiteral("無法建立資料夾 %1").arg(d);
            return false;
        }

    auto write = [&](const QString &name, const QStringList &lines) {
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

    if (!copyShippedFiles(folder, error))
        return false;

    const QString mainFile = dbFolder + '/' + Config::MainDbFile;
    if (!createDatabase(mainFile, {QStringLiteral(":/sql/main.sql"), QStringLiteral(":/sql/main-data.sql")}, error))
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
    if (!createDatabase(folder + '/' + Config::StatsDbFile, {QStringLiteral(":/sql/stats.sql")}, error))
        return false;
    if (!createDatabase(folder + '/' + Config::ReportDbFile, {QStringLiteral(":/sql/report.sql")}, error))
        return false;
    return true;
}

bool refreshStatsQueries(const Database &statsDb, DbError *error)
{
    // Statements of the script end with ";" at a line end; keep the views only.
    static const QRegularExpression viewName(QStringLiteral("^CREATE VIEW \"([^\"]+)\""),
                                             QRegularExpression::MultilineOption);
    QString script;
    const QStringList statements = resourceText(QStringLiteral(":/sql/stats.sql")).split(QStringLiteral(";\n"));
    for (const QString &statement : statements) {
        const QRegularExpressionMatch m = viewName.match(statement);
        if (!m.hasMatch())
            continue;
        script += QStringLiteral("DROP VIEW IF EXISTS %1;\n").arg(sqlName(m.captured(1)));
        script += statement.mid(m.capturedStart()) + QStringLiteral(";\n");
    }
    Transaction t(statsDb, error);
    if (!t.isActive() || !statsDb.executeScript(script, error))
        return false;
    return t.commit(error);
}

Database openMainDatabase(const QString &dbFolder, DbError *error)
{
    const QString file = dbFolder + '/' + Config::MainDbFile;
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

bool checkWritable(const Database &db, DbError *error)
{
    Transaction t(db, error);
    // Rolled back when t goes.
    return t.isActive()
        && db.execute(QStringLiteral("CREATE TABLE \"vosk_write_check\" (\"x\" INTEGER)"), {}, error);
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
    if (installFiles(folder, superPassword, error))
        return true;
    // A half-installed folder would no longer count as empty on the next start, so the
    // install could not be tried again: take back what was written.
    QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
    return false;
}

} // namespace ProgramFolder
