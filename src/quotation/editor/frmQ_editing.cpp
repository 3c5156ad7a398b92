// The quotation window's line editing: the grid's mouse rules, the cell editors, the
// item and detail picks, the row pop-up, the header's customer pick and project name,
// and adding the view's items to the vocabulary. The rules are plain functions
// (RowCommands, CellEditing, QuoteHeader, VocabularyAppend); this file wires them to the
// window's controls.
#include "quotation/editor/frmQ.h"

#include "common/Numbers.h"

#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/grid/KeyedRows.h"
#include "platform/grid/TypedText.h"
#include "platform/keys/ControlKeys.h"
#include "platform/keys/LineBreaks.h"
#include "quotation/editor/CellEditing.h"
#include "quotation/editor/CustomerPick.h"
#include "quotation/editor/Pricing.h"
#include "quotation/editor/QuoteHeader.h"
#include "quotation/editor/QuoteLinesModel.h"
#include "quotation/editor/VocabularyAppend.h"
#include "shell/SharedState.h"
#include "vocabulary/frmAddw.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QValidator>

#include <algorithm>

namespace {

// Pasted, dropped or composed text keeps only what the number box accepts; a typed key
// that it refuses never gets this far.
class NumberBoxValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        const QString kept = numberBoxText(input);
        if (kept.size() != input.size()) {
            // A text the box cannot hold whole (a dropped "3元", a sign) is refused, not
            // read as the digits it holds.
            QApplication::beep();
            return Invalid;
        }
        input = kept;   // full-width figures as the figures they are
        return Acceptable;
    }
};

} // namespace

void frmQ::buildEditing()
{
    txt->setContextMenuPolicy(Qt::NoContextMenu);   // the number box takes typed keys only
    numberBoxValidator_ = new NumberBoxValidator(txt);
    txt->setValidator(numberBoxValidator_);
    // An editable combo box has the focus and hands keys to its line edit by a direct
    // call, so the keys are taken from the combo boxes themselves.
    for (QWidget *w : std::initializer_list<QWidget *>{T, txt, cbD, cbU, cbS, cbPs, Ls, LsA, hfgQ,
                                                        hfgQ->horizontalHeader()->viewport()})
        w->installEventFilter(this);
    // The drop buttons leave the focus where it is: in the cell editor, or in the list
    // they open.
    c->setFocusPolicy(Qt::NoFocus);
    ca->setFocusPolicy(Qt::NoFocus);
    // Every keystroke goes into the cell as typed: no completion from the lists.
    for (QComboBox *cb : {cbD, cbU, cbS, cbPs})
        cb->setCompleter(nullptr);
    hfgQ->viewport()->installEventFilter(this);
    hfgQ->setMouseTracking(true);
    // The row commands take the highlighted rows: one block, never rows picked apart.
    hfgQ->setSelectionMode(QAbstractItemView::ContiguousSelection);

    connect(T, &QLineEdit::textChanged, this, [this](const QString &t) { setEditedCell(LineCol::Item, t); });
    connect(txt, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (figureRefused(txt, t, t))
            return;
        setEditedCell(editorCol_, t);
        afterNumberEdit();
    });
    connect(cbD, &QComboBox::currentTextChanged, this, [this](const QString &t) { setEditedCell(LineCol::Spec, t); });
    onListChoice(cbD, this, [this] { detailPicked(); });
    connect(cbU, &QComboBox::currentTextChanged, this, [this](const QString &t) { setEditedCell(LineCol::Unit, t); });
    onListChoice(cbU, this, [this] { setEditedCell(LineCol::Unit, cbU->currentText()); });
    connect(cbS, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        // The cell takes a ratio once it reads whole, in plain figures, so that it shows
        // the number it counts; a text on its way ("1," of "1,500") leaves the cell as it
        // stands, and is refused if the editor is left so (ratioRefused).
        const std::optional<QString> ratio = ratioCellText(t);
        if (EditorLoading || !ratio || (editorCol_ == LineCol::Ratio && figureRefused(cbS->lineEdit(), t, *ratio)))
            return;
        setEditedCell(LineCol::Ratio, *ratio);
        afterNumberEdit();
    });
    connect(cbPs, &QComboBox::currentTextChanged, this, [this](const QString &t) { setEditedCell(LineCol::Remark, t); });
    onListChoice(cbPs, this, [this] { setEditedCell(LineCol::Remark, cbPs->currentText()); });

    c->setFixedWidth(twips(285));
    ca->setFixedWidth(twips(285));
    connect(c, &QPushButton::clicked, this, [this] { showItemList(Ls); });
    connect(ca, &QPushButton::clicked, this, [this] { showItemList(LsA); });
    connect(Ls, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { itemPicked(it->text()); });
    connect(LsA, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { areaPicked(it->text()); });

    connect(hfgQ->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (Rows.EditCol != LineCol::Remark)
            HideCellEditors();
    });

    connect(mInsQ, &QAction::triggered, this, [this] { runRowCommand(insertEmptyRow); });
    connect(mInsQcp, &QAction::triggered, this, [this] { runRowCommand(insertCopiedRows); });
    connect(mDelQ, &QAction::triggered, this, [this] { runRowCommand(deleteRows); });
    connect(mPstQ, &QAction::triggered, this, [this] { runRowCommand(pasteRows); });
    connect(mUndo, &QAction::triggered, this, [this] {
        runRowCommand([](RowEditState &st, QList<GridRow> &v) { return undoItemPick(st, v); });
    });
    connect(mCpq, &QAction::triggered, this, [this] {
        HideCellEditors();
        copyRows(Rows, doc.hfgQ);
    });
    connect(mAdd2W, &QAction::triggered, this, &frmQ::addItemsToVocabulary);

    connect(cmdC, &QPushButton::clicked, this, &frmQ::pickCustomer);
    // An entry chosen from the project list, by the user or by setting the list position;
    // a typed project name stays as typed, even when it matches an entry.
    auto project = [this](int index) {
        if (index >= 0)
            cbEcn->setEditText(ProjectName(txtCn->text(), cbEcn->itemText(index)));
    };
    connect(cbEcn, &QComboBox::currentIndexChanged, this, project);
    onListChoice(cbEcn, this, project);
}

