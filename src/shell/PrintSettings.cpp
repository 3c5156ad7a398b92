#include "shell/PrintSettings.h"

#include "platform/textfile/TextFile.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

void LoadPrintSettings()
{
    QStringList xp;
    TextFile::readLines(ProgramFolder::file(QStringLiteral("Xp.ini")), &xp);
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
    TextFile::readLines(ProgramFolder::file(QStringLiteral("fastP.ini")), &fast);
    Shared.XlFixedHeader = !fast.isEmpty() && fast[0].startsWith('1');
}
