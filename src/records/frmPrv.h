#pragma once
// The vendor window: the firm's vendors (table 廠商) on the record-window frame, with the
// kinds 施工廠商 / 材料供應 and the work crews and materials each vendor handles.
#include "records/RecordForm.h"

class QCheckBox;
class QFrame;
class QTabWidget;

class frmPrv : public RecordForm {
    Q_OBJECT
public:
    explicit frmPrv(QWidget *parent = nullptr);

    QComboBox *cbW, *cbP;
    QFrame *P1, *P2, *P3, *P4;
    QTabWidget *SSTab1;
    QCheckBox *ck0, *ck1;
    QGroupBox *Fm1, *Fm2;
    QListWidget *Lw, *Lp;
    QPushButton *cmW, *cmP;

    static RecordState &state();

    void EnablePanes(bool enabled) override;
    bool LoadRecord() override;
    void ClearAllBoxes() override;
    void cmdPp_Click() override;
    void ListByLink();
    // The link editor for crews ("w") or materials ("p").
    void editLinks(const QString &kind);
    // A kind box released after its click changed it.
    void ck_MouseUp(int index);

protected:
    QVariant columnValue(const ColumnBoxes &c, bool editing) const override;
    void showColumn(const ColumnBoxes &c, const QVariant &value) override;
    void afterAddCleared() override;
    void afterEditRead() override;
    void showNoRecord() override;
    bool deleteRecord(const QString &name, DbError *error) override;
    void AssignRecordNumber() override;

private:
    void fillLinkList(const QString &kind);
};
