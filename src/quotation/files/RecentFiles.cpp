/*
 * Keeps the five-entry recent list in memory and moves its paths to and from Of.ini through the
 * program folder's settings calls. Those calls' error text is turned into a message for the user.
 */
#include "quotation/files/RecentFiles.h"

#include "shell/ProgramFolder.h"

static const QString RecentFilesFile = QStringLiteral("Of.ini");

void AddRecentFile(RecentList &list, const QString &path)
{
    // k is the entry to overwrite: the one that matches, else the last. Adding C to A B C D E
    // gives C A B D E; adding F gives F A B C D, and E falls out.
    int k = int(list.size()) - 1;
    for (int i = 0; i < int(list.size()); ++i)
        if (list[i].path == path) {
            k = i;
            break;
        }
    for (int s = k; s >= 1; --s)
        list[s] = list[s - 1];
    list[0] = RecentEntry{path, true};
    for (int b = int(list.size()) - 1; b >= 1; --b) {
        if (!list[b].visible)
            continue;
        for (int a = b - 1; a >= 0; --a)
            if (list[a].visible && list[a].path == list[b].path) {
                list[b].visible = false;
                break;
            }
    }
}

QStringList ReadRecentFiles(QString *told)
{
    QStringList paths;
    const QString unread = ProgramFolder::readSettings(RecentFilesFile, &paths);
    // told must not be null. It is cleared only after the read, so it never keeps an older
    // message.
    told->clear();
    if (!unread.isEmpty())
        *told = unread + (paths.isEmpty() ? QStringLiteral("\r\n最近開啟的檔案清單是空的。")
                                          : QStringLiteral("\r\n最近開啟的檔案清單略過了無法讀取的行。"));
    return paths;
}

QString WriteRecentFiles(const QStringList &paths)
{
    const QString unwritten = ProgramFolder::writeSettings(RecentFilesFile, paths);
    return unwritten.isEmpty() ? unwritten : unwritten + QStringLiteral("\r\n最近開啟的檔案清單未能保存。");
}
