/*
 * Writes an open quotation into a print workbook from the statistics database: header
 * placeholders, a front page listing the groups with a totals block, and a detail sheet in one of
 * four layouts. run fixes the order of these steps and stops at the first failed query, whose
 * error it returns. Every cell write goes through put, putText, putNumber or putMoney, which
 * record the furthest row and column reached; while counting_ is set they write nothing, so
 * DetailRowCount can run the detail writer dry to size the sheet and then restore the stepper,
 * heading counters, line and page numbers. read caches each query's result by its SQL text.
 */
#include "quotation/workbooks/QuotationPrint.h"

#include "common/ChineseNumerals.h"
#include "common/Numbers.h"
#include "quotation/files/StatTable.h"

#include <algorithm>
#include <cmath>

namespace {

// The separator between the levels of a tre path, which the area pages split on.
const QChar Sep(0x2027);   // ‧

// An empty text when the number has no capitals form.
QString capitals(int n) { return ToChineseCapitals(n).value_or(QString()); }

// A field past the end of a short row reads as an invalid QVariant, which the writers treat as no
// value.
QVariant at(const QVariantList &row, int i) { return i < row.size() ? row[i] : QVariant(); }

// The printed item is fields 1 and 2 run together, with no separator between them.
QString itemText(const QVariantList &row) { return at(row, 1).toString() + at(row, 2).toString(); }

bool checked(Qt::CheckState s) { return s == Qt::Checked; }

// The digits after the point of a number as the number text form writes it.
int decimalsOf(double value)
{
    // Most amounts are whole: no text needed to know they have no decimals.
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return 0;
    // The decimals the number text form shows, an exponent form ("1E-05") counted out:
    // a small price or rate prints as the window shows it, not as 0. A number format
    // holds at most 30 decimals.
    const QString text = NumberText(value);
    // Worked example: for the text "1.5E-05" the mantissa is "1.5" with 1 decimal and the exponent
    // is -5, so 1 - (-5) = 6 decimals, as 0.000015 has. "12.34" gives 2. "1.2E+20" gives 1 - 20,
    // which the clamp raises to 0.
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    const QStringView mantissa = QStringView(text).left(e < 0 ? text.size() : e);
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(mantissa.size() - point - 1);
    const int exponent = e < 0 ? 0 : QStringView(text).mid(e + 1).toInt();
    return std::clamp(decimals - exponent, 0, 30);
}

// A heading line: a name (or remark) without quantity, price or amount. Its zero cost and
// profit are no figures either.
bool headingLine(const QVariantList &row)
{
    // Fields 4, 5 and 6 all null; a zero in any of them makes a line that is not a heading.
    return at(row, 4).isNull() && at(row, 5).isNull() && at(row, 6).isNull();
}

// The lines of a query that are printed: entirely empty lines left out. With grouping 2
// the numbering has put the area's name in front of every item name.
QList<QVariantList> printedLines(const Recordset &lines, bool itemsCarryArea)
{
    QList<QVariantList> out;
    out.reserve(lines.rows().size());
    // Filtering here keeps the dry count and the real write in step, since both read the same
    // filtered list.
    for (const QVariantList &row : lines.rows())
        if (!IsEmptyPrintLine(row, itemsCarryArea))
            out.append(row);
    return out;
}

}   // namespace

// The flag NumberStatGroups takes for a layout and grouping: 0 numbers by Aot, -1 by T. For
// example a quotation with grouping 2 gives -1, and area pages give -1 whatever the grouping.
// Groupings the layout does not handle give no flag.
std::optional<qint16> StatGroupMode(XlLayoutKind layout, qint16 grouping)
{
    switch (layout) {
    case XlLayoutKind::Quotation:
        if (grouping == 1)
            return 0;
        if (grouping == 2 || grouping == 3)
            return -1;
        return std::nullopt;
    case XlLayoutKind::AreaPages:
        return -1;
    case XlLayoutKind::AreaPagesNoKinds:
        return 0;
    case XlLayoutKind::KindPages:
        if (grouping == 1)
            return 0;
        if (grouping == 2)
            return -1;
        return std::nullopt;
    }
    return std::nullopt;
}

QuotationPrint::QuotationPrint(Workbook &workbook, const Database &stats,
                               const QuotationPrintInput &input)
    : wb_(workbook), stats_(stats), in_(input), s_(in_.settings)
{
    // The stepper needs the page geometry before any counting; PrepareDetailSheet sets it again
    // from scratch.
    stepper.rowsPerPage = s_.rowsPerPage;
    stepper.blockHeight = s_.blockHeight();
}

DbError QuotationPrint::run()
{
    // Placeholders come first so that the page blocks later copied from the template carry the
    // filled header.
    FillHeaderPlaceholders();
    const bool single = in_.layout == XlLayoutKind::Quotation && in_.flags.SingleSheet;
    WriteGroupList();
    const bool frontPage = !single
        && (in_.layout != XlLayoutKind::AreaPagesNoKinds || in_.flags.AreaFrontPage);
    // After the group list each step runs only while no query has failed.
    if (frontPage && !readError_)
        WriteTotalsBlock();
    if (!readError_)
        PrepareDetailSheet();
    if (!readError_)
        writeDetails();
    if (readError_)
        return readError_;
    if (single) {
        // The totals begin one row below where the detail rows stopped; the page breaks are chosen
        // so that the span from there to the last used row is kept together.
        const int totalsTop = stepper.outputRow + 1;
        WriteSingleSheetTotals();
        breakSingleSheetPages(dataRow(s_, totalsTop), qMax(dataRow(s_, lastRow_), detailEnd_));
    }
    // The greater of the furthest written row and the end of the inserted or copied blocks, so
    // that empty rows of the last page still print.
    setDetailPrintArea(qMax(dataRow(s_, lastRow_), detailEnd_));
    return readError_;
}

