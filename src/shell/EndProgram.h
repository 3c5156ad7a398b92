#pragma once
// Ends the program: the event loop returns and main() leaves. Tests replace the action
// to see that the program would end.
#include <functional>

class QWidget;

void EndProgram();
void setEndProgramHandler(std::function<void()> handler);

// Closes every open window but `keep` through its own close path, `first` first, so that
// each stores or asks as when the user closes it. False when a window refuses to close
// (its question answered so): the windows left open stay, and the program goes on.
bool CloseOpenWindows(QWidget *first, const QWidget *keep);
