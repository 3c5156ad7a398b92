#include "common/Helpers.h"

#include "platform/textfile/TextFile.h"
#include "platform/workbook/Spreadsheet.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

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

void LoadPrintSettings()
{
    QStringList xp;
    TextFile::readLines(ProgramFolder::file(QStringLiteral("Xp.ini")), &xp);
    // A missing file or line takes the installed defaults.
    static const QStringList defaults{"8", "A", "A1", "G39", "30"};
    for (int i = int(xp.size()); i < defaults.size(); ++i)
        xp << defaults[i];
    Shared.XlStartRow = xp[0];
    Shared.XlStartCol = xp[1];
    Shared.XlPageTopLeft = xp[2];
    Shared.XlPageBottomRight = xp[3];
    Shared.XlRowsPerPage = xp[4];
    QStringList fast;
    TextFile::readLines(ProgramFolder::file(QStringLiteral("fastP.ini")), &fast);
    Shared.XlFixedHeader = !fast.isEmpty() && fast[0].startsWith('1');
}

// The text order of names: ideographs by stroke count (ICU's zh_TW order), every other
// script before them, so that a name beginning with a digit or a letter falls in the
// first bucket. ICU alone would put Latin letters and kana after the ideographs.
static bool sortsAfter(const QString &text, const QString &boundary)
{
    static const QCollator strokes{QLocale(QLocale::Chinese, QLocale::TraditionalHanScript,
                                           QLocale::Taiwan)};
    if (text.isEmpty() || QChar::script(text.toUcs4().front()) != QChar::Script_Han)
        return false;
    return strokes.compare(text, boundary) > 0;
}

QString GetStrokeBucket(const QString &text)
{
    // Position k holds the last character of k strokes.
    static const QString boundaries = QStringLiteral(
        "乙又才王立阡阬非香鬼麻黑鼠齊齒龜齋鼬嚨齡齧龔黴齲黌驢黷鸚鸛鸞");
    for (int k = 0; k < boundaries.size(); ++k)
        if (!sortsAfter(text, boundaries.mid(k, 1)))
            return QStringLiteral("%1").arg(k + 1, 2, 10, QChar('0'));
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
