/*
 * Runs a modal editor for either the category list or the kind list, chosen once from
 * Shared.EmListKind when the window is built. LoadList reads the names into LsM and keeps that
 * read in loaded_. Add, rename and delete write to the database at once through the Vocabulary
 * functions, then reload the list. The up and down buttons only reorder the widget; done() stores
 * that order on every close, merged against loaded_. The entry frame fm opens for add or rename,
 * and EntryMode decides which write cmdY_Click makes.
 */
#include "vocabulary/frmEm.h"

#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/grid/ListBox.h"
#include "platform/grid/ListRows.h"
#include "shell/SharedState.h"
#include "vocabulary/frmEngParts.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

namespace {

// These are heights in twips of the scrolling page with the entry frame hidden and shown. The
// shown height leaves room for fm, whose top 5925 plus height 1665 ends at 7590.
constexpr int FrameHiddenHeight = 6465;
constexpr int FrameShownHeight = 8130;

// Returning the widget lets each control be created, named and placed in one expression.
template <class W> W *named(W *w, const char *name, const QRect &r)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(r);
    return w;
}

void paint(QWidget *w, const QColor &back)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::Button, back);
    w->setPalette(p);
    // Without auto-fill the Window colour would not be painted behind the widget.
    w->setAutoFillBackground(true);
}

} // namespace

frmEm::frmEm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmEm"));
    setModal(true);
    // Any value other than "t" opens the category list.
    const bool kinds = Shared.EmListKind == QLatin1String("t");
    list_ = NameList(kinds ? QStringLiteral("t") : QStringLiteral("k"));
    listName_ = kinds ? QStringLiteral("工程種類") : QStringLiteral("工程類別");
    windowColor_ = kinds ? QColor(0, 192, 192) : QColor(192, 192, 255);
    setWindowTitle(QStringLiteral("編輯 ") + listName_);
    paint(this, windowColor_);

    // The controls lie on a page that scrolls when the window is cut to a small screen.
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);   // the controls on it take the focus; it shows none
    auto *content = new QWidget;
    paint(content, windowColor_);
    scroll_->setWidget(content);

    LsM = named(new ListBox(content), "LsM", twipsRect(975, 225, 2940, 5685));
    spaceListRows(LsM);
    cmdUp = named(new QToolButton(content), "cmdUp", twipsRect(300, 1575, 540, 615));
    cmdUp->setArrowType(Qt::UpArrow);
    cmdDn = named(new QToolButton(content), "cmdDn", twipsRect(270, 4125, 540, 615));
    cmdDn->setArrowType(Qt::DownArrow);
    cmdNew = named(new QPushButton(QStringLiteral("新增"), content), "cmdNew", twipsRect(4050, 825, 840, 540));
    cmdDel = named(new QPushButton(QStringLiteral("刪除"), content), "cmdDel", twipsRect(4050, 1650, 840, 540));
    cmdEdit = named(new QPushButton(QStringLiteral("修改"), content), "cmdEdit", twipsRect(4050, 2550, 840, 540));
    Command1 = named(new QPushButton(QStringLiteral("離開"), content), "Command1", twipsRect(4050, 5250, 840, 540));
    paint(Command1, QColor(255, 192, 192));
    // Turning auto-default off keeps Enter in txt from pressing one of these buttons; Enter there
    // goes to cmdY_Click through returnPressed.
    for (QPushButton *b : {cmdNew, cmdDel, cmdEdit, Command1})
        b->setAutoDefault(false);

    fm = named(new QGroupBox(content), "fm", twipsRect(150, 5925, 4815, 1665));
    paint(fm, QColor(192, 192, 192));
    QPalette text = fm->palette();
    text.setColor(QPalette::WindowText, QColor(192, 0, 0));
    fm->setPalette(text);
    lb1 = named(new QLabel(fm), "lb1", twipsRect(150, 300, 3750, 300));
    lb2 = named(new QLabel(fm), "lb2", twipsRect(150, 1200, 3750, 300));
    txt = named(new QLineEdit(fm), "txt", twipsRect(675, 675, 2715, 390));
    QFont f = txt->font();
    f.setPointSize(12);
    txt->setFont(f);
    cmdY = named(new QPushButton(QStringLiteral("確定"), fm), "cmdY", twipsRect(3975, 300, 690, 465));
    cmdN = named(new QPushButton(QStringLiteral("取消"), fm), "cmdN", twipsRect(3975, 975, 690, 465));
    cmdY->setAutoDefault(false);
    cmdN->setAutoDefault(false);

    connect(cmdNew, &QPushButton::clicked, this, &frmEm::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmEm::cmdEdit_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmEm::cmdDel_Click);
    connect(cmdY, &QPushButton::clicked, this, &frmEm::cmdY_Click);
    connect(txt, &QLineEdit::returnPressed, this, &frmEm::cmdY_Click);
    connect(cmdN, &QPushButton::clicked, this, &frmEm::cmdN_Click);
    connect(cmdUp, &QToolButton::clicked, this, [this] { move(-1); });
    connect(cmdDn, &QToolButton::clicked, this, [this] { move(+1); });
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    // The window is sized before it is first shown. Because it is not yet visible, the move-up
    // step in showEntryFrame does nothing here.
    showEntryFrame(false);
    LoadList();

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget::move(screen.center() - rect().center());
}

