#include "shell/OpenMainDb.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vosk3"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::Taiwan));
    const bool ok = EnsureProgramFolder() && OpenMainDb();
    Shared = SharedState{}; // close the databases while Qt is still there
    return ok ? 0 : 1;
}
