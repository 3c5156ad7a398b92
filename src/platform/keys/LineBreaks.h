#pragma once
// One-line boxes take a pasted text as the user saw it. Qt's line edit keeps a pasted
// CR LF, CR or LF in its text while it shows each as a blank, so a box would hand on
// characters nobody sees (a carriage return ends a line of a saved quotation). Every way a
// text is pasted into a one-line box (Ctrl+V, Shift+Insert, the box's menu 貼上, the
// middle button's selection paste, a drop) takes it with each run of line breaks inside it
// as one blank and those at either end dropped. Multi-line boxes keep their line breaks.
#include <QString>

class QLineEdit;
class QWidget;

// The text as one line: every run of CR and LF inside it one blank, those at either end
// dropped ("\r\n台北市\r\n信義路\r\n" → "台北市 信義路").
QString oneLineText(const QString &text);

// Ends the box's current undo step, so that what is inserted next is one step of its own.
// A line edit's undo takes back inserts that follow each other together; a move of the
// cursor ends the step, as the box's own paste does before and after its text.
void endUndoStep(QLineEdit *box);

// A one-line box that takes pasted line breaks as they are: the quotation grid's cell
// editors, whose cells keep them. `box` is a line edit or an editable combo box.
void keepPastedLineBreaks(QWidget *box);

// Installs the rule for the whole application; once is enough, more calls do nothing.
void installLineBreaks();
