/*
 * Builds the two-tab settings window and ties each group's 套用 button to its own store. The rights
 * grid and the firm's boxes remember what they last showed as stored (rightsRead_, companyRead_).
 * A store therefore sends only the user's changes and can name the fields that another workstation
 * changed meanwhile. After a store the window shows the stored state again, keeping the user's
 * edits that were not refused. The old-password box opens the new-password controls only after a
 * delayed check, run by a single-shot timer, by focus leaving the box, or by Tab. The autosave
 * interval box admits only digits, whether typed or pasted.
 */
#include "shell/frmSet.h"

#include "common/Password.h"
#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "shell/AutoSave.h"
#include "shell/Config.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"
#include "shell/Rights.h"
#include "shell/SettingsStore.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// Header texts for grid row 0, one for each of columns 0–13. LayoutRightsGrid merges neighbouring
// equal texts (columns 5–6, 7–8, 9–10, 11–12) into one heading over a 查詢/編輯 pair, and column 0 is
// hidden.
const QStringList HeaderRow0 = {QString(), QStringLiteral("員工姓名"), QStringLiteral("價格可見"),
    QStringLiteral("成本可見"), QStringLiteral("報 價 單"), QStringLiteral("客戶資料"),
    QStringLiteral("客戶資料"), QStringLiteral("廠商資料"), QStringLiteral("廠商資料"),
    QStringLiteral("員工資料"), QStringLiteral("員工資料"), QStringLiteral("  詞 庫"),
    QStringLiteral("  詞 庫"), QStringLiteral("系統設定")};

// Background of a rights column: the two columns under one merged heading share a colour, and 2, 3
// and 13 share one too.
QColor subjectColour(int col)
{
    switch (col) {
    case 2: case 3: case 13: return QColor(255, 255, 192);
    case 4: return QColor(192, 255, 192);
    case 5: case 6: return QColor(192, 192, 255);
    case 7: case 8: return QColor(255, 192, 192);
    case 9: case 10: return QColor(192, 255, 255);
    default: return QColor(255, 192, 255);   // 11, 12
    }
}

// A push button at a fixed rectangle; with auto-default off, focusing it does not make it the
// default button.
QPushButton *button(const QString &text, const char *name, QWidget *parent, const QRect &r)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *box(const char *name, QWidget *parent, const QRect &r)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(r);
    return e;
}

// The label is owned by its parent, so no pointer to it is kept.
void label(const QString &text, QWidget *parent, const QRect &r)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
}

QGroupBox *frame(const QString &title, const char *name, QWidget *parent, const QRect &r)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    g->setGeometry(r);
    return g;
}

} // namespace

frmSet::frmSet(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSet"));
    setWindowTitle(QStringLiteral("系統設定"));
    // The size is fixed, and the tab control made next covers the whole window.
    setFixedSize(twipsSize(11280, 6015));

    SSTab = new QTabWidget(this);
    SSTab->setObjectName(QStringLiteral("SSTab"));
    SSTab->setGeometry(rect());
    auto *rightsPage = new QWidget;
    auto *settingsPage = new QWidget;
    SSTab->addTab(rightsPage, QStringLiteral("使用者權限"));
    SSTab->addTab(settingsPage, QStringLiteral("SuperUserPWD，公司資料， 路徑"));
    // Places are given on the tab control as a whole; its pages start under the tab row.
    const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // pageOffset_ is where a page's top-left corner sits inside the tab control; onPage uses it to
    // turn places measured on the tab control into page coordinates.
    pageOffset_ = QPoint(frameWidth, SSTab->tabBar()->sizeHint().height() + frameWidth);

    buildRightsTab(rightsPage);
    buildSettingsTab(settingsPage);

    // Seen on both tabs.
    Command1 = button(QStringLiteral("離開"), "Command1", this, twipsRect(10170, 5490, 975, 375));
    // Command1's parent is the window, not a page, so it is seen on both tabs; raise lifts it
    // above the tab control, which was added first and would cover it.
    Command1->raise();
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    // Form_Load fills the grid and the boxes, so it must run after every widget is built.
    Form_Load();

    // The window is centred on the available area of the primary screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - rect().center());
}

