/*
 * Wraps a QTableWidget whose top fixedRows_ rows serve as headings and whose cells always hold
 * items, made by cell() and fillItems(), with heading cells given the button colour. A second,
 * focusless QTableView, header_, shares the table's model and selection model. placeHeader lays it
 * over the viewport's top while the data rows are scrolled, and copyHeaderSpans mirrors the
 * heading merges into it. Presses on that copy, the grid's own presses and pressByKey all feed one
 * path: mouseRow_/mouseCol_, pressPoint_, then cellClick and mouseDown. moveCursor, scrollTo,
 * keyboardSearch and focusInEvent keep the keys off the heading rows.
 */
#include "platform/grid/FlexGrid.h"

#include "platform/grid/CurrentCell.h"
#include "platform/grid/KeyedRows.h"
#include "platform/keys/ControlKeys.h"

#include <QCollator>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

FlexGrid::FlexGrid(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A minimum section size of 1 lets columns and rows be set as narrow as a single pixel, below
    // the style's usual minimum.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    // Rows are the font's height plus 6 pixels, e.g. 20 for a 14-pixel font.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setMouseTracking(true);
    // Tab leaves the grid for the window's next control (see event()); the arrows, Home/End
    // and the page keys move between the cells.
    setTabKeyNavigation(false);
    markCurrentCell(this);
    // Also for the header rows' copy below.
    setStyleSheet(QStringLiteral("QTableView { gridline-color: #808080; } QTableView::item { padding: 0px; }"));

    header_ = new QTableView(this);
    header_->setObjectName(QStringLiteral("headerRows"));
    // Sharing both models makes the copy show the same items, colours and current cell with no
    // copying of data; only sizes, hidden flags and spans are copied.
    header_->setModel(model());
    header_->setSelectionModel(selectionModel());
    header_->horizontalHeader()->hide();
    header_->verticalHeader()->hide();
    header_->horizontalHeader()->setMinimumSectionSize(1);
    header_->verticalHeader()->setMinimumSectionSize(1);
    header_->setFrameShape(QFrame::NoFrame);
    // The focus, and with it the current-cell frame and the keys, stays on the grid itself.
    header_->setFocusPolicy(Qt::NoFocus);
    header_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    header_->setAutoScroll(false);   // it shows the top rows whatever cell is current
    header_->setWordWrap(false);
    header_->setTextElideMode(Qt::ElideNone);
    header_->setMouseTracking(true);
    // The copy's presses and moves then pass through this grid's eventFilter.
    header_->viewport()->installEventFilter(this);
    header_->hide();
    // Sideways scrolling is mirrored directly; vertical scrolling and section resizes re-run
    // placeHeader, which decides whether the copy shows at all.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, header_->horizontalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &FlexGrid::placeHeader);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &FlexGrid::placeHeader);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &FlexGrid::placeHeader);
}

int FlexGrid::headerHeight() const
{
    int height = 0;
    // qMin guards a heading count above the row count, e.g. fixedRows_ 2 with one row counts only
    // row 0.
    for (int r = 0; r < qMin(fixedRows_, rowCount()); ++r)
        if (!isRowHidden(r))
            height += rowHeight(r);
    return height;
}

// The header rows' copy is shown only while the rows are scrolled; at the top, the
// header rows themselves are in their place.
void FlexGrid::placeHeader()
{
    if (!header_)
        return; // still being built
    // E.g. one heading row, 30 rows and the bar at 5 count as scrolled; with the bar at 0 the real
    // heading rows are in view.
    const bool scrolled = fixedRows_ > 0 && rowCount() > fixedRows_ && verticalScrollBar()->value() > 0;
    if (!scrolled) {
        header_->hide();
        return;
    }
    // The copy has its own sections, so widths, heights and hidden flags are copied afresh on each
    // call.
    for (int c = 0; c < columnCount(); ++c) {
        header_->setColumnHidden(c, isColumnHidden(c));
        header_->setColumnWidth(c, columnWidth(c));
    }
    for (int r = 0; r < qMin(fixedRows_, rowCount()); ++r) {
        header_->setRowHidden(r, isRowHidden(r));
        header_->setRowHeight(r, rowHeight(r));
    }
    header_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    // The copy follows the grid sideways but stays pinned to row 0, so it always shows the heading
    // rows.
    header_->verticalScrollBar()->setValue(0);
    const QRect area = viewport()->geometry();
    // Placed over the viewport, not the frame, and never taller than it.
    header_->setGeometry(area.x(), area.y(), area.width(), qMin(headerHeight(), area.height()));
    header_->show();
    header_->raise();
}

