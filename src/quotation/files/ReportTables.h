#pragma once
// The report database's tables, refilled from the open quotation before the two report
// prints: the header row phead, the front page pfp with the remarks ps0-ps4, and the
// details pbody. Each fill empties its tables and writes them again in one transaction.
#include "platform/database/Database.h"
#include "quotation/editor/PageEnd.h"

#include <QList>
#include <functional>
#include <QStringList>

// The header of both reports: the firm's record (company columns 0-5) and the
// quotation's header texts.
struct ReportHeader {
    QStringList firm;   // name, address, telephone, fax, tax number, e-mail
    QString customer, phone, fax, project, address, date, number, salesperson;
};

// One group of the front page: its name and its price total as the query gives it.
struct ReportGroup {
    QString name;
    QString total;
};

// The front page's lines (no, item, unit, qty, amount): one per group, the fee lines,
// the totals, the total in words and the blank lines that fill the page.
QList<QStringList> FrontPageLines(const QList<ReportGroup> &groups, const PageEnd &pageEnd,
                                  bool noPriceRight);
// The remark of each table ps0-ps4: "i. text", empty when the remark is empty.
QStringList RemarkLines(const QStringList &remarks);

// The total in words: "總價: 新台幣 ", the rounded total in capitals, " 元整(含稅)" or
// " 元整(未稅)". A negative total is written as 負 and its amount.
QString AmountInWords(double roundedTotal, bool taxIncluded);

// Writes phead, pfp and ps0-ps4. The groups come from the statistics database: Aot in a
// kinds-only document, else T.
bool FillReportFrontPage(const Database &reportDb, const Database &statsDb,
                         const ReportHeader &header, const PageEnd &pageEnd, bool kindsOnly,
                         bool noPriceRight, DbError *error);

// One line of the details as AlbyP gives it (positions 0-6 and 10).
struct PrintLine {
    QString path, item, size, unit, qty, price, amount, remark;
};

// The details' rows (no, item, unit, qty, price, amount, remark): numbered headings of
// the first four levels, the lines numbered within their leaf, a 小計 after each leaf
// and blank rows up to one short of a multiple of 34. `subtotal` gives a path's sum.
QList<QStringList> DetailLines(const QList<PrintLine> &lines,
                               const std::function<QString(const QString &)> &subtotal,
                               bool noPriceRight);

// Writes phead and pbody from AlbyP of the statistics database (filled and numbered),
// leaving out entirely empty lines. `itemsCarryArea`: the numbering put the area's name
// in front of every item name (grouping 2).
bool FillReportDetail(const Database &reportDb, const Database &statsDb,
                      const ReportHeader &header, bool itemsCarryArea, bool noPriceRight,
                      DbError *error);

namespace ReportRows {
inline constexpr int DetailPage = 34;     // pbody rows a page
inline constexpr int FrontPageGroups = 29;
inline constexpr int FrontPageFill = 22;
}
