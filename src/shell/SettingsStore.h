#pragma once
// What the settings window writes: the firm's record, the super user's password and
// the three folders of Mdbpath.ini; and the telling of a settings file that cannot be read.
#include "platform/database/Database.h"

#include <QString>
#include <QStringList>

// The six columns of the company row by position (name, address, telephone, fax, tax
// number, e-mail); six empty texts when the table has no row.
QStringList ReadCompany(const Database &db, DbError *error);
// Writes the columns whose `typed` text differs from `read` (the row as the window read it),
// and only those, into the company row under the write lock, inserting the row when the
// table is empty; the other columns keep what other workstations stored. A changed column
// that another workstation changed (to another text) since it was read is not overwritten:
// nothing is stored, *changedElsewhere gets its position and the error is RecordChanged.
// *stored gets the row as stored afterwards, read under the same lock (as it was on a
// refusal; empty after any other failure).
bool WriteCompany(const Database &db, const QStringList &read, const QStringList &typed,
                  QList<int> *changedElsewhere, QStringList *stored, DbError *error);

// Stores the hash of a new password in the super user's row under the write lock; fails
// (3167) without the row.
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
