#include "common/Numbers.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

bool isBlank(char16_t c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }

// The leading number of a text as plain ASCII, blanks dropped. Showing a view reads
// every cell of its lines, so the characters stay on the stack unless a number is
// unusually long.
struct LeadingNumber {
    QVarLengthArray<char, 64> chars;
    qsizetype end = 0;   // index of the first character after the number, 0 when none
};

LeadingNumber leadingNumber(QStringView text)
{
    LeadingNumber out;
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skip = [&](qsizetype &at) { while (at < n && isBlank(s[at])) ++at; };

    skip(i);
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-')
            out.chars.append('-');
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (;; ++i) {
        skip(i);
        if (i < n && isDigit(s[i])) {
            out.chars.append(char(s[i]));
            digits = true;
        } else if (i < n && s[i] == '.' && !point) {
            out.chars.append('.');
            point = true;
        } else {
            break;
        }
    }
    if (!digits) {
        out.chars.clear();
        return out;
    }
    out.end = i;
    // An exponent counts only when at least one digit follows its letter and sign.
    qsizetype j = i;
    skip(j);
    if (j < n && (s[j] == 'e' || s[j] == 'E')) {
        const qsizetype mantissaSize = out.chars.size();
        out.chars.append('e');
        ++j;
        skip(j);
        if (j < n && (s[j] == '+' || s[j] == '-'))
            out.chars.append(char(s[j++]));
        bool expDigits = false;
        for (;; ++j) {
            skip(j);
            if (j < n && isDigit(s[j])) {
                out.chars.append(char(s[j]));
                expDigits = true;
            } else {
                break;
            }
        }
        if (expDigits)
            out.end = j;
        else
            out.chars.resize(mantissaSize);
    }
    return out;
}

double parse(const LeadingNumber &number)
{
    if (number.chars.isEmpty())
        return 0;
    const char *first = number.chars.constData();
    const char *last = first + number.chars.size();
    const bool negative = *first == '-';
    if (negative)
        ++first; // from_chars takes no "+" and we add the sign ourselves
    double value = 0;
    const auto r = std::from_chars(first, last, value);
    if (r.ec != std::errc() || !std::isfinite(value))
        return 0; // beyond the range of a double: no number to speak of
    return negative ? -value : value;
}

QString general(double value, int digits)
{
    if (value == 0 || std::isnan(value))
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", digits, value);
    return QString::fromLatin1(buf);
}

} // namespace

double ReadNumber(const QString &text)
{
    return parse(leadingNumber(text));
}

bool IsNumber(const QString &text)
{
    const QString t = text.trimmed();
    const LeadingNumber number = leadingNumber(t);
    if (number.chars.isEmpty())
        return false;
    // Blanks inside the number are skipped by the reading, not by this test.
    for (qsizetype i = 0; i < number.end; ++i)
        if (isBlank(t[i].unicode()))
            return false;
    return number.end == t.size();
}

QString NumberText(double value) { return general(value, 15); }

double RoundTo(double value, int places)
{
    // nearbyint rounds in the current mode, which is to-nearest-even unless changed.
    if (places == 0)
        return std::nearbyint(value);
    const double scale = std::pow(10.0, places);
    return std::nearbyint(value * scale) / scale;
}

namespace {

// A double as the decimal its number text form shows: mantissa × 10^exponent.
struct Decimal {
    __int128 mantissa = 0;
    int exponent = 0;
};

Decimal decimalOf(double value)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", value);   // d.dddddddddddddde±x: 15 digits
    Decimal d;
    const char *s = buf;
    const bool negative = *s == '-';
    if (negative)
        ++s;
    int digits = 0;
    for (; *s && *s != 'e'; ++s)
        if (isDigit(char16_t(*s))) {
            d.mantissa = d.mantissa * 10 + (*s - '0');
            ++digits;
        }
    d.exponent = std::atoi(s + 1) - (digits - 1);
    while (d.mantissa != 0 && d.mantissa % 10 == 0) {
        d.mantissa /= 10;
        ++d.exponent;
    }
    if (negative)
        d.mantissa = -d.mantissa;
    return d;
}

} // namespace

double RoundProduct(double a, double b)
{
    const double binary = a * b;
    if (!std::isfinite(binary) || binary == 0)
        return RoundTo(binary, 0);
    const Decimal x = decimalOf(a);
    const Decimal y = decimalOf(b);
    const int exponent = x.exponent + y.exponent;
    // A product without decimals has no half to decide; one that is tiny rounds to 0.
    if (exponent >= 0 || std::fabs(binary) >= 1e15)
        return RoundTo(binary, 0);
    if (exponent < -36)
        return RoundTo(binary, 0);
    __int128 m = x.mantissa * y.mantissa;   // each below 10^15: fits with room
    const bool negative = m < 0;
    if (negative)
        m = -m;
    __int128 scale = 1;
    for (int i = 0; i < -exponent; ++i)
        scale *= 10;
    __int128 whole = m / scale;
    const __int128 twice = (m % scale) * 2;
    if (twice > scale || (twice == scale && whole % 2 == 1))
        ++whole;
    const double out = double(whole);
    return negative ? -out : out;
}

