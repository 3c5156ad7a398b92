#pragma once
// Pick-list rows far enough apart that the glyphs of neighbouring rows never touch and a
// highlighted row shows its glyphs whole: the Ming face's ink stands a pixel taller than
// the line height Qt reports for it, and the default rows are no taller than that line.
class QAbstractItemView;
class QComboBox;

void spaceListRows(QAbstractItemView *view);
// The rows of the combo's drop-down list.
void spaceListRows(QComboBox *combo);
