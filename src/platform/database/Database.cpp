#include "platform/database/Database.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QMutex>
#include <QScopedValueRollback>
#include <QSet>
#include <QThread>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace {

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("vosk-%1").arg(counter.fetchAndAddRelaxed(1));
}

// How long a statement waits for another program's write: such a write is short.
constexpr int BusyTimeoutMs = 5000;

// SQLite result codes the program maps to its own numbers.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteConstraint = 19;
constexpr int SqliteIoErr = 10;
constexpr int SqliteFull = 13;
constexpr int SqliteCantOpen = 14;

// SQLite by default reads a double-quoted name that is no column as a text literal: a
// missing column would read its own name as every value. Turned off, the statement fails
// with "no such column" as the program's errors expect.
sqlite3 *engineOf(const QSqlDatabase &c)
{
    const QVariant handle = c.driver() ? c.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool refuseQuotedStrings(const QSqlDatabase &c)
{
    sqlite3 *db = engineOf(c);
    return db && sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr) == SQLITE_OK
        && sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr) == SQLITE_OK;
}

} // namespace

namespace {

// Every open connection of the program, for filesLockedHere. Never destroyed: a connection
// held by a static object may close after the program's other statics are gone.
QMutex &registryMutex()
{
    static QMutex *m = new QMutex;
    return *m;
}
QSet<Database::Connection *> &registry()
{
    static auto *connections = new QSet<Database::Connection *>;
    return *connections;
}

} // namespace

struct Database::Connection {
    QString name;
    QString path;
    sqlite3 *engine = nullptr;   // set once open; the registry reads it
    // WriteLocks not taken that live on this connection, and the refusal of the first.
    int refusingLocks = 0;
    DbError refusal;
    Connection()
    {
        const QMutexLocker lock(&registryMutex());
        registry().insert(this);
    }
    ~Connection()
    {
        {
            const QMutexLocker lock(&registryMutex());
            registry().remove(this);
        }
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

DbError toDbError(const QSqlError &error)
{
    DbError e;
    if (error.type() == QSqlError::NoError)
        return e;
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    const int primary = code & 0xff;
    const QString driverText = error.driverText();
    const QString dbText = error.databaseText();
    e.description = dbText.isEmpty() ? driverText : dbText;
    if (primary == SqliteConstraint && (dbText.contains("UNIQUE") || dbText.contains("PRIMARY KEY")))
        e.number = DbErrors::DuplicateKey;
    else if (primary == SqliteIoErr || primary == SqliteFull)
        e.number = DbErrors::DiskError;
    else if (primary == SqliteBusy || primary == SqliteLocked) {
        // The engine's "database is locked" says nothing to the user.
        e.number = DbErrors::InUse;
        e.description = InUseText();
    }
    else if (ok && code != 0)
        e.number = code;
    else
        e.number = -1;
    return e;
}

bool DbError::cancelled() const { return number == DbErrors::Cancelled; }

QString InUseText()
{
    return QStringLiteral("資料庫正由另一個 Vosk III 程式使用中（這部電腦上的另一份程式，或另一部工作站），請稍後再試。");
}

QString sqlName(const QString &identifier)
{
    return '"' + QString(identifier).replace('"', QStringLiteral("\"\"")) + '"';
}

Recordset::Recordset(QStringList names, QList<QVariantList> rows)
    : names_(std::move(names)), rows_(std::move(rows))
{
}

QVariant Recordset::field(int index) const
{
    if (eof() || index < 0 || index >= rows_[pos_].size())
        return {};
    return rows_[pos_][index];
}

QVariant Recordset::field(const QString &name) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return field(i);
    return {};
}

static QString variantText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

QString Recordset::text(int index) const { return variantText(field(index)); }
QString Recordset::text(const QString &name) const { return variantText(field(name)); }


Database Database::open(const QString &path, const QString &password, DbError *error)
{
    Q_UNUSED(password);
    DbError e;
    const QFileInfo info(path);
    if (!info.dir().exists()) {
        e.number = DbErrors::FolderNotFound;
        e.description = QStringLiteral("'%1' 不是一個有效的路徑。請確定路徑名稱拼寫正確，並且連接到檔案所在的伺服器。")
                            .arg(QDir::toNativeSeparators(info.absolutePath()));
    } else if (!info.exists() || !info.isFile()) {
        e.number = DbErrors::FileNotFound;
        e.description = QStringLiteral("找不到檔案 '%1'。").arg(QDir::toNativeSeparators(path));
    }
    if (e) {
        if (error)
            *error = e;
        return {};
    }
    Database db;
    db.d_ = std::make_shared<Connection>();
    db.d_->name = nextConnectionName();
    db.d_->path = path;
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), db.d_->name);
    c.setDatabaseName(path);
    c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!c.open()) {
        e = toDbError(c.lastError());
        if ((e.number & 0xff) == SqliteCantOpen)
            e.number = DbErrors::DiskError;
    } else if (!refuseQuotedStrings(c)) {
        e = DbError{-1, QStringLiteral("無法設定資料庫連線 (SQLITE_DBCONFIG_DQS)。")};
    } else {
        // A file that is not a database only shows itself on the first read.
        QSqlQuery q(c);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            e = toDbError(q.lastError());
        else {
            QSqlQuery fk(c);
            fk.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        }
    }
    if (e) {
        if (error)
            *error = e;
        return {};
    }
    db.d_->engine = engineOf(c);
    if (error)
        *error = {};
    return db;
}

