/*
 * Turns the open quotation's statistics into the report database's rows. Each fill reads its
 * source query from the statistics database, builds every row in memory as a list of texts, and
 * then, under one write lock, empties and rewrites phead and its own tables. FrontPageLines and
 * DetailLines pad their rows to the page sizes in ReportRows. writeRows stores each row by
 * position, so a row's cell order is the table's column order.
 */
#include "quotation/files/ReportTables.h"

#include "common/ChineseNumerals.h"
#include "common/Helpers.h"
#include "common/Numbers.h"
#include "quotation/editor/QuoteTree.h"
#include "quotation/files/StatTable.h"

namespace {

const QStringList HeaderColumns{"con", "coa", "cot", "cof", "cono", "coe", "cn",
                                "ct",  "cf",  "en",  "ea",  "dy",  "qno", "sl"};

// NULL or invalid gives an empty text. Doubles and floats go through NumberText, so they print in
// the program's number form; anything else prints as its plain text.
QString numberText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return NumberText(v.toDouble());
    return v.toString();
}

// Keeps phead to a single row. The values follow the order of HeaderColumns: six firm columns from
// h.firm, where a missing one gives an empty text, then the eight header texts, 14 in all to match
// the 14 column names.
bool writeHeader(const Database &db, const ReportHeader &h, DbError *error)
{
    if (!db.execute(QStringLiteral("DELETE FROM \"phead\""), {}, error))
        return false;
    QVariantList values;
    for (int i = 0; i < 6; ++i)
        values << h.firm.value(i);
    values << h.customer << h.phone << h.fax << h.project << h.address << h.date << h.number
           << h.salesperson;
    QStringList names, marks;
    for (const QString &c : HeaderColumns) {
        names << sqlName(c);
        marks << QStringLiteral("?");
    }
    return db.execute(QStringLiteral("INSERT INTO \"phead\" (%1) VALUES (%2)")
                          .arg(names.join(", "), marks.join(", ")),
                      values, error);
}

// Rows by position; an empty text of a column that the row does not set stays NULL.
bool writeRows(const Database &db, const QString &table, int cols, const QList<QStringList> &rows,
               DbError *error)
{
    if (!db.execute(QStringLiteral("DELETE FROM %1").arg(sqlName(table)), {}, error))
        return false;
    QStringList marks;
    for (int i = 0; i < cols; ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(sqlName(table), marks.join(", "));
    // Each row is one statement, written in list order. The first insert that fails ends the loop
    // with false and its error.
    for (const QStringList &row : rows) {
        QVariantList values;
        for (int i = 0; i < cols; ++i) {
            const QString text = row.value(i);
            values << (text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text));
        }
        if (!db.execute(insert, values, error))
            return false;
    }
    return true;
}

// A fee charged by total shows its rate as a percent: factor 0.047 gives 4.7%. A fee charged by
// area shows the area in 坪 as its quantity and, when prices are shown, the price per 坪 after a tab
// in the item text. The amount column is empty when prices are hidden.
QStringList feeLine(const FeeLine &fee, double amount, bool noPriceRight)
{
    QStringList row(5);
    if (fee.byTotal) {
        row[1] = fee.title;
        row[2] = QStringLiteral("總價");
        // The rate as given (4.7%, not 5%), so that the customer can recompute the fee.
        row[3] = NumberText(ReadNumber(fee.factor) * 100) + QLatin1Char('%');
    } else {
        row[1] = noPriceRight ? fee.title
                              : fee.title + QLatin1Char('\t') + fee.factor + QStringLiteral("元/坪");
        row[2] = QStringLiteral("坪");
        row[3] = fee.base;
    }
    if (!noPriceRight)
        row[4] = GroupThousands(NumberText(amount));
    return row;
}

QStringList labelLine(const QString &label, double amount, bool noPriceRight)
{
    QStringList row(5);
    row[1] = label;
    if (!noPriceRight)
        row[4] = GroupThousands(NumberText(amount));
    return row;
}

QStringList blankLine(int cols)
{
    QStringList row(cols);
    row[1] = QStringLiteral(" ");
    return row;
}

} // namespace

QString AmountInWords(double roundedTotal, bool taxIncluded)
{
    return AmountInWords(QStringLiteral("總價: 新台幣 "), roundedTotal, taxIncluded);
}

