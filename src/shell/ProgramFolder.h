#pragma once
// The program folder: the writable data folder holding the ini files, the statistics
// and report databases, the templates and report layouts. $VOSK_HOME when set, else
// ~/.local/share/vosk3.
#include <QString>

namespace ProgramFolder {

QString path();
// A file or folder inside the program folder.
QString file(const QString &name);

// True when the folder is missing or empty: the first start installs it.
bool needsInstall(const QString &folder);

// Installs a program folder: the ini files with working defaults, a new main database
// (schema, the super user's row with the given password stored hashed, the pick lists a
// new firm needs), the statistics and report databases, and every file the program
// ships under its install resources (templates, report layouts).
bool install(const QString &folder, const QString &superPassword, QString *error);

} // namespace ProgramFolder