DbError Database::checkLocking(const QString &path)
{
    // The engine's own fcntl (its system call as the engine would make it). The file is
    // opened and closed on its own: closing it would drop locks this program held on it,
    // so this runs where no connection of the program is in a transaction on the file.
    using Fcntl = int (*)(int, int, ...);
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    const auto engineFcntl = vfs && vfs->iVersion >= 3 ? reinterpret_cast<Fcntl>(vfs->xGetSystemCall(vfs, "fcntl")) : nullptr;
    const Fcntl lockCall = engineFcntl ? engineFcntl : static_cast<Fcntl>(::fcntl);
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};   // the open that follows tells why the file cannot be opened
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const int failed = lockCall(fd, F_GETLK, &probe) != 0 ? errno : 0;
    ::close(fd);
    if (!failed)
        return {};
    return {DbErrors::CannotLock, QStringLiteral("資料夾 '%1' 不支援檔案鎖定（%2）。")
                                      .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()),
                                           QString::fromLocal8Bit(std::strerror(failed)))};
}

Database Database::create(const QString &path, DbError *error)
{
    DbError e;
    if (QFileInfo::exists(path)) {
        e.number = -1;
        e.description = QStringLiteral("檔案 '%1' 已經存在。").arg(QDir::toNativeSeparators(path));
    } else {
        QFile f(path);
        if (!f.open(QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
            e.number = DbErrors::DiskError;
            e.description = f.errorString();
        }
    }
    if (e) {
        if (error)
            *error = e;
        return {};
    }
    return open(path, QString(), error);
}

QString Database::fileName() const { return d_ ? d_->path : QString(); }

bool Database::isReadOnly() const
{
    return d_ && d_->engine && sqlite3_db_readonly(d_->engine, "main") == 1;
}

QSqlDatabase Database::connection() const
{
    return d_ ? QSqlDatabase::database(d_->name, false) : QSqlDatabase();
}

static bool notOpen(DbError *error)
{
    if (error)
        *error = DbError{-1, QStringLiteral("資料庫未開啟")};
    return false;
}

bool Database::refused(DbError *error) const
{
    if (!d_ || d_->refusingLocks == 0)
        return false;
    // A caller that went on after its lock was refused: loud (an assertion in a debug build,
    // an error in the log otherwise), and nothing written.
    qCritical("Vosk: a statement on %s was refused: it ran after a write lock that was not taken (%s).",
              qUtf8Printable(QFileInfo(d_->path).fileName()), qUtf8Printable(d_->refusal.description));
    Q_ASSERT_X(false, "Database", "a statement ran after a write lock that was not taken");
    if (error)
        *error = d_->refusal;
    return true;
}

static bool runQuery(QSqlQuery &q, const QString &sql, const QVariantList &params, DbError *error)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        if (error)
            *error = toDbError(q.lastError());
        return false;
    }
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        if (error)
            *error = toDbError(q.lastError());
        return false;
    }
    if (error)
        *error = {};
    return true;
}

