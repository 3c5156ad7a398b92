#pragma once
// The arithmetic of quotation lines and of the lines in view: the recomputation of a
// line after an edit under the calculation modes, the four view totals, and the two
// rescaling commands. Plain functions on view rows; the quotation window holds the rows
// and shows the results.
#include "common/Numbers.h"
#include "platform/dialogs/Dialogs.h"
#include "quotation/editor/LineGrid.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The six entries of the menu 計算設定(&C), three pairs of which one entry each is checked.
enum class CalcEntry { mEpCr, mEpCc, mEcCp, mEcCr, mErCp, mErCc };

inline const QString CalcMenuCaption = QStringLiteral("計算設定(&C)");
QString CalcEntryName(CalcEntry entry);     // "mEpCr" ...
QString CalcEntryCaption(CalcEntry entry);  // "改單價  固定成本  變比例" ...
inline const QList<CalcEntry> CalcEntries = {CalcEntry::mEpCr, CalcEntry::mEpCc,
                                             CalcEntry::mEcCp, CalcEntry::mEcCr,
                                             CalcEntry::mErCp, CalcEntry::mErCc};

// Which entry of each pair is checked; the first of each pair when the window loads.
struct CalcModes {
    bool priceKeepsCost = true;   // mEpCr, else mEpCc
    bool costKeepsRatio = true;   // mEcCp, else mEcCr
    bool ratioKeepsCost = true;   // mErCp, else mErCc

    bool isChecked(CalcEntry entry) const;
    // Checks the entry and unchecks its partner; checking the checked entry keeps it.
    void check(CalcEntry entry);
};

// Recomputes one computed cell (6 單價 .. 10 比例) of the line from its other cells;
// any other column leaves the line alone.
void RecalcCell(GridRow &row, int column);

// The cells recomputed, in order, after the user edits `column` of a line (5, 6, 8 or
// 10); empty for every other column.
QList<int> RecalcOrder(int editedColumn, const CalcModes &modes);
// Runs RecalcCell over RecalcOrder.
void RecalcAfterEdit(GridRow &row, int editedColumn, const CalcModes &modes);
// After an item or detail pick: 單價, 金額, 成本複計.
void RecalcAfterPick(GridRow &row);

// The figures a quotation may hold are those that fit (FigureFits of common/Numbers):
// what the window and the prints show in full and add exactly. The document's 金額 and
// 成本複計, each counted by its size, add up below 10^15, so that every total of any part
// of it (a view, a group, the whole) fits as well.

// Σ|金額| (whole, as counted) and Σ|成本複計| of lines.
struct FigureTotals {
    double amount = 0;
    double cost = 0;
};
FigureTotals FigureTotalsOf(const QList<GridRow> &rows);

// Why `text` typed into column `col` of the line cannot stand ("" when it can): the text
// itself does not fit, or a figure that the edit recomputes, or the document's totals
// would pass the limit. `others` is what every other line of the document adds to them.
// A document already past the limit takes any edit that does not raise its totals.
QString TypedFigureProblem(const GridRow &line, int col, const QString &text,
                           const CalcModes &modes, const FigureTotals &others);

// The document's totals taken past the limit by a change that raised them ("" when not).
QString TotalsProblem(const FigureTotals &was, const FigureTotals &is);

// Why a line as an item or detail pick has filled it cannot stand ("" when it can): a
// figure that does not fit ("成本超過 15 位數"), or the document's totals raised past the
// limit (`was` before the pick, `is` after it).
QString PickedFigureProblem(const GridRow &line, const FigureTotals &was, const FigureTotals &is);

// The first figure of the lines that does not fit, or their totals past the limit,
// described for the user ("" when all fit).
QString LinesFigureProblem(const QList<GridRow> &rows);

// The number cells (數量 .. 比例) of a stored document's lines as they were meant: a
// figure written with groups, in full-width figures or with a character that shows
// nothing ("1,000,000", "１２", a control character before "5") takes its plain form
// ("1000000"), so that it counts as it shows; each such cell is named with the number it
// counts as now, since the totals may change with it. The cells that still read no number
// whole ("1,50", "3元", "1.2.3") are named with the number they count as, for the user to
// mend; they stay as the file holds them.
struct StoredFigures {
    QStringList rewritten;
    QStringList notNumbers;
};
StoredFigures ReadStoredFigures(QList<GridRow> &rows);

