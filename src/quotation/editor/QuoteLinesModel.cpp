/*
 * Serves the view rows of the document model to the grid. Row numbers in the public methods count
 * from 1, so row 1 is hfgQ[0]. Every change enters through refresh, changeRows, setCell, recalcRow
 * or changeRow. Each of these passes its sum update through resum, so sumsChanged fires only when
 * the view's amount or cost total moved. Refresh also records what the buffer's lines outside the
 * shown leaf add. With these, the size checks can count the whole document without reading all of
 * it on each keystroke.
 */
#include "quotation/editor/QuoteLinesModel.h"

#include "common/Numbers.h"
#include "quotation/editor/PageEnd.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

QuoteLinesModel::QuoteLinesModel(QuoteModel *doc, QObject *parent)
    : QAbstractTableModel(parent), doc_(doc)
{
    // The sums begin from the rows the document holds now. Any later replacement of the rows must
    // go through refresh or changeRows to keep them in step.
    sums_.rebuild(doc_->hfgQ);
}

int QuoteLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(doc_->hfgQ.size());
}

int QuoteLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : LineCol::Count;
}


QVariant QuoteLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        // Only a 金額 that reads as a number is shown whole. Any other text is shown as stored.
        const QString text = doc_->hfgQ[index.row()].value(col);
        // A 金額 stored with decimals shows whole, as it is counted and printed.
        if (col == LineCol::Amount && IsNumber(text))
            return NumberText(WholeMoney(text));
        return text;
    }
    case Qt::BackgroundRole:
        if (col == LineCol::Selector)
            return QApplication::palette().button();
        if (col == LineCol::Path)
            return QColor(0xFF, 0xFF, 0xC0);
        if (col == LineCol::Amount || col == LineCol::CostTotal)
            return QApplication::palette().light();
        return {};
    case Qt::ForegroundRole:
        if (col == LineCol::Path)
            return QApplication::palette().highlight();
        if (col == LineCol::Amount || col == LineCol::CostTotal)
            return QColor(0xC0, 0, 0);
        return {};
    case Qt::TextAlignmentRole:
        if (col == LineCol::Unit)
            return int(Qt::AlignCenter);
        // Text columns stay left-aligned, and so does any cell that does not read as a number.
        // Number cells align right.
        if (col == LineCol::Item || col == LineCol::Spec || col == LineCol::Remark
            || !IsNumber(doc_->hfgQ[index.row()].value(col)))
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant QuoteLinesModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return headers_.value(section);
    // The vertical header counts rows from 1, matching the row numbers of setCell and changeRow.
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

void QuoteLinesModel::refresh()
{
    beginResetModel();
    resum([this] { sums_.rebuild(doc_->hfgQ); });
    // Lines are edited in a leaf's view only; the buffer still holds that leaf's block
    // as it was before the view showed it.
    QList<GridRow> outside;
    // Outside a leaf view, outside_ stays zero. In a leaf view, buffer rows whose path cell is
    // ShownPath are left out, since the view's rows count for them.
    if (doc_->SelectedIsLeaf)
        for (const GridRow &row : doc_->hfgB.rows())
            if (row.value(LineCol::Path) != doc_->ShownPath)
                outside << row;
    outside_ = FigureTotalsOf(outside);
    endResetModel();
}

FigureTotals QuoteLinesModel::documentSizes() const
{
    const FigureTotals view = sums_.sizes();
    return {outside_.amount + view.amount, outside_.cost + view.cost};
}

QString QuoteLinesModel::typedFigureProblem(int row, int col, const QString &text,
                                            const CalcModes &modes) const
{
    // A row out of range reports no problem.
    if (row < 1 || row > int(doc_->hfgQ.size()))
        return {};
    const FigureTotals view = sums_.sizes(), line = sums_.sizesOf(row - 1);
    const FigureTotals others{outside_.amount + view.amount - line.amount,
                              outside_.cost + view.cost - line.cost};
    return TypedFigureProblem(doc_->hfgQ[row - 1], col, text, modes, others);
}

bool QuoteLinesModel::changeRows(const std::function<bool(QList<GridRow> &)> &change)
{
    beginResetModel();
    // The rebuild follows whatever change returns, so the sums are re-read even when it reports no
    // change.
    const bool changed = change(doc_->hfgQ);
    resum([this] { sums_.rebuild(doc_->hfgQ); });
    endResetModel();
    return changed;
}

void QuoteLinesModel::resum(const std::function<void()> &update)
{
    // Only the amount and cost totals are compared, so an edit of other cells emits no signal.
    const double amount = sums_.amount(), cost = sums_.cost();
    update();
    if (sums_.amount() != amount || sums_.cost() != cost)
        emit sumsChanged();
}

bool QuoteLinesModel::setCell(int row, int col, const QString &text)
{
    // An unchanged text returns before rowChanged, so no dataChanged or sumsChanged follows.
    if (row < 1 || row > int(doc_->hfgQ.size()) || doc_->GTxM(row, col) == text)
        return false;
    doc_->SetCellText(row, col, text);
    rowChanged(row);
    return true;
}

void QuoteLinesModel::recalcRow(int row, int col, const CalcModes &modes)
{
    // Going through changeRow keeps the sums and the grid in step with every recomputed cell.
    changeRow(row, [&](GridRow &line) { RecalcAfterEdit(line, col, modes); });
}

void QuoteLinesModel::changeRow(int row, const std::function<void(GridRow &)> &change)
{
    if (row < 1 || row > int(doc_->hfgQ.size()))
        return;
    change(doc_->hfgQ[row - 1]);
    rowChanged(row);
}

void QuoteLinesModel::rowChanged(int row)
{
    resum([this, row] {
        // When the counts match, the row's old figures are swapped for its new ones. Otherwise the
        // whole view is summed again.
        if (sums_.rowCount() == doc_->hfgQ.size())
            sums_.rowChanged(row - 1, doc_->hfgQ[row - 1]);
        else
            sums_.rebuild(doc_->hfgQ);   // rows came or went without a refresh
    });
    // The whole row is marked changed, since a recomputation can alter several of its cells.
    emit dataChanged(index(row - 1, 0), index(row - 1, LineCol::Count - 1));
}

void QuoteLinesModel::setHeaders(const QStringList &headers)
{
    headers_ = headers;
    // A header change covers every column at once.
    emit headerDataChanged(Qt::Horizontal, 0, LineCol::Count - 1);
}
