#pragma once
// The row commands of the quotation grid's pop-up (insert, insert copied, delete, copy,
// paste, undo), the row selection they act on and the grid's mouse rules, as plain
// functions on the view's data rows. Rows are numbered from 1: data row r is view[r - 1];
// 0 names the header row.
#include "quotation/editor/LineGrid.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

// The columns a copy carries: 品名 to 備註.
constexpr int CopyFirstCol = LineCol::Item;
constexpr int CopyLastCol = LineCol::Remark;
constexpr int CopyWidth = CopyLastCol - CopyFirstCol + 1;   // 10

// The grid's editing state that the mouse, the editors and the row commands share.
struct RowEditState {
    int EditRow = 0;       // the row of the last press (the pop-up's row)
    int EditCol = 0;
    // The first and last row whose selector the grid highlighted when the pop-up opened;
    // -1 and 0 when none.
    int RowSelStart = -1;
    int RowSelEnd = 0;

    QList<QStringList> CopyBuffer;   // copied rows, CopyWidth texts each
    int CopyFirst = 0;
    int CopyLast = 0;
    bool CopyFilled = false;

    // [0] the row the last item pick changed, [1..10] its columns 2..11 before the pick;
    // all empty when that line was empty.
    QStringList UndoRow = QStringList(11);

    // The view was rebuilt (another node shown, a document opened or started): rows,
    // selection and the undo line of the old view mean nothing in the new one. The copy
    // buffer survives, so rows copied in one leaf can be pasted in another.
    void viewRebuilt();
};

// Which entries of the row pop-up are enabled when it opens.
struct RowMenuState {
    bool insertEmpty = true;   // mInsQ
    bool insertCopied = false; // mInsQcp
    bool del = false;          // mDelQ
    bool copy = false;         // mCpq
    bool paste = false;        // mPstQ
    bool undo = false;         // mUndo
    bool addToVocabulary = false; // mAdd2W
    bool operator==(const RowMenuState &) const = default;
};

// A selection to copy or delete exists: rows were highlighted by their selectors.
bool hasRowSelection(const RowEditState &st);
bool hasUndoRow(const RowEditState &st);
RowMenuState rowMenuState(const RowEditState &st, bool addToVocabularyOffered);

// The rows a copy or delete acts on: the smaller to the larger of RowSelStart and
// RowSelEnd, the header row taken as row 1 and clipped to the view. False when there is
// no selection.
bool selectedRows(const RowEditState &st, int rowCount, int *lo, int *hi);

// The commands. Each returns true when the view changed (the caller sets the grid's
// columns up again); none recomputes totals.
bool copyRows(RowEditState &st, const QList<GridRow> &view);
bool pasteRows(RowEditState &st, QList<GridRow> &view);
bool insertCopiedRows(RowEditState &st, QList<GridRow> &view);
bool insertEmptyRow(RowEditState &st, QList<GridRow> &view);
bool deleteRows(RowEditState &st, QList<GridRow> &view);
bool undoItemPick(const RowEditState &st, QList<GridRow> &view);

// Keeps a copy of the line before an item pick changes it (all empty for an empty line).
void saveUndoRow(RowEditState &st, const QList<GridRow> &view, int row);

// A press on the grid's last row gives the grid ten more empty rows; true when it did.
bool growAtLastRow(QList<GridRow> &view, int row);

// What a mouse press on the grid leads to.
enum class PressAction {
    Nothing,          // path column, or a button other than left and right
    RefuseRootAlone,  // "請在左方建立區域或工種"
    RefuseInnerNode,  // the three-line warning
    OpenEditor,       // left press on an editable cell: open its editor
    HideEditors,      // left press on column 0, 金額, 成本複計 or the header row
    KeepEditors,      // right press outside column 0
    ShowRowMenu       // right press in column 0
};

struct PressOutcome {
    PressAction action = PressAction::Nothing;
    bool grew = false;   // ten rows were added below the pressed last row
};

inline const QString RootAloneMessage = QStringLiteral("請在左方建立區域或工種");
inline const QString RootAloneCaption = QStringLiteral("Vosk3");
inline const QString InnerNodeMessage =
    QStringLiteral("以下還有階層 無法修改\r\n請點取最低階層\r\n再行修改 OK ");

// The press rules: `rootAlone` the tree holds only the root, `leafShown` the view is a
// leaf's. Sets EditRow/EditCol as the press does and grows the grid on a left press on
// its last row; the row selection is the grid's own.
PressOutcome gridPress(RowEditState &st, QList<GridRow> &view, Qt::MouseButton button,
                       int row, int col, bool rootAlone, bool leafShown);
