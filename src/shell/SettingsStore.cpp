/*
 * Carries out the settings window's writes: the company row, the super user's password hash and
 * the three folders, and a once-per-text warning. WriteCompany and ChangeSuperPassword take
 * WriteLock, read under it and commit. ApplyFolders opens and write-tests the new main database
 * before rewriting Mdbpath.ini, and only then updates Shared.
 */
#include "shell/SettingsStore.h"

#include "common/Password.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Config.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QSet>

static const QString CompanyTable = QStringLiteral("company");

QStringList ReadCompany(const Database &db, DbError *error)
{
    const Recordset rs = db.query(QStringLiteral("SELECT * FROM ") + sqlName(CompanyTable), {}, error);
    QStringList values;
    // Always six texts, so callers may index 0 to 5. With no row each one is empty.
    for (int i = 0; i < 6; ++i)
        values << (rs.eof() ? QString() : rs.text(i));
    return values;
}

bool WriteCompany(const Database &db, const QStringList &read, const QStringList &typed,
                  QList<int> *changedElsewhere, QStringList *stored, DbError *error)
{
    DbError e;
    QList<int> elsewhere;
    QStringList now;
    const auto store = [&] {
        const QStringList columns = db.columnNames(CompanyTable);
        // Checked before the lock is taken, because the loop below names columns[i] for i up to 5.
        if (columns.size() < 6) {
            e = {3265, QStringLiteral("company 資料表的欄位不足")};
            return false;
        }
        // Taken before the first read: what is compared below stays as read until the commit.
        WriteLock lock(db, &e);
        if (!lock.isHeld())
            return false;
        const Recordset count = db.query(QStringLiteral("SELECT COUNT(*) FROM ") + sqlName(CompanyTable), {}, &e);
        if (e)
            return false;
        now = ReadCompany(db, &e);
        if (e)
            return false;
        QStringList sets;
        QVariantList params;
        for (int i = 0; i < 6; ++i) {
            // Unchanged columns are neither compared nor written, so another workstation's change
            // to them survives. With read "A" and typed "B", a stored "A" or "B" passes and a
            // stored "C" is a conflict.
            if (typed.value(i) == read.value(i))
                continue;
            if (now[i] != read.value(i) && now[i] != typed.value(i))
                elsewhere << i;
            sets << sqlName(columns[i]) + QStringLiteral(" = ?");
            params << typed.value(i);
        }
        if (!elsewhere.isEmpty()) {
            e = {DbErrors::RecordChanged, QStringLiteral("資料已被刪除或變更。")};
            return false;
        }
        // An empty table gets all six typed texts, unchanged ones included. Otherwise only the
        // changed columns are set, and no statement runs when none changed.
        if (count.field(0).toInt() == 0) {
            QVariantList row;
            for (int i = 0; i < 6; ++i)
                row << typed.value(i);
            if (!db.insertRow(CompanyTable, row, &e))
                return false;
        } else if (!sets.isEmpty()
                   && !db.execute(QStringLiteral("UPDATE ") + sqlName(CompanyTable) + QStringLiteral(" SET ")
                                      + sets.join(QStringLiteral(", ")),
                                  params, &e)) {
            return false;
        }
        if (!lock.commit(&e))
            return false;
        for (int i = 0; i < 6; ++i)
            if (typed.value(i) != read.value(i) || count.field(0).toInt() == 0)
                now[i] = typed.value(i);
        return true;
    };
    const bool ok = store();
    if (!ok && elsewhere.isEmpty())
        now.clear();
    if (changedElsewhere)
        *changedElsewhere = elsewhere;
    if (stored)
        *stored = now;
    if (error)
        *error = ok ? DbError{} : e;
    return ok;
}

bool ChangeSuperPassword(const Database &db, const QString &newPassword, DbError *error)
{
    // Hashed before the lock is taken, so a failed hash leaves the database untouched.
    const QString hash = hashPassword(newPassword);
    if (hash.isEmpty()) {
        if (error)
            *error = {3000, QStringLiteral("無法產生密碼的雜湊值")};
        return false;
    }
    WriteLock lock(db, error);
    // Each step runs only when the one before it succeeded, so the commit follows only a stored
    // hash.
    return lock.isHeld()
        && db.executeOneRow(QStringLiteral("UPDATE \"super\" SET \"super_pass\" = ? WHERE \"super_id\" = ?"),
                            {hash, Config::superUserId()}, error)
        && lock.commit(error);
}

bool ApplyFolders(const QString &dbFolder, const QString &templateFolder,
                  const QString &docFolder, QString *error)
{
    DbError e;
    const Database db = ProgramFolder::openMainDatabase(dbFolder, &e);
    // `error` must not be null: every failure below writes to it unchecked.
    if (!db.isOpen()) {
        *error = DatabaseOpenFailureText(dbFolder + '/' + Config::MainDbFile, e);
        return false;
    }
    // The same write test as at start: a folder the program cannot write into is refused
    // now, not found out at the first save.
    QString failed;
    if (!ProgramFolder::checkDatabasesWritable(db, &failed, &e)) {
        *error = DatabaseWriteFailureText(
            failed, e, QStringLiteral("請確認此資料夾及其中的檔案可以寫入後，再套用。"));
        return false;
    }
    // The three lines go in the order database, templates, documents. Shared changes only after
    // the file is written, so a failed write leaves the running program on its old folders.
    const QString unwritten = ProgramFolder::writeSettings(QStringLiteral("Mdbpath.ini"),
                                                           {dbFolder, templateFolder, docFolder});
    if (!unwritten.isEmpty()) {
        *error = unwritten + QStringLiteral("\n路徑未套用。");
        return false;
    }
    Shared.DbFolder = dbFolder;
    Shared.TemplateFolder = templateFolder;
    Shared.DocFolder = docFolder;
    Shared.MainDb = db;
    return true;
}

void TellUnreadSettings(const QString &text)
{
    // Lives for the whole run: the same text is shown once, and a different text is shown again.
    static QSet<QString> told;
    if (text.isEmpty() || told.contains(text))
        return;
    told.insert(text);
    Dialogs::msgBox(text, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}
