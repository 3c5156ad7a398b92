#pragma once
// The staff window: the firm's employees (table 員工), who are also the program's login
// users, on the record-window frame, with the password panel.
#include "records/RecordForm.h"

class QFrame;

class frmSta : public RecordForm {
    Q_OBJECT
public:
    explicit frmSta(QWidget *parent = nullptr);

    QFrame *P1;
    QGroupBox *Frame3;
    QPushButton *cmdPaSet, *cmdPass, *cmdCnC;
    QLineEdit *txtOp, *txtNp, *txtCp;
    QLabel *lbOp, *lbNp, *lbCp;

    static RecordState &state();

    void EnablePanes(bool enabled) override;
    void cmdN_Click() override;
    void cmdPp_Click() override;
    void cmdPaSet_Click();
    void cmdPass_Click();
    void cmdCnC_Click();

protected:
    void recordRead(const Recordset &rs) override;
    bool acceptSave() override;
    void afterSave() override;
    void afterAddCleared() override;
    void afterEditRead() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPasswordPanel(bool open);
    void clearPasswordBoxes();
    // The pass stored for the employee now; false (reported after `failed`) when the row
    // cannot be read or is gone.
    bool readStoredPassword(const QString &name, QString *stored, const QString &failed);
    // Tells the user when they may not change this employee's password.
    bool passwordChangeAllowed(const QString &name, const QString &stored);
};