// --- the grid's mouse --------------------------------------------------------------------

bool frmQ::editingEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    QWidget *header = hfgQ->horizontalHeader()->viewport();
    if ((watched == hfgQ->viewport() || watched == header) && type == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPoint p = me->position().toPoint();
        const QPoint at = me->globalPosition().toPoint();
        if (watched == header)
            return gridPress(me->button(), at, 0, hfgQ->horizontalHeader()->logicalIndexAt(p));
        const QModelIndex index = hfgQ->indexAt(p);
        return !index.isValid() || gridPress(me->button(), at, index.row() + 1, index.column());
    }
    if (watched == hfgQ->viewport() && type == QEvent::MouseMove) {
        auto *me = static_cast<QMouseEvent *>(event);
        const QModelIndex index = hfgQ->indexAt(me->position().toPoint());
        hfgQ->setToolTip(index.isValid() && index.column() == LineCol::Path
                             ? doc.GTxM(index.row() + 1, LineCol::Path) : QString());
        return false;
    }
    const bool editorOrList = watched == T || watched == txt || watched == cbD || watched == cbU
        || watched == cbS || watched == cbPs || watched == Ls || watched == LsA;
    // An editor or list closing with the focus hands it to the grid, not to the next box
    // in the window (the header's): keys meant for the grid stay in the grid.
    if (editorOrList && type == QEvent::Hide) {
        auto *w = static_cast<QWidget *>(watched);
        const QWidget *focus = focusWidget();
        if (w->isHidden() && focus && (focus == w || w->isAncestorOf(focus)))
            hfgQ->setFocus();
        return false;
    }
    // The grid reached by keys takes a current cell, so that Enter or F2 opens an editor.
    if (watched == hfgQ && type == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
        giveGridACurrentCell();
    if (type != QEvent::KeyPress)
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    if (watched == Ls || watched == LsA)
        return listKey(static_cast<QListWidget *>(watched), ke);
    if (watched == hfgQ)
        return gridKey(ke);
    if (!editorOrList)
        return false;
    const int key = ke->key();
    // Tab and Shift+Tab move along the row as Enter does, or back; Ctrl+Tab leaves the
    // grid, as it does from any control that keeps Tab for itself.
    bool next = true;
    if (const TabKey tab = tabKey(ke, &next); tab != TabKey::None) {
        if (tab == TabKey::ControlTab)
            leaveGrid(!next);
        else
            moveEditorTo(next ? nextColumnOnEnter(editorCol_, NoPriceRight, NoCostRight)
                              : previousColumnOnTab(editorCol_, NoPriceRight, NoCostRight));
        return true;
    }
    if (key == Qt::Key_Escape) {
        cancelCellEdit();
        return true;
    }
    if (watched == txt && ke->matches(QKeySequence::Paste)) {
        pasteIntoNumberBox();
        return true;
    }
    if (watched == txt && numberKeyRefused(key, ke->modifiers(), ke->text())) {
        QApplication::beep();
        return true;
    }
    if (watched == T && (key == Qt::Key_F4 || (key == Qt::Key_Down && (ke->modifiers() & Qt::AltModifier)))) {
        showItemList(Ls);
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched != cbPs) {
        moveEditorTo(nextColumnOnEnter(editorCol_, NoPriceRight, NoCostRight));
        return true;
    }
    return false;
}