// The detail sheet prints its page blocks as written and nothing beside them: a text that
// runs on past the last column (a long remark, set smaller in its cell) would otherwise
// count as width to fit, and every page of the sheet would print smaller. What the firm's
// template holds below the blocks (terms, a line to sign on) still prints.
void QuotationPrint::setDetailPrintArea(int lastRow)
{
    // Wide enough for the copied block and for any column actually written.
    const int right = qMax(blockCopyRightColumn(), dataColumn(s_, lastOffset_));
    const int bottom = qMax(lastRow, detailSheet.lastRowWithValue());
    detailSheet.setPrintArea(CellRange(s_.blockTop, s_.blockLeftColumn(), bottom, right));
}

Recordset QuotationPrint::read(const QString &sql)
{
    // Once a query has failed every later read returns an empty recordset without querying.
    if (readError_)
        return {};
    // The statistics stay as they are during a print: each query is read once, and the
    // walk that counts the detail rows and the writer after it share what was read.
    auto it = reads_.constFind(sql);
    if (it == reads_.constEnd()) {
        // A failed query is not cached; its error stays in readError_ for run to return.
        const Recordset rows = stats_.query(sql, {}, &readError_);
        if (readError_)
            return {};
        it = reads_.insert(sql, rows);
    }
    return *it;
}

// A single sheet that runs on over several pages breaks where the template's page block
// would, and its totals block starts a page rather than being cut by a break.
void QuotationPrint::breakSingleSheetPages(int keepFrom, int keepTo)
{
    QList<double> heights;
    // Heights are listed from row 1, so list index i holds the height of row i + 1.
    for (int row = 1; row <= keepTo; ++row)
        heights << detailSheet.rowHeight(row);
    // The height of the row just above the first data row is passed as the titles' height.
    const double titles = detailSheet.rowHeight(s_.startRow - 1);
    for (int row : PageBreakRows(heights, singleSheetPagePoints_, titles, keepFrom, keepTo))
        detailSheet.addHorizontalPageBreak(row);
}

// A text that runs across its row (the amount in words, a remark) is joined with the cells
// to its right and aligned left, so that it prints whole and no cell border runs through it.
void QuotationPrint::spanRow(const Worksheet &sheet, int r, int k)
{
    // The dry run neither merges nor aligns, so it leaves the sheet untouched.
    if (counting_)
        return;
    const int row = dataRow(s_, r);
    // The merge runs from column k to the block's right edge.
    Worksheet(sheet).mergeCells(CellRange(row, dataColumn(s_, k), row, s_.blockRightColumn()));
    Worksheet(sheet).setHorizontalAlignment(row, dataColumn(s_, k), Worksheet::Alignment::Left);
}

void QuotationPrint::writeDetails()
{
    // The same dispatch serves the real write and DetailRowCount's dry run.
    switch (in_.layout) {
    case XlLayoutKind::Quotation:
        // The flat list is written only for a single sheet without hierarchy; every other
        // quotation gets headings and subtotals.
        if (in_.flags.SingleSheet && in_.flags.NoHierarchy)
            WriteFlatList();
        else
            WriteDetailRows();
        break;
    case XlLayoutKind::AreaPages:
        WriteAreaDetails();
        break;
    case XlLayoutKind::AreaPagesNoKinds:
        WriteAreaDetailsNoKinds();
        break;
    case XlLayoutKind::KindPages:
        WriteKindPageDetails();
        break;
    }
}

// --- cells ---

void QuotationPrint::put(const Worksheet &sheet, int r, int k, const QVariant &value)
{
    // Tracked before the counting test, so the dry run still learns how far the writing would go.
    lastRow_ = qMax(lastRow_, r);
    lastOffset_ = qMax(lastOffset_, k);
    if (counting_)
        return;
    Worksheet(sheet).setValue(dataRow(s_, r), dataColumn(s_, k), value);
}

void QuotationPrint::putText(const Worksheet &sheet, int r, int k, const QString &text)
{
    lastRow_ = qMax(lastRow_, r);
    lastOffset_ = qMax(lastOffset_, k);
    if (counting_)
        return;
    Worksheet(sheet).setText(dataRow(s_, r), dataColumn(s_, k), text);
}

void QuotationPrint::putNumber(const Worksheet &sheet, int r, int k, double value)
{
    lastRow_ = qMax(lastRow_, r);
    lastOffset_ = qMax(lastOffset_, k);
    if (counting_)
        return;
    Worksheet(sheet).setNumber(dataRow(s_, r), dataColumn(s_, k), value);
}

void QuotationPrint::putMoney(const Worksheet &sheet, int r, int k, const QVariant &value)
{
    // Null and invalid values go through put unchanged and get no number format.
    if (value.isNull() || !value.isValid()) {
        put(sheet, r, k, value);
        return;
    }
    const double number = value.toDouble();
    putNumber(sheet, r, k, number);
    if (counting_)
        return;
    // For example 12.345 gets the format "#,##0.000"; whole amounts keep the format the template
    // gives the cell.
    if (const int d = decimalsOf(number); d > 0)
        Worksheet(sheet).setNumberFormat(dataRow(s_, r), dataColumn(s_, k),
                                         QStringLiteral("#,##0.") + QString(d, QLatin1Char('0')));
}

// --- counts ---

int QuotationPrint::HeaderColumnBase(const QuotationPrintInput &input)
{
    return input.layout == XlLayoutKind::Quotation && input.flags.CostLayout ? 61 : 64;
}

int QuotationPrint::HeaderColumnBase() const { return HeaderColumnBase(in_); }

int LayoutSheets(const QuotationPrintInput &input)
{
    // A single-sheet quotation fills one sheet; every other layout fills a front sheet and a
    // detail sheet.
    return input.layout == XlLayoutKind::Quotation && input.flags.SingleSheet ? 1 : 2;
}

