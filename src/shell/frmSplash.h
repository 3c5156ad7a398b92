#pragma once
// The start-up window: the splash picture with version and build; its timer shows the
// login window right under it.
#include <QWidget>

class QLabel;
class QTimer;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

    QLabel *Pic;
    QLabel *l;
    QLabel *lb;
    QTimer *Timer1;

private:
    void Form_Load();
    void Timer1_Timer();
};
