/*
 * Turns the two lines of auto.ini into Shared.AutoSaveOn and Shared.AutoSaveInterval. A file that
 * cannot be read has its lines dropped, and the lines are padded to two. A missing line therefore
 * reads as empty: autosave off, interval 0.
 */
#include "shell/AutoSave.h"

#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QRegularExpression>
#include <cmath>

double LeadingNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    const double value = m.captured(1).toDouble();
    // An exponent that overflows, such as "1e999", converts to infinity and gives 0.
    return std::isfinite(value) ? value : 0;
}

qint16 AutoSaveIntervalOf(const QString &text)
{
    // In the default rounding mode "2.5" gives 2 and "3.5" gives 4.
    const double rounded = std::nearbyint(LeadingNumber(text));   // ties to even
    // For example "99999" reads as 32767.
    return qint16(qBound(-32768.0, rounded, 32767.0));
}

QString LoadAutoSave()
{
    QStringList lines;
    QString unread = ProgramFolder::readSettings(AutoSaveIniFile, &lines);
    // A line left out would move the next one into its place.
    if (!unread.isEmpty()) {
        lines.clear();
        unread += QStringLiteral("\r\n自動存檔暫不啟用，檔案保持原樣，直到在系統設定中套用新的設定。");
    }
    lines.resize(qMax(lines.size(), qsizetype(2)));
    Shared.AutoSaveOn = lines[0] == QLatin1String("1");
    Shared.AutoSaveInterval = AutoSaveIntervalOf(lines[1]);
    return unread;
}

QStringList AutoSaveLines(bool on, const QString &intervalText)
{
    return {on ? QStringLiteral("1") : QStringLiteral("0"), intervalText};
}
