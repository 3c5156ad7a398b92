/*
 * The customer record window: a RecordForm set up by customerSpec with the table, captions, grid
 * columns and the map from database columns to boxes, then laid out as four framed pages plus a
 * remarks box. The last window built is held in a guarded pointer so openWindow can find it while
 * it lives. In pick mode a "傳回報價單" button hands the customer's name, work address, phone, fax and
 * contact to the Shared header fields and sets PickDone, but only once the window agrees to close.
 * showForPick runs the window application-modal and returns only after it is destroyed.
 */
#include "records/frmCus.h"

#include "common/Helpers.h"

#include "quotation/editor/CustomerPick.h"

#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "records/DatePicker.h"
#include "records/frmPsel.h"
#include "shell/SharedState.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

// A QPointer becomes null when the window is destroyed, so openWindow returns null once no
// customer window is alive.
static QPointer<frmCus> openCustomerWindow;

RecordState &frmCus::state()
{
    // One RecordState shared by every customer window for the whole run; the constructor passes
    // it, and its SelectedName, to RecordForm.
    static RecordState s;
    return s;
}

static RecordForm::Spec customerSpec()
{
    RecordForm::Spec s;
    s.table = &RecordTable::customers();
    s.caption = QStringLiteral("客戶資料");
    s.width = 11440;
    s.simpleHeight = 3600;
    s.fullHeight = 8400;
    s.gridTop = 300;
    s.gridHeight = 2490;
    s.buttonTop = 2850;
    s.frameTop = 3300;
    // Seven widths match the seven headers below, the first of which is empty.
    s.colWidths = {300, 550, 2800, 3300, 1500, 800, 1300};
    s.headers = {QString(), QStringLiteral("編 號"), QStringLiteral("公司名稱"), QStringLiteral("公司地址"),
                 QStringLiteral("公司電話"), QStringLiteral("聯 絡 人"), QStringLiteral("聯絡人行動")};
    s.editRight = 4;
    s.refusal = QStringLiteral("請先選取表格中一個客戶");
    s.missingEntries = QStringLiteral("請輸入客戶名稱&簡稱");
    s.duplicateName = QStringLiteral("客戶名稱重複");
    s.showAll = QStringLiteral("全部客戶");
    s.noRecordIcon = QStringLiteral("warning-first");
    // Each entry is a database column, its box, and a second box or "" for none: "電話1" fills T10
    // and T11, and "公司地址" fills cb1 and T5. The bound must equal the count of entries, 35 here, so
    // adding a column means raising it.
    const char *map[35][3] = {
        {"客戶編號", "T1", ""}, {"客戶名稱", "T2", ""}, {"客戶代號", "T3", ""}, {"統一編號", "T4", ""},
        {"公司地址", "cb1", "T5"}, {"郵遞區號", "T6", ""}, {"發票地址", "cb3", "T7"}, {"施工地址", "cb2", "T8"},
        {"電子郵件", "T9", ""}, {"電話1", "T10", "T11"}, {"電話2", "T12", "T13"},
        {"公司傳真", "T14", "T15"}, {"負責人", "T16", ""}, {"負責人身分證號", "T17", ""},
        {"負責人公司電話", "T18", "T19"}, {"負責人大哥大", "T20", ""}, {"負責人住家電話", "T21", "T22"},
        {"負責人職稱", "T23", ""}, {"連絡人", "T24", ""}, {"連絡人公司電話", "T25", "T26"},
        {"連絡人大哥大", "T27", ""}, {"連絡人職稱", "T28", ""}, {"介紹人", "T29", ""}, {"負責業務", "cb4", ""},
        {"會計人員", "T30", ""}, {"會計職稱", "T31", ""}, {"會計電話", "T32", "T33"}, {"地區性", "cb6", ""},
        {"行業別", "cb5", ""}, {"登錄日期", "T34", ""}, {"結帳日", "T36", ""}, {"請款日", "T37", ""},
        {"收款方式", "cb7", ""}, {"備註", "T35", ""}, {"type", "cbTp", ""}};
    for (const auto &m : map)
        s.columns.append({QString::fromUtf8(m[0]), QLatin1String(m[1]), QLatin1String(m[2])});
    s.invoiceColumn = QStringLiteral("發票地址");
    // The first box of each two-box phone pair in the map: T10 with T11, T12 with T13, and so on
    // through T25 with T26.
    s.areaCodeBoxes = {QStringLiteral("T10"), QStringLiteral("T12"), QStringLiteral("T14"),
                       QStringLiteral("T18"), QStringLiteral("T21"), QStringLiteral("T32"),
                       QStringLiteral("T25")};
    s.cityCopies = {QStringLiteral("cb2"), QStringLiteral("cb3")};
    s.categoryView = QStringLiteral("Tp4C");
    return s;
}

