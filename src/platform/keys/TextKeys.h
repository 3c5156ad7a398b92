#pragma once
// Keys every text box of the program takes alike, whatever the desktop: Ctrl+Y redoes what
// Ctrl+Z undid, as Ctrl+Shift+Z does. Qt binds Ctrl+Y to redo only under Windows' key
// scheme, so under Linux desktops a box would take the key for nothing.

// Installs the keys for the whole application; once is enough, more calls do nothing.
void installTextKeys();