QList<QStringList> FrontPageLines(const QList<ReportGroup> &groups, const PageEnd &pageEnd,
                                  bool noPriceRight)
{
    QList<QStringList> rows;
    int n = 0;
    // Groups are numbered 壹, 貳 … by their position in the list. A number that ToChineseCapitals
    // cannot write is left empty.
    for (const ReportGroup &g : groups) {
        QStringList row(5);
        row[0] = ToChineseCapitals(++n).value_or(QString());
        row[1] = g.name;
        row[2] = QStringLiteral("式");
        row[3] = QStringLiteral("1");
        if (!noPriceRight)
            row[4] = GroupThousands(g.total);
        rows << row;
    }
    // The same whole amounts as the workbooks print, so that the block adds up.
    const PrintedTotals t = PrintTotals(pageEnd);
    if (pageEnd.design.included == Qt::Checked)
        rows << feeLine(pageEnd.design, t.design, noPriceRight);
    if (pageEnd.supervision.included == Qt::Checked)
        rows << feeLine(pageEnd.supervision, t.supervision, noPriceRight);
    rows << labelLine(QStringLiteral("    合  計"), t.sum, noPriceRight);
    if (t.taxed)
        rows << labelLine(QStringLiteral("    稅  金"), t.tax, noPriceRight);
    if (t.hasDiscount)
        rows << labelLine(DiscountLabel(), t.discount, noPriceRight);
    rows << labelLine(QStringLiteral("    總  計"), t.total, noPriceRight);
    QStringList words(5);
    words[1] = noPriceRight ? QString() : AmountInWords(t.total, t.taxed);
    rows << words;

    // Only the groups count toward the padding: h = groups mod 29, and 22 - h blank rows follow,
    // so 5 groups give 17. No rows are added when there are no groups, when the count is an exact
    // multiple of 29, or when h is 22 or more.
    const int h = int(groups.size()) % ReportRows::FrontPageGroups;
    if (h != 0)
        for (int i = 0; i < ReportRows::FrontPageFill - h; ++i)
            rows << blankLine(5);
    return rows;
}

QStringList RemarkLines(const QStringList &remarks)
{
    QStringList out;
    // Always gives five entries, one for each ps table. Remark 3 "tile" becomes "3. tile"; a
    // missing or empty remark gives an empty text.
    for (int i = 0; i < 5; ++i) {
        const QString r = remarks.value(i);
        out << (r.isEmpty() ? QString() : QString::number(i + 1) + QStringLiteral(". ") + r);
    }
    return out;
}

bool FillReportFrontPage(const Database &reportDb, const Database &statsDb,
                         const ReportHeader &header, const PageEnd &pageEnd, bool kindsOnly,
                         bool noPriceRight, DbError *error)
{
    DbError e;
    // Aot serves a kinds-only document, T any other. Only the first two fields of each row are
    // used: the name and the total.
    const QString query = kindsOnly ? QStringLiteral("Aot") : QStringLiteral("T");
    Recordset rs = statsDb.query(QStringLiteral("SELECT * FROM %1").arg(sqlName(query)), {}, &e);
    // A failed read returns before the write lock is taken, so the report tables are left
    // untouched.
    if (e) {
        if (error)
            *error = e;
        return false;
    }
    QList<ReportGroup> groups;
    for (; !rs.eof(); rs.moveNext())
        groups << ReportGroup{rs.text(0), numberText(rs.field(1))};

    WriteLock t(reportDb, error);
    if (!t.isHeld() || !writeHeader(reportDb, header, error)
        || !writeRows(reportDb, QStringLiteral("pfp"), 5, FrontPageLines(groups, pageEnd, noPriceRight), error))
        return false;
    const QStringList remarks = RemarkLines(pageEnd.remarks);
    // All five ps tables are emptied before any is filled. A remark that is now empty therefore
    // leaves its table empty rather than keeping the last fill's text.
    for (int i = 0; i < 5; ++i)
        if (!reportDb.execute(QStringLiteral("DELETE FROM %1").arg(sqlName(QStringLiteral("ps%1").arg(i))), {}, error))
            return false;
    for (int i = 0; i < 5; ++i)
        if (!remarks[i].isEmpty()
            && !reportDb.execute(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(sqlName(QStringLiteral("ps%1").arg(i))),
                                 {remarks[i]}, error))
            return false;
    return t.commit(error);
}

// The heading number of a level: 壹 貳 …, 一 二 …, A B …, a b …. Past Z or z the
// letters go on as AA, AB … so that every heading keeps a number.
static QString headingNumber(int level, int counter)
{
    switch (level) {
    case 1: return ToChineseCapitals(counter).value_or(QString());
    case 2: return ToChineseNumerals(counter).value_or(QString());
    default: {
        const QChar base = level == 3 ? QLatin1Char('A') : QLatin1Char('a');
        QString out;
        // Letters count without a zero digit: 26 gives Z, and 27 gives AA (27 gives A, then (27 -
        // 1) / 26 = 1 gives A). A counter of 0 gives an empty text.
        for (int n = counter; n > 0; n = (n - 1) / 26)
            out.prepend(QChar(base.unicode() + (n - 1) % 26));
        return out;
    }
    }
}

