#include "vocabulary/frmEng.h"

#include "common/Helpers.h"
#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "platform/workbook/Workbook.h"
#include "shell/OpenMainDb.h"
#include "shell/SharedState.h"
#include "vocabulary/VocabularyExport.h"
#include "vocabulary/frmEm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

const QString FontFamily = QStringLiteral("新細明體");
const QString PendingQuestion = QStringLiteral("正在編輯中\r\n是否套用?");
const QString SelectFirst = QStringLiteral("請先選取 再行調整順序");
// The area frame, in twips.
constexpr int AreaFrameWidth = 9750;
constexpr int AreaFrameHeight = 6990;
// Below this a grid's column would be too narrow to read; more grids scroll sideways.
constexpr int MinAreaGridWidth = 900;

QFont vocabFont(double points, bool bold = false)
{
    QFont f(FontFamily);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

template <class W> W *named(W *w, const char *name, const QRect &r)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(r);
    return w;
}

QPushButton *button(const QString &text, const char *name, QWidget *parent, const QRect &r, double points)
{
    auto *b = named(new QPushButton(text, parent), name, r);
    b->setFont(vocabFont(points));
    return b;
}

QToolButton *arrow(Qt::ArrowType type, const char *name, QWidget *parent, const QRect &r)
{
    auto *b = named(new QToolButton(parent), name, r);
    b->setArrowType(type);
    return b;
}

void setBackColor(QWidget *w, const QColor &back, const QColor &fore = QColor())
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Button, back);
    if (fore.isValid()) {
        p.setColor(QPalette::Text, fore);
        p.setColor(QPalette::ButtonText, fore);
    }
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setForeColor(QWidget *w, const QColor &fore)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, fore);
    w->setPalette(p);
}

// Pop-up menu: 新增, 刪除, 修改 with separators, then 套用 and 取消.
QMenu *popupMenu(QWidget *parent, const char *name, QAction **add, const char *addName, QAction **del,
                 const char *delName, QAction **edit, const char *editName, QAction **apply,
                 const char *applyName, QAction **cancel, const char *cancelName)
{
    auto *m = new QMenu(parent);
    m->setObjectName(QLatin1String(name));
    auto make = [m](QAction **a, const QString &text, const char *n) {
        *a = m->addAction(text);
        (*a)->setObjectName(QLatin1String(n));
    };
    make(add, QStringLiteral("新增"), addName);
    m->addSeparator();
    make(del, QStringLiteral("刪除"), delName);
    m->addSeparator();
    make(edit, QStringLiteral("修改"), editName);
    m->addSeparator();
    make(apply, QStringLiteral("套用"), applyName);
    make(cancel, QStringLiteral("取消"), cancelName);
    (*apply)->setEnabled(false);
    return m;
}

FlexGrid *plainGrid(QWidget *parent, const char *name, double points)
{
    auto *g = new FlexGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setFont(vocabFont(points));
    g->setFixedRows(0);
    g->setCols(1);
    g->setRows(0);
    g->setRightClickSelects(false);
    g->verticalHeader()->setDefaultSectionSize(qMax(twips(300), g->fontMetrics().height() + 4));
    return g;
}

} // namespace

frmEng::frmEng(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmEng"));
    setWindowTitle(QStringLiteral("工程資料"));
    setFixedSize(twipsSize(10950, 8100));
    setFont(vocabFont(9));

    Tab1 = named(new QTabWidget(this), "Tab1", twipsRect(45, 75, 10860, 7965));
    auto *areasPage = new QWidget;
    auto *itemsPage = new QWidget;
    auto *listsPage = new QWidget;
    Tab1->addTab(areasPage, QStringLiteral("工程類別 與 區域"));
    Tab1->addTab(itemsPage, QStringLiteral("工程種類 與 施工 、 加成"));
    Tab1->addTab(listsPage, QStringLiteral("其他詞庫"));
    // Places are given on the tab control as a whole; its pages start under the tab row.
    const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    pageOffset_ = QPoint(frameWidth, Tab1->tabBar()->sizeHint().height() + frameWidth);

    buildAreasTab(areasPage);
    buildWorkItemsTab(itemsPage);
    buildListsTab(listsPage);

    // The busy indicator of the exports.
    ani = named(new QProgressBar(this), "ani", twipsRect(3915, 3960, 3345, 555));
    ani->setRange(0, 0);
    ani->setTextVisible(false);
    ani->hide();
    ani->setEnabled(false);

    connect(Tab1, &QTabWidget::currentChanged, this, &frmEng::Tab1_Click);
    connect(qApp, &QApplication::focusChanged, this, &frmEng::onFocusChanged);

    Form_Load();

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - rect().center());
}

QRect frmEng::onPage(int left, int top, int width, int height) const
{
    return twipsRect(left, top, width, height).translated(-pageOffset_);
}

bool frmEng::hasEditRight() const
{
    return RightsText(Shared.UserRights).mid(9, 1) != QLatin1String("0");
}

