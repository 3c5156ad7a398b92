/*
 * The vendor window, built on RecordForm. vendorSpec gives the table, the captions, the grid and
 * the map from each column to its box or boxes. The constructor creates those boxes by name, lays
 * them out on P1 and three tab pages, and fills the crew and material filters. The overrides store
 * the two kind checkboxes as one code in 施工供応. They also keep the crew list Lw and the material
 * list Lp, read from 商vs工 and 商vs料 by Shared.CurrentVendor, in step with the loaded record.
 * Deleting a vendor removes its links under the same lock.
 */
#include "records/frmPrv.h"

#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/ListBox.h"
#include "platform/grid/TypedText.h"
#include "records/DatePicker.h"
#include "records/frmPsel.h"
#include "records/frmWP.h"
#include "shell/SharedState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

// A function-local static, so every vendor window shares one RecordState, created on first use and
// kept across openings.
RecordState &frmPrv::state()
{
    static RecordState s;
    return s;
}

static RecordForm::Spec vendorSpec()
{
    RecordForm::Spec s;
    s.table = &RecordTable::vendors();
    s.caption = QStringLiteral("廠商資料");
    s.width = 11700;
    s.simpleHeight = 3500;
    s.fullHeight = 8400;
    s.gridTop = 300;
    s.gridHeight = 2445;
    s.buttonTop = 2775;
    s.frameTop = 3150;
    s.colWidths = {300, 550, 2800, 3300, 1450, 800, 1300};
    s.headers = {QString(), QStringLiteral("編  號"), QStringLiteral("公     司     名     稱"),
                 QStringLiteral("公     司     地     址"), QStringLiteral("公  司  電  話"),
                 QStringLiteral("聯 絡 人"), QStringLiteral("聯絡人行動")};
    s.editRight = 6;
    s.refusal = QStringLiteral("請先選取表格中一個廠商");
    s.missingEntries = QStringLiteral("請輸入廠商名稱&簡稱");
    s.duplicateName = QStringLiteral("廠商名稱重複");
    s.showAll = QStringLiteral("全部廠商");
    s.noRecordIcon = QStringLiteral("reset-first");
    // Each row holds a column, its first box and its second box, or "" when there is none.
    // Examples are a city combo with its address line (cb1, T5) or a two-box telephone (T10, T11).
    // The initializer fills all 38 rows, so a new column needs the bound raised.
    const char *map[38][3] = {
        {"廠商編號", "T1", ""}, {"廠商名稱", "T2", ""}, {"廠商代號", "T3", ""}, {"統一編號", "T4", ""},
        {"公司地址", "cb1", "T5"}, {"郵遞區號", "T6", ""}, {"發票地址", "cb3", "T7"}, {"電子郵件", "T9", ""},
        {"電話1", "T10", "T11"}, {"電話2", "T12", "T13"}, {"公司傳真", "T14", "T15"},
        {"負責人", "T16", ""}, {"負責人身分證號", "T17", ""}, {"負責人公司電話", "T18", "T19"},
        {"負責人大哥大", "T20", ""}, {"負責人住家電話", "T21", "T22"}, {"負責人職稱", "T23", ""},
        {"連絡人", "T24", ""}, {"連絡人公司電話", "T25", "T26"}, {"連絡人大哥大", "T27", ""},
        {"連絡人職稱", "T28", ""}, {"介紹人", "T29", ""}, {"負責業務", "cb4", ""}, {"會計人員", "T30", ""},
        {"會計職稱", "T31", ""}, {"會計電話", "T32", "T33"}, {"地區性", "cb6", ""}, {"行業別", "cb5", ""},
        {"登錄日期", "T34", ""}, {"結帳日", "T36", ""}, {"請款日", "T37", ""}, {"付款方式", "cb7", ""},
        {"備註", "T35", ""}, {"支票抬頭", "T38", ""}, {"發票抬頭", "T39", ""}, {"施工供應", "ck", ""},
        {"敘述", "T40", ""}, {"type", "cbTp", ""}};
    for (const auto &m : map)
        s.columns.append({QString::fromUtf8(m[0]), QLatin1String(m[1]), QLatin1String(m[2])});
    s.invoiceColumn = QStringLiteral("發票地址");
    // These are the first boxes of the seven two-box telephones in the map.
    s.areaCodeBoxes = {QStringLiteral("T10"), QStringLiteral("T12"), QStringLiteral("T14"),
                       QStringLiteral("T18"), QStringLiteral("T21"), QStringLiteral("T32"),
                       QStringLiteral("T25")};
    s.cityCopies = {QStringLiteral("cb3")};
    s.categoryView = QStringLiteral("Tp4P");
    return s;
}

