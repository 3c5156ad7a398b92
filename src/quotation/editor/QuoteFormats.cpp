/*
 * Formats a date as the header's era date, and turns that date text into the quotation number
 * prefix.
 */
#include "quotation/editor/QuoteFormats.h"

#include <QStringList>

QString QuoteDate(const QDate &date)
{
    // Taking 1911 from the year gives the era year: 2002 gives 91, padded to at least two digits.
    return QStringLiteral("%1/%2/%3")
        .arg(date.year() - 1911, 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString QuoteNumber(const QString &quoteDate)
{
    return quoteDate.split(QLatin1Char('/')).join(QString()) + QLatin1Char('_');
}
