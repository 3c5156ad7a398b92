#pragma once
// How the quotation window reaches the customer window to pick a customer. The customer
// window installs itself here; the pick hands the customer back through the shared
// state (PickMode, PickDone, Header*).
#include <functional>

class QWidget;

namespace CustomerPick {

struct Window {
    // The customer window when it is open (shown from the toolbar), else nullptr.
    std::function<QWidget *()> openWindow;
    // Shows the customer window modally in pick mode; returns when it has closed.
    std::function<void(QWidget *parent)> showModal;
};

void install(const Window &window);
bool installed();

// The pick: an open customer window is closed through its own close path, which may
// ask about an unsaved record; when it stays open the pick is given up. Then PickMode is
// set, PickDone cleared and the window shown modally. Returns true when the window was
// shown; PickDone then tells whether a customer came back.
bool run(QWidget *parent);

} // namespace CustomerPick
