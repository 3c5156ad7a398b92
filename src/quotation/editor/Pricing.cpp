/*
 * Holds the line arithmetic of the quotation editor and the commands built on it. Six calc entries
 * on three flags choose which of price, cost and ratio follows an edit; RecalcOrder lists the
 * columns to recompute and RecalcCell derives each from the row's current numbers. The figure
 * checks test typed, picked, loaded or rescaled values against FigureFits, and the absolute amount
 * and cost totals against FigureLimit, before anything is kept. ViewSums holds per-row amounts and
 * cost totals with running ExactSums, so one edited row updates the view totals without a full
 * pass. The ratio and scale commands ask for a number, change a copy of the view and buffer, and
 * keep the copy only when no figure breaks.
 */
#include "quotation/editor/Pricing.h"

#include "common/Helpers.h"
#include "common/Numbers.h"
#include "quotation/editor/PageEnd.h"

#include <cmath>

// Returns the enum's own identifier as text; a value outside the six cases gives an empty string.
QString CalcEntryName(CalcEntry entry)
{
    switch (entry) {
    case CalcEntry::mEpCr: return QStringLiteral("mEpCr");
    case CalcEntry::mEpCc: return QStringLiteral("mEpCc");
    case CalcEntry::mEcCp: return QStringLiteral("mEcCp");
    case CalcEntry::mEcCr: return QStringLiteral("mEcCr");
    case CalcEntry::mErCp: return QStringLiteral("mErCp");
    case CalcEntry::mErCc: return QStringLiteral("mErCc");
    }
    return {};
}

QString CalcEntryCaption(CalcEntry entry)
{
    // Two blanks between the parts, as the menu has always shown them.
    switch (entry) {
    case CalcEntry::mEpCr: return QStringLiteral("改單價  固定成本  變比例");
    case CalcEntry::mEpCc: return QStringLiteral("改單價  固定比例  變成本");
    case CalcEntry::mEcCp: return QStringLiteral("改成本  固定比例  變單價");
    case CalcEntry::mEcCr: return QStringLiteral("改成本  固定單價  變比例");
    case CalcEntry::mErCp: return QStringLiteral("改比例  固定成本  變單價");
    case CalcEntry::mErCc: return QStringLiteral("改比例  固定單價  變成本");
    }
    return {};
}

// The six entries are three pairs on three flags, the two entries of a pair always checked
// opposite to each other, so each pair acts as a two-way radio group.
bool CalcModes::isChecked(CalcEntry entry) const
{
    switch (entry) {
    case CalcEntry::mEpCr: return priceKeepsCost;
    case CalcEntry::mEpCc: return !priceKeepsCost;
    case CalcEntry::mEcCp: return costKeepsRatio;
    case CalcEntry::mEcCr: return !costKeepsRatio;
    case CalcEntry::mErCp: return ratioKeepsCost;
    case CalcEntry::mErCc: return !ratioKeepsCost;
    }
    return false;
}

// Checking one entry sets its pair's flag and so unchecks its partner; no call clears both.
void CalcModes::check(CalcEntry entry)
{
    switch (entry) {
    case CalcEntry::mEpCr: priceKeepsCost = true; break;
    case CalcEntry::mEpCc: priceKeepsCost = false; break;
    case CalcEntry::mEcCp: costKeepsRatio = true; break;
    case CalcEntry::mEcCr: costKeepsRatio = false; break;
    case CalcEntry::mErCp: ratioKeepsCost = true; break;
    case CalcEntry::mErCc: ratioKeepsCost = false; break;
    }
}

namespace {
double num(const GridRow &row, int column) { return ReadNumber(row.at(column)); }
// A 金額 counts as it is shown and printed: whole.
double wholeAmount(const GridRow &row) { return WholeMoney(row.at(LineCol::Amount)); }
}

