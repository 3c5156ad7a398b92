/*
 * The main quotation window: it builds the header boxes, the node tree, the line grid with its
 * model over `doc`, the hidden page-end panel and the menus, then `load` fills the pick lists from
 * the main database and opens a new quotation at the root. Choosing a tree node goes through
 * `ShowNode`, which lets `doc` rebuild the view and then `syncView` refreshes the grid, the
 * totals, the columns and the path label. Each change of the view's sums reaches
 * `UpdateViewTotals`, which updates the total labels and hands the document's 合計 to the page-end
 * panel. That 合計 adds the shown leaf's sum to a cached total of the rest of the buffer, which
 * `restStale_` and `restPath_` keep current. The constructor's order matters: menus and editing
 * hook into controls that `buildControls` made, and `load` needs all of them.
 */
#include "quotation/editor/frmQ.h"

#include "common/Helpers.h"
#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WindowTeardown.h"
#include "platform/grid/CurrentCell.h"
#include "platform/grid/ListBox.h"
#include "platform/grid/ListRows.h"
#include "platform/grid/TypedText.h"
#include "platform/keys/LineBreaks.h"
#include "platform/tree/TreeView.h"
#include "common/Numbers.h"
#include "quotation/editor/QuoteFormats.h"
#include "quotation/editor/QuoteHeader.h"
#include "quotation/editor/frmPe.h"
#include "quotation/editor/QuoteLayout.h"
#include "quotation/editor/QuoteLinesModel.h"
#include "quotation/editor/Pricing.h"
#include "quotation/editor/TreeRules.h"
#include "quotation/files/RecentFiles.h"
#include "records/DatePicker.h"
#include "shell/OpenMainDb.h"
#include "shell/PrintSettings.h"
#include "shell/SettingsStore.h"
#include "shell/SharedState.h"

#include <QActionGroup>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTimer>

// Creates a widget under `parent` and gives it the object name, so every control can be found by
// its name.
template <class W>
static W *control(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

static QLabel *label(QWidget *parent, const char *name, const QString &caption)
{
    auto *l = control<QLabel>(parent, name);
    l->setText(caption);
    return l;
}

static QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = control<QPushButton>(parent, name);
    b->setText(caption);
    return b;
}

// The pick boxes accept free text, but NoInsert keeps typed text out of their lists.
static QComboBox *combo(QWidget *parent, const char *name)
{
    auto *cb = control<QComboBox>(parent, name);
    cb->setEditable(true);
    cb->setInsertPolicy(QComboBox::NoInsert);
    return cb;
}

static void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(twipsRect(left, top, width, height));
}

