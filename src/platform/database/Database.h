#pragma once
// The program's database layer: SQLite files through QtSql. Every statement binds its
// values; no value is ever pasted into SQL text. Errors carry the numbers the program
// reacts to (3022 duplicate key, 3024 file not found, 3043 disk error, 3044 folder not
// found, 3260 in use by another program); any other error keeps the engine's code and
// text.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QSqlDatabase;
class QSqlError;

struct DbError {
    int number = 0;        // 0: no error
    QString description;
    explicit operator bool() const { return number != 0; }
};

namespace DbErrors {
constexpr int DuplicateKey = 3022;
constexpr int FileNotFound = 3024;
constexpr int DiskError = 3043;
constexpr int FolderNotFound = 3044;
// The file system refuses the engine's file locks (a network folder without locking).
constexpr int CannotLock = 3050;
constexpr int RecordDeleted = 3167;
// Another copy of the program changed the record since it was read.
constexpr int RecordChanged = 3197;
// Another program holds the database (a write of its own under way): a later try may work.
constexpr int InUse = 3260;
}

// The rows of one query, read at once; fields by position (table-definition order
// for "SELECT *") and by name. Moves like a recordset: MoveNext, EOF.
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList names, QList<QVariantList> rows);

    bool eof() const { return pos_ >= rows_.size(); }
    void moveNext() { ++pos_; }
    int recordCount() const { return int(rows_.size()); }
    int fieldCount() const { return int(names_.size()); }
    const QStringList &fieldNames() const { return names_; }

    // The current row's field; an invalid QVariant past the end or for an unknown name.
    QVariant field(int index) const;
    QVariant field(const QString &name) const;
    // The field as text: NULL reads "", a whole number without a point.
    QString text(int index) const;
    QString text(const QString &name) const;

    const QList<QVariantList> &rows() const { return rows_; }

private:
    QStringList names_;
    QList<QVariantList> rows_;
    qsizetype pos_ = 0;
};

// Passed as the error result where a statement's failure is deliberately not acted on.
inline constexpr DbError *IgnoreDbError = nullptr;

class Database {
public:
    Database() = default;

    // Opens an existing database file, read-write. Never creates a missing file:
    // a missing file gives 3024, a missing folder 3044. The password is a connection
    // setting kept for a server database; SQLite files rely on file permissions.
    static Database open(const QString &path, const QString &password, DbError *error);
    // Whether the engine can lock the existing file where it lies: some network folders
    // refuse file locks, and programs sharing a database there would damage it. Asks the
    // file system as the engine does, taking no lock. 3050 with the system's reason when
    // not.
    static DbError checkLocking(const QString &path);
    // Creates a new, empty database file (installing the program folder), readable and
    // writable by its owner only: the main database holds the password hashes.
    static Database create(const QString &path, DbError *error);

    bool isOpen() const { return bool(d_); }
    QString fileName() const;
    void close() { d_.reset(); }

    // Every statement call takes its error result: pass &error and act on it, or pass
    // IgnoreDbError where a failure truly changes nothing (say why at the call).
    Recordset query(const QString &sql, const QVariantList &params, DbError *error) const;
    bool execute(const QString &sql, const QVariantList &params, DbError *error) const;
    // A number that changes whenever another connection has committed a change to the
    // file (this connection's own changes leave it); -1 when it cannot be read.
    qint64 changesByOthers() const;
    // Runs one statement once for each parameter list, prepared once (bulk inserts); stops
    // at the first failure.
    bool executeEach(const QString &sql, const QList<QVariantList> &paramRows,
                     DbError *error) const;
    // The same for `rowCount` runs whose parameters `rowValues` puts in an emptied list,
    // row after row in order: thousands of rows need not be held at once.
    bool executeEach(const QString &sql, qsizetype rowCount,
                     const std::function<void(qsizetype row, QVariantList &values)> &rowValues,
                     DbError *error) const;
    // Runs an UPDATE or DELETE meant for exactly one row: touching no row is an error
    // (3167: the record was deleted or changed meanwhile; callers say what failed), so a save never reports
    // success for a write that stored nothing.
    bool executeOneRow(const QString &sql, const QVariantList &params, DbError *error) const;
    // Runs a statement and tells how many rows it touched (-1 on failure).
    int executeCount(const QString &sql, const QVariantList &params, DbError *error) const;
    // Runs a script of statements separated by ";" at line ends (schema files).
    bool executeScript(const QString &script, DbError *error) const;

    // A table's column names in definition order.
    QStringList columnNames(const QString &table) const;

    // Adds a row by column position, in table-definition order.
    bool insertRow(const QString &table, const QVariantList &values, DbError *error) const;

    bool beginTransaction(DbError *error) const;
    // A transaction that holds the write lock from its start: what it reads stays as read
    // until it commits, and a copy of the program writing meanwhile is waited for.
    bool beginWriteTransaction(DbError *error) const;
    bool commit(DbError *error) const;
    void rollback() const;
    // A transaction is open on this connection (statements join it).
    bool inTransaction() const;

    QSqlDatabase connection() const;

private:
    struct Connection;
    std::shared_ptr<Connection> d_;
};

// Runs several statements as one: rolls back unless committed. Inside a transaction
// already open on the connection (a WriteLock) the statements join it: committing and
// rolling back are then the outer one's.
class Transaction {
public:
    enum Kind { Deferred, Write };
    explicit Transaction(const Database &db, DbError *error, Kind kind = Deferred);
    ~Transaction();
    bool isActive() const { return active_; }
    bool commit(DbError *error);

private:
    const Database &db_;
    bool active_ = false;
    bool joined_ = false;
};

// The database's write lock, taken before the first statement (BEGIN IMMEDIATE) and held
// until commit: what is written and read meanwhile is this connection's alone, however
// many programs share the file. Taking it waits up to `waitMs` for another holder, where
// a transaction that reads first could only fail once it came to write. Rolls back
// unless committed.
class WriteLock {
public:
    WriteLock(const Database &db, int waitMs, DbError *error);
    ~WriteLock();
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;
    bool isHeld() const { return held_; }
    bool commit(DbError *error);

private:
    const Database &db_;
    bool held_ = false;
};

// A double-quoted SQL identifier (table and column names are never user input, but
// several are Chinese and some clash with keywords).
QString sqlName(const QString &identifier);

// The error numbers of the program from an engine error.
DbError toDbError(const QSqlError &error);
