#include "common/Numbers.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace {

bool isBlank(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }

// A character as the figure a person sees in it: the full-width forms of the ASCII
// characters ("１２．５％", typed in full-width mode or pasted from a Chinese document)
// as those characters, the ideographic blank as a blank, and 0 for a character that
// shows nothing (a control character other than a blank, a zero-width space, a
// byte-order mark), which no reading may count.
char16_t shownAs(char16_t c)
{
    if (c < 0x80)
        return c < 0x20 && !isBlank(c) ? 0 : c == 0x7F ? 0 : c;
    if (c >= 0xFF01 && c <= 0xFF5E)
        return char16_t(c - 0xFEE0);
    if (c == 0x3000)
        return ' ';
    const QChar::Category k = QChar::category(c);
    return k == QChar::Other_Control || k == QChar::Other_Format ? 0 : c;
}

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
    auto at = [&](qsizetype i) { return i < n ? shownAs(s[i]) : char16_t(u'\uFFFF'); };
    // Blanks and what shows nothing are skipped wherever they stand.
    auto skip = [&](qsizetype &i) {
        for (char16_t c; i < n && ((c = at(i)) == 0 || isBlank(c)); ++i) {}
    };
    qsizetype i = 0;
    skip(i);
    if (at(i) == '+' || at(i) == '-') {
        if (at(i) == '-')
            out.chars.append('-');
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (;; ++i) {
        skip(i);
        if (isDigit(at(i))) {
            out.chars.append(char(at(i)));
            digits = true;
        } else if (at(i) == '.' && !point) {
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
    if (at(j) == 'e' || at(j) == 'E') {
        const qsizetype mantissaSize = out.chars.size();
        out.chars.append('e');
        ++j;
        skip(j);
        if (at(j) == '+' || at(j) == '-')
            out.chars.append(char(at(j++)));
        bool expDigits = false;
        for (;; ++j) {
            skip(j);
            if (isDigit(at(j))) {
                out.chars.append(char(at(j)));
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
    if (number.chars.isEmpty() || number.end != t.size())
        return false;
    // The plain form only: blanks inside, full-width figures and characters that show
    // nothing are skipped by the reading, not by this test.
    for (QChar c : t)
        if (shownAs(c.unicode()) != c.unicode() || isBlank(c.unicode()))
            return false;
    return true;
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

QString PlainFigures(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (const char16_t u = shownAs(c.unicode()))
            out += QChar(u);
    return out;
}

QString VisibleText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (shownAs(c.unicode()) == 0)
            out += QStringLiteral("\\u") + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    return out;
}

std::pair<QString, bool> SplitPercent(const QString &text)
{
    const QString t = PlainFigures(text).trimmed();
    if (t.endsWith(QLatin1Char('%')))
        return {t.chopped(1).trimmed(), true};
    return {t, false};
}

namespace {

// A number as a person writes it, taken apart: the sign as written, the digits and
// point without groups, and the exponent's digits.
struct TypedForm {
    QString sign, mantissa;
    int exponent = 0;
};

std::optional<TypedForm> typedForm(const QString &plain)
{
    // Sign, a whole part plain or grouped by threes, decimals, and an exponent only
    // without groups (the number text form writes one for large and small numbers).
    static const QRegularExpression form(QStringLiteral(
        R"(^([+-]?)(?:(\d{1,3}(?:,\d{3})+)(\.\d*)?|(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)$)"));
    const QRegularExpressionMatch m = form.match(plain);
    if (!m.hasMatch())
        return std::nullopt;
    TypedForm f;
    f.sign = m.captured(1);
    f.mantissa = m.captured(2).isEmpty() ? m.captured(4)
                                         : m.captured(2).remove(QLatin1Char(',')) + m.captured(3);
    if (!m.captured(5).isEmpty()) {
        bool ok = false;
        f.exponent = m.captured(5).mid(1).toInt(&ok);
        if (!ok)
            return std::nullopt;   // an exponent past any double
    }
    return f;
}

} // namespace

std::optional<QString> TypedNumberText(const QString &text)
{
    const QString t = PlainFigures(text).trimmed();
    const std::optional<TypedForm> f = typedForm(t);
    if (!f || !ReadTypedNumber(t))
        return std::nullopt;
    if (!t.contains(QLatin1Char(',')))
        return t;   // the exponent as written
    return f->sign + f->mantissa;
}

std::optional<double> ReadTypedNumber(const QString &text, bool percent)
{
    QString t = PlainFigures(text).trimmed();
    bool fraction = false;
    if (percent)
        std::tie(t, fraction) = SplitPercent(t);
    const std::optional<TypedForm> f = typedForm(t);
    if (!f)
        return std::nullopt;
    int exponent = f->exponent;
    if (fraction)   // shifted in the decimal, so that 4.7% is the double nearest 0.047
        exponent -= 2;
    QByteArray chars = f->mantissa.toLatin1();
    if (exponent != 0)
        chars += 'e' + QByteArray::number(exponent);
    double value = 0;
    if (std::from_chars(chars.constData(), chars.constData() + chars.size(), value).ec != std::errc())
        return std::nullopt;
    if (!std::isfinite(value))
        return std::nullopt;
    return f->sign == QLatin1String("-") ? -value : value;
}

QString WithoutExponent(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e < 0 || !IsNumber(t))
        return text;
    const bool negative = t.startsWith(QLatin1Char('-'));
    QString mantissa = t.left(e);
    if (mantissa.startsWith(QLatin1Char('-')) || mantissa.startsWith(QLatin1Char('+')))
        mantissa.remove(0, 1);
    qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = mantissa.size();
    QString digits = mantissa;
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 exponent = t.mid(e + 1).toLongLong(&ok);
    constexpr qsizetype Longest = 40;
    if (!ok || exponent > Longest || exponent < -Longest)
        return text;
    const qsizetype shifted = point + qsizetype(exponent);
    QString plain;
    if (shifted <= 0)
        plain = QStringLiteral("0.") + QString(-shifted, QLatin1Char('0')) + digits;
    else if (shifted >= digits.size())
        plain = digits + QString(shifted - digits.size(), QLatin1Char('0'));
    else
        plain = digits.left(shifted) + QLatin1Char('.') + digits.mid(shifted);
    if (plain.contains(QLatin1Char('.'))) {
        while (plain.endsWith(QLatin1Char('0')))
            plain.chop(1);
        if (plain.endsWith(QLatin1Char('.')))
            plain.chop(1);
    }
    while (plain.size() > 1 && plain.startsWith(QLatin1Char('0')) && plain.at(1) != QLatin1Char('.'))
        plain.remove(0, 1);
    if (plain.size() > Longest)
        return text;
    return negative && plain != QLatin1String("0") ? QLatin1Char('-') + plain : plain;
}

bool FigureFits(const QString &text)
{
    const LeadingNumber number = leadingNumber(text);
    if (number.chars.isEmpty()) {
        // No number counts 0, but what an overflow once wrote into a cell is no figure.
        const QString t = PlainFigures(text).remove(QLatin1Char(' ')).toUpper();
        const QStringView rest = QStringView(t).mid(t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0);
        return !rest.startsWith(u"INF") && !rest.startsWith(u"NAN");
    }
    // Significant digits: the mantissa's, without the zeros that only place the point.
    QByteArray digits;
    for (char c : number.chars) {
        if (c == 'e')
            break;
        if (isDigit(char16_t(c)))
            digits += c;
    }
    while (digits.startsWith('0'))
        digits.remove(0, 1);
    while (digits.endsWith('0'))
        digits.chop(1);
    if (digits.size() > FigureDigits)
        return false;
    const char *first = number.chars.constData() + (number.chars.front() == '-' ? 1 : 0);
    double value = 0;
    const auto r = std::from_chars(first, number.chars.constData() + number.chars.size(), value);
    // Past the range of a double either way, it shows as no figure it counts as.
    return r.ec == std::errc() && std::isfinite(value) && value < FigureLimit;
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
