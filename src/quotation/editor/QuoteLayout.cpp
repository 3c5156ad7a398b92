/*
 * Gives the grid's header texts and column widths, and places tree, splitter, grid and page-end
 * button for a window size. Both width functions read the rights text, so a column the rights hide
 * gets width 0 after the other widths are set. LayoutPanes works in order: tree height, then
 * splitter, then grid, then the button. Later steps read the sizes the earlier steps just set.
 */
#include "quotation/editor/QuoteLayout.h"
#include "quotation/editor/LineGrid.h"

QStringList GridHeaderTexts()
{
    return {QString(),
            QStringLiteral("  階  層"),
            QStringLiteral("   品      名 "),
            QStringLiteral("   規    格"),
            QStringLiteral("單位"),
            QStringLiteral("數量"),
            QStringLiteral("單 價"),
            QStringLiteral("金 額"),
            QStringLiteral("成 本"),
            QStringLiteral("成本複計"),
            QStringLiteral("比例"),
            QStringLiteral("備 註"),
            QString()};
}

QList<int> ColumnsHiddenByRights(const QString &rights)
{
    // Only the first two characters count. Any code other than "00", "01" or "10", including a
    // shorter text, hides no column.
    const QString code = rights.left(2);
    if (code == QLatin1String("00"))
        return {LineCol::Price, LineCol::Amount, LineCol::Cost, LineCol::CostTotal, LineCol::Ratio};
    if (code == QLatin1String("01"))
        return {LineCol::Price, LineCol::Amount, LineCol::Ratio};
    if (code == QLatin1String("10"))
        return {LineCol::Cost, LineCol::CostTotal, LineCol::Ratio};
    return {};
}

QList<int> GridColumnWidths(bool leafView, const QString &rights)
{
    const bool limited = !ColumnsHiddenByRights(rights).isEmpty();
    // A leaf view hides the path column. A rights-limited user gets it wider: 2200 twips against
    // 1000.
    QList<int> w = {300, leafView ? 0 : (limited ? 2200 : 1000), 3000, 1200, 750, 750, 800,
                    -1, 800, 1100, 750, 1500, 0};
    for (int c : ColumnsHiddenByRights(rights))
        w[c] = 0;
    return w;
}

Panes LayoutPanes(Panes p, int W, int H)
{
    p.tree.moveLeft(0);
    // For example, with tree top 500, button height 400 and H 6000, the tree gets 6000-500-400-750
    // = 4350 twips.
    const int treeHeight = H - p.tree.top() - p.pageEndButton.height() - 750;
    if (p.tree.top() + p.pageEndButton.height() + 750 < H)
        p.tree.setHeight(treeHeight);
    p.pageEndButton.moveTopLeft(QPoint(p.tree.left(), p.tree.top() + p.tree.height()));

    // The tree's left is already 0 here, so s is the splitter's left edge. With W 7000 it must lie
    // within 800..6000.
    const int s = p.tree.left() + p.splitter.left();
    const bool inRange = s >= 800 && s <= W * 6 / 7;
    if (inRange)
        p.tree.setWidth(p.tree.left() + p.splitter.left());
    // When s is out of range, the tree keeps its width and the splitter snaps back to the tree's
    // right edge.
    p.splitter.moveLeft(p.tree.left() + p.tree.width());
    if (p.splitter.top() + 300 < H)
        p.splitter.setHeight(H - p.splitter.top() - 300);
    p.grid.moveLeft(p.splitter.left() + p.splitter.width());
    if (p.grid.top() + 700 < H)
        p.grid.setHeight(H - p.grid.top() - 700);
    // The grid's width is what W leaves after the tree, the splitter and a 100-twip margin. It is
    // set only when that width is positive.
    const int gridWidth = W - p.tree.width() - p.splitter.width() - 100;
    if (gridWidth > 0 && (inRange || p.tree.width() + p.splitter.width() + 100 < W))
        p.grid.setWidth(gridWidth);
    // Only after an in-range drag does the button drop 50 twips below the tree and take the tree's
    // width. Otherwise it stays flush under the tree.
    if (inRange) {
        p.pageEndButton.moveTopLeft(QPoint(p.tree.left(), p.tree.top() + p.tree.height() + 50));
        p.pageEndButton.setWidth(p.tree.width());
    }
    return p;
}
