#pragma once
// In-place editing of the quotation lines: which editor a column gets, where Enter goes,
// what the number box lets through, the cost editor's start, and the item and detail
// picks with their vocabulary lookups. Plain functions on the view's data rows (data row
// r is view[r - 1]); the window's editors only show these texts.
#include "quotation/editor/LineGrid.h"
#include "quotation/editor/RowCommands.h"

#include <QList>
#include <Qt>
#include <QString>
#include <QStringList>
#include <optional>

class Database;
struct DbError;

// The editor of a line column.
enum class CellEditor {
    None,    // 0 selector, 1 path, 7 金額, 9 成本複計
    Item,    // 2 品名: text box T with the item list (and, kinds only, the area list)
    Detail,  // 3 規格: cbD
    Unit,    // 4 單位: cbU
    Number,  // 5 數量, 6 單價, 8 成本 and any column not named: txt
    Ratio,   // 10 比例: cbS
    Remark   // 11 備註: cbPs
};
CellEditor editorForColumn(int col);

// The column Enter moves to from the editor of `col`, under the rights flags; -1 when
// Enter does nothing there (the remark editor).
int nextColumnOnEnter(int col, bool noPriceRight, bool noCostRight);

// The column Shift+Tab moves back to from the editor of `col`: the one whose Enter leads
// to `col`; -1 at the row's first editor.
int previousColumnOnTab(int col, bool noPriceRight, bool noCostRight);

// The number box takes digits "0" to "9", ".", Backspace and Enter; every other
// typed character is refused with a beep. `key` is the key's code and `keyText` its
// text: the keys that move or delete (arrows, Home, End, Delete, Backspace, Tab), keys
// that type nothing and shortcuts (Ctrl+A, Ctrl+V...) are not the filter's business.
bool numberKeyRefused(int key, Qt::KeyboardModifiers modifiers, const QString &keyText);
// What the number box keeps of a text: its digits and points, full-width ones ("１２．５")
// as their plain forms.
QString numberBoxText(const QString &text);
// A pasted text as the number box takes it: a number as a person writes one, without a
// sign or exponent (blanks and a line end around it, groups of three, full-width forms), in
// plain digits and point ("1,500\r\n" → "1500"); nullopt for any other text ("-500", "1/2",
// "2,5", "3元"), which the box refuses rather than read as a different number.
std::optional<QString> numberBoxPaste(const QString &text);

// The text the 比例 cell takes from its editor, typed or pasted: a number as a person
// writes one ("1,500", "１，５００．５", blanks around it) in plain figures ("1500",
// "1500.5"), so that the cell counts what it shows; "" for an editor left empty. nullopt
// for a text that reads no number whole ("1,50", "1.5倍", "1," on the way to "1,500"),
// which the cell does not take.
std::optional<QString> ratioCellText(const QString &typed);

// Opening the cost editor: an empty 成本 first takes the 單價 text and 成本複計 becomes
// 數量 × 單價, unrounded (empty for a line with neither). Returns the text the editor starts with.
QString startCostEditor(GridRow &line);

// The unit, base cost and ratio of a work item: the first t2w row with that item name,
// whatever its kind. A failed read gives nullopt with `error` set: it is not an unknown item.
struct WorkItemFacts {
    QString unit;
    double cost = 0;
    double ratio = 0;
};
std::optional<WorkItemFacts> lookupWorkItem(const Database &db, const QString &item, DbError *error);

// The items of the shown path's deepest work kind that has any: the path is split at
// "‧" and searched from its last name back to the root's. A failed read gives an empty
// list with `error` set.
QStringList loadItemList(const Database &db, const QString &shownPath, DbError *error);
// The details of a work item, in the database's order (empty with `error` set when unread).
QStringList loadDetailList(const Database &db, const QString &item, DbError *error);

// The item pick on line `row`. `editorText` is the item editor's text before the pick;
// in a kinds-only document the item's name is appended to it (an area picked first
// stands in front), otherwise it replaces it. Keeps the undo copy, writes 品名 and the
// hidden item name, then, when the vocabulary knows the item, fills 規格 (empty), 單位,
// 數量 1, 成本 and 比例 in 7 digits, recomputes 單價, 金額, 成本複計 and moves the nameless
// rows above the line to the end. The undo copy then names the line where it stands.
// A failed vocabulary read leaves the line as an unknown item's and sets `error`.
struct ItemPickResult {
    QString itemText;    // the new 品名, the editor's new text
    bool filled = false; // the vocabulary knew the item: the pick is complete
    int row = 0;         // the picked line's row after the nameless rows moved
};
ItemPickResult pickItem(QList<GridRow> &view, int row, RowEditState &st,
                        const QString &editorText, const QString &item, bool kindsOnly,
                        const Database &db, DbError *error);

// The detail pick on a line: 規格 takes the detail; when the vocabulary holds the detail
// of the line's item and the item itself, 成本 becomes base cost + add-on (7 digits) and
// 單價, 金額, 成本複計 are recomputed. Returns true when it did; a failed read sets `error`.
bool pickDetail(GridRow &line, const QString &detail, const Database &db, DbError *error);

// Moves the rows above `row` that have no item name to the end of the view; returns
// the row where the line of `row` then stands.
int moveNamelessRowsDown(QList<GridRow> &view, int row);
