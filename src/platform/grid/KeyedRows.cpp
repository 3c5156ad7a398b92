/*
 * Two helpers for pop-ups opened by keys: a screen point at a cell's visible part, and the
 * distinct rows of a view's selection, in order.
 */
#include "platform/grid/KeyedRows.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <algorithm>

QPoint cellPopupPoint(const QAbstractItemView *view, const QModelIndex &index)
{
    QRect cell = index.isValid() ? view->visualRect(index) : QRect();
    // Clipped to the viewport; a cell wholly out of view gives the top left.
    cell = cell.intersected(view->viewport()->rect());
    if (cell.isEmpty())
        return view->viewport()->mapToGlobal(QPoint(0, 0));
    return view->viewport()->mapToGlobal(cell.bottomLeft());
}

QList<int> highlightedRows(const QAbstractItemView *view)
{
    QList<int> rows;
    if (const QItemSelectionModel *selection = view->selectionModel())
        for (const QItemSelectionRange &range : selection->selection())
            for (int r = range.top(); r <= range.bottom(); ++r)
                rows << r;
    std::sort(rows.begin(), rows.end());
    // Ranges may share rows, such as two cells of row 4; unique leaves each row once.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty() && view->currentIndex().isValid())
        rows << view->currentIndex().row();
    return rows;
}
