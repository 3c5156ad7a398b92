#include "platform/keys/LineBreaks.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace {

const char KeepsLineBreaks[] = "voskKeepsPastedLineBreaks";

bool holdsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

bool keeps(const QObject *o)
{
    return o && o->property(KeepsLineBreaks).toBool();
}

// The one-line box that takes what is pasted into `watched`, or nothing: an editable combo
// box hands its keys to its line edit; a spin or date box's own line edit follows its
// box's rules; a read-only box takes no paste.
QLineEdit *oneLineBox(QObject *watched)
{
    if (auto *combo = qobject_cast<QComboBox *>(watched)) {
        if (keeps(combo))
            return nullptr;
        watched = combo->lineEdit();
    }
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box || box->isReadOnly() || keeps(box) || keeps(box->parent())
        || qobject_cast<QAbstractSpinBox *>(box->parent()))
        return nullptr;
    return box;
}

// The clipboard's text into the box as one line, as one step that Ctrl+Z takes back. The
// box's validator, mask and length limit see it as they see the box's own paste.
void pasteOneLine(QLineEdit *box, QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (!holdsLineBreak(text)) {
        box->paste();
        return;
    }
    endUndoStep(box);
    box->insert(oneLineText(text));
    endUndoStep(box);
}

// The box's own menu, its 貼上 taking the text as one line.
void showContextMenu(QLineEdit *box, const QPoint &globalPos)
{
    QMenu *menu = box->createStandardContextMenu();
    for (QAction *a : menu->actions()) {
        // The menu's 貼上 is the action bound to the box's paste.
        if (QObject::disconnect(a, SIGNAL(triggered()), box, SLOT(paste()))
            || QObject::disconnect(a, &QAction::triggered, box, &QLineEdit::paste))
            QObject::connect(a, &QAction::triggered, box,
                             [box] { pasteOneLine(box, QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

// The box takes the drop as it takes any, with the text as one line.
void dropOneLine(QLineEdit *box, QDropEvent *drop)
{
    QMimeData oneLine;
    oneLine.setText(oneLineText(drop->mimeData()->text()));
    QDropEvent copy(drop->position(), drop->possibleActions(), &oneLine, drop->buttons(),
                    drop->modifiers());
    copy.setDropAction(drop->dropAction());
    copy.setAccepted(false);
    QCoreApplication::sendEvent(box, &copy);
    drop->setDropAction(copy.dropAction());
    drop->setAccepted(copy.isAccepted());
}

class LineBreaks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Ctrl+V, Shift+Insert and whatever else the desktop binds to paste.
            if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
                return false;
            QLineEdit *box = oneLineBox(watched);
            if (!box || !holdsLineBreak(QGuiApplication::clipboard()->text()))
                return false;
            pasteOneLine(box, QClipboard::Clipboard);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            // The middle button pastes the selection where the desktop keeps one.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            QClipboard *clipboard = QGuiApplication::clipboard();
            if (mouse->button() != Qt::MiddleButton || !clipboard->supportsSelection())
                return false;
            QLineEdit *box = oneLineBox(watched);
            if (!box || watched != box || !holdsLineBreak(clipboard->text(QClipboard::Selection)))
                return false;
            box->deselect();
            pasteOneLine(box, QClipboard::Selection);
            return true;
        }
        case QEvent::ContextMenu: {
            // The menu key reaches an editable combo box, which shows its line edit's menu.
            QLineEdit *box = oneLineBox(watched);
            auto *widget = qobject_cast<QWidget *>(watched);
            if (!box || !widget || widget->contextMenuPolicy() != Qt::DefaultContextMenu)
                return false;
            showContextMenu(box, static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            QLineEdit *box = oneLineBox(watched);
            if (!box || watched != box || !drop->mimeData()->hasText()
                || !holdsLineBreak(drop->mimeData()->text()))
                return false;
            dropOneLine(box, drop);
            return true;
        }
        default:
            return false;
        }
    }
};

} // namespace

QString oneLineText(const QString &text)
{
    QString line;
    line.reserve(text.size());
    bool broken = false;   // a line break since the last character kept
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            broken = !line.isEmpty();
            continue;
        }
        if (broken)
            line += QLatin1Char(' ');
        broken = false;
        line += c;
    }
    return line;
}

void endUndoStep(QLineEdit *box)
{
    const int start = box->selectionStart(), length = int(box->selectedText().size());
    const int at = box->cursorPosition();
    box->setCursorPosition(at > 0 ? at - 1 : at + 1);
    box->setCursorPosition(at);
    if (length > 0)
        box->setSelection(start == at ? start + length : start, start == at ? -length : length);
}

void keepPastedLineBreaks(QWidget *box)
{
    box->setProperty(KeepsLineBreaks, true);
}

void installLineBreaks()
{
    static LineBreaks *filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new LineBreaks(qApp);
    qApp->installEventFilter(filter);
}
