#pragma once
// The keys every control of the program reads alike, whatever control it is: how Tab
// leaves a control, which keys open a pop-up and which act as a click.
class QKeyEvent;

// Tab and Shift+Tab go on to the window's next or previous control; so do Ctrl+Tab and
// Ctrl+Shift+Tab, also out of a control that keeps Tab for itself (a grid whose editor
// moves along the row). With Alt or Meta the key belongs to the desktop.
enum class TabKey { None, Tab, ControlTab };
// Which Tab the key is; `next` tells which way it goes (Shift: back).
TabKey tabKey(const QKeyEvent *key, bool *next);

// The Menu key or Shift+F10: opens the control's pop-up as a right press does.
bool isMenuKey(const QKeyEvent *key);

// Space, Enter or the keypad's Enter without Shift, Ctrl or Alt: acts on the current cell as
// a left click on it does.
bool isClickKey(const QKeyEvent *key);