// Keys in the open item or area list: Up and Down move, Enter picks as a click does, Esc,
// Tab and Shift+Tab close the list with the focus back in the cell editor; Ctrl+Tab and
// Ctrl+Shift+Tab leave the grid, as from the editor.
bool frmQ::listKey(QListWidget *list, QKeyEvent *ke)
{
    bool next = true;
    if (const TabKey tab = tabKey(ke, &next); tab != TabKey::None) {
        if (tab == TabKey::ControlTab) {
            leaveGrid(!next);
        } else {
            T->setFocus();
            list->hide();
        }
        return true;
    }
    switch (ke->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QListWidgetItem *it = list->currentItem()) {
            if (list == Ls)
                itemPicked(it->text());
            else
                areaPicked(it->text());
        }
        return true;
    case Qt::Key_Escape:
        T->setFocus();
        list->hide();
        return true;
    default:
        return false;
    }
}

// Keys in the grid itself, no editor open: Space, Enter or F2 opens the editor of the
// current cell as a left press does; the Menu key or Shift+F10 opens the row pop-up; Tab,
// Shift+Tab and Ctrl+Tab go on to the window's next or previous control, so that the
// keyboard reaches the tree and the rest of the window.
bool frmQ::gridKey(QKeyEvent *ke)
{
    const QModelIndex current = hfgQ->currentIndex();
    bool next = true;
    if (tabKey(ke, &next) != TabKey::None) {
        leaveGrid(!next);
        return true;
    }
    if (isMenuKey(ke)) {
        openRowMenuByKeys();
        return true;
    }
    if (isClickKey(ke) || ke->key() == Qt::Key_F2) {
        if (current.isValid())
            gridPress(Qt::LeftButton, QPoint(), current.row() + 1, current.column());
        return true;
    }
    switch (ke->key()) {
    case Qt::Key_Home: {
        // The line's first column with an editor (品名), not the row selector; Ctrl+Home
        // the first line's.
        if (ke->modifiers() & Qt::ShiftModifier)
            return false;
        const bool top = (ke->modifiers() & Qt::ControlModifier) || !current.isValid();
        hfgQ->setCurrentIndex(lines->index(top ? 0 : current.row(), LineCol::Item));
        return true;
    }
    default:
        return false;
    }
}

// The row pop-up opened by keys, as a right press on the current line's selector opens it,
// at the current cell. It acts on the rows the keys highlighted (the rows of highlighted
// cells; the current line when none is), which it highlights whole, as a drag over the
// selectors does.
void frmQ::openRowMenuByKeys()
{
    const QModelIndex current = hfgQ->currentIndex();
    const QList<int> rows = highlightedRows(hfgQ);
    if (!current.isValid() || rows.isEmpty())
        return;
    hfgQ->selectionModel()->select(QItemSelection(lines->index(rows.first(), 0),
                                                  lines->index(rows.last(), lines->columnCount() - 1)),
                                   QItemSelectionModel::ClearAndSelect);
    gridPress(Qt::RightButton, cellPopupPoint(hfgQ, current), current.row() + 1, LineCol::Selector);
}

void frmQ::giveGridACurrentCell()
{
    if (hfgQ->currentIndex().isValid())
        return;
    const bool lastUsed = Rows.EditRow >= 1 && Rows.EditRow <= lines->rowCount()
        && editorForColumn(Rows.EditCol) != CellEditor::None && !hfgQ->isColumnHidden(Rows.EditCol);
    hfgQ->setCurrentIndex(lastUsed ? lines->index(Rows.EditRow - 1, Rows.EditCol)
                                   : lines->index(0, LineCol::Item));
}