// Returns the new frame and hands its grid back through grid; the caller places the frame, by
// geometry for P1 and by addTab for the others.
static QFrame *page(QWidget *parent, const char *name, QGridLayout **grid)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    *grid = new QGridLayout(p);
    (*grid)->setContentsMargins(4, 2, 4, 2);
    (*grid)->setVerticalSpacing(1);
    return p;
}

// Boxes are created with addLine, addCombo and addMultiLine before addField, box(), enterAsTab and
// setTabChain look them up by name, so that order must hold.
frmPrv::frmPrv(QWidget *parent)
    : RecordForm(vendorSpec(), state(), &Shared.CurrentVendor, parent)
{
    setObjectName(QStringLiteral("frmPrv"));
    // The filters are editable but do not insert typed text. Their edit text shows the caption
    // until a choice is made.
    auto filter = [this](const char *name, const QString &text, int left) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setEditText(text);
        c->setGeometry(twipsRect(left, 0, 1300, 300));
        return c;
    };
    cbW = filter("cbW", QStringLiteral("工班"), 2060);
    cbP = filter("cbP", QStringLiteral("材料"), 3460);
    addCategoryFilter(4860);
    setTabOrder(Combo1, cbW);   // the filters read left to right, before the category
    setTabOrder(cbW, cbP);
    // Shared.LinkKind is set before ListByLink, which reads it to pick the combo and the link
    // kind.
    onListChoice(cbW, this, [this] { Shared.LinkKind = QStringLiteral("w"); ListByLink(); });
    onListChoice(cbP, this, [this] { Shared.LinkKind = QStringLiteral("p"); ListByLink(); });

    QGridLayout *g1, *g2, *g3, *g4;
    P1 = page(Frame1, "P1", &g1);
    P1->setGeometry(twipsRect(60, 240, 10600, 2200));
    for (const char *n : {"T1", "T2", "T3", "T29"})
        addLine(P1, QLatin1String(n));
    addCombo(P1, QStringLiteral("cb1"))->setFixedWidth(twips(1000));
    addLine(P1, QStringLiteral("T5"));
    addLine(P1, QStringLiteral("T6"));
    addCombo(P1, QStringLiteral("cb4"));
    addLine(P1, QStringLiteral("T10"));
    addLine(P1, QStringLiteral("T11"));
    addCombo(P1, QStringLiteral("cb5"));
    addCombo(P1, QStringLiteral("cb3"))->setFixedWidth(twips(1000));
    for (const char *n : {"T7", "T12", "T13"})
        addLine(P1, QLatin1String(n));
    addCombo(P1, QStringLiteral("cb6"));
    for (const char *n : {"T4", "T9", "T14", "T15", "T34"})
        addLine(P1, QLatin1String(n));
    // The picker is tied to T34, which is disabled further down.
    addPicker(P1, QStringLiteral("DTP1"), QStringLiteral("T34"));
    addCombo(P1, QStringLiteral("cbTp"));
    ck0 = new QCheckBox(QStringLiteral("施工廠商"), P1);
    ck0->setObjectName(QStringLiteral("ck0"));
    ck1 = new QCheckBox(QStringLiteral("材料供應"), P1);
    ck1->setObjectName(QStringLiteral("ck1"));
    // The rows are read down each column, then down the next, in the order in which Tab
    // and Enter go through the record. Two addresses and a date side by side need the
    // window wider than its design in our fonts.
    addField(g1, 0, 0, QStringLiteral("廠商編號:"), {QStringLiteral("T1")});
    addField(g1, 1, 0, QStringLiteral("廠商名稱:"), {QStringLiteral("T2")});
    addField(g1, 2, 0, QStringLiteral("廠商代號:"), {QStringLiteral("T3")});
    addField(g1, 3, 0, QStringLiteral("介紹人:"), {QStringLiteral("T29")});
    addField(g1, 4, 0, QStringLiteral("公司地址:"), {QStringLiteral("cb1"), QStringLiteral("T5")});
    addField(g1, 5, 0, QStringLiteral("郵 遞 區 號:"), {QStringLiteral("T6")});
    addField(g1, 0, 1, QStringLiteral("負責業務:"), {QStringLiteral("cb4")});
    addField(g1, 1, 1, QStringLiteral("電話1:"), {QStringLiteral("T10"), QStringLiteral("T11")});
    addField(g1, 2, 1, QStringLiteral("行 業 別:"), {QStringLiteral("cb5")});
    addField(g1, 3, 1, QStringLiteral("發票地址:"), {QStringLiteral("cb3"), QStringLiteral("T7")});
    addField(g1, 4, 1, QStringLiteral("電話2:"), {QStringLiteral("T12"), QStringLiteral("T13")});
    addField(g1, 5, 1, QStringLiteral("地 區 性:"), {QStringLiteral("cb6")});
    addField(g1, 0, 2, QStringLiteral("統一編號:"), {QStringLiteral("T4")});
    addField(g1, 1, 2, QStringLiteral("電子郵件:"), {QStringLiteral("T9")});
    addField(g1, 2, 2, QStringLiteral("傳  真:"), {QStringLiteral("T14"), QStringLiteral("T15")});
    addField(g1, 3, 2, QStringLiteral("登錄日期:"), {QStringLiteral("T34"), QStringLiteral("DTP1")});
    addField(g1, 4, 2, QStringLiteral("分類:"), {QStringLiteral("cbTp")});
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(ck0);
    kinds->addWidget(ck1);
    g1->addLayout(kinds, 5, 5);

    // The three field pages are laid out by their grids; the fourth tab, tab4, is placed by fixed
    // geometry.
    SSTab1 = new QTabWidget(Frame1);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(twipsRect(60, 2460, 10600, 2250));
    P2 = page(SSTab1, "P2", &g2);
    P3 = page(SSTab1, "P3", &g3);
    P4 = page(SSTab1, "P4", &g4);
    auto *tab4 = new QWidget(SSTab1);
    SSTab1->addTab(P2, QStringLiteral("負責人資料"));
    SSTab1->addTab(P3, QStringLiteral("會計資料"));
    SSTab1->addTab(P4, QStringLiteral("連絡人 AND 備註"));
    SSTab1->addTab(tab4, QStringLiteral("工班 或 材料供應"));
    for (const char *n : {"T21", "T22", "T18", "T19", "T23", "T20", "T17", "T16"})
        addLine(P2, QLatin1String(n));
    addField(g2, 0, 0, QStringLiteral("負責人住家電話:"), {QStringLiteral("T21"), QStringLiteral("T22")});
    addField(g2, 1, 0, QStringLiteral("負責人公司電話:"), {QStringLiteral("T18"), QStringLiteral("T19")});
    addField(g2, 2, 0, QStringLiteral("負 責 人職 稱:"), {QStringLiteral("T23")});
    addField(g2, 0, 1, QStringLiteral("負責人大哥大:"), {QStringLiteral("T20")});
    addField(g2, 1, 1, QStringLiteral("負責人身分證號:"), {QStringLiteral("T17")});
    addField(g2, 2, 1, QStringLiteral("負  責  人:"), {QStringLiteral("T16")});
    addCombo(P3, QStringLiteral("cb7"));
    for (const char *n : {"T32", "T37", "T36", "T33", "T31", "T38", "T39", "T30"})
        addLine(P3, QLatin1String(n));
    addField(g3, 0, 0, QStringLiteral("付款方式:"), {QStringLiteral("cb7")});
    addField(g3, 1, 0, QStringLiteral("會計電話:"), {QStringLiteral("T32"), QStringLiteral("T33")});
    addField(g3, 2, 0, QStringLiteral("請  款  日:"), {QStringLiteral("T37")});
    addField(g3, 3, 0, QStringLiteral("結  帳  日:"), {QStringLiteral("T36")});
    addField(g3, 0, 1, QStringLiteral("會計職稱:"), {QStringLiteral("T31")});
    addField(g3, 1, 1, QStringLiteral("支票抬頭:"), {QStringLiteral("T38")});
    addField(g3, 2, 1, QStringLiteral("發票抬頭:"), {QStringLiteral("T39")});
    addField(g3, 3, 1, QStringLiteral("會計人員:"), {QStringLiteral("T30")});
    for (const char *n : {"T25", "T26", "T28", "T27", "T24"})
        addLine(P4, QLatin1String(n));
    addField(g4, 0, 0, QStringLiteral("連絡人公司電話:"), {QStringLiteral("T25"), QStringLiteral("T26")});
    addField(g4, 1, 0, QStringLiteral("連絡人職稱:"), {QStringLiteral("T28")});
    addField(g4, 2, 0, QStringLiteral("連絡人大哥大:"), {QStringLiteral("T27")});
    addField(g4, 3, 0, QStringLiteral("連  絡  人:"), {QStringLiteral("T24")});
    g4->addWidget(new QLabel(QStringLiteral("備註:"), P4), 0, 2);
    // The memo spans rows 1 to 3 of the third grid column.
    g4->addWidget(addMultiLine(P4, QStringLiteral("T35")), 1, 2, 3, 1);

    auto *lbDesc = new QLabel(QStringLiteral("敘述：   (換行請按 Ctrl+Enter)"), tab4);
    lbDesc->setGeometry(twipsRect(60, 30, 3400, 255));
    addMultiLine(tab4, QStringLiteral("T40"))->setGeometry(twipsRect(60, 300, 3400, 1500));
    // Builds one coloured group box with its list and edit button, and assigns them to the member
    // references passed in (Fm1, Lw, cmW or Fm2, Lp, cmP).
    auto linkFrame = [&](QGroupBox *&fm, QListWidget *&list, QPushButton *&btn, const char *fmName,
                         const QString &caption, const char *listName, const char *btnName,
                         const QString &btnText, QColor colour, int left) {
        fm = new QGroupBox(caption, tab4);
        fm->setObjectName(QLatin1String(fmName));
        fm->setGeometry(twipsRect(left, 0, 3000, 1830));
        fm->setStyleSheet(QStringLiteral("QGroupBox { background: %1; }").arg(colour.name()));
        list = new ListBox(fm);
        list->setObjectName(QLatin1String(listName));
        list->setGeometry(twipsRect(60, 270, 1700, 1500));
        btn = new QPushButton(btnText, fm);
        btn->setObjectName(QLatin1String(btnName));
        btn->setGeometry(twipsRect(1800, 270, 1140, 1500));
    };
    linkFrame(Fm1, Lw, cmW, "Fm1", QStringLiteral("廠商施工"), "Lw", "cmW",
              QStringLiteral("編輯\n廠商\n施工\n<<--"), QColor(128, 128, 255), 3550);
    linkFrame(Fm2, Lp, cmP, "Fm2", QStringLiteral("材料供應"), "Lp", "cmP",
              QStringLiteral("編輯\n供應\n材料\n<<--"), QColor(128, 255, 128), 6650);
    // The window opens on the fourth tab, the crews and materials page.
    SSTab1->setCurrentIndex(3);
    connect(cmW, &QPushButton::clicked, this, [this] { editLinks(QStringLiteral("w")); });
    connect(cmP, &QPushButton::clicked, this, [this] { editLinks(QStringLiteral("p")); });
    connect(ck0, &QCheckBox::clicked, this, [this] { ck_MouseUp(0); });
    connect(ck1, &QCheckBox::clicked, this, [this] { ck_MouseUp(1); });

    // The number, the name and the registration date start disabled.
    for (const char *n : {"T1", "T2", "T34"})
        box(QLatin1String(n))->setEnabled(false);
    box(QStringLiteral("T2"))->installEventFilter(this);
    // Enter moves on from cb1, cb3 to cb7, cbTp, and T2 to T37 except T8, T34 and T35. That is 33
    // text boxes, since T1, T38, T39 and T40 fall outside the loop as well.
    QStringList members{QStringLiteral("cb1")};
    for (int i = 3; i <= 7; ++i)
        members << QStringLiteral("cb%1").arg(i);
    for (int i = 2; i <= 37; ++i)
        if (i != 8 && i != 34 && i != 35)
            members << QStringLiteral("T%1").arg(i);
    members << QStringLiteral("cbTp");
    enterAsTab(members);
    // The owner's, accounting and contact pages list their rows in the order of their
    // first boxes here; a telephone's area code is followed by its number.
    setTabChain({"T2", "T3", "T29", "cb1", "T5", "T6", "cb4", "T10", "T11", "cb5", "cb3", "T7",
                 "T12", "T13", "cb6", "T4", "T9", "T14", "T15", "DTP1", "cbTp", "ck0", "ck1",
                 "SSTab1", "T21", "T22", "T18", "T19", "T23", "T20", "T17", "T16", "cb7", "T32",
                 "T33", "T37", "T36", "T31", "T38", "T39", "T30", "T25", "T26", "T28", "T27",
                 "T24", "T35", "T40", "Lw", "cmW", "Lp", "cmP"});
    // textChanged fires for changes made by code too. Any new name therefore overwrites T3 with
    // its first four characters and both 抬頭 boxes with the whole name. Example: "大同工程行" gives T3
    // "大同工程".
    connect(qobject_cast<QLineEdit *>(box(QStringLiteral("T2"))), &QLineEdit::textChanged, this,
            [this](const QString &t) {
                setBoxText(QStringLiteral("T3"), t.left(4));
                setBoxText(QStringLiteral("T38"), t);
                setBoxText(QStringLiteral("T39"), t);
            });
    copyPhoneToOtherPhones();
    connectCityPick();

    loadFirmWindow(QStringLiteral("SELECT \"tp\" FROM \"Ptp\" ORDER BY \"tp_id\""),
                   QStringLiteral("SELECT \"付\" FROM \"付款\""));
    // Listing starts at prefix "01"; AssignRecordNumber moves it to the prefix of each new vendor.
    state_.CurrentPrefix = QStringLiteral("01");
    ListByPrefix(state_.CurrentPrefix);
    // For each filter, an empty result keeps the combo as it was. Otherwise the items are replaced
    // and the caption is put back, because clear() also empties the edit text. A read error is
    // reported and the loop goes on.
    for (auto [combo, sql, text] :
         {std::tuple{cbW, "SELECT \"工班\" FROM \"工班\" ORDER BY \"w_id\"", "工班"},
          std::tuple{cbP, "SELECT \"材料\" FROM \"材料\" ORDER BY \"p_id\"", "材料"}}) {
        DbError e;
        const Recordset rs = Shared.MainDb.query(QString::fromUtf8(sql), {}, &e);
        if (e)
            showDbError(e, QStringLiteral("無法讀取選單資料。"));
        if (rs.recordCount() == 0)
            continue;
        combo->clear();
        for (const QVariantList &row : rs.rows())
            combo->addItem(row.value(0).toString());
        combo->setEditText(QString::fromUtf8(text));
    }
    // Applied last, once every widget it may touch exists.
    applyRightsGate();
}