// Reads quantity, price, cost and ratio once, before the switch, so within RecalcAfterEdit each
// call sees the columns earlier calls wrote. E.g. q 2, k 100, r 1.5: Price gives 150, then Amount
// gives 300.
void RecalcCell(GridRow &row, int column)
{
    using namespace LineCol;
    const double q = num(row, Qty);
    const double p = num(row, Price);
    const double k = num(row, Cost);
    const double r = num(row, Ratio);
    switch (column) {
    case Price:
        // Without a cost there is nothing to price from: the price keeps its value.
        row[Price] = NumberText(k == 0 ? p : RoundProduct(k, r));
        break;
    case Amount:
        row[Amount] = NumberText(RoundProduct(q, p));
        break;
    case Cost:
        // A zero ratio leaves the cost text as it was instead of dividing by zero.
        if (r != 0)
            row[Cost] = NumberText(RoundTo(p / r, 2));
        break;
    case CostTotal:
        // The cost total is the plain product, not rounded as the amount is.
        row[CostTotal] = NumberText(q * k);
        break;
    case Ratio:
        // With no cost the ratio resets to 1; otherwise e.g. price 150 over cost 100 gives 1.5.
        row[Ratio] = k == 0 ? QStringLiteral("1") : NumberText(RoundTo(p / k, 2));
        break;
    default:
        break;
    }
}

// The order matters because each RecalcCell reads the row afresh: with priceKeepsCost, editing
// Price recomputes Ratio and then Amount; without it, Cost from price and ratio, then CostTotal
// from that new cost, then Amount.
QList<int> RecalcOrder(int editedColumn, const CalcModes &modes)
{
    using namespace LineCol;
    switch (editedColumn) {
    case Qty:
        return {Amount, CostTotal};
    case Price:
        return modes.priceKeepsCost ? QList<int>{Ratio, Amount}
                                    : QList<int>{Cost, CostTotal, Amount};
    case Cost:
        return modes.costKeepsRatio ? QList<int>{Price, Amount, CostTotal}
                                    : QList<int>{Ratio, CostTotal};
    case Ratio:
        return modes.ratioKeepsCost ? QList<int>{Price, Amount}
                                    : QList<int>{Cost, CostTotal};
    default:
        return {};
    }
}

void RecalcAfterEdit(GridRow &row, int editedColumn, const CalcModes &modes)
{
    for (int column : RecalcOrder(editedColumn, modes))
        RecalcCell(row, column);
}

// After a pick the price is derived from cost and ratio first, so amount and cost total follow it.
void RecalcAfterPick(GridRow &row)
{
    RecalcCell(row, LineCol::Price);
    RecalcCell(row, LineCol::Amount);
    RecalcCell(row, LineCol::CostTotal);
}

namespace {

QString figureName(int col)
{
    switch (col) {
    case LineCol::Qty: return QStringLiteral("數量");
    case LineCol::Price: return QStringLiteral("單價");
    case LineCol::Amount: return QStringLiteral("金額");
    case LineCol::Cost: return QStringLiteral("成本");
    case LineCol::CostTotal: return QStringLiteral("成本複計");
    case LineCol::Ratio: return QStringLiteral("比例");
    default: return {};
    }
}

// A figure as the message quotes it: a long one by its start.
QString quoted(const QString &text)
{
    return text.size() > 20 ? text.left(20) + QStringLiteral("…") : text;
}

const int FigureColumns[] = {LineCol::Qty, LineCol::Price, LineCol::Amount,
                             LineCol::Cost, LineCol::CostTotal, LineCol::Ratio};

} // namespace

// Sums absolute values, so lines of opposite sign cannot cancel and hide a total at or past
// FigureLimit.
FigureTotals FigureTotalsOf(const QList<GridRow> &rows)
{
    FigureTotals t;
    for (const GridRow &row : rows) {
        t.amount += std::abs(wholeAmount(row));
        t.cost += std::abs(num(row, LineCol::CostTotal));
    }
    return t;
}

