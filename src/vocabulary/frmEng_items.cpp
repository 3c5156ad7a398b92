// Tab 1 of the vocabulary window: work kinds, their work items and detail add-ons.
#include "vocabulary/frmEng.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/TypedText.h"
#include "shell/SharedState.h"
#include "vocabulary/frmEngParts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

using namespace EngParts;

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
    hfgW->setClickByKeys(true);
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
    hfgD->setClickByKeys(true);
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

    connect(cbT, &QComboBox::activated, this, &frmEng::cbT_Chosen);
    wheelChoosesOnlyWithFocus(cbT);
    connect(Command2, &QPushButton::clicked, this, [this] { openListEditor(QStringLiteral("t")); });
    connect(cmdPrt, &QPushButton::clicked, this, &frmEng::ExportKindItems);
    connect(cmdPrd, &QPushButton::clicked, this, &frmEng::ExportItemAddOns);
    connect(hfgW, &FlexGrid::mouseDown, this, &frmEng::hfgW_MouseDown);
    // Moved to by keys, an item row loads its add-ons as a click on it does; its editor
    // opens only for Space or Enter, so that the arrows go on moving. Tab back to the
    // item whose add-ons show keeps what is being changed there.
    connect(hfgW, &FlexGrid::keyedRow, this, [this](int row, int col) {
        if (row < 1 || lbl2->text().isEmpty() || hfgW->TextMatrix(row, 0) != CurrentWorkItem)
            takeWorkItemRow(row, col);
    });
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
    const int row = hfgW->currentRow();
    const int col = qMax(hfgW->currentColumn(), 0);
    const QString item = row >= 1 && row < hfgW->Rows() ? hfgW->TextMatrix(row, 0) : QString();
    RemovedWorkItems.clear();
    loadedKind_ = cbT->currentIndex();
    DbError e;
    const QList<WorkItemRow> items = ReadWorkItems(Shared.MainDb, cbT->currentText(), &e);
    reportError(e);
    loadedWorkItems_ = items;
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
    highlightAgain(row, col, item);
}

// Every reload of the item list (取消, 套用, the guards, another kind) highlights again the
// item highlighted before, by its name, or else the row it stood on, so that an item
// renamed and stored stays highlighted under its new name; the add-on pane goes with the
// highlight, empty without one. Add-on changes waiting keep the pane on their item: the
// highlight goes to that item's row, or to none when the list no longer holds it.
void frmEng::highlightAgain(int row, int col, const QString &item)
{
    if (cmdP->isEnabled()) {
        backToAddOnItemRow();
        return;
    }
    int at = -1;
    for (int r = 1; r < hfgW->Rows() && at < 0 && !item.isEmpty(); ++r)
        if (hfgW->TextMatrix(r, 0) == item)
            at = r;
    if (at < 0 && row >= 1 && row < hfgW->Rows())
        at = row;
    if (at >= 1)
        hfgW->setCurrentCell(at, col);
    followCurrentWorkItem();
}

// A kind chosen in the box (an arrow, a page key, the list) shows its work items, the first
// of them current with its add-ons. Item changes waiting are applied under the kind they
// were made in, dropped, or kept with the choice taken back; then the same for add-on
// changes waiting, under their item.
void frmEng::cbT_Chosen()
{
    const int chosen = cbT->currentIndex();
    const int before = loadedKind_;
    if (!settleBeforeMove(cmWp, &frmEng::ApplyWorkItems, &frmEng::CancelWorkItems,
                          [&] { showKind(before); }, [&] { showKind(chosen); }))
        return;
    if (!settleBeforeMove(cmdP, &frmEng::ApplyAddOns, &frmEng::CancelAddOns,
                          [&] { showKind(before); }, [&] { showKind(chosen); })) {
        if (loadedKind_ != before)   // the items' 否 reloaded the kind chosen
            LoadWorkItems();
        return;
    }
    LoadWorkItems();
    hfgW->setCurrentCell(1, qMax(hfgW->currentColumn(), 0));
    followCurrentWorkItem();
}

// The add-on pane on the item of the current row, or on none without one; what it showed
// has nothing waiting.
void frmEng::followCurrentWorkItem()
{
    const int row = hfgW->currentRow();
    CurrentWorkItem = row >= 1 && row < hfgW->Rows() ? hfgW->TextMatrix(row, 0) : QString();
    if (CurrentWorkItem.isEmpty())
        lbl2->clear();
    else
        lbl2->setText(CurrentWorkItem + QStringLiteral(" 的"));
    LoadAddOns();
}

// The box on entry `index`, without a choice.
void frmEng::showKind(int index)
{
    const QSignalBlocker block(cbT);
    cbT->setCurrentIndex(index);
}

