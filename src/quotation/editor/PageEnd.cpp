#include "quotation/editor/PageEnd.h"

#include "common/Numbers.h"
#include "quotation/editor/Pricing.h"

double WholeMoney(const QString &text) { return RoundTo(ReadNumber(text), 0); }

namespace {
// The discount that counts: the box's number, whole.
double DiscountMoney(const QString &text) { return RoundTo(BoxNumber(text), 0); }
}

double BoxNumber(const QString &text, bool percent)
{
    return ReadTypedNumber(text, percent).value_or(ReadNumber(text));
}

QString FeeText(const QString &base, const QString &factor)
{
    if (factor.isEmpty())
        return QString();
    return NumberText(RoundProduct(BoxNumber(base), BoxNumber(factor, true)));
}

PageEnd FollowSum(const PageEnd &in, const QString &sum)
{
    PageEnd out = in;
    for (FeeLine *fee : {&out.design, &out.supervision}) {
        if (fee->byTotal)
            fee->base = BaseFromSum(sum);
        fee->fee = FeeText(fee->base, fee->factor);
    }
    return out;
}

QString BaseFromSum(const QString &sum) { return NumberText(ReadNumber(sum)); }

QString BasisUnit(bool byTotal)
{
    return byTotal ? QStringLiteral("元") : QStringLiteral("坪");
}

double TaxRatePercent(const QString &rate)
{
    // "5%" is 5; a rate typed without "%" keeps all its digits ("10" is 10, not 1). A text
    // of an older file that is no number reads its leading number, as before.
    const QString number = SplitPercent(rate).first;
    return ReadTypedNumber(number).value_or(ReadNumber(number));
}

std::optional<QString> TaxRateText(const QString &typed)
{
    const auto [number, percent] = SplitPercent(typed);
    const std::optional<double> value = ReadTypedNumber(number);
    if (!value)
        return std::nullopt;
    return NumberText(*value) + (percent ? QStringLiteral("%") : QString());
}

QString PageEndFigureProblem(const PageEnd &computed)
{
    const std::pair<const char *, QString> figures[] = {
        {"設計費", computed.design.fee}, {"監工費", computed.supervision.fee},
        {"總價", computed.total},         {"稅金", computed.tax},
        {"含稅總價", computed.totalWithTax}, {"報價總價", computed.quoteTotal}};
    for (const auto &[name, text] : figures)
        if (!FigureFits(text))
            return QString::fromUtf8(name);
    return {};
}

QStringList PageEndNotNumbers(const PageEnd &pe)
{
    QStringList notes;
    auto note = [&](const QString &name, const QString &text, const QString &counted) {
        if (PlainFigures(text).trimmed().isEmpty())
            return;   // a blank box counts nothing, as an empty one
        // As the file holds it, a character that shows nothing by its code.
        const QString shown = VisibleText(text);
        notes << QStringLiteral("%1「%2」以 %3 計算")
                     .arg(name, shown.size() > 20 ? shown.left(20) + QStringLiteral("…") : shown, counted);
    };
    for (const FeeLine *fee : {&pe.design, &pe.supervision}) {
        // A base by total is 合計 itself, never read from the box.
        if (!fee->byTotal && !fee->base.isEmpty() && !ReadTypedNumber(fee->base))
            note(fee->title + QStringLiteral("的坪數"), fee->base, NumberText(BoxNumber(fee->base)));
        if (!fee->factor.isEmpty() && !ReadTypedNumber(fee->factor, fee->byTotal))
            note(fee->title + (fee->byTotal ? QStringLiteral("的比率") : QStringLiteral("的每坪單價")),
                 fee->factor, NumberText(BoxNumber(fee->factor, fee->byTotal)));
    }
    if (!pe.taxRate.isEmpty() && !TaxRateText(pe.taxRate))
        note(QStringLiteral("稅率"), pe.taxRate, NumberText(TaxRatePercent(pe.taxRate)) + u'%');
    if (!pe.discount.isEmpty() && !ReadTypedNumber(pe.discount))
        note(QStringLiteral("折扣"), pe.discount, NumberText(DiscountMoney(pe.discount)));
    return notes;
}

std::optional<QString> RateOnEnter(const QString &text)
{
    if (SplitPercent(text).second)
        return std::nullopt;
    const std::optional<double> value = ReadTypedNumber(text);
    if (!value)
        return std::nullopt;
    return NumberText(RoundTo(*value * 100, 0)) + '%';
}

PageEnd CalcPageEnd(const PageEnd &in, const QString &sum)
{
    auto known = [](Qt::CheckState s) { return s != Qt::PartiallyChecked; };
    if (!known(in.design.included) || !known(in.supervision.included) || !known(in.taxIncluded))
        return in;
    const bool design = in.design.included == Qt::Checked;
    const bool supervision = in.supervision.included == Qt::Checked;
    const bool tax = in.taxIncluded == Qt::Checked;

    PageEnd out = in;
    // A fee stored with decimals (by an older version) counts, and shows, whole.
    for (FeeLine *fee : {&out.design, &out.supervision})
        if (!fee->fee.isEmpty())
            fee->fee = NumberText(WholeMoney(fee->fee));
    if (!design && !supervision && sum.isEmpty()) {
        out.total = sum;
    } else {
        double total = WholeMoney(sum);
        if (design)
            total += ReadNumber(out.design.fee);
        if (supervision)
            total += ReadNumber(out.supervision.fee);
        out.total = NumberText(total);
    }
    if (tax) {
        const double n = ReadNumber(out.total);
        const double r = TaxRatePercent(in.taxRate);
        // 含稅總價 is formed from the rounded tax, so that 總價 + 稅金 is what it shows.
        const double taxAmount = RoundProduct(r / 100, n);
        out.tax = NumberText(taxAmount);
        out.totalWithTax = NumberText(n + taxAmount);
    }
    out.quoteTotal = NumberText(ReadNumber(tax ? out.totalWithTax : out.total) + DiscountMoney(in.discount));
    return out;
}

PrintedTotals PrintTotals(const PageEnd &pe)
{
    PrintedTotals t;
    t.design = WholeMoney(pe.design.fee);
    t.supervision = WholeMoney(pe.supervision.fee);
    t.taxed = pe.taxIncluded == Qt::Checked;
    t.total = WholeMoney(pe.quoteTotal);
    t.tax = t.taxed ? WholeMoney(pe.tax) : 0;
    t.discount = DiscountMoney(pe.discount);
    t.hasDiscount = t.discount != 0;
    // The panel's 總價 once CalcPageEnd has run, as every print runs it first.
    t.sum = t.total - t.tax - t.discount;
    return t;
}
