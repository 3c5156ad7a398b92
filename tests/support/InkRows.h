#pragma once
// Looks at the ink of a list as drawn: each row's glyphs must stand clear of the row's
// top and bottom edges, so that the glyphs of neighbouring rows never touch and a
// highlighted row shows its glyphs whole rather than cut at its edges.
#include <QAbstractItemView>
#include <QImage>
#include <QString>

// The pixel lines of `row`'s rectangle in `image` (the view's viewport as drawn) that hold
// ink, top to bottom; the ink is what differs from the row's own background, taken at
// its right end, where no text reaches.
inline QList<int> inkLines(const QImage &image, const QRect &row, int textRight)
{
    const QColor background = image.pixelColor(row.right() - 1, row.center().y());
    QList<int> lines;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= qMin(textRight, row.right() - 2); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int diff = qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                + qAbs(c.blue() - background.blue());
            if (diff > 96) {
                lines << y;
                break;
            }
        }
    return lines;
}

// Empty when every shown row's ink, `highlighted` row selected, keeps `clear` clear pixel
// lines at the top and bottom of its row; else what came closer.
inline QString rowsInkProblem(QAbstractItemView *view, int highlighted, int clear = 1)
{
    view->setCurrentIndex(view->model()->index(highlighted, 0));
    view->selectionModel()->select(view->currentIndex(), QItemSelectionModel::ClearAndSelect);
    const QImage image = view->viewport()->grab().toImage();
    QString problems;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex index = view->model()->index(r, 0);
        const QRect rect = view->visualRect(index);
        if (!view->viewport()->rect().contains(rect))
            continue;
        const int textRight = rect.left() + 8 + view->fontMetrics().horizontalAdvance(index.data().toString());
        const QList<int> ink = inkLines(image, rect, textRight);
        if (ink.isEmpty())
            problems += QStringLiteral("row %1 (%2): no ink; ").arg(r).arg(index.data().toString());
        else if (ink.first() - rect.top() < clear || rect.bottom() - ink.last() < clear)
            problems += QStringLiteral("row %1 (%2): ink on lines %3-%4 of %5-%6; ")
                            .arg(r).arg(index.data().toString()).arg(ink.first()).arg(ink.last())
                            .arg(rect.top()).arg(rect.bottom());
    }
    return problems;
}
