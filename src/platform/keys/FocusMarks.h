#pragma once
// Option buttons and check boxes show a focus mark whenever they have the focus, not only
// after the focus last moved by a key: a keyboard user sees where the arrows and Space act
// in a window just opened, or after a click.

// Installs the marks for the whole application; once is enough, more calls do nothing.
void installFocusMarks();
