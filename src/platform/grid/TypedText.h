#pragma once
class QComboBox;

// An editable combo box whose typed text is never taken as a choice from its list. Qt
// treats typed text that matches an entry as chosen when Enter is pressed or the box is
// left (adds unmatched text to the list on Enter, and completes the beginning of an entry
// to the entry as it is typed); the program's boxes act only on an entry the user picks
// from the list, so their handlers then see only real picks, and typed text stays as typed.
void keepTypedText(QComboBox *combo);
