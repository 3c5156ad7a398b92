#include "platform/grid/ListBox.h"

#include <QKeyEvent>

bool isControlTab(const QKeyEvent *key, bool *next)
{
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    const Qt::KeyboardModifiers m = key->modifiers();
    if (!(m & Qt::ControlModifier) || (m & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    *next = key->key() == Qt::Key_Tab && !(m & Qt::ShiftModifier);
    return true;
}

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setTabKeyNavigation(false);
}

bool ListBox::event(QEvent *event)
{
    bool next = true;
    if (event->type() == QEvent::KeyPress && isControlTab(static_cast<QKeyEvent *>(event), &next)) {
        focusNextPrevChild(next);
        return true;
    }
    return QListWidget::event(event);
}
