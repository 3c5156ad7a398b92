#pragma once
// How the program shows a wait for another copy's database lock (LockWait of the database
// layer): the wait cursor at once; after a moment a small window "Vosk III" that names the
// database, says the program goes on by itself, and offers 取消. The windows keep
// repainting and timers keep running meanwhile; the user's input goes to the wait window
// alone, so that no other command starts while one waits. Only Esc, the close box or a
// click on 取消 cancels.
#include <QString>

class QDialog;

namespace LockWaitWindow {

// How long a wait runs before its window shows: well within a second.
inline constexpr int ShowAfterMs = 300;

// Installs the window as the program's LockWait (at start-up, for every program and test
// that links the dialogs).
void install();

// The wait window while one is shown (tests), else null. Its 取消 button is named
// "cmdCancel", its text label "lbWait", the seconds waited "lbWaited".
QDialog *shown();

} // namespace LockWaitWindow
