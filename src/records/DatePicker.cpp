#include "records/DatePicker.h"

#include <QCalendarWidget>
#include <QEvent>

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

bool DatePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched == calendarWidget()->window())
        emit closeUp();
    return QDateEdit::eventFilter(watched, event);
}
