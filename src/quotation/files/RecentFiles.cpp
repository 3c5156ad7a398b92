#include "quotation/files/RecentFiles.h"

void AddRecentFile(RecentList &list, const QString &path)
{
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