// Tries the text on a copy of the line, runs the recalculation the edit would run, then checks the
// typed text, each recomputed column and the document totals; `others` holds the sizes of every
// other line.
QString TypedFigureProblem(const GridRow &line, int col, const QString &text,
                           const CalcModes &modes, const FigureTotals &others)
{
    const QString typed = QStringLiteral("%1「%2」").arg(figureName(col), quoted(text));
    if (!FigureFits(text))
        return typed + QStringLiteral("超過 %1 位數，無法輸入").arg(FigureDigits);
    GridRow after = line;
    after.resize(LineCol::Count);
    after[col] = text;
    RecalcAfterEdit(after, col, modes);
    for (int c : RecalcOrder(col, modes))
        if (!FigureFits(after[c]))
            return typed + QStringLiteral("會使%1超過 %2 位數，無法輸入").arg(figureName(c)).arg(FigureDigits);
    // Past the limit, and higher than before: a document already past it may come down.
    const FigureTotals before = FigureTotalsOf({line}), now = FigureTotalsOf({after});
    // TotalsProblem flags a total only when it reaches FigureLimit and also grows, so a line in a
    // document already past the limit may still be edited down.
    const QString total = TotalsProblem({others.amount + before.amount, others.cost + before.cost},
                                        {others.amount + now.amount, others.cost + now.cost});
    return total.isEmpty() ? QString() : typed + QStringLiteral("會使") + total + QStringLiteral("，無法輸入");
}

QString TotalsProblem(const FigureTotals &was, const FigureTotals &is)
{
    if (is.amount >= FigureLimit && is.amount > was.amount)
        return QStringLiteral("報價單的金額合計超過 %1 位數").arg(FigureDigits);
    if (is.cost >= FigureLimit && is.cost > was.cost)
        return QStringLiteral("報價單的成本合計超過 %1 位數").arg(FigureDigits);
    return {};
}

QString PickedFigureProblem(const GridRow &line, const FigureTotals &was, const FigureTotals &is)
{
    // In the order the pick writes them: the vocabulary's own figures first.
    for (int c : {LineCol::Cost, LineCol::Ratio, LineCol::Qty, LineCol::Price, LineCol::Amount, LineCol::CostTotal})
        if (!FigureFits(line.value(c)))
            return QStringLiteral("%1超過 %2 位數").arg(figureName(c)).arg(FigureDigits);
    return TotalsProblem(was, is);
}

// Names the first figure cell that does not fit by its path and item, then checks the absolute
// totals of all rows.
QString LinesFigureProblem(const QList<GridRow> &rows)
{
    for (const GridRow &row : rows)
        for (int c : FigureColumns)
            if (!FigureFits(row.value(c)))
                return QStringLiteral("%1 的%2「%3」超過 %4 位數")
                    .arg((row.value(LineCol::Path) + u' ' + row.value(LineCol::Item)).trimmed(),
                         figureName(c), quoted(row.value(c)))
                    .arg(FigureDigits);
    const FigureTotals t = FigureTotalsOf(rows);
    if (t.amount >= FigureLimit)
        return QStringLiteral("金額合計超過 %1 位數").arg(FigureDigits);
    if (t.cost >= FigureLimit)
        return QStringLiteral("成本合計超過 %1 位數").arg(FigureDigits);
    return {};
}

// Changes the rows: a cell TypedNumberText reads is replaced by its plain digits and listed as
// rewritten; a cell it cannot read stays as the file holds it and is listed with the leading
// number it counts as.
StoredFigures ReadStoredFigures(QList<GridRow> &rows)
{
    StoredFigures figures;
    for (GridRow &row : rows)
        for (int c : FigureColumns) {
            // A short row from a file is not padded; cells past its end are skipped.
            if (c >= row.size())
                continue;
            const QString text = row.at(c);
            if (text.isEmpty() || IsNumber(text))
                continue;
            const QString cell = QStringLiteral("%1 的%2")
                                     .arg((row.value(LineCol::Path) + u' ' + row.value(LineCol::Item)).trimmed(),
                                          figureName(c));
            // The text as the file holds it: what made it no plain figure is in the quote,
            // a character that shows nothing by its code.
            if (const std::optional<QString> plain = TypedNumberText(text)) {
                row[c] = *plain;
                figures.rewritten << QStringLiteral("%1「%2」以 %3 計算").arg(cell, quoted(VisibleText(text)), quoted(*plain));
            } else if (FigureFits(text)) {   // a figure past the limit is told as such
                figures.notNumbers << QStringLiteral("%1「%2」以 %3 計算")
                                          .arg(cell, quoted(VisibleText(text)), NumberText(ReadNumber(text)));
            }
        }
    return figures;
}

