#include "common/Numbers.h"

#include <QVarLengthArray>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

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

QString SingleText(float value) { return general(double(value), 7); }

double RoundTo(double value, int places)
{
    // nearbyint rounds in the current mode, which is to-nearest-even unless changed.
    if (places == 0)
        return std::nearbyint(value);
    const double scale = std::pow(10.0, places);
    return std::nearbyint(value * scale) / scale;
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
