/*
 * Shows a frameless splash window centred a little above the middle of the screen, with the
 * picture and white version and build text over it. A timer started at the end of the constructor
 * then opens the login window, or ends the program when the login window cannot load.
 */
#include "shell/frmSplash.h"

#include "common/Twips.h"
#include "shell/EndProgram.h"
#include "shell/Pictures.h"
#include "shell/frmLogin.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVersionNumber>

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // The window is deleted once closed, so the close in Timer1_Timer also frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsSize(6030, 3420));

    Pic = new QLabel(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setGeometry(rect());
    Pic->setPixmap(SplashPicture(size()));

    QPalette labelColours;
    labelColours.setColor(QPalette::WindowText, Qt::white);
    l = new QLabel(this);
    l->setObjectName(QStringLiteral("l"));
    lb = new QLabel(this);
    lb->setObjectName(QStringLiteral("lb"));
    for (QLabel *label : {l, lb}) {
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setPalette(labelColours);
    }
    l->move(twips(4140), twips(2340));
    lb->move(twips(4140), twips(2610));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The 2 ms timer can fire only once the event loop runs, after the constructor has returned;
    // Timer1_Timer stops it so it fires once.
    Timer1->setInterval(2);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);

    Form_Load();
    Timer1->start();
}

void frmSplash::Form_Load()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.x() + (screen.width() - width()) / 2,
         screen.y() + (screen.height() - height()) / 2 - twips(1500));

    const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    // Version shows the major number; Build shows the minor and micro numbers.
    l->setText(QStringLiteral("Version: %1.5").arg(v.majorVersion()));
    lb->setText(QStringLiteral("Build: %1.%2").arg(v.minorVersion()).arg(v.microVersion()));
    // adjustSize fits each label to its new text.
    l->adjustSize();
    lb->adjustSize();
}

void frmSplash::Timer1_Timer()
{
    Timer1->stop();
    auto *login = new frmLogin(this);
    if (!login->Form_Load()) {
        // Without the main database nobody can log in; OpenMainDb has said why.
        delete login;
        close();
        EndProgram();
        return;
    }
    login->show();
    login->activateWindow();
    login->txtUserName->setFocus();
}
