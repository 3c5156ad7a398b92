#include "quotation/files/TemplateProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList TemplateFolders(const QString &programFolder)
{
    const QString templates = programFolder + QStringLiteral("/templates/");
    return {templates + QStringLiteral("PrintQ"), templates + QStringLiteral("PrintS"),
            templates + QStringLiteral("PrintC"), templates + QStringLiteral("PrintNF"),
            programFolder + QStringLiteral("/Pother")};
}

int ProtectTemplates(const QString &programFolder)
{
    // WriteUser is not a stored bit but whether this user may write (always, for root).
    constexpr QFile::Permissions writable =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    int failed = 0;
    for (const QString &folder : TemplateFolders(programFolder)) {
        // Files only: no subfolders, no hidden or system entries, no links.
        const QFileInfoList files =
            QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo &file : files) {
            const QFile::Permissions now = file.permissions();
            if ((now & writable) && !QFile::setPermissions(file.filePath(), now & ~(writable | QFile::WriteUser)))
                ++failed;
        }
    }
    return failed;
}
