/*
 * Runs one modeless result window shared by every run of adding item names. showForRun builds it
 * on first use, centres it on the primary screen, and on each run empties its name list and resets
 * the count label. The run then fills it through addPresentName and setCountText. The window
 * deletes itself when closed, so the next run builds a fresh one. All sizes and positions are
 * given in twips through twipsSize and twipsRect.
 */
#include "vocabulary/frmAddw.h"

#include "common/Twips.h"
#include "platform/grid/ListBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

// A QPointer turns null once the window deletes itself on close, which makes instance() return
// nullptr and makes showForRun build a new window.
static QPointer<frmAddw> openWindow;

static QFont mingFont(double points)
{
    QFont f;
    // Families are tried in order, so another installed Ming face stands in when the first is
    // absent.
    f.setFamilies({QStringLiteral("新細明體"), QStringLiteral("AR PL UMing TW"),
                   QStringLiteral("AR PL UMing TW MBE"), QStringLiteral("Noto Serif CJK TC")});
    f.setPointSizeF(points);
    return f;
}

frmAddw::frmAddw(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAddw"));
    setWindowTitle(QStringLiteral("品名加入"));
    // With this attribute, closing by 確定 or the close box destroys the window rather than hiding
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsSize(5280, 4545));

    lb2 = new QLabel(QStringLiteral("總共加入"), this);
    lb2->setObjectName(QStringLiteral("lb2"));
    lb2->setGeometry(twipsRect(90, 45, 5100, 285));
    lb2->setAlignment(Qt::AlignCenter);
    lb2->setFont(mingFont(11.25));
    lb2->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));

    lstW = new ListBox(this);
    lstW->setObjectName(QStringLiteral("lstW"));
    lstW->setGeometry(twipsRect(90, 405, 5100, 3570));
    lstW->setFont(mingFont(9.75));

    Label1 = new QLabel(QStringLiteral("以上品名已經存在資料庫中"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(90, 4095, 3930, 330));
    Label1->setFont(mingFont(11.25));
    Label1->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));

    Command1 = new QPushButton(QStringLiteral("確定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(4185, 4095, 1005, 375));
    Command1->setFont(mingFont(9.75));
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);
}

frmAddw *frmAddw::showForRun(QWidget *parent)
{
    if (!openWindow) {
        openWindow = new frmAddw(parent);
        // Centring happens only when the window is built; a window still open keeps wherever it
        // was moved.
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect r = openWindow->frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            openWindow->move(r.topLeft());
        }
    }
    // The reset happens even on a window already open, so names from an earlier run do not mix
    // with this one.
    openWindow->lstW->clear();
    openWindow->lb2->setText(QStringLiteral("總共加入"));
    openWindow->show();
    openWindow->raise();
    return openWindow;
}

frmAddw *frmAddw::instance()
{
    return openWindow;
}

void frmAddw::addPresentName(const QString &name)
{
    lstW->addItem(name);
}

void frmAddw::setCountText(const QString &text)
{
    lb2->setText(text);
}
