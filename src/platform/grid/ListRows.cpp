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
        // The glyphs' ink may stand lower in the line than the line's height shows; the row,
        // its line centred, grows until the ink keeps InkRoom free lines on either side.
        const QFontMetrics &fm = o.fontMetrics;
        const QRect ink = fm.tightBoundingRect(o.text).united(fm.tightBoundingRect(QStringLiteral("國")));
        const int freeAbove = fm.ascent() + ink.top();
        const int freeBelow = fm.descent() - ink.bottom();
        const int grow = qMax(0, qMax(InkRoom - freeAbove, InkRoom - freeBelow));
        size.setHeight(qMax(size.height(), fm.height() + 2 * qMax(grow, InkRoom) + (grow > 0 ? 1 : 0)));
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