void frmPrv::EnablePanes(bool enabled)
{
    // The fourth tab is not in this list, so T40 and tab4 itself are not switched here.
    for (QWidget *w : {static_cast<QWidget *>(P1), static_cast<QWidget *>(P2),
                       static_cast<QWidget *>(P3), static_cast<QWidget *>(P4),
                       box(QStringLiteral("T35")), static_cast<QWidget *>(Fm1),
                       static_cast<QWidget *>(Fm2)})
        w->setEnabled(enabled);
}

// The two supply checkboxes share one column as a code: 1 crews, 2 materials, 3 both.
static bool isSupplyColumn(const RecordForm::ColumnBoxes &c)
{
    return c.column == QStringLiteral("施工供應");
}

// Example: both boxes checked gives 1 + 2 = 3, and neither gives 0.
QVariant frmPrv::columnValue(const ColumnBoxes &c, bool editing) const
{
    if (isSupplyColumn(c))
        return (ck0->isChecked() ? 1 : 0) + (ck1->isChecked() ? 2 : 0);
    return RecordForm::columnValue(c, editing);
}

void frmPrv::showColumn(const ColumnBoxes &c, const QVariant &value)
{
    if (!isSupplyColumn(c)) {
        RecordForm::showColumn(c, value);
        return;
    }
    // The value is read through toString().toInt(), so a null or non-numeric value gives 0 and
    // clears both boxes.
    const int code = value.toString().toInt();
    ck0->setChecked(code == 1 || code == 3);
    ck1->setChecked(code == 2 || code == 3);
}

