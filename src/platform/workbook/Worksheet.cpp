/*
 * Edits one worksheet of an open workbook in place, working directly on its pugixml tree: cell
 * values, cell styles, merged areas, inserted rows, row heights, page breaks and the print area.
 * Rows are found through SheetPart::rows, a map from row number to row node that every helper
 * keeps in step with the order of sheetData; cells are found by reading their "r" reference, and
 * rows and cells are kept in ascending order. Every change sets the sheet's dirty flag, and
 * changes to defined names set workbookDirty. A style change never edits a shared format:
 * StylePart::derive gives the cell a new or reused cellXfs index. Measuring wrapped text needs a
 * loaded styles part and a running QGuiApplication.
 */
#include "platform/workbook/Worksheet.h"
#include "platform/workbook/CellText.h"
#include "platform/workbook/WorkbookParts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

using namespace workbook_detail;

namespace {

// Worksheet children in the order the file format requires.
const char *const ChildOrder[] = {
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState",
    "dataConsolidate", "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting",
    "dataValidations", "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter",
    "rowBreaks", "colBreaks", "customProperties", "cellWatches", "ignoredErrors", "smartTags",
    "drawing", "legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects",
    "controls", "webPublishItems", "tableParts", "extLst"};

// Linear search of ChildOrder; a name not in the list ranks -1.
int childRank(const char *name)
{
    for (int i = 0; i < int(std::size(ChildOrder)); ++i)
        if (std::strcmp(ChildOrder[i], name) == 0)
            return i;
    return -1;
}

// The worksheet child `name`, created at its place when missing.
pugi::xml_node sheetChild(SheetPart *s, const char *name)
{
    // A missing child goes before the first element child ranked after it, so the file's required
    // order holds. Children of unknown name rank -1 and are passed over. For example, adding
    // "mergeCells" (rank 14) to a sheet holding sheetData (5) and pageMargins (20) places it
    // between the two; with nothing ranked after it, it is appended.
    pugi::xml_node ws = s->doc.child("worksheet");
    if (pugi::xml_node c = ws.child(name))
        return c;
    const int rank = childRank(name);
    for (pugi::xml_node c = ws.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && childRank(c.name()) > rank)
            return ws.insert_child_before(name, c);
    return ws.append_child(name);
}

// An existing attribute keeps its place and only its value changes; a missing one is appended.
void setAttr(pugi::xml_node n, const char *name, const char *value)
{
    pugi::xml_attribute a = n.attribute(name);
    (a ? a : n.append_attribute(name)).set_value(value);
}

void setAttr(pugi::xml_node n, const char *name, int value)
{
    pugi::xml_attribute a = n.attribute(name);
    (a ? a : n.append_attribute(name)).set_value(value);
}

int columnOf(const char *ref)
{
    return cellColumn(ref);
}

// Always a two-corner reference, so a one-cell range reads "A1:A1".
std::string mergeRef(const CellRange &r)
{
    return refOf(r.top, r.left) + ':' + refOf(r.bottom, r.right);
}

// Rows and columns are 1-based and bounded by the sheet's size.
bool inSheet(int row, int column)
{
    return row >= 1 && row <= CellRange::MaxRows && column >= 1 && column <= CellRange::MaxColumns;
}

// A null node when the row has no element, so callers can chain child lookups on it and get null
// results.
pugi::xml_node findRow(const SheetPart *s, int row)
{
    auto it = s->rows.find(row);
    return it == s->rows.end() ? pugi::xml_node() : it->second;
}

// lower_bound gives the first row numbered at or above `row`; a new row is inserted before that
// row's node, or appended when none follows, so the document order matches the map's order. The
// same iterator serves as the map's insertion hint.
pugi::xml_node rowFor(SheetPart *s, int row)
{
    auto it = s->rows.lower_bound(row);
    if (it != s->rows.end() && it->first == row)
        return it->second;
    pugi::xml_node r = it == s->rows.end() ? s->sheetData.append_child("row")
                                           : s->sheetData.insert_child_before("row", it->second);
    r.append_attribute("r") = row;
    s->rows.emplace_hint(it, row, r);
    return r;
}

// Cells are kept in column order, so the scan stops at the first cell past `column`. A null row
// yields no children and an empty result.
pugi::xml_node findCell(pugi::xml_node row, int column)
{
    for (pugi::xml_node c = row.child("c"); c; c = c.next_sibling("c")) {
        const int col = columnOf(c.attribute("r").value());
        if (col == column)
            return c;
        if (col > column)
            break;
    }
    return {};
}

// The style a new cell of the row and column starts with: the row's, else the column's.
int defaultStyle(const SheetPart *s, pugi::xml_node row, int column)
{
    // The row's own style counts only when customFormat marks it; otherwise the first col element
    // covering the column wins, and 0 means the default format.
    if (row.attribute("customFormat").as_bool())
        return row.attribute("s").as_int();
    for (pugi::xml_node c : s->doc.child("worksheet").child("cols").children("col"))
        if (column >= c.attribute("min").as_int() && column <= c.attribute("max").as_int())
            return c.attribute("style").as_int();
    return 0;
}

pugi::xml_node cellFor(SheetPart *s, int row, int column)
{
    // The row is created when missing, and the new cell is inserted before the first cell to its
    // right, keeping column order.
    pugi::xml_node r = rowFor(s, row);
    pugi::xml_node before;
    for (pugi::xml_node c = r.child("c"); c; c = c.next_sibling("c")) {
        const int col = columnOf(c.attribute("r").value());
        if (col == column)
            return c;
        if (col > column) {
            before = c;
            break;
        }
    }
    pugi::xml_node c = before ? r.insert_child_before("c", before) : r.append_child("c");
    c.append_attribute("r") = refOf(row, column).c_str();
    // Style 0 is the default, so the attribute is written only for a nonzero style.
    if (const int style = defaultStyle(s, r, column))
        c.append_attribute("s") = style;
    r.remove_attribute("spans");   // only a hint, and no longer true
    return c;
}

// Drops the type and every child (v, f, is); "r" and the style "s" stay, so the cell keeps its
// format.
void clearValue(pugi::xml_node cell)
{
    cell.remove_attribute("t");
    while (pugi::xml_node c = cell.first_child())
        cell.remove_child(c);
}

// Fifteen significant digits hide binary noise: 0.1+0.2, stored as 0.30000000000000004, reads
// "0.3".
QString numberText(double v)
{
    return QString::number(v, 'g', 15);
}

// Moves the row of every cell reference at or below `from` down by n. References are the
// file's own plain form: "A1", "A1:B2", "$A$1:$G$39", "$8:$10", space-separated lists.
QString shiftRows(const QString &refs, int from, int n)
{
    // Matches an optional "$", up to three column letters, an optional "$" and the row digits. For
    // shiftRows("$A$1:$G$39", 10, 3) only 39 is at or below row 10, giving "$A$1:$G$42"; "$8:$10"
    // with from 9 and n 2 gives "$8:$12". Text between matches is copied unchanged.
    static const QRegularExpression corner(QStringLiteral("(\\$?[A-Za-z]{0,3}\\$?)(\\d+)"));
    QString out;
    qsizetype last = 0;
    for (auto it = corner.globalMatch(refs); it.hasNext();) {
        const auto m = it.next();
        out += refs.mid(last, m.capturedStart() - last);
        // A reference moved past the last row stays on the sheet's last row, as a range
        // down to the sheet's end does.
        const qint64 row = m.captured(2).toLongLong();
        out += m.captured(1) + QString::number(row >= from ? std::min<qint64>(row + n, CellRange::MaxRows) : row);
        last = m.capturedEnd();
    }
    return out + refs.mid(last);
}

std::string shiftRows(const char *refs, int from, int n)
{
    return shiftRows(QString::fromUtf8(refs), from, n).toStdString();
}

// Sheet-qualified references in a defined name's formula: 'name'!ref or name!ref.
QString shiftDefinedName(const QString &formula, const QString &sheet, int from, int n)
{
    // Group 1 is a sheet name, either quoted with '' standing for one quote or an unquoted run
    // without spaces, quotes or operators; group 2 is a cell, column or row reference, optionally
    // a range. Everything up to group 2, the name and "!" included, is copied as written, and only
    // group 2 is moved when the unquoted name equals `sheet`. For example, 'Bob''s'!$A$5 names the
    // sheet Bob's.
    static const QRegularExpression qualified(QStringLiteral(
        "('(?:[^']|'')+'|[^\\s'!:,()=+\\-*/&^<>;\"]+)!(\\$?[A-Za-z]{0,3}\\$?\\d*(?::\\$?[A-Za-z]{0,3}\\$?\\d*)?)"));
    QString out;
    qsizetype last = 0;
    for (auto it = qualified.globalMatch(formula); it.hasNext();) {
        const auto m = it.next();
        QString name = m.captured(1);
        if (name.startsWith('\''))
            name = name.mid(1, name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        out += formula.mid(last, m.capturedStart(2) - last);
        out += name == sheet ? shiftRows(m.captured(2), from, n) : m.captured(2);
        last = m.capturedEnd();
    }
    return out + formula.mid(last);
}

// Counts the list's `child` elements and writes that number to each attribute in `attrs`.
void setCount(pugi::xml_node list, const char *child, std::initializer_list<const char *> attrs)
{
    int n = 0;
    for (pugi::xml_node c = list.child(child); c; c = c.next_sibling(child))
        ++n;
    for (const char *a : attrs)
        setAttr(list, a, n);
}

} // namespace

namespace workbook_detail {

// A sheet without a dimension element is left as it is.
void updateDimension(SheetPart &s)
{
    pugi::xml_node dim = s.doc.child("worksheet").child("dimension");
    if (!dim)
        return;
    int top = 0, bottom = 0, left = 0, right = 0;
    // The map runs in ascending row order, so `top` is the first row holding a cell and `bottom`
    // the last; `left` and `right` are the smallest and largest columns over every cell. Rows
    // without cells are ignored. For cells B2 and D5 the result is "B2:D5"; a single cell C3 gives
    // "C3".
    for (const auto &[r, row] : s.rows)
        for (pugi::xml_node c = row.child("c"); c; c = c.next_sibling("c")) {
            const int col = columnOf(c.attribute("r").value());
            if (!top)
                top = r;
            bottom = r;
            left = left ? std::min(left, col) : col;
            right = std::max(right, col);
        }
    // A sheet without cells still states a dimension, "A1".
    if (!top) {
        setAttr(dim, "ref", "A1");
        return;
    }
    const std::string ref = top == bottom && left == right
        ? refOf(top, left) : refOf(top, left) + ":" + refOf(bottom, right);
    setAttr(dim, "ref", ref.c_str());
}

} // namespace workbook_detail

namespace {

// A cell's value as text: a number as its text, rich text as its runs joined.
QString cellText(const WorkbookData &data, pugi::xml_node c, bool *ok = nullptr)
{
    // A missing cell reads as empty. An inline string is read from its "is" item; any other cell
    // without a "v" is empty.
    if (!c)
        return {};
    const char *type = c.attribute("t").value();
    const char *v = c.child("v").text().get();
    if (std::strcmp(type, "inlineStr") == 0)
        return stringItemText(c.child("is"));
    if (!c.child("v"))
        return {};
    // A shared-string index past the table's end gives empty text and sets *ok to false, when ok
    // is given.
    if (std::strcmp(type, "s") == 0) {
        const size_t i = size_t(c.child("v").text().as_ullong());
        if (i < data.sharedStrings.size())
            return data.sharedStrings[i];
        if (ok)
            *ok = false;
        return {};
    }
    if (std::strcmp(type, "str") == 0 || std::strcmp(type, "e") == 0 || std::strcmp(type, "d") == 0)
        return decodeText(v);
    if (std::strcmp(type, "b") == 0)
        return std::strcmp(v, "1") == 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // An untyped cell is a number, shown through numberText; a value that does not parse as a
    // number is returned as written.
    bool numeric = false;
    const double d = QByteArray(v).toDouble(&numeric);
    return numeric ? numberText(d) : QString::fromUtf8(v);
}

} // namespace

QString Worksheet::name() const
{
    return sheet_ ? sheet_->name : QString();
}

// *ok starts true whenever the sheet and position are valid, and cellText sets it false only on a
// bad shared-string index, so a missing cell gives empty text with ok true.
QString Worksheet::text(int row, int column, bool *ok) const
{
    if (ok)
        *ok = sheet_ && inSheet(row, column);
    if (!sheet_ || !inSheet(row, column))
        return {};
    return cellText(*data_, findCell(findRow(sheet_, row), column), ok);
}

// The cell is created, with its default style, even when the text is empty; empty text leaves it
// styled but valueless.
bool Worksheet::setText(int row, int column, const QString &text)
{
    if (!sheet_ || !inSheet(row, column))
        return false;
    pugi::xml_node c = cellFor(sheet_, row, column);
    clearValue(c);
    sheet_->dirty = true;
    if (text.isEmpty())
        return true;
    // An inline string: no shared-string table to keep in step, and never a formula.
    setAttr(c, "t", "inlineStr");
    pugi::xml_node t = c.append_child("is").append_child("t");
    const std::string encoded = encodeText(text);
    // Leading or trailing whitespace, runs of two spaces, tabs and newlines are marked
    // xml:space="preserve" so they are kept as written.
    if (!encoded.empty() && (std::isspace(static_cast<unsigned char>(encoded.front()))
                             || std::isspace(static_cast<unsigned char>(encoded.back()))
                             || encoded.find("  ") != std::string::npos
                             || encoded.find_first_of("\t\n") != std::string::npos))
        t.append_attribute("xml:space") = "preserve";
    t.text().set(encoded.c_str());
    return true;
}

bool Worksheet::setNumber(int row, int column, double value)
{
    // Infinite and NaN values are refused, and the cell is left unchanged.
    if (!sheet_ || !inSheet(row, column) || !std::isfinite(value))
        return false;
    pugi::xml_node c = cellFor(sheet_, row, column);
    clearValue(c);
    char buf[32];
    // to_chars writes the shortest text that reads back as the same double, with one byte kept for
    // the terminator. The "value == 0" test turns -0 into 0 so "-0" is never stored. No "t"
    // attribute is set, which makes the cell a number.
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, value == 0 ? 0.0 : value);
    *r.ptr = '\0';
    c.append_child("v").text().set(buf);
    sheet_->dirty = true;
    return true;
}

