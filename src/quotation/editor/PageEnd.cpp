#include "quotation/editor/PageEnd.h"

#include "common/Numbers.h"

QString FeeText(const QString &base, const QString &factor)
{
    if (factor.isEmpty())
        return QString();
    return NumberText(ReadNumber(base) * ReadNumber(factor));
}

QString BaseFromSum(const QString &sum) { return NumberText(ReadNumber(sum)); }

QString BasisUnit(bool byTotal)
{
    return byTotal ? QStringLiteral("元") : QStringLiteral("坪");
}

double TaxRatePercent(const QString &rate)
{
    // "5%" is 5; a rate typed without "%" keeps all its digits ("10" is 10, not 1).
    return ReadNumber(rate.endsWith('%') ? rate.chopped(1) : rate);
}

std::optional<QString> RateOnEnter(const QString &text)
{
    if (!IsNumber(text))
        return std::nullopt;
    return NumberText(RoundTo(ReadNumber(text) * 100, 0)) + '%';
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
    if (!design && !supervision) {
        out.total = sum;
    } else {
        double total = ReadNumber(sum);
        if (design)
            total += ReadNumber(in.design.fee);
        if (supervision)
            total += ReadNumber(in.supervision.fee);
        out.total = NumberText(total);
    }
    if (tax) {
        const double n = ReadNumber(out.total);
        if (in.taxRate.isEmpty()) {
            out.tax = QStringLiteral("0");
            out.totalWithTax = NumberText(RoundTo(n, 0));
        } else {
            const double r = TaxRatePercent(in.taxRate);
            // Rounded on its own, not formed as 總價 + 稅金.
            out.tax = NumberText(RoundTo(r / 100 * n, 0));
            out.totalWithTax = NumberText(RoundTo((r / 100 + 1) * n, 0));
        }
    }
    out.quoteTotal = NumberText(ReadNumber(tax ? out.totalWithTax : out.total)
                                + ReadNumber(in.discount));
    return out;
}

PrintedTotals PrintTotals(const PageEnd &pe)
{
    auto whole = [](const QString &text) { return RoundTo(ReadNumber(text), 0); };
    PrintedTotals t;
    t.design = whole(pe.design.fee);
    t.supervision = whole(pe.supervision.fee);
    t.taxed = pe.taxIncluded == Qt::Checked;
    t.total = whole(pe.quoteTotal);
    t.tax = t.taxed ? whole(pe.tax) : 0;
    t.hasDiscount = ReadNumber(pe.discount) != 0;
    t.discount = whole(pe.discount);
    t.sum = t.total - t.tax - t.discount;
    return t;
}
