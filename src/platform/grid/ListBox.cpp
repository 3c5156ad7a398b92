/*
 * When tabKey reports Ctrl+Tab, the list moves the focus to the next or previous control instead
 * of using the key.
 */
#include "platform/grid/ListBox.h"

#include "platform/keys/ControlKeys.h"

#include <QKeyEvent>

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setTabKeyNavigation(false);
}

bool ListBox::event(QEvent *event)
{
    bool next = true;
    if (event->type() == QEvent::KeyPress && tabKey(static_cast<QKeyEvent *>(event), &next) == TabKey::ControlTab) {
        focusNextPrevChild(next);
        return true;
    }
    return QListWidget::event(event);
}