bool Worksheet::setValue(int row, int column, const QVariant &value)
{
    // A null variant empties the cell. The listed numeric types become numbers; every other type,
    // bool included, is stored as its toString text.
    if (value.isNull())
        return clear(row, column);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return setNumber(row, column, value.toDouble());
    default:
        return setText(row, column, value.toString());
    }
}

bool Worksheet::clear(int row, int column)
{
    // Success even when no cell exists; an existing cell keeps its element and style and loses
    // only its value.
    if (!sheet_ || !inSheet(row, column))
        return false;
    if (pugi::xml_node c = findCell(findRow(sheet_, row), column)) {
        clearValue(c);
        sheet_->dirty = true;
    }
    return true;
}

namespace {

// Copies the source to each target (the source's size, all below, above or beside it):
// values, every cell's style and the merged areas inside the source; any merge a target
// cuts into is undone first. The source's cells and merges are collected once, so many
// copies cost one pass each rather than a pass over all earlier copies.
void copyToTargets(SheetPart *s, const CellRange &source, const std::vector<CellRange> &targets)
{
    // A source that shares rows with a target is taken aside first; otherwise its cells
    // are copied straight into place (a page block below its template).
    bool sharesRows = false;
    // A source that shares rows with any target is copied into `scratch`, because emptying that
    // target could delete source cells before they are copied.
    for (const CellRange &t : targets)
        sharesRows = sharesRows || (source.top <= t.bottom && t.top <= source.bottom);
    struct Taken {
        int row, column;       // in the source
        pugi::xml_node cell;   // the source cell, or its copy in `scratch`
    };
    pugi::xml_document scratch;
    std::vector<Taken> taken;
    // Gathers the source's cells row by row in column order, stopping within a row at the first
    // cell past the right edge.
    for (auto it = s->rows.lower_bound(source.top); it != s->rows.end() && it->first <= source.bottom; ++it)
        for (pugi::xml_node c = it->second.child("c"); c; c = c.next_sibling("c")) {
            const int col = columnOf(c.attribute("r").value());
            if (col < source.left)
                continue;
            if (col > source.right)
                break;
            taken.push_back({it->first, col, sharesRows ? scratch.append_copy(c) : c});
        }

    for (const CellRange &target : targets) {
        // dRow and dCol move a source position onto the target; source A1:B2 with target top-left
        // A10 gives dRow 9 and dCol 0, so B2 lands on B11.
        const int dRow = target.top - source.top;
        const int dCol = target.left - source.left;
        // Empty the target, then place the copies row by row, in column order.
        for (auto it = s->rows.lower_bound(target.top); it != s->rows.end() && it->first <= target.bottom; ++it)
            for (pugi::xml_node c = it->second.child("c"); c;) {
                // The next sibling is taken before the cell may be removed. Every cell in the
                // target is dropped, so target positions that the source leaves empty lose their
                // value and style.
                pugi::xml_node next = c.next_sibling("c");
                const int col = columnOf(c.attribute("r").value());
                if (col > target.right)
                    break;
                if (col >= target.left)
                    it->second.remove_child(c);
                c = next;
            }
        // `taken` is grouped by ascending row, so each destination row is created once and its
        // copies are inserted together after the last cell left of the target, keeping column
        // order.
        for (size_t i = 0; i < taken.size();) {
            const int row = taken[i].row + dRow;
            pugi::xml_node r = rowFor(s, row);
            r.remove_attribute("spans");
            pugi::xml_node after;   // last cell left of the target in this row
            for (pugi::xml_node c = r.child("c"); c && columnOf(c.attribute("r").value()) < target.left; c = c.next_sibling("c"))
                after = c;
            for (; i < taken.size() && taken[i].row + dRow == row; ++i) {
                // With no cell left of the target, the first copy becomes the row's first cell.
                after = after ? r.insert_copy_after(taken[i].cell, after) : r.prepend_copy(taken[i].cell);
                // A formula would need its references moved; the copy keeps the value shown.
                if (after.remove_child("f") && !after.child("v") && std::strcmp(after.attribute("t").value(), "inlineStr") != 0)
                    after.remove_attribute("t");
                setAttr(after, "r", refOf(row, taken[i].column + dCol).c_str());
            }
        }
    }

    // Merged areas: those inside the source are repeated in each target, after any merge
    // a target cuts into is undone.
    pugi::xml_node merges = s->doc.child("worksheet").child("mergeCells");
    // Merges wholly inside the source are collected for repeating; a merge touching any target is
    // removed. A merge inside the source that a target also overlaps is removed and then added
    // again through `inside`.
    std::vector<CellRange> inside;
    for (pugi::xml_node m = merges.child("mergeCell"); m;) {
        pugi::xml_node next = m.next_sibling("mergeCell");
        const CellRange r = mergeRange(m.attribute("ref").value());
        if (r.isValid() && source.contains(r.top, r.left) && source.contains(r.bottom, r.right))
            inside.push_back(r);
        if (r.isValid() && std::any_of(targets.begin(), targets.end(), [&](const CellRange &t) { return r.intersects(t); }))
            merges.remove_child(m);
        m = next;
    }
    // mergeCells is created at its place only when there are merges to repeat.
    if (!inside.empty()) {
        merges = sheetChild(s, "mergeCells");
        for (const CellRange &target : targets) {
            const int dRow = target.top - source.top;
            const int dCol = target.left - source.left;
            for (const CellRange &r : inside)
                merges.append_child("mergeCell").append_attribute("ref") =
                    mergeRef(CellRange(r.top + dRow, r.left + dCol, r.bottom + dRow, r.right + dCol)).c_str();
        }
    }
    // `merges` may be a null node when the sheet had no mergeCells; otherwise an emptied list is
    // removed and a non-empty one gets its count set.
    if (merges) {
        if (merges.child("mergeCell"))
            setCount(merges, "mergeCell", {"count"});
        else
            merges.parent().remove_child(merges);
    }
    s->dirty = true;
}

} // namespace