// "w" fills Lw from 商vs工; any other kind fills Lp from 商vs料. Rows are matched on
// Shared.CurrentVendor, so that must name the shown vendor.
void frmPrv::fillLinkList(const QString &kind)
{
    const bool crews = kind == QLatin1String("w");
    QListWidget *list = crews ? Lw : Lp;
    list->clear();
    DbError e;
    const Recordset rs = Shared.MainDb.query(
        crews ? QStringLiteral("SELECT \"工\" FROM \"商vs工\" WHERE \"廠商名稱\" = ?")
              : QStringLiteral("SELECT \"料\" FROM \"商vs料\" WHERE \"廠商名稱\" = ?"),
        {Shared.CurrentVendor}, &e);
    if (e)
        showDbError(e, QStringLiteral("無法讀取清單資料。"));
    for (const QVariantList &row : rs.rows())
        list->addItem(row.value(0).toString());
}

bool frmPrv::LoadRecord()
{
    if (!RecordForm::LoadRecord())
        return false;
    // Both lists are cleared first, so a frame whose box is unchecked is hidden and also empty. A
    // frame is read only when the loaded record's box is checked.
    Lw->clear();
    Lp->clear();
    Fm1->setVisible(ck0->isChecked());
    if (ck0->isChecked())
        fillLinkList(QStringLiteral("w"));
    Fm2->setVisible(ck1->isChecked());
    if (ck1->isChecked())
        fillLinkList(QStringLiteral("p"));
    return true;
}

