#pragma once
// The program folder: the writable data folder holding the ini files, the statistics
// and report databases, the templates and report layouts. $VOSK_HOME when set, else
// ~/.local/share/vosk3.
#include "platform/database/Database.h"

#include <QString>
#include <functional>
#include <optional>

namespace ProgramFolder {

// The error of a file that is there but is not the firm's main database.
inline constexpr int NotMainDatabase = 3343;

QString path();
// A file or folder inside the program folder.
QString file(const QString &name);

// The folders a new program folder's Mdbpath.ini names: database, templates, documents.
QStringList defaultFolders(const QString &folder = path());

// Reads a settings file (Of.ini, auto.ini ...) of the program folder. Returns why it
// could not be read whole, naming the file, for the user; empty when it was read or is
// not there. A line that is no text is then left out of `lines`.
QString readSettings(const QString &name, QStringList *lines);
// Writes a settings file of the program folder whole. Returns why it could not be
// written, naming the file, for the user; empty when it was written.
QString writeSettings(const QString &name, const QStringList &lines);
// The user's text for a settings file at `at` that could not be read.
QString unreadText(const QString &at, const QString &reason);

// True when the folder is missing or empty: the first start installs it.
bool needsInstall(const QString &folder);

// Installs a program folder: the ini files with working defaults, a new main database
// (schema, the super user's row with the given password stored hashed, the pick lists a
// new firm needs), the statistics and report databases, and every file the program
// ships under its install resources (templates, report layouts). The folders it makes
// and the files it writes are its owner's alone; folders that were there already keep
// their permissions. A failed install removes what it made, and only that.
bool install(const QString &folder, const QString &superPassword, QString *error);

enum class InstallResult { AlreadyInstalled, Installed, Cancelled, Failed };
// Installs the folder when it is empty, under a lock beside it: of two starts at once one
// installs, the other waits and finds the folder installed. The password is asked for
// (nullopt: the user gave up) only by the start that installs.
InstallResult installOnce(const QString &folder, const std::function<std::optional<QString>()> &askPassword,
                          QString *error);

// Opens the main database file of a database folder. A file that is not a database, or
// one without the tables of the firm's database (an empty file, another program's
// database), is refused with NotMainDatabase and a description naming the file.
Database openMainDatabase(const QString &dbFolder, DbError *error);

// Tries a write on the database and takes it back: a read-only file, or a folder in
// which the engine cannot make its journal, shows only at the first write. It never waits
// for another copy: while one holds the write lock (a print, a save), the file and its
// folder are checked as the file system shows them instead.
bool checkWritable(const Database &db, DbError *error);

// The write test of checkWritable on the main database and on the program folder's
// statistics and report databases. On failure `file` names the database that failed.
bool checkDatabasesWritable(const Database &mainDb, QString *file, DbError *error);

// Replaces the statistics database's queries by the ones this version ships: a folder
// installed by an earlier version keeps its working table but must sum as the readers
// of this version expect. Under the write lock (joining the caller's); on failure the old
// queries stay.
bool refreshStatsQueries(const Database &statsDb, DbError *error);
// Whether the statistics database's queries are this version's already (read only, no
// lock): only then may refreshStatsQueries be left out. False with `error` set when they
// cannot be read.
bool statsQueriesCurrent(const Database &statsDb, DbError *error);

} // namespace ProgramFolder