bool Worksheet::copyRange(const CellRange &source, const CellRange &destination)
{
    if (!sheet_ || !source.isValid() || !destination.isValid())
        return false;
    // The target has the source's size at the destination's top-left corner; the destination's
    // bottom and right are not used.
    const CellRange target(destination.top, destination.left, source.bottom + destination.top - source.top,
                           source.right + destination.left - source.left);
    if (!target.isValid())
        return false;
    copyToTargets(sheet_, source, {target});
    return true;
}

bool Worksheet::copyRangeDown(const CellRange &source, int copies)
{
    // A negative count is refused; zero copies succeed without a change.
    if (!sheet_ || !source.isValid() || copies < 0)
        return false;
    std::vector<CellRange> targets;
    const int h = source.rowCount();
    // Copies that would pass the sheet's last row are not made.
    for (int i = 1; i <= copies && source.bottom + qint64(i) * h <= CellRange::MaxRows; ++i)
        targets.emplace_back(source.top + i * h, source.left, source.bottom + i * h, source.right);
    if (!targets.empty())
        copyToTargets(sheet_, source, targets);
    // False when fewer copies fit than were asked for; the copies that fit are still made.
    return int(targets.size()) == copies;
}

bool Worksheet::mergeCells(const CellRange &range)
{
    // A single cell is no merge and is refused.
    if (!sheet_ || !range.isValid() || range.bottom > CellRange::MaxRows || range.right > CellRange::MaxColumns
        || (range.rowCount() == 1 && range.columnCount() == 1))
        return false;
    pugi::xml_node merges = sheetChild(sheet_, "mergeCells");
    // Every existing merge that overlaps the new one is removed first, so merged areas never
    // overlap.
    for (pugi::xml_node m = merges.child("mergeCell"); m;) {
        pugi::xml_node next = m.next_sibling("mergeCell");
        if (mergeRange(m.attribute("ref").value()).intersects(range))
            merges.remove_child(m);
        m = next;
    }
    merges.append_child("mergeCell").append_attribute("ref") = mergeRef(range).c_str();
    setCount(merges, "mergeCell", {"count"});
    sheet_->dirty = true;
    return true;
}