// A value the engine takes as the driver would bind it: no value (a null string
// included), text, a number. Anything else goes through the driver.
static bool bindsDirectly(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return true;
    default:
        return !v.isValid() || v.isNull();
    }
}

static int bindDirectly(sqlite3_stmt *st, int i, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString *text = static_cast<const QString *>(v.constData());
        if (text->isNull())
            return sqlite3_bind_null(st, i);
        return sqlite3_bind_text16(st, i, text->utf16(), int(text->size() * 2), SQLITE_STATIC);
    }
    case QMetaType::Double:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, v.toInt());
    default:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    }
}

// A statement's error in the program's numbers.
static DbError engineError(sqlite3 *db, int rc)
{
    return toDbError(QSqlError(QStringLiteral("Unable to execute statement"), QString::fromUtf8(sqlite3_errmsg(db)),
                               QSqlError::StatementError, QString::number(rc)));
}

// A column's value as the driver gives it: whole numbers as 64-bit integers, no value as a
// null text. A text equal to the row before's value (`above`, if any) shares its text: a
// print reads thousands of lines whose paths, units and remarks repeat.
static QVariant columnValue(sqlite3_stmt *st, int i, const QVariant *above)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default: {
        const QStringView text(static_cast<const QChar *>(sqlite3_column_text16(st, i)),
                               sqlite3_column_bytes16(st, i) / 2);
        if (above && !above->isNull() && above->typeId() == QMetaType::QString
            && *static_cast<const QString *>(above->constData()) == text)
            return *above;
        return QVariant(text.toString());
    }
    }
}

Recordset Database::query(const QString &sql, const QVariantList &params, DbError *error) const
{
    if (!d_) {
        notOpen(error);
        return {};
    }
    if (refused(error))
        return {};
    // Straight from the engine when every parameter allows: a print reads thousands of
    // rows, and the driver's work for each value costs more than the engine's.
    sqlite3 *db = engineOf(connection());
    bool direct = db != nullptr;
    for (const QVariant &v : params)
        direct = direct && bindsDirectly(v);
    sqlite3_stmt *st = nullptr;
    int rc = SQLITE_OK;
    if (direct) {
        const void *tail = nullptr;
        rc = sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * 2), &st, &tail);
        // More than one statement, or none: the driver's own answer.
        const qsizetype used = static_cast<const ushort *>(tail) - sql.utf16();
        if (rc == SQLITE_OK && (!st || !sql.mid(used).trimmed().isEmpty())) {
            sqlite3_finalize(st);
            direct = false;
        }
    }
    if (direct) {
        for (int i = 0; i < params.size() && rc == SQLITE_OK; ++i)
            rc = bindDirectly(st, i + 1, params[i]);
        QStringList names;
        QList<QVariantList> rows;
        if (rc == SQLITE_OK) {
            const int columns = sqlite3_column_count(st);
            for (int i = 0; i < columns; ++i)
                names << QString(static_cast<const QChar *>(sqlite3_column_name16(st, i))).remove(QLatin1Char('"'));
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                const QVariant *above = rows.isEmpty() ? nullptr : rows.constLast().constData();
                QVariantList row;
                row.reserve(columns);
                for (int i = 0; i < columns; ++i)
                    row << columnValue(st, i, above ? above + i : nullptr);
                rows << row;
            }
        }
        const DbError e = rc == SQLITE_DONE ? DbError{} : engineError(db, rc);
        sqlite3_finalize(st);
        if (error)
            *error = e;
        return e ? Recordset() : Recordset(names, rows);
    }
    QSqlQuery q(connection());
    if (!runQuery(q, sql, params, error))
        return {};
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        rows << row;
    }
    return Recordset(names, rows);
}

