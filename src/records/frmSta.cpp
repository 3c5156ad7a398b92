#include "records/frmSta.h"

#include "common/Helpers.h"
#include "common/Password.h"
#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "records/DatePicker.h"
#include "records/frmPrt.h"
#include "shell/Config.h"
#include "shell/SharedState.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

RecordState &frmSta::state()
{
    static RecordState s;
    return s;
}

static RecordForm::Spec staffSpec()
{
    RecordForm::Spec s;
    s.table = &RecordTable::staff();
    s.caption = QStringLiteral("員工資料");
    s.width = 10905;
    s.simpleHeight = 3300;
    s.fullHeight = 8250;
    s.gridTop = 315;
    s.gridHeight = 2265;
    s.buttonTop = 2595;
    s.frameTop = 2970;
    s.colWidths = {300, 600, 2000, 3300, 1500, 1300, 800};
    s.headers = {QString(), QStringLiteral("編 號"), QStringLiteral("姓 名"), QStringLiteral("地 址"),
                 QStringLiteral("電話(Home)"), QStringLiteral("行動電話"), QString()};
    s.headerRowCurrent = false;
    s.editRight = 8;
    s.refusal = QStringLiteral("請先選取表格中一個員工姓名");
    s.missingEntries = QStringLiteral("請輸入員工中文姓名 & 英文名");
    s.duplicateName = QStringLiteral("員工姓名重複");
    s.showAll = QStringLiteral("全部顯示");
    s.noRecordIcon = QStringLiteral("plain");
    // 權限 and pass have no boxes: the record's save never writes them; pass is read with
    // the record for the password window.
    const char *map[18][3] = {
        {"員工編號", "T1", ""}, {"中文姓名", "T2", ""}, {"英文姓名", "T3", ""}, {"部門", "T4", ""},
        {"身分字號", "T8", ""}, {"地址", "cb1", "T5"}, {"郵遞區號", "T6", ""}, {"電子郵件", "T9", ""},
        {"住家電話", "T10", "T11"}, {"行動電話", "T12", ""}, {"生日", "T13", ""}, {"僱用日期", "T14", ""},
        {"薪水", "T15", ""}, {"緊急連絡人姓名", "T16", ""}, {"緊急連絡人電話", "T17", "T18"}, {"備註", "T19", ""},
        {"pass", "", ""}, {"職稱", "T20", ""}};
    for (const auto &m : map)
        s.columns.append({QString::fromUtf8(m[0]), QLatin1String(m[1]), QLatin1String(m[2])});
    s.areaCodeBoxes = {QStringLiteral("T10"), QStringLiteral("T17")};
    return s;
}

