#include "platform/keys/TextKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>

namespace {

bool isCtrlY(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Y
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// The redo of the box that takes the keys sent to `w`, or nothing when `w` is no text box
// that can be typed into.
std::function<void()> redoOf(QObject *w)
{
    if (auto *combo = qobject_cast<QComboBox *>(w))
        w = combo->lineEdit();   // an editable combo box hands its keys to its line edit
    if (auto *line = qobject_cast<QLineEdit *>(w); line && !line->isReadOnly())
        return [line] { line->redo(); };
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w); plain && !plain->isReadOnly())
        return [plain] { plain->redo(); };
    if (auto *rich = qobject_cast<QTextEdit *>(w); rich && !rich->isReadOnly())
        return [rich] { rich->redo(); };
    return {};
}

class TextKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            || !isCtrlY(static_cast<QKeyEvent *>(event)))
            return false;
        const std::function<void()> redo = redoOf(watched);
        if (!redo)
            return false;
        // The box takes the key before any shortcut of its window does.
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        redo();
        return true;
    }
};

} // namespace

void installTextKeys()
{
    static TextKeys *keys = nullptr;
    if (keys || !qApp)
        return;
    keys = new TextKeys(qApp);
    qApp->installEventFilter(keys);
}
