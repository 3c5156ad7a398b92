/*
 * EndProgram runs the handler set by setEndProgramHandler, or else leaves the event loop with code
 * 0. CloseOpenWindows collects the top-level windows before it closes any of them.
 */
#include "shell/EndProgram.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

static std::function<void()> &endHandler()
{
    static std::function<void()> h;
    return h;
}

void EndProgram()
{
    if (endHandler())
        endHandler()();
    else
        QCoreApplication::exit(0);
}

// Passing an empty function brings back the default exit.
void setEndProgramHandler(std::function<void()> handler) { endHandler() = std::move(handler); }

bool CloseOpenWindows(QWidget *first, const QWidget *keep)
{
    // Closing one window may close or delete others (its own tool windows).
    QList<QPointer<QWidget>> windows;
    if (first)
        windows << first;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w != keep && w != first && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool))
            windows << w;
    }
    // A window deleted by an earlier close leaves its QPointer null and is skipped, and so is a
    // hidden one; the first refusal stops the loop, so later windows are not tried.
    for (const QPointer<QWidget> &w : windows)
        if (w && w->isVisible() && !w->close())
            return false;
    return true;
}
