#include "quotation/editor/Pricing.h"

#include "common/Helpers.h"
#include "common/Numbers.h"
#include "quotation/editor/PageEnd.h"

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
        if (r != 0)
            row[Cost] = NumberText(RoundTo(p / r, 2));
        break;
    case CostTotal:
        row[CostTotal] = NumberText(q * k);
        break;
    case Ratio:
        row[Ratio] = k == 0 ? QStringLiteral("1") : NumberText(RoundTo(p / k, 2));
        break;
    default:
        break;
    }
}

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

void RecalcAfterPick(GridRow &row)
{
    RecalcCell(row, LineCol::Price);
    RecalcCell(row, LineCol::Amount);
    RecalcCell(row, LineCol::CostTotal);
}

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
    t.profit = NumberText(ReadNumber(t.sum) - ReadNumber(t.cost));
    t.ratio = NumberText(RoundTo(ratio, 2));
    t.sumShown = !rights.noPrice;
    t.costShown = !rights.noCost;
    t.profitShown = t.ratioShown = !rights.noPrice && !rights.noCost;
    return t;
}

} // namespace

ViewTotals UpdateViewTotals(const QList<GridRow> &rows, PriceRights rights)
{
    ExactSum amount;
    ExactSum cost;
    for (const GridRow &row : rows) {
        amount.add(wholeAmount(row));
        cost.add(num(row, LineCol::CostTotal));
    }
    return viewTotals(amount.value(), cost.value(), rights);
}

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

ViewTotals UpdateViewTotals(const ViewSums &sums, PriceRights rights)
{
    return viewTotals(sums.amount(), sums.cost(), rights);
}

bool IsEmptyLine(const GridRow &row)
{
    for (int c = LineCol::Item; c < LineCol::Count && c < row.size(); ++c)
        if (!row.at(c).isEmpty())
            return false;
    return true;
}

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
        priceBufferRow(row);
        roundRatio(row);
    }
}

namespace {

// Asks until the answer is empty (returned as "") or a number.
QString askNumber(const QString &prompt, const AskFn &ask, const TellFn &tell)
{
    for (;;) {
        const QString answer = ask(prompt);
        if (answer.isEmpty() || IsNumber(answer))
            return answer;
        tell({NotANumberMessage});
    }
}

bool refusedHere(const RescaleTarget &target, const TellFn &tell)
{
    if (target.rootShown || target.leafShown)
        return false;
    tell({RescalePlaceMessage});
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
    if (target.leafShown)
        trimTrailingEmpty(target.view);
    SetRatioOnView(target.view, typed);
    if (target.rootShown)
        SetRatioOnBuffer(target.buffer, typed);
    return true;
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
    const float factor = ScaleFactor(typed, target.sum);
    if (target.leafShown)
        trimTrailingEmpty(target.view);
    ScaleView(target.view, factor);
    if (target.rootShown)
        ScaleBuffer(target.buffer, factor);
    return true;
}
