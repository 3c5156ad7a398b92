#pragma once
// The field-list printer: the user picks the columns of the customer, vendor or staff
// table (PrintSubject) and their order, and every record is listed in the table's template.
#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class frmPrt : public QDialog {
    Q_OBJECT
public:
    explicit frmPrt(QWidget *parent = nullptr);

    QLabel *Label1, *Label2;
    QListWidget *lstTa;   // the chosen columns, in print order
    QListWidget *lstOr;   // the columns not chosen
    QPushButton *cmAd, *cmMv, *cmdUp, *cmdDn, *cmdP, *Command1;
    QProgressBar *ani;

    // The offered columns (the opener leaves out those never printed).
    void setFields(const QStringList &columns);

    void MoveFieldsIn();
    void MoveFieldsOut();
    void MoveFieldUp();
    void MoveFieldDown();
    void PrintFieldList();

private:
    void moveSelected(int step);
};
