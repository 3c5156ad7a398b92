#pragma once
// The link editor: the work crews (LinkKind "w") or materials ("p") of the vendor in
// CurrentVendor, moved between the vendor's own, the newly added and all the others.
#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class frmWP : public QDialog {
    Q_OBJECT
public:
    explicit frmWP(QWidget *parent = nullptr);

    QLabel *LbO, *LbNew, *LbAll, *lbCusName;
    QListWidget *LsO, *LsNew, *LsAll;
    QPushButton *cmMv, *cmAd, *Command1, *Command2, *Command3, *Command4;

    void FillLinkLists();
    void DropAssigned();
    void cmAd_Click();
    void cmMv_Click();
    // 確定: the vendor's link set becomes LsO followed by LsNew.
    void Command1_Click();

private:
    QStringList loaded_;   // the vendor's links as last read
};