bool frmEng::reportError(const DbError &error)
{
    if (!error)
        return false;
    Dialogs::msgBox(Dialogs::failureText(QStringLiteral("詞庫資料讀寫失敗。"), error.number, error.description),
                    Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    return true;
}

// ---------------------------------------------------------------- building

void frmEng::buildAreasTab(QWidget *page)
{
    cmEdK = button(QStringLiteral("工程類別："), "cmEdK", page, onPage(75, 375, 1140, 390), 9.75);
    cbK = named(new QComboBox(page), "cbK", onPage(1275, 375, 1890, 360));
    cbK->setEditable(true);
    cbK->setInsertPolicy(QComboBox::NoInsert);
    cbK->setFont(vocabFont(12));
    setBackColor(cbK, QColor(192, 192, 255));
    cmdPrK = button(QStringLiteral("列印"), "cmdPrK", page, onPage(9765, 450, 870, 345), 9.75);
    setBackColor(cmdPrK, QColor(255, 255, 192));

    fraA = named(new QGroupBox(QStringLiteral("區域地點："), page), "fraA",
                 onPage(900, 750, AreaFrameWidth, AreaFrameHeight));
    fraA->setFont(vocabFont(9.75));
    fraA->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(192, 0, 0); }"));
    areaScroll_ = new QScrollArea(fraA);
    areaScroll_->setFrameShape(QFrame::NoFrame);
    areaScroll_->setGeometry(fraA->rect());
    areaScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    areaScroll_->setWidgetResizable(false);
    areaScroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    areaHost_ = new QWidget;
    areaHost_->resize(fraA->size());
    areaScroll_->setWidget(areaHost_);
    txtA = named(new QLineEdit(areaHost_), "txtA", QRect());
    txtA->setFont(vocabFont(12));
    txtA->setFrame(false);
    txtA->hide();
    areaGrid(0);

    cmdUpA = arrow(Qt::UpArrow, "cmdUpA", page, onPage(225, 1875, 540, 615));
    cmdDnA = arrow(Qt::DownArrow, "cmdDnA", page, onPage(225, 4800, 540, 615));
    cmAp = button(QStringLiteral("套用"), "cmAp", page, onPage(90, 6675, 765, 390), 12);
    cmAp->setEnabled(false);
    cmdCancel = button(QStringLiteral("取消"), "cmdCancel", page, onPage(75, 7245, 765, 390), 12);

    mA = popupMenu(this, "mA", &mAddA, "mAddA", &mDelA, "mDelA", &mEditA, "mEditA", &mAp, "mAp", &mAc, "mAc");

    connect(cbK, &QComboBox::activated, this, [this] { LoadAreas(); });
    connect(cmEdK, &QPushButton::clicked, this, [this] { openListEditor(QStringLiteral("k")); });
    connect(cmdPrK, &QPushButton::clicked, this, &frmEng::ExportCategoryAreas);
    connect(txtA, &QLineEdit::textChanged, this, &frmEng::txtA_Change);
    connect(txtA, &QLineEdit::returnPressed, this, &frmEng::AddArea);
    txtA->installEventFilter(this);
    connect(cmdUpA, &QToolButton::clicked, this, &frmEng::MoveAreaUp);
    connect(cmdDnA, &QToolButton::clicked, this, &frmEng::MoveAreaDown);
    connect(cmAp, &QPushButton::clicked, this, &frmEng::ApplyAreas);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEng::CancelAreas);
    connect(mAddA, &QAction::triggered, this, &frmEng::AddArea);
    connect(mDelA, &QAction::triggered, this, &frmEng::DeleteArea);
    connect(mEditA, &QAction::triggered, this, &frmEng::ModifyAreas);
    connect(mAp, &QAction::triggered, this, &frmEng::ApplyAreas);
    connect(mAc, &QAction::triggered, this, &frmEng::CancelAreas);
}

FlexGrid *frmEng::areaGrid(int g)
{
    while (hfgA.size() <= g) {
        const int index = int(hfgA.size());
        auto *grid = plainGrid(areaHost_, "hfgA", 12);
        grid->setObjectName(QStringLiteral("hfgA") + QString::number(index));
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(grid, &FlexGrid::mouseDown, this,
                [this, index](Qt::MouseButton b, int row, int) { hfgA_MouseDown(index, b, row); });
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, txtA, &QWidget::hide);
        hfgA << grid;
        txtA->raise();
    }
    return hfgA[g];
}

