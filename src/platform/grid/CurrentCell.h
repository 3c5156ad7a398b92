#pragma once
// The current cell of a grid that has the focus stands out with a dark frame, so that the
// keyboard user sees where the keys go; without the focus the cell is drawn as before.
class QAbstractItemView;

void markCurrentCell(QAbstractItemView *view);