bool OpenPrintTemplate(Workbook &workbook, const QString &path, const QuotationPrintInput &input,
                       QString *reason)
{
    const int filled = LayoutSheets(input);
    // The workbook is first opened with HeaderSheets sheets when the layout fills fewer, and with
    // only the filled sheets when that attempt fails.
    if (filled < HeaderSheets && workbook.open(path, reason, HeaderSheets))
        return true;
    return workbook.open(path, reason, filled);
}

QString TemplateProblem(const Workbook &workbook, const QuotationPrintInput &input)
{
    const XlSettings &s = input.settings;
    // The columns the print treats as the block's: its header scan reaches as far.
    const int right = LastHeaderColumn(s.bottomRight, QuotationPrint::HeaderColumnBase(input));
    // The last data row of the first page: for example startRow 10, rowsPerPage 30 and blockBottom
    // 45 give 39.
    const int lastDataRow = qMin(s.startRow + s.rowsPerPage - 1, s.blockBottom);
    // Far enough right for any template of the program's forms.
    const int scanColumns = 40;
    // Only sheets that the layout fills and the workbook actually has are checked.
    for (int position = 1; position <= qMin(LayoutSheets(input), workbook.sheetCount()); ++position) {
        const Worksheet sheet = workbook.sheet(position);
        for (int row = s.blockTop; row <= s.blockBottom; ++row)
            for (int column = 1; column <= scanColumns; ++column) {
                const QString text = sheet.text(row, column).trimmed();
                if (text.isEmpty())
                    continue;
                const QString where = QStringLiteral("範本「%1」%2 的「%3」")
                                          .arg(Workbook::quotedText(sheet.name()), CellRange::cellName(row, column),
                                               Workbook::quotedText(text));
                // Cells are scanned row by row and the first text found in either case decides the
                // message; a template with no such text returns an empty problem.
                if (column > right)
                    return QStringLiteral("頁面範圍到 %1 行為止，%2在它的右邊，不會填入也不會印出")
                        .arg(CellRange::columnName(right), where);
                if (row >= s.startRow && row <= lastDataRow && column >= s.startColumn)
                    return QStringLiteral("起始列 %1 落在範本的表頭裡：%2 會被資料列蓋掉")
                        .arg(s.startRowText, where);
            }
    }
    return {};
}

// The page count follows from the rows the dry run reaches and the block height.
int QuotationPrint::PageEstimate() { return BlocksForRows(DetailRowCount(), s_.blockHeight()); }

int QuotationPrint::DetailRowCount()
{
    // Everything the detail writers advance is saved, the writers run with counting_ set, and the
    // saved state is put back. With lastRow_ reset to -1 the result is the number of rows: a last
    // row at offset 41 gives 42.
    const RowStepper keptStepper = stepper;
    const HeadingCounters keptCounters = counters_;
    const int keptLine = lineNumber_, keptPage = pageNumber_;
    counting_ = true;
    lastRow_ = -1;
    writeDetails();
    counting_ = false;
    stepper = keptStepper;
    counters_ = keptCounters;
    lineNumber_ = keptLine;
    pageNumber_ = keptPage;
    return lastRow_ + 1;
}

// --- header ---

void QuotationPrint::FillHeaderPlaceholders()
{
    // A fixed header is left exactly as the template holds it.
    if (in_.fixedHeader)
        return;
    // Rows 1 to startRow - 2 only; the row just above the first data row is not searched.
    const int lastRow = s_.startRow - 2;
    const int lastColumn = LastHeaderColumn(s_.bottomRight, HeaderColumnBase());
    const auto values = PlaceholderValues(in_.header);
    for (int position = 1; position <= HeaderSheets; ++position) {
        Worksheet sheet = wb_.sheet(position);
        // A sheet the workbook lacks is passed over.
        if (!sheet.isValid())
            continue;
        for (int r = 1; r <= lastRow; ++r) {
            for (int c = 1; c <= lastColumn; ++c) {
                bool ok = false;
                const QString text = sheet.text(r, c, &ok);
                // Unreadable or empty cells are skipped, and only cells whose text actually
                // changed are rewritten.
                if (!ok || text.isEmpty())
                    continue;
                bool changed = false;
                const QString filled = ReplacePlaceholders(text, values, &changed);
                if (changed)
                    sheet.setText(r, c, filled);
            }
        }
    }
}

// --- front page ---