void frmEng::buildWorkItemsTab(QWidget *page)
{
    Command2 = button(QStringLiteral("工程種類："), "Command2", page, onPage(765, 405, 1215, 390), 9.75);
    cbT = named(new QComboBox(page), "cbT", onPage(1980, 405, 3165, 360));
    cbT->setFont(vocabFont(12));
    setBackColor(cbT, QColor(0, 192, 192), Qt::white);
    cmdPrt = button(QStringLiteral("列印"), "cmdPrt", page, onPage(5250, 450, 870, 345), 9.75);
    setBackColor(cmdPrt, QColor(255, 255, 192));

    hfgW = named(new FlexGrid(page), "hfgW", onPage(765, 825, 6390, 6990));
    hfgW->setFont(vocabFont(12));
    hfgW->setRightClickSelects(false);
    hfgW->setCols(4);
    hfgW->setRows(2);
    cmdUpW = arrow(Qt::UpArrow, "cmdUpW", page, onPage(150, 2175, 500, 615));
    cmdUpW->setToolTip(QStringLiteral("往上移"));
    cmdDnW = arrow(Qt::DownArrow, "cmdDnW", page, onPage(150, 4575, 500, 615));
    cmWp = button(QStringLiteral("套用"), "cmWp", page, onPage(75, 6750, 680, 390), 12);
    cmWp->setEnabled(false);
    Command4 = button(QStringLiteral("取消"), "Command4", page, onPage(75, 7425, 680, 390), 12);

    lbl2 = named(new QLabel(page), "lbl2", onPage(7200, 450, 1860, 600));
    lbl2->setFont(vocabFont(11.25));
    setForeColor(lbl2, QColor(0, 0, 128));
    Label1 = new QLabel(QStringLiteral("細項加成："), page);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(vocabFont(11.25));
    setForeColor(Label1, QColor(192, 0, 0));
    Label1->adjustSize();
    Label1->move(onPage(9225, 855, 0, 0).topLeft());
    cmdPrd = button(QStringLiteral("列印"), "cmdPrd", page, onPage(9870, 450, 870, 345), 9.75);
    setBackColor(cmdPrd, QColor(255, 255, 192));

    hfgD = named(new FlexGrid(page), "hfgD", onPage(7200, 1125, 3090, 6690));
    hfgD->setFont(vocabFont(12));
    hfgD->setRightClickSelects(false);
    hfgD->setCols(2);
    hfgD->setRows(2);
    cmUpD = arrow(Qt::UpArrow, "cmUpD", page, onPage(10300, 2025, 450, 615));
    cmDnD = arrow(Qt::DownArrow, "cmDnD", page, onPage(10300, 4875, 465, 615));
    cmdP = button(QStringLiteral("套\n用"), "cmdP", page, onPage(10350, 5775, 375, 765), 12);
    cmdP->setEnabled(false);
    Command5 = button(QStringLiteral("取\n消"), "Command5", page, onPage(10350, 6975, 375, 765), 12);

    txtW = named(new QLineEdit(page), "txtW", QRect());
    txtW->setFont(hfgW->font());
    txtW->setFrame(false);
    txtW->hide();
    cbW = named(new QComboBox(page), "cbW", QRect());
    cbW->setEditable(true);
    cbW->setInsertPolicy(QComboBox::NoInsert);
    cbW->setFont(hfgW->font());
    cbW->hide();
    txtD = named(new QLineEdit(page), "txtD", QRect());
    txtD->setFont(hfgD->font());
    txtD->setFrame(false);
    txtD->hide();

    mW = popupMenu(this, "mW", &mAddW, "mAddW", &mDelW, "mDelW", &mEditW, "mEditW", &mWap, "mWap", &mWc, "mWc");
    mD = popupMenu(this, "mD", &mAddD, "mAddD", &mDelD, "mDelD", &mEditD, "mEditD", &mDap, "mDap", &mDc, "mDc");

    connect(cbT, &QComboBox::activated, this, [this] { LoadWorkItems(); });
    connect(Command2, &QPushButton::clicked, this, [this] { openListEditor(QStringLiteral("t")); });
    connect(cmdPrt, &QPushButton::clicked, this, &frmEng::ExportKindItems);
    connect(cmdPrd, &QPushButton::clicked, this, &frmEng::ExportItemAddOns);
    connect(hfgW, &FlexGrid::mouseDown, this, &frmEng::hfgW_MouseDown);
    connect(hfgD, &FlexGrid::mouseDown, this, &frmEng::hfgD_MouseDown);
    for (QScrollBar *s : {hfgW->verticalScrollBar(), hfgW->horizontalScrollBar()})
        connect(s, &QScrollBar::valueChanged, this, [this] { txtW->hide(); cbW->hide(); });
    for (QScrollBar *s : {hfgD->verticalScrollBar(), hfgD->horizontalScrollBar()})
        connect(s, &QScrollBar::valueChanged, txtD, &QWidget::hide);
    connect(txtW, &QLineEdit::textChanged, this, &frmEng::workItemEditorChanged);
    connect(cbW, &QComboBox::currentTextChanged, this, &frmEng::workItemEditorChanged);
    connect(txtD, &QLineEdit::textChanged, this, &frmEng::addOnEditorChanged);
    for (QObject *o : {static_cast<QObject *>(txtW), static_cast<QObject *>(cbW),
                       static_cast<QObject *>(cbW->lineEdit()), static_cast<QObject *>(txtD)})
        o->installEventFilter(this);

    connect(cmdUpW, &QToolButton::clicked, this, &frmEng::MoveWorkItemUp);
    connect(cmdDnW, &QToolButton::clicked, this, &frmEng::MoveWorkItemDown);
    connect(cmUpD, &QToolButton::clicked, this, &frmEng::MoveAddOnUp);
    connect(cmDnD, &QToolButton::clicked, this, &frmEng::MoveAddOnDown);
    connect(cmWp, &QPushButton::clicked, this, &frmEng::ApplyWorkItems);
    connect(Command4, &QPushButton::clicked, this, &frmEng::CancelWorkItems);
    connect(cmdP, &QPushButton::clicked, this, &frmEng::ApplyAddOns);
    connect(Command5, &QPushButton::clicked, this, &frmEng::CancelAddOns);
    connect(mAddW, &QAction::triggered, this, &frmEng::AddWorkItem);
    connect(mDelW, &QAction::triggered, this, &frmEng::DeleteWorkItem);
    connect(mEditW, &QAction::triggered, this, &frmEng::ModifyWorkItems);
    connect(mWap, &QAction::triggered, this, &frmEng::ApplyWorkItems);
    connect(mWc, &QAction::triggered, this, &frmEng::CancelWorkItems);
    connect(mAddD, &QAction::triggered, this, &frmEng::AddAddOn);
    connect(mDelD, &QAction::triggered, this, &frmEng::DeleteAddOn);
    connect(mEditD, &QAction::triggered, this, &frmEng::ModifyAddOns);
    connect(mDap, &QAction::triggered, this, &frmEng::ApplyAddOns);
    connect(mDc, &QAction::triggered, this, &frmEng::CancelAddOns);
}

void frmEng::buildListsTab(QWidget *page)
{
    struct Place {
        int left, top, width, height;
        QColor color;
    };
    const QColor purple(192, 0, 192), blue(0, 0, 192), brown(192, 64, 0);
    const Place places[13] = {
        {75, 675, 1440, 7140, purple},   {1575, 675, 1440, 7140, purple}, {3075, 675, 1515, 7140, purple},
        {6150, 675, 2190, 1515, blue},   {8400, 675, 2340, 1515, blue},   {6150, 4575, 3075, 1515, blue},
        {4650, 675, 1440, 3315, purple}, {4650, 4425, 1440, 3390, purple}, {6165, 6450, 3030, 1365, blue},
        {6165, 2475, 1485, 1740, brown}, {7695, 2475, 1485, 1740, brown}, {9225, 2475, 1485, 1740, brown},
        {9270, 4545, 1410, 3270, purple},
    };
    const QList<LookupListDef> &lists = LookupLists();
    for (int i = 0; i < 13; ++i) {
        const Place &p = places[i];
        FlexGrid *g = plainGrid(page, "hfgS", 9);
        g->setObjectName(QStringLiteral("hfgS") + QString::number(i));
        g->setGeometry(onPage(p.left, p.top, p.width, p.height));
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *caption = new QLabel(lists[i].caption, page);
        caption->setFont(vocabFont(11.25));
        setForeColor(caption, p.color);
        caption->adjustSize();
        caption->move(g->x(), g->y() - caption->height());
        connect(g, &FlexGrid::mouseDown, this,
                [this, i](Qt::MouseButton b, int row, int col) { hfgS_MouseDown(i, b, row, col); });
        for (QScrollBar *s : {g->verticalScrollBar(), g->horizontalScrollBar()})
            connect(s, &QScrollBar::valueChanged, this, [this] { txtS->hide(); });
        hfgS << g;
    }
    txtS = named(new QLineEdit(page), "txtS", onPage(0, 0, 1365, 315));
    txtS->setFrame(false);
    txtS->hide();
    cmdPo = button(QStringLiteral("列印"), "cmdPo", page, onPage(9855, 315, 870, 345), 9.75);
    setBackColor(cmdPo, QColor(255, 255, 192));
    connect(txtS, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!txtS->isHidden() && CurrentListGrid >= 0 && CurrentListGrid < hfgS.size())
            hfgS[CurrentListGrid]->setTextMatrix(listEditRow_, 0, text);
    });
    connect(cmdPo, &QPushButton::clicked, this, &frmEng::ExportLookupLists);
}