bool Worksheet::insertRows(int row, int count)
{
    // The new rows, and every row moved down, stay on the sheet.
    if (!sheet_ || row < 1 || row > CellRange::MaxRows || count < 1 || count > CellRange::MaxRows - row + 1)
        return false;
    // The last row in use must also stay on the sheet after moving: with row 100 in use, at most
    // MaxRows - 100 rows can be inserted above it.
    const int lastUsed = sheet_->rows.empty() ? 0 : sheet_->rows.rbegin()->first;
    if (lastUsed >= row && count > CellRange::MaxRows - lastUsed)
        return false;

    // Renumber the rows from `row` down.
    std::map<int, pugi::xml_node> rows;
    for (auto it = sheet_->rows.begin(); it != sheet_->rows.end(); ++it) {
        if (it->first < row) {
            rows.emplace_hint(rows.end(), it->first, it->second);
            continue;
        }
        const int moved = it->first + count;
        setAttr(it->second, "r", moved);
        for (pugi::xml_node c = it->second.child("c"); c; c = c.next_sibling("c"))
            setAttr(c, "r", refOf(moved, columnOf(c.attribute("r").value())).c_str());
        rows.emplace_hint(rows.end(), moved, it->second);
    }
    sheet_->rows = std::move(rows);

    // The new rows take the row above's height and formats, without its values.
    if (pugi::xml_node above = findRow(sheet_, row - 1)) {
        for (int r = row; r < row + count; ++r) {
            pugi::xml_node n = rowFor(sheet_, r);
            for (pugi::xml_attribute a : above.attributes())
                if (std::strcmp(a.name(), "r") != 0 && std::strcmp(a.name(), "spans") != 0)
                    n.append_copy(a);
            for (pugi::xml_node c = above.child("c"); c; c = c.next_sibling("c"))
                if (c.attribute("s").as_int() != 0) {
                    pugi::xml_node nc = n.append_child("c");
                    nc.append_attribute("r") = refOf(r, columnOf(c.attribute("r").value())).c_str();
                    nc.append_attribute("s") = c.attribute("s").value();
                }
        }
    }

    pugi::xml_node ws = sheet_->doc.child("worksheet");
    // Merged areas, hyperlinks, conditional formats and data validations follow the moved rows
    // through shiftRows.
    for (pugi::xml_node m : ws.child("mergeCells").children("mergeCell"))
        setAttr(m, "ref", shiftRows(m.attribute("ref").value(), row, count).c_str());
    for (pugi::xml_node h : ws.child("hyperlinks").children("hyperlink"))
        setAttr(h, "ref", shiftRows(h.attribute("ref").value(), row, count).c_str());
    for (pugi::xml_node f : ws.children("conditionalFormatting"))
        setAttr(f, "sqref", shiftRows(f.attribute("sqref").value(), row, count).c_str());
    for (pugi::xml_node v : ws.child("dataValidations").children("dataValidation"))
        setAttr(v, "sqref", shiftRows(v.attribute("sqref").value(), row, count).c_str());
    // A break belongs to the row below it (break id = that row - 1).
    // Numbers read as the file holds them, whatever their size: none is moved past the
    // sheet's last row.
    for (pugi::xml_node b : ws.child("rowBreaks").children("brk"))
        if (const qint64 id = b.attribute("id").as_llong(); id + 1 >= row)
            setAttr(b, "id", int(std::min<qint64>(id + count, CellRange::MaxRows - 1)));
    // Column breaks with a "max" (the last row they reach) at or past `row` grow by count only
    // when the new max stays on the sheet.
    for (pugi::xml_node b : ws.child("colBreaks").children("brk"))
        if (const qint64 max = b.attribute("max").as_llong(); b.attribute("max") && max >= row && max + count <= CellRange::MaxRows)
            setAttr(b, "max", int(max + count));

    // The workbook's defined names that name this sheet are shifted as well; workbookDirty is set
    // only when a formula's text changed.
    pugi::xml_node names = data_->workbookXml.child("workbook").child("definedNames");
    for (pugi::xml_node n : names.children("definedName")) {
        const QString before = QString::fromUtf8(n.text().get());
        const QString after = shiftDefinedName(before, sheet_->name, row, count);
        if (after != before) {
            n.text().set(after.toUtf8().constData());
            data_->workbookDirty = true;
        }
    }
    sheet_->dirty = true;
    return true;
}

