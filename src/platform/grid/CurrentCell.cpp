/*
 * Gives a view a delegate that paints each cell as usual and then, only on the cell the view flags
 * with focus, a two-pixel frame in the window text colour.
 */
#include "platform/grid/CurrentCell.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class CurrentCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // The view sets HasFocus on its current cell only while it has the focus.
        if (!(option.state & QStyle::State_HasFocus))
            return;
        // Saving and restoring the painter keeps this pen and empty brush from reaching the view's
        // later painting.
        painter->save();
        QPen pen(option.palette.color(QPalette::WindowText), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // The inset of one pixel keeps the two-pixel pen, which is centred on the path, wholly
        // inside the cell's rect.
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

} // namespace

void markCurrentCell(QAbstractItemView *view)
{
    view->setItemDelegate(new CurrentCellDelegate(view));
}