// A pick list's entries; an unread list is told, not shown as an empty one.
static QStringList firstColumn(const QString &sql, const QVariantList &params = {})
{
    // Each row's first column becomes one entry, in the order the query returns them. After a
    // failed read the message is shown and the loop still takes whatever rows the recordset holds.
    QStringList out;
    DbError e;
    Recordset rs = Shared.MainDb.query(sql, params, &e);
    if (e)
        Dialogs::msgBox(Dialogs::failureText(QStringLiteral("無法讀取選單資料。"), e.number, e.description),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    for (; !rs.eof(); rs.moveNext())
        out << rs.text(0);
    return out;
}

// `buildControls` must run before the others: the menus connect to `lstAK`, and the editing code
// uses the cell editors. `load` comes last because it fills those controls and shows the root.
frmQ::frmQ(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmQ"));
    resize(twipsSize(11865, 8925));
    buildControls();
    buildMenus();
    buildEditing();
    buildPrintCommands();
    connectFileMenu();
    load();
}

frmQ::~frmQ()
{
    // An open cell editor hands its focus back, and may report a pick, while the window
    // is still whole; the grid lets go of its model before the document it reads goes.
    releaseWindow(this);
    hfgQ->setModel(nullptr);
}

void frmQ::buildControls()
{
    // The central widget is also watched by `eventFilter`, where a press on it closes the node
    // picker.
    auto *w = control<QWidget>(this, "client");
    setCentralWidget(w);

    cmdC = button(w, "cmdC", QStringLiteral("客戶名稱:"));
    txtCn = control<QLineEdit>(w, "txtCn");
    lbCN = label(w, "lbCN", QStringLiteral("工程案名:"));
    cbEcn = combo(w, "cbEcn");
    l10 = label(w, "l10", QStringLiteral("聯絡人:"));
    lbConn = label(w, "lbConn", QString());
    lbSal = label(w, "lbSal", QStringLiteral("負責業務:"));
    cbSal = combo(w, "cbSal");
    cmdK = button(w, "cmdK", QStringLiteral("工程類別:"));
    cbK = combo(w, "cbK");
    for (QComboBox *list : {cbEcn, cbSal, cbK}) {
        spaceListRows(list);
        wheelChoosesOnlyWithFocus(list);   // an entry chosen goes into the header
    }
    lbNo = label(w, "lbNo", QStringLiteral("單號:"));
    txtNo = control<QLineEdit>(w, "txtNo");
    lbAddr = label(w, "lbAddr", QStringLiteral("工程地址:"));
    txtAddr = control<QLineEdit>(w, "txtAddr");
    l11 = label(w, "l11", QStringLiteral("電話:"));
    lbCtel = label(w, "lbCtel", QString());
    lbQd = label(w, "lbQd", QStringLiteral("報價日期:"));
    txtQD = control<QLineEdit>(w, "txtQD");
    // The date box takes no typing: 報價日期 changes only through the date picker's `picked` handler.
    txtQD->setEnabled(false);
    DTP = control<DatePicker>(w, "DTP");
    Line1 = control<QFrame>(w, "Line1");
    Line1->setFrameShape(QFrame::HLine);
    Line1->setStyleSheet(QStringLiteral("color: grey"));
    Line1->setLineWidth(2);

    // The path label starts at the root's name; `setShownPath` compares against this text to skip
    // needless updates.
    lbPath = label(w, "lbPath", RootName);
    lbPath->setFrameShape(QFrame::Panel);
    lbPath->setFrameShadow(QFrame::Sunken);
    lbSum = label(w, "lbSum", QStringLiteral("合計:"));
    lbSumT = label(w, "lbSumT", QString());
    lbCsum = label(w, "lbCsum", QStringLiteral("成本:"));
    lbCsumT = label(w, "lbCsumT", QString());
    lbPro = label(w, "lbPro", QStringLiteral("毛利:"));
    lbProT = label(w, "lbProT", QString());
    lbSc = label(w, "lbSc", QStringLiteral("比例:"));
    lbScT = label(w, "lbScT", QString());
    for (QLabel *t : {lbSumT, lbCsumT, lbProT, lbScT}) {
        t->setFrameShape(QFrame::Panel);
        t->setFrameShadow(QFrame::Sunken);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (QLabel *l : {lbCN, l10, lbSal, lbNo, lbAddr, l11, lbQd, lbSum, lbCsum, lbPro, lbSc})
        l->adjustSize();

    // The boxes placed at left 0 here are moved later by `placeHeader`, which lines them up from
    // the window's right edge; only their size and top count now.
    place(cmdC, 0, 75, 1005, 315);
    place(txtCn, 1035, 75, 2730, 315);
    place(cbEcn, 0, 75, 2000, 315);
    place(lbConn, 0, 90, 1305, 315);
    place(cbSal, 0, 75, 1515, 315);
    place(cmdK, 0, 450, 1005, 315);
    place(cbK, 1035, 450, 990, 315);
    // The label's adjusted pixel width is turned back into twips, so `place` keeps its natural
    // size.
    place(lbNo, 2070, 525, lbNo->width() * TwipsPerPixel, 195);
    place(txtNo, 2520, 450, 1215, 315);
    place(txtAddr, 0, 450, 2000, 315);
    place(lbCtel, 0, 450, 1395, 315);
    place(txtQD, 0, 450, 1215, 330);
    place(DTP, 0, 450, 315, 315);
    place(lbPath, 0, 825, 2000, 315);
    place(lbSumT, 0, 825, 1515, 315);
    place(lbCsumT, 0, 855, 1440, 315);
    place(lbProT, 0, 825, 1215, 315);
    place(lbScT, 0, 825, 765, 315);

    tv = new TreeView(w);
    tv->setObjectName(QStringLiteral("tv"));
    place(tv, 0, 1200, 2025, 5000);
    fme = control<QFrame>(w, "fme");
    fme->setStyleSheet(QStringLiteral("background-color: #C0C0C0"));
    fme->setCursor(Qt::SplitHCursor);
    place(fme, 2025, 1215, 60, 5000);
    hfgQ = control<QTableView>(w, "hfgQ");
    // The model reads the lines from `doc`, which must outlive it; the destructor detaches the
    // grid from the model before `doc` is destroyed.
    lines = new QuoteLinesModel(&doc, this);
    hfgQ->setModel(lines);
    // The total labels follow every change of the view's sums.
    connect(lines, &QuoteLinesModel::sumsChanged, this, &frmQ::UpdateViewTotals);
    hfgQ->verticalHeader()->hide();
    hfgQ->verticalHeader()->setDefaultSectionSize(twips(255));
    // The view's own editors are turned off; cells are edited only through the separate editor
    // widgets created below.
    hfgQ->setEditTriggers(QAbstractItemView::NoEditTriggers);
    hfgQ->setSelectionBehavior(QAbstractItemView::SelectItems);
    markCurrentCell(hfgQ);
    place(hfgQ, 2085, 1200, 9000, 5000);
    cmdPe = button(w, "cmdPe", QStringLiteral("頁尾備註 >>"));
    place(cmdPe, 0, 6200, 1995, 330);
    // The page-end panel is its own widget; this place holds it until it is put in.
    frmPe = new ::frmPe(w);
    frmPe->hide();
    connect(cmdPe, &QPushButton::clicked, this, &frmQ::cmdPe_Click);
    // Double-clicks on 比例 and 合計 are caught in `eventFilter` and start the rescale commands.
    for (QLabel *l : {lbSc, lbSum})
        l->installEventFilter(this);

    lstAK = control<ListBox>(w, "lstAK");
    lstAK->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstAK->setStyleSheet(QStringLiteral("QListWidget { background-color: #FFFFC0 }"));
    QFont pickerFont;
    pickerFont.setFamilies({QStringLiteral("新細明體"), QStringLiteral("AR PL UMing TW")});
    pickerFont.setPointSizeF(9.75);
    lstAK->setFont(pickerFont);
    spaceListRows(lstAK);
    // Only the width is fixed here; `fillPicker` sets the picker's height and place each time it
    // opens.
    lstAK->resize(twips(2400), lstAK->height());
    lstAK->hide();

    T = control<QLineEdit>(w, "T");
    txt = control<QLineEdit>(w, "txt");
    cbU = combo(w, "cbU");
    cbD = combo(w, "cbD");
    cbS = combo(w, "cbS");
    cbPs = combo(w, "cbPs");
    // The cell editors keep their own paste: a text cell keeps a pasted line break as a line
    // feed (setEditedCell), the number box takes a number (pasteIntoNumberBox).
    for (QWidget *editor : std::initializer_list<QWidget *>{T, txt, cbU, cbD, cbS, cbPs})
        keepPastedLineBreaks(editor);
    Ls = control<QListWidget>(w, "Ls");
    LsA = control<QListWidget>(w, "LsA");
    spaceListRows(Ls);
    spaceListRows(LsA);
    for (QComboBox *list : {cbD, cbU, cbS, cbPs})
        spaceListRows(list);
    c = button(w, "c", QStringLiteral("▼"));
    ca = button(w, "ca", QStringLiteral("▼"));
    // All cell editors start hidden, with no target cell (`editorRow_` and `editorCol_` are 0).
    HideCellEditors();

    // The central widget hides the picker on a press, `fme` is the splitter being dragged, and the
    // grid viewport and picker get their mouse and key handling through `eventFilter`.
    for (QObject *watched : std::initializer_list<QObject *>{w, fme, hfgQ->viewport(), lstAK,
                                                              lstAK->viewport()})
        watched->installEventFilter(this);

    // Fires every 40 seconds; it is started only in `load` when auto-save is on, and stopped when
    // the window closes.
    TimeSv = new QTimer(this);
    TimeSv->setObjectName(QStringLiteral("TimeSv"));
    TimeSv->setInterval(40000);
    connect(TimeSv, &QTimer::timeout, this, &frmQ::TimeSv_Timer);

    // A press anywhere in the tree first closes any open cell editor, so its text is not written
    // into the node about to be shown.
    connect(tv, &TreeView::pressed, this, [this](Qt::MouseButton) { HideCellEditors(); });
    connect(tv, &TreeView::nodeActivated, this, &frmQ::treeActivated);
    // The menu key and Shift+F10 open the tree's menu on its current node, as a right press.
    connect(tv, &TreeView::menuKeyPressed, this, [this](QTreeWidgetItem *item) {
        treeActivated(item, Qt::NoButton);
        // `popUpTreeMenu` reads the selected node without a null check, so the menu opens only
        // when one exists.
        if (item && selectedNode())
            popUpTreeMenu(tv->viewport()->mapToGlobal(tv->visualItemRect(item).center()));
    });
    connect(hfgQ, &QTableView::doubleClicked, this, &frmQ::gridDoubleClicked);
    // Areas are listed per category (`k2a where k = ?`), so a new category reloads the area list.
    connect(cbK, &QComboBox::currentTextChanged, this, [this] { LoadAreaList(); });
    // 報價日期 takes a day clicked in the calendar, or the day Enter confirms there; a
    // calendar closed without a pick (Esc, a click outside) leaves it as it was, however
    // the keys moved the calendar's day. The close-up puts the picker back on 報價日期; a
    // pick, if any, is taken after it.
    connect(DTP, &DatePicker::closeUp, this, &frmQ::showQuoteDateInPicker);
    connect(DTP, &DatePicker::picked, this, [this](QDate date) {
        txtQD->setText(QuoteDate(date));
        DTP->setDate(date);
    });
}

static QAction *entry(QMenu *menu, const char *name, const QString &caption, bool enabled = true)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setEnabled(enabled);
    return a;
}

// The object name goes on both the menu and the action that opens it, so either one can be found
// by name.
static QMenu *submenu(QMenu *parent, const char *name, const QString &caption)
{
    QMenu *m = parent->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

void frmQ::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Entries whose work is built elsewhere stay disabled until it is put in.
    mFile = bar->addMenu(QStringLiteral("檔案(&F)"));
    mFile->setObjectName(QStringLiteral("mFile"));
    mNew = entry(mFile, "mNew", QStringLiteral("建立新檔(&N)"), false);
    mFile->addSeparator();
    mOpen = entry(mFile, "mOpen", QStringLiteral("開啟舊檔(&O)"), false);
    mFile->addSeparator();
    mSaveF = entry(mFile, "mSaveF", QStringLiteral("儲存檔案(&S)"), false);
    mSaveAs = entry(mFile, "mSaveAs", QStringLiteral("另存新檔(&A)"), false);
    mFile->addSeparator();
    // Five recent-file slots stay hidden until `readRecentFiles` fills them; `writeRecentFiles`
    // saves only the visible ones.
    for (int i = 0; i < 5; ++i) {
        mRF[i] = mFile->addAction(QStringLiteral("noF"));
        mRF[i]->setObjectName(QStringLiteral("mRF%1").arg(i));
        mRF[i]->setVisible(false);
        mRF[i]->setEnabled(false);
    }
    mFile->addSeparator();
    mExit = entry(mFile, "mExit", QStringLiteral("結束(&X)"), false);

    mPxlset = bar->addAction(QStringLiteral("列印設定(&U)"));
    mPxlset->setObjectName(QStringLiteral("mPxlset"));
    mPxlset->setEnabled(false);

    mPxls = bar->addMenu(QStringLiteral("列印(Excel)(&P)"));
    mPxls->setObjectName(QStringLiteral("mPxls"));
    mPs = entry(mPxls, "mPs", QStringLiteral("單張估價(無首頁)"), false);
    mPss = entry(mPxls, "mPss", QStringLiteral("單張估價(無首頁無階層)"), false);
    mPxls->addSeparator();
    mPa = entry(mPxls, "mPa", QStringLiteral("區域首頁(估價)"));
    mPnw = entry(mPxls, "mPnw", QStringLiteral("區域首頁(估價)(不印工種)"));
    mAs = entry(mPxls, "mAs", QStringLiteral("區域分頁"));
    mPw = entry(mPxls, "mPw", QStringLiteral("工種首頁(估價)"), false);
    mPwa = entry(mPxls, "mPwa", QStringLiteral("工種首頁(估價)(分離區域)"));
    mWs = entry(mPxls, "mWs", QStringLiteral("工種分頁"), false);
    mPxls->addSeparator();
    mPas = entry(mPxls, "mPas", QStringLiteral("區域首頁(空白估價)"));
    mPws = entry(mPxls, "mPws", QStringLiteral("工種首頁(空白估價)"), false);
    mPwaS = entry(mPxls, "mPwaS", QStringLiteral("工種首頁(空白估價)(分離區域)"));
    mPwsb = entry(mPxls, "mPwsb", QStringLiteral("工種分頁(空白估價)"), false);
    mPxls->addSeparator();
    mPac = entry(mPxls, "mPac", QStringLiteral("區域首頁(成本)"));
    mPwc = entry(mPxls, "mPwc", QStringLiteral("工種首頁(成本)"), false);
    mPwac = entry(mPxls, "mPwac", QStringLiteral("工種首頁(成本)(分離區域)"));

    mP = bar->addMenu(QStringLiteral("列印(&R)"));
    mP->setObjectName(QStringLiteral("mP"));
    mPfp = entry(mP, "mPfp", QStringLiteral("列印首頁"));
    mPdt = entry(mP, "mPdt", QStringLiteral("列印明細"));

    mCalset = bar->addMenu(QStringLiteral("計算設定(&C)"));
    mCalset->setObjectName(QStringLiteral("mCalset"));
    // The action group makes each pair exclusive, and the first mode starts checked.
    // `CurrentCalcModes` reads only the first entry of each pair; the second is its complement.
    auto pair = [this](QAction *&first, const char *n1, const QString &c1, QAction *&second,
                       const char *n2, const QString &c2) {
        auto *group = new QActionGroup(this);
        first = entry(mCalset, n1, c1);
        second = entry(mCalset, n2, c2);
        for (QAction *a : {first, second}) {
            a->setCheckable(true);
            group->addAction(a);
        }
        first->setChecked(true);
    };
    pair(mEpCr, "mEpCr", QStringLiteral("改單價  固定成本  變比例"), mEpCc, "mEpCc",
         QStringLiteral("改單價  固定比例  變成本"));
    pair(mEcCp, "mEcCp", QStringLiteral("改成本  固定比例  變單價"), mEcCr, "mEcCr",
         QStringLiteral("改成本  固定單價  變比例"));
    pair(mErCp, "mErCp", QStringLiteral("改比例  固定成本  變單價"), mErCc, "mErCc",
         QStringLiteral("改比例  固定單價  變成本"));

    mClose = bar->addAction(QStringLiteral("關閉(&E)"));
    mClose->setObjectName(QStringLiteral("mClose"));
    connect(mClose, &QAction::triggered, this, &QWidget::close);

    mTV = new QMenu(this);
    mTV->setObjectName(QStringLiteral("mTV"));
    mAddN = submenu(mTV, "mAddN", QStringLiteral("新增"));
    mAddA = entry(mAddN, "mAddA", QStringLiteral("新增區域"));
    mAddN->addSeparator();
    mAddT = entry(mAddN, "mAddT", QStringLiteral("新增工種"));
    mTV->addSeparator();
    mInsN = submenu(mTV, "mInsN", QStringLiteral("插入"));
    mInsA = entry(mInsN, "mInsA", QStringLiteral("插入區域"));
    mInsN->addSeparator();
    mInsT = entry(mInsN, "mInsT", QStringLiteral("插入工種"));
    mTV->addSeparator();
    mDelN = entry(mTV, "mDelN", QStringLiteral("刪除"));
    mTV->addSeparator();
    mCal = submenu(mTV, "mCal", QStringLiteral("統計"));
    mCalT = entry(mCal, "mCalT", QStringLiteral("依工種..."), false);
    mCal->addSeparator();
    mCalA = entry(mCal, "mCalA", QStringLiteral("依區域..."), false);
    // The first argument chooses adding children to the selected node over inserting siblings
    // before it; the second chooses work kinds over areas.
    connect(mAddA, &QAction::triggered, this, [this] { fillPicker(true, false); });
    connect(mAddT, &QAction::triggered, this, [this] { fillPicker(true, true); });
    connect(mInsA, &QAction::triggered, this, [this] { fillPicker(false, false); });
    connect(mInsT, &QAction::triggered, this, [this] { fillPicker(false, true); });
    connect(mDelN, &QAction::triggered, this, &frmQ::deleteSelectedNode);
    connectStatsCommands();

    mQ = new QMenu(this);
    mQ->setObjectName(QStringLiteral("mQ"));
    mInsQ = entry(mQ, "mInsQ", QStringLiteral("插入一空白列"), false);
    mInsQcp = entry(mQ, "mInsQcp", QStringLiteral("插入複製資料"), false);
    mQ->addSeparator();
    mDelQ = entry(mQ, "mDelQ", QStringLiteral("刪除"), false);
    mQ->addSeparator();
    mCpq = entry(mQ, "mCpq", QStringLiteral("複製"), false);
    mQ->addSeparator();
    mPstQ = entry(mQ, "mPstQ", QStringLiteral("貼上"), false);
    mQ->addSeparator();
    mUndo = entry(mQ, "mUndo", QStringLiteral("退回當筆(修改)"), false);
    mQ->addSeparator();
    mAdd2W = entry(mQ, "mAdd2W", QStringLiteral("品名加入施工資料庫"), false);

    mADAK = new QMenu(this);
    mADAK->setObjectName(QStringLiteral("mADAK"));
    mADakO = entry(mADAK, "mADakO", QStringLiteral("確定"));
    mADakC = entry(mADAK, "mADakC", QStringLiteral("取消"));
    // `fillPicker` sets `PickInsert`, which tells 確定 which of the two commands the open picker
    // serves.
    connect(mADakO, &QAction::triggered, this, [this] {
        if (PickInsert)
            InsertPickedNodes();
        else
            AddPickedNodes();
    });
    connect(mADakC, &QAction::triggered, lstAK, &QWidget::hide);
}

// The eight print entries that need areas in the tree.
QList<QAction *> frmQ::AreaPrintEntries() const
{
    return {mPa, mAs, mPnw, mPac, mPas, mPwaS, mPwa, mPwac};
}

void frmQ::SetAreaPrintEntries()
{
    // A quotation with only work kinds (`doc.KindsOnly`) has no areas to print, so these entries
    // are disabled.
    for (QAction *a : AreaPrintEntries())
        a->setEnabled(!doc.KindsOnly);
}

void frmQ::load()
{
    ProtectTemplates();
    readRecentFiles();
    setWindowTitle(QStringLiteral("報價系統\t- 新報價單"));
    openStatsDb();
    DocFileName.clear();
    const QString rights = RightsText(Shared.UserRights);
    // `RightsText` must give at least two characters: '0' in the first means no right to prices,
    // '0' in the second no right to costs.
    NoPriceRight = rights.at(0) == QLatin1Char('0');
    NoCostRight = rights.at(1) == QLatin1Char('0');
    TellUnreadSettings(LoadPrintSettings());
    OpenMainDb();
    LoadProjectCategoryList();
    // This runs after the category list because the area query filters on `cbK`'s current text.
    LoadAreaList();
    LoadSalespersonList();
    // Set after `LoadSalespersonList`, whose `clear()` empties the edit text too.
    cbSal->setEditText(Shared.CurrentUserName);
    LoadProjectNameList();
    LoadUnitList();
    LoadRatioLists();
    LoadLineRemarkList();
    LoadPageEndRemarkLists();
    frmPe->setNoPriceRight(NoPriceRight);
    // The window takes the screen's free area before `LayoutPanes` shares that size among the
    // panes.
    if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
    LayoutPanes();
    txtQD->setText(QuoteDate(QDate::currentDate()));
    // The quotation number is derived from the date text just written, so the order of these two
    // lines matters.
    txtNo->setText(QuoteNumber(txtQD->text()));
    SetupGridColumns(true);
    // The tree view gets the root item to match `doc.tree`'s root, which is then shown.
    tv->add(nullptr, RootName);
    txtCn->setText(QStringLiteral("新客戶"));
    setShownPath(RootName);
    ShowNode(doc.tree.root());
    noteSavedWork();   // the new quotation as begun
    if (Shared.AutoSaveOn) {
        AutoSaveTicks = 0;
        TimeSv->start();
    }
}

void frmQ::readRecentFiles()
{
    QString told;
    const QStringList paths = ReadRecentFiles(&told);
    TellUnreadSettings(told);
    // At most five paths are shown; any extra ones are ignored.
    for (int i = 0; i < 5 && i < paths.size(); ++i) {
        mRF[i]->setText(paths[i]);
        mRF[i]->setVisible(true);
    }
}

void frmQ::writeRecentFiles()
{
    QStringList paths;
    for (QAction *a : mRF)
        if (a->isVisible())
            paths << a->text();
    // Every close writes the list: a file that cannot take it is told once a run.
    TellUnreadSettings(WriteRecentFiles(paths));
}

void frmQ::LoadProjectCategoryList()
{
    cbK->clear();
    cbK->addItems(firstColumn(QStringLiteral("select k from \"別\"")));
    // The first category is selected, or none when the list is empty; either way the area list
    // follows through `currentTextChanged`.
    cbK->setCurrentIndex(cbK->count() ? 0 : -1);
    // The box is as wide as its longest category in our fonts; the number box beside it
    // gives up the room and keeps its right edge, and room for a whole number.
    cbK->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // `numberRoom` is how far the number box can shrink and still show a whole number. Example:
    // with the box at 1215 twips (81 px at 15 twips/px), text "0000000_" at 56 px and frame width
    // 1, the room is 81 − 56 − 4 = 21 px. A category box whose hint is 30 px over its 990 twips
    // then grows by only 21 px: the number label moves 21 px right, and the number box starts 21
    // px further right and is 21 px narrower, so its right edge stays where it was.
    const int numberRoom = twips(1215) - txtNo->fontMetrics().horizontalAdvance(QStringLiteral("0000000_"))
        - 4 * txtNo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, txtNo);
    const int grow = qBound(0, cbK->sizeHint().width() - twips(990), qMax(0, numberRoom));
    cbK->resize(twips(990) + grow, cbK->height());
    lbNo->move(twips(2070) + grow, lbNo->y());
    txtNo->setGeometry(twips(2520) + grow, txtNo->y(), twips(1215) - grow, txtNo->height());
}