// ---------------------------------------------------------------- load, guard, unload

void frmEng::Form_Load()
{
    hfgA[0]->setColWidth(0, hfgA[0]->width() - twips(60));
    OpenMainDb();
    LoadCategories();
    LoadAreas();
    LoadKinds();
    LoadUnits();
    LoadLookupLists();
    const int itemWidths[4] = {4000, 650, 800, 580};
    for (int c = 0; c < 4; ++c)
        hfgW->setColWidth(c, twips(itemWidths[c]));
    LoadWorkItems();
    const double addOnWidth = double(hfgD->width() * TwipsPerPixel - 60) / 3.0;
    hfgD->setColWidth(0, twips(qRound(addOnWidth * 2)));
    hfgD->setColWidth(1, twips(qRound(addOnWidth - 280)));
    LoadAddOns();

    if (!hasEditRight()) {
        for (QWidget *w : std::initializer_list<QWidget *>{cmEdK, Command2, cmdUpA, cmdDnA, cmdUpW, cmdDnW, cmUpD, cmDnD})
            w->setEnabled(false);
        for (QWidget *w : {cmdPrK, cmdPrt, cmdPrd, cmdPo})
            w->hide();
    }
}

void frmEng::Tab1_Click(int index)
{
    const int left = currentTab_;
    currentTab_ = index;
    auto ask = [] {
        return Dialogs::msgBox(PendingQuestion, Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question);
    };
    bool back = false;
    if (left == 0 && cmAp->isEnabled()) {
        switch (ask()) {
        case Dialogs::Answer::Yes: ApplyAreas(); txtA->hide(); break;
        case Dialogs::Answer::No: CancelAreas(); txtA->hide(); break;
        default: back = true;
        }
    } else if (left == 1) {
        if (cmWp->isEnabled()) {
            switch (ask()) {
            case Dialogs::Answer::Yes: ApplyWorkItems(); break;
            case Dialogs::Answer::No: CancelWorkItems(); break;
            default: back = true;
            }
            txtW->hide();
            cbW->hide();
        }
        if (cmdP->isEnabled()) {
            switch (ask()) {
            case Dialogs::Answer::Yes: ApplyAddOns(); break;
            case Dialogs::Answer::No: CancelAddOns(); break;
            default: back = true;
            }
            txtD->hide();
        }
    }
    if (back) {
        // Back to the tab being left; nothing is pending on the one the user clicked.
        currentTab_ = left;
        const QSignalBlocker block(Tab1);
        Tab1->setCurrentIndex(left);
    }
}

void frmEng::closeEvent(QCloseEvent *event)
{
    txtS->hide();
    StoreLookupLists();
    event->accept();
}

// ---------------------------------------------------------------- tab 0: areas

void frmEng::LoadCategories()
{
    DbError e;
    const QStringList names = ReadColumn(Shared.MainDb, QStringLiteral("別"), "k", "k_id", &e);
    reportError(e);
    cbK->clear();
    cbK->addItems(names);
    cbK->setEditText(names.value(0));
}

void frmEng::LoadAreas()
{
    DbError e;
    areas_ = ReadAreas(Shared.MainDb, cbK->currentText(), &e);
    reportError(e);
    if (areas_.isEmpty())
        areas_ << QString();
    showAreas();
}

int frmEng::visibleAreaGrids() const
{
    return qMax(1, int((areas_.size() + AreasPerGrid - 1) / AreasPerGrid));
}

// The areas on screen: entry i in grid i div 20, row i mod 20; drawn once per call.
void frmEng::showAreas()
{
    fraA->setUpdatesEnabled(false);
    const int grids = visibleAreaGrids();
    for (int g = 0; g < grids; ++g) {
        FlexGrid *grid = areaGrid(g);
        const int first = g * AreasPerGrid;
        const int rows = qBound(0, int(areas_.size()) - first, AreasPerGrid);
        grid->setRows(rows);
        for (int r = 0; r < rows; ++r)
            grid->setTextMatrix(r, 0, areas_[first + r]);
        grid->show();
    }
    LastAreaGrid = grids - 1;
    LayoutAreaGrids(LastAreaGrid);
    fraA->setUpdatesEnabled(true);
}

void frmEng::LayoutAreaGrids(int n)
{
    const int count = qMax(n, 0) + 1;
    double width = double(AreaFrameWidth - 120) / count;
    width = qMax(width, double(MinAreaGridWidth));
    // Below the frame's caption, 20 rows to a grid without scrolling.
    const int top = qMax(twips(200), fraA->fontMetrics().height() + 2);
    const int height = fraA->height() - top - twips(90);
    for (int g = 0; g <= n && g < hfgA.size(); ++g) {
        FlexGrid *grid = hfgA[g];
        grid->setGeometry(twips(qRound(width * g + 50)), top, twips(qRound(width)), height);
        grid->verticalHeader()->setDefaultSectionSize((height - 2 * grid->frameWidth()) / AreasPerGrid);
        grid->setColWidth(0, twips(qRound(width - 80)));
    }
    for (int g = qMax(n + 1, 1); g < hfgA.size(); ++g)
        hfgA[g]->hide();
    areaHost_->resize(qMax(fraA->width(), twips(qRound(width * count + 100))), fraA->height());
    areaScroll_->setHorizontalScrollBarPolicy(width * count > AreaFrameWidth ? Qt::ScrollBarAsNeeded
                                                                             : Qt::ScrollBarAlwaysOff);
}