QList<QStringList> DetailLines(const QList<PrintLine> &lines,
                               const std::function<QString(const QString &)> &subtotal,
                               bool noPriceRight)
{
    QList<QStringList> rows;
    auto heading = [&rows](int level, int counter, const QString &name) {
        QStringList row(7);
        row[0] = headingNumber(level, counter);
        row[1] = QString(2 * (level - 1), QLatin1Char(' ')) + name;
        rows << row;
    };
    // The number column restarts at 1 for each leaf, because m is reset when the path changes. The
    // item column joins the item and its size.
    auto lineRow = [&rows, noPriceRight](int m, const PrintLine &l) {
        QStringList row(7);
        row[0] = QString::number(m);
        row[1] = l.item + l.size;
        row[2] = l.unit;
        row[3] = GroupThousands(l.qty);
        if (!noPriceRight) {
            row[4] = GroupThousands(l.price);
            row[5] = GroupThousands(l.amount);
        }
        row[6] = l.remark;
        rows << row;
    };
    auto subtotalRow = [&rows, &subtotal, noPriceRight](const QString &path) {
        QStringList row(7);
        row[1] = QStringLiteral("小計");
        if (!noPriceRight)
            row[5] = GroupThousands(subtotal(path));
        rows << row;
    };

    if (!lines.isEmpty()) {
        // The first path heads every level it has, each numbered 1; levels past 4 get no heading.
        // PrintHeadingLevels doubles a path of one part, so that path's level 1 heading is its own
        // name.
        QString current = lines.first().path;
        QStringList previous = PrintHeadingLevels(current);
        // Index 0 is the root, which never gets a heading. Levels 1-4 start at 1 because the first
        // path's headings were numbered 1.
        int counter[5] = {0, 1, 1, 1, 1};
        int m = 1;
        for (int level = 1; level < previous.size() && level <= 4; ++level)
            heading(level, 1, previous[level]);
        lineRow(m, lines.first());
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const PrintLine &l = lines[i];
            if (l.path == current) {
                lineRow(++m, l);
                continue;
            }
            subtotalRow(current);
            current = l.path;
            const QStringList parts = PrintHeadingLevels(current);
            // A level the previous path lacks counts as changed.
            auto differs = [&](int level) {
                return level >= previous.size() || previous[level] != parts[level];
            };
            for (int level = 1; level < parts.size() && level <= 4; ++level) {
                // A level is headed again when its own name or its parent's name differs from the
                // previous path. A new heading sets every deeper counter to 0, so the next heading
                // below it is numbered 1.
                const bool changed = differs(level) || (level > 1 && differs(level - 1));
                if (!changed)
                    continue;
                ++counter[level];
                for (int deeper = level + 1; deeper <= 4; ++deeper)
                    counter[deeper] = 0;
                heading(level, counter[level], parts[level]);
            }
            previous = parts;
            m = 1;
            lineRow(m, l);
        }
        subtotalRow(current);
    }

    // Pads to one row short of a page multiple: 40 rows give a rest of 6 and 27 blank rows, 67 in
    // all. Nothing is added when the rest is 0 or 33, and no lines at all give no rows.
    const int rest = int(rows.size()) % ReportRows::DetailPage;
    if (rest != 0)
        for (int i = 0; i < ReportRows::DetailPage - 1 - rest; ++i)
            rows << blankLine(7);
    return rows;
}

bool FillReportDetail(const Database &reportDb, const Database &statsDb,
                      const ReportHeader &header, bool itemsCarryArea, bool noPriceRight,
                      DbError *error)
{
    DbError e;
    Recordset rs = statsDb.query(QStringLiteral("SELECT * FROM \"AlbyP\""), {}, &e);
    if (e) {
        if (error)
            *error = e;
        return false;
    }
    QList<PrintLine> lines;
    for (const QVariantList &row : rs.rows()) {
        // An entirely empty grid line prints nothing, not a numbered line of zeros.
        if (IsEmptyPrintLine(row, itemsCarryArea))
            continue;
        auto text = [&row](int i) { return row.value(i).toString(); };
        lines << PrintLine{text(0), text(1), text(2), text(3), numberText(row.value(4)),
                           numberText(row.value(5)), numberText(row.value(6)), text(10)};
    }
    // The subtotal of a path, summed in double precision so that large sums keep every
    // digit.
    auto subtotal = [&statsDb, &e](const QString &path) {
        Recordset s = statsDb.query(QStringLiteral("SELECT COALESCE(SUM(\"Top\"), 0) FROM \"統計\" WHERE \"tre\" = ?"),
                                    {path}, &e);
        return NumberText(s.field(0).toDouble());
    };
    const QList<QStringList> rows = DetailLines(lines, subtotal, noPriceRight);
    // The subtotal queries run while DetailLines builds the rows and leave their error in e. It
    // can only be checked afterwards, which is still before the write lock is taken.
    if (e) {
        if (error)
            *error = e;
        return false;
    }
    WriteLock t(reportDb, error);
    if (!t.isHeld() || !writeHeader(reportDb, header, error)
        || !writeRows(reportDb, QStringLiteral("pbody"), 7, rows, error))
        return false;
    return t.commit(error);
}
