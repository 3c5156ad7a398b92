/*
 * Carries out the quotation lines' in-place editing on plain rows of the view, where data row r is
 * view[r - 1]. editorForColumn picks a column's editor, and nextColumnOnEnter and
 * previousColumnOnTab use it to walk the Enter order under the two rights flags. The number-box
 * helpers filter typed keys and pasted text. The pick functions read the t2w and w2d tables and
 * write the picked values into a line, and pickItem also moves rows and keeps the undo copy in
 * RowEditState.
 */
#include "quotation/editor/CellEditing.h"

#include "common/Numbers.h"
#include "platform/database/Database.h"
#include "quotation/editor/Pricing.h"

#include <qnamespace.h>

CellEditor editorForColumn(int col)
{
    switch (col) {
    case LineCol::Selector:
    case LineCol::Path:
    case LineCol::Amount:
    case LineCol::CostTotal:
        return CellEditor::None;
    case LineCol::Item:
        return CellEditor::Item;
    case LineCol::Spec:
        return CellEditor::Detail;
    case LineCol::Unit:
        return CellEditor::Unit;
    case LineCol::Ratio:
        return CellEditor::Ratio;
    case LineCol::Remark:
        return CellEditor::Remark;
    // Any column not listed here, including the Qty, Price and Cost columns, gets the number box.
    default:
        return CellEditor::Number;
    }
}

int nextColumnOnEnter(int col, bool noPriceRight, bool noCostRight)
{
    switch (editorForColumn(col)) {
    case CellEditor::Item:
    case CellEditor::Detail:
    case CellEditor::Unit:
    case CellEditor::Ratio:
        return col + 1;
    case CellEditor::Number:
        break;
    // This branch is reached only for the remark editor and for columns without an editor.
    default:
        return -1;
    }
    // The number box skips the computed columns and the ones the rights hide.
    if (noPriceRight && noCostRight)
        return col == LineCol::Qty ? col + 6 : col + 1;
    if (noPriceRight || noCostRight) {
        if (noPriceRight && (col == LineCol::Qty || col == LineCol::Cost))
            return col + 3;
        if (noCostRight && col == LineCol::Price)
            return col + 5;
        return col + 1;
    }
    // With both rights held, Enter from Price or Cost skips the computed column right after it.
    return (col == LineCol::Price || col == LineCol::Cost) ? col + 2 : col + 1;
}

int previousColumnOnTab(int col, bool noPriceRight, bool noCostRight)
{
    // Walks the Enter chain from Item while each step moves right, and stops at the first -1 or
    // backward step. Item itself, and any column not on the chain, therefore gives -1.
    for (int c = LineCol::Item, n; (n = nextColumnOnEnter(c, noPriceRight, noCostRight)) > c; c = n)
        if (n == col)
            return c;
    return -1;
}

static bool numberBoxKeeps(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'.';
}

bool numberKeyRefused(int key, Qt::KeyboardModifiers modifiers, const QString &keyText)
{
    // Shortcuts pass through untouched, so Ctrl+V still reaches the paste handling.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return false;
    default:
        break;
    }
    if (keyText.isEmpty())
        return false;
    // A key that types several characters at once, such as an input-method commit, is refused
    // whole.
    if (keyText.size() != 1)
        return true;
    const QChar c = keyText.at(0);
    return !(numberBoxKeeps(c) || c == u'\b' || c == u'\r' || c == u'\n');
}

std::optional<QString> numberBoxPaste(const QString &text)
{
    // A sign or an exponent is no figure the box takes.
    const std::optional<QString> plain = TypedNumberText(text);
    // The normalized text must still be only digits and points, so a sign left in it makes the
    // paste fail instead of being dropped.
    if (!plain || numberBoxText(*plain) != *plain)
        return std::nullopt;
    return plain;
}

QString numberBoxText(const QString &text)
{
    // Text pasted from a Chinese document often has its figures full width.
    QString kept;
    // Characters that are not figures are dropped rather than refused, so a number broken by other
    // text is glued back together.
    for (QChar c : PlainFigures(text))
        if (numberBoxKeeps(c))
            kept += c;
    return kept;
}

std::optional<QString> ratioCellText(const QString &typed)
{
    // A blank entry empties the cell rather than being refused.
    if (PlainFigures(typed).trimmed().isEmpty())
        return QString();
    return TypedNumberText(typed);
}

QString startCostEditor(GridRow &line)
{
    // An existing cost is returned unchanged, and CostTotal is left as it is.
    if (!line[LineCol::Cost].isEmpty())
        return line[LineCol::Cost];
    line[LineCol::Cost] = line[LineCol::Price];
    // A heading line (no quantity, no price) has no cost total, so it shows and prints no 0.
    const bool heading = line[LineCol::Qty].isEmpty() && line[LineCol::Price].isEmpty();
    line[LineCol::CostTotal] = heading
        ? QString()
        : NumberText(ReadNumber(line[LineCol::Qty]) * ReadNumber(line[LineCol::Price]));
    return line[LineCol::Cost];
}

