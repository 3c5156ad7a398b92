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
    for (int i = 0; i < 6; ++i)
        values << (rs.eof() ? QString() : rs.text(i));
    return values;
}

bool WriteCompany(const Database &db, const QStringList &values, DbError *errorOut)
{
    DbError local;
    DbError *error = errorOut ? errorOut : &local;
    const QStringList columns = db.columnNames(CompanyTable);
    if (columns.size() < 6) {
        *error = {3265, QStringLiteral("company 資料表的欄位不足")};
        return false;
    }
    QVariantList params;
    for (int i = 0; i < 6; ++i)
        params << values.value(i);

    Transaction t(db, error);
    if (!t.isActive())
        return false;
    const Recordset count = db.query(QStringLiteral("SELECT COUNT(*) FROM ") + sqlName(CompanyTable), {}, error);
    if (*error)
        return false;
    if (count.field(0).toInt() == 0) {
        if (!db.insertRow(CompanyTable, params, error))
            return false;
    } else {
        QStringList sets;
        for (int i = 0; i < 6; ++i)
            sets << sqlName(columns[i]) + QStringLiteral(" = ?");
        if (!db.execute(QStringLiteral("UPDATE ") + sqlName(CompanyTable) + QStringLiteral(" SET ")
                            + sets.join(QStringLiteral(", ")),
                        params, error))
            return false;
    }
    return t.commit(error);
}

bool ChangeSuperPassword(const Database &db, const QString &newPassword, DbError *error)
{
    const QString hash = hashPassword(newPassword);
    if (hash.isEmpty()) {
        if (error)
            *error = {3000, QStringLiteral("無法產生密碼的雜湊值")};
        return false;
    }
    return db.executeOneRow(QStringLiteral("UPDATE \"super\" SET \"super_pass\" = ? WHERE \"super_id\" = ?"),
                            {hash, Config::superUserId()}, error);
}

bool ApplyFolders(const QString &dbFolder, const QString &templateFolder,
                  const QString &docFolder, QString *error)
{
    DbError e;
    const Database db = ProgramFolder::openMainDatabase(dbFolder, &e);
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
    static QSet<QString> told;
    if (text.isEmpty() || told.contains(text))
        return;
    told.insert(text);
    Dialogs::msgBox(text, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}
