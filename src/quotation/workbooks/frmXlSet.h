#pragma once
// The print settings window: where the quotation workbooks put their rows on a
// template (page block, first data cell, rows per page) and whether the template's page
// header is fixed. Kept in Xp.ini and fastP.ini and in the shared print settings.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class frmXlSet : public QDialog {
    Q_OBJECT
public:
    explicit frmXlSet(QWidget *parent = nullptr);

    QGroupBox *Frame1, *Frame2;
    QLabel *Label1[4];
    QLabel *Label2;
    QLineEdit *txtLU, *txtRD, *Text3, *txtCol, *txtRow, *txtPr;
    QSpinBox *UpDown1, *UpDown2, *UpDown3;
    QCheckBox *ckf;
    QPushButton *Command1, *Command2;

    // 套用: writes both files and the shared settings; the window stays open.
    void Command1_Click();

private:
    void load();
    void txtCol_Change();
};