void QuotationPrint::WriteGroupList()
{
    const bool wide = in_.layout == XlLayoutKind::Quotation
        || in_.layout == XlLayoutKind::AreaPagesNoKinds;
    if (wide && in_.flags.CostColumns) {
        // The cost total comes from field 1 of TOTAL's first row; an empty TOTAL leaves totalCost
        // as it was.
        const Recordset total = read(QStringLiteral("SELECT * FROM \"TOTAL\""));
        if (!total.eof())
            totalCost = total.field(1).toDouble();
    }
    // A single sheet has no front page: its totals go on the detail sheet later.
    if (in_.layout == XlLayoutKind::Quotation && in_.flags.SingleSheet)
        return;
    const Worksheet front = wb_.sheet(1);
    // The front page's vertical break sits one column past the block's bottom-right letter, two
    // with the quotation's cost columns.
    const int advance = in_.layout == XlLayoutKind::Quotation && in_.flags.CostColumns ? 2 : 1;
    Worksheet(front).addVerticalPageBreak(XlSettings::letterColumn(s_.bottomRightLetter, advance));
    if (in_.layout == XlLayoutKind::AreaPagesNoKinds && !in_.flags.AreaFrontPage)
        return;

    const Recordset groups = read(QStringLiteral("SELECT * FROM %1").arg(sqlName(groupView())));
    const int g = groups.recordCount();
    // PlanFrontPage lays the groups and the totals block over as many page blocks as they need and
    // gives each group's row.
    frontRows = PlanFrontPage(g, totalsBlockRows(), s_.rowsPerPage, s_.blockHeight());
    // Pages the groups run on to repeat the front page's header, as the detail pages do.
    copyPageBlocks(front, frontRows.pages - 1);
    const int lastRow = s_.blockTop + frontRows.pages * s_.blockHeight() - 1;
    Worksheet(front).setPrintArea(CellRange(s_.blockTop, s_.blockLeftColumn(), lastRow, s_.blockRightColumn()));
    // Each group row shows its number in capitals, its name, the unit 式, quantity 1 and its price
    // total; with cost columns also its cost (field 2) and profit (field 3).
    for (int i = 1; i <= g; ++i) {
        const QVariantList &row = groups.rows()[i - 1];
        const int r = frontRows.groupRows[i - 1];
        putText(front, r, 0, capitals(i));
        put(front, r, 1, at(row, 0));
        putText(front, r, 2, QStringLiteral("式"));
        putNumber(front, r, 3, 1);
        if (!priceHidden())
            putMoney(front, r, 4, at(row, 1));
        if (wide && in_.flags.CostColumns) {
            putMoney(front, r, 5, at(row, 2));
            if (!priceHidden())
                putMoney(front, r, 6, at(row, 3));
        }
    }
    groupRows = g;
}

bool QuotationPrint::feeRowsShown() const
{
    // Area pages follow the price right alone, the no-kinds area pages never show fees, and the
    // other layouts follow priceHidden.
    switch (in_.layout) {
    case XlLayoutKind::AreaPages:
        return !in_.NoPriceRight;
    case XlLayoutKind::AreaPagesNoKinds:
        return false;
    default:
        return !priceHidden();
    }
}

QString QuotationPrint::groupView() const
{
    switch (in_.layout) {
    case XlLayoutKind::Quotation:
        // The quotation lists areas when it has an area front page or only kinds; otherwise it
        // lists the T groups.
        return in_.flags.AreaFrontPage || in_.KindsOnly ? "Aot" : "T";
    case XlLayoutKind::AreaPages:
        return "AotS";
    case XlLayoutKind::AreaPagesNoKinds:
        return "Aot";
    case XlLayoutKind::KindPages:
        return in_.KindsOnly ? "Aot" : "T";
    }
    return {};
}

QString QuotationPrint::SheetProblem()
{
    // Estimates the last sheet row the print would use, without writing, and lets SheetRowsProblem
    // judge it. The queries it reads are cached, so the later print reuses them.
    const qint64 h = s_.blockHeight();
    const bool single = in_.layout == XlLayoutKind::Quotation && in_.flags.SingleSheet;
    const bool frontPage = !single
        && (in_.layout != XlLayoutKind::AreaPagesNoKinds || in_.flags.AreaFrontPage);
    qint64 last = s_.blockBottom;
    if (frontPage) {
        const Recordset groups = read(QStringLiteral("SELECT * FROM %1").arg(sqlName(groupView())));
        const int pages = PlanFrontPage(groups.recordCount(), totalsBlockRows(), s_.rowsPerPage, s_.blockHeight()).pages;
        last = qMax(last, s_.blockTop + pages * h - 1);
    }
    if (single)
        last = qMax(last, s_.blockBottom + qint64(DetailRowCount())
                              + SingleSheetTotalsRows(PrintTotals(in_.pageEnd).hasDiscount) - s_.rowsPerPage);
    else
        last = qMax(last, s_.blockTop + PageEstimate() * h - 1);
    return SheetRowsProblem(last);
}

int QuotationPrint::totalsBlockRows() const
{
    const PageEnd &pe = in_.pageEnd;
    // Zero, one or two fee rows, one for each fee that is included.
    const int fees = feeRowsShown()
        ? int(checked(pe.design.included)) + int(checked(pe.supervision.included)) : 0;
    return TotalsBlockHeight(fees, PrintTotals(pe).hasDiscount);
}

void QuotationPrint::writeFeeRow(int r, const FeeLine &fee, double amount, bool quantityWithRate)
{
    // The single sheet writes its fee rows on the detail sheet, the front page on sheet 1.
    const Worksheet sheet = in_.layout == XlLayoutKind::Quotation && in_.flags.SingleSheet
        ? detailSheet : wb_.sheet(1);
    Worksheet w = sheet;
    putText(sheet, r, 1, fee.title);
    const int row = dataRow(s_, r);
    const int quantityColumn = dataColumn(s_, 3);
    if (fee.byTotal) {
        putText(sheet, r, 2, QStringLiteral("總價"));
        // The rate as given (4.7%, not 5%), so that the customer can recompute the fee.
        const double rate = ReadNumber(fee.factor);
        const int d = decimalsOf(rate * 100);
        putNumber(sheet, r, 3, rate);
        w.setHorizontalAlignment(row, quantityColumn, Worksheet::Alignment::Right);
        w.setNumberFormat(row, quantityColumn,
                          d > 0 ? QStringLiteral("0.") + QString(d, QLatin1Char('0')) + '%' : QStringLiteral("0%"));
    } else {
        // A fee per 坪 puts the rate after a tab in the title, 坪 as the unit and the base as text
        // in the quantity cell, followed by " X " and the rate when quantityWithRate is set.
        putText(sheet, r, 1, fee.title + QLatin1Char('\t') + fee.factor + QStringLiteral("元/坪"));
        putText(sheet, r, 2, QStringLiteral("坪"));
        putText(sheet, r, 3, quantityWithRate
                    ? fee.base + QStringLiteral(" X ") + NumberText(ReadNumber(fee.factor))
                    : fee.base);
        w.setHorizontalAlignment(row, quantityColumn, Worksheet::Alignment::Right);
    }
    putMoney(sheet, r, 4, amount);
}