bool frmEm::reportError(const DbError &error, const QString &what)
{
    // The result tells callers whether to stop: true for any error, a cancelled wait included, and
    // false only when there was none.
    if (!error)
        return false;
    if (error.cancelled())
        return true;   // the user stopped the wait for another copy: nothing to tell
    Dialogs::msgBox(Dialogs::failureText(what, error.number, error.description),
                    Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    return true;
}

void frmEm::showEntryFrame(bool shown)
{
    fm->setVisible(shown);
    QWidget *content = scroll_->widget();
    content->setFixedSize(twipsSize(5130, shown ? FrameShownHeight : FrameHiddenHeight));

    // The window no taller than its screen leaves room for, title bar included (known once
    // shown); the page scrolls within it then.
    const QRect available = screen()->availableGeometry();
    // The difference is the frame's title bar, which is zero until the window has a native frame.
    const int titleBar = frameGeometry().height() - height();
    const int windowHeight = qMin(content->height(), available.height() - titleBar);
    // A scroll bar's width is added only when the page is cut. For example, a 542-pixel page on a
    // 500-pixel screen with a 30-pixel title bar gives a 470-pixel window that scrolls, widened by
    // the scroll bar.
    const int scrollBar = windowHeight < content->height() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    setFixedSize(content->width() + scrollBar, windowHeight);
    scroll_->setGeometry(rect());
    if (shown)
        scroll_->ensureWidgetVisible(fm, 0, 0);

    // A window grown past the bottom of the screen moves up into it.
    const QRect outer = frameGeometry();
    if (isVisible() && outer.bottom() > available.bottom())
        QWidget::move(x(), qMax(available.top(), available.bottom() + 1 - outer.height()));
}

void frmEm::LoadList()
{
    DbError e;
    const QStringList names = ReadColumn(Shared.MainDb, list_.table, list_.nameColumn, list_.orderColumn, &e);
    // After a read error the list still shows whatever was returned, and loaded_ matches it.
    reportError(e, QStringLiteral("詞庫資料讀寫失敗。"));
    // loaded_ is the baseline that SaveListOrder merges against, so it must be the list exactly as
    // read.
    loaded_ = names;
    LsM->clear();
    LsM->addItems(names);
    // No row is current after a load, so edit, delete and move all require the user to pick a row
    // first.
    LsM->setCurrentRow(-1);
}

bool frmEm::SaveListOrder(DbError *error)
{
    QStringList names;
    for (int i = 0; i < LsM->count(); ++i)
        names << LsM->item(i)->text();
    QStringList kept;
    // Entries added elsewhere since the read come back in kept and are shown through
    // EngParts::reportKept.
    if (!::SaveListOrder(Shared.MainDb, list_, loaded_, names, &kept, error))
        return false;
    EngParts::reportKept(kept);
    return true;
}

// Every close, by 離開, the close box or Esc, stores the order of the list.
void frmEm::done(int result)
{
    DbError e;
    // When storing fails and EngParts::leaveUnsaved does not agree to leave, returning here keeps
    // the window open.
    if (!SaveListOrder(&e) && !EngParts::leaveUnsaved(e))
        return;
    QDialog::done(result);
}

// Esc while a name is being added or renamed leaves the entry, as 取消 does; only an Esc
// with no entry open closes the window.
void frmEm::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Esc while the frame is open is taken here; any other key goes to QDialog, where
    // Esc closes the window through done().
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && fm->isVisible()) {
        cmdN_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmEm::cmdNew_Click()
{
    EntryMode = QStringLiteral("Add");
    showEntryFrame(true);
    lb1->setText(QStringLiteral("新增"));
    lb2->setText(QStringLiteral(" 至   ") + listName_);
    txt->clear();
    txt->setFocus();
}

void frmEm::cmdEdit_Click()
{
    // A current row can exist without being selected, so both conditions are checked.
    QListWidgetItem *selected = LsM->currentRow() >= 0 ? LsM->currentItem() : nullptr;
    if (!selected || !selected->isSelected()) {
        Dialogs::msgBox(QStringLiteral("請先選取"));
        return;
    }
    EntryMode = QStringLiteral("Edit");
    editedEntry_ = selected->text();
    // Rename shows the frame in the window's own colour, unlike the gray it was given at
    // construction.
    paint(fm, windowColor_);
    showEntryFrame(true);
    lb1->setText(QStringLiteral("修改【") + editedEntry_ + QStringLiteral("】成為："));
    lb2->clear();
    txt->setText(editedEntry_);
    txt->setFocus();
    txt->selectAll();
}

void frmEm::cmdY_Click()
{
    const QString name = txt->text();
    if (name.isEmpty()) {
        Dialogs::msgBox(QStringLiteral("請在空格中輸入 ") + listName_);
        txt->setFocus();
        txt->selectAll();
        return;
    }
    DbError e;
    // The position one past the last row places the new name at the end. An EntryMode that is
    // neither value writes nothing and only reloads.
    if (EntryMode == QLatin1String("Add"))
        AddListEntry(Shared.MainDb, list_, name, LsM->count() + 1, &e);
    else if (EntryMode == QLatin1String("Edit"))
        RenameListEntry(Shared.MainDb, list_, editedEntry_, name, &e);
    if (reportError(e, EngParts::SaveFailed))
        return;   // the frame stays open with the name typed
    // The reload shows the list as stored and resets loaded_ to match.
    LoadList();
    txt->clear();
    showEntryFrame(false);
}

void frmEm::cmdN_Click()
{
    txt->clear();
    showEntryFrame(false);
    // Back to the button that opened the entry, rather than wherever the hidden box's
    // focus would fall.
    (EntryMode == QLatin1String("Edit") ? cmdEdit : cmdNew)->setFocus();
}

void frmEm::cmdDel_Click()
{
    QListWidgetItem *selected = LsM->currentRow() >= 0 ? LsM->currentItem() : nullptr;
    if (!selected || !selected->isSelected()) {
        Dialogs::msgBox(QStringLiteral("請先選取"));
        return;
    }
    const QString name = selected->text();
    // The warning names areas for categories (k2a) and works for kinds.
    const QString children = list_.childTable == QLatin1String("k2a") ? QStringLiteral("區域") : QStringLiteral("施工");
    const auto answer = Dialogs::msgBox(QStringLiteral("確定刪除【") + name + QStringLiteral("】\r\n如果刪除會將所包含的")
                                            + children + QStringLiteral("一並刪除"),
                                        Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
    if (answer != Dialogs::Answer::Yes)
        return;
    DbError e;
    // The list is reloaded whether or not the delete failed, so the window shows what is actually
    // stored.
    DeleteListEntry(Shared.MainDb, list_, name, &e);
    reportError(e, EngParts::SaveFailed);
    LoadList();
}

void frmEm::move(int delta)
{
    const int row = LsM->currentRow();
    // The check matches cmdEdit_Click's rule: a row must be both current and selected.
    if (row < 0 || !LsM->currentItem()->isSelected()) {
        Dialogs::msgBox(QStringLiteral("請先選取 再行調整順序"));
        return;
    }
    const int to = row + delta;
    if (to < 0 || to >= LsM->count()) {
        QApplication::beep();
        return;
    }
    // The move happens only in the widget; the database learns the new order when the window
    // closes.
    QListWidgetItem *item = LsM->takeItem(row);
    LsM->insertItem(to, item);
    // The moved item stays current, so repeated clicks keep moving the same entry.
    LsM->setCurrentRow(to);
}