double Worksheet::rowHeight(int row, bool *ok) const
{
    // An invalid row gives 0 and, when ok is given, false.
    if (ok)
        *ok = sheet_ && row >= 1 && row <= CellRange::MaxRows;
    if (!sheet_ || row < 1 || row > CellRange::MaxRows)
        return 0;
    const pugi::xml_node r = findRow(sheet_, row);
    // The row's own "ht" wins; then the sheet's defaultRowHeight; then 15 points.
    if (r.attribute("ht"))
        return r.attribute("ht").as_double();
    const pugi::xml_node f = sheet_->doc.child("worksheet").child("sheetFormatPr");
    return f.attribute("defaultRowHeight") ? f.attribute("defaultRowHeight").as_double() : 15.0;
}

bool Worksheet::setRowHeight(int row, double points)
{
    // The negated test also refuses NaN.
    if (!sheet_ || row < 1 || row > CellRange::MaxRows || !(points >= 0 && points <= MaxRowHeight))
        return false;
    pugi::xml_node r = rowFor(sheet_, row);
    char buf[32];
    // Shortest round-trip text; customHeight marks the height as set rather than measured.
    const auto res = std::to_chars(buf, buf + sizeof buf - 1, points);
    *res.ptr = '\0';
    setAttr(r, "ht", buf);
    setAttr(r, "customHeight", "1");
    sheet_->dirty = true;
    return true;
}

namespace {

// Width of a column in digit widths of the sheet's font, as the file states it.
double columnWidth(const SheetPart *s, int column)
{
    // The first col element covering the column gives the width, 8.43 when it states none; then
    // defaultColWidth; then baseColWidth (8 when absent) plus 0.43, so a sheet without
    // sheetFormatPr reads 8.43.
    const pugi::xml_node ws = s->doc.child("worksheet");
    for (pugi::xml_node c : ws.child("cols").children("col"))
        if (column >= c.attribute("min").as_int() && column <= c.attribute("max").as_int())
            return c.attribute("width").as_double(8.43);
    const pugi::xml_node f = ws.child("sheetFormatPr");
    return f.attribute("defaultColWidth").as_double(f.attribute("baseColWidth").as_double(8) + 0.43);
}

// The style of the cell, or the one a new cell there starts with.
int cellStyle(const SheetPart *s, int row, int column)
{
    // A missing cell takes the row's or column's default style, as a new cell there would.
    const pugi::xml_node r = findRow(s, row);
    const pugi::xml_node cell = findCell(r, column);
    return cell ? cell.attribute("s").as_int() : defaultStyle(s, r, column);
}

// `text` laid out in a cell of that style in the column: its font, its column's width.
CellText::Wrapped wrapIn(const WorkbookData &data, const SheetPart *s, int style, int column, const QString &text)
{
    // The text's font comes from the style's fontId; the column width is converted to points using
    // font 0 of the style list.
    const QFont font = data.styles.font(data.styles.xf(style).attribute("fontId").as_int());
    return CellText::wrap(text, font, CellText::columnPoints(columnWidth(s, column), data.styles.font(0)));
}

// The texts are measured with the fonts the desktop draws with.
bool canMeasure(const WorkbookData &data)
{
    // qobject_cast yields null when the running application is only a QCoreApplication, or when
    // none runs.
    return data.styles.isLoaded() && qobject_cast<QGuiApplication *>(QCoreApplication::instance());
}

} // namespace