void frmPrv::showNoRecord()
{
    RecordForm::showNoRecord();
    Lw->clear();
    Lp->clear();
    Fm1->hide();
    Fm2->hide();
}

void frmPrv::ClearAllBoxes()
{
    RecordForm::ClearAllBoxes();
    cbW->setEditText(QString());
    cbP->setEditText(QString());
    Lw->clear();
    Lp->clear();
}

// A new record starts with neither kind, both boxes locked and both link frames hidden.
void frmPrv::afterAddCleared()
{
    for (QCheckBox *c : {ck0, ck1}) {
        c->setChecked(false);
        c->setEnabled(false);
    }
    Fm1->hide();
    Fm2->hide();
}

void frmPrv::afterEditRead()
{
    // Editing an existing vendor unlocks the kind boxes again.
    ck0->setEnabled(true);
    ck1->setEnabled(true);
}

bool frmPrv::deleteRecord(const QString &name, DbError *error)
{
    // The vendor and its crew and material links go together, under one lock, or none of
    // them. The vendor's row must be there to delete; a vendor may have no links.
    WriteLock t(Shared.MainDb, error);
    if (!t.isHeld())
        return false;
    if (!Shared.MainDb.executeOneRow(QStringLiteral("DELETE FROM \"廠商\" WHERE \"廠商名稱\" = ?"),
                                     {name}, error))
        return false;
    // These are plain execute calls, not executeOneRow, so a vendor with no links still deletes.
    // Any failure returns before commit.
    for (const char *table : {"商vs工", "商vs料"})
        if (!Shared.MainDb.execute(QStringLiteral("DELETE FROM %1 WHERE \"廠商名稱\" = ?")
                                       .arg(sqlName(QString::fromUtf8(table))),
                                   {name}, error))
            return false;
    return t.commit(error);
}

