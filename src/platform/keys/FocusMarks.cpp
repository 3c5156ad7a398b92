#include "platform/keys/FocusMarks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

class FocusMarkStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // The style draws the mark only after a key moved the focus; a button asks for it
        // whenever it has the focus.
        if (element == PE_FrameFocusRect && qobject_cast<const QAbstractButton *>(widget)) {
            QStyleOptionFocusRect marked;
            if (const auto *focus = qstyleoption_cast<const QStyleOptionFocusRect *>(option))
                marked = *focus;
            else
                marked.QStyleOption::operator=(*option);
            marked.state |= State_KeyboardFocusChange;
            QProxyStyle::drawPrimitive(element, &marked, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

void installFocusMarks()
{
    if (!qApp || dynamic_cast<FocusMarkStyle *>(QApplication::style()))
        return;
    // The proxy takes the application's style, whichever the desktop chose.
    QApplication::setStyle(new FocusMarkStyle(QApplication::style()->name()));
}