// Whether a statement changes the file (by its first word): such a statement outside a
// transaction takes the write lock as every write does.
static bool changesFile(const QString &sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    qsizetype end = i;
    while (end < sql.size() && sql[end].isLetter())
        ++end;
    static const QStringList writes = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                       QStringLiteral("REPLACE"), QStringLiteral("CREATE"), QStringLiteral("DROP"),
                                       QStringLiteral("ALTER")};
    const QString word = sql.mid(i, end - i);
    return std::any_of(writes.cbegin(), writes.cend(),
                       [&](const QString &w) { return word.compare(w, Qt::CaseInsensitive) == 0; });
}

template <typename F> bool Database::asWrite(const QString &sql, DbError *error, F run) const
{
    if (refused(error))
        return false;
    if (inTransaction() || !changesFile(sql))
        return run();
    WriteLock lock(*this, error);
    return lock.isHeld() && run() && lock.commit(error);
}

bool Database::execute(const QString &sql, const QVariantList &params, DbError *error) const
{
    if (!d_)
        return notOpen(error);
    return asWrite(sql, error, [&] {
        QSqlQuery q(connection());
        return runQuery(q, sql, params, error);
    });
}

bool Database::executeEach(const QString &sql, const QList<QVariantList> &paramRows,
                           DbError *error) const
{
    return executeEach(
        sql, paramRows.size(), [&paramRows](qsizetype row, QVariantList &values) { values = paramRows[row]; },
        error);
}

bool Database::executeEach(const QString &sql, qsizetype rowCount,
                           const std::function<void(qsizetype row, QVariantList &values)> &rowValues,
                           DbError *error) const
{
    if (!d_)
        return notOpen(error);
    return asWrite(sql, error, [&] { return runEach(sql, rowCount, rowValues, error); });
}

bool Database::runEach(const QString &sql, qsizetype rowCount,
                       const std::function<void(qsizetype row, QVariantList &values)> &rowValues,
                       DbError *error) const
{
    // A run whose values the engine takes goes straight to it: the driver's own work for
    // each run costs more than the engine's, and a print inserts thousands of rows. Any
    // other run goes through the driver.
    sqlite3 *db = engineOf(connection());
    sqlite3_stmt *st = nullptr;
    std::optional<QSqlQuery> driven;
    int drivenBound = 0;
    auto fail = [&](const DbError &e) {
        sqlite3_finalize(st);
        if (error)
            *error = e;
        return false;
    };
    QVariantList values;
    for (qsizetype row = 0; row < rowCount; ++row) {
        values.clear();
        rowValues(row, values);
        if (db && std::all_of(values.cbegin(), values.cend(), bindsDirectly)) {
            if (!st) {
                const int prepared = sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * 2), &st, nullptr);
                if (prepared != SQLITE_OK)
                    return fail(engineError(db, prepared));
            }
            sqlite3_reset(st);
            // Texts are bound in place: nothing of the run before may stay bound.
            sqlite3_clear_bindings(st);
            int rc = SQLITE_OK;
            for (int i = 0; i < values.size() && rc == SQLITE_OK; ++i)
                rc = bindDirectly(st, i + 1, values[i]);
            if (rc == SQLITE_OK)
                rc = sqlite3_step(st);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW)
                return fail(engineError(db, rc == SQLITE_OK ? sqlite3_errcode(db) : rc));
        } else {
            if (!driven) {
                driven.emplace(connection());
                if (!driven->prepare(sql))
                    return fail(toDbError(driven->lastError()));
            }
            // The driver keeps what the run before bound where this one binds nothing.
            for (int i = 0; i < std::max(int(values.size()), drivenBound); ++i)
                driven->bindValue(i, values.value(i));
            drivenBound = std::max(int(values.size()), drivenBound);
            if (!driven->exec())
                return fail(toDbError(driven->lastError()));
        }
    }
    sqlite3_finalize(st);
    if (error)
        *error = {};
    return true;
}