void frmPrv::AssignRecordNumber()
{
    RecordForm::AssignRecordNumber();
    // The prefix comes from the name in T2. An empty prefix keeps the one in use.
    const QString prefix = NumberPrefix(boxText(QStringLiteral("T2")));
    if (!prefix.isEmpty())
        state_.CurrentPrefix = prefix;
}

void frmPrv::cmdPp_Click()
{
    // 2 marks vendors for frmPsel and the printers it opens.
    Shared.PrintSubject = 2;
    frmPsel chooser(this);
    chooser.setWindowTitle(QStringLiteral("廠商資料列印"));
    chooser.exec();
}

void frmPrv::ListByLink()
{
    // The grid is hidden during the query and shown again on every exit.
    HFG->hide();
    const bool crews = Shared.LinkKind == QLatin1String("w");
    DbError e;
    const Recordset rs = ListVendorsByLink(Shared.MainDb, Shared.LinkKind,
                                           crews ? cbW->currentText() : cbP->currentText(), &e);
    if (e) {
        HFG->show();
        showDbError(e, QStringLiteral("無法讀取廠商列表。"));
        return;
    }
    // When nothing matches, both filters return to their captions and the current list stays as it
    // was.
    if (rs.recordCount() == 0) {
        cbW->setEditText(QStringLiteral("工班"));
        cbP->setEditText(QStringLiteral("材料"));
        Dialogs::msgBox(QStringLiteral("所選無資料"));
        HFG->show();
        return;
    }
    fillList(rs);
    HFG->show();
}

