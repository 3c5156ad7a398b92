#pragma once
// The table model behind the grid hfgQ: the view's data rows of the document model,
// with the header texts and the per-column cell styles. A whole view is replaced with
// one reset, so 10,000 lines appear at once.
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

    // The view's rows were replaced or resized.
    void refresh();
    // One cell of data row `row` (from 1) changed.
    void cellChanged(int row, int col);
    void setHeaders(const QStringList &headers);

private:
    QuoteModel *doc_;
    QStringList headers_;
};