QString StoredFiguresMessage(const StoredFigures &figures)
{
    // Each list shows at most five notes, then the full count; e.g. seven notes show five and a
    // line "…共 7 處".
    constexpr int Shown = 5;
    auto list = [](const QStringList &notes) {
        QString text = notes.mid(0, Shown).join(u'\n');
        if (notes.size() > Shown)
            text += QStringLiteral("\n…共 %1 處").arg(notes.size());
        return text;
    };
    QStringList parts;
    if (!figures.rewritten.isEmpty())
        parts << QStringLiteral("報價單有數字欄位寫有分位逗號、全形字或看不見的字元，已改為一般數字，"
                                "計算與列印以它顯示的數字為準：\n")
                + list(figures.rewritten);
    if (!figures.notNumbers.isEmpty())
        parts << QStringLiteral("報價單有數字欄位不是數字，計算與列印只取它開頭的數字：\n") + list(figures.notNumbers)
                + QStringLiteral("\n照檔案原樣保留，請修改後再列印或存檔");
    return parts.join(QStringLiteral("\n\n"));
}

// Each of the first two characters of the rights text sets one PriceRights flag, true when it is
// '0'.
PriceRights PriceRightsOf(qint16 userRights)
{
    const QString rights = RightsText(userRights);
    return {rights.at(0) == '0', rights.at(1) == '0'};
}

namespace {

ViewTotals viewTotals(double amount, double cost, PriceRights rights)
{
    // Without costs the ratio shows the amount total itself.
    const double ratio = cost != 0 ? amount / cost : amount;

    ViewTotals t;
    t.sum = NumberText(amount);
    t.cost = NumberText(cost);
    // Profit is taken from the shown texts, so it is exactly the difference of the two figures as
    // displayed.
    t.profit = NumberText(ReadNumber(t.sum) - ReadNumber(t.cost));
    t.ratio = NumberText(RoundTo(ratio, 2));
    t.sumShown = !rights.noPrice;
    t.costShown = !rights.noCost;
    // Profit and ratio show only when neither price nor cost is hidden.
    t.profitShown = t.ratioShown = !rights.noPrice && !rights.noCost;
    return t;
}

} // namespace

ViewTotals UpdateViewTotals(const QList<GridRow> &rows, PriceRights rights)
{
    // Summed through ExactSum as ViewSums does, so both overloads of UpdateViewTotals give the
    // same figures.
    ExactSum amount;
    ExactSum cost;
    for (const GridRow &row : rows) {
        amount.add(wholeAmount(row));
        cost.add(num(row, LineCol::CostTotal));
    }
    return viewTotals(amount.value(), cost.value(), rights);
}

// Must run whenever rows are added or removed; rowChanged only replaces the value at an index that
// already exists.
void ViewSums::rebuild(const QList<GridRow> &rows)
{
    amounts_.resize(rows.size());
    costs_.resize(rows.size());
    amount_ = ExactSum();
    cost_ = ExactSum();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        amounts_[i] = wholeAmount(rows[i]);
        costs_[i] = num(rows[i], LineCol::CostTotal);
        amount_.add(amounts_[i]);
        cost_.add(costs_[i]);
    }
}

// Takes the row's old contribution out of each running sum and adds the new one; index must lie
// within the size of the last rebuild.
void ViewSums::rowChanged(qsizetype index, const GridRow &row)
{
    const double amount = wholeAmount(row);
    const double cost = num(row, LineCol::CostTotal);
    amount_.remove(amounts_[index]);
    amount_.add(amount);
    cost_.remove(costs_[index]);
    cost_.add(cost);
    amounts_[index] = amount;
    costs_[index] = cost;
}

// Absolute values, as FigureTotalsOf takes them, so the sizes match what TypedFigureProblem
// compares.
FigureTotals ViewSums::sizes() const
{
    FigureTotals t;
    for (qsizetype i = 0; i < amounts_.size(); ++i) {
        t.amount += std::abs(amounts_[i]);
        t.cost += std::abs(costs_[i]);
    }
    return t;
}

