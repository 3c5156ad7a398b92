#pragma once
// A date picker whose drop-down calendar reports its closing, as the record windows write
// the picked date into their date boxes when the calendar closes.
#include <QDateEdit>

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);

signals:
    void closeUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
