/*
 * Takes the focus from any box inside the window, then disconnects every application signal that
 * reaches it.
 */
#include "platform/dialogs/WindowTeardown.h"

#include <QApplication>
#include <QWidget>

void releaseWindow(QWidget *window)
{
    if (QWidget *focus = QApplication::focusWidget(); focus && window->isAncestorOf(focus))
        focus->clearFocus();
    QObject::disconnect(qApp, nullptr, window, nullptr);
}