void frmQ::leaveGrid(bool back)
{
    HideCellEditors();   // what the editor holds is in its cell already
    hfgQ->setFocus();
    focusNextPrevChild(!back);
}

// Esc: the editor closes and its line is as it was when the editor opened (the cost
// editor's own start included); the focus stays on the cell.
void frmQ::cancelCellEdit()
{
    const int row = editorRow_, col = editorCol_;
    {
        // What was typed is dropped, not refused.
        const QSignalBlocker block(cbS);
        cbS->setEditText(editorLineBefore_.value(LineCol::Ratio));
    }
    if (row >= 1 && row <= lines->rowCount()) {
        const GridRow before = editorLineBefore_;
        lines->changeRow(row, [&before](GridRow &line) { line = before; });
    }
    HideCellEditors();
    if (row >= 1 && row <= lines->rowCount())
        hfgQ->setCurrentIndex(lines->index(row - 1, col));
}

// A paste takes a number as the user meant it ("1,500", full-width figures, a line end
// after it) or nothing, as one step that Ctrl+Z takes back (the box's own paste, rewritten
// by its validator, would lose the undo history).
void frmQ::pasteIntoNumberBox()
{
    const std::optional<QString> number = numberBoxPaste(QApplication::clipboard()->text());
    if (!number) {
        QApplication::beep();
        return;
    }
    endUndoStep(txt);
    txt->insert(*number);
    endUndoStep(txt);
}

