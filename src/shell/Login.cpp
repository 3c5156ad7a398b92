#include "shell/Login.h"

#include "common/Password.h"
#include "shell/Config.h"

// Every check pays for one hash, whether the stored value is a hash, plain text, empty or
// missing (no such name): how long a refusal takes tells nothing about the accounts.
static bool verifyAtFullCost(const QString &typed, const QString &stored)
{
    if (isPasswordHash(stored))
        return verifyPassword(typed, stored);
    verifyPassword(typed, unusablePasswordHash());
    return verifyPassword(typed, stored);
}

// A password still stored as plain text is stored hashed once it has been typed right.
// Returns the value stored afterwards; the plain value stays when the write fails (the
// login goes on: the user did give the right password).
static QString storeHashed(const Database &db, const QString &sql, const QString &typed,
                           const QString &key, const QString &stored)
{
    if (isPasswordHash(stored))
        return stored;
    const QString hash = hashPassword(typed);
    // Deliberate: a failed rehash keeps the plain value, tried again at the next login.
    if (hash.isEmpty() || !db.executeOneRow(sql, {hash, key, stored}, IgnoreDbError))
        return stored;
    return hash;
}

LoginResult CheckLogin(const Database &db, const QString &userName, const QString &password)
{
    LoginResult result;
    const Recordset su = db.query(QStringLiteral("SELECT \"super_pass\" FROM \"super\" WHERE \"super_id\" = ?"),
                                  {Config::superUserId()}, &result.error);
    if (result.error)
        return result;
    result.superRowFound = !su.eof();
    result.superPassword = su.text(0);
    // The super user's name is checked against the super user's password only: one
    // check, as for any other name.
    if (result.superRowFound && userName == Config::superUserId()) {
        if (!verifyAtFullCost(password, result.superPassword))
            return result;
        result.outcome = LoginResult::SuperUser;
        result.rights = AllRights;
        result.superPassword = storeHashed(
            db, QStringLiteral("UPDATE \"super\" SET \"super_pass\" = ? WHERE \"super_id\" = ? AND \"super_pass\" = ?"),
            password, Config::superUserId(), result.superPassword);
        return result;
    }

    // The name column may compare without regard to case; only the exact name counts.
    Recordset staff = db.query(
        QStringLiteral("SELECT \"中文姓名\", \"英文姓名\", \"pass\", \"權限\" FROM \"員工\" "
                       "WHERE \"英文姓名\" = ? ORDER BY \"員工編號\""),
        {userName}, &result.error);
    if (result.error)
        return result;
    while (!staff.eof() && staff.text(1) != userName)
        staff.moveNext();
    const QString stored = staff.eof() ? QString() : staff.text(2);
    if (!verifyAtFullCost(password, stored) || staff.eof())
        return result;
    result.outcome = LoginResult::Staff;
    result.staffName = staff.text(0);
    result.staffPassword = storeHashed(
        db, QStringLiteral("UPDATE \"員工\" SET \"pass\" = ? WHERE \"中文姓名\" = ? AND \"pass\" = ?"),
        password, result.staffName, stored);
    result.rights = qint16(staff.field(3).toInt());
    return result;
}