frmSta::frmSta(QWidget *parent) : RecordForm(staffSpec(), state(), &state().SelectedName, parent)
{
    setObjectName(QStringLiteral("frmSta"));
    // The prefix list appears on a right click on the number or name heading.
    Combo1->hide();
    HFG->viewport()->installEventFilter(this);

    P1 = new QFrame(Frame1);
    P1->setObjectName(QStringLiteral("P1"));
    P1->setFrameShape(QFrame::StyledPanel);
    // As high as its nine rows of boxes in our fonts.
    P1->setGeometry(twipsRect(60, 240, 9700, 2970));
    auto *g = new QGridLayout(P1);
    g->setContentsMargins(4, 2, 4, 2);
    g->setVerticalSpacing(1);
    for (const char *n : {"T1", "T2", "T3", "T4", "T20"})
        addLine(P1, QLatin1String(n));
    addCombo(P1, QStringLiteral("cb1"))->setFixedWidth(twips(1100));
    for (const char *n : {"T5", "T6", "T8", "T15", "T10", "T11", "T9", "T12", "T16", "T17",
                          "T18", "T13", "T14"})
        addLine(P1, QLatin1String(n));
    addPicker(P1, QStringLiteral("DTP1"), QStringLiteral("T13"));
    addPicker(P1, QStringLiteral("DTP2"), QStringLiteral("T14"));
    addField(g, 0, 0, QStringLiteral("員工編號:"), {QStringLiteral("T1")});
    addField(g, 1, 0, QStringLiteral("中文姓名:"), {QStringLiteral("T2")});
    addField(g, 2, 0, QStringLiteral("英文姓名:   (使用者名稱)"), {QStringLiteral("T3")});
    addField(g, 3, 0, QStringLiteral("部門:"), {QStringLiteral("T4")});
    addField(g, 4, 0, QStringLiteral("職稱:"), {QStringLiteral("T20")});
    addField(g, 5, 0, QStringLiteral("住家地址:"), {QStringLiteral("cb1"), QStringLiteral("T5")});
    addField(g, 6, 0, QStringLiteral("郵遞區號:"), {QStringLiteral("T6")});
    addField(g, 7, 0, QStringLiteral("身分字號:"), {QStringLiteral("T8")});
    addField(g, 8, 0, QStringLiteral("薪水:"), {QStringLiteral("T15")});
    addField(g, 0, 1, QStringLiteral("住家電話:"), {QStringLiteral("T10"), QStringLiteral("T11")});
    addField(g, 1, 1, QStringLiteral("電子郵件:"), {QStringLiteral("T9")});
    addField(g, 2, 1, QStringLiteral("行動電話:"), {QStringLiteral("T12")});
    addField(g, 3, 1, QStringLiteral("緊急連絡人姓名:"), {QStringLiteral("T16")});
    addField(g, 4, 1, QStringLiteral("緊急連絡人電話:"), {QStringLiteral("T17"), QStringLiteral("T18")});
    addField(g, 5, 1, QStringLiteral("生日:"), {QStringLiteral("T13"), QStringLiteral("DTP1")});
    addField(g, 6, 1, QStringLiteral("僱用日期:"), {QStringLiteral("T14"), QStringLiteral("DTP2")});

    auto *lbRemark = new QLabel(QStringLiteral("備註:      (換行請按 Ctrl+Enter)"), Frame1);
    lbRemark->setGeometry(twipsRect(60, 3255, 5000, 255));
    addMultiLine(Frame1, QStringLiteral("T19"))->setGeometry(twipsRect(60, 3510, 5500, 1200));

    Frame3 = new QGroupBox(QStringLiteral("密碼設定"), Frame1);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(twipsRect(5700, 3225, 4060, 1500));
    auto pwBox = [this](QLineEdit *&box, QLabel *&label, const char *name, const char *labelName,
                        const QString &caption, int top) {
        label = new QLabel(caption, Frame3);
        label->setObjectName(QLatin1String(labelName));
        label->setGeometry(twipsRect(120, top, 1100, 285));
        box = addLine(Frame3, QLatin1String(name));
        box->setEchoMode(QLineEdit::Password);
        box->setGeometry(twipsRect(1200, top, 1500, 285));
    };
    pwBox(txtOp, lbOp, "txtOp", "lbOp", QStringLiteral("原始密碼: "), 270);
    pwBox(txtNp, lbNp, "txtNp", "lbNp", QStringLiteral("新  密  碼: "), 630);
    pwBox(txtCp, lbCp, "txtCp", "lbCp", QStringLiteral("確定密碼 : "), 990);
    auto pwButton = [this](const char *name, const QString &text, QRect geo) {
        auto *b = new QPushButton(text, Frame3);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(geo);
        return b;
    };
    cmdPaSet = pwButton("cmdPaSet", QStringLiteral("密碼設定"), twipsRect(1200, 630, 1500, 375));
    cmdPass = pwButton("cmdPass", QStringLiteral("變更"), twipsRect(2850, 270, 1100, 375));
    cmdCnC = pwButton("cmdCnC", QStringLiteral("取消變更"), twipsRect(2850, 750, 1100, 375));
    connect(cmdPaSet, &QPushButton::clicked, this, &frmSta::cmdPaSet_Click);
    connect(cmdPass, &QPushButton::clicked, this, &frmSta::cmdPass_Click);
    connect(cmdCnC, &QPushButton::clicked, this, &frmSta::cmdCnC_Click);
    showPasswordPanel(false);

    for (const char *n : {"T1", "T2", "T13", "T14"})
        box(QLatin1String(n))->setEnabled(false);
    box(QStringLiteral("T2"))->installEventFilter(this);
    QStringList members{QStringLiteral("cb1")};
    for (int i = 2; i <= 20; ++i)
        if (i != 7)
            members << QStringLiteral("T%1").arg(i);
    members << QStringLiteral("txtOp") << QStringLiteral("txtNp") << QStringLiteral("txtCp");
    enterAsTab(members);
    setTabChain({"T2", "T3", "T4", "T20", "cb1", "T5", "T6", "T8", "T15", "T10", "T11", "T9",
                 "T12", "T16", "T17", "T18", "DTP1", "DTP2", "T19", "txtOp", "txtNp", "txtCp",
                 "cmdPaSet", "cmdPass", "cmdCnC"});
    connectCityPick();

    placeWindow();
    SetGridHeaders();
    SetEditButtons(false);
    SetPageMode(false);
    LoadCityLists();
    ListByPrefix(QStringLiteral("01"));
    applyRightsGate();
}

