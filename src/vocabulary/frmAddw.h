#pragma once
// 品名加入: the outcome of one run of adding a quotation's item names to the vocabulary:
// how many were added, and the names the work kind already had.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class frmAddw : public QDialog {
    Q_OBJECT
public:
    explicit frmAddw(QWidget *parent = nullptr);

    // Shows the one window modeless for a new run, open or not: the list emptied and the
    // count label back to "總共加入".
    static frmAddw *showForRun(QWidget *parent = nullptr);
    // The open window, or nullptr.
    static frmAddw *instance();

    void addPresentName(const QString &name);
    void setCountText(const QString &text);

    QLabel *lb2;
    QListWidget *lstW;
    QLabel *Label1;
    QPushButton *Command1;
};
