#pragma once
#include <QComboBox>

// An editable combo box whose typed text is never taken as a choice from its list. Qt
// treats typed text that matches an entry as chosen when Enter is pressed or the box is
// left (adds unmatched text to the list on Enter, and completes the beginning of an entry
// to the entry as it is typed); the program's boxes act only on an entry the user picks
// from the list, so their handlers then see only real picks, and typed text stays as typed.
void keepTypedText(QComboBox *combo);

// A list box takes the mouse wheel as a choice only while it has the keyboard focus, and
// the wheel gives it no focus: over a box without the focus the wheel changes nothing and
// goes on to what lies under the box, so that the page or list there scrolls as usual.
void wheelChoosesOnlyWithFocus(QComboBox *combo);

// Runs `chosen` each time the user chooses an entry of the box's list: a click on it or
// Enter in the open list, or an arrow key on the closed box or the wheel over the box with
// the focus, which step to the next entry as a pick does. Typed text, even an entry's,
// Enter in the box and leaving it choose nothing; the box's change handlers see the
// typing. `chosen` may take the entry's index.
template <typename Receiver, typename Slot>
void onListChoice(QComboBox *combo, const Receiver *receiver, Slot chosen)
{
    keepTypedText(combo);
    wheelChoosesOnlyWithFocus(combo);
    QObject::connect(combo, &QComboBox::activated, receiver, chosen);
}