void frmSta::EnablePanes(bool enabled)
{
    P1->setEnabled(enabled);
    box(QStringLiteral("T19"))->setEnabled(enabled);
}

bool frmSta::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == HFG->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(event);
        const QModelIndex at = HFG->indexAt(m->position().toPoint());
        if (m->button() == Qt::RightButton && at.row() == 0
            && (at.column() == 1 || at.column() == 2))
            Combo1->setVisible(true);
    }
    return RecordForm::eventFilter(watched, event);
}

void frmSta::recordRead(const Recordset &rs)
{
    Shared.CurrentPassword = rs.text(QStringLiteral("pass"));
}

bool frmSta::acceptSave()
{
    if (boxText(QStringLiteral("T3")).compare(Config::superUserId(), Qt::CaseInsensitive) == 0) {
        Dialogs::msgBox(QStringLiteral("不可使用此英文名稱"));
        txtOp->setFocus();   // leave the box first so that the focus really moves back
        auto *t3 = qobject_cast<QLineEdit *>(box(QStringLiteral("T3")));
        t3->setFocus();
        t3->selectAll();
        return false;
    }
    return true;
}

void frmSta::afterSave()
{
    // The staff list always shows every employee.
    ListByPrefix(state_.CurrentPrefix);
    EnablePanes(false);
    HFG->setEnabled(true);
    state_.RecordMode.clear();
    SetGridHeaders();
}

void frmSta::cmdN_Click()
{
    RecordForm::cmdN_Click();
    state_.RecordMode.clear();
}

void frmSta::cmdPp_Click()
{
    Shared.PrintSubject = 3;
    frmPrt printer(this);
    printer.setWindowTitle(QStringLiteral("員工資料列印"));
    printer.setFields(PrintableColumns(Shared.MainDb, 3));
    printer.exec();
}

void frmSta::showPasswordPanel(bool open)
{
    cmdPaSet->setVisible(!open);
    for (QWidget *w : {static_cast<QWidget *>(cmdPass), static_cast<QWidget *>(cmdCnC),
                       static_cast<QWidget *>(txtOp), static_cast<QWidget *>(txtNp),
                       static_cast<QWidget *>(txtCp), static_cast<QWidget *>(lbOp),
                       static_cast<QWidget *>(lbNp), static_cast<QWidget *>(lbCp)})
        w->setVisible(open);
}

void frmSta::clearPasswordBoxes()
{
    txtOp->clear();
    txtNp->clear();
    txtCp->clear();
}

// Whose password the logged-in user may change: their own always (with the old password);
// another employee's only with the staff-edit right. An account without a password gets
// its first one only from such a user, or a view-only user could make themselves a
// login with another employee's rights.
static bool MayChangePassword(bool staffEditRight, const QString &userName, const QString &staffName,
                              const QString &storedPassword)
{
    const bool own = !userName.isEmpty() && staffName == userName;
    return staffEditRight || (own && !storedPassword.isEmpty());
}

bool frmSta::readStoredPassword(const QString &name, QString *stored, const QString &failed)
{
    DbError e;
    const Recordset rs = Shared.MainDb.query(
        QStringLiteral("SELECT \"pass\" FROM \"員工\" WHERE \"中文姓名\" = ?"), {name}, &e);
    if (!e && rs.eof())
        e = DbError{DbErrors::RecordDeleted, QStringLiteral("找不到員工 ( %1 ) 的資料，可能已被刪除。").arg(name)};
    if (e) {
        showDbError(e, failed);
        return false;
    }
    *stored = rs.text(0);
    return true;
}

