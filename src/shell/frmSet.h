#pragma once
// The settings window: the staff's rights on the first tab; the super user's password,
// the firm's data, the folders and the autosave settings on the second, each group with
// its own apply button.
#include "shell/Rights.h"

#include <QHash>
#include <QWidget>

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

class frmSet : public QWidget {
    Q_OBJECT
public:
    explicit frmSet(QWidget *parent = nullptr);

    QTabWidget *SSTab;
    QPushButton *Command1;

    // Rights tab.
    FlexGrid *hfgSec;
    QPushButton *Command2;

    // Second tab.
    QGroupBox *Frame1;
    QLineEdit *opstxt;
    QLineEdit *npstxt;
    QLineEdit *cpstxt;
    QPushButton *cmdCp;

    QGroupBox *Frame2;
    QLineEdit *txtCo_name;
    QLineEdit *txtCo_add;
    QLineEdit *txtCo_tel;
    QLineEdit *txtCo_fax;
    QLineEdit *txtCo_no;
    QLineEdit *txtCo_email;
    QPushButton *Command3;

    QGroupBox *Frame3;
    QLineEdit *txtMdbPath;
    QPushButton *cmdExp;
    QLineEdit *txtPrpath;
    QLineEdit *txtFlpath;
    QPushButton *Command4;

    QGroupBox *Frame4;
    QCheckBox *ckAutosv;
    QLineEdit *txtAutosv;
    QPushButton *Command5;

    // How long typing in the old-password box rests before it is verified.
    static constexpr int PasswordCheckDelayMs = 250;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildRightsTab(QWidget *page);
    void buildSettingsTab(QWidget *page);
    QRect onPage(int left, int top, int width, int height) const;

    void Form_Load();
    void FillRightsGrid();
    // Shows the staff rows as stored, with the stars of `pending` (by name) over them.
    void showRights(const QList<StaffRights> &rows, const QHash<QString, qint16> &pending = {});
    void LayoutRightsGrid();
    void hfgSec_Click(int row, int col);
    void Command2_Click();

    void opstxt_Change();
    void checkOldPassword();
    void checkPendingPassword();
    void cmdCp_Click();
    void Command3_Click();
    void cmdExp_Click();
    void Command4_Click();
    void Command5_Click();
    void txtAutosv_Edited(const QString &text);
    QList<QLineEdit *> companyBoxes() const;
    // Shows the company row as stored in the boxes the user has not typed into.
    void showCompany(const QStringList &stored);

    QPoint pageOffset_;
    // What the grid's rows and the firm's boxes showed as stored: a store writes only what
    // the user changed since, and finds what other workstations stored meanwhile.
    QList<StaffRights> rightsRead_;
    QStringList companyRead_;
    QTimer *passwordCheck_;
};
