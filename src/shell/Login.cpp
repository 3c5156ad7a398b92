#include "shell/Login.h"

#include "common/Password.h"
#include "shell/Config.h"

LoginResult CheckLogin(const Database &db, const QString &userName, const QString &password)
{
    LoginResult result;
    const Recordset su = db.query(QStringLiteral("SELECT \"super_pass\" FROM \"super\" WHERE \"super_id\" = ?"),
                                  {Config::superUserId()});
    result.superRowFound = !su.eof();
    result.superPassword = su.text(0);
    if (result.superRowFound && userName == Config::superUserId()
        && verifyPassword(password, result.superPassword)) {
        result.outcome = LoginResult::SuperUser;
        result.rights = AllRights;
        return result;
    }

    // The name column may compare without regard to case; only the exact name counts.
    Recordset staff = db.query(
        QStringLiteral("SELECT \"中文姓名\", \"英文姓名\", \"pass\", \"權限\" FROM \"員工\" "
                       "WHERE \"英文姓名\" = ? ORDER BY \"員工編號\""),
        {userName});
    for (; !staff.eof(); staff.moveNext()) {
        if (staff.text(1) != userName)
            continue;
        if (verifyPassword(password, staff.text(2))) {
            result.outcome = LoginResult::Staff;
            result.staffName = staff.text(0);
            result.staffPassword = staff.text(2);
            result.rights = qint16(staff.field(3).toInt());
        }
        break;
    }
    return result;
}
