#pragma once
// The statistics table 統計 of the statistics database: filled from the root view for
// the statistics runs and prints (the quotation window keeps it while the view and the
// numbering stay the same), then numbered by group. Its queries (TOTAL,
// Aot, T, AlbyP, ...) are views of the database; the statistics window's grid is
// computed here from them.
#include "platform/database/Database.h"
#include "quotation/editor/LineGrid.h"

#include <QList>
#include <QStringList>

// Empties 統計 and writes one row per row of the view (the root view, every line of
// the document, the leaf path on the first row of each block), in one transaction.
bool FillStatTable(const Database &statsDb, const QList<GridRow> &rootView,
                   DbError *error);

// The group of a line of 統計, as an SQL expression over its columns, by the rule the
// group queries (Aot, T, AotS, AlbyP's Aot) follow: the first level, or by work kind the
// second level and else the first; a line typed into the root itself, under no area or
// kind, is in a group of its own named as the root. The empty row of a quotation
// without lines has no group.
QString StatGroupColumn(bool byKind);

// The heading levels of a printed line's path, the root at 0. The lines of the root itself
// form a group of their own, headed as a first level named as the root, as the front page
// and the group queries name it.
QStringList PrintHeadingLevels(const QString &path);

// Numbers the groups: sn becomes the group's position in Aot (flag 0, and always in a
// kinds-only document) or T (flag -1), the group of each line as StatGroupColumn gives
// it. Grouping 2 then takes the area level out of every path and puts the area's name in
// front of the item name; grouping 3 moves the area to the innermost level; the lines of
// the root itself keep their path and item. An empty group query changes nothing.
bool NumberStatGroups(const Database &statsDb, qint16 flag, bool kindsOnly,
                      qint16 printGrouping, DbError *error);

// The one rule of the prints (workbooks and report tables) for a line that is not
// printed: a blank row of the grid, no text and every amount 0 or without value (a
// ratio alone counts for nothing). Fields by position as in 統計 and AlbyP: 1 Des,
// 2 Siz, 3 Uni, 4 Qua, 5 Unp, 6 Top, 7 Unc, 8 Toc, 10 Rem, 11 the area. With
// `itemsCarryArea` (grouping 2 put the area's name in front of every item name) an
// item that is the area's name alone counts as empty.
bool IsEmptyPrintLine(const QVariantList &row, bool itemsCarryArea);

// The path of a line in an area after NumberStatGroups' rewrite for grouping 2 or 3.
// `area` is the line's first level (AoT).
QString PathWithoutArea(const QString &path, const QString &area);
QString PathWithAreaInnermost(const QString &path, const QString &area);

// Moves the view's rows whose item name is empty behind the other rows of their leaf's
// block (a leaf's view is one block), the block's path staying on its first row, so that
// every line keeps the leaf it belongs to. Entirely empty rows go last of all.
void MoveUnnamedRowsDown(QList<GridRow> &view);

// The statistics window's grid: header texts, widths in twips, and the cell texts of
// the group rows and the total row (columns 0-6).
namespace StatGrid {
inline constexpr int Cols = 7;
QStringList headers(bool byKind);            // row 0
QList<int> widths(bool noPriceRight, bool noCostRight);
inline const QString AreaHeader = QStringLiteral("       區    域");
inline const QString KindHeader = QStringLiteral("       工    種");
inline const QString TotalCaption = QStringLiteral(" 合 計 ");
}

struct StatGridRows {
    QList<QStringList> rows;   // data rows, 7 texts each; the last is the total row when hasTotal
    bool hasTotal = false;
};

// The grid's data rows from the query TOTAL and the group query (Aot or T), both
// opened on the statistics database.
StatGridRows BuildStatGridRows(const Recordset &total, const Recordset &groups);

// The share of a group's price total in the quotation's, as the grid shows it:
// rounded to two places, then a whole percentage ("46%"). Empty for a zero total.
QString ShareText(const QString &groupTotal, double priceTotal);
