#include "shell/PrintSettings.h"

#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

QString LoadPrintSettings()
{
    const QString keptAsItIs =
        QStringLiteral("\r\n列印改用預設的設定，檔案保持原樣，直到在列印設定中套用新的設定。");
    QStringList unread;
    QStringList xp;
    // A line left out would move the next one into its place: the whole file is set aside.
    if (const QString why = ProgramFolder::readSettings(QStringLiteral("Xp.ini"), &xp); !why.isEmpty()) {
        xp.clear();
        unread << why + keptAsItIs;
    }
    // A missing file or line takes the installed defaults.
    static const QStringList defaults{"8", "A", "A1", "G39", "30"};
    for (int i = int(xp.size()); i < defaults.size(); ++i)
        xp << defaults[i];
    Shared.XlStartRow = xp[0];
    Shared.XlStartCol = xp[1];
    Shared.XlPageTopLeft = xp[2];
    Shared.XlPageBottomRight = xp[3];
    Shared.XlRowsPerPage = xp[4];
    QStringList fast;
    if (const QString why = ProgramFolder::readSettings(QStringLiteral("fastP.ini"), &fast); !why.isEmpty()) {
        fast.clear();
        unread << why + keptAsItIs;
    }
    Shared.XlFixedHeader = !fast.isEmpty() && fast[0].startsWith('1');
    return unread.join(QStringLiteral("\r\n\r\n"));
}