double Worksheet::wrappedTextHeight(int row, int column, const QString &text) const
{
    // 0 when nothing can be measured, including empty text.
    if (text.isEmpty() || !sheet_ || !inSheet(row, column) || !canMeasure(*data_))
        return 0;
    const CellText::Wrapped wrapped = wrapIn(*data_, sheet_, cellStyle(sheet_, row, column), column, text);
    return wrapped.height(wrapped.lines());
}

QStringList Worksheet::splitWrappedText(int row, int column, const QString &text, double points) const
{
    // When measuring is not possible, the whole text is one piece.
    if (!sheet_ || !inSheet(row, column) || !canMeasure(*data_))
        return {text};
    const CellText::Wrapped wrapped = wrapIn(*data_, sheet_, cellStyle(sheet_, row, column), column, text);
    const int lines = wrapped.linesIn(points);
    QStringList pieces;
    // Each piece holds up to `lines` wrapped lines starting at their first line's start in
    // lineStarts; the last piece runs to the text's end.
    for (int first = 0; first < wrapped.lines(); first += lines) {
        const int from = wrapped.lineStarts[first];
        const int to = first + lines < wrapped.lines() ? wrapped.lineStarts[first + lines] : int(text.size());
        QString piece = text.mid(from, to - from);
        // A piece that ends where the text broke its line leaves the break out.
        if (to < text.size() && piece.endsWith(u'\n'))
            piece.chop(piece.endsWith(QStringLiteral("\r\n")) ? 2 : 1);
        else if (to < text.size() && piece.endsWith(u'\r'))
            piece.chop(1);
        pieces << piece;
    }
    return pieces;
}

bool Worksheet::fitRowHeight(int row)
{
    if (!sheet_ || !inSheet(row, 1) || !canMeasure(*data_))
        return false;
    double needed = 0;
    // Only cells whose format wraps text and whose text is not empty count; the tallest wrapped
    // height wins.
    for (pugi::xml_node c = findRow(sheet_, row).child("c"); c; c = c.next_sibling("c")) {
        const int style = c.attribute("s").as_int();
        if (!data_->styles.xf(style).child("alignment").attribute("wrapText").as_bool())
            continue;
        const QString text = cellText(*data_, c);
        if (text.isEmpty())
            continue;
        const CellText::Wrapped wrapped = wrapIn(*data_, sheet_, style, columnOf(c.attribute("r").value()), text);
        needed = qMax(needed, wrapped.height(wrapped.lines()));
    }
    // The row only grows, never shrinks, and is capped at MaxRowHeight; a row already tall enough
    // returns true unchanged.
    return needed <= rowHeight(row) || setRowHeight(row, qMin(needed, MaxRowHeight));
}

namespace {

// A length of the format's "universal measure" ("297mm", "11in", "21cm") in points; 0 when
// the text is none.
double measurePoints(const char *text)
{
    // A number with an optional fraction and a unit, spaces allowed around both. "297mm" is 297 ×
    // 72 / 25.4 ≈ 841.9 points; "pc" and "pi" are both 12 points.
    static const QRegularExpression measure(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]*)?)\\s*(mm|cm|in|pt|pc|pi)\\s*$"));
    const auto m = measure.match(QString::fromUtf8(text));
    if (!m.hasMatch())
        return 0;
    static const std::map<QString, double> points{{QStringLiteral("mm"), 72 / 25.4}, {QStringLiteral("cm"), 72 / 2.54},
                                                  {QStringLiteral("in"), 72}, {QStringLiteral("pt"), 1},
                                                  {QStringLiteral("pc"), 12}, {QStringLiteral("pi"), 12}};
    return m.captured(1).toDouble() * points.at(m.captured(2));
}

// The paper of a page setup, portrait, in points (width, height).
std::pair<double, double> paperPoints(pugi::xml_node setup)
{
    // A paper of the template's own size.
    const double width = measurePoints(setup.attribute("paperWidth").value());
    // A stated custom paper size is used only when both width and height read as positive lengths.
    const double height = measurePoints(setup.attribute("paperHeight").value());
    if (width > 0 && height > 0)
        return {width, height};
    // The format's paper numbers, at the sizes the spreadsheet prints them.
    static const std::map<int, std::pair<double, double>> papers{
        {1, {612, 792}}, {2, {612, 792}}, {3, {792, 1224}}, {4, {1224, 792}}, {5, {612, 1008}},
        {6, {396, 612}}, {7, {522, 756}}, {8, {841.9, 1190.5}}, {9, {595.3, 841.9}},
        {10, {595.3, 841.9}}, {11, {419.6, 595.3}}, {12, {728.5, 1031.8}}, {13, {515.9, 728.5}},
        {14, {612, 936}}, {15, {609.4, 779.6}}, {16, {720, 1008}}, {17, {792, 1224}}, {18, {612, 792}},
        {19, {279, 639}}, {20, {297, 684}}, {21, {324, 747}}, {22, {342, 792}}, {23, {360, 828}},
        {24, {1224, 1584}}, {25, {1584, 2448}}, {26, {2448, 3168}}, {27, {311.8, 623.6}},
        {28, {459.2, 649.2}}, {29, {918.5, 1298.2}}, {30, {649.2, 918.5}}, {31, {323.1, 459.2}},
        {32, {323.1, 649.2}}, {33, {708.7, 1000.7}}, {34, {498.9, 708.7}}, {35, {498.9, 354.4}},
        {36, {311.8, 651.9}}, {37, {279, 540}}, {38, {261, 468}}, {39, {1071, 792}}, {40, {612, 864}},
        {41, {612, 936}}, {42, {708.7, 1000.7}}, {43, {567, 419.6}}, {44, {648, 792}}, {45, {720, 792}},
        {46, {1080, 792}}, {47, {623.6, 623.6}}, {50, {684, 864}}, {51, {684, 1080}},
        {52, {841.7, 1296}}, {53, {666.1, 912.8}}, {54, {612, 792}}, {55, {595.3, 841.9}},
        {56, {684, 864}}, {57, {643.4, 1009.2}}, {58, {864.5, 1380.4}}, {59, {612, 913.7}},
        {60, {595.3, 935.5}}, {61, {419.6, 595.3}}, {62, {515.9, 728.5}}, {63, {912.8, 1261.4}},
        {64, {493.3, 666.1}}, {65, {569.8, 782.4}}, {66, {1190.5, 1683.8}}, {67, {841.9, 1190.5}},
        {68, {912.8, 1261.4}}, {69, {567, 419.6}}, {70, {297.6, 419.6}}, {75, {792, 612}},
        {76, {1190.5, 841.9}}, {77, {841.9, 595.3}}, {78, {595.3, 419.6}}, {79, {1031.8, 728.5}},
        {80, {728.5, 515.9}}, {81, {419.6, 283.4}}, {82, {419.6, 567}}, {83, {419.6, 297.6}},
        {88, {362.9, 515.9}}, {89, {515.9, 362.9}}, {90, {864, 792}}};
    // A missing or unparsable paperSize reads as 0, which the table does not hold.
    if (const auto paper = papers.find(setup.attribute("paperSize").as_int(0)); paper != papers.end())
        return paper->second;
    // Unstated or not known: the spreadsheet prints its own default paper, Letter or A4;
    // the smaller of the two in either direction.
    return {595.3, 792};
}

} // namespace

