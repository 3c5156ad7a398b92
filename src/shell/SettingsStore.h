#pragma once
// What the settings window writes: the firm's record, the super user's password and
// the three folders of Mdbpath.ini; and the telling of a settings file that cannot be read.
#include "platform/database/Database.h"

#include <QString>
#include <QStringList>

// The six columns of the company row by position (name, address, telephone, fax, tax
// number, e-mail); six empty texts when the table has no row.
QStringList ReadCompany(const Database &db, DbError *error);
// Writes the six columns into the company row, inserting the row when the table is empty.
bool WriteCompany(const Database &db, const QStringList &values, DbError *error);

// Stores the hash of a new password in the super user's row; fails (3167) without the row.
bool ChangeSuperPassword(const Database &db, const QString &newPassword, DbError *error);

// Opens the main database in the new database folder first and tries a write on it as
// the start does; only when both work is Mdbpath.ini rewritten and are the folders and MainDb of the shared state replaced.
// On failure nothing changes and `error` says why.
bool ApplyFolders(const QString &dbFolder, const QString &templateFolder,
                  const QString &docFolder, QString *error);

// Tells the user why a settings file could not be read or written and what the program
// does instead (a warning), once a run for each such text: the files are read at every
// window's load and Of.ini is written at every close. An empty text tells nothing.
void TellUnreadSettings(const QString &text);