void frmPrv::editLinks(const QString &kind)
{
    Shared.LinkKind = kind;
    {
        frmWP editor(this);
        editor.exec();
    }
    fillLinkList(kind);
}

void frmPrv::ck_MouseUp(int index)
{
    QCheckBox *ck = index == 0 ? ck0 : ck1;
    QGroupBox *fm = index == 0 ? Fm1 : Fm2;
    QListWidget *list = index == 0 ? Lw : Lp;
    // Checking a box only shows its frame; the list is read on the next load or edit.
    if (ck->isChecked()) {
        fm->setVisible(true);
        return;
    }
    // Unchecking with entries listed asks first, with No as the default. A No or a failed delete
    // re-checks the box and keeps the frame. The rows are deleted at once, apart from any save of
    // the record.
    if (fm->isVisible() && list->count() > 0) {
        const QString what = index == 0 ? QStringLiteral("這個動作會將(負責工班)內的資料刪除")
                                        : QStringLiteral("這個動作會將(材料供應)內的資料刪除");
        if (Dialogs::msgBoxDefault(what + QStringLiteral("\n確定執行?"), Dialogs::Buttons::YesNo,
                                   Dialogs::Icon::Question, Dialogs::AppTitle, Dialogs::Answer::No)
            != Dialogs::Answer::Yes) {
            ck->setChecked(true);
            return;
        }
        DbError e;
        if (!Shared.MainDb.execute(index == 0 ? QStringLiteral("DELETE FROM \"商vs工\" WHERE \"廠商名稱\" = ?")
                                              : QStringLiteral("DELETE FROM \"商vs料\" WHERE \"廠商名稱\" = ?"),
                                   {Shared.CurrentVendor}, &e)) {
            ck->setChecked(true);
            showDbError(e, QStringLiteral("清單刪除失敗，未刪除任何資料。"));
            return;
        }
        list->clear();
    }
    // Reached when the frame was hidden, the list was empty or its rows were deleted.
    fm->setVisible(false);
}
