#pragma once
// Quotation lines for the statistics and report tests: root views built from leaf
// blocks, as the quotation window shows every line of a document.
#include "quotation/editor/LineGrid.h"
#include "quotation/editor/QuoteTree.h"

#include <QList>
#include <QString>

// "Ｑ.A.K" with "." standing for the path separator.
inline QString P(const QString &dotted)
{
    return QString(dotted).replace(QLatin1Char('.'), PathSeparator);
}

// One line: item, quantity, unit price, amount, cost, cost total, ratio, remark.
inline GridRow line(const QString &item, const QString &qty = QString(), const QString &price = QString(),
                    const QString &amount = QString(), const QString &cost = QString(),
                    const QString &costTotal = QString(), const QString &ratio = QString(),
                    const QString &remark = QString(), const QString &size = QString(),
                    const QString &unit = QString())
{
    GridRow r = emptyGridRow();
    r[LineCol::Item] = item;
    r[LineCol::Spec] = size;
    r[LineCol::Unit] = unit;
    r[LineCol::Qty] = qty;
    r[LineCol::Price] = price;
    r[LineCol::Amount] = amount;
    r[LineCol::Cost] = cost;
    r[LineCol::CostTotal] = costTotal;
    r[LineCol::Ratio] = ratio;
    r[LineCol::Remark] = remark;
    return r;
}

struct LeafBlock {
    QString path;   // dotted
    QList<GridRow> rows;
};

// The root view: the leaf path on the first row of each block.
inline QList<GridRow> rootView(const QList<LeafBlock> &blocks)
{
    QList<GridRow> view;
    for (const LeafBlock &b : blocks)
        for (int i = 0; i < b.rows.size(); ++i) {
            GridRow r = b.rows[i];
            r[LineCol::Path] = i == 0 ? P(b.path) : QString();
            view << r;
        }
    if (view.isEmpty())
        view << emptyGridRow();
    return view;
}

// The same lines as line-buffer rows: the path on every row.
inline QList<GridRow> bufferRows(const QList<LeafBlock> &blocks)
{
    QList<GridRow> rows;
    for (const LeafBlock &b : blocks)
        for (GridRow r : b.rows) {
            r[LineCol::Path] = P(b.path);
            rows << r;
        }
    return rows;
}

// An area document: areas A, B, C; kind K (sub-level S) under A and B, kind L under A,
// and C holding lines itself.
inline QList<LeafBlock> areaDocument()
{
    return {
        {"Ｑ.A.K.S", {line("N1", "2", "100", "200", "60", "120", "1.6667"), line("N2", "1", "50", "50", "40", "40", "1.25")}},
        {"Ｑ.A.L", {line("N3", "1", "300", "300", "200", "200", "1.5")}},
        {"Ｑ.B.K.S", {line("N4", "4", "25", "100", "20", "80", "1.25")}},
        {"Ｑ.C", {line("N5", "1", "350", "350", "300", "300", "1.1667")}},
    };
}
