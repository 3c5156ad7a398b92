#pragma once
// The page end of a quotation: remarks, the design and supervision fee lines, tax,
// discount and the four computed totals, as the texts and states of the page-end panel.
// The computations are plain functions; the panel only shows their results.
#include <QString>
#include <QStringList>
#include <Qt>
#include <optional>

// One fee line: included, title, basis (by total in 元, or by floor area in 坪), base,
// factor and fee.
struct FeeLine {
    Qt::CheckState included = Qt::Unchecked;
    QString title {};
    bool byTotal = true;
    QString base {};
    QString factor {};
    QString fee {};
    bool operator==(const FeeLine &) const = default;
};

struct PageEnd {
    QStringList remarks = QStringList(5);
    FeeLine design{.title = QStringLiteral("設計費")};
    FeeLine supervision{.title = QStringLiteral("監工費")};
    Qt::CheckState taxIncluded = Qt::Checked;
    QString taxRate = QStringLiteral("5%");
    QString discount;
    // The computed texts: 總價, 稅金, 含稅總價, 報價總價.
    QString total, tax, totalWithTax, quoteTotal;
    bool operator==(const PageEnd &) const = default;
};

// Money is rounded once, where it is made, to whole dollars (halves to the even
// neighbour, decided on the decimal figures): each fee, 稅金 and the discount. Then 總價 = 合計 + the included fees,
// 含稅總價 = 總價 + 稅金 and 報價總價 = 含稅總價 (or 總價 without tax) + the discount, so
// that every figure the panel and the prints show adds up to the unit.
double WholeMoney(const QString &text);

// The four totals from the inputs and `sum` (the 合計 label's text), in one pass.
// 稅金 and 含稅總價 follow only while tax is included and otherwise keep their texts.
// An empty 合計 with no fee gives an empty 總價. A fee text with decimals is rounded.
// A check box in its third state changes nothing.
PageEnd CalcPageEnd(const PageEnd &pageEnd, const QString &sum);

// The money of a page end as the prints show it: the panel's whole figures, with the
// discount on a row of its own (none when it rounds to 0). 合計 is what 總計, 稅金 and
// the discount leave, so that 合計 + 稅金 + 折扣 = 總計 on every print.
struct PrintedTotals {
    double design = 0, supervision = 0;
    double sum = 0;
    bool taxed = false;
    double tax = 0;
    bool hasDiscount = false;
    double discount = 0;
    double total = 0;
};
PrintedTotals PrintTotals(const PageEnd &pageEnd);
// The label of the discount row, spaced as 合計, 稅金 and 總計.
inline QString DiscountLabel() { return QStringLiteral("    折  扣"); }

// The number of a page-end box: as typed when ReadTypedNumber reads it ("1,500" is
// 1500, a factor "4.7%" is 0.047), else the number the text begins with (a text from an
// older file or one being typed).
double BoxNumber(const QString &text, bool percent = false);

// The fee of a line: base times factor, rounded whole with the half decided in decimal;
// empty when the factor is empty.
QString FeeText(const QString &base, const QString &factor);
// The fee lines as 合計 makes them: a base by total is 合計 itself, and every fee is
// its base times its factor, so that a fee never stands on an older total.
PageEnd FollowSum(const PageEnd &pageEnd, const QString &sum);
// A base by total: the number of 合計 in the number text form.
QString BaseFromSum(const QString &sum);
// The unit shown after the base: "元" by total, "坪" by floor area.
QString BasisUnit(bool byTotal);
// The tax rate in percent: the rate text's number, a trailing "%" (or "％") dropped
// (SplitPercent).
double TaxRatePercent(const QString &rate);
// A typed tax rate as the box keeps it: full-width digits, groups and a full-width "％"
// read as meant ("５％" → "5%"); nullopt for a text that is no rate.
std::optional<QString> TaxRateText(const QString &typed);
// The first figure of a computed page end that the panel and the prints cannot show in
// full (more than 15 digits), named for the user; "" when all fit.
QString PageEndFigureProblem(const PageEnd &computed);
// The figures of a stored page end that read no number whole once the panel has taken
// those it can as meant ("30坪" as a floor area, a discount "1,5"), each named with the
// number it counts as; a base by total is 合計 and not read.
QStringList PageEndNotNumbers(const PageEnd &pageEnd);
// Enter in the tax-rate box: a text that is a number, taken as a fraction, becomes a
// whole percentage ("0.05" → "5%"); any other text is left alone (nullopt).
std::optional<QString> RateOnEnter(const QString &text);