void frmQ::LoadAreaList()
{
    LsA->clear();
    LsA->addItems(firstColumn(QStringLiteral("select a from k2a where k = ?"), {cbK->currentText()}));
}

void frmQ::LoadSalespersonList()
{
    cbSal->clear();
    cbSal->addItems(firstColumn(QStringLiteral("select \"中文姓名\" from \"員工\"")));
}

void frmQ::LoadProjectNameList()
{
    cbEcn->clear();
    cbEcn->addItems(firstColumn(QStringLiteral("select \"案\" from \"案\"")));
    cbEcn->setCurrentIndex(cbEcn->count() ? 0 : -1);
}

void frmQ::LoadUnitList()
{
    cbU->clear();
    cbU->addItems(firstColumn(QStringLiteral("select u from u order by sort")));
}

void frmQ::LoadRatioLists()
{
    // Ratios are stored as fractions. The tax list shows each one times 100, rounded to a whole
    // number, with "%": "0.05" becomes "5%". The same query also fills the cell ratio box `cbS`,
    // unchanged.
    const QStringList ratios = firstColumn(QStringLiteral("select sc from sc order by sort"));
    cbS->clear();
    cbS->addItems(ratios);
    frmPe->cbTax->clear();
    for (const QString &r : ratios)
        frmPe->cbTax->addItem(NumberText(RoundTo(ReadNumber(r) * 100, 0)) + '%');
    // `clear()` emptied the edit text, so the default rate is written again.
    frmPe->cbTax->setEditText(QStringLiteral("5%"));
}