int frmEng::currentAreaIndex() const
{
    return CurrentAreaGrid * AreasPerGrid + EditRow;
}

void frmEng::setAreasPending(bool pending)
{
    cmAp->setEnabled(pending);
    mAp->setEnabled(pending);
}

void frmEng::hfgA_MouseDown(int g, Qt::MouseButton button, int row)
{
    if (button == Qt::LeftButton) {
        EditRow = row;
        CurrentAreaGrid = g;
        if (Editing)
            EditAreaCell();
    } else if (button == Qt::RightButton) {
        if (!hasEditRight())
            return;
        EditRow = row;
        CurrentAreaGrid = g;
        if (row >= 0)
            hfgA[g]->setCurrentCell(row, 0);
        mA->popup(QCursor::pos());
    }
}

void frmEng::placeEditor(QWidget *editor, FlexGrid *grid, int row, int col, bool withHeight)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, col));
    const QPoint at = grid->viewport()->mapTo(editor->parentWidget(), cell.topLeft());
    editor->setGeometry(QRect(at, withHeight ? cell.size() : QSize(cell.width(), editor->sizeHint().height())));
    editor->show();
    editor->raise();
    editor->setFocus();
}

void frmEng::EditAreaCell()
{
    if (CurrentAreaGrid < 0 || CurrentAreaGrid >= hfgA.size())
        return;
    FlexGrid *grid = hfgA[CurrentAreaGrid];
    if (EditRow < 0 || EditRow >= grid->Rows())
        return;
    grid->setCurrentCell(EditRow, 0);
    placeEditor(txtA, grid, EditRow, 0, true);
    txtA->setText(grid->TextMatrix(EditRow, 0));
    txtA->selectAll();
}

void frmEng::txtA_Change()
{
    const int i = currentAreaIndex();
    if (txtA->isHidden() || i < 0 || i >= areas_.size())
        return;
    areas_[i] = txtA->text();
    hfgA[CurrentAreaGrid]->setTextMatrix(EditRow, 0, areas_[i]);
}

void frmEng::AddArea()
{
    // Always at the end of the list: the empty last row, added when the last row holds an area.
    if (areas_.isEmpty() || !areas_.last().isEmpty())
        areas_ << QString();
    showAreas();
    const int i = int(areas_.size()) - 1;
    CurrentAreaGrid = i / AreasPerGrid;
    EditRow = i % AreasPerGrid;
    EditAreaCell();
    setAreasPending(true);
}

void frmEng::DeleteArea()
{
    const int i = currentAreaIndex();
    if (EditRow < 0 || i < 0 || i >= areas_.size())
        return;
    const auto answer = Dialogs::msgBox(QStringLiteral("確定刪除?"), Dialogs::Buttons::YesNo,
                                        Dialogs::Icon::Question);
    if (answer != Dialogs::Answer::Yes) {
        setAreasPending(false);
        return;
    }
    txtA->hide();
    areas_.removeAt(i);
    showAreas();
    CurrentAreaGrid = LastAreaGrid;
    setAreasPending(true);
}

void frmEng::ModifyAreas()
{
    Editing = true;
    setAreasPending(true);
}

void frmEng::ApplyAreas()
{
    txtA->hide();
    DbError e;
    if (!StoreAreas(Shared.MainDb, cbK->currentText(), areas_, &e)) {
        reportError(e);   // the areas stay on screen, still waiting
        return;
    }
    Editing = false;
    setAreasPending(false);
    LoadAreas();
}

void frmEng::CancelAreas()
{
    txtA->hide();
    EditCol = 0;
    Editing = false;
    setAreasPending(false);
    LoadAreas();
}

void frmEng::MoveAreaUp()
{
    FlexGrid *grid = areaGrid(CurrentAreaGrid);
    const int row = grid->Row();
    const int i = CurrentAreaGrid * AreasPerGrid + row;
    if (row < 0 || grid->TextMatrix(row, 0).isEmpty()) {
        Dialogs::msgBox(SelectFirst);
        return;
    }
    setAreasPending(true);
    int to = i;
    if (MoveEntry(areas_, i, -1)) {
        to = i - 1;
        showAreas();
    } else {
        QApplication::beep();
    }
    CurrentAreaGrid = to / AreasPerGrid;
    EditRow = to % AreasPerGrid;
    hfgA[CurrentAreaGrid]->setCurrentCell(EditRow, 0);
    hfgA[CurrentAreaGrid]->setFocus();
}

void frmEng::MoveAreaDown()
{
    FlexGrid *grid = areaGrid(CurrentAreaGrid);
    const int row = grid->Row();
    const int i = CurrentAreaGrid * AreasPerGrid + row;
    if (row < 0 || grid->TextMatrix(row, 0).isEmpty()) {
        Dialogs::msgBox(SelectFirst);
        return;
    }
    setAreasPending(true);
    int to = i;
    if (MoveEntry(areas_, i, +1)) {
        to = i + 1;
        showAreas();
    } else {
        QApplication::beep();
    }
    CurrentAreaGrid = to / AreasPerGrid;
    EditRow = to % AreasPerGrid;
    hfgA[CurrentAreaGrid]->setCurrentCell(EditRow, 0);
    hfgA[CurrentAreaGrid]->setFocus();
}

// ---------------------------------------------------------------- tab 1: work items and add-ons