void QuotationPrint::WriteTotalsBlock()
{
    const Worksheet front = wb_.sheet(1);
    const PageEnd &pe = in_.pageEnd;
    const XlLayoutKind l = in_.layout;
    const bool feeRows = feeRowsShown();
    const bool quantityWithRate = l == XlLayoutKind::AreaPages || l == XlLayoutKind::KindPages;
    const bool sumCost = l == XlLayoutKind::Quotation || l == XlLayoutKind::AreaPagesNoKinds;

    const PrintedTotals t = PrintTotals(pe);
    // Fee rows start at the first row PlanFrontPage gave the totals block.
    int i = frontRows.totalsTop;
    if (feeRows) {
        if (checked(pe.design.included))
            writeFeeRow(i++, pe.design, t.design, quantityWithRate);
        if (checked(pe.supervision.included))
            writeFeeRow(i++, pe.supervision, t.supervision, quantityWithRate);
    }
    // Worked example: totalsTop 20 with both fees puts the fees on 20 and 21, 合計 on 23, tax on 25,
    // the discount on 26, 總計 on 27 and the amount in words on 29; without a discount 總計 is on 26
    // and the words on 28.
    const int sumRow = i + 1;
    putText(front, sumRow, 1, QStringLiteral("    合  計"));
    if (!priceHidden())
        putMoney(front, sumRow, 4, t.sum);
    if (sumCost && in_.flags.CostColumns) {
        putMoney(front, sumRow, 5, totalCost);
        if (!priceHidden())
            putMoney(front, sumRow, 6, t.sum - totalCost);
    }
    if (t.taxed) {
        putText(front, sumRow + 2, 1, QStringLiteral("    稅  金"));
        if (!priceHidden())
            putMoney(front, sumRow + 2, 4, t.tax);
    }
    // A discount has a row of its own above 總計, so that the block adds up.
    const int totalRow = t.hasDiscount ? sumRow + 4 : sumRow + 3;
    if (t.hasDiscount) {
        putText(front, sumRow + 3, 1, DiscountLabel());
        if (!priceHidden())
            putMoney(front, sumRow + 3, 4, t.discount);
    }
    putText(front, totalRow, 1, QStringLiteral("    總  計"));
    if (!priceHidden())
        putMoney(front, totalRow, 4, t.total);
    // With prices hidden only the prefix is printed, so no amount leaks through the words.
    putText(front, totalRow + 2, 1, priceHidden() ? AmountInWordsPrefix() : XlAmountInWords(t.total, t.taxed));
    spanRow(front, totalRow + 2, 1);
    Worksheet(front).setBold(dataRow(s_, totalRow + 2), dataColumn(s_, 1));

    // Five remark rows are always written, with empty text past the remarks given.
    for (int j = 0; j < 5; ++j) {
        const int r = frontRows.remarksTop + j;
        spanRow(front, r, 0);
        putText(front, r, 0, j < pe.remarks.size() ? pe.remarks[j] : QString());
    }
}

// --- page blocks ---

void QuotationPrint::PrepareDetailSheet()
{
    const bool quotation = in_.layout == XlLayoutKind::Quotation;
    const bool single = quotation && in_.flags.SingleSheet;
    // A single-sheet quotation writes its details on sheet 1, every other layout on sheet 2.
    detailSheet = wb_.sheet(single ? 1 : 2);
    detailSheet.addVerticalPageBreak(XlSettings::letterColumn(s_.bottomRightLetter, 4));
    // The stepper is reset so the details start at the first data row, whatever the front page
    // did.
    stepper = RowStepper{};
    stepper.rowsPerPage = s_.rowsPerPage;
    stepper.blockHeight = s_.blockHeight();
    // The kind pages step their heading rows by the single-sheet rule as well.
    stepper.singleSheet = in_.flags.SingleSheet && (quotation || in_.layout == XlLayoutKind::KindPages);
    if (single) {
        // A printed page's height in points: the sum of the template block's row heights.
        singleSheetPagePoints_ = 0;
        for (int row = s_.blockTop; row <= s_.blockBottom; ++row)
            singleSheetPagePoints_ += detailSheet.rowHeight(row);
        // Rows the details and totals need beyond one page are inserted: for example 45 detail
        // rows and 10 totals rows with 40 rows per page insert 15 rows.
        const int extra = DetailRowCount() + SingleSheetTotalsRows(PrintTotals(in_.pageEnd).hasDiscount)
            - s_.rowsPerPage;
        if (extra > 0)
            detailSheet.insertRows(10, extra);
        detailEnd_ = s_.blockBottom + qMax(0, extra);
        return;
    }
    // Copies of the page block for every page the dry run needs.
    const int copies = PageCopiesForPages(PageEstimate());
    copyPageBlocks(detailSheet, copies);
    detailEnd_ = s_.blockBottom + copies * s_.blockHeight();
}

// The last column of the block as copied: the cost layouts' three cost columns further.
int QuotationPrint::blockCopyRightColumn() const
{
    // Only the quotation and the no-kinds area pages widen the block, and only in the cost layout.
    const bool widened = (in_.layout == XlLayoutKind::Quotation
                          || in_.layout == XlLayoutKind::AreaPagesNoKinds)
        && in_.flags.CostLayout;
    return widened ? XlSettings::letterColumn(s_.bottomRightLetter, 3) : s_.blockRightColumn();
}

