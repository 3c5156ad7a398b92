#pragma once
// A date picker that tells apart a day picked in its drop-down calendar (a click on a day,
// or Enter there) from the calendar closing without a pick (Esc, a click outside), as the
// windows change a date box only for a picked day. F4 and Alt+Down open the calendar, as
// they open a drop-down list; Tab leaves the picker at once rather than stepping through
// the year, month and day of its date.
#include <QDateEdit>

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);

signals:
    // The calendar closed, picked or not; a pick follows this signal.
    void closeUp();
    void picked(QDate date);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCalendar();
};
