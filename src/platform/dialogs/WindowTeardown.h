#pragma once
// What a window that owns focusable boxes does first in its destructor.
class QWidget;

// While the window is still whole: the box inside it that has the focus hands it back
// now (its focus-out handlers, which may report a pick, see the whole window), and the
// application's signals stop reaching the window before its members go.
void releaseWindow(QWidget *window);
