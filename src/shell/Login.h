#pragma once
// The login check: the built-in super user first, then the staff row of the login name.
#include "platform/database/Database.h"

#include <QString>

struct LoginResult {
    enum Outcome { Failed, SuperUser, Staff };
    Outcome outcome = Failed;
    bool superRowFound = false;   // the super user's row exists
    QString superPassword;        // its stored password value
    QString staffName;            // 中文姓名 of the staff member who logged in
    QString staffPassword;        // the stored pass value of the staff member
    qint16 rights = 0;            // 權限 of the staff member; every right for the super user
    DbError error;                // set when the accounts could not be read (outcome Failed)
};

inline constexpr qint16 AllRights = 4095;

// Names are compared exactly, case included; a login name stored twice in different
// cases logs in with the row whose name matches exactly. The super user's name is the
// super user's alone (a staff row of that name does not log in by it). Every attempt
// checks one password hash, also for a name that no row holds. A password stored as
// plain text that matches is stored hashed from then on.
LoginResult CheckLogin(const Database &db, const QString &userName, const QString &password);