void frmQ::LoadPageEndRemarkLists()
{
    const QStringList remarks = firstColumn(QStringLiteral("select ps from ps order by sort"));
    for (QComboBox *cb : frmPe->cbPe) {
        cb->clear();
        cb->addItems(remarks);
        // No remark is chosen at first; the editable boxes stay empty until one is picked or
        // typed.
        cb->setCurrentIndex(-1);
    }
}

void frmQ::LoadLineRemarkList()
{
    cbPs->clear();
    cbPs->addItems(firstColumn(QStringLiteral("select ps from \"Qps\" order by sort")));
}

void frmQ::HideCellEditors()
{
    ratioRefused();   // the editor closes on the ratio it kept
    for (QWidget *w : std::initializer_list<QWidget *>{T, txt, cbU, cbD, cbS, cbPs, Ls, LsA, c, ca})
        w->hide();
    editorRow_ = editorCol_ = 0;   // a hidden editor writes nowhere
}

// The displayed texts and their visibility both come from `::UpdateViewTotals`, so the user's
// rights decide which totals are shown. The page end gets the whole document's 合計, not the view's.
void frmQ::UpdateViewTotals()
{
    const ViewTotals t = ::UpdateViewTotals(lines->sums(), PriceRights{NoPriceRight, NoCostRight});
    lbSumT->setText(t.sum);
    lbCsumT->setText(t.cost);
    lbProT->setText(t.profit);
    lbScT->setText(t.ratio);
    lbSumT->setVisible(t.sumShown);
    lbCsumT->setVisible(t.costShown);
    lbProT->setVisible(t.profitShown);
    lbScT->setVisible(t.ratioShown);
    frmPe->setSum(DocumentSum(t.sum));
}