qint64 Database::changesByOthers() const
{
    sqlite3 *db = d_ ? engineOf(connection()) : nullptr;
    sqlite3_stmt *st = nullptr;
    if (!db || sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return -1;
    }
    const qint64 version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return version;
}

int Database::executeCount(const QString &sql, const QVariantList &params, DbError *error) const
{
    if (!d_) {
        notOpen(error);
        return -1;
    }
    int rows = -1;
    const bool ok = asWrite(sql, error, [&] {
        QSqlQuery q(connection());
        if (!runQuery(q, sql, params, error))
            return false;
        rows = q.numRowsAffected();
        return true;
    });
    return ok ? rows : -1;
}

bool Database::executeOneRow(const QString &sql, const QVariantList &params, DbError *error) const
{
    const int rows = executeCount(sql, params, error);
    if (rows < 0)
        return false;
    if (rows == 0) {
        if (error)
            *error = {DbErrors::RecordDeleted, QStringLiteral("資料已被刪除或變更。")};
        return false;
    }
    return true;
}

bool Database::executeScript(const QString &script, DbError *error) const
{
    if (!d_)
        return notOpen(error);
    // Statements end with ";" at a line end; "--" lines are comments.
    QString current;
    const QStringList lines = script.split('\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QStringLiteral("--")) || line.isEmpty())
            continue;
        current += line + '\n';
        if (line.endsWith(';')) {
            if (!execute(current, {}, error))
                return false;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        return execute(current, {}, error);
    return true;
}

QStringList Database::columnNames(const QString &table) const
{
    QStringList names;
    // An unreadable table gives no names; insertRow then refuses the write with its own error.
    const Recordset rs = query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(sqlName(table)), {}, IgnoreDbError);
    return rs.fieldNames();
}

bool Database::insertRow(const QString &table, const QVariantList &values, DbError *error) const
{
    if (refused(error))
        return false;
    const QStringList cols = columnNames(table);
    if (cols.isEmpty() || values.size() > cols.size()) {
        if (error)
            *error = DbError{-1, QStringLiteral("資料表 %1 的欄位不符").arg(table)};
        return false;
    }
    QStringList names, marks;
    for (int i = 0; i < values.size(); ++i) {
        names << sqlName(cols[i]);
        marks << QStringLiteral("?");
    }
    return execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(sqlName(table), names.join(", "), marks.join(", ")),
                   values, error);
}

bool Database::commit(DbError *error) const
{
    if (!d_)
        return notOpen(error);
    QSqlDatabase c = connection();
    if (!c.commit()) {
        if (error)
            *error = toDbError(c.lastError());
        c.rollback();
        return false;
    }
    if (error)
        *error = {};
    return true;
}

void Database::rollback() const
{
    if (d_)
        connection().rollback();
}

bool Database::inTransaction() const
{
    sqlite3 *db = d_ ? (d_->engine ? d_->engine : engineOf(connection())) : nullptr;
    return db && sqlite3_get_autocommit(db) == 0;
}

QStringList Database::filesLockedHere()
{
    QStringList files;
    const QMutexLocker lock(&registryMutex());
    for (const Connection *c : std::as_const(registry()))
        if (c->engine && sqlite3_get_autocommit(c->engine) == 0 && !files.contains(c->path))
            files << c->path;
    files.sort();
    return files;
}

// --- waiting for another copy's lock ---------------------------------------------------

