#pragma once
// The customer window: the firm's customers (table 客戶) on the record-window frame, and
// the pick by which the quotation window takes a customer into its header.
#include "records/RecordForm.h"

class QFrame;

class frmCus : public RecordForm {
    Q_OBJECT
public:
    explicit frmCus(QWidget *parent = nullptr);
    ~frmCus() override;

    QPushButton *cmd2Q;
    QFrame *P1, *P2, *P3, *P4;

    // The open customer window, if any.
    static frmCus *openWindow();
    // The quotation window's pick: closes an open customer window (its close may refuse
    // when a record is being added or edited: then false and nothing is picked), shows the
    // window modally in pick mode and returns PickDone.
    static bool pickCustomer(QWidget *parent = nullptr);
    // Shows a new customer window modally and returns when it has closed.
    static void showForPick(QWidget *parent);
    // The window-level state kept between openings (tests start from a clean one).
    static RecordState &state();

    void EnablePanes(bool enabled) override;
    void cmdPp_Click() override;
    void cmd2Q_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
};
