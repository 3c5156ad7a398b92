// Tab 0 of the vocabulary window: work categories and their areas.
#include "vocabulary/frmEng.h"

#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/TypedText.h"
#include "shell/SharedState.h"
#include "vocabulary/frmEngParts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace EngParts;

namespace {

// The area frame, in twips.
constexpr int AreaFrameWidth = 9750;
constexpr int AreaFrameHeight = 6990;
// Below this a grid's column would be too narrow to read; more grids scroll sideways.
constexpr int MinAreaGridWidth = 900;

} // namespace

void frmEng::buildAreasTab(QWidget *page)
{
    // The tab row in our fonts is taller than the form's, so the category row and the area
    // frame under it move down by as much as the row would lie above the page.
    const int down = qMax(0, twips(30) - onPage(75, 375, 1140, 390).top());
    cmEdK = button(QStringLiteral("工程類別："), "cmEdK", page, onPage(75, 375, 1140, 390).translated(0, down), 9.75);
    cbK = named(new QComboBox(page), "cbK", onPage(1275, 375, 1890, 360).translated(0, down));
    cbK->setEditable(true);
    cbK->setInsertPolicy(QComboBox::NoInsert);
    cbK->setFont(vocabFont(12));
    setBackColor(cbK, QColor(192, 192, 255));
    cmdPrK = button(QStringLiteral("列印"), "cmdPrK", page, onPage(9765, 450, 870, 345).translated(0, down), 9.75);
    setBackColor(cmdPrK, QColor(255, 255, 192));

    fraA = named(new QGroupBox(QStringLiteral("區域地點："), page), "fraA",
                 onPage(900, 750, AreaFrameWidth, AreaFrameHeight).translated(0, down));
    fraA->setFont(vocabFont(9.75));
    fraA->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(192, 0, 0); }"));
    areaScroll_ = new QScrollArea(fraA);
    areaScroll_->setFrameShape(QFrame::NoFrame);
    areaScroll_->setGeometry(fraA->rect());
    areaScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    areaScroll_->setWidgetResizable(false);
    areaScroll_->setFocusPolicy(Qt::NoFocus);   // the grids in it take the focus; it shows none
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

    // Only a choice from the list loads its areas; text typed into the box does not.
    onListChoice(cbK, this, &frmEng::cbK_Chosen);
    connect(cbK->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) { categoryText_ = text; });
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
        grid->setClickByKeys(true);
        connect(grid, &FlexGrid::mouseDown, this,
                [this, index](Qt::MouseButton b, int row, int) { hfgA_MouseDown(index, b, row); });
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, txtA, &QWidget::hide);
        if (!hfgA.isEmpty())   // made later, it would come after the page's buttons
            setTabOrder(hfgA.last(), grid);
        hfgA << grid;
        txtA->raise();
    }
    return hfgA[g];
}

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
    loadedCategory_ = cbK->currentText();
    categoryText_ = loadedCategory_;
    areas_ = ReadAreas(Shared.MainDb, loadedCategory_, &e);
    reportError(e);
    loadedAreas_ = areas_;
    if (areas_.isEmpty())
        areas_ << QString();
    showAreas();
}

// A category chosen in the box (an arrow, the wheel, the list) shows its areas; changes
// waiting on the areas shown are applied under the box's text before the choice, as 套用
// would have, dropped, or kept with the choice taken back.
void frmEng::cbK_Chosen()
{
    const QString chosen = cbK->currentText();
    const QString before = categoryText_;
    if (settleBeforeMove(cmAp, &frmEng::ApplyAreas, &frmEng::CancelAreas,
                         [&] { showCategoryText(before); }, [&] { showCategoryText(chosen); }))
        LoadAreas();
}

// The box showing `text`, its list at that entry when it is one, without a choice.
void frmEng::showCategoryText(const QString &text)
{
    const QSignalBlocker block(cbK);
    cbK->setCurrentIndex(cbK->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    cbK->setEditText(text);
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
        mA->popup(hfgA[g]->pressPoint());
    }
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
    editorStart_ = grid->TextMatrix(EditRow, 0);
    txtA->setText(editorStart_);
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
    const QString category = cbK->currentText();
    // A category typed into the box is stored as typed; one chosen from the list must
    // still exist.
    const bool listed = cbK->findText(category, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0;
    // Under another name than the one loaded, the areas on screen are that name's new
    // list; under the loaded name they merge with what was stored meanwhile.
    std::optional<QStringList> loaded;
    if (category == loadedCategory_)
        loaded = loadedAreas_;
    DbError e;
    QStringList kept;
    if (!StoreAreas(Shared.MainDb, category, loaded, areas_, listed, &kept, &e)) {
        reportError(e, SaveFailed);   // the areas stay on screen, still waiting
        return;
    }
    Editing = false;
    setAreasPending(false);
    LoadAreas();
    reportKept(kept);
}

void frmEng::CancelAreas()
{
    txtA->hide();
    EditCol = 0;
    Editing = false;
    setAreasPending(false);
    LoadAreas();
}

// Moves the selected area one place up (delta -1) or down (+1), across grids.
void frmEng::moveArea(int delta)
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
    if (MoveEntry(areas_, i, delta)) {
        to = i + delta;
        showAreas();
    } else {
        QApplication::beep();
    }
    CurrentAreaGrid = to / AreasPerGrid;
    EditRow = to % AreasPerGrid;
    hfgA[CurrentAreaGrid]->setCurrentCell(EditRow, 0);
    hfgA[CurrentAreaGrid]->setFocus();
}

void frmEng::MoveAreaUp() { moveArea(-1); }
void frmEng::MoveAreaDown() { moveArea(+1); }
