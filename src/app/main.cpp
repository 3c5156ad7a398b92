#include "shell/OpenMainDb.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vosk3"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::Taiwan));
    if (!EnsureProgramFolder() || !OpenMainDb())
        return 1;
    return 0;
}