std::optional<double> ReadTypedNumber(const QString &text, bool percent)
{
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)   // full-width forms of the ASCII characters
            t += QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            t += QLatin1Char(' ');
        else
            t += c;
    }
    t = t.trimmed();
    bool fraction = false;
    if (percent && t.endsWith(QLatin1Char('%'))) {
        t.chop(1);
        t = t.trimmed();
        fraction = true;
    }
    // Sign, a whole part plain or grouped by threes, decimals, and an exponent only
    // without groups (the number text form writes one for large numbers).
    static const QRegularExpression form(QStringLiteral(
        R"(^([+-]?)(?:(\d{1,3}(?:,\d{3})+)(\.\d*)?|(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)$)"));
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QString mantissa = m.captured(2).isEmpty()
        ? m.captured(4) : m.captured(2).remove(QLatin1Char(',')) + m.captured(3);
    int exponent = m.captured(5).isEmpty() ? 0 : m.captured(5).mid(1).toInt();
    if (fraction)   // shifted in the decimal, so that 4.7% is the double nearest 0.047
        exponent -= 2;
    QByteArray chars = mantissa.toLatin1();
    if (exponent != 0)
        chars += 'e' + QByteArray::number(exponent);
    double value = 0;
    if (std::from_chars(chars.constData(), chars.constData() + chars.size(), value).ec != std::errc())
        return std::nullopt;
    if (!std::isfinite(value))
        return std::nullopt;
    return m.captured(1) == QLatin1String("-") ? -value : value;
}

void ExactSum::add(double value)
{
    if (value == 0 || !std::isfinite(value))
        return;
    // value = ±mantissa × 2^(shift - 1074), mantissa below 2^53.
    const quint64 bits = std::bit_cast<quint64>(value);
    const int exponent = int((bits >> 52) & 0x7FF);
    quint64 mantissa = bits & ((quint64(1) << 52) - 1);
    int shift = 0;
    if (exponent != 0) {   // not subnormal: the leading one is implied
        mantissa |= quint64(1) << 52;
        shift = exponent - 1;
    }
    const unsigned __int128 placed = static_cast<unsigned __int128>(mantissa) << (shift % 32);
    const int at = shift / 32;
    const qint64 sign = value < 0 ? -1 : 1;
    limbs_[at] += sign * qint64(quint64(placed) & 0xFFFFFFFF);
    limbs_[at + 1] += sign * qint64(quint64(placed >> 32) & 0xFFFFFFFF);
    limbs_[at + 2] += sign * qint64(quint64(placed >> 64));
    // A limb takes 2^30 partial sums of 32 bits before it could overflow.
    if (++uncarried_ == 1 << 30)
        carry();
}

void ExactSum::carry()
{
    qint64 c = 0;
    for (int i = 0; i < Limbs - 1; ++i) {
        const qint64 v = limbs_[i] + c;
        limbs_[i] = v & 0xFFFFFFFF;
        c = v >> 32;   // arithmetic: a negative limb borrows from the next
    }
    limbs_[Limbs - 1] += c;
    uncarried_ = 0;
}

double ExactSum::value() const
{
    ExactSum s = *this;
    s.carry();
    const bool negative = s.limbs_[Limbs - 1] < 0;
    if (negative) {
        for (qint64 &limb : s.limbs_)
            limb = -limb;
        s.carry();
    }
    int top = Limbs - 1;
    while (top >= 0 && s.limbs_[top] == 0)
        --top;
    if (top < 0)
        return 0;
    // The three highest limbs hold 65 to 96 significant bits; the rest only tells
    // whether anything lies below them.
    auto limb = [&](int i) { return i >= 0 ? quint64(s.limbs_[i]) : quint64(0); };
    const unsigned __int128 head = (static_cast<unsigned __int128>(limb(top)) << 64)
        | (static_cast<unsigned __int128>(limb(top - 1)) << 32) | limb(top - 2);
    bool below = false;
    for (int i = top - 3; i >= 0 && !below; --i)
        below = s.limbs_[i] != 0;
    const int width = 128 - int(std::countl_zero(quint64(head >> 64)));
    const int drop = width - 53;   // the head has width bits, 65 or more
    quint64 mantissa = quint64(head >> drop);
    const unsigned __int128 rest = head & ((static_cast<unsigned __int128>(1) << drop) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (drop - 1);
    if (rest > half || (rest == half && (below || (mantissa & 1))))
        ++mantissa;
    // Below 2^-1022 the sum has fewer than 53 bits, so ldexp rounds nothing more.
    const double magnitude = std::ldexp(double(mantissa), drop + 32 * (top - 2) - 1074);
    return negative ? -magnitude : magnitude;
}
