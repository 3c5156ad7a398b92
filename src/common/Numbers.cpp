#include "common/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

bool isBlank(QChar c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(QChar c) { return c >= '0' && c <= '9'; }

// Collects the leading number of `text` (blanks dropped) as plain ASCII; `end` receives
// the index of the first character after it.
QByteArray leadingNumber(const QString &text, qsizetype *end)
{
    QByteArray out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skip = [&] { while (i < n && isBlank(text[i])) ++i; };

    skip();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            out += '-';
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (;;) {
        skip();
        if (i < n && isDigit(text[i])) {
            out += char(text[i].unicode());
            digits = true;
        } else if (i < n && text[i] == '.' && !point) {
            out += '.';
            point = true;
        } else {
            break;
        }
        ++i;
    }
    if (!digits) {
        *end = 0;
        return {};
    }
    *end = i;
    // An exponent counts only when at least one digit follows its letter and sign.
    qsizetype j = i;
    auto skipJ = [&] { while (j < n && isBlank(text[j])) ++j; };
    skipJ();
    if (j < n && (text[j] == 'e' || text[j] == 'E')) {
        ++j;
        QByteArray exp = "e";
        skipJ();
        if (j < n && (text[j] == '+' || text[j] == '-'))
            exp += char(text[j++].unicode());
        bool expDigits = false;
        for (;;) {
            skipJ();
            if (j < n && isDigit(text[j])) {
                exp += char(text[j++].unicode());
                expDigits = true;
            } else {
                break;
            }
        }
        if (expDigits) {
            out += exp;
            *end = j;
        }
    }
    return out;
}

double parse(const QByteArray &number)
{
    if (number.isEmpty())
        return 0;
    double value = 0;
    const char *first = number.constData();
    if (*first == '-')
        ++first; // from_chars takes no "+" and we add the sign ourselves
    const auto r = std::from_chars(first, number.constData() + number.size(), value);
    if (r.ec != std::errc() || !std::isfinite(value))
        return 0; // beyond the range of a double: no number to speak of
    return number.startsWith('-') ? -value : value;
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
    qsizetype end = 0;
    return parse(leadingNumber(text, &end));
}

bool IsNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    const QByteArray number = leadingNumber(t, &end);
    if (number.isEmpty())
        return false;
    // Blanks inside the number are skipped by the reading, not by this test.
    for (qsizetype i = 0; i < end; ++i)
        if (isBlank(t[i]))
            return false;
    return end == t.size();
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