void frmEng::LoadKinds()
{
    DbError e;
    const QStringList names = ReadColumn(Shared.MainDb, QStringLiteral("種"), "t", "t_id", &e);
    reportError(e);
    cbT->clear();
    cbT->addItems(names);
    cbT->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void frmEng::LoadUnits()
{
    DbError e;
    const QStringList units = ReadColumn(Shared.MainDb, "u", "u", "sort", &e);
    reportError(e);
    const QSignalBlocker block(cbW);
    cbW->clear();
    cbW->addItems(units);
}

void frmEng::LoadWorkItems()
{
    RemovedWorkItems.clear();
    DbError e;
    const QList<WorkItemRow> items = ReadWorkItems(Shared.MainDb, cbT->currentText(), &e);
    reportError(e);
    hfgW->setUpdatesEnabled(false);
    hfgW->setRows(1);
    hfgW->clearAll();
    hfgW->setRows(1 + qMax(1, int(items.size())));
    const QStringList headers = {QStringLiteral("施工"), QStringLiteral("單位"), QStringLiteral("成本"),
                                 QStringLiteral("比例")};
    for (int c = 0; c < 4; ++c)
        hfgW->setTextMatrix(0, c, headers[c]);
    for (int r = 0; r < items.size(); ++r) {
        const WorkItemRow &w = items[r];
        const QStringList cells = {w.w, w.u, w.c, w.s};
        for (int c = 0; c < 4; ++c)
            hfgW->setTextMatrix(r + 1, c, cells[c]);
    }
    hfgW->setUpdatesEnabled(true);
}

void frmEng::LoadAddOns()
{
    DbError e;
    QList<AddOnRow> addOns;
    if (!lbl2->text().isEmpty())
        addOns = ReadAddOns(Shared.MainDb, CurrentWorkItem, &e);
    reportError(e);
    hfgD->setUpdatesEnabled(false);
    hfgD->setRows(1);
    hfgD->clearAll();
    hfgD->setRows(1 + qMax(1, int(addOns.size())));
    hfgD->setTextMatrix(0, 0, QStringLiteral("細項"));
    hfgD->setTextMatrix(0, 1, QStringLiteral("加成金"));
    for (int r = 0; r < addOns.size(); ++r) {
        hfgD->setTextMatrix(r + 1, 0, addOns[r].d);
        hfgD->setTextMatrix(r + 1, 1, addOns[r].c);
    }
    hfgD->setUpdatesEnabled(true);
}

void frmEng::setWorkItemsPending(bool pending)
{
    cmWp->setEnabled(pending);
    mWap->setEnabled(pending);
}

void frmEng::setAddOnsPending(bool pending)
{
    cmdP->setEnabled(pending);
    mDap->setEnabled(pending);
}

void frmEng::hfgW_MouseDown(Qt::MouseButton button, int row, int col)
{
    if (button == Qt::LeftButton) {
        EditRow = row;
        if (row >= 1) {
            EditCol = col;
            CurrentWorkItem = hfgW->TextMatrix(row, 0);
            lbl2->setText(CurrentWorkItem + QStringLiteral(" 的"));
            if (Editing)
                EditWorkItemCell();
            LoadAddOns();
        }
    } else if (button == Qt::RightButton && hasEditRight()) {
        EditRow = row;
        mW->popup(QCursor::pos());
    }
}

void frmEng::hfgD_MouseDown(Qt::MouseButton button, int row, int col)
{
    if (button == Qt::LeftButton) {
        EditRow = row;
        if (row >= 1) {
            EditCol = col;
            if (Editing)
                EditAddOnCell();
        }
    } else if (button == Qt::RightButton && hasEditRight()) {
        if (lbl2->text().isEmpty()) {
            Dialogs::msgBox(QStringLiteral("請選取一施工項目"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning,
                            QStringLiteral("VoskIII"));
            return;
        }
        EditRow = row;
        mD->popup(QCursor::pos());
    }
}

void frmEng::EditWorkItemCell()
{
    if (EditRow < 1 || EditRow >= hfgW->Rows() || EditCol < 0 || EditCol > 3)
        return;
    placingEditor_ = true;
    hfgW->setCurrentCell(EditRow, EditCol);
    const QString text = hfgW->TextMatrix(EditRow, EditCol);
    if (EditCol == 1) {
        txtW->hide();
        placeEditor(cbW, hfgW, EditRow, EditCol, false);
        cbW->setEditText(text);
        cbW->lineEdit()->selectAll();
    } else {
        cbW->hide();
        placeEditor(txtW, hfgW, EditRow, EditCol, true);
        txtW->setText(text);
        txtW->selectAll();
    }
    placingEditor_ = false;
}

void frmEng::EditAddOnCell()
{
    if (EditRow < 1 || EditRow >= hfgD->Rows() || EditCol < 0 || EditCol > 1)
        return;
    placingEditor_ = true;
    hfgD->setCurrentCell(EditRow, EditCol);
    placeEditor(txtD, hfgD, EditRow, EditCol, true);
    txtD->setText(hfgD->TextMatrix(EditRow, EditCol));
    txtD->selectAll();
    placingEditor_ = false;
}

void frmEng::workItemEditorChanged(const QString &text)
{
    const bool fromCombo = sender() == cbW;
    if (fromCombo != (EditCol == 1) || (fromCombo ? cbW->isHidden() : txtW->isHidden()))
        return;
    if (EditRow < 1 || EditRow >= hfgW->Rows())
        return;
    const bool number = EditCol == 2 || EditCol == 3;
    hfgW->setTextMatrix(EditRow, EditCol, number && text.isEmpty() ? QStringLiteral("0") : text);
}

void frmEng::addOnEditorChanged(const QString &text)
{
    if (txtD->isHidden() || EditRow < 1 || EditRow >= hfgD->Rows())
        return;
    hfgD->setTextMatrix(EditRow, EditCol, EditCol == 1 && text.isEmpty() ? QStringLiteral("0") : text);
}

bool frmEng::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == txtA) {
        txtA->hide();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const QString text = key->text();
    if (watched == txtW || watched == txtD) {
        if (watched == txtW && EditCol == 0 && !text.isEmpty() && !hfgD->TextMatrix(1, 0).isEmpty())
            Dialogs::msgBox(QStringLiteral("此工種包含細項加成"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        const bool number = watched == txtW ? (EditCol == 2 || EditCol == 3) : EditCol == 1;
        if (number && !enter && !text.isEmpty() && key->key() != Qt::Key_Backspace) {
            const QChar ch = text.at(0);
            if (!(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) && ch != QLatin1Char('.')) {
                QApplication::beep();
                return true;
            }
        }
        if (enter) {
            if (watched == txtW)
                NextWorkItemCell();
            else
                NextAddOnCell();
            return true;
        }
    } else if ((watched == cbW || watched == cbW->lineEdit()) && enter) {
        NextWorkItemCell();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The focus leaving a work-item or add-on editor for another control moves the editor
// on, as Enter does.
void frmEng::onFocusChanged(QWidget *old, QWidget *now)
{
    if (placingEditor_ || !old || !now || now->window() != this)
        return;
    const bool toEditor = now == txtW || now == txtD || now == cbW || now == cbW->lineEdit();
    if (toEditor)
        return;
    if (old == txtW && !txtW->isHidden() && txtW->isVisible())
        NextWorkItemCell();
    else if (old == txtD && !txtD->isHidden() && txtD->isVisible())
        NextAddOnCell();
}

void frmEng::NextWorkItemCell()
{
    nextCell(hfgW, 3, &frmEng::AddWorkItem, &frmEng::EditWorkItemCell);
}

void frmEng::NextAddOnCell()
{
    nextCell(hfgD, 1, &frmEng::AddAddOn, &frmEng::EditAddOnCell);
}

// Enter at a row's end goes on to the next row while modifying, else adds a row.
void frmEng::nextCell(FlexGrid *grid, int lastCol, void (frmEng::*add)(), void (frmEng::*edit)())
{
    if (EditCol < lastCol) {
        ++EditCol;
    } else if (ModifyMode) {
        if (EditRow < grid->Rows() - 1)
            ++EditRow;
        EditCol = 0;
    } else {
        (this->*add)();
        return;
    }
    grid->setCurrentCell(EditRow, EditCol);
    (this->*edit)();
}

void frmEng::AddWorkItem()
{
    ModifyMode = false;
    Editing = true;
    lbl2->clear();
    CurrentWorkItem.clear();
    LoadAddOns();
    int last = hfgW->Rows() - 1;
    if (!hfgW->TextMatrix(last, 0).isEmpty()) {
        hfgW->setRows(hfgW->Rows() + 1);
        ++last;
    }
    EditRow = last;
    EditCol = 0;
    hfgW->setCurrentCell(last, 0);
    txtW->hide();
    cbW->hide();
    txtW->clear();
    cbW->setEditText(QString());
    EditWorkItemCell();
    setWorkItemsPending(true);
    hfgD->setEnabled(false);
}

void frmEng::AddAddOn()
{
    ModifyMode = false;
    Editing = true;
    int last = hfgD->Rows() - 1;
    if (!hfgD->TextMatrix(last, 0).isEmpty()) {
        hfgD->setRows(hfgD->Rows() + 1);
        ++last;
    }
    EditRow = last;
    EditCol = 0;
    hfgD->setCurrentCell(last, 0);
    txtD->hide();
    txtD->clear();
    EditAddOnCell();
    setAddOnsPending(true);
    hfgW->setEnabled(false);
}

void frmEng::ModifyWorkItems()
{
    ModifyMode = true;
    Editing = true;
    setWorkItemsPending(true);
    hfgD->setEnabled(false);
}

void frmEng::ModifyAddOns()
{
    ModifyMode = true;
    Editing = true;
    setAddOnsPending(true);
    hfgW->setEnabled(false);
}

void frmEng::DeleteWorkItem()
{
    if (EditRow < 1 || EditRow >= hfgW->Rows())
        return;   // over the header row: nothing to delete
    const QString name = hfgW->TextMatrix(EditRow, 0);
    const auto answer = Dialogs::msgBox(QStringLiteral("確定刪除? 【") + name
                                            + QStringLiteral("】\r\n如刪除會將所有加成一並刪除"),
                                        Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
    if (answer != Dialogs::Answer::Yes) {
        setWorkItemsPending(false);
        return;
    }
    txtW->hide();
    cbW->hide();
    RemovedWorkItems << name;
    hfgW->removeRow(EditRow);
    setWorkItemsPending(true);
}

void frmEng::DeleteAddOn()
{
    if (EditRow < 1 || EditRow >= hfgD->Rows())
        return;
    const auto answer = Dialogs::msgBox(QStringLiteral("確定刪除?"), Dialogs::Buttons::YesNo,
                                        Dialogs::Icon::Question);
    if (answer != Dialogs::Answer::Yes) {
        setAddOnsPending(false);
        return;
    }
    txtD->hide();
    hfgD->removeRow(EditRow);
    setAddOnsPending(true);
}

void frmEng::moveGridRow(FlexGrid *grid, int delta, void (frmEng::*setPending)(bool))
{
    const int row = grid->Row();
    const int col = qMax(grid->Col(), 0);
    if (row < 1 || grid->TextMatrix(row, col).isEmpty()) {
        Dialogs::msgBox(SelectFirst);
        return;
    }
    (this->*setPending)(true);
    const int to = row + delta;
    if (to < 1 || to >= grid->Rows()) {
        QApplication::beep();
    } else {
        grid->setRowPosition(row, to);
        grid->setCurrentCell(to, col);
    }
    if (grid->isEnabled())
        grid->setFocus();
}

void frmEng::MoveWorkItemUp() { moveGridRow(hfgW, -1, &frmEng::setWorkItemsPending); }
void frmEng::MoveWorkItemDown() { moveGridRow(hfgW, +1, &frmEng::setWorkItemsPending); }
void frmEng::MoveAddOnUp() { moveGridRow(hfgD, -1, &frmEng::setAddOnsPending); }
void frmEng::MoveAddOnDown() { moveGridRow(hfgD, +1, &frmEng::setAddOnsPending); }

void frmEng::ApplyWorkItems()
{
    txtW->hide();
    cbW->hide();
    QList<WorkItemRow> rows;
    for (int r = 1; r < hfgW->Rows(); ++r)
        rows << WorkItemRow{hfgW->TextMatrix(r, 0), hfgW->TextMatrix(r, 1), hfgW->TextMatrix(r, 2),
                            hfgW->TextMatrix(r, 3)};
    DbError e;
    if (!StoreWorkItems(Shared.MainDb, cbT->currentText(), rows, RemovedWorkItems, &e)) {
        reportError(e);   // the items stay on screen, still waiting
        return;
    }
    Editing = false;
    setWorkItemsPending(false);
    LoadWorkItems();
    hfgD->setEnabled(true);
}

void frmEng::CancelWorkItems()
{
    EditCol = 0;
    txtW->hide();
    cbW->hide();
    Editing = false;
    setWorkItemsPending(false);
    hfgD->setEnabled(true);
    LoadWorkItems();
}

void frmEng::ApplyAddOns()
{
    txtD->hide();
    // Without a chosen work item there is no item to store add-ons under.
    if (!lbl2->text().isEmpty()) {
        QList<AddOnRow> rows;
        for (int r = 1; r < hfgD->Rows(); ++r)
            rows << AddOnRow{hfgD->TextMatrix(r, 0), hfgD->TextMatrix(r, 1)};
        DbError e;
        if (!StoreAddOns(Shared.MainDb, CurrentWorkItem, rows, &e)) {
            reportError(e);
            return;
        }
    }
    Editing = false;
    setAddOnsPending(false);
    hfgW->setEnabled(true);
    LoadAddOns();
}

void frmEng::CancelAddOns()
{
    EditCol = 0;
    txtD->hide();
    Editing = false;
    setAddOnsPending(false);
    hfgW->setEnabled(true);
    LoadAddOns();
}

// ---------------------------------------------------------------- tab 2: pick lists

void frmEng::LoadLookupLists()
{
    const QList<LookupListDef> &lists = LookupLists();
    listsLoaded_ = true;
    for (int i = 0; i < lists.size(); ++i) {
        FlexGrid *grid = hfgS[i];
        grid->setColWidth(0, grid->width() - twips(350));
        DbError e;
        const QStringList values = ReadColumn(Shared.MainDb, lists[i].table, lists[i].valueColumn,
                                              lists[i].orderColumn, &e);
        if (reportError(e))
            listsLoaded_ = false;
        grid->setRows(int(values.size()));
        grid->clearAll();
        for (int r = 0; r < values.size(); ++r)
            grid->setTextMatrix(r, 0, values[r]);
    }
}

void frmEng::StoreLookupLists()
{
    // Lists that could not be read are not written back: that would empty the tables.
    if (!listsLoaded_)
        return;
    QList<QStringList> lists;
    for (FlexGrid *grid : hfgS) {
        QStringList values;
        for (int r = 0; r < grid->Rows(); ++r)
            values << grid->TextMatrix(r, 0);
        lists << values;
    }
    DbError e;
    if (!::StoreLookupLists(Shared.MainDb, lists, &e))
        reportError(e);
}

void frmEng::hfgS_MouseDown(int i, Qt::MouseButton button, int row, int col)
{
    if (!hasEditRight() || button != Qt::LeftButton)
        return;
    FlexGrid *grid = hfgS[i];
    EditCol = qMax(col, 0);
    EditRow = row;
    CurrentListGrid = i;
    if (grid->Rows() == 0 || !grid->TextMatrix(grid->Rows() - 1, 0).isEmpty())
        grid->setRows(grid->Rows() + 1);
    // A click below the last entry edits the empty row at the end.
    if (EditRow < 0 || EditRow >= grid->Rows())
        EditRow = grid->Rows() - 1;
    listEditRow_ = EditRow;
    grid->setCurrentCell(EditRow, 0);
    txtS->hide();
    placeEditor(txtS, grid, EditRow, 0, true);
    txtS->setText(grid->TextMatrix(EditRow, 0));
    txtS->selectAll();
}

// ---------------------------------------------------------------- exports and the list editor

void frmEng::runExport(const QString &templateBase,
                       const std::function<bool(Worksheet &, DbError *)> &write)
{
    if (!HasExcel()) {
        Dialogs::msgBox(QStringLiteral("系統偵測無 Excel\r\n無法列印"), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Warning);
        return;
    }
    ani->setEnabled(true);
    ani->show();
    ani->raise();
    QCoreApplication::processEvents();

    const QString path = VocabularyTemplatePath(templateBase);
    Workbook book;
    DbError e;
    bool written = false;
    if (book.open(path)) {
        Worksheet sheet = book.sheet(1);
        written = write(sheet, &e);
    }
    ani->hide();
    ani->setEnabled(false);

    if (!book.isOpen()) {
        Dialogs::msgBox(QStringLiteral("無法開啟範本檔案\r\n") + path, Dialogs::Buttons::Ok,
                        Dialogs::Icon::Critical);
        return;
    }
    if (!written) {
        reportError(e);
        return;
    }
    if (!book.show())
        Dialogs::msgBox(QStringLiteral("無法開啟試算表程式"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

static std::function<bool(Worksheet &, DbError *)> fromQuery(const QString &query,
                                                             void (*write)(const Recordset &, Worksheet &))
{
    return [query, write](Worksheet &sheet, DbError *e) {
        const Recordset rows = Shared.MainDb.query(QStringLiteral("SELECT * FROM ") + sqlName(query), {}, e);
        if (*e)
            return false;
        write(rows, sheet);
        return true;
    };
}

void frmEng::ExportCategoryAreas()
{
    runExport(VocabularyTemplates::Categories, fromQuery(QStringLiteral("Pk2a"), WriteCategoryAreas));
}

void frmEng::ExportKindItems()
{
    runExport(VocabularyTemplates::Kinds, fromQuery(QStringLiteral("Pt2w"), WriteKindItems));
}

void frmEng::ExportItemAddOns()
{
    runExport(VocabularyTemplates::AddOns, fromQuery(QStringLiteral("Pt2w2d"), WriteItemAddOns));
}

void frmEng::ExportLookupLists()
{
    runExport(VocabularyTemplates::LookupLists,
              [](Worksheet &sheet, DbError *e) { return WriteLookupLists(Shared.MainDb, sheet, e); });
}

void frmEng::openListEditor(const QString &kind)
{
    Shared.EmListKind = kind;
    frmEm editor(this);
    editor.exec();
    if (kind == QLatin1String("k")) {
        LoadCategories();
        LoadAreas();
    } else {
        LoadKinds();
        LoadWorkItems();
    }
}
