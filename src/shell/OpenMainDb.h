#pragma once
#include "platform/database/Database.h"

#include <QString>

// Reads Mdbpath.ini into the three folders and opens the main database into
// Shared.MainDb; asks for the database folder once when the file cannot be found.
// Reports failures itself; true when Shared.MainDb is open afterwards.
bool OpenMainDb();

// Checks at start that the main, statistics and report databases can be written, so that
// a read-only folder or file is not found out at the first save. Reports a failure itself.
// Never waits for another copy: a database another copy is writing (a print, a save) is
// checked without its lock, and the start goes on.
bool CheckDatabasesWritable();

// Installs the program folder on a start that finds it empty; the super user's first
// password is taken from VOSK_SUPER_PASSWORD or asked for, twice to confirm it. False
// when the user gave up (nothing is written) or the install failed (already reported).
// A start that meets another one installing waits and uses the folder it installed.
bool EnsureProgramFolder();

// The user's text for a database file that could not be opened; the error's number and
// text follow (for 3260: another copy or workstation is using it, try again later).
QString DatabaseOpenFailureText(const QString &file, const DbError &error);

// The user's text for a database that failed the write test: not writable now (3260,
// whose text says another copy or workstation is using it), or not writable, then `advice`;
// the error's number and text follow.
QString DatabaseWriteFailureText(const QString &file, const DbError &error, const QString &advice);
