/*
 * Keeps one replaceable pair of customer-window callbacks, by default the frmCus window; install
 * overwrites the pair and run closes any open window, then sets the shared pick flags and shows
 * the window modally.
 */
#include "quotation/editor/CustomerPick.h"

#include "records/frmCus.h"
#include "shell/SharedState.h"

#include <QWidget>

namespace CustomerPick {

// The customer window unless a test put a stand-in in its place.
static Window &current()
{
    static Window w{[]() -> QWidget * { return frmCus::openWindow(); },
                    [](QWidget *parent) { frmCus::showForPick(parent); }};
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
    // Set only after the close succeeded, so a given-up pick leaves the shared flags untouched.
    Shared.PickMode = true;
    Shared.PickDone = false;
    w.showModal(parent);
    return true;
}

} // namespace CustomerPick