// Makes a bordered frame at geo inside parent and hands back its grid layout through grid. The
// frame owns the layout.
static QFrame *page(QWidget *parent, const char *name, QRect geo, QGridLayout **grid)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    p->setFrameShape(QFrame::StyledPanel);
    p->setGeometry(geo);
    *grid = new QGridLayout(p);
    (*grid)->setContentsMargins(4, 2, 4, 2);
    (*grid)->setHorizontalSpacing(4);
    (*grid)->setVerticalSpacing(1);
    return p;
}

frmCus::frmCus(QWidget *parent)
    : RecordForm(customerSpec(), state(), &state().SelectedName, parent)
{
    setObjectName(QStringLiteral("frmCus"));
    // Each new customer window replaces the tracked one.
    openCustomerWindow = this;
    addCategoryFilter(2060);

    cmd2Q = new QPushButton(QStringLiteral("傳回報價單"), this);
    cmd2Q->setObjectName(QStringLiteral("cmd2Q"));
    cmd2Q->setGeometry(twipsRect(3600, shape_.buttonTop, 1500, 375));
    connect(cmd2Q, &QPushButton::clicked, this, &frmCus::cmd2Q_Click);
    // These two calls place cmd2Q between cmdDel and Command1 in the tab order.
    setTabOrder(cmdDel, cmd2Q);   // where it stands in the button row
    setTabOrder(cmd2Q, Command1);

    // The pages are read down the left column, the basic page and the owner page below
    // it, then down the right one: accounting, contact and the remarks. Each page is as
    // high as its rows of boxes in our fonts, and its rows follow the order in which
    // Tab and Enter go through the record. Two addresses and a date side by side need the
    // window wider than its design in our fonts.
    QGridLayout *g1, *g2, *g3, *g4;
    // The pages stack with a 30-twip gap. On the left, P2 starts at 3405, which is 240 + 3135 +
    // 30. On the right, P4 starts at 2280, which is 240 + 2010 + 30.
    P1 = page(Frame1, "P1", twipsRect(60, 240, 6900, 3135), &g1);
    P2 = page(Frame1, "P2", twipsRect(60, 3405, 6900, 1095), &g2);
    P3 = page(Frame1, "P3", twipsRect(7000, 240, 3400, 2010), &g3);
    P4 = page(Frame1, "P4", twipsRect(7000, 2280, 3400, 1380), &g4);
    for (const char *n : {"T1", "T2", "T3", "T29"})
        addLine(P1, QLatin1String(n));
    addCombo(P1, QStringLiteral("cb1"));
    addLine(P1, QStringLiteral("T5"));
    addLine(P1, QStringLiteral("T6"));
    addCombo(P1, QStringLiteral("cb4"));
    addCombo(P1, QStringLiteral("cb2"));
    for (const char *n : {"T8", "T10", "T11"})
        addLine(P1, QLatin1String(n));
    addCombo(P1, QStringLiteral("cb5"));
    addCombo(P1, QStringLiteral("cb3"));
    for (const char *n : {"T7", "T12", "T13"})
        addLine(P1, QLatin1String(n));
    addCombo(P1, QStringLiteral("cb6"));
    for (const char *n : {"T4", "T9", "T14", "T15", "T34"})
        addLine(P1, QLatin1String(n));
    // DTP1 is tied to T34 by name. T34 is disabled below, and the tab chain uses DTP1 in its
    // place.
    addPicker(P1, QStringLiteral("DTP1"), QStringLiteral("T34"));
    addCombo(P1, QStringLiteral("cbTp"));
    for (int i = 16; i <= 23; ++i)
        addLine(P2, QStringLiteral("T%1").arg(i));
    addLine(P3, QStringLiteral("T30"));
    addLine(P3, QStringLiteral("T31"));
    addLine(P3, QStringLiteral("T32"));
    addLine(P3, QStringLiteral("T33"));
    addCombo(P3, QStringLiteral("cb7"));
    addLine(P3, QStringLiteral("T36"));
    addLine(P3, QStringLiteral("T37"));
    for (int i = 24; i <= 28; ++i)
        addLine(P4, QStringLiteral("T%1").arg(i));
    // Sits 30 twips below P4, whose bottom is 2280 + 1380 = 3660.
    auto *lbRemark = new QLabel(QStringLiteral("備註:      (換行請按 Ctrl+Enter)"), Frame1);
    lbRemark->setGeometry(twipsRect(7000, 3690, 3400, 255));
    addMultiLine(Frame1, QStringLiteral("T35"))->setGeometry(twipsRect(7000, 3945, 3400, 555));

    // The city combos as wide as a city's name and the arrow.
    for (const char *n : {"cb1", "cb2", "cb3"}) {
        QWidget *city = box(QLatin1String(n));
        // The width of a three-character city name plus 450 twips for the arrow.
        city->setFixedWidth(city->fontMetrics().horizontalAdvance(QStringLiteral("臺北市")) + twips(450));
    }
    // The arguments are grid row, grid column, label and boxes. Column 1 is P1's right half, so
    // rows 0 to 8 run down each half side by side.
    addField(g1, 0, 0, QStringLiteral("客戶編號:"), {QStringLiteral("T1")});
    addField(g1, 1, 0, QStringLiteral("客戶名稱:"), {QStringLiteral("T2")});
    addField(g1, 2, 0, QStringLiteral("客戶代號:"), {QStringLiteral("T3")});
    addField(g1, 3, 0, QStringLiteral("介紹人:"), {QStringLiteral("T29")});
    addField(g1, 4, 0, QStringLiteral("公司地址:"), {QStringLiteral("cb1"), QStringLiteral("T5")});
    addField(g1, 5, 0, QStringLiteral("郵遞區號:"), {QStringLiteral("T6")});
    addField(g1, 6, 0, QStringLiteral("負責業務:"), {QStringLiteral("cb4")});
    addField(g1, 7, 0, QStringLiteral("施工地址:"), {QStringLiteral("cb2"), QStringLiteral("T8")});
    addField(g1, 8, 0, QStringLiteral("電話1:"), {QStringLiteral("T10"), QStringLiteral("T11")});
    addField(g1, 0, 1, QStringLiteral("行業別:"), {QStringLiteral("cb5")});
    addField(g1, 1, 1, QStringLiteral("發票地址:"), {QStringLiteral("cb3"), QStringLiteral("T7")});
    addField(g1, 2, 1, QStringLiteral("電話2:"), {QStringLiteral("T12"), QStringLiteral("T13")});
    addField(g1, 3, 1, QStringLiteral("地區性:"), {QStringLiteral("cb6")});
    addField(g1, 4, 1, QStringLiteral("統一編號:"), {QStringLiteral("T4")});
    addField(g1, 5, 1, QStringLiteral("電子郵件:"), {QStringLiteral("T9")});
    addField(g1, 6, 1, QStringLiteral("傳真:"), {QStringLiteral("T14"), QStringLiteral("T15")});
    addField(g1, 7, 1, QStringLiteral("登錄日期:"), {QStringLiteral("T34"), QStringLiteral("DTP1")});
    addField(g1, 8, 1, QStringLiteral("分類:"), {QStringLiteral("cbTp")});
    addSpreadField(g2, 0, QStringLiteral("負        責        人:"), QStringLiteral("T16"));
    addField(g2, 1, 0, QStringLiteral("負責人身分證號:"), {QStringLiteral("T17")});
    addField(g2, 2, 0, QStringLiteral("負責人公司電話:"), {QStringLiteral("T18"), QStringLiteral("T19")});
    addField(g2, 0, 1, QStringLiteral("負責人大哥大:"), {QStringLiteral("T20")});
    addField(g2, 1, 1, QStringLiteral("負責人住家電話:"), {QStringLiteral("T21"), QStringLiteral("T22")});
    addField(g2, 2, 1, QStringLiteral("負責人職稱:"), {QStringLiteral("T23")});
    addField(g3, 0, 0, QStringLiteral("會計人員:"), {QStringLiteral("T30")});
    addField(g3, 1, 0, QStringLiteral("會計職稱:"), {QStringLiteral("T31")});
    addField(g3, 2, 0, QStringLiteral("會計電話:"), {QStringLiteral("T32"), QStringLiteral("T33")});
    addField(g3, 3, 0, QStringLiteral("收款方式:"), {QStringLiteral("cb7")});
    addField(g3, 4, 0, QStringLiteral("結帳日:"), {QStringLiteral("T36")});
    addField(g3, 5, 0, QStringLiteral("請款日:"), {QStringLiteral("T37")});
    addSpreadField(g4, 0, QStringLiteral("連       絡       人:"), QStringLiteral("T24"));
    addField(g4, 1, 0, QStringLiteral("連絡人公司電話:"), {QStringLiteral("T25"), QStringLiteral("T26")});
    addField(g4, 2, 0, QStringLiteral("連絡人大哥大:"), {QStringLiteral("T27")});
    addField(g4, 3, 0, QStringLiteral("連絡人職稱:"), {QStringLiteral("T28")});

    // T1, the number, and T34, the date, stay read-only here. T2, the name, starts disabled too.
    box(QStringLiteral("T1"))->setEnabled(false);
    box(QStringLiteral("T2"))->setEnabled(false);
    box(QStringLiteral("T34"))->setEnabled(false);
    box(QStringLiteral("T2"))->installEventFilter(this);

    // The boxes where Enter moves on like Tab: cb1 to cb7, T2 to T33, T36, T37 and cbTp. T1, T34
    // and the multi-line T35 are not in it.
    QStringList members;
    for (int i = 1; i <= 7; ++i)
        members << QStringLiteral("cb%1").arg(i);
    for (int i = 2; i <= 33; ++i)
        members << QStringLiteral("T%1").arg(i);
    members << QStringLiteral("T36") << QStringLiteral("T37");
    members << QStringLiteral("cbTp");
    enterAsTab(members);
    // The chain leaves out T1 and uses DTP1 in place of the disabled T34. It ends at T35, the
    // remarks.
    setTabChain({"T2", "T3", "T29", "cb1", "T5", "T6", "cb4", "cb2", "T8", "T10", "T11", "cb5",
                 "cb3", "T7", "T12", "T13", "cb6", "T4", "T9", "T14", "T15", "DTP1", "cbTp",
                 "T16", "T17", "T18", "T19", "T20", "T21", "T22", "T23", "T30", "T31", "T32",
                 "T33", "cb7", "T36", "T37", "T24", "T25", "T26", "T27", "T28", "T35"});

    // Copies made while a record is typed.
    connect(qobject_cast<QLineEdit *>(box(QStringLiteral("T2"))), &QLineEdit::textChanged, this,
            [this](const QString &t) { setBoxText(QStringLiteral("T3"), t.left(4)); });
    copyPhoneToOtherPhones();
    connectCityPick();

    // The load.
    loadFirmWindow(QStringLiteral("SELECT \"tp\" FROM \"Ctp\" ORDER BY \"tp_id\""),
                   QStringLiteral("SELECT \"收\" FROM \"收款\""));
    ListByPrefix(QStringLiteral("01"));
    // Read once, at construction, so the button reflects PickMode as it was when the window was
    // built.
    cmd2Q->setVisible(Shared.PickMode);
    // Runs after the button's visibility is set, so the rights gate has the last word on the built
    // window.
    applyRightsGate();
}