// The page block repeated below itself `copies` times, each copy a printed page of its
// own with the block's row heights.
void QuotationPrint::copyPageBlocks(Worksheet sheet, int copies)
{
    if (copies <= 0)
        return;
    const int h = s_.blockHeight();
    const int right = blockCopyRightColumn();
    const int left = s_.blockLeftColumn();
    // A block without a valid left or right column is not copied, but its breaks and row heights
    // still are.
    if (left > 0 && right > 0)
        sheet.copyRangeDown(CellRange(s_.blockTop, left, s_.blockBottom, right), copies);
    QList<int> breaks;
    // A break at the top of each copy: for example blockTop 1, block height 50 and 2 copies give
    // breaks at rows 51 and 101.
    for (int i = 1; i <= copies; ++i)
        breaks << s_.blockTop + i * h;
    sheet.addHorizontalPageBreaks(breaks);
    // Each template row's height is repeated in every copy; a row whose height cannot be read
    // keeps the sheet's default in the copies.
    for (int j = s_.blockTop; j <= s_.blockBottom; ++j) {
        bool ok = false;
        const double height = sheet.rowHeight(j, &ok);
        if (ok)
            for (int i = 1; i <= copies; ++i)
                sheet.setRowHeight(j + i * h, height);
    }
}

// --- detail rows ---

void QuotationPrint::writeHeading(int level, int counter, const QString &name)
{
    putText(detailSheet, stepper.outputRow, 0, HeadingNumber(level, counter));
    putText(detailSheet, stepper.outputRow, 1, HeadingName(level, name));
}

void QuotationPrint::writeGroupHeadings(const QStringList &previous, const QStringList &next,
                                        int fromLevel, bool kindPageStep)
{
    // A result of 0 writes no heading at all.
    const int first = FirstChangedLevel(previous, next, fromLevel);
    if (first == 0)
        return;
    for (int level = first; level <= HeadingDepth(next); ++level) {
        // Each level from the first changed one down to the new path's depth gets a heading row
        // numbered by counters_.open.
        writeHeading(level, counters_.open(level), next[level]);
        // On kind pages a heading row that starts a new page also counts that page.
        if (stepper.advance() && kindPageStep)
            ++pageNumber_;
    }
}

void QuotationPrint::writeLineRow(int n, const QVariantList &row, bool price, bool costColumns,
                                  int remarkOffset)
{
    // Columns by offset: 0 line number, 1 item, 2 unit, 3 quantity, 4 and 5 unit price and price
    // total, 6 to 8 the cost fields 7 to 9, and the remark at remarkOffset.
    putNumber(detailSheet, n, 0, lineNumber_);
    putText(detailSheet, n, 1, itemText(row));
    put(detailSheet, n, 2, at(row, 3));
    put(detailSheet, n, 3, at(row, 4));
    if (price) {
        putMoney(detailSheet, n, 4, at(row, 5));
        putMoney(detailSheet, n, 5, at(row, 6));
    }
    if (costColumns) {
        const bool heading = headingLine(row);
        auto cost = [&](int k, int field) {
            // A heading line shows no zero cost or profit; a non-zero one is still printed.
            if (!(heading && at(row, field).toDouble() == 0))
                putMoney(detailSheet, n, k, at(row, field));
        };
        cost(6, 7);
        cost(7, 8);
        // Field 9 goes with the price columns and is left out when prices are blank.
        if (price)
            cost(8, 9);
    }
    if (remarkOffset >= 0)
        put(detailSheet, n, remarkOffset, at(row, 10));
}

const QList<QVariantList> &QuotationPrint::printLines()
{
    // Read and filtered once; the dry run and the real write use the same list.
    if (!printLines_) {
        const Recordset lines = read(QStringLiteral("SELECT * FROM \"AlbyP\""));
        printLines_ = printedLines(lines, in_.flags.Grouping == 2);
        printLineFields_ = lines.fieldNames();
    }
    return *printLines_;
}

const QStringList &QuotationPrint::printLineFields()
{
    // Called for its side effect: it fills printLineFields_ if nothing has read the lines yet.
    printLines();
    return printLineFields_;
}

void QuotationPrint::readGroupSums(const QString &path, bool withCost)
{
    if (!groupSums_) {
        // One query for every path: the sums of the lines whose tre equals the path.
        groupSums_.emplace();
        const Recordset sums = read(QStringLiteral(
            "SELECT \"tre\", SUM(\"Top\"), SUM(\"Toc\") FROM \"統計\" GROUP BY \"tre\""));
        for (const QVariantList &row : sums.rows())
            groupSums_->insert(at(row, 0).toString(), {at(row, 1).toDouble(), at(row, 2).toDouble()});
    }
    // A path with no lines in 統計 gives zero sums. Cost and profit change only when withCost is
    // set, otherwise keeping their earlier values.
    const auto [top, toc] = groupSums_->value(path);
    priceSum_ = top;
    if (withCost) {
        costSum_ = toc;
        profitSum_ = top - toc;
    }
}

void QuotationPrint::writeSubtotalRow(bool costColumns)
{
    const int n = stepper.outputRow;
    putText(detailSheet, n, 1, QStringLiteral("小計"));
    // The price subtotal follows the blank flag, while cost and profit follow the price right.
    if (!in_.flags.Blank)
        putMoney(detailSheet, n, 5, priceSum_);
    if (costColumns && !in_.NoPriceRight) {
        putMoney(detailSheet, n, 7, costSum_);
        putMoney(detailSheet, n, 8, profitSum_);
    }
}

// The headings of the first line's path, one row each.
void QuotationPrint::writeFirstHeadings(const QStringList &parts)
{
    // Each heading takes the counter as it stands; clearBelow then resets the deeper levels.
    for (int level = 1; level <= HeadingDepth(parts); ++level) {
        writeHeading(level, counters_.c[level], parts[level]);
        stepper.step();
    }
    // Levels the first path does not reach start from 1 when a later path reaches them.
    counters_.clearBelow(HeadingDepth(parts));
}