// The buffer total without the shown leaf's block is cached in `restSum_` until the path changes
// or `restStale_` is set. Example: buffer lines totalling 10000, of which the shown leaf's block
// holds 3000, give `restSum_` 7000; if the leaf's view now sums to 3500, 合計 is 10500. For an inner
// node `except` is empty, so the whole buffer counts and the view's copy adds nothing.
QString frmQ::DocumentSum(const QString &viewSum)
{
    // The root's view holds every line; a leaf's view replaces its block of the buffer;
    // an inner node's view is a copy that CommitView drops.
    if (doc.ShownPath == RootName)
        return viewSum;
    const QString except = doc.SelectedIsLeaf ? doc.ShownPath : QString();
    if (restStale_ || restPath_ != except) {
        restSum_ = doc.hfgB.amountTotal(except);
        restPath_ = except;
        restStale_ = false;
    }
    return NumberText(restSum_ + (doc.SelectedIsLeaf ? ReadNumber(viewSum) : 0));
}

// The totals are recomputed even when some typing was refused (the refused box is back at its
// earlier text); the return value says whether everything was accepted.
bool frmQ::commitPageEnd()
{
    const bool accepted = frmPe->acceptTyping();
    frmPe->CalcPageEnd();
    return accepted;
}

CalcModes frmQ::CurrentCalcModes() const
{
    CalcModes m;
    // Only the first entry of each exclusive pair is read; its partner being checked shows as
    // false.
    m.priceKeepsCost = mEpCr->isChecked();
    m.costKeepsRatio = mEcCp->isChecked();
    m.ratioKeepsCost = mErCp->isChecked();
    return m;
}

void frmQ::cmdPe_Click()
{
    // The panel covers the lower part of the grid area, right of the tree and splitter.
    frmPe->move(tv->x() + tv->width() + fme->width(),
                centralWidget()->height() - frmPe->height() - twips(600));
    frmPe->setVisible(!frmPe->isVisible());
    if (frmPe->isVisible()) {
        frmPe->raise();
        cmdPe->setText(QStringLiteral("頁尾備註 <<"));
        // Opening the panel first returns to the root, so 合計 and the page end count every line of
        // the quotation.
        CommitView();
        frmPe->CalcPageEnd();
    } else {
        cmdPe->setText(QStringLiteral("頁尾備註 >>"));
    }
    // On opening and closing alike, the 依總價 bases take the current 合計 again.
    frmPe->copySumToBases();
}