std::optional<WorkItemFacts> lookupWorkItem(const Database &db, const QString &item, DbError *error)
{
    const Recordset rs = db.query(QStringLiteral("SELECT u, c, s FROM t2w WHERE w = ?"), {item}, error);
    if (rs.eof())
        return std::nullopt;
    // A row without a unit, cost or ratio gives an empty unit and 0.
    return WorkItemFacts{rs.text(0), rs.field(1).toDouble(), rs.field(2).toDouble()};
}

QStringList loadItemList(const Database &db, const QString &shownPath, DbError *error)
{
    // Searches from the deepest name back to the root. For "A‧B‧C" it queries C, then B, then A,
    // and the first kind that has rows wins.
    const QStringList names = shownPath.split(QChar(0x2027));
    for (int i = int(names.size()) - 1; i >= 0; --i) {
        DbError e;
        const Recordset rs = db.query(QStringLiteral("SELECT w FROM t2w WHERE t = ?"), {names[i]}, &e);
        if (e) {
            if (error)
                *error = e;
            return {};
        }
        // A kind with no items is skipped, while a read error stops the search with an empty list.
        if (rs.recordCount() == 0)
            continue;
        QStringList items;
        for (const QVariantList &row : rs.rows())
            items.append(row.value(0).toString());
        return items;
    }
    return {};
}

QStringList loadDetailList(const Database &db, const QString &item, DbError *error)
{
    const Recordset rs = db.query(QStringLiteral("SELECT d FROM w2d WHERE w = ?"), {item}, error);
    QStringList details;
    for (const QVariantList &row : rs.rows())
        details.append(row.value(0).toString());
    return details;
}

int moveNamelessRowsDown(QList<GridRow> &view, int row)
{
    int at = row;
    // Walks upward so that moving row r to the end leaves the rows still to be visited above it in
    // place. For row 5 with rows 2 and 4 nameless, the line ends at row 3.
    for (int r = row - 1; r >= 1; --r) {
        if (view[r - 1][LineCol::Item].isEmpty()) {
            view.move(r - 1, view.size() - 1);
            --at;
        }
    }
    return at;
}

ItemPickResult pickItem(QList<GridRow> &view, int row, RowEditState &st,
                        const QString &editorText, const QString &item, bool kindsOnly,
                        const Database &db, DbError *error)
{
    ItemPickResult result;
    result.row = row;
    // An out-of-range row changes nothing: no undo copy is kept and filled stays false.
    if (row < 1 || row > int(view.size()))
        return result;
    // The undo copy is taken before any column of the line is written.
    saveUndoRow(st, view, row);
    GridRow &line = view[row - 1];
    result.itemText = kindsOnly ? editorText + item : item;
    line[LineCol::Item] = result.itemText;
    line[LineCol::VocabItem] = item;

    const std::optional<WorkItemFacts> facts = lookupWorkItem(db, item, error);
    // For an unknown item, or a failed read, 品名 is written but no rows move and EditRow is not
    // updated.
    if (!facts)
        return result;
    line[LineCol::Spec].clear();
    line[LineCol::Unit] = facts->unit;
    // The cost and ratio as the vocabulary holds them: a cost of 12,345,678 stays so.
    line[LineCol::Cost] = NumberText(facts->cost);
    line[LineCol::Ratio] = NumberText(facts->ratio);
    line[LineCol::Qty] = QStringLiteral("1");
    RecalcAfterPick(line);

    result.filled = true;
    // This runs only after every write to the line, because the move invalidates the line's
    // position.
    result.row = moveNamelessRowsDown(view, row);
    // The undo names the picked line where it now stands.
    if (hasUndoRow(st))
        st.UndoRow[0] = QString::number(result.row);
    st.EditRow = result.row;
    return result;
}

bool pickDetail(GridRow &line, const QString &detail, const Database &db, DbError *error)
{
    line[LineCol::Spec] = detail;
    const QString item = line[LineCol::VocabItem];
    DbError e;
    const Recordset addOn =
        db.query(QStringLiteral("SELECT c FROM w2d WHERE d = ? AND w = ?"), {detail, item}, &e);
    const Recordset base =
        e ? Recordset() : db.query(QStringLiteral("SELECT c FROM t2w WHERE w = ?"), {item}, &e);
    if (e && error)
        *error = e;
    // 規格 keeps the detail even when the cost is not found, and the old cost then stays.
    if (e || addOn.eof() || base.eof())
        return false;
    // A base cost of 100 and an add-on of 20 give a cost of 120.
    line[LineCol::Cost] = NumberText(base.field(0).toDouble() + addOn.field(0).toDouble());
    RecalcAfterPick(line);
    return true;
}
