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

// The code of a character of Big5 level 1 (code page 950, A440 to C67E), 0 for any other.
// Level 1 is laid out by stroke count and holds all 30 boundaries, so its characters
// compare by their code; ICU's zh_TW order groups most 19-stroke characters by radical
// among the 20-stroke ones and serves only for the ideographs outside level 1.
static int level1Code(const QString &character)
{
    const std::optional<QByteArray> bytes = TextFile::toCp950(character);
    if (!bytes || bytes->size() != 2)
        return 0;
    const int code = (uchar(bytes->at(0)) << 8) | uchar(bytes->at(1));
    return code >= 0xA440 && code <= 0xC67E ? code : 0;
}

QString GetStrokeBucket(const QString &text)
{
    // Position k holds the last character of k strokes.
    static const QString boundaries = QStringLiteral(
        "乙又才王立阡阬非香鬼麻黑鼠齊齒龜齋鼬嚨齡齧龔黴齲黌驢黷鸚鸛鸞");
    static const QList<int> boundaryCodes = [] {
        QList<int> codes;
        for (const QChar c : boundaries)
            codes << level1Code(QString(c));
        return codes;
    }();
    static const QCollator strokes{QLocale(QLocale::Chinese, QLocale::TraditionalHanScript,
                                           QLocale::Taiwan)};

    // Every script but the ideographs sorts before them: a name beginning with a digit or
    // a letter falls in the first bucket (ICU alone would put Latin letters and kana
    // after the ideographs).
    if (text.isEmpty() || QChar::script(text.toUcs4().front()) != QChar::Script_Han)
        return QStringLiteral("01");
    // The whole text is compared: a boundary followed by more characters sorts after it.
    const int code = level1Code(text.left(1));
    for (int k = 0; k < boundaries.size(); ++k) {
        const bool after = code ? code > boundaryCodes[k] || (code == boundaryCodes[k] && text.size() > 1)
                                : strokes.compare(text, boundaries.mid(k, 1)) > 0;
        if (!after)
            return QStringLiteral("%1").arg(k + 1, 2, 10, QChar('0'));
    }
    return QStringLiteral("33");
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
