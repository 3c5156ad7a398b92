#pragma once
// The print chooser of the customer and vendor windows: address labels of every record,
// or a list of chosen columns through the field-list printer. It prints the option that is
// checked; with none checked it prints nothing.
#include <QDialog>

class QProgressBar;
class QPushButton;
class QRadioButton;

class frmPsel : public QDialog {
    Q_OBJECT
public:
    explicit frmPsel(QWidget *parent = nullptr);

    QRadioButton *oPsel0;   // 列印標籤
    QRadioButton *oPsel1;   // 列印報表
    QPushButton *cmdNext, *cmdCancel;
    QProgressBar *ani;

    void cmdNext_Click();
    void PrintLabels();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