bool frmSta::passwordChangeAllowed(const QString &name, const QString &stored)
{
    const bool editRight = RightsText(Shared.UserRights).mid(shape_.editRight - 1, 1) != QLatin1String("0");
    if (MayChangePassword(editRight, Shared.CurrentUserName, name, stored))
        return true;
    Dialogs::msgBox(QStringLiteral("您沒有變更此員工密碼的權限。"), Dialogs::Buttons::Ok,
                    Dialogs::Icon::Warning);
    return false;
}

void frmSta::afterAddCleared()
{
    // While adding or editing, 中文姓名 may name another employee than the one the panel
    // was opened for.
    cmdCnC_Click();
}

void frmSta::afterEditRead() { cmdCnC_Click(); }

void frmSta::cmdPaSet_Click()
{
    for (const char *n : {"T1", "T2", "T3"})
        if (boxText(QLatin1String(n)).isEmpty()) {
            Dialogs::msgBox(QStringLiteral("請先填入中文姓名與英文姓名"), Dialogs::Buttons::Ok,
                            Dialogs::Icon::Warning);
            return;
        }
    if (!state_.RecordMode.isEmpty()) {
        cmdY_Click();
        // A save that was refused or failed leaves the window adding or editing: the
        // employee is not stored as shown, so no password is set for it.
        if (!state_.RecordMode.isEmpty())
            return;
    }
    const QString name = boxText(QStringLiteral("T2"));
    QString stored;
    if (!readStoredPassword(name, &stored, QStringLiteral("無法開啟密碼設定。"))
        || !passwordChangeAllowed(name, stored))
        return;
    Shared.CurrentPassword = stored;
    showPasswordPanel(true);
}

void frmSta::cmdPass_Click()
{
    // 變更 is reached only while browsing: 新增 and 修改 close the panel, and 密碼設定
    // saves an added or edited record first. The old password is checked against the
    // row that is written, as stored now.
    const QString failed = QStringLiteral("密碼變更失敗，密碼未變更。");
    const QString name = boxText(QStringLiteral("T2"));
    QString stored;
    if (!readStoredPassword(name, &stored, failed)) {
        clearPasswordBoxes();
        return;
    }
    if (!passwordChangeAllowed(name, stored)) {
        cmdCnC_Click();
        return;
    }
    // An employee without a password (empty or Null) is matched by an empty old password;
    // any other is checked as the login checks it.
    const bool match = stored.isEmpty() ? txtOp->text().isEmpty() : verifyPassword(txtOp->text(), stored);
    if (!match) {
        Dialogs::msgBox(QStringLiteral("密碼錯誤"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        clearPasswordBoxes();
        return;
    }
    if (!samePassword(txtNp->text(), txtCp->text())) {
        Dialogs::msgBox(QStringLiteral("新密碼與確定密碼不同"), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Warning);
        clearPasswordBoxes();
        return;
    }
    const QString hash = hashPassword(txtNp->text());
    DbError e;
    if (hash.isEmpty())
        e = DbError{-1, QStringLiteral("密碼無法加密。")};
    else
        // Only the password that was checked is replaced: a row changed or deleted
        // meanwhile is an error, not a success. No password (Null) was read as "".
        Shared.MainDb.executeOneRow(
            QStringLiteral("UPDATE \"員工\" SET \"pass\" = ? WHERE \"中文姓名\" = ? AND COALESCE(\"pass\", '') = ?"),
            {hash, name, stored.isNull() ? QStringLiteral("") : stored}, &e);
    if (e) {
        // 取消 in the wait keeps what was typed, as before 變更.
        if (!e.cancelled())
            clearPasswordBoxes();
        showDbError(e, failed);
        return;
    }
    Shared.CurrentPassword = hash;
    showPasswordPanel(false);
    clearPasswordBoxes();
    Dialogs::msgBox(QStringLiteral("密碼變更完成\n下次請使用新密碼登入"));
}

void frmSta::cmdCnC_Click()
{
    clearPasswordBoxes();
    showPasswordPanel(false);
}