namespace {

LockWait::Show &installedShow()
{
    static LockWait::Show show;
    return show;
}

int &waitCap()
{
    static int cap = -1;
    return cap;
}

int &waitsRunning()
{
    static int running = 0;
    return running;
}

// A lock free within this is no wait worth telling.
constexpr int AtOnceMs = 100;
// How long the window runs between two tries while the wait is shown.
constexpr int StepMs = 50;

bool isBusy(int rc)
{
    return (rc & 0xff) == SqliteBusy || (rc & 0xff) == SqliteLocked;
}

// BEGIN IMMEDIATE, waiting up to `ms` for another holder of the lock.
int beginImmediate(sqlite3 *engine, int ms)
{
    sqlite3_busy_timeout(engine, std::max(ms, 0));
    const int rc = sqlite3_exec(engine, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(engine, BusyTimeoutMs);
    return rc;
}

} // namespace

namespace LockWait {

void install(Show show) { installedShow() = std::move(show); }

void capWaits(int ms) { waitCap() = ms; }

bool running() { return waitsRunning() > 0; }

QString waitingText(const QString &file)
{
    return QStringLiteral("另一個 Vosk III 程式（這部電腦上的另一份程式，或另一部工作站）\n"
                          "正在使用資料庫 %1，正在等候它用完。\n"
                          "它用完後會自動繼續；\n按「取消」則不執行這個動作，也不變更任何資料。")
        .arg(QFileInfo(file).fileName());
}

} // namespace LockWait

WriteLock::WriteLock(const Database &db, int waitMs, DbError *error) : db_(db)
{
    sqlite3 *engine = db_.isOpen() ? engineOf(db_.connection()) : nullptr;
    if (!engine) {
        notOpen(error);
        return;
    }
    // Inside a store whose lock was refused: refused alike, at once.
    if (DbError refusal; db_.refused(&refusal)) {
        refuse(refusal, error);
        return;
    }
    if (sqlite3_get_autocommit(engine) == 0) {
        // The outer transaction holds (or takes) the lock; this one is part of it.
        held_ = joined_ = true;
        if (error)
            *error = {};
        return;
    }
    if (waitCap() >= 0)
        waitMs = std::min(waitMs, waitCap());
    waitMs = std::max(waitMs, 0);
    QElapsedTimer since;
    since.start();
    const auto left = [&] { return int(std::max<qint64>(0, waitMs - since.elapsed())); };
    int rc = beginImmediate(engine, std::min(waitMs, AtOnceMs));
    std::unique_ptr<LockWait::Shown> shown;
    bool cancelled = false;
    {
        const QScopedValueRollback<int> running(waitsRunning(), waitsRunning() + 1);
        while (isBusy(rc) && left() > 0) {
            if (!shown && installedShow())
                shown = installedShow()(db_.fileName());
            if (!shown) {
                // Nothing to show it with: the engine's own wait.
                rc = beginImmediate(engine, left());
                break;
            }
            if (!shown->runFor(std::min(StepMs, left()))) {
                cancelled = true;
                break;
            }
            rc = beginImmediate(engine, std::min(StepMs, left()));
        }
        shown.reset();
    }
    if (rc == SQLITE_OK) {
        held_ = true;
        if (error)
            *error = {};
        return;
    }
    refuse(cancelled     ? DbError{DbErrors::Cancelled, QStringLiteral("已取消，未變更任何資料。")}
           : isBusy(rc) ? DbError{DbErrors::InUse, InUseText()}
                        : engineError(engine, rc),
           error);
}

void WriteLock::refuse(const DbError &refusal, DbError *error)
{
    refusal_ = refusal;
    refusing_ = db_.d_;
    if (refusing_->refusingLocks++ == 0)
        refusing_->refusal = refusal;
    if (error)
        *error = refusal;
}

WriteLock::~WriteLock()
{
    if (held_ && !joined_)
        db_.rollback();
    if (refusing_ && --refusing_->refusingLocks == 0)
        refusing_->refusal = {};
}

bool WriteLock::commit(DbError *error)
{
    if (!held_) {
        // Never taken (or already ended): nothing of it may count as stored.
        if (error)
            *error = refusing_ ? refusal_ : DbError{-1, QStringLiteral("未取得資料庫的寫入鎖定，未儲存任何變更。")};
        return false;
    }
    held_ = false;
    if (joined_) {
        if (error)
            *error = {};
        return true;
    }
    return db_.commit(error);
}
