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
    // The user chose 取消 while the action waited for another copy: not a failure to tell.
    bool cancelled() const;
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
// The user stopped a wait for another copy's lock (取消): nothing was changed, and there
// is nothing to tell.
constexpr int Cancelled = 3059;
}

// What a refusal for a lock still held after the wait says, in the program's words (the
// description of 3260): no engine text reaches the user.
QString InUseText();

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
    // The engine opened the file for reading only (the file or its folder cannot be written).
    bool isReadOnly() const;
    void close() { d_.reset(); }

    // Every statement call takes its error result: pass &error and act on it, or pass
    // IgnoreDbError where a failure truly changes nothing (say why at the call).
    // A statement that writes (INSERT, UPDATE, DELETE, REPLACE, CREATE, DROP, ALTER) run
    // outside a transaction takes the write lock as a WriteLock does, so that its wait for
    // another copy is shown and can be cancelled like every other. Reads wait, unshown, only
    // while another copy commits, which is short.
    // While a WriteLock that was not taken lives, every statement on its connection fails
    // with that lock's error (3059 after 取消, 3260 after the wait): a store whose lock was
    // refused never writes part of itself, each statement under a lock of its own.
    Recordset query(const QString &sql, const QVariantList &params, DbError *error) const;
    bool execute(const QString &sql, const QVariantList &params, DbError *error) const;
    // A number that changes whenever another connection has committed a change to the
    // file (this connection's own changes leave it); -1 when it cannot be read.
    qint64 changesByOthers() const;
    // Runs one statement once for each parameter list, prepared once (bulk inserts); stops
    // at the first failure. Outside a transaction a run that writes is one write (under a
    // WriteLock of its own): a failure takes back the rows before it.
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

    // A transaction is open on this connection (statements join it).
    bool inTransaction() const;
    // The database files on which this program has a transaction open right now: other
    // copies of the program wait for each of them. Nothing may wait for the user then
    // (the message seam checks it).
    static QStringList filesLockedHere();

    QSqlDatabase connection() const;

    struct Connection;   // one open file, shared by the copies of a Database

private:
    friend class WriteLock;
    // True, with the refusal in *error, while a WriteLock not taken lives on this connection.
    bool refused(DbError *error) const;
    bool commit(DbError *error) const;
    void rollback() const;
    // Runs a statement that changes the file outside a transaction under a WriteLock of
    // its own, so that it waits its turn as every write does.
    template <typename F> bool asWrite(const QString &sql, DbError *error, F run) const;
    bool runEach(const QString &sql, qsizetype rowCount,
                 const std::function<void(qsizetype row, QVariantList &values)> &rowValues,
                 DbError *error) const;

    std::shared_ptr<Connection> d_;
};

// How the program waits for a lock another copy holds: the user interface installs how the
// wait is shown (a wait window with the reason and 取消, the window repainting meanwhile);
// without it (tools, the tests of this layer) a wait is a plain sleep. One mechanism for
// every wait for another copy's write lock: each WriteLock, and so each write.
namespace LockWait {
// One wait as shown: made when the lock was not free almost at once, gone when the wait
// ends (lock taken, given up or cancelled).
class Shown {
public:
    virtual ~Shown() = default;
    // Lets the program run (repaint, timers, the wait window's 取消) for about `ms`
    // milliseconds; false once the user chose 取消.
    virtual bool runFor(int ms) = 0;
};
// Makes the shown wait for the database file `file`.
using Show = std::function<std::unique_ptr<Shown>(const QString &file)>;
void install(Show show);
// What the wait says: that another copy of the program or another workstation is using
// the database `file`, and that the program goes on by itself once it is free.
QString waitingText(const QString &file);
// Caps every wait at `ms` (tests that let a wait run out); a negative value lifts the cap.
void capWaits(int ms);
// A WriteLock is waiting for another copy right now (the program's timers run meanwhile,
// and nothing may ask or tell the user anything).
bool running();
}

// "A write transaction that waits its turn": the database's write lock, taken before the
// first statement (BEGIN IMMEDIATE) and held until commit, so that what is read meanwhile
// stays as read until it is written, however many programs share the file. Every store that
// reads and then writes takes one before its first statement. When another program holds
// the lock, taking it waits up to `waitMs` (told by LockWait after a moment; the user may
// cancel: 3059), then gives up with 3260 and InUseText. Rolls back unless committed.
// Inside a transaction already open on the connection (an outer WriteLock) it joins it:
// committing and rolling back are then the outer one's.
//
// A lock that was not taken refuses, for as long as it lives, every statement on its
// connection and every other WriteLock there, with its own error (and commit() too): what
// follows it cannot write without it, nor wait a second time.
//
// Nothing inside may ask or tell the user anything: a step that fails returns its error,
// the lock is released (rolled back), and the caller tells it afterwards.
class WriteLock {
public:
    // How long a user's command waits for another copy before it gives up.
    static constexpr int DefaultWaitMs = 60000;
    WriteLock(const Database &db, int waitMs, DbError *error);
    WriteLock(const Database &db, DbError *error) : WriteLock(db, DefaultWaitMs, error) {}
    ~WriteLock();
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;
    [[nodiscard]] bool isHeld() const { return held_; }
    bool commit(DbError *error);

private:
    void refuse(const DbError &refusal, DbError *error);

    const Database &db_;
    bool held_ = false;
    bool joined_ = false;
    // The connection this lock refuses statements on, while it lives; null once taken.
    std::shared_ptr<Database::Connection> refusing_;
    DbError refusal_;
};

// A double-quoted SQL identifier (table and column names are never user input, but
// several are Chinese and some clash with keywords).
QString sqlName(const QString &identifier);

// The error numbers of the program from an engine error.
DbError toDbError(const QSqlError &error);