// Merged header cells merged alike in the copy. Walking the rows in order, the first
// cell met of a span is its top left one.
void FlexGrid::copyHeaderSpans()
{
    if (!header_)
        return;
    // Cleared first, so spans dropped from the grid do not linger in the copy.
    header_->clearSpans();
    for (int r = 0; r < qMin(fixedRows_, rowCount()); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            const int rows = rowSpan(r, c), cols = columnSpan(r, c);
            // A covered cell reports its span's full size, e.g. a 1x3 span at (0,0) also gives
            // columnSpan 3 at (0,1); the copy's check skips such cells once the span is set there.
            if ((rows > 1 || cols > 1) && header_->rowSpan(r, c) == 1 && header_->columnSpan(r, c) == 1)
                header_->setSpan(r, c, rows, cols);
        }
}

void FlexGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    placeHeader();
}

void FlexGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    // The view recomputes its geometries when its rows, columns or sections change, so the copy
    // follows those too.
    placeHeader();
}

// A row brought into view must not come to lie under the header rows.
void FlexGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableWidget::scrollTo(index, hint);
    // A heading row is left where the base class put it.
    if (!index.isValid() || index.row() < fixedRows_)
        return;
    QScrollBar *bar = verticalScrollBar();
    // Steps the bar back one unit at a time until the row's top clears the heading height, e.g. a
    // row at y 10 under a 20-pixel heading, or until the bar reaches its minimum.
    while (bar->value() > bar->minimum() && visualRect(index).top() < headerHeight())
        bar->setValue(bar->value() - 1);
}

QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
    // A move that finds no cell, or stays among the data rows, is kept as the base class gives it.
    if (!next.isValid() || next.row() >= fixedRows_)
        return next;
    // Up, PgUp or Ctrl+Home past the first data row stop on it.
    for (int r = fixedRows_; r < rowCount(); ++r)
        if (!isRowHidden(r))
            return model()->index(r, next.column());
    // With no visible data row, the current cell stays where it is.
    return currentIndex();
}

void FlexGrid::keyboardSearch(const QString &search)
{
    // The search passes over cells that are not enabled: the heading rows are made so
    // while it runs, so that a heading that starts with the text is never gone to.
    QList<QTableWidgetItem *> headings;
    for (int r = 0; r < qMin(fixedRows_, rowCount()); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem *it = item(r, c); it && (it->flags() & Qt::ItemIsEnabled)) {
                it->setFlags(it->flags() & ~Qt::ItemIsEnabled);
                headings << it;
            }
    QTableWidget::keyboardSearch(search);
    // Only the items disabled above are enabled again, so a heading that was already disabled
    // stays so.
    for (QTableWidgetItem *it : headings)
        it->setFlags(it->flags() | Qt::ItemIsEnabled);
}

// Ctrl+Tab and Ctrl+Shift+Tab leave the grid as Tab and Shift+Tab do.
bool FlexGrid::event(QEvent *event)
{
    // next starts as forward; tabKey may change it, and focusNextPrevChild then moves the focus
    // that way.
    bool next = true;
    if (event->type() == QEvent::KeyPress && tabKey(static_cast<QKeyEvent *>(event), &next) == TabKey::ControlTab) {
        focusNextPrevChild(next);
        // Consumed here, so the key never reaches keyPressEvent.
        return true;
    }
    return QTableWidget::event(event);
}

// A press on the header rows' copy is a press on those cells of the grid.
bool FlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses and moves on the copy's viewport are taken over; releases, double clicks and
    // other objects go the usual way.
    if (!header_ || watched != header_->viewport()
        || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove))
        return QTableWidget::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QModelIndex index = header_->indexAt(mouse->position().toPoint());
    // The copy shares the model, so its row and column are the grid's own.
    mouseRow_ = index.isValid() ? index.row() : -1;
    mouseCol_ = index.isValid() ? index.column() : -1;
    if (event->type() == QEvent::MouseMove)
        return false;
    pressPoint_ = mouse->globalPosition().toPoint();
    // As in mousePressEvent, a right press makes the cell current only while rightClickSelects_ is
    // set.
    if (mouseRow_ >= 0 && (mouse->button() != Qt::RightButton || rightClickSelects_))
        setCurrentCell(mouseRow_, mouseCol_);
    if (mouse->button() == Qt::LeftButton && mouseRow_ >= 0)
        emit cellClick(mouseRow_, mouseCol_);
    emit mouseDown(mouse->button(), mouseRow_, mouseCol_);
    // Consumed, so the copy never handles the press itself.
    return true;
}

void FlexGrid::setRows(int rows)
{
    // Negative counts become 0; fillItems then gives new cells their items and heading look.
    setRowCount(qMax(rows, 0));
    fillItems();
}

void FlexGrid::setCols(int cols)
{
    setColumnCount(qMax(cols, 0));
    fillItems();
}