QRect frmSet::onPage(int left, int top, int width, int height) const
{
    // For example, with a 2-pixel frame and a 24-pixel tab row, a place at tab-control pixel (10,
    // 40) lands at (8, 14) on the page.
    return twipsRect(left, top, width, height).translated(-pageOffset_);
}

void frmSet::buildRightsTab(QWidget *page)
{
    hfgSec = new FlexGrid(page);
    hfgSec->setObjectName(QStringLiteral("hfgSec"));
    hfgSec->setGeometry(onPage(150, 465, 10995, 4950));
    // Fourteen columns: 0 is hidden, 1 holds the staff name and 2–13 hold the twelve rights; the
    // two fixed rows carry the headings and the two fixed columns stay fixed.
    hfgSec->setCols(14);
    hfgSec->setFixedRows(2);
    hfgSec->setFixedCols(2);
    hfgSec->setClickByKeys(true);   // Space or Enter ticks a right as a click does
    connect(hfgSec, &FlexGrid::cellClick, this, &frmSet::hfgSec_Click);

    // Command2's parent is the rights page, so it shows only on that tab.
    Command2 = button(QStringLiteral("套用"), "Command2", page, onPage(225, 5475, 1035, 375));
    connect(Command2, &QPushButton::clicked, this, &frmSet::Command2_Click);
}