FigureTotals ViewSums::sizesOf(qsizetype index) const
{
    // An index past the end gives zero sizes through QList::value.
    return {std::abs(amounts_.value(index)), std::abs(costs_.value(index))};
}

ViewTotals UpdateViewTotals(const ViewSums &sums, PriceRights rights)
{
    return viewTotals(sums.amount(), sums.cost(), rights);
}

// Only columns from Item on count, so a row holding just a selector or path is empty; a short row
// is judged on the cells it has.
bool IsEmptyLine(const GridRow &row)
{
    for (int c = LineCol::Item; c < LineCol::Count && c < row.size(); ++c)
        if (!row.at(c).isEmpty())
            return false;
    return true;
}

// Empty lines keep their figures; every other line takes the typed ratio and RecalcCell re-derives
// price, then amount.
void SetRatioOnView(QList<GridRow> &view, const QString &typed)
{
    for (GridRow &row : view) {
        if (IsEmptyLine(row))
            continue;
        row[LineCol::Ratio] = typed;
        RecalcCell(row, LineCol::Price);
        RecalcCell(row, LineCol::Amount);
    }
}

namespace {

// The buffer's rows take the new ratio directly: a line without cost keeps its price
// text untouched, unlike RecalcCell.
void priceBufferRow(GridRow &row)
{
    using namespace LineCol;
    const double k = num(row, Cost);
    if (k != 0)
        row[Price] = NumberText(RoundProduct(k, num(row, Ratio)));
    row[Amount] = NumberText(RoundProduct(num(row, Qty), num(row, Price)));
}

void roundRatio(GridRow &row)
{
    row[LineCol::Ratio] = NumberText(RoundTo(num(row, LineCol::Ratio), 3));
}

// Keeps at least one row; e.g. a line followed by two empty ones leaves the line alone.
void trimTrailingEmpty(QList<GridRow> &view)
{
    while (view.size() > 1 && IsEmptyLine(view.last()))
        view.removeLast();
}

} // namespace

void SetRatioOnBuffer(QList<GridRow> &buffer, const QString &typed)
{
    for (GridRow &row : buffer) {
        if (IsEmptyLine(row))
            continue;
        row[LineCol::Ratio] = typed;
        priceBufferRow(row);
    }
}

float ScaleFactor(const QString &typed, const QString &sum)
{
    // Kept in single precision on purpose: the prices that follow depend on it.
    return float(ReadNumber(typed) / ReadNumber(sum));
}

void ScaleView(QList<GridRow> &view, float factor)
{
    for (GridRow &row : view) {
        if (IsEmptyLine(row))
            continue;
        // E.g. ratio 1.2 and factor 0.5 give 0.6; the price is computed from that before the ratio
        // is rounded to three places.
        row[LineCol::Ratio] = NumberText(num(row, LineCol::Ratio) * double(factor));
        // The price follows the unrounded ratio; the ratio is rounded afterwards.
        RecalcCell(row, LineCol::Price);
        RecalcCell(row, LineCol::Amount);
        roundRatio(row);
    }
}

void ScaleBuffer(QList<GridRow> &buffer, float factor)
{
    for (GridRow &row : buffer) {
        if (IsEmptyLine(row))
            continue;
        row[LineCol::Ratio] = NumberText(num(row, LineCol::Ratio) * double(factor));
        // Priced as the buffer prices: a line with zero cost keeps its price text.
        priceBufferRow(row);
        roundRatio(row);
    }
}

