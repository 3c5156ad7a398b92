#pragma once
// The table model behind the grid hfgQ: the view's data rows of the document model,
// with the header texts and the per-column cell styles. A whole view is replaced with
// one reset, so 10,000 lines appear at once. It also keeps the view's totals (ViewSums):
// every change of the view goes through it (set a cell, recompute or change a line,
// change the rows), so the grid and the kept totals follow every change, and it tells
// when the totals changed.
#include "quotation/editor/Pricing.h"
#include "quotation/editor/QuoteModel.h"

#include <QAbstractTableModel>
#include <functional>

class QuoteLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    QuoteLinesModel(QuoteModel *doc, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // The view's rows were replaced in the document model (another node shown, a
    // document read); the totals are summed anew.
    void refresh();
    // A change of the view's rows as a whole (rows added, moved or removed, every line
    // rescaled); `change` returns whether it changed anything.
    bool changeRows(const std::function<bool(QList<GridRow> &)> &change);
    // An editor's text for one cell of data row `row` (from 1). False when the row is
    // none or the cell held that text already.
    bool setCell(int row, int col, const QString &text);
    // Recomputes data row `row` after an edit of column `col`, under the calculation modes.
    void recalcRow(int row, int col, const CalcModes &modes);
    // Any other change of one data row (a pick, the cost editor's start).
    void changeRow(int row, const std::function<void(GridRow &)> &change);
    void setHeaders(const QStringList &headers);
    // The amount and cost totals of the rows as last refreshed and changed.
    const ViewSums &sums() const { return sums_; }
    // Why an editor's text cannot stand in a cell of data row `row` ("" when it can):
    // TypedFigureProblem, the rest of the document counted as well.
    QString typedFigureProblem(int row, int col, const QString &text, const CalcModes &modes) const;
    // What the lines outside a leaf's view add to the document's figure totals.
    FigureTotals outsideSizes() const { return outside_; }
    // The document's 金額 and 成本複計 counted by their size: the view's and the outside's.
    FigureTotals documentSizes() const;

signals:
    // The amount or cost total of the view changed.
    void sumsChanged();

private:
    void rowChanged(int row);
    void resum(const std::function<void()> &update);

    QuoteModel *doc_;
    QStringList headers_;
    ViewSums sums_;
    // What the lines outside a leaf's view add to the document's figure totals.
    FigureTotals outside_;
};
