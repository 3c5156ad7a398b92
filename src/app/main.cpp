#include "platform/keys/FocusMarks.h"
#include "platform/keys/LineBreaks.h"
#include "platform/keys/TextKeys.h"
#include "shell/Memory.h"
#include "shell/OpenMainDb.h"
#include "shell/SharedState.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    SetUpMemory();
    // The toolbar keeps itself on top at the top right of the screen; that needs the X11
    // platform, also under a Wayland desktop (through XWayland).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vosk3"));
    QApplication::setApplicationVersion(QStringLiteral("3.1.0"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::Taiwan));
    // Qt's own dialogs (print, print preview, page setup, file dialogs) in Chinese.
    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);
    QApplication::setFont(QFont(QStringLiteral("AR PL UMing TW"), 9));
    // The windows end the program themselves (exit button, cancelled login).
    QApplication::setQuitOnLastWindowClosed(false);
    installTextKeys();
    installFocusMarks();
    installLineBreaks();

    if (!EnsureProgramFolder())
        return 1;
    auto *splash = new frmSplash;
    splash->show();
    const int result = app.exec();
    Shared = SharedState{}; // close the databases while Qt is still there
    return result;
}
