#include "common/Helpers.h"

#include "platform/textfile/TextFile.h"
#include "platform/workbook/Spreadsheet.h"

#include <QCollator>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

bool HasExcel()
{
    // The same rule that opens the written workbooks, so a print that passes this test can
    // show its workbook.
    return Spreadsheet::available();
}

void WaitSeconds(float seconds)
{
    // A monotonic clock: midnight and clock changes do not matter.
    QElapsedTimer t;
    t.start();
    while (double(t.elapsed()) <= double(seconds) * 1000.0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// A character's Big5 code (code page 950), 0 when it has none.
static int big5Code(const QString &character)
{
    const std::optional<QByteArray> bytes = TextFile::toCp950(character);
    if (!bytes || bytes->size() != 2)
        return 0;
    return (uchar(bytes->at(0)) << 8) | uchar(bytes->at(1));
}

static QString bucketText(int strokes)
{
    return strokes > 30 ? QStringLiteral("33") : QStringLiteral("%1").arg(strokes, 2, 10, QChar('0'));
}

// Big5 levels 1 (A440 to C67E) and 2 (C940 to F9D5) are each laid out by stroke count, so
// their characters compare by code against the last code of each stroke group. Level 1's
// boundaries are the program's 30 characters; level 2's were read off the code table
// where the radical order starts again, and agree with Unihan's stroke counts.
static const int level2LastOfStrokes[] = {
    0,      0,      0xC944, 0xC94C, 0xC962, 0xC9AA, 0xCA59, 0xCBB0, 0xCDDC, 0xD0C7, 0xD44A,
    0xD850, 0xDCB0, 0xE0EF, 0xE4E5, 0xE8F3, 0xECB8, 0xEFB6, 0xF1EA, 0xF3FC, 0xF5BF,
    0xF6D5, 0xF7CF, 0xF8A4, 0xF8ED, 0xF96A, 0xF9A1, 0xF9B9, 0xF9C5, 0xF9CB, 0xF9CF};

// The stroke count of an ideograph outside Big5 from the collation's own stroke data:
// ICU's stroke order puts an index mark (U+FDD0, then U+2800 + n) before the characters
// of n strokes. 0 when the collation does not place the character.
static int collationStrokes(const QString &character)
{
    static const QCollator strokes{QLocale(QLocale::Chinese, QLocale::TraditionalHanScript,
                                           QLocale::Taiwan)};
    int count = 0;
    for (int n = 1; n <= 64; ++n) {
        if (strokes.compare(character, QString(QChar(0xFDD0)) + QChar(0x2800 + n)) <= 0)
            break;
        count = n;
    }
    return count == 64 ? 0 : count;
}

QString GetStrokeBucket(const QString &text)
{
    // Position k holds the last character of k strokes.
    static const QString boundaries = QStringLiteral(
        "乙又才王立阡阬非香鬼麻黑鼠齊齒龜齋鼬嚨齡齧龔黴齲黌驢黷鸚鸛鸞");
    static const QList<int> boundaryCodes = [] {
        QList<int> codes;
        for (const QChar c : boundaries)
            codes << big5Code(QString(c));
        return codes;
    }();

    // Every script but the ideographs sorts before them: a name beginning with a digit or
    // a letter falls in the first bucket.
    const QList<uint> characters = text.toUcs4();
    if (characters.isEmpty() || QChar::script(characters.front()) != QChar::Script_Han)
        return QStringLiteral("01");
    // One character, also beyond the basic plane.
    const QString first = QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), 1);
    const bool more = characters.size() > 1;
    const int code = big5Code(first);

    // The whole text is compared: a boundary followed by more characters sorts after it.
    const auto after = [&](int boundary) { return code > boundary || (code == boundary && more); };
    if (code >= 0xA440 && code <= 0xC67E) {
        for (int k = 0; k < boundaryCodes.size(); ++k)
            if (!after(boundaryCodes[k]))
                return bucketText(k + 1);
        return QStringLiteral("33");
    }
    if (code >= 0xC940 && code <= 0xF9D5) {
        for (int k = 2; k <= 30; ++k)
            if (!after(level2LastOfStrokes[k]))
                return bucketText(k);
        return QStringLiteral("33");
    }
    const int strokes = collationStrokes(first);
    return strokes == 0 ? QStringLiteral("33") : bucketText(strokes);
}

QString PairFirst(const QString &pair)
{
    const qsizetype i = pair.indexOf(';');
    return i < 0 ? QString() : pair.left(i);
}

QString PairSecond(const QString &pair)
{
    const qsizetype i = pair.indexOf(';');
    return i < 0 ? pair : pair.mid(i + 1);
}

QString PairAsText(const QString &pair)
{
    return QString(pair).replace(';', ' ');
}

QString PhoneText(const QString &pair)
{
    const QString number = PairSecond(pair).trimmed();
    if (number.isEmpty())
        return {};
    const QString area = PairFirst(pair).trimmed();
    return area.isEmpty() ? number : area + QLatin1Char(' ') + number;
}

QString RightsText(qint16 rights)
{
    // Bit 0 first; a negative value is read as its 16 bits.
    quint16 b = quint16(rights);
    QString text;
    while (b >= 2) {
        text += QChar('0' + (b % 2));
        b /= 2;
    }
    text += QChar('0' + (b % 2));
    while (text.size() < 12)
        text += '0';
    return text;
}

QString GroupThousands(const QString &number)
{
    // Only the digits of the integer part are grouped: "-1234.5" gives "-1,234.5".
    qsizetype start = 0;
    while (start < number.size() && !number[start].isDigit())
        ++start;
    qsizetype end = start;
    while (end < number.size() && number[end].isDigit())
        ++end;
    const QString digits = number.mid(start, end - start);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return number.left(start) + grouped + number.mid(end);
}

QDate RocDateValue(const QString &rocDate)
{
    const QStringList parts = rocDate.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok || parts[i].isEmpty() || !parts[i].front().isDigit())
            return {};
    }
    return QDate(numbers[0] + 1911, numbers[1], numbers[2]);
}
