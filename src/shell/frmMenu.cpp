/*
 * Runs the toolbar, a frameless always-on-top strip at the top right of the screen. Six of its
 * eight buttons open windows through factories, are enabled by the user's rights, and reuse the
 * window kept in opened_. The hide button collapses the strip and the event filter expands it
 * again. Exit asks first, closes the open windows through endRun, and only then ends the program.
 */
#include "shell/frmMenu.h"

#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/AutoSave.h"
#include "shell/EndProgram.h"
#include "shell/Pictures.h"
#include "shell/Rights.h"
#include "shell/SettingsStore.h"
#include "shell/SharedState.h"
#include "quotation/editor/frmQ.h"
#include "shell/frmSet.h"
#include "records/frmCus.h"
#include "records/frmSta.h"
#include "records/frmPrv.h"
#include "vocabulary/frmEng.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

// In twips, a little taller than the 600-twip buttons.
static const int ExpandedHeight = 615;
// The collapsed strip must stay findable by the pointer.
static int collapsedHeight() { return qMax(twips(10), 3); }

frmMenu::frmMenu(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("維斯克 III"));
    setFixedSize(twipsSize(5265, ExpandedHeight));

    struct Spec {
        QToolButton **button;
        const char *name;
        int left, width;
        const char *hover;
        ToolbarPicture picture;
    };
    // Each button starts where the one before ends: 0 + 675 = 675, and so on up to 4650 + 600 =
    // 5250, within the 5265-twip width.
    const Spec specs[] = {
        {&cmdQ, "cmdQ", 0, 675, "報價單", ToolbarPicture::Quotation},
        {&cmdC, "cmdC", 675, 675, "客戶資料", ToolbarPicture::Customers},
        {&cmdP, "cmdP", 1350, 675, "廠商資料", ToolbarPicture::Vendors},
        {&cmdSt, "cmdSt", 2025, 675, "員工資料", ToolbarPicture::Staff},
        {&cmdSa, "cmdSa", 2700, 675, "工程資料&詞庫", ToolbarPicture::Vocabulary},
        {&cmdPws, "cmdPws", 3375, 600, "系統設定", ToolbarPicture::Settings},
        {&Command1, "Command1", 3975, 675, "結束", ToolbarPicture::Exit},
        {&Command2, "Command2", 4650, 600, "隱藏", ToolbarPicture::Hide},
    };
    for (const Spec &s : specs) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(s.name));
        b->setGeometry(twipsRect(s.left, 0, s.width, 600));
        b->setToolTip(QString::fromUtf8(s.hover));
        b->setIcon(ToolbarIcon(s.picture));
        b->setIconSize(QSize(28, 28));
        // Tracking gives move events with no mouse button pressed, which the event filter needs.
        b->setMouseTracking(true);
        // The hide button gets no filter, so the pointer over it does not reopen the strip it just
        // collapsed.
        if (s.button != &Command2)
            b->installEventFilter(this);
        *s.button = b;
    }

    // The windows behind the buttons, one line each.
    windowFactory_[cmdQ] = [] { return new frmQ; };
    windowFactory_[cmdPws] = [] { return new frmSet; };
    windowFactory_[cmdC] = [] { return new frmCus; };
    windowFactory_[cmdSt] = [] { return new frmSta; };
    windowFactory_[cmdP] = [] { return new frmPrv; };
    windowFactory_[cmdSa] = [] { return new frmEng; };

    setMouseTracking(true);
    installEventFilter(this);

    for (QToolButton *b : {cmdQ, cmdC, cmdP, cmdSt, cmdSa, cmdPws})
        connect(b, &QToolButton::clicked, this, [this, b] { showWindow(b); });
    connect(Command1, &QToolButton::clicked, this, &frmMenu::Command1_Click);
    connect(Command2, &QToolButton::clicked, this, &frmMenu::Command2_Click);

    // Called last, once every button exists.
    Form_Load();
}

void frmMenu::Form_Load()
{
    placeWindow();

    const ToolbarRights r = ToolbarRightsFor(Shared.UserRights);
    const QList<QPair<QToolButton *, bool>> rights = {
        {cmdQ, r.quotation}, {cmdC, r.customers}, {cmdP, r.vendors},
        {cmdSt, r.staff},    {cmdSa, r.vocabulary}, {cmdPws, r.settings}};
    for (const auto &[button, allowed] : rights)
        button->setEnabled(allowed);

    TellUnreadSettings(LoadAutoSave());
}

void frmMenu::placeWindow()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect geo = s->geometry();
    // The right edge sits 900 twips in from the screen's right edge, and the top at the screen's
    // top.
    move(geo.x() + geo.width() - width() - twips(900), geo.y());
}

void frmMenu::setCollapsed(bool collapsed)
{
    collapsed_ = collapsed;
    setFixedHeight(collapsed ? collapsedHeight() : twips(ExpandedHeight));
    // Placed again after the height changes, so the strip stays at the top right.
    placeWindow();
}

void frmMenu::Command2_Click()
{
    setCollapsed(!collapsed_);
}

// A move over any button but the hide button restores the toolbar. Disabled buttons
// pass the pointer to the window, so the window watches it as well.
bool frmMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (collapsed_ && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)) {
        if (watched != this) {
            setCollapsed(false);
        } else {
            const QPoint pos = static_cast<QSinglePointEvent *>(event)->position().toPoint();
            // On the window itself, only a point over a child other than the hide button expands
            // the strip. A point over the bare strip keeps it collapsed.
            if (QWidget *under = childAt(pos); under && under != Command2)
                setCollapsed(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMenu::showWindow(QToolButton *button)
{
    // A reference into opened_: the QPointer turns null once its window deletes itself on close,
    // and the next click then makes a new one.
    QPointer<QWidget> &w = opened_[button];
    if (!w) {
        // Pick mode is cleared only when a new customers window is made, not when an open one is
        // raised.
        if (button == cmdC)
            Shared.PickMode = false;
        w = windowFactory_.value(button)();
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The quotation window always shows maximized, and showNormal also restores a minimized
    // vocabulary window.
    if (button == cmdQ)
        w->showMaximized();
    else if (button == cmdSa)
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
}

bool frmMenu::askExit()
{
    // No is the default answer, so Enter alone does not end the program.
    return Dialogs::msgBoxDefault(QStringLiteral("是否要結束維斯克?"), Dialogs::Buttons::YesNo,
                                  Dialogs::Icon::Question, Dialogs::AppTitle, Dialogs::Answer::No)
        == Dialogs::Answer::Yes;
}

void frmMenu::Command1_Click()
{
    if (askExit())
        endRun();
}

// Closing the toolbar by the system's keys is an exit too: a No keeps the program running.
void frmMenu::closeEvent(QCloseEvent *event)
{
    // A successful endRun sets ending_, so a close after it passes without asking again. A No, or
    // a Cancel in an open window, ignores the close.
    if (!ending_ && !(askExit() && endRun())) {
        event->ignore();
        return;
    }
    event->accept();
}

bool frmMenu::endRun()
{
    // Every window closes as the user would close it: the vocabulary window stores its
    // lists, the quotation and record windows ask about unsaved work, and a Cancel there
    // keeps the program running, so that nothing is lost. The quotation window goes first.
    QWidget *q = opened_.value(cmdQ);
    // Brought forward first when it is visible, before any window is asked to close.
    if (q && q->isVisible()) {
        q->showMaximized();
        q->activateWindow();
    }
    // A false return leaves ending_ unset and the program running.
    if (!CloseOpenWindows(q, this))
        return false;
    ending_ = true;
    EndProgram();
    return true;
}
