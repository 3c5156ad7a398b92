#pragma once
// The quotation's date and number as the header shows them.
#include <QDate>
#include <QString>

// "ee/mm/dd": the year of the Republic of China era (at least two digits), month, day.
QString QuoteDate(const QDate &date);
// The date's three parts written together, followed by "_": "91/09/12" gives "910912_".
QString QuoteNumber(const QString &quoteDate);