double Worksheet::pageRowsHeight() const
{
    if (!sheet_)
        return 0;
    const pugi::xml_node ws = sheet_->doc.child("worksheet");
    const pugi::xml_node setup = ws.child("pageSetup");
    const auto [width, height] = paperPoints(setup);
    // The paper sizes are portrait, so landscape uses the width as the page's height.
    const bool landscape = std::strcmp(setup.attribute("orientation").value(), "landscape") == 0;
    const pugi::xml_node margins = ws.child("pageMargins");
    // Margins are inches, 0.75 by default, times 72 points. For A4 portrait without margins
    // stated: 841.9 − 1.5 × 72 = 733.9 points.
    const double points = (landscape ? width : height)
        - (margins.attribute("top").as_double(0.75) + margins.attribute("bottom").as_double(0.75)) * 72;
    // A fit to the page only shrinks the rows, so a page holds at least the unscaled height.
    const bool fit = ws.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").as_bool();
    // The scale is a percentage: at 50, the same page holds 733.9 × 100 / 50 = 1467.8 points of
    // rows. A scale of zero or below gives 0.
    const double scale = fit ? 100 : setup.attribute("scale").as_double(100);
    return scale > 0 ? qMax(0.0, points * 100 / scale) : 0;
}

namespace {

// Manual breaks at the ids (ascending). The list is kept in id order, as the file format
// writes it; an id already listed becomes manual. The counts are set once.
void addBreaks(SheetPart *s, const char *listName, const std::vector<int> &ids, int max)
{
    // No ids means no change, and no break list is created.
    if (ids.empty())
        return;
    pugi::xml_node list = sheetChild(s, listName);
    // Existing breaks by id; lower_bound finds the first id at or above the new one, so the new
    // break is inserted before it and the list stays in id order.
    std::map<int, pugi::xml_node> byId;
    for (pugi::xml_node b = list.child("brk"); b; b = b.next_sibling("brk"))
        byId.emplace(b.attribute("id").as_int(), b);
    for (const int id : ids) {
        auto it = byId.lower_bound(id);
        if (it != byId.end() && it->first == id) {
            setAttr(it->second, "man", "1");
            continue;
        }
        pugi::xml_node b = it != byId.end() ? list.insert_child_before("brk", it->second) : list.append_child("brk");
        b.append_attribute("id") = id;
        b.append_attribute("max") = max;
        b.append_attribute("man") = "1";
        byId.emplace_hint(it, id, b);
    }
    // manualBreakCount counts every break marked manual, old and new.
    int manual = 0;
    for (pugi::xml_node x : list.children("brk"))
        manual += x.attribute("man").as_bool();
    setCount(list, "brk", {"count"});
    setAttr(list, "manualBreakCount", manual);
    s->dirty = true;
}

} // namespace

bool Worksheet::addHorizontalPageBreak(int row)
{
    // A break above row 1 is no break.
    if (!sheet_ || row < 2 || row > CellRange::MaxRows)
        return false;
    // A break above row `row` has id row − 1 and spans up to column MaxColumns − 1.
    addBreaks(sheet_, "rowBreaks", {row - 1}, CellRange::MaxColumns - 1);
    return true;
}

bool Worksheet::addHorizontalPageBreaks(const QList<int> &rows)
{
    if (!sheet_)
        return false;
    std::vector<int> ids;
    // Rows off the sheet or above row 2 are dropped, and the rest sorted and deduplicated.
    for (const int row : rows)
        if (row >= 2 && row <= CellRange::MaxRows)
            ids.push_back(row - 1);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    addBreaks(sheet_, "rowBreaks", ids, CellRange::MaxColumns - 1);
    // False when any row was dropped or repeated, though the valid breaks are still added; an
    // empty list succeeds without a change.
    return int(ids.size()) == rows.size();
}

bool Worksheet::addVerticalPageBreak(int column)
{
    if (!sheet_ || column < 2 || column > CellRange::MaxColumns)
        return false;
    // The column break before `column` has id column − 1 and spans up to row MaxRows − 1.
    addBreaks(sheet_, "colBreaks", {column - 1}, CellRange::MaxRows - 1);
    return true;
}

