/*
 * Writes whole numbers as Chinese numerals in an ordinary or a capital style, and every public
 * function passes its value and style to write. The integer and floating-point forms refuse signs,
 * fractions and oversized values, then go through the decimal digit text. That text is mapped
 * digit by digit to the style's characters, cut into groups of four from the right, and each group
 * is written by groupText, with 萬 and 億 joining them.
 */
#include "common/ChineseNumerals.h"

#include <QStringList>
#include <cmath>

namespace {

// Seventeen digits is the most that fits: the top group can hold nine characters, whose highest
// place takes the eighth unit 億, and two groups of four follow it.
constexpr qsizetype MaxDigits = 17;

struct Style {
    QString digits;       // 0..9
    QStringList units;    // by place inside a group, 1..8
};

const Style &ordinary()
{
    static const Style s{QStringLiteral("零一二三四五六七八九"),
                         {QStringLiteral("十"), QStringLiteral("佰"), QStringLiteral("仟"),
                          QStringLiteral("萬"), QStringLiteral("十萬"), QStringLiteral("佰萬"),
                          QStringLiteral("仟萬"), QStringLiteral("億")}};
    return s;
}

const Style &capitals()
{
    static const Style s{QStringLiteral("零壹貳參肆伍陸柒捌玖"),
                         {QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"),
                          QStringLiteral("萬"), QStringLiteral("拾萬"), QStringLiteral("佰萬"),
                          QStringLiteral("仟萬"), QStringLiteral("億")}};
    return s;
}

// The same in both styles.
constexpr QChar Zero = u'零';
constexpr QChar Wan = u'萬';   // after the group of the ten-thousands
constexpr QChar Yi = u'億';    // after the group of the hundred-millions

// One group of up to nine numeral characters: zeros inside collapse to one 零, trailing
// zeros vanish.
QString groupText(const QString &e, const Style &style)
{
    QString d;
    // Walks leftward from the tens place, prepending digit and unit. A zero is prepended only when
    // d does not already start with one, so runs of zeros collapse. For 12005, place 1 gives 零,
    // place 2 is skipped, then 二仟零 and 一萬二仟零; the ones digit makes 一萬二仟零五.
    for (qsizetype place = 1; place < e.size(); ++place) {
        const QChar c = e[e.size() - 1 - place];
        if (c != Zero)
            d = c + style.units[place - 1] + d;
        else if (!d.startsWith(Zero))
            d.prepend(Zero);
    }
    if (e.back() != Zero)
        d += e.back();
    // A final zero comes from trailing zeros: 100 builds 一佰零 and becomes 一佰. A group of only zeros
    // gives an empty text.
    if (d.endsWith(Zero))
        d.chop(1);
    return d;
}

std::optional<QString> fail(NumeralError why, NumeralError *error)
{
    if (error)
        *error = why;
    return std::nullopt;
}

std::optional<QString> write(const QString &digits, const Style &style, NumeralError *error)
{
    // Digits are checked before length, so a long text with a letter is a type mismatch. An empty
    // text is written as empty, not refused.
    for (const QChar ch : digits)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return fail(NumeralError::TypeMismatch, error);
    if (digits.size() > MaxDigits)
        return fail(NumeralError::OutOfRange, error);
    if (digits.isEmpty())
        return QString();

    QString t;
    for (const QChar ch : digits)
        t += style.digits[ch.unicode() - '0'];
    const qsizetype L = t.size();
    // Up to five characters form one group, with 萬 as its fifth place. Six to eight split into the
    // high part, 萬 and the last four: 100005 gives 一十萬零五.
    if (L <= 5)
        return groupText(t, style);
    if (L <= 8)
        return groupText(t.left(L - 4), style) + Wan + groupText(t.right(4), style);

    const QString middle = t.mid(L - 8, 4);
    QString result = groupText(t.left(L - 8), style) + Yi;
    // An all-zero middle group drops its 萬: 100000005 gives 一億零五.
    if (middle != QString(4, Zero))
        result += groupText(middle, style) + Wan;
    return result + groupText(t.right(4), style);
}

std::optional<QString> write(qint64 number, const Style &style, NumeralError *error)
{
    if (number < 0)
        return fail(NumeralError::TypeMismatch, error);
    return write(QString::number(number), style, error);
}

std::optional<QString> write(double number, const Style &style, NumeralError *error)
{
    // From 1E+17 on a double is written with an exponent (it holds no more whole digits),
    // and an exponent, like a sign or a fraction, is not a digit.
    if (!std::isfinite(number) || number < 0 || number != std::floor(number) || number >= 1e17)
        return fail(NumeralError::TypeMismatch, error);
    return write(qint64(number), style, error);
}

} // namespace

std::optional<QString> ToChineseNumerals(const QString &digits, NumeralError *error)
{
    return write(digits, ordinary(), error);
}

std::optional<QString> ToChineseNumerals(qint64 number, NumeralError *error)
{
    return write(number, ordinary(), error);
}

std::optional<QString> ToChineseNumerals(double number, NumeralError *error)
{
    return write(number, ordinary(), error);
}

std::optional<QString> ToChineseCapitals(const QString &digits, NumeralError *error)
{
    return write(digits, capitals(), error);
}

std::optional<QString> ToChineseCapitals(qint64 number, NumeralError *error)
{
    return write(number, capitals(), error);
}

std::optional<QString> ToChineseCapitals(double number, NumeralError *error)
{
    return write(number, capitals(), error);
}

// A negative amount becomes 負 plus the capitals of its magnitude, so -1500 gives 負壹仟伍佰. A value
// the capitals refuse, such as a fraction, leaves only the lead and the suffix.
QString AmountInWords(const QString &lead, double wholeAmount, bool taxIncluded)
{
    const bool negative = wholeAmount < 0;
    return lead + (negative ? QStringLiteral("負") : QString())
        + ToChineseCapitals(negative ? -wholeAmount : wholeAmount).value_or(QString())
        + (taxIncluded ? QStringLiteral(" 元整(含稅)") : QStringLiteral(" 元整(未稅)"));
}