frmCus::~frmCus() = default;

frmCus *frmCus::openWindow()
{
    // Null when no customer window is alive.
    return openCustomerWindow.data();
}

void frmCus::EnablePanes(bool enabled)
{
    // T35 sits directly in Frame1 rather than in a page, so it is listed on its own to be switched
    // with the four pages.
    for (QWidget *w : {static_cast<QWidget *>(P1), static_cast<QWidget *>(P2),
                       static_cast<QWidget *>(P3), static_cast<QWidget *>(P4), box(QStringLiteral("T35"))})
        w->setEnabled(enabled);
}

void frmCus::cmdPp_Click()
{
    // Subject 1 is customers, as in the label and field-list prints that read this value.
    Shared.PrintSubject = 1;
    frmPsel chooser(this);
    chooser.setWindowTitle(QStringLiteral("客戶資料列印"));
    // Blocks until the chooser closes. The chooser lives on the stack and is destroyed on return.
    chooser.exec();
}

void frmCus::cmd2Q_Click()
{
    // Empty boxes are no customer: handed back, they would empty the quotation's header.
    if (boxText(QStringLiteral("T2")).isEmpty()) {
        // While a record is being edited, an empty name means the entries are missing; otherwise
        // no customer has been selected in the grid.
        if (editing_)
            Dialogs::msgBox(shape_.missingEntries, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        else
            Dialogs::msgBox(shape_.refusal);
        return;
    }
    // Collected before close(). In showForPick's mode, close() also schedules the window's
    // deletion.
    const QString customer = boxText(QStringLiteral("T2"));
    // The work address is the city combo followed directly by the street, with no separator
    // between them.
    const QString address = boxText(QStringLiteral("cb2")) + boxText(QStringLiteral("T8"));
    // In the form that reopening the quotation looks up from the record.
    const QString phone = PhoneText(boxText(QStringLiteral("T10")) + QLatin1Char(';') + boxText(QStringLiteral("T11")));
    const QString fax = PhoneText(boxText(QStringLiteral("T14")) + QLatin1Char(';') + boxText(QStringLiteral("T15")));
    const QString contact = boxText(QStringLiteral("T24"));
    // Kept open for its unsaved record, the window hands nothing back: the prints read
    // these values, so they change only with a close that is agreed.
    if (!close())
        return;
    // Shared outlives the window, so these writes stay valid after the close. PickDone is set
    // last, after every header field.
    Shared.HeaderCustomer = customer;
    Shared.HeaderAddress = address;
    Shared.HeaderPhone = phone;
    Shared.HeaderFax = fax;
    Shared.HeaderContact = contact;
    Shared.PickDone = true;
}

void frmCus::closeEvent(QCloseEvent *event)
{
    RecordForm::closeEvent(event);
    // Only a close the base class accepted counts. Outside pick mode, PickDone is cleared so no
    // stale pick remains. In pick mode, cmd2Q_Click's close() runs this first and sets PickDone
    // only afterwards.
    if (event->isAccepted() && !Shared.PickMode)
        Shared.PickDone = false;
}

bool frmCus::pickCustomer(QWidget *parent)
{
    // True only when the pick runs and a customer was actually handed back through cmd2Q_Click.
    return CustomerPick::run(parent) && Shared.PickDone;
}

void frmCus::showForPick(QWidget *parent)
{
    // The parent owns the window, and it deletes itself on close. The local loop quits on
    // destroyed, so this returns only once the window is gone. ApplicationModal blocks input to
    // every other window meanwhile.
    frmCus *w = new frmCus(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->show();
    loop.exec();
}