namespace {

// Asks until the answer is empty (returned as "") or a number.
QString askNumber(const QString &prompt, const AskFn &ask, const TellFn &tell)
{
    // An answer is read as the number boxes read it ("1,000", full-width figures), and
    // handed on in plain digits.
    for (;;) {
        // Each unreadable answer tells NotANumberMessage and asks again; only a blank answer ends
        // the loop without a number.
        const QString answer = ask(prompt);
        if (answer.trimmed().isEmpty())
            return QString();
        if (const std::optional<QString> number = TypedNumberText(answer))
            return *number;
        tell({NotANumberMessage});
    }
}

bool refusedHere(const RescaleTarget &target, const TellFn &tell)
{
    // The commands act only while the root or a leaf is shown; anywhere else they tell
    // RescalePlaceMessage and stop.
    if (target.rootShown || target.leafShown)
        return false;
    tell({RescalePlaceMessage});
    return true;
}

FigureTotals documentTotals(const RescaleTarget &target)
{
    // With the root shown the buffer holds the lines to check, otherwise the view; `outside` adds
    // the sizes of the lines not in that list.
    const FigureTotals lines = FigureTotalsOf(target.rootShown ? target.buffer : target.view);
    return {lines.amount + target.outside.amount, lines.cost + target.outside.cost};
}

// What the command's answer would break ("" when nothing): a line whose figures fitted and
// would not, or the document's totals taken past the limit. A document already past it was
// told when it opened; the command does not hold it to what it cannot mend.
QString rescaleProblem(const RescaleTarget &before, const RescaleTarget &after)
{
    const QPair<const QList<GridRow> *, const QList<GridRow> *> lists[] = {
        {&before.view, &after.view}, {&before.buffer, &after.buffer}};
    // Rows are paired by index; a row that already failed before the command is not held against
    // it.
    for (const auto &[was, is] : lists)
        for (qsizetype i = 0; i < is->size(); ++i)
            if (const QString p = LinesFigureProblem({is->at(i)});
                !p.isEmpty() && LinesFigureProblem({was->value(i)}).isEmpty())
                return p;
    const FigureTotals was = documentTotals(before), is = documentTotals(after);
    if (was.amount < FigureLimit && is.amount >= FigureLimit)
        return QStringLiteral("金額合計超過 %1 位數").arg(FigureDigits);
    if (was.cost < FigureLimit && is.cost >= FigureLimit)
        return QStringLiteral("成本合計超過 %1 位數").arg(FigureDigits);
    return {};
}

// Takes the command's result when it breaks no figure; else tells why.
bool takeRescale(RescaleTarget &target, const RescaleTarget &changed, const QString &answer,
                 const TellFn &tell)
{
    if (const QString problem = rescaleProblem(target, changed); !problem.isEmpty()) {
        tell({QStringLiteral("%1無法套用：%2").arg(answer, problem)});
        return false;
    }
    // View and buffer are replaced together, so a refused change leaves the target as it was.
    target = changed;
    return true;
}

} // namespace

bool RunRatioCommand(RescaleTarget &target, const AskFn &ask, const TellFn &tell)
{
    if (refusedHere(target, tell))
        return false;
    const QString typed = askNumber(RatioPrompt, ask, tell);
    if (typed.isEmpty())
        return false;
    RescaleTarget changed = target;
    // A leaf view's trailing empty lines are dropped before the ratio is applied.
    if (changed.leafShown)
        trimTrailingEmpty(changed.view);
    SetRatioOnView(changed.view, typed);
    // With the root shown the buffer takes the ratio too, through the buffer's own pricing.
    if (changed.rootShown)
        SetRatioOnBuffer(changed.buffer, typed);
    return takeRescale(target, changed, QStringLiteral("比例「%1」").arg(quoted(typed)), tell);
}

bool RunScaleCommand(RescaleTarget &target, const AskFn &ask, const TellFn &tell)
{
    if (refusedHere(target, tell))
        return false;
    // Without an amount total there is nothing to scale from.
    if (ReadNumber(target.sum) == 0) {
        tell({ZeroTotalMessage});
        return false;
    }
    const QString typed = askNumber(TotalPrompt, ask, tell);
    if (typed.isEmpty())
        return false;
    // E.g. a sum of 1000 and a typed total of 1200 give a factor of 1.2, multiplied into every
    // line's ratio.
    const float factor = ScaleFactor(typed, target.sum);
    RescaleTarget changed = target;
    if (changed.leafShown)
        trimTrailingEmpty(changed.view);
    ScaleView(changed.view, factor);
    if (changed.rootShown)
        ScaleBuffer(changed.buffer, factor);
    return takeRescale(target, changed, QStringLiteral("金額「%1」").arg(quoted(typed)), tell);
}
