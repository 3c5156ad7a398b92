#pragma once
// What the program writes is its user's alone, whatever the umask: the files and folders
// it makes are open to their owner only (the databases hold the password hashes).
#include <QFileDevice>
#include <QString>
#include <QStringList>

namespace OwnerOnly {

inline constexpr QFileDevice::Permissions File = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions Folder = File | QFileDevice::ExeOwner;

// Makes the folder and any missing parent, each open to its owner only; a folder that
// exists keeps its own permissions. The folders made are added to `made`, parents first.
bool makeFolder(const QString &path, QStringList *made = nullptr);

// Copies a file (a resource too) to a new file `dest`, open to its owner only from the
// start. Fails when `dest` exists.
bool copyFile(const QString &source, const QString &dest, QString *error = nullptr);

} // namespace OwnerOnly
