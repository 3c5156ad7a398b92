/*
 * Implements the row commands over RowEditState and the view's rows. The pop-up's row is the
 * EditRow that gridPress set, and copy and delete act on the RowSelStart..RowSelEnd range through
 * selectedRows. Copy fills CopyBuffer with the columns from CopyFirstCol; paste and insert-copied
 * write it back at the command row. UndoRow holds one line saved by saveUndoRow before an item
 * pick: inserts move its row number, a paste over it drops it, and a delete or a rebuild clears
 * it.
 */
#include "quotation/editor/RowCommands.h"

#include <algorithm>

void RowEditState::viewRebuilt()
{
    EditRow = 0;
    EditCol = 0;
    RowSelStart = -1;
    RowSelEnd = 0;
    // Eleven empty strings, which hasUndoRow reads as no undo line.
    UndoRow = QStringList(11);
}

bool hasRowSelection(const RowEditState &st)
{
    // Start 0 with end 0, the header row alone, counts as no selection too.
    return st.RowSelStart != -1 && (st.RowSelStart != 0 || st.RowSelEnd != 0);
}

bool hasUndoRow(const RowEditState &st)
{
    return std::any_of(st.UndoRow.begin(), st.UndoRow.end(),
                       [](const QString &t) { return !t.isEmpty(); });
}

RowMenuState rowMenuState(const RowEditState &st, bool addToVocabularyOffered)
{
    RowMenuState m;
    m.insertCopied = m.paste = st.CopyFilled;
    m.del = m.copy = hasRowSelection(st);
    m.undo = hasUndoRow(st);
    m.addToVocabulary = addToVocabularyOffered;
    return m;
}

bool selectedRows(const RowEditState &st, int rowCount, int *lo, int *hi)
{
    if (!hasRowSelection(st) || rowCount < 1)
        return false;
    // A selection reaching the header row starts at row 1.
    int a = std::max(1, std::min(st.RowSelStart, st.RowSelEnd));
    // Clipped to the view: start 0, end 3 on five rows gives 1..3, while start 7, end 9 on five
    // rows gives a = 7, b = 5 and so no rows.
    int b = std::min(rowCount, std::max(st.RowSelStart, st.RowSelEnd));
    if (b < a)
        return false;
    *lo = a;
    *hi = b;
    return true;
}

bool copyRows(RowEditState &st, const QList<GridRow> &view)
{
    int lo = 0, hi = 0;
    if (!selectedRows(st, int(view.size()), &lo, &hi))
        return false;
    st.CopyFilled = true;
    st.CopyFirst = lo;
    st.CopyLast = hi;
    st.CopyBuffer.clear();
    for (int r = lo; r <= hi; ++r)
        st.CopyBuffer.append(view[r - 1].mid(CopyFirstCol, CopyWidth));
    return false;   // the grid does not change
}

// The row the pop-up was opened on, as a line row of the view.
static int commandRow(const RowEditState &st, const QList<GridRow> &view)
{
    // A press on the header row (EditRow 0) acts on row 1, and a row past the end acts on the last
    // row.
    return std::clamp(st.EditRow, 1, std::max(1, int(view.size())));
}

static void writeCopiedRows(RowEditState &st, QList<GridRow> &view, int from)
{
    for (int i = 0; i < st.CopyBuffer.size(); ++i) {
        GridRow &row = view[from - 1 + i];
        for (int j = 0; j < CopyWidth; ++j)
            row[CopyFirstCol + j] = st.CopyBuffer[i].value(j);
    }
    // Leaves EditRow on the row just after the written block.
    st.EditRow = from + int(st.CopyBuffer.size());
}

// Rows inserted at `at` move the line the undo names with them.
static void shiftUndoRow(RowEditState &st, int at, int count)
{
    if (!hasUndoRow(st))
        return;
    const int r = st.UndoRow[0].toInt();
    // Only lines at or after the insert point move: undo row 4 with two rows inserted at 3 becomes
    // row 6.
    if (r >= at)
        st.UndoRow[0] = QString::number(r + count);
}

bool pasteRows(RowEditState &st, QList<GridRow> &view)
{
    if (!st.CopyFilled || st.CopyBuffer.isEmpty())
        return false;
    const int n = int(st.CopyBuffer.size());
    const int at = commandRow(st, view);
    // The rows from `at` to the end number view.size() - at + 1; when fewer than n, n empty rows
    // are added. With five rows, at 4 and n 3: 1 < 2, so the view grows to eight.
    if (int(view.size()) - at < n - 1) {
        // The whole count is added; surplus empty rows are trimmed when the view is stored.
        for (int i = 0; i < n; ++i)
            view.append(emptyGridRow());
    }
    // The line the undo names is overwritten: there is nothing left to put back.
    if (hasUndoRow(st)) {
        const int r = st.UndoRow[0].toInt();
        if (r >= at && r < at + n)
            st.UndoRow = QStringList(11);
    }
    writeCopiedRows(st, view, at);
    return true;
}