// The message that tells those cells (and the page end's, PageEndNotNumbers) on opening;
// each list shows its first few.
QString StoredFiguresMessage(const StoredFigures &figures);

// The rights flags that decide what prices and costs a user may see.
struct PriceRights {
    bool noPrice = false;   // NoPriceRight: bit 0 of the user's rights is clear
    bool noCost = false;    // NoCostRight: bit 1 is clear
};
PriceRights PriceRightsOf(qint16 userRights);

// The texts and visibility of the four total labels lbSumT, lbCsumT, lbProT, lbScT.
struct ViewTotals {
    QString sum, cost, profit, ratio;
    bool sumShown = true, costShown = true, profitShown = true, ratioShown = true;
};
// `rows` are the data rows of the view (not the header row). Each total is the exact
// sum of the cells' values, rounded once; a 金額 counts whole, as it is shown and
// printed (a stored document may hold one with decimals).
ViewTotals UpdateViewTotals(const QList<GridRow> &rows, PriceRights rights);

// The amount and cost totals of the view kept up to date as its rows change, so that a
// keystroke costs the same in a view of 10,000 lines as in one of 100: each row's 金額
// and 成本複計 are kept as numbers beside their text, and a changed row takes its old
// numbers out of the exact sums and puts its new ones in.
class ViewSums {
public:
    // Reads every row anew: a view shown, rows inserted, deleted or rescaled.
    void rebuild(const QList<GridRow> &rows);
    // Row `index` (from 0) of the rows read has new cell texts.
    void rowChanged(qsizetype index, const GridRow &row);
    qsizetype rowCount() const { return amounts_.size(); }
    double amount() const { return amount_.value(); }
    double cost() const { return cost_.value(); }
    // The rows' 金額 and 成本複計 counted by their size, and those of row `index` alone.
    FigureTotals sizes() const;
    FigureTotals sizesOf(qsizetype index) const;

private:
    QList<double> amounts_, costs_;
    ExactSum amount_, cost_;
};

// The same labels from the kept sums; equal to UpdateViewTotals over the rows.
ViewTotals UpdateViewTotals(const ViewSums &sums, PriceRights rights);

// A message box a command shows: text, caption, icon.
struct Notice {
    QString text;
    QString caption = Dialogs::AppTitle;
    Dialogs::Icon icon = Dialogs::Icon::Warning;
    bool operator==(const Notice &) const = default;
};

inline const QString RatioPrompt = QStringLiteral("請輸入比例係數");
inline const QString TotalPrompt = QStringLiteral("請輸入金額");
inline const QString RescalePlaceMessage = QStringLiteral("修改比例只能在最上層或最底層修改 OK ");
inline const QString NotANumberMessage = QStringLiteral("請輸入數字");
inline const QString ZeroTotalMessage = QStringLiteral("合計為 0, 無法依金額調整比例");

// A line with no content in columns 2..12; the rescaling commands leave it alone.
bool IsEmptyLine(const GridRow &row);

// What a rescaling command works on. `buffer` is the line buffer; it changes only when
// the root is shown.
struct RescaleTarget {
    QList<GridRow> view;
    QList<GridRow> buffer;
    bool rootShown = false;   // SelectedIndex is 1
    bool leafShown = false;   // SelectedIsLeaf
    QString sum;              // the caption of lbSumT
    FigureTotals outside;     // what the lines outside a leaf's view add to the totals
};

// The steps of the commands on rows, for a typed answer that is a number.
void SetRatioOnView(QList<GridRow> &view, const QString &typed);
void SetRatioOnBuffer(QList<GridRow> &buffer, const QString &typed);
float ScaleFactor(const QString &typed, const QString &sum);
void ScaleView(QList<GridRow> &view, float factor);
void ScaleBuffer(QList<GridRow> &buffer, float factor);

// The dialogue of a command, with the boxes given as functions: `ask` shows an input
// box with the prompt and returns the answer ("" when empty or cancelled), `tell`
// shows a message box. Returns true when the target's rows changed; the caller then
// takes them back and runs UpdateViewTotals. The caller hides the cell editors first.
// An answer that would give a line that fits a figure that does not, or take the
// document's totals past the limit, is refused with a message and changes nothing.
using AskFn = std::function<QString(const QString &prompt)>;
using TellFn = std::function<void(const Notice &notice)>;
bool RunRatioCommand(RescaleTarget &target, const AskFn &ask, const TellFn &tell);
bool RunScaleCommand(RescaleTarget &target, const AskFn &ask, const TellFn &tell);