int Worksheet::lastRowWithValue() const
{
    if (!sheet_)
        return 0;
    // Searches from the last row up; a cell counts when it has any child (value, formula or inline
    // string), so styled empty cells do not.
    for (auto it = sheet_->rows.rbegin(); it != sheet_->rows.rend(); ++it)
        for (pugi::xml_node c = it->second.child("c"); c; c = c.next_sibling("c"))
            if (c.first_child())
                return it->first;
    return 0;
}

bool Worksheet::setPrintArea(const CellRange &range)
{
    const QString from = CellRange::cellName(range.top, range.left);
    const QString to = CellRange::cellName(range.bottom, range.right);
    // An empty cell name from CellRange refuses the corner it names.
    if (!sheet_ || from.isEmpty() || to.isEmpty() || range.bottom < range.top || range.right < range.left)
        return false;
    // The sheet's position in `sheets` becomes the defined name's localSheetId.
    int index = 0;
    while (index < int(data_->sheets.size()) && data_->sheets[index].get() != sheet_)
        ++index;
    auto absolute = [](int row, int column) {
        return QStringLiteral("$%1$%2").arg(CellRange::columnName(column)).arg(row);
    };
    // The sheet name is quoted with its quotes doubled: sheet Bob's with A1:G39 gives
    // 'Bob''s'!$A$1:$G$39.
    const QString formula = QStringLiteral("'%1'!%2:%3")
                                .arg(QString(sheet_->name).replace(QStringLiteral("'"), QStringLiteral("''")),
                                     absolute(range.top, range.left), absolute(range.bottom, range.right));
    pugi::xml_node book = data_->workbookXml.child("workbook");
    pugi::xml_node names = book.child("definedNames");
    if (!names)
        names = book.insert_child_after("definedNames", book.child("sheets"));
    pugi::xml_node name;
    // An existing print area for this sheet is overwritten; when several match, the last one is
    // used.
    for (pugi::xml_node n : names.children("definedName"))
        if (QLatin1String(n.attribute("name").value()) == QLatin1String("_xlnm.Print_Area")
            && n.attribute("localSheetId").as_int(-1) == index)
            name = n;
    if (!name) {
        name = names.append_child("definedName");
        name.append_attribute("name") = "_xlnm.Print_Area";
        name.append_attribute("localSheetId") = index;
    }
    name.text().set(formula.toUtf8().constData());
    data_->workbookDirty = true;
    return true;
}

template <typename F> bool Worksheet::changeStyle(int row, int column, F change)
{
    if (!sheet_ || !inSheet(row, column) || !data_->styles.isLoaded())
        return false;
    // The cell is created first, so a missing cell starts from its row's or column's default
    // style.
    pugi::xml_node c = cellFor(sheet_, row, column);
    const int index = data_->styles.derive(c.attribute("s").as_int(), change);
    if (index < 0)
        return false;
    // Index 0 is the default format, so the attribute is removed rather than written as 0.
    if (index == 0)
        c.remove_attribute("s");
    else
        setAttr(c, "s", index);
    sheet_->dirty = true;
    return true;
}

bool Worksheet::setHorizontalAlignment(int row, int column, Alignment alignment)
{
    // Indexed by the alignment's value; General removes the attribute instead.
    static const char *const names[] = {"general", "left", "center", "right"};
    return changeStyle(row, column, [&](pugi::xml_node xf) {
        pugi::xml_node a = xf.child("alignment");
        if (!a)
            a = xf.prepend_child("alignment");   // alignment comes first among an xf's children
        if (alignment == Alignment::General)
            a.remove_attribute("horizontal");
        else
            setAttr(a, "horizontal", names[int(alignment)]);
        setAttr(xf, "applyAlignment", "1");
    });
}

bool Worksheet::setWrapText(int row, int column, bool wrap)
{
    return changeStyle(row, column, [&](pugi::xml_node xf) {
        pugi::xml_node a = xf.child("alignment");
        if (!a)
            a = xf.prepend_child("alignment");
        a.remove_attribute("shrinkToFit");   // the two exclude each other
        // Turning wrap off only removes wrapText; the alignment element stays.
        if (wrap)
            setAttr(a, "wrapText", "1");
        else
            a.remove_attribute("wrapText");
        setAttr(xf, "applyAlignment", "1");
    });
}

bool Worksheet::setNumberFormat(int row, int column, const QString &format)
{
    if (format.isEmpty() || !sheet_ || !inSheet(row, column) || !data_->styles.isLoaded())
        return false;
    // The id is found or added before the cell changes; -1 means no id is left, and the cell is
    // untouched.
    const int id = data_->styles.numberFormatId(format);
    return id >= 0 && changeStyle(row, column, [&](pugi::xml_node xf) {
        setAttr(xf, "numFmtId", id);
        setAttr(xf, "applyNumberFormat", "1");
    });
}

bool Worksheet::setBold(int row, int column, bool bold)
{
    bool ok = true;
    const bool done = changeStyle(row, column, [&](pugi::xml_node xf) {
        // When no font can be had, the derived format uses font 0 and the call returns false.
        const int font = data_->styles.fontWithBold(xf.attribute("fontId").as_int(), bold);
        ok = font >= 0;
        setAttr(xf, "fontId", std::max(font, 0));
        setAttr(xf, "applyFont", "1");
    });
    return done && ok;
}

bool Worksheet::setThinBorders(const CellRange &range)
{
    // Ranges over one million cells are refused before any change.
    if (!sheet_ || !range.isValid() || qint64(range.rowCount()) * range.columnCount() > 1000000)
        return false;
    bool ok = true;
    // Every cell is styled even after one fails; `ok` collects both changeStyle's result and the
    // border lookup's.
    for (int r = range.top; r <= range.bottom; ++r)
        for (int c = range.left; c <= range.right; ++c)
            ok = changeStyle(r, c, [&](pugi::xml_node xf) {
                const int border = data_->styles.borderThinAround(xf.attribute("borderId").as_int());
                ok = ok && border >= 0;
                setAttr(xf, "borderId", std::max(border, 0));
                setAttr(xf, "applyBorder", "1");
            }) && ok;
    return ok;
}
