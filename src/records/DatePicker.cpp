#include "records/DatePicker.h"

#include "platform/keys/ControlKeys.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

DatePicker::DatePicker(QWidget *parent) : QDateEdit(QDate::currentDate(), parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy/M/d"));
    // The calendar lives in its own pop-up window; its hiding is the close-up.
    calendarWidget()->window()->installEventFilter(this);
    // The calendar's own handling of a pick (which closes it) runs first.
    for (auto pick : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
        connect(calendarWidget(), pick, this, &DatePicker::picked);
}

// The date edit opens its calendar only for a press on its arrow: the keys press it there,
// so that the calendar opens on the picker's date, placed as for a click.
void DatePicker::showCalendar()
{
    if (!isEnabled() || calendarWidget()->isVisible())
        return;
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                 QStyle::SC_ComboBoxArrow, this).center();
    const QPointF at(arrow), global(mapToGlobal(arrow));
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    mouseReleaseEvent(&release);
}

bool DatePicker::event(QEvent *event)
{
    // Tab and Shift+Tab (Ctrl+Tab too) go to the next or previous control, not to the next
    // part of the date.
    bool next = true;
    if (event->type() == QEvent::KeyPress && tabKey(static_cast<QKeyEvent *>(event), &next) != TabKey::None)
        return QWidget::focusNextPrevChild(next);
    return QDateEdit::event(event);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4
        || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

bool DatePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == calendarWidget()->window()) {
        // The open calendar takes the keys: the arrows move its day, Enter picks it.
        if (event->type() == QEvent::Show)
            calendarWidget()->setFocus(Qt::PopupFocusReason);
        if (event->type() == QEvent::Hide)
            emit closeUp();
    }
    return QDateEdit::eventFilter(watched, event);
}