void frmSet::buildSettingsTab(QWidget *page)
{
    // Controls inside a frame are placed relative to that frame, so only the frames go through
    // onPage.
    Frame1 = frame(QStringLiteral("SuperUser 密碼："), "Frame1", page, onPage(405, 540, 3915, 2295));
    label(QStringLiteral("原始密碼:"), Frame1, twipsRect(240, 435, 1000, 300));
    opstxt = box("opstxt", Frame1, twipsRect(1290, 390, 2340, 345));
    label(QStringLiteral("新  密 碼:"), Frame1, twipsRect(240, 915, 1000, 300));
    npstxt = box("npstxt", Frame1, twipsRect(1290, 870, 2340, 345));
    label(QStringLiteral("確定密碼:"), Frame1, twipsRect(240, 1395, 1000, 300));
    cpstxt = box("cpstxt", Frame1, twipsRect(1290, 1350, 2340, 345));
    cmdCp = button(QStringLiteral("變更"), "cmdCp", Frame1, twipsRect(2595, 1800, 1035, 375));
    for (QLineEdit *e : {opstxt, npstxt, cpstxt})
        e->setEchoMode(QLineEdit::Password);
    // The new-password boxes and the change button stay disabled until checkOldPassword accepts
    // the old password.
    for (QWidget *w : std::initializer_list<QWidget *>{npstxt, cpstxt, cmdCp})
        w->setEnabled(false);

    Frame2 = frame(QStringLiteral("公司基本資料："), "Frame2", page, onPage(4995, 540, 5790, 2295));
    label(QStringLiteral("名稱:"), Frame2, twipsRect(180, 375, 700, 300));
    txtCo_name = box("txtCo_name", Frame2, twipsRect(900, 330, 4680, 345));
    label(QStringLiteral("地址:"), Frame2, twipsRect(180, 765, 700, 300));
    txtCo_add = box("txtCo_add", Frame2, twipsRect(900, 720, 4680, 345));
    label(QStringLiteral("電話:"), Frame2, twipsRect(180, 1155, 700, 300));
    txtCo_tel = box("txtCo_tel", Frame2, twipsRect(900, 1110, 1920, 345));
    label(QStringLiteral("傳真:"), Frame2, twipsRect(2940, 1155, 700, 300));
    txtCo_fax = box("txtCo_fax", Frame2, twipsRect(3660, 1110, 1920, 345));
    label(QStringLiteral("統編:"), Frame2, twipsRect(180, 1545, 700, 300));
    txtCo_no = box("txtCo_no", Frame2, twipsRect(900, 1500, 1920, 345));
    label(QStringLiteral("E-MAIL:"), Frame2, twipsRect(2940, 1545, 720, 300));
    txtCo_email = box("txtCo_email", Frame2, twipsRect(3660, 1500, 1920, 345));
    Command3 = button(QStringLiteral("套用"), "Command3", Frame2, twipsRect(4545, 1860, 1035, 375));

    Frame3 = frame(QStringLiteral("路徑："), "Frame3", page, onPage(405, 2970, 6855, 2850));
    label(QStringLiteral("資料庫 路徑:"), Frame3, twipsRect(180, 465, 1440, 300));
    txtMdbPath = box("txtMdbPath", Frame3, twipsRect(1650, 420, 4320, 345));
    cmdExp = button(QStringLiteral("....."), "cmdExp", Frame3, twipsRect(6030, 420, 630, 345));
    label(QStringLiteral("列印套表路徑:"), Frame3, twipsRect(180, 1005, 1440, 300));
    txtPrpath = box("txtPrpath", Frame3, twipsRect(1650, 960, 5010, 345));
    label(QStringLiteral("開存檔 路徑:"), Frame3, twipsRect(180, 1545, 1440, 300));
    txtFlpath = box("txtFlpath", Frame3, twipsRect(1650, 1500, 5010, 345));
    Command4 = button(QStringLiteral("套用"), "Command4", Frame3, twipsRect(5625, 2190, 1035, 375));

    Frame4 = frame(QStringLiteral("自動存檔："), "Frame4", page, onPage(7335, 2970, 3795, 1185));
    ckAutosv = new QCheckBox(QStringLiteral("自動存檔"), Frame4);
    ckAutosv->setObjectName(QStringLiteral("ckAutosv"));
    ckAutosv->setGeometry(twipsRect(240, 330, 1500, 300));
    txtAutosv = box("txtAutosv", Frame4, twipsRect(240, 720, 720, 345));
    label(QStringLiteral("分鐘存檔一次"), Frame4, twipsRect(1020, 765, 1440, 300));
    Command5 = button(QStringLiteral("套用"), "Command5", Frame4, twipsRect(2580, 705, 1035, 375));
    // The filter beeps at non-digit keys in txtAutosv and runs any pending password check when
    // opstxt loses focus.
    txtAutosv->installEventFilter(this);
    opstxt->installEventFilter(this);
    connect(txtAutosv, &QLineEdit::textEdited, this, &frmSet::txtAutosv_Edited);

    // Verifying a hashed password takes a large part of a second, too long for every
    // keystroke: the boxes open once typing rests, or at once when the focus leaves the
    // box (checkPendingPassword).
    passwordCheck_ = new QTimer(this);
    passwordCheck_->setSingleShot(true);
    passwordCheck_->setInterval(PasswordCheckDelayMs);
    connect(passwordCheck_, &QTimer::timeout, this, &frmSet::checkOldPassword);
    connect(opstxt, &QLineEdit::textChanged, this, &frmSet::opstxt_Change);

    connect(cmdCp, &QPushButton::clicked, this, &frmSet::cmdCp_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSet::Command3_Click);
    connect(cmdExp, &QPushButton::clicked, this, &frmSet::cmdExp_Click);
    connect(Command4, &QPushButton::clicked, this, &frmSet::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmSet::Command5_Click);
}

