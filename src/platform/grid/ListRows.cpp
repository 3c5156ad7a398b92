#include "platform/grid/ListRows.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyledItemDelegate>

namespace {

// Free pixels above and below the reported line height of a row's font.
constexpr int InkRoom = 2;

class SpacedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(qMax(size.height(), o.fontMetrics.height() + 2 * InkRoom));
        return size;
    }
};

} // namespace

void spaceListRows(QAbstractItemView *view)
{
    view->setItemDelegate(new SpacedRowDelegate(view));
}

void spaceListRows(QComboBox *combo)
{
    combo->setItemDelegate(new SpacedRowDelegate(combo));
}