void FlexGrid::setFixedRows(int rows)
{
    fixedRows_ = qMax(rows, 0);
    fillItems();
    // The copy's spans and placing are remade for the new heading range.
    copyHeaderSpans();
    placeHeader();
}

void FlexGrid::setFixedCols(int cols)
{
    fixedCols_ = qMax(cols, 0);
    fillItems();
}

QTableWidgetItem *FlexGrid::cell(int row, int col)
{
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return nullptr;
    QTableWidgetItem *it = item(row, col);
    // A cell gets its item on first use, so callers never meet a null item inside the table;
    // outside it they get null.
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        it->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setItem(row, col, it);
        // An item made in a heading row or column takes the heading background at once.
        if (row < fixedRows_ || col < fixedCols_)
            styleFixedCell(row, col);
    }
    return it;
}

// Header cells look like the grid's fixed area until a colour is set for them.
void FlexGrid::styleFixedCell(int row, int col)
{
    // The palette colour is stored in the item, so a later palette change does not reach cells
    // already styled.
    if (QTableWidgetItem *it = item(row, col); it && !it->data(Qt::BackgroundRole).isValid())
        it->setBackground(palette().color(QPalette::Button));
}

void FlexGrid::fillItems()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            cell(r, c);
            // cell() styles only the items it makes, so existing heading items are styled here,
            // e.g. after setFixedRows raises the count.
            if (r < fixedRows_ || c < fixedCols_)
                styleFixedCell(r, c);
        }
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    // Reads without making an item: a cell with no item, or out of range, gives an empty string.
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    if (QTableWidgetItem *it = cell(row, col))
        it->setText(text);
}

void FlexGrid::setCurrentCell(int row, int col)
{
    QTableWidget::setCurrentCell(row, col);
}

void FlexGrid::setColWidth(int col, int width)
{
    if (col < 0 || col >= columnCount())
        return;
    // A width of 0 or less hides the column and keeps its stored width.
    setColumnHidden(col, width <= 0);
    if (width > 0)
        setColumnWidth(col, width);
}

int FlexGrid::colWidth(int col) const
{
    // Hidden reads as 0, matching the setter: setColWidth(2, 0) makes colWidth(2) give 0.
    return isColumnHidden(col) ? 0 : columnWidth(col);
}

void FlexGrid::setCellBackColor(int row, int col, const QColor &color)
{
    if (QTableWidgetItem *it = cell(row, col))
        it->setBackground(color);
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->background().color() : QColor();
}

void FlexGrid::setCellForeColor(int row, int col, const QColor &color)
{
    if (QTableWidgetItem *it = cell(row, col))
        it->setForeground(color);
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->foreground().color() : QColor();
}

void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    if (QTableWidgetItem *it = cell(row, col)) {
        // A copy of the item's font, so only the weight changes.
        QFont f = it->font();
        f.setBold(bold);
        it->setFont(f);
    }
}

bool FlexGrid::cellFontBold(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it && it->font().bold();
}

void FlexGrid::setCellAlignment(int row, int col, Qt::Alignment alignment)
{
    if (QTableWidgetItem *it = cell(row, col))
        it->setTextAlignment(alignment);
}

Qt::Alignment FlexGrid::cellAlignment(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? Qt::Alignment(it->textAlignment()) : Qt::Alignment();
}

void FlexGrid::mergeEqualNeighbours(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    int c = 0;
    while (c < columnCount()) {
        const QString text = TextMatrix(row, c);
        int end = c + 1;
        // Empty texts never merge; e.g. texts A, A, "", "", B give one span over columns 0-1 and
        // single cells after.
        while (end < columnCount() && !text.isEmpty() && TextMatrix(row, end) == text)
            ++end;
        if (end - c > 1)
            setSpan(row, c, 1, end - c);
        // c jumps past the run, so each column begins at most one span.
        c = end;
    }
    // The row may be a heading row, so the copy's spans are remade.
    copyHeaderSpans();
}

void FlexGrid::clearAll()
{
    clearSpans();
    header_->clearSpans();
    // clearContents drops every item, heading rows included; fillItems then puts back empty items,
    // headings with the button colour.
    clearContents();
    fillItems();
}

void FlexGrid::sortRows(int col, Qt::SortOrder order)
{
    // Needs a valid column and at least two data rows; one heading row with two rows leaves a
    // single data row, so nothing happens.
    if (col < 0 || col >= columnCount() || rowCount() - fixedRows_ < 2)
        return;
    QList<QList<QTableWidgetItem *>> rows;
    for (int r = fixedRows_; r < rowCount(); ++r) {
        QList<QTableWidgetItem *> items;
        for (int c = 0; c < columnCount(); ++c)
            items << takeItem(r, c);
        rows << items;
    }
    QCollator collator(locale());
    // Numeric mode compares digit runs by value, so "9" sorts before "10".
    collator.setNumericMode(true);
    // stable_sort keeps rows with equal texts in their former order; descending swaps the
    // arguments instead of negating the result, which keeps that true.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
        const QString ta = a[col] ? a[col]->text() : QString();
        const QString tb = b[col] ? b[col]->text() : QString();
        return order == Qt::AscendingOrder ? collator.compare(ta, tb) < 0
                                           : collator.compare(tb, ta) < 0;
    });
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < columnCount(); ++c)
            setItem(fixedRows_ + i, c, rows[i][c]);
    // Cells that had no item come back null; fillItems makes them anew.
    fillItems();
}

