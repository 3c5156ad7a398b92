#pragma once
// Column widths of the line grid and the placement of tree, splitter, grid and the
// page-end button, in twips. The window converts to pixels.
#include <QList>
#include <QRect>
#include <QString>

// The header texts of the view, columns 0-12.
QStringList GridHeaderTexts();

// Widths of columns 0-12 for a leaf or inner view; -1 where the width is left as it is
// (the amount column). `rights` is RightsText of the user's rights.
QList<int> GridColumnWidths(bool leafView, const QString &rights);
// The columns the user's rights hide (width 0): from characters 1 and 2 of RightsText.
QList<int> ColumnsHiddenByRights(const QString &rights);

struct Panes {
    QRect tree, splitter, grid, pageEndButton;
};

// LayoutPanes over window size W x H: the splitter is kept between 800 twips and six
// sevenths of W, else it snaps back to the tree's edge. Placements that would give a
// negative size are skipped, as the window system refuses them.
Panes LayoutPanes(Panes p, int W, int H);
