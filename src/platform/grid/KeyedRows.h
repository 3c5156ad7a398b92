#pragma once
// What a grid's pop-up opened by keys acts on, and where it opens: the rows the keys
// highlighted, at the current cell, not where the mouse pointer happens to rest.
#include <QList>
#include <QPoint>

class QAbstractItemView;
class QModelIndex;

// The screen point at which a pop-up for the cell opens: the cell's lower left corner, so
// that the menu stands below the cell it acts on. The view's top left when the cell is
// invalid.
QPoint cellPopupPoint(const QAbstractItemView *view, const QModelIndex &index);

// The rows highlighted in the view (Shift with the arrows, or the rows of highlighted
// cells), from the first to the last; the current row alone when none is highlighted,
// none when there is no current row either.
QList<int> highlightedRows(const QAbstractItemView *view);