void FlexGrid::setRowPosition(int row, int position)
{
    // position is the row's index after the move: with five rows, row 1 to position 3 is removed,
    // leaving 0,2,3,4, then inserted before 4, so rows 2 and 3 move up one.
    if (row < 0 || row >= rowCount() || position < 0 || position >= rowCount() || row == position)
        return;
    QList<QTableWidgetItem *> items;
    for (int c = 0; c < columnCount(); ++c)
        items << takeItem(row, c);
    // Kept across the removal and insertion, since the new row would take the default height.
    const int height = rowHeight(row);
    removeRow(row);
    insertRow(position);
    setRowHeight(position, height);
    for (int c = 0; c < columnCount(); ++c)
        setItem(position, c, items[c]);
    fillItems();
}

void FlexGrid::trackMouse(const QPoint &pos)
{
    const QModelIndex index = indexAt(pos);
    mouseRow_ = index.isValid() ? index.row() : -1;
    mouseCol_ = index.isValid() ? index.column() : -1;
}

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    trackMouse(event->position().toPoint());
    pressPoint_ = event->globalPosition().toPoint();
    // A right press with rightClickSelects_ off skips the base class, so the current cell stays.
    if (event->button() != Qt::RightButton || rightClickSelects_)
        QTableWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && mouseRow_ >= 0)
        emit cellClick(mouseRow_, mouseCol_);
    // The signals follow the base handling, so slots already see the new current cell.
    emit mouseDown(event->button(), mouseRow_, mouseCol_);
}

void FlexGrid::mouseMoveEvent(QMouseEvent *event)
{
    trackMouse(event->position().toPoint());
    QTableWidget::mouseMoveEvent(event);
}

// The press of a key on the current cell, reported as the mouse's press there is.
void FlexGrid::pressByKey(Qt::MouseButton button)
{
    mouseRow_ = currentRow();
    mouseCol_ = currentColumn();
    // The pop-up goes to the current cell's lower left on screen, not to the pointer.
    pressPoint_ = cellPopupPoint(this, currentIndex());
    if (button == Qt::LeftButton && mouseRow_ >= 0)
        emit cellClick(mouseRow_, mouseCol_);
    emit mouseDown(button, mouseRow_, mouseCol_);
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    // A key isMenuKey accepts acts as a right press and, with clickByKeys_, one isClickKey accepts
    // as a left press; neither reaches the base class.
    if (isMenuKey(event)) {
        pressByKey(Qt::RightButton);
        return;
    }
    if (clickByKeys_ && isClickKey(event)) {
        pressByKey(Qt::LeftButton);
        return;
    }
    const int before = currentRow();
    QTableWidget::keyPressEvent(event);
    // Only a change of row is reported: a move along the row, or a typed search that finds
    // nothing, sends nothing.
    if (currentRow() >= 0 && currentRow() != before)
        emit keyedRow(currentRow(), currentColumn());
}

// The first visible column right of the heading columns, or -1 when there is none.
int FlexGrid::firstDataCol() const
{
    for (int c = fixedCols_; c < columnCount(); ++c)
        if (!isColumnHidden(c))
            return c;
    return -1;
}

// Reached other than by the mouse, the grid starts on a data cell: the keys act on
// records, not headings. Tab reports the row it comes to, as the keys that move do.
void FlexGrid::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    // A click already picks its own cell, and a grid with no data row has nowhere to go.
    if (event->reason() == Qt::MouseFocusReason || rowCount() <= fixedRows_)
        return;
    const int before = currentRow();
    // A column must lie past the heading columns and be visible; -1, for no current cell, fails.
    const bool dataCol = currentColumn() >= fixedCols_ && !isColumnHidden(currentColumn());
    if (before < fixedRows_ || !dataCol) {
        const int col = dataCol ? currentColumn() : firstDataCol();
        if (col < 0)
            return;
        // qMax keeps a data row and turns a heading or missing row into the first row below the
        // headings, e.g. -1 becomes 1 with one heading row.
        setCurrentCell(qMax(before, fixedRows_), col);
    }
    const bool byTab = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (currentRow() != before || byTab)
        emit keyedRow(currentRow(), currentColumn());
}