void QuotationPrint::WriteDetailRows()
{
    const QList<QVariantList> &rows = printLines();
    if (rows.isEmpty())
        return;
    const bool cost = in_.flags.CostColumns;
    const int remark = in_.flags.CostLayout ? 9 : 6;

    // The first line always opens its headings and starts the numbering at 1.
    QString current = at(rows[0], 0).toString();
    QStringList parts = PrintHeadingLevels(current);
    readGroupSums(current, cost);
    writeFirstHeadings(parts);
    lineNumber_ = 1;
    const bool price = !in_.flags.Blank;
    writeLineRow(stepper.outputRow, rows[0], price, cost, remark);
    stepper.advance();

    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QString path = at(rows[i], 0).toString();
        // A line on the same path continues the numbering; a new path closes the old group with
        // its subtotal, writes headings for the levels that changed and restarts at 1.
        if (path == current) {
            ++lineNumber_;
        } else {
            writeSubtotalRow(cost);
            stepper.advance();
            current = path;
            const QStringList next = PrintHeadingLevels(path);
            readGroupSums(current, cost);
            writeGroupHeadings(parts, next, 1, false);
            lineNumber_ = 1;
            parts = next;
        }
        writeLineRow(stepper.outputRow, rows[i], price, cost, remark);
        stepper.advance();
    }
    // The last group's subtotal, since no later path change writes it.
    writeSubtotalRow(cost);
    stepper.advance();
}

void QuotationPrint::WriteFlatList()
{
    // The flat list writes plain lines from the current row on, with no headings, subtotals, costs
    // or remarks.
    int n = stepper.outputRow;
    for (const QVariantList &row : printLines()) {
        writeLineRow(n, row, !in_.flags.Blank, false, NoRemark);
        ++n;
        ++lineNumber_;
    }
    stepper.outputRow = n;
}

void QuotationPrint::WriteSingleSheetTotals()
{
    const PageEnd &pe = in_.pageEnd;
    const PrintedTotals t = PrintTotals(pe);
    const int n = stepper.outputRow;
    // Here prices follow the price right alone, not the blank flag.
    const bool price = !in_.NoPriceRight;
    // The rows are fixed offsets from n, whatever is included. Worked example, n = 50: fees on 51
    // and 52, 合計 on 54, tax on 55, the discount on 56, 總價 on 57, the words on 58 and remarks on 59
    // to 63; without a discount everything from 總價 on moves up one row.
    if (checked(pe.design.included) && price)
        writeFeeRow(n + 1, pe.design, t.design, false);
    if (checked(pe.supervision.included) && price)
        writeFeeRow(n + 2, pe.supervision, t.supervision, false);
    putText(detailSheet, n + 4, 1, QStringLiteral("    合  計"));
    if (price)
        putMoney(detailSheet, n + 4, 4, t.sum);
    if (t.taxed) {
        putText(detailSheet, n + 5, 1, QStringLiteral("    稅  金"));
        if (price)
            putMoney(detailSheet, n + 5, 4, t.tax);
    }
    // A discount takes the row under 稅金; what follows moves down by one.
    const int d = t.hasDiscount ? 1 : 0;
    if (t.hasDiscount) {
        putText(detailSheet, n + 6, 1, DiscountLabel());
        if (price)
            putMoney(detailSheet, n + 6, 4, t.discount);
    }
    if (price) {
        putText(detailSheet, n + 6 + d, 1, QStringLiteral("    總  價"));
        putMoney(detailSheet, n + 6 + d, 4, t.total);
        putText(detailSheet, n + 7 + d, 2, XlAmountInWords(t.total, t.taxed));
        spanRow(detailSheet, n + 7 + d, 2);
    }
    for (int i = 0; i < 5; ++i) {
        const int r = n + 8 + d + i;
        spanRow(detailSheet, r, 0);
        putText(detailSheet, r, 0, i < pe.remarks.size() ? pe.remarks[i] : QString());
    }
}

// --- area pages ---