bool insertCopiedRows(RowEditState &st, QList<GridRow> &view)
{
    if (!st.CopyFilled || st.CopyBuffer.isEmpty())
        return false;
    const int n = int(st.CopyBuffer.size());
    const int at = commandRow(st, view);
    for (int i = 0; i < n; ++i)
        view.insert(at - 1, emptyGridRow());
    shiftUndoRow(st, at, n);
    writeCopiedRows(st, view, at);
    return true;
}

bool insertEmptyRow(RowEditState &st, QList<GridRow> &view)
{
    const int at = commandRow(st, view);
    // Inserted in front of the command row, so the new empty row takes its number; EditRow is left
    // as it was.
    view.insert(at - 1, emptyGridRow());
    shiftUndoRow(st, at, 1);
    return true;
}

bool deleteRows(RowEditState &st, QList<GridRow> &view)
{
    int lo = 0, hi = 0;
    if (!selectedRows(st, int(view.size()), &lo, &hi))
        return false;
    // Deleting every row leaves one empty row, keeping the view at least one row long.
    if (hi - lo + 1 >= int(view.size()))
        view = {emptyGridRow()};
    else
        view.remove(lo - 1, hi - lo + 1);
    // Rows have moved: the old selection and the undo line no longer name what they did.
    st.viewRebuilt();
    return true;
}

bool undoItemPick(const RowEditState &st, QList<GridRow> &view)
{
    if (!hasUndoRow(st))
        return false;
    bool ok = false;
    const int r = st.UndoRow[0].toInt(&ok);
    // The saved number may be stale; it must parse and name a row still in the view.
    if (!ok || r < 1 || r > int(view.size()))
        return false;
    for (int j = 0; j < CopyWidth; ++j)
        view[r - 1][CopyFirstCol + j] = st.UndoRow[1 + j];
    return true;
}

void saveUndoRow(RowEditState &st, const QList<GridRow> &view, int row)
{
    // Cleared first, so a row outside the view or an empty line leaves no undo.
    st.UndoRow = QStringList(11);
    if (row < 1 || row > int(view.size()))
        return;
    const GridRow &line = view[row - 1];
    bool any = false;
    for (int c = CopyFirstCol; c <= CopyLastCol; ++c)
        any = any || !line.value(c).isEmpty();
    if (!any)
        return;
    st.UndoRow[0] = QString::number(row);
    for (int j = 0; j < CopyWidth; ++j)
        st.UndoRow[1 + j] = line.value(CopyFirstCol + j);
}

bool growAtLastRow(QList<GridRow> &view, int row)
{
    // Only a press on the very last row grows the view, by ten empty rows.
    if (row != int(view.size()))
        return false;
    for (int i = 0; i < 10; ++i)
        view.append(emptyGridRow());
    return true;
}

PressOutcome gridPress(RowEditState &st, QList<GridRow> &view, Qt::MouseButton button,
                       int row, int col, bool rootAlone, bool leafShown)
{
    PressOutcome out;
    // Returns before EditRow and EditCol are set, so the path column leaves the pop-up's row as it
    // was.
    if (col == LineCol::Path)
        return out;
    // Header presses (row 0) pass both refusals and reach the button rules.
    if (row != 0 && rootAlone) {
        out.action = PressAction::RefuseRootAlone;
        return out;
    }
    if (row != 0 && !leafShown) {
        out.action = PressAction::RefuseInnerNode;
        return out;
    }
    st.EditCol = col;
    st.EditRow = row;
    // A button other than left or right still records EditRow and EditCol, but its action stays
    // Nothing.
    if (button == Qt::LeftButton) {
        if (row >= 1 && col != LineCol::Selector && col != LineCol::Amount
            && col != LineCol::CostTotal) {
            out.grew = growAtLastRow(view, row);
            out.action = PressAction::OpenEditor;
        } else {
            out.action = PressAction::HideEditors;
        }
    } else if (button == Qt::RightButton) {
        // The row commands need a leaf view with lines to edit; the header row's
        // selector must not open them where a data row could not.
        if (col != LineCol::Selector)
            out.action = PressAction::KeepEditors;
        else if (rootAlone || !leafShown)
            out.action = PressAction::Nothing;
        else
            out.action = PressAction::ShowRowMenu;
    }
    return out;
}
