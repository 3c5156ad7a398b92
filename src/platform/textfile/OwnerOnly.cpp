#include "platform/textfile/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace OwnerOnly {

bool makeFolder(const QString &path, QStringList *made)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).absolutePath();
    if (parent != clean && !makeFolder(parent, made))
        return false;
    // mkdir's mode only loses bits to the umask, so 0700 stays 0700 or less; the mode
    // is set again for a umask that took the owner's own bits. A folder another process
    // made meanwhile keeps its own.
    if (!QDir().mkdir(clean, Folder))
        return QFileInfo(clean).isDir();
    if (made)
        *made << clean;
    return QFile::setPermissions(clean, Folder);
}

bool copyFile(const QString &source, const QString &dest, QString *error)
{
    QFile in(source);
    QFile out(dest);
    bool ok = in.open(QIODevice::ReadOnly);
    const QByteArray bytes = ok ? in.readAll() : QByteArray();
    ok = ok && in.error() == QFileDevice::NoError;
    const bool created = ok && out.open(QIODevice::NewOnly, File);
    if (created) {
        ok = out.setPermissions(File) && out.write(bytes) == bytes.size();
        out.close();
        ok = ok && out.error() == QFileDevice::NoError;
    }
    if (ok && created)
        return true;
    if (error)
        *error = in.error() != QFileDevice::NoError ? in.errorString() : out.errorString();
    if (created)
        QFile::remove(dest);
    return false;
}

} // namespace OwnerOnly
