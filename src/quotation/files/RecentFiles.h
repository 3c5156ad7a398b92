#pragma once
// The five recent-document entries of the quotation window's File menu, newest first.
// Each entry has a caption (a path, or "noF" while it never held one) and a visibility;
// only visible entries are shown and stored in Of.ini.
#include <QString>
#include <QStringList>
#include <array>

struct RecentEntry {
    QString path = QStringLiteral("noF");
    bool visible = false;
};
using RecentList = std::array<RecentEntry, 5>;

// The path becomes entry 0: an entry that holds it already (compared exactly, hidden
// entries too) moves to the top and the ones above it move down; a new path pushes
// every entry down and the fifth falls out. A lower duplicate of a visible entry is
// hidden afterwards.
void AddRecentFile(RecentList &list, const QString &path);

// The paths Of.ini holds, as many as it has. `told` gets what the user is to be told
// when the file could not be read whole (empty otherwise): a damaged line is left out,
// so that it is not written back.
QStringList ReadRecentFiles(QString *told);
// Writes the paths to Of.ini, replacing it. Returns what the user is to be told when it
// could not be written; empty when it was.
QString WriteRecentFiles(const QStringList &paths);