void frmSet::Form_Load()
{
    // FillRightsGrid clears the grid, so LayoutRightsGrid must come after it to put back the
    // headings and colours.
    FillRightsGrid();
    LayoutRightsGrid();

    DbError e;
    const QStringList company = ReadCompany(Shared.MainDb, &e);
    // A read failure is reported, but the window still opens; value() gives empty text for each
    // field the returned list lacks, so those boxes stay blank.
    if (e)
        Dialogs::msgBox(Dialogs::failureText(QStringLiteral("無法讀取公司資料。"), e.number, e.description),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    // Kept so that Command3_Click and showCompany can tell boxes the user typed into from
    // untouched ones.
    companyRead_ = company;
    const QList<QLineEdit *> boxes = companyBoxes();
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(company.value(i));

    txtMdbPath->setText(Shared.DbFolder);
    txtPrpath->setText(Shared.TemplateFolder);
    txtFlpath->setText(Shared.DocFolder);

    // The autosave controls start from the running program's shared settings.
    ckAutosv->setChecked(Shared.AutoSaveOn);
    txtAutosv->setText(QString::number(Shared.AutoSaveInterval));
}

void frmSet::FillRightsGrid()
{
    // The main database is opened before the staff rights are read from it.
    OpenMainDb();
    DbError e;
    const QList<StaffRights> rows = ReadStaffRights(Shared.MainDb, &e);
    // After a reported failure the grid still shows whatever rows came back, possibly none.
    if (e)
        Dialogs::msgBox(Dialogs::failureText(QStringLiteral("無法讀取權限資料。"), e.number, e.description),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    showRights(rows);
}

void frmSet::showRights(const QList<StaffRights> &rows, const QHash<QString, qint16> &pending)
{
    // The stored values as read; Command2_Click compares the grid against them to find the rows
    // the user changed.
    rightsRead_ = rows;
    hfgSec->clearAll();
    // Two heading rows come first, then one row for each staff member, so staff member i is on
    // grid row i + 2.
    hfgSec->setRows(int(rows.size()) + 2);
    for (int r = 2; r - 2 < rows.size(); ++r) {
        const StaffRights &row = rows[r - 2];
        hfgSec->setTextMatrix(r, 1, row.name);
        // An empty rights value grants nothing.
        const QStringList stars = RightsStars(pending.value(row.name, qint16(row.stored.toInt())));
        // Columns 2–13 take entries 0–11 of the list of stars.
        for (int c = 2; c <= 13; ++c)
            hfgSec->setTextMatrix(r, c, stars[c - 2]);
    }
}

void frmSet::LayoutRightsGrid()
{
    // Repainting is held off while every cell is formatted and switched back on at the end.
    hfgSec->setUpdatesEnabled(false);
    // A width of 0 hides column 0.
    hfgSec->setColWidth(0, 0);
    hfgSec->setColWidth(1, twips(1100));
    for (int c = 0; c < 14; ++c)
        hfgSec->setTextMatrix(0, c, HeaderRow0[c]);
    for (int c = 5; c <= 12; ++c)
        hfgSec->setTextMatrix(1, c, c % 2 ? QStringLiteral("編輯") : QStringLiteral("查詢"));
    hfgSec->mergeEqualNeighbours(0);

    // Every row is formatted, headings included, so the name column is blue and bold and each
    // rights column carries its colour down its whole height.
    for (int r = 0; r < hfgSec->Rows(); ++r) {
        hfgSec->setCellForeColor(r, 1, QColor(0, 0, 192));
        hfgSec->setCellFontBold(r, 1, true);
        for (int c = 2; c <= 13; ++c) {
            hfgSec->setCellBackColor(r, c, subjectColour(c));
            hfgSec->setCellAlignment(r, c, Qt::AlignCenter);
        }
    }
    for (int c = 2; c <= 13; ++c)
        hfgSec->setColWidth(c, twips(800));
    // The current cell is parked in the hidden top-left corner.
    hfgSec->setCurrentCell(0, 0);
    hfgSec->setUpdatesEnabled(true);
}

void frmSet::hfgSec_Click(int row, int col)
{
    // Clicks on the heading rows or the name columns change nothing.
    if (row < 2 || col < 2)
        return;
    QStringList cells;
    for (int c = 2; c <= 13; ++c)
        cells << hfgSec->TextMatrix(row, c);
    // RightsClick receives the row's twelve cells and the clicked column and returns the row's new
    // cells, which are written back over all twelve.
    cells = RightsClick(cells, col);
    for (int c = 2; c <= 13; ++c)
        hfgSec->setTextMatrix(row, c, cells[c - 2]);
}

void frmSet::Command2_Click()
{
    // Only the rows whose stars differ from their stored rights are written: rewriting the
    // others would undo what another workstation stored since the grid was read.
    QList<RightsChange> changes;
    // Grid row r holds rightsRead_[r - 2]; the loop stops at whichever ends first, the grid or the
    // list as read.
    for (int r = 2; r < hfgSec->Rows() && r - 2 < rightsRead_.size(); ++r) {
        QStringList cells;
        for (int c = 2; c <= 13; ++c)
            cells << hfgSec->TextMatrix(r, c);
        const qint16 value = RightsFromStars(cells);
        const StaffRights &read = rightsRead_[r - 2];
        // A row counts as changed when its stars differ from those its stored value gives. The
        // change carries the name, the stored value as read and the new value.
        if (cells != RightsStars(qint16(read.stored.toInt())))
            changes.append({read.name, read.stored, value});
    }
    QStringList elsewhere;
    QList<StaffRights> stored;
    DbError e;
    // On a refusal, elsewhere names the staff whose rights were changed or deleted since the read,
    // and stored holds the rights as stored now.
    const bool saved = SaveRights(Shared.MainDb, changes, &elsewhere, &stored, &e);
    // 取消 in the wait for another copy ends the command without a word: the grid keeps
    // its ticks.
    if (e.cancelled())
        return;
    const QString failed = QStringLiteral("權限儲存失敗，未儲存任何變更。");
    // A failure with no refusal leaves the grid's ticks and rightsRead_ as they were.
    if (!saved && elsewhere.isEmpty()) {
        Dialogs::msgBox(Dialogs::failureText(failed, e.number, e.description), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Critical);
        return;
    }
    // The grid shows the rights as stored now; on a refusal the user's other changes stay
    // ticked, to be stored by the next 套用.
    QHash<QString, qint16> pending;
    // After a refusal, the changes for staff not named in elsewhere become pending and are shown
    // over the stored values. For example, if A and B were changed and B was refused, A stays
    // ticked and B shows as stored. On success nothing is pending.
    if (!saved)
        for (const RightsChange &c : changes)
            if (!elsewhere.contains(c.name))
                pending.insert(c.name, c.value);
    // Rebuilding clears the grid, so the current cell and the scroll position are saved here and
    // put back afterwards.
    const int row = hfgSec->Row(), col = hfgSec->Col();
    const int scrolled = hfgSec->verticalScrollBar()->value();
    showRights(stored, pending);
    LayoutRightsGrid();
    // The stored list may hold fewer staff than before, so the old row is made current again only
    // if the grid still has it.
    if (row >= 0 && row < hfgSec->Rows())
        hfgSec->setCurrentCell(row, col);
    hfgSec->verticalScrollBar()->setValue(scrolled);
    if (!saved) {
        Dialogs::msgBox(Dialogs::failureText(failed, e.number, e.description) + '\n'
                            + QStringLiteral("員工「%1」的權限在此視窗讀取後已被其他使用者變更或刪除，"
                                             "表格已改為顯示目前儲存的權限，其他員工的勾選仍保留。\n"
                                             "請確認後再按「套用」。")
                                  .arg(elsewhere.join(QStringLiteral("」、「"))),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    // Reached only after a full save; the message says the rights take effect at the next start.
    Dialogs::msgBox(QStringLiteral("所做的變更下次啟動才會生效"), Dialogs::Buttons::Ok,
                    Dialogs::Icon::Information);
}

void frmSet::opstxt_Change()
{
    // Any edit to the old password disables the new-password controls and restarts the single-shot
    // timer, so the check runs PasswordCheckDelayMs after the last keystroke.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdCp, npstxt, cpstxt})
        w->setEnabled(false);
    passwordCheck_->start();
}

void frmSet::checkOldPassword()
{
    // Stopping the timer keeps a check already made on focus-out or Tab from running again when
    // the timer fires.
    passwordCheck_->stop();
    const bool ok = verifyPassword(opstxt->text(), Shared.SuperPassword);
    // A wrong or empty old password disables all three controls; the right one enables them.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdCp, npstxt, cpstxt})
        w->setEnabled(ok);
}

// A check still waiting for typing to rest is made before the focus leaves the old
// password, so that Tab typed straight after it finds 新密碼 as the password opens it.
void frmSet::checkPendingPassword()
{
    if (passwordCheck_->isActive())
        checkOldPassword();
}

// Tab from an old password that does not open the change stays in its box, the text
// selected for retyping: the next open box would be the firm's 名稱, and the new password
// typed next would stand there in plain text.
bool frmSet::focusNextPrevChild(bool next)
{
    if (focusWidget() == opstxt) {
        checkPendingPassword();
        // Only a forward Tab is held, and only when an old password was typed but rejected;
        // Shift+Tab, and Tab from an empty box, move on as usual.
        if (next && !opstxt->text().isEmpty() && !npstxt->isEnabled()) {
            QApplication::beep();
            opstxt->selectAll();
            // Returning true marks the move as handled, so the focus stays in the box.
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void frmSet::cmdCp_Click()
{
    // On a mismatch, both new-password boxes are cleared and the focus returns to the first one
    // for retyping.
    if (!samePassword(npstxt->text(), cpstxt->text())) {
        Dialogs::msgBox(QStringLiteral("新密碼 和 確定密碼 不同\n請重新輸入新密碼 和 確定密碼"),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        npstxt->clear();
        cpstxt->clear();
        npstxt->setFocus();
        return;
    }
    DbError e;
    if (!ChangeSuperPassword(Shared.MainDb, npstxt->text(), &e)) {
        // A cancelled store ends without a message, as in Command2_Click.
        if (e.cancelled())
            return;
        Dialogs::msgBox(Dialogs::failureText(QStringLiteral("密碼變更失敗，密碼未變更。"), e.number, e.description),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    Dialogs::msgBox(QStringLiteral("密碼變更完成"), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

QList<QLineEdit *> frmSet::companyBoxes() const
{
    // The order is the field order that Form_Load and showCompany index with value(i), and the
    // order of the field names in Command3_Click: 名稱, 地址, 電話, 傳真, 統編, E-MAIL.
    return {txtCo_name, txtCo_add, txtCo_tel, txtCo_fax, txtCo_no, txtCo_email};
}

void frmSet::showCompany(const QStringList &stored)
{
    const QList<QLineEdit *> boxes = companyBoxes();
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes[i]->text() == companyRead_.value(i))
            boxes[i]->setText(stored.value(i));
    // The next 套用 compares against what is stored now, so it writes the kept C over B instead of
    // being refused again.
    companyRead_ = stored;
}

void frmSet::Command3_Click()
{
    QStringList typed;
    for (const QLineEdit *box : companyBoxes())
        typed << box->text();
    QList<int> elsewhere;
    QStringList stored;
    DbError e;
    // WriteCompany receives the values as read and as typed. On a refusal, elsewhere holds the
    // indexes of the fields changed elsewhere, and stored holds the row as stored now.
    const bool saved = WriteCompany(Shared.MainDb, companyRead_, typed, &elsewhere, &stored, &e);
    if (e.cancelled())
        return;   // the boxes keep what was typed
    const QString failed = QStringLiteral("公司資料儲存失敗，未儲存任何變更。");
    if (!saved && elsewhere.isEmpty()) {
        Dialogs::msgBox(Dialogs::failureText(failed, e.number, e.description), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Critical);
        return;
    }
    // The boxes not typed into show what is stored now; a box typed into keeps its text,
    // and after a refusal the next 套用 stores it over the value named here.
    showCompany(stored);
    if (!saved) {
        static const QStringList fields = {QStringLiteral("名稱"), QStringLiteral("地址"),
                                           QStringLiteral("電話"), QStringLiteral("傳真"),
                                           QStringLiteral("統編"), QStringLiteral("E-MAIL")};
        QString changed;
        // Each refused field is listed with its stored value, or with 空白 in brackets when that
        // value is empty.
        for (int i : elsewhere)
            changed += '\n' + fields.value(i) + QStringLiteral("：")
                + (stored.value(i).isEmpty() ? QStringLiteral("（空白）") : stored.value(i));
        Dialogs::msgBox(Dialogs::failureText(failed, e.number, e.description) + '\n'
                            + QStringLiteral("下列欄位在此視窗讀取後已被其他使用者變更為：") + changed + '\n'
                            + QStringLiteral("您輸入的內容仍保留在欄位中；要以它取代上列的內容，請再按「套用」。"),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    Dialogs::msgBox(QStringLiteral("變更完成"), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

void frmSet::cmdExp_Click()
{
    // The dialog opens at the current database folder, with the main database file name as both
    // the default name and the filter.
    const QString path = Dialogs::openFile(QStringLiteral("資料庫 路徑"), Shared.DbFolder,
                                           Config::MainDbFile,
                                           Config::MainDbFile + '|' + Config::MainDbFile);
    // An empty path leaves the boxes as they were.
    if (path.isEmpty())
        return;
    const QString folder = QFileInfo(path).absolutePath();
    // All three folder boxes take the chosen file's folder, and each can still be edited before
    // 套用.
    for (QLineEdit *e : {txtMdbPath, txtPrpath, txtFlpath})
        e->setText(folder);
}

void frmSet::Command4_Click()
{
    QString error;
    // Nothing is shown on success; on failure ApplyFolders fills error with the message shown.
    if (!ApplyFolders(txtMdbPath->text(), txtPrpath->text(), txtFlpath->text(), &error))
        Dialogs::msgBox(error, Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

void frmSet::Command5_Click()
{
    // writeSettings returns a message when the file was not written and an empty one when it was.
    const QString unwritten =
        ProgramFolder::writeSettings(AutoSaveIniFile, AutoSaveLines(ckAutosv->isChecked(), txtAutosv->text()));
    if (!unwritten.isEmpty()) {
        Dialogs::msgBox(unwritten + QStringLiteral("\n自動存檔設定未套用。"), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Critical);
        return;
    }
    // The shared settings change only after the file is written, so the running program and the
    // file agree.
    Shared.AutoSaveOn = ckAutosv->isChecked();
    // The interval is parsed from the box's text by AutoSaveIntervalOf.
    Shared.AutoSaveInterval = AutoSaveIntervalOf(txtAutosv->text());
}

// The interval box takes digits; any other typed character beeps. Editing and
// moving keys (Backspace, Delete, Tab, arrows) and shortcuts (Ctrl+V) work as usual.
bool frmSet::eventFilter(QObject *watched, QEvent *event)
{
    // This check runs before the key handling below, and the focus event still goes on to the base
    // filter.
    if (watched == opstxt && event->type() == QEvent::FocusOut)
        checkPendingPassword();
    if (watched == txtAutosv && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys held with Ctrl, Alt or Meta count as shortcuts and pass, Ctrl+V among them;
        // txtAutosv_Edited then filters the pasted text.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // Keys with no text, or whose first character is not printable, such as Backspace, arrows
        // and Tab, pass.
        const bool printable = !shortcut && !text.isEmpty() && text[0].isPrint();
        // A printable key that is not a single digit is swallowed with a beep: 'a' or '-' stops
        // here, while '5' goes on.
        if (printable && !(text.size() == 1 && text[0] >= '0' && text[0] <= '9')) {
            QApplication::beep();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Pasted or dropped text keeps only its digits, as typing does, and beeps for the rest.
void frmSet::txtAutosv_Edited(const QString &text)
{
    QString digits;
    // cursor starts where the edit left the caret and moves one place left for each removed
    // character before it; cursorPosition itself does not change during the loop, because the text
    // is not set until afterwards.
    int cursor = txtAutosv->cursorPosition();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits += text[i];
        else if (i < txtAutosv->cursorPosition())
            --cursor;
    }
    // If every character is a digit there is nothing to do; setText below emits no textEdited, so
    // this slot does not run again.
    if (digits == text)
        return;
    QApplication::beep();
    txtAutosv->setText(digits);
    txtAutosv->setCursorPosition(cursor);
}