void frmQ::lbSc_DblClick() { rescale(false); }
void frmQ::lbSum_DblClick() { rescale(true); }

void frmQ::rescale(bool toTotal)
{
    HideCellEditors();
    RescaleTarget target;
    target.view = doc.hfgQ;
    // At the root the command works on the whole buffer and writes it back; elsewhere it gets the
    // sizes outside the view from the model.
    target.rootShown = doc.SelectedIndexKey == RootName;
    target.leafShown = doc.SelectedIsLeaf;
    target.sum = lbSumT->text();
    if (target.rootShown)
        target.buffer = doc.hfgB.rows();
    else
        target.outside = lines->outsideSizes();
    // The commands ask and tell through these callbacks, so the dialogs stay in this window.
    const AskFn ask = [](const QString &prompt) { return Dialogs::inputBox(prompt); };
    const TellFn tell = [](const Notice &n) {
        Dialogs::msgBox(n.text, Dialogs::Buttons::Ok, n.icon, n.caption);
    };
    // Nothing changes when the user cancels or the command refuses.
    const bool changed = toTotal ? RunScaleCommand(target, ask, tell)
                                 : RunRatioCommand(target, ask, tell);
    if (!changed)
        return;
    if (target.rootShown)
        doc.hfgB.setRows(target.buffer);
    // The new view rows go through the model, so the grid and `sumsChanged` (and with it the
    // totals) follow.
    lines->changeRows([&target](QList<GridRow> &view) {
        view = target.view;
        return true;
    });
}

void frmQ::setShownPath(const QString &path)
{
    if (lbPath->text() == path)
        return;
    lbPath->setText(path);
    // A new path makes the cached item list stale.
    itemListFilled_ = false;   // read again when the list opens
}

void frmQ::RefreshGrid()
{
    lines->refresh();
}

// Only a rebuilt view invalidates the cached rest of 合計 and tells `Rows` and the grid. The totals,
// the leaf or inner column layout and the path label are refreshed in every case.
void frmQ::syncView(bool rebuilt)
{
    if (rebuilt) {
        restStale_ = true;
        Rows.viewRebuilt();
        RefreshGrid();
    }
    UpdateViewTotals();
    SetupGridColumns(doc.SelectedIsLeaf);
    setShownPath(doc.ShownPath);
}

void frmQ::ShowNode(QuoteNode *node)
{
    HideCellEditors();
    syncView(doc.ShowNode(node));
}

void frmQ::CommitView()
{
    // Shows the root, whose view holds every line, and selects it in the tree to match.
    ShowNode(doc.tree.root());
    tv->select(RootName);
}

void frmQ::SetupGridColumns(bool leafView)
{
    // Painting is paused while the columns change, so the grid is redrawn once at the end.
    hfgQ->setUpdatesEnabled(false);
    lines->setHeaders(GridHeaderTexts());
    const QList<int> widths = GridColumnWidths(leafView, RightsText(Shared.UserRights));
    for (int col = 0; col < widths.size(); ++col) {
        // A negative width leaves the column as it is, zero hides it, and a positive width shows
        // it at that many twips. Columns hidden by rights are then hidden again on top of this,
        // and the current cell is cleared.
        if (widths[col] < 0)
            continue;
        hfgQ->setColumnHidden(col, widths[col] == 0);
        if (widths[col] > 0)
            hfgQ->setColumnWidth(col, twips(widths[col]));
    }
    HideColumnsByRights();
    hfgQ->setCurrentIndex(QModelIndex());
    hfgQ->setUpdatesEnabled(true);
}

void frmQ::HideColumnsByRights()
{
    // A user with both rights keeps every column the layout showed.
    if (!NoPriceRight && !NoCostRight)
        return;
    for (int col : ColumnsHiddenByRights(RightsText(Shared.UserRights)))
        hfgQ->setColumnHidden(col, true);
}

// --- layout ---------------------------------------------------------------------------

static QRect toTwips(const QRect &r)
{
    // Converts from pixels to twips; `toPixels` converts back, so panes are laid out in the units
    // `::LayoutPanes` uses.
    return QRect(r.x() * TwipsPerPixel, r.y() * TwipsPerPixel, r.width() * TwipsPerPixel,
                 r.height() * TwipsPerPixel);
}

static QRect toPixels(const QRect &r)
{
    return twipsRect(r.x(), r.y(), r.width(), r.height());
}

void frmQ::LayoutPanes()
{
    // The splitter's current x, which a drag changes, is part of the input, so the tree and grid
    // widths follow it.
    Panes p{toTwips(tv->geometry()), toTwips(fme->geometry()), toTwips(hfgQ->geometry()),
            toTwips(cmdPe->geometry())};
    p = ::LayoutPanes(p, width() * TwipsPerPixel, height() * TwipsPerPixel);
    tv->setGeometry(toPixels(p.tree));
    fme->setGeometry(toPixels(p.splitter));
    hfgQ->setGeometry(toPixels(p.grid));
    cmdPe->setGeometry(toPixels(p.pageEndButton));
}

void frmQ::placeHeader()
{
    // Both header rows are placed from the right edge leftwards: `endAt` moves a widget so that
    // its right edge lands at the given x. Example: with W = 1000 px, m = 10 and `cbSal` 101 px
    // wide, `cbSal` starts at 889 and `lbSal` ends at 889.
    const int W = width();
    const int m = twips(150);
    auto rightOf = [](QWidget *w) { return w->x() + w->width(); };
    auto endAt = [](QWidget *w, int right) { w->move(right - w->width(), w->y()); };
    // first row, from the right edge leftwards
    cbSal->move(W - cbSal->width() - m, cbSal->y());
    endAt(lbSal, cbSal->x());
    endAt(lbConn, lbSal->x());
    endAt(l10, lbConn->x());
    // second row
    DTP->move(W - DTP->width() - m, DTP->y());
    endAt(txtQD, DTP->x());
    endAt(lbQd, txtQD->x());
    endAt(lbCtel, lbQd->x());
    endAt(l11, lbCtel->x());

    lbCN->move(rightOf(txtCn) + twips(100), twips(135));
    cbEcn->move(rightOf(lbCN), cbEcn->y());
    // 工程案名 gets whatever width the first row leaves, minus 300 twips; a narrow window that leaves
    // nothing keeps the last width.
    const int ecn = W - cmdC->width() - txtCn->width() - lbCN->width() - lbSal->width()
        - cbSal->width() - lbConn->width() - l10->width() - twips(300);
    if (ecn > 0)
        cbEcn->resize(ecn, cbEcn->height());
    lbAddr->move(lbCN->x(), twips(525));
    txtAddr->setGeometry(cbEcn->x(), txtAddr->y(), cbEcn->width(), txtAddr->height());
    // A 3-pixel rule centred on 788 twips, ending `m` short of the right edge.
    Line1->setGeometry(0, twips(788) - 1, W - m, 3);

    // The path label takes the width the four totals leave, minus 600 twips, under the same rule
    // of keeping its width when none is left.
    const int path = W - lbSum->width() - lbSumT->width() - lbCsum->width() - lbCsumT->width()
        - lbPro->width() - lbProT->width() - lbSc->width() - lbScT->width() - twips(600);
    lbPath->move(0, lbPath->y());
    if (path > 0)
        lbPath->resize(path, lbPath->height());
    const int gap = twips(100);
    lbSum->move(rightOf(lbPath) + gap, twips(870));
    lbSumT->move(rightOf(lbSum), lbSumT->y());
    lbCsum->move(rightOf(lbSumT) + gap, twips(870));
    lbCsumT->move(rightOf(lbCsum), lbCsumT->y());
    lbPro->move(rightOf(lbCsumT) + gap, twips(870));
    lbProT->move(rightOf(lbPro), lbProT->y());
    lbSc->move(rightOf(lbProT) + gap, twips(885));
    lbScT->move(rightOf(lbSc), lbScT->y());
    l10->move(l10->x(), twips(135));
    lbSal->move(lbSal->x(), twips(150));
    l11->move(l11->x(), twips(495));
    lbQd->move(lbQd->x(), twips(525));
}

