#include "quotation/editor/CustomerPick.h"

#include "shell/SharedState.h"

#include <QWidget>

namespace CustomerPick {

static Window &current()
{
    static Window w;
    return w;
}

void install(const Window &window)
{
    current() = window;
}

bool installed()
{
    return bool(current().showModal);
}

bool run(QWidget *parent)
{
    const Window &w = current();
    if (!w.showModal)
        return false;
    if (QWidget *open = w.openWindow ? w.openWindow() : nullptr) {
        if (open->isVisible() && !open->close())
            return false;
    }
    Shared.PickMode = true;
    Shared.PickDone = false;
    w.showModal(parent);
    return true;
}

} // namespace CustomerPick