bool frmQ::gridPress(Qt::MouseButton button, const QPoint &globalPos, int row, int col)
{
    // A press on the last row adds rows below it: they reach the view through the grid's
    // model. The copy stays shared with the view, and costs nothing, unless rows are added.
    PressOutcome out;
    {
        QList<GridRow> rows = doc.hfgQ;
        out = ::gridPress(Rows, rows, button, row, col, doc.tree.rootAlone(), doc.SelectedIsLeaf);
        if (out.grew)
            lines->changeRows([&rows](QList<GridRow> &view) {
                view.swap(rows);
                return true;
            });
    }
    switch (out.action) {
    case PressAction::RefuseRootAlone:
        Dialogs::msgBox(RootAloneMessage, Dialogs::Buttons::Ok, Dialogs::Icon::Warning, RootAloneCaption);
        return true;
    case PressAction::RefuseInnerNode:
        Dialogs::msgBox(InnerNodeMessage, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return true;
    case PressAction::OpenEditor:
        if (out.grew)
            SetupGridColumns(true);
        hfgQ->setCurrentIndex(lines->index(row - 1, col));
        OpenCellEditor();
        return true;
    case PressAction::HideEditors:
        HideCellEditors();
        if (row == 0 && col == LineCol::Selector && lines->rowCount() > 0) {
            // The corner cell selects every line row. The grid gets a current cell that
            // leaves the selection alone, or the focus coming back would give it one that
            // does not.
            hfgQ->selectionModel()->setCurrentIndex(lines->index(0, LineCol::Selector),
                                                    QItemSelectionModel::NoUpdate);
            hfgQ->selectAll();
        }
        // The grid's own press starts a row selection in the selector column.
        return row == 0;
    case PressAction::ShowRowMenu: {
        HideCellEditors();
        takeRowSelection();
        const RowMenuState m = rowMenuState(
            Rows, VocabularyAppendOffered(doc.ShownPath, doc.SelectedIsLeaf));
        mInsQ->setEnabled(m.insertEmpty);
        mInsQcp->setEnabled(m.insertCopied);
        mDelQ->setEnabled(m.del);
        mCpq->setEnabled(m.copy);
        mPstQ->setEnabled(m.paste);
        mUndo->setEnabled(m.undo);
        mAdd2W->setEnabled(m.addToVocabulary);
        mQ->popup(globalPos);
        return true;
    }
    case PressAction::KeepEditors:
        return true;
    case PressAction::Nothing:
        break;
    }
    return false;
}

// --- the editors ---------------------------------------------------------------------------

void frmQ::setEditedCell(int col, const QString &text)
{
    // An editor writes only into the cell it was opened on, and only while it is open.
    // A pasted line break is kept as a line feed: a saved quotation ends its lines at
    // every carriage return, so a cell holds none.
    if (col != editorCol_)
        return;
    QString cell = text;
    cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cell.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines->setCell(editorRow_, col, cell);
}

// A figure that the window and the prints could not show in full, or that would take
// the document's totals past them, is refused: the box keeps the cell's text, and the
// message tells why.
bool frmQ::figureRefused(QLineEdit *box, const QString &text, const QString &figure)
{
    if (EditorLoading || editorRow_ < 1 || editorRow_ > int(doc.hfgQ.size()))
        return false;
    const QString problem = lines->typedFigureProblem(editorRow_, editorCol_, figure, CurrentCalcModes());
    if (problem.isEmpty())
        return false;
    const QString kept = doc.GTxM(editorRow_, editorCol_);
    const int at = box->cursorPosition() - int(text.size() - kept.size());
    {
        const QSignalBlocker blockBox(box);
        const QSignalBlocker blockCombo(box->parent());
        box->setText(kept);
        box->setCursorPosition(std::clamp(at, 0, int(kept.size())));
    }
    Dialogs::msgBox(problem, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    box->setFocus();
    return true;
}

// A ratio left in its editor that reads no number whole is refused as the number boxes
// refuse one: the message, and the line as the editor found it. Enter and Tab then keep
// the editor open on it.
bool frmQ::ratioRefused()
{
    if (cbS->isHidden() || editorCol_ != LineCol::Ratio || editorRow_ < 1 || editorRow_ > lines->rowCount())
        return false;
    const GridRow before = editorLineBefore_;
    const QString typed = cbS->currentText();
    if (typed == before.value(LineCol::Ratio) || ratioCellText(typed))
        return false;
    lines->changeRow(editorRow_, [&before](GridRow &line) { line = before; });
    {
        const QSignalBlocker block(cbS);
        cbS->setEditText(before.value(LineCol::Ratio));
    }
    Dialogs::msgBox(NotANumberMessage, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    cbS->setFocus();
    cbS->lineEdit()->selectAll();
    return true;
}

void frmQ::afterNumberEdit()
{
    if (EditorLoading || editorRow_ < 1 || editorRow_ > int(doc.hfgQ.size()))
        return;
    lines->recalcRow(editorRow_, editorCol_, CurrentCalcModes());
}

void frmQ::OpenCellEditor()
{
    HideCellEditors();
    EditorLoading = true;
    const int row = Rows.EditRow, col = Rows.EditCol;
    editorRow_ = row;
    editorCol_ = col;
    const QModelIndex index = lines->index(row - 1, col);
    hfgQ->scrollTo(index);
    QRect cell = hfgQ->visualRect(index);
    cell.moveTopLeft(hfgQ->viewport()->mapTo(centralWidget(), cell.topLeft()));
    const QString text = doc.GTxM(row, col);
    editorLineBefore_ = row >= 1 && row <= lines->rowCount() ? doc.hfgQ[row - 1] : GridRow();
    QWidget *focus = nullptr;
    auto placeCombo = [&](QComboBox *cb) {
        cb->setFont(hfgQ->font());
        cb->setGeometry(cell.x(), cell.y(), cell.width(), std::max(cell.height(), cb->sizeHint().height()));
        cb->show();
        cb->raise();
        {
            const QSignalBlocker block(cb);
            cb->setCurrentIndex(-1);
        }
        cb->setEditText(text);
        focus = cb;
    };
    switch (editorForColumn(col)) {
    case CellEditor::None:
        EditorLoading = false;
        return;
    case CellEditor::Item: {
        T->setFont(hfgQ->font());
        Ls->setFont(hfgQ->font());
        int left = cell.x();
        int width = cell.width() - c->width();
        if (doc.KindsOnly) {
            ca->setGeometry(left, cell.y(), ca->width(), cell.height());
            ca->show();
            ca->raise();
            left += ca->width();
            width -= ca->width();
        }
        T->setGeometry(left, cell.y(), std::max(width, 1), cell.height());
        c->setGeometry(left + T->width(), cell.y(), c->width(), cell.height());
        T->setText(text);
        T->show();
        c->show();
        T->raise();
        c->raise();
        focus = T;
        break;
    }
    case CellEditor::Detail:
        LoadDetailList();
        placeCombo(cbD);
        break;
    case CellEditor::Unit:
        placeCombo(cbU);
        break;
    case CellEditor::Ratio:
        placeCombo(cbS);
        break;
    case CellEditor::Remark:
        placeCombo(cbPs);
        break;
    case CellEditor::Number: {
        txt->setFont(hfgQ->font());
        txt->setGeometry(cell.x(), cell.y(), cell.width(), cell.height());
        QString start = text;
        if (col == LineCol::Cost)
            lines->changeRow(row, [&](GridRow &line) { start = startCostEditor(line); });
        // The cell's own text is shown as it stands, a figure with an exponent (as an
        // older file wrote a picked cost) written out in the digits the box takes, so
        // that it can be edited; the box filters what is typed or pasted into it.
        txt->setValidator(nullptr);
        txt->setText(WithoutExponent(start));
        txt->setValidator(numberBoxValidator_);
        txt->show();
        txt->raise();
        focus = txt;
        break;
    }
    }
    if (focus) {
        focus->setFocus();
        if (auto *le = qobject_cast<QLineEdit *>(focus))
            le->selectAll();
        else if (auto *cb = qobject_cast<QComboBox *>(focus))
            cb->lineEdit()->selectAll();
    }
    EditorLoading = false;
}

void frmQ::moveEditorTo(int next)
{
    if (next < 0 || ratioRefused())
        return;
    Rows.EditCol = next;
    Rows.EditRow = editorRow_;
    hfgQ->setCurrentIndex(lines->index(editorRow_ - 1, next));
    OpenCellEditor();
}

// A vocabulary read that failed is told as such: an empty list or an unfilled line would
// look like an item the vocabulary does not hold.
static void tellVocabularyReadFailed(const DbError &e)
{
    Dialogs::msgBox(Dialogs::failureText(QStringLiteral("無法讀取詞庫資料。"), e.number, e.description),
                    Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

void frmQ::LoadItemList()
{
    Ls->clear();
    DbError e;
    Ls->addItems(loadItemList(Shared.MainDb, lbPath->text(), &e));
    // Unread, the list is read again at its next opening.
    itemListFilled_ = !e;
    if (e)
        tellVocabularyReadFailed(e);
}

void frmQ::LoadDetailList()
{
    const bool loading = EditorLoading;
    EditorLoading = true;
    const QSignalBlocker block(cbD);
    cbD->clear();
    DbError e;
    cbD->addItems(loadDetailList(Shared.MainDb, doc.GTxM(Rows.EditRow, LineCol::VocabItem), &e));
    EditorLoading = loading;
    if (e)
        tellVocabularyReadFailed(e);
}

void frmQ::showItemList(QListWidget *list)
{
    (list == Ls ? LsA : Ls)->hide();
    // The item list is read when it opens, not at every change of the shown path: a
    // kind may hold tens of thousands of items.
    if (list == Ls && !itemListFilled_)
        LoadItemList();
    if (list == Ls && Ls->count() == 0)
        return;
    const int height = twips(4000);
    const QScreen *screen = this->screen();
    const int bottom = T->mapToGlobal(QPoint(0, T->height())).y();
    const bool above = screen && bottom + twips(4900) >= screen->geometry().bottom();
    const int top = above ? T->y() - height : T->y() + T->height();
    list->setGeometry(T->x(), top, c->width() + T->width(), height);
    list->show();
    list->raise();
    // The keys go to the list, its current entry the line's own item when it is there.
    const QString own = list == Ls ? doc.GTxM(editorRow_, LineCol::VocabItem) : T->text();
    const QList<QListWidgetItem *> found = list->findItems(own, Qt::MatchExactly);
    list->setCurrentItem(own.isEmpty() || found.isEmpty() ? list->item(0) : found.first());
    list->setFocus();
}

void frmQ::areaPicked(const QString &area)
{
    T->setFocus();
    T->setText(area);
    LsA->hide();
}

void frmQ::itemPicked(const QString &item)
{
    DbError e;
    ItemPickResult r;
    const QList<GridRow> before = doc.hfgQ;
    const RowEditState state = Rows;
    const FigureTotals was = lines->documentSizes();
    lines->changeRows([&](QList<GridRow> &view) {
        r = pickItem(view, editorRow_, Rows, T->text(), item, doc.KindsOnly, Shared.MainDb, &e);
        return true;
    });
    // A vocabulary price past what the window and the prints show in full is not taken:
    // the line stays as it was, and the list open for another pick.
    if (const QString problem = r.filled ? PickedFigureProblem(doc.hfgQ.value(r.row - 1), was, lines->documentSizes())
                                         : QString();
        !problem.isEmpty()) {
        lines->changeRows([&before](QList<GridRow> &view) {
            view = before;
            return true;
        });
        Rows = state;
        Dialogs::msgBox(QStringLiteral("「%1」會使%2，無法選取").arg(item, problem), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Warning);
        return;
    }
    {
        const QSignalBlocker block(T);   // the pick has written 品名 already
        T->setText(r.itemText);
    }
    if (e)
        tellVocabularyReadFailed(e);
    if (!r.filled)
        return;   // the list stays open
    HideCellEditors();   // the list, 品名 and its buttons; the focus stays in the grid
    SetupGridColumns(true);
    hfgQ->setCurrentIndex(lines->index(r.row - 1, LineCol::Item));
}

void frmQ::detailPicked()
{
    if (editorRow_ < 1 || editorRow_ > int(doc.hfgQ.size()))
        return;
    DbError e;
    const FigureTotals was = lines->documentSizes();
    const QString detail = cbD->currentText();
    lines->changeRow(editorRow_, [this, &e](GridRow &line) { pickDetail(line, cbD->currentText(), Shared.MainDb, &e); });
    if (e)
        tellVocabularyReadFailed(e);
    // A cost past what shows in full is not taken: the line goes back to how the editor
    // found it.
    if (const QString problem = PickedFigureProblem(doc.hfgQ.value(editorRow_ - 1), was, lines->documentSizes());
        !problem.isEmpty()) {
        const GridRow line = editorLineBefore_;
        lines->changeRow(editorRow_, [&line](GridRow &row) { row = line; });
        {
            const QSignalBlocker block(cbD);
            cbD->setEditText(line.value(LineCol::Spec));
        }
        Dialogs::msgBox(QStringLiteral("「%1」會使%2，無法選取").arg(detail, problem), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Warning);
    }
}

// --- the row pop-up ------------------------------------------------------------------------

void frmQ::runRowCommand(bool (*command)(RowEditState &, QList<GridRow> &))
{
    HideCellEditors();
    const QList<GridRow> before = doc.hfgQ;
    const RowEditState state = Rows;
    const FigureTotals was = lines->documentSizes();
    if (!lines->changeRows([this, command](QList<GridRow> &view) { return command(Rows, view); }))
        return;
    // Copied lines that would take the document's totals past what shows in full are
    // taken back.
    if (const QString problem = TotalsProblem(was, lines->documentSizes()); !problem.isEmpty()) {
        lines->changeRows([&before](QList<GridRow> &view) {
            view = before;
            return true;
        });
        Rows = state;
        Dialogs::msgBox(QStringLiteral("這些資料會使") + problem + QStringLiteral("，無法加入"),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    }
    SetupGridColumns(true);
}

// The row commands act on the rows whose selector cell the grid highlights, however they
// came to be highlighted: a drag, Shift with a click or the arrow keys, the corner cell.
// The grid keeps one block selected, so the rows run from its first to its last.
void frmQ::takeRowSelection()
{
    int first = 0, last = 0;
    for (const QItemSelectionRange &r : hfgQ->selectionModel()->selection()) {
        if (r.left() != LineCol::Selector)
            continue;
        first = first ? std::min(first, r.top() + 1) : r.top() + 1;
        last = std::max(last, r.bottom() + 1);
    }
    Rows.RowSelStart = first ? first : -1;
    Rows.RowSelEnd = last;
}

void frmQ::addItemsToVocabulary()
{
    HideCellEditors();
    if (!VocabularyAppendOffered(doc.ShownPath, doc.SelectedIsLeaf))
        return;
    frmAddw *report = frmAddw::showForRun(this);
    const VocabularyAppendResult r =
        AppendItemsToVocabulary(Shared.MainDb, KindOfPath(doc.ShownPath), doc.hfgQ);
    for (const QString &name : r.present)
        report->addPresentName(name);
    report->setCountText(AppendCountText(r.appended));
    if (!r.ok)
        Dialogs::msgBox(Dialogs::failureText(QStringLiteral("項目加入詞庫失敗，其後的項目未加入。"), r.errorNumber, r.error),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

// --- the header ----------------------------------------------------------------------------

void frmQ::pickCustomer()
{
    if (!CustomerPick::run(this))
        return;
    PickedHeader h{txtCn->text(), cbEcn->currentText(), txtAddr->text(), lbConn->text(), lbCtel->text()};
    if (!TakePickedCustomer(Shared, h))
        return;
    txtCn->setText(h.customer);
    cbEcn->setEditText(h.project);
    txtAddr->setText(h.address);
    lbConn->setText(h.contact);
    lbCtel->setText(h.phone);
}
