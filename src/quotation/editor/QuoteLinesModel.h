#pragma once
// The table model behind the grid hfgQ: the view's data rows of the document model,
// with the header texts and the per-column cell styles. A whole view is replaced with
// one reset, so 10,000 lines appear at once. It also keeps the view's totals (ViewSums):
// every change of the rows passes through it on its way to the screen.
#include "quotation/editor/Pricing.h"
#include "quotation/editor/QuoteModel.h"

#include <QAbstractTableModel>

class QuoteLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    QuoteLinesModel(QuoteModel *doc, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // The view's rows were replaced or resized; the totals are summed anew.
    void refresh();
    // One cell of data row `row` (from 1) changed.
    void cellChanged(int row, int col);
    void setHeaders(const QStringList &headers);
    // The amount and cost totals of the rows as last refreshed and changed.
    const ViewSums &sums() const { return sums_; }

private:
    QuoteModel *doc_;
    QStringList headers_;
    ViewSums sums_;
};