void frmQ::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // A window that is neither maximized nor full screen is pulled back so its top-left corner is
    // not off the screen.
    if (!isMaximized() && !isFullScreen()) {
        if (y() < 0)
            move(x(), 0);
        if (x() < 0)
            move(0, y());
    }
    // The header goes first; `LayoutPanes` then fits the panes to the new size.
    placeHeader();
    LayoutPanes();
}

// --- tree -----------------------------------------------------------------------------

QuoteNode *frmQ::selectedNode() const
{
    return doc.tree.find(doc.SelectedKey);
}

void frmQ::treeActivated(QTreeWidgetItem *item, Qt::MouseButton button)
{
    // `item` may be null (the menu key with no current item); the node is found by the item's full
    // path in `doc.tree`.
    if (item) {
        if (QuoteNode *node = doc.tree.find(TreeView::fullPath(item)))
            ShowNode(node);
    }
    if (button == Qt::RightButton && selectedNode())
        popUpTreeMenu(QCursor::pos());
}

void frmQ::popUpTreeMenu(const QPoint &globalPos)
{
    const QuoteNode *s = selectedNode();
    // Requires a selected node. The enabling depends on the node's depth, on kinds only, on the
    // root standing alone, and on the insert entries' current state.
    const TreeMenuState m = TreeMenuEnabling(s->depth(), doc.KindsOnly, doc.tree.rootAlone(),
                                             mInsA->isEnabled(), mInsT->isEnabled());
    mAddA->setEnabled(m.mAddA);
    mAddT->setEnabled(m.mAddT);
    mInsN->setEnabled(m.mInsN);
    mInsA->setEnabled(m.mInsA);
    mInsT->setEnabled(m.mInsT);
    mDelN->setEnabled(m.mDelN);
    mCal->setEnabled(m.mCal);
    mCalT->setEnabled(m.mCal);
    mCalA->setEnabled(m.mCalA);
    mTV->popup(globalPos);
}

void frmQ::fillPicker(bool addMode, bool kinds)
{
    QuoteNode *s = selectedNode();
    if (!s)
        return;
    // The picker opens just right of the tree, 200 twips shorter than it.
    lstAK->setGeometry(tv->x() + tv->width(), tv->y(), lstAK->width(), tv->height() - twips(200));
    const QStringList vocabulary = kinds
        ? firstColumn(QStringLiteral("select t from \"種\""))
        : firstColumn(QStringLiteral("select a from k2a where k = ?"), {cbK->currentText()});
    QStringList taken;
    // Names already present are offered no more: the selected node's children when adding, its
    // siblings when inserting. The root has no parent, so nothing is excluded when inserting
    // there.
    const QuoteNode *owner = addMode ? s : s->parent;
    if (owner)
        for (const auto &child : owner->children)
            taken << child->name;
    lstAK->clear();
    lstAK->addItems(PickerCandidates(vocabulary, taken, addMode));
    PickInsert = !addMode;
    // Inserting leaves `PickForKinds` as the last add set it.
    if (addMode)
        PickForKinds = kinds;
    lstAK->show();
    lstAK->raise();
    lstAK->setFocus();
}

static QStringList pickedNames(QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            names << list->item(i)->text();
    return names;
}

