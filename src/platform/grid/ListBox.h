#pragma once
// The program's lists: Tab, Shift+Tab, Ctrl+Tab and Ctrl+Shift+Tab go on to the window's
// next or previous control, as from any other control; the arrows, Home/End and the page
// keys move inside the list.
#include <QListWidget>

class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
};