void QuotationPrint::WriteAreaDetails()
{
    // Areas come from AotS; the lines are in sot order, each with its area worked out by the same
    // rule the group queries use.
    const Recordset areas = read(QStringLiteral("SELECT * FROM \"AotS\""));
    // The lines in document order, each with its area as AotS names it.
    const Recordset lines = read(QStringLiteral("SELECT *, %1 AS \"Area\" FROM \"統計\" ORDER BY \"sot\"")
                                     .arg(StatGroupColumn(false)));
    const QList<QVariantList> rows = printedLines(lines, in_.flags.Grouping == 2);
    if (rows.isEmpty())
        return;
    // Columns are found by name because SELECT * puts them wherever 統計 has them.
    const int treCol = int(lines.fieldNames().indexOf(QStringLiteral("tre")));
    const int aotCol = int(lines.fieldNames().indexOf(QStringLiteral("Area")));
    qsizetype area = -1;
    auto areaField = [&](int f) {
        return area >= 0 && area < areas.recordCount() ? at(areas.rows()[area], f) : QVariant();
    };
    // The next area of AotS, skipping areas whose lines are all empty (not printed).
    auto nextArea = [&](const QString &name) {
        // The search runs forward from the area after the current one. For example with areas A,
        // B, C and the current one A, a line in C moves to C, and a name not found moves just to
        // B.
        qsizetype i = area + 1;
        while (i < areas.recordCount() && at(areas.rows()[i], 0).toString() != name)
            ++i;
        area = i < areas.recordCount() ? i : area + 1;
    };
    nextArea(at(rows[0], aotCol).toString());
    QString currentArea = areaField(0).toString();
    const bool price = !in_.NoPriceRight;

    auto writeLine = [&](const QVariantList &row) { writeLineRow(stepper.outputRow, row, price, false, 6); };
    auto writeSubtotal = [&] {
        putText(detailSheet, stepper.outputRow, 1, QStringLiteral("小計"));
        if (price)
            putMoney(detailSheet, stepper.outputRow, 5, areaField(1));
    };
    // The levels below the area joined together, so that a change inside an area is told apart
    // from a change of area.
    auto inner = [](const QStringList &parts) { return parts.mid(2).join(Sep); };

    QStringList previous = at(rows[0], treCol).toString().split(Sep);
    // The first heading is the area's name as AotS gives it, not the path's first level.
    writeHeading(1, counters_.c[1], currentArea);
    stepper.step();
    for (int level = 2; level <= HeadingDepth(previous); ++level) {
        writeHeading(level, counters_.c[level], previous[level]);
        stepper.step();
    }
    // At least level 1 is cleared below, so the next area's deeper headings start from 1.
    counters_.clearBelow(qMax(1, HeadingDepth(previous)));
    lineNumber_ = 1;
    writeLine(rows[0]);
    stepper.step();

    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QVariantList &row = rows[i];
        const QStringList parts = at(row, treCol).toString().split(Sep);
        if (at(row, aotCol).toString() != currentArea) {
            writeSubtotal();
            // Area page jump: the next area starts on the next page's first data row.
            const int h = s_.blockHeight();
            // Worked example: block height 50, 40 rows per page, outputRow 63 gives q = 13, 27
            // rows counted as used, and outputRow 89, the last data row of that page; a full page
            // then jumps 11 more to 100, the next block's first row.
            const int q = h > 0 ? stepper.outputRow % h : 0;
            stepper.pageRowCount += s_.rowsPerPage - q;
            stepper.outputRow += s_.rowsPerPage - 1 - q;
            if (stepper.pageFull())
                stepper.outputRow += h - s_.rowsPerPage + 1;
            else
                stepper.outputRow += 1;
            nextArea(at(row, aotCol).toString());
            currentArea = areaField(0).toString();
            // The area number goes up and every deeper counter starts again.
            ++counters_.c[1];
            counters_.clearBelow(1);
            writeHeading(1, counters_.c[1], currentArea);
            stepper.advance();
            for (int level = 2; level <= HeadingDepth(parts); ++level) {
                writeHeading(level, counters_.open(level), parts[level]);
                stepper.advance();
            }
        } else if (inner(parts) != inner(previous)) {
            writeGroupHeadings(previous, parts, 2, false);
        } else {
            ++lineNumber_;
            writeLine(row);
            stepper.advance();
            previous = parts;
            continue;
        }
        lineNumber_ = 1;
        previous = parts;
        writeLine(row);
        stepper.advance();
    }
    writeSubtotal();
}

void QuotationPrint::WriteAreaDetailsNoKinds()
{
    // No areas means nothing is written, not even a heading.
    const Recordset areas = read(QStringLiteral("SELECT * FROM \"Aot\""));
    if (areas.eof())
        return;
    const QList<QVariantList> &rows = printLines();
    const int aotCol = int(printLineFields().indexOf(QStringLiteral("Aot")));
    const bool price = !in_.NoPriceRight;
    qsizetype area = 0;
    auto areaField = [&](int f) { return area < areas.recordCount() ? at(areas.rows()[area], f) : QVariant(); };
    // The area number is kept locally and written in Chinese numerals; counters_ itself is not
    // advanced.
    int number = counters_.c[1];
    auto writeHeading = [&] {
        putText(detailSheet, stepper.outputRow, 0, ToChineseNumerals(number).value_or(QString()));
        put(detailSheet, stepper.outputRow, 1, areaField(0));
        ++number;
    };
    auto writeSubtotal = [&] {
        putText(detailSheet, stepper.outputRow, 1, QStringLiteral("小計"));
        if (price)
            putMoney(detailSheet, stepper.outputRow, 5, areaField(1));
    };

    writeHeading();
    stepper.step();
    for (qsizetype i = 0; i < rows.size();) {
        const QVariantList &row = rows[i];
        // Past the last area the line counts as the current area's, so the loop ends.
        if (area >= areas.recordCount() || at(row, aotCol).toString() == areaField(0).toString()) {
            writeLineRow(stepper.outputRow, row, price, false, NoRemark);
            ++lineNumber_;
            stepper.advance();
            ++i;
        } else {
            writeSubtotal();
            stepper.advance();
            ++area;
            writeHeading();
            lineNumber_ = 1;
            stepper.advance();
        }
    }
    writeSubtotal();
}

// --- kind pages ---

void QuotationPrint::WriteKindPageDetails()
{
    const QList<QVariantList> &rows = printLines();
    if (rows.isEmpty())
        return;
    QString current = at(rows[0], 0).toString();
    QStringList parts = PrintHeadingLevels(current);
    readGroupSums(current, false);
    writeFirstHeadings(parts);
    lineNumber_ = 1;
    writeLineRow(stepper.outputRow, rows[0], !in_.flags.Blank, false, 6);
    // step rather than advance for the first line, as the other writers' first headings do.
    stepper.step();
    pageNumber_ = 1;

    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QString path = at(rows[i], 0).toString();
        if (path == current) {
            ++lineNumber_;
        } else {
            writeSubtotalRow(false);
            // Every group starts on a page block of its own.
            stepper.outputRow = pageNumber_ * s_.blockHeight();
            ++pageNumber_;
            stepper.pageRowCount = 0;
            current = path;
            const QStringList next = PrintHeadingLevels(path);
            readGroupSums(current, false);
            // kindPageStep lets heading rows that spill onto a new page count that page.
            writeGroupHeadings(parts, next, 1, true);
            lineNumber_ = 1;
            parts = next;
        }
        writeLineRow(stepper.outputRow, rows[i], !in_.flags.Blank, false, 6);
        // advanceWithPageTest reports when the line filled its page, so the page number keeps up
        // with the rows.
        if (stepper.advanceWithPageTest())
            ++pageNumber_;
    }
    writeSubtotalRow(false);
}