void frmQ::AddPickedNodes()
{
    QuoteNode *s = selectedNode();
    QStringList names = pickedNames(lstAK);
    if (!s || names.isEmpty())
        return;
    // Trailing empty rows are trimmed through the model first, so the lines check below and the
    // grid see the trimmed view.
    lines->changeRows([this](QList<GridRow> &) {
        doc.TrimEmptyRows();   // the view's trailing empty rows, and whether lines remain
        return true;
    });
    QStringList siblings;
    for (const auto &child : s->children)
        siblings << child->name;

    // The type-your-own entry asks for a name. An empty answer becomes 未知工種 or 未知區域, and any name
    // that passes `nameProblem` is taken even when the dialog was cancelled. A refused name asks
    // again, unless the dialog was cancelled; then the add ends with the picker still open.
    if (names.first() == PickerTypeOwn) {
        const QString prompt = PickForKinds ? QStringLiteral("請輸入名稱工種名稱")
                                            : QStringLiteral("請輸入名稱區域名稱");
        const QString unknown = PickForKinds ? QStringLiteral("未知工種") : QStringLiteral("未知區域");
        for (;;) {
            bool cancelled = false;
            QString name = Dialogs::inputBox(prompt, QStringLiteral("輸入 ???... = ?"), QString(),
                                             &cancelled);
            if (name.isEmpty())
                name = unknown;
            const QString problem = nameProblem(name, siblings);
            if (problem.isEmpty()) {
                names.first() = name;
                break;
            }
            Dialogs::msgBox(problem, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
            if (cancelled)
                return;   // the picker stays open for another choice
        }
    }
    names.removeDuplicates();                       // a typed name equal to a picked one

    // A leaf whose view holds lines needs consent, since its lines move down into the new child;
    // refusing closes the picker and adds nothing.
    if (doc.SelectedIsLeaf && doc.viewHoldsLines()) {
        const auto answer = Dialogs::msgBox(
            QStringLiteral("此階層含有資料！\r\n是否要新增子階層？\r\n如果點選是,會將資料移至子階層"),
            Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
        if (answer != Dialogs::Answer::Yes) {
            lstAK->hide();
            return;
        }
    }
    // Null means nothing was added; the picker then stays open.
    QuoteNode *first = doc.addNodes(s, names, PickForKinds, true);
    if (!first)
        return;
    QTreeWidgetItem *item = tv->node(s->path());
    for (const auto &child : s->children)
        tv->add(item, child->name);   // adds only the new ones
    RefreshGrid();
    SetupGridColumns(true);
    SetAreaPrintEntries();
    item->setExpanded(true);
    tv->select(doc.ShownPath);
    setShownPath(doc.ShownPath);
    lstAK->hide();
}

void frmQ::InsertPickedNodes()
{
    QuoteNode *s = selectedNode();
    const QStringList names = pickedNames(lstAK);
    // The root has no siblings, so nothing can be inserted before it. The picked names go in
    // before the selected node, in picker order, which is then selected again.
    if (!s || s->isRoot() || names.isEmpty())
        return;
    QTreeWidgetItem *item = tv->node(s->path());
    for (QuoteNode *node : doc.insertNodes(s, names))
        tv->addBefore(item, node->name);
    tv->select(item);
    lstAK->hide();
}

void frmQ::deleteSelectedNode()
{
    QuoteNode *s = selectedNode();
    if (!s)
        return;
    // The question is asked before the root check, so for the root the user is asked and then
    // nothing happens.
    const auto answer = Dialogs::msgBox(QStringLiteral("確定刪除 (") + doc.SelectedKey + QLatin1Char(')'),
                                        Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
    if (answer != Dialogs::Answer::Yes || s->isRoot())
        return;
    QTreeWidgetItem *item = tv->node(s->path());
    // Returns the node now shown when deleting changed the view, or null when the view stays.
    QuoteNode *shown = doc.deleteNode(s);
    tv->remove(item);
    SetAreaPrintEntries();
    restStale_ = true;   // the removed lines leave 合計 wherever they were
    if (shown) {
        HideCellEditors();
        syncView(true);
        tv->select(shown->path());
    } else {
        UpdateViewTotals();
    }
}

void frmQ::gridDoubleClicked(const QModelIndex &index)
{
    // The document counts rows from 1, one above the view's rows; the cell's text names the child
    // of the shown node to open.
    const QString text = doc.GTxM(index.row() + 1, index.column());
    if (QuoteNode *node = doc.GetL(doc.tree.find(doc.SelectedIndexKey), text)) {
        ShowNode(node);
        tv->select(node->path());
    }
}

// --- events ---------------------------------------------------------------------------

bool frmQ::eventFilter(QObject *watched, QEvent *event)
{
    // Double-clicking 比例 rescales by ratio and double-clicking 合計 rescales to a total; the event
    // goes no further.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == lbSc || watched == lbSum)) {
        if (watched == lbSc)
            lbSc_DblClick();
        else
            lbSum_DblClick();
        return true;
    }
    // A press on the splitter starts a drag; each move puts it under the cursor, relative to the
    // tree's left, and lays the panes out again; release ends the drag. All three events stop
    // here.
    if (watched == fme) {
        if (event->type() == QEvent::MouseButtonPress) {
            draggingSplitter_ = true;
            return true;
        }
        if (event->type() == QEvent::MouseMove && draggingSplitter_) {
            const auto *me = static_cast<QMouseEvent *>(event);
            const QPoint p = fme->mapToParent(me->position().toPoint());
            fme->move(p.x() - tv->x(), fme->y());
            LayoutPanes();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            draggingSplitter_ = false;
            return true;
        }
    }
    if (watched == lstAK->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *me = static_cast<QMouseEvent *>(event);
        // A right press opens 確定/取消 on the current selection, without changing it; 確定 is enabled
        // only when something is selected.
        if (me->button() == Qt::RightButton) {
            // the press itself selects nothing more: the menu acts on the selection
            mADakO->setEnabled(!lstAK->selectedItems().isEmpty());
            mADAK->popup(me->globalPosition().toPoint());
            return true;
        }
        // A left press changes the selection only after the event has been handled, so 確定 is
        // checked again on the next turn of the event loop.
        QTimer::singleShot(0, this, [this] { mADakO->setEnabled(!lstAK->selectedItems().isEmpty()); });
    }
    if (watched == lstAK && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Esc closes the picker and adds nothing.
        if (key == Qt::Key_Escape) {
            lstAK->hide();
            return true;
        }
        // Enter confirms the picked names as 確定 does.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !lstAK->selectedItems().isEmpty()) {
            if (PickInsert)
                InsertPickedNodes();
            else
                AddPickedNodes();
            return true;
        }
    }
    // The picker closing with the focus hands it to the tree, not to the next box in
    // the window (the header's).
    if (watched == lstAK && event->type() == QEvent::Hide && lstAK->isHidden() && lstAK->hasFocus())
        tv->setFocus();
    // Events of the grid viewport and the cell editors are handled by the editing code, which may
    // consume them.
    if (editingEvent(watched, event))
        return true;
    // A press on the empty window area closes the picker and is still passed on.
    if (watched == centralWidget() && event->type() == QEvent::MouseButtonPress)
        lstAK->hide();
    return QMainWindow::eventFilter(watched, event);
}

void frmQ::showQuoteDateInPicker()
{
    // A date text that does not read as a valid date shows today in the calendar.
    const QDate date = RocDateValue(txtQD->text());
    DTP->setDate(date.isValid() ? date : QDate::currentDate());
}

void frmQ::mousePressEvent(QMouseEvent *event)
{
    lstAK->hide();
    QMainWindow::mousePressEvent(event);
}

void frmQ::closeEvent(QCloseEvent *event)
{
    // Yes saves through Save As. Cancel, or a save that is not made, keeps the window open.
    const auto answer = Dialogs::msgBox(QStringLiteral("是否儲存報價單 ?"),
                                        Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question);
    // A save asked for and not made keeps the window open with its quotation.
    const bool stay = answer == Dialogs::Answer::Cancel
        || (answer == Dialogs::Answer::Yes && !SaveDocumentAs());
    // The recent-file list is written whether the window stays open or closes.
    writeRecentFiles();
    if (stay) {
        event->ignore();
        return;
    }
    // On closing, auto-save stops, and the kinds-only state is cleared so the area print entries
    // are enabled again.
    AutoSaveTicks = 0;
    TimeSv->stop();
    doc.KindsOnly = false;
    SetAreaPrintEntries();
    event->accept();
}