void frmEng::LoadAddOns()
{
    DbError e;
    QList<AddOnRow> addOns;
    if (!lbl2->text().isEmpty())
        addOns = ReadAddOns(Shared.MainDb, CurrentWorkItem, &e);
    reportError(e);
    loadedAddOns_ = addOns;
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
        if (takeWorkItemRow(row, col) && row >= 1 && Editing)
            EditWorkItemCell();
    } else if (button == Qt::RightButton && hasEditRight()) {
        EditRow = row;
        mW->popup(hfgW->pressPoint());
    }
}

// The item of the row is the one whose add-ons show. Add-on changes waiting are applied to
// the item they were made for, dropped, or kept with the current row put back on that item;
// false when the row stays.
bool frmEng::takeWorkItemRow(int row, int col)
{
    EditRow = row;
    if (row < 1)
        return true;
    const QString item = hfgW->TextMatrix(row, 0);
    const bool shown = !lbl2->text().isEmpty() && item == CurrentWorkItem;
    if (!shown || !cmdP->isEnabled()) {
        if (!settleBeforeMove(cmdP, &frmEng::ApplyAddOns, &frmEng::CancelAddOns,
                              [this] { backToAddOnItemRow(); }, [this, row, col] { hfgW->setCurrentCell(row, col); })) {
            EditRow = hfgW->currentRow();
            return false;
        }
        CurrentWorkItem = item;
        lbl2->setText(CurrentWorkItem + QStringLiteral(" 的"));
        LoadAddOns();
    }
    EditCol = col;
    return true;
}

// The current row back on the item whose add-ons show, when the grid holds it (after a
// change of kind it may not). Add-ons belong to an item's name: any row of it will do.
void frmEng::backToAddOnItemRow()
{
    for (int r = 1; r < hfgW->Rows(); ++r) {
        if (hfgW->TextMatrix(r, 0) == CurrentWorkItem) {
            hfgW->setCurrentCell(r, qMax(hfgW->currentColumn(), 0));
            return;
        }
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
        mD->popup(hfgD->pressPoint());
    }
}

void frmEng::EditWorkItemCell()
{
    if (EditRow < 1 || EditRow >= hfgW->Rows() || EditCol < 0 || EditCol > 3)
        return;
    placingEditor_ = true;
    hfgW->setCurrentCell(EditRow, EditCol);
    const QString text = hfgW->TextMatrix(EditRow, EditCol);
    editorStart_ = text;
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
    editorStart_ = hfgD->TextMatrix(EditRow, EditCol);
    txtD->setText(editorStart_);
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

// Back one cell along the row; while modifying, from a row's first cell to the last
// cell of the row above.
void frmEng::previousCell(FlexGrid *grid, int lastCol, void (frmEng::*edit)())
{
    if (EditCol > 0) {
        --EditCol;
    } else if (ModifyMode && EditRow > 1) {
        --EditRow;
        EditCol = lastCol;
    } else {
        return;
    }
    grid->setCurrentCell(EditRow, EditCol);
    (this->*edit)();
}

// The new item shows no add-ons: those waiting for the item shown are settled first.
void frmEng::AddWorkItem()
{
    if (!settleBeforeMove(cmdP, &frmEng::ApplyAddOns, &frmEng::CancelAddOns, [] {}, [] {}))
        return;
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

// An item renamed here is stored under its new name: add-on changes waiting under the
// name it has now are settled first, as for a new item.
void frmEng::ModifyWorkItems()
{
    if (!settleBeforeMove(cmdP, &frmEng::ApplyAddOns, &frmEng::CancelAddOns, [] {}, [] {}))
        return;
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
    // The item's add-ons go with it, changes waiting on them too; the pane moves on to the
    // item now current.
    if (!lbl2->text().isEmpty() && name == CurrentWorkItem) {
        txtD->hide();
        setAddOnsPending(false);
        followCurrentWorkItem();
    }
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
    QStringList kept;
    if (!StoreWorkItems(Shared.MainDb, cbT->currentText(), loadedWorkItems_, rows, RemovedWorkItems, &kept, &e)) {
        reportError(e, SaveFailed);   // the items stay on screen, still waiting
        return;
    }
    Editing = false;
    setWorkItemsPending(false);
    LoadWorkItems();
    hfgD->setEnabled(true);
    reportKept(kept);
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
    QStringList kept;
    if (!lbl2->text().isEmpty()) {
        QList<AddOnRow> rows;
        for (int r = 1; r < hfgD->Rows(); ++r)
            rows << AddOnRow{hfgD->TextMatrix(r, 0), hfgD->TextMatrix(r, 1)};
        DbError e;
        if (!StoreAddOns(Shared.MainDb, CurrentWorkItem, loadedAddOns_, rows, &kept, &e)) {
            reportError(e, SaveFailed);
            return;
        }
    }
    Editing = false;
    setAddOnsPending(false);
    hfgW->setEnabled(true);
    LoadAddOns();
    reportKept(kept);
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
