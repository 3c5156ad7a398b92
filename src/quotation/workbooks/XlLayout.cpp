/*
 * Turns the window's page settings from text into row and column numbers, checks that they
 * describe a page block the sheet can hold, and gives the arithmetic the quotation prints share.
 * RowStepper moves an output row through the data rows of successive page blocks, jumping each
 * block's unused rows when a page fills. PlanFrontPage runs a stepper over the group list to place
 * the totals block and the remarks. The rest numbers and indents group headings, finds
 * single-sheet page breaks by row height, and replaces the template's header placeholders.
 */
#include "quotation/workbooks/XlLayout.h"

#include "common/ChineseNumerals.h"
#include "common/Numbers.h"
#include "platform/workbook/CellRange.h"
#include "shell/SharedState.h"

#include <QRegularExpression>
#include <cmath>

namespace {

QChar firstChar(const QString &text) { return text.isEmpty() ? QChar() : text.at(0); }

// A number of rows, held within one row past the sheet's last either way, so that a
// number past the sheet is told as such instead of overflowing the sums of the checks.
int wholeNumber(const QString &text)
{
    return int(qBound(-1.0, RoundTo(ReadNumber(text), 0), double(CellRange::MaxRows + 1)));
}

}   // namespace

int XlSettings::letterColumn(QChar letter, int n)
{
    // Steps n letters from the given one and maps 'A'..'Z' to 1..26, so 'C' with n 2 gives 'E',
    // column 5; anything past 'Z' or before 'A' gives 0.
    const int code = letter.unicode() + n;
    return code >= 'A' && code <= 'Z' ? code - 64 : 0;
}

XlSettings XlSettings::parse(const QString &startRow, const QString &startCol,
                             const QString &topLeft, const QString &bottomRight,
                             const QString &rowsPerPage)
{
    XlSettings s;
    s.startRow = wholeNumber(startRow);
    // 'A' is column 1; a letter outside A to Z is not caught here but by the start column's range
    // check in XlSettingsProblem.
    s.startColumn = startCol.isEmpty() ? 0 : startCol.at(0).unicode() - 64;
    s.rowsPerPage = wholeNumber(rowsPerPage);
    s.startRowText = startRow.trimmed();
    s.rowsPerPageText = rowsPerPage.trimmed();
    s.topLeft = topLeft;
    s.bottomRight = bottomRight;
    s.topLeftLetter = firstChar(topLeft);
    s.bottomRightLetter = firstChar(bottomRight);
    // The row is the digits after the cell's one letter, so "G39" gives 39.
    s.blockTop = wholeNumber(topLeft.mid(1));
    s.blockBottom = wholeNumber(bottomRight.mid(1));
    return s;
}

XlSettings XlSettings::current()
{
    return parse(Shared.XlStartRow, Shared.XlStartCol, Shared.XlPageTopLeft,
                 Shared.XlPageBottomRight, Shared.XlRowsPerPage);
}

QString XlSettingsProblem(const XlSettings &s)
{
    static const QRegularExpression cell(QStringLiteral("^[A-Z][0-9]+$"));
    // The shape is checked first, since every later check reads the rows and letters taken from
    // these two cells.
    if (!cell.match(s.topLeft).hasMatch() || !cell.match(s.bottomRight).hasMatch() || s.blockTop < 1
        || s.blockBottom < s.blockTop || s.bottomRightLetter < s.topLeftLetter)
        return QStringLiteral("頁面範圍「%1」到「%2」不是由左上到右下的兩個儲存格（如 A1 到 G39）")
            .arg(s.topLeft, s.bottomRight);
    // wholeNumber holds these at most one past the sheet's last row, so a larger setting is still
    // reported here.
    for (int n : {s.blockTop, s.blockBottom, s.startRow, s.rowsPerPage})
        if (n > CellRange::MaxRows)
            return SheetRowsProblem(qint64(n));
    // Pages go below the block as copies of it: a block the sheet cannot hold twice would
    // lose every row of a second page.
    if (const QString problem = SheetRowsProblem(qint64(s.blockTop) + 2 * qint64(s.blockHeight()) - 1);
        !problem.isEmpty())
        return QStringLiteral("頁面範圍「%1」到「%2」太高，工作表放不下第二頁：").arg(s.topLeft, s.bottomRight)
            + problem;
    if (s.startRow < s.blockTop || s.startRow > s.blockBottom)
        return QStringLiteral("起始列 %1 不在頁面範圍的第 %2 到 %3 列之內")
            .arg(s.startRowText).arg(s.blockTop).arg(s.blockBottom);
    if (s.startColumn < s.blockLeftColumn() || s.startColumn > s.blockRightColumn())
        return QStringLiteral("起始行 %1 不在頁面範圍的 %2 到 %3 行之內")
            .arg(QChar(s.startColumn + 64)).arg(s.topLeftLetter).arg(s.bottomRightLetter);
    // The page's data rows must hold the whole totals block under one page's rows.
    if (s.rowsPerPage < TotalsBlockRows)
        return QStringLiteral("每一頁列數 %1 太少：一頁至少要 %2 列，才放得下合計與五行備註")
            .arg(s.rowsPerPageText).arg(TotalsBlockRows);
    // With start row 5 and 35 rows per page the last data row is 39, which a block ending on row
    // 39 still holds.
    if (s.startRow + s.rowsPerPage - 1 > s.blockBottom)
        return QStringLiteral("從起始列 %1 起的 %2 列超出頁面範圍的最後一列（第 %3 列）")
            .arg(s.startRowText, s.rowsPerPageText).arg(s.blockBottom);
    return {};
}

QString SheetRowsProblem(qint64 lastRow)
{
    if (lastRow <= CellRange::MaxRows)
        return {};
    return QStringLiteral("列數超出工作表的範圍：工作表最多 %1 列").arg(CellRange::MaxRows);
}

bool RowStepper::advance()
{
    // A single sheet has no page blocks, so the row only moves on and no new page is ever
    // reported.
    if (singleSheet) {
        ++pageRowCount;
        ++outputRow;
        return false;
    }
    return advanceWithPageTest();
}

bool RowStepper::advanceWithPageTest()
{
    ++pageRowCount;
    if (pageFull()) {
        // Moves past the rows of the block below its data rows to the same place on the next
        // block: with a block of 39 and 35 rows per page the row grows by 5. True tells the caller
        // a new page began.
        outputRow += blockHeight - rowsPerPage + 1;
        return true;
    }
    ++outputRow;
    return false;
}

// Seven fixed rows, one per fee row, and one more with a discount.
int TotalsBlockHeight(int feeRows, bool discount) { return feeRows + 7 + (discount ? 1 : 0); }

FrontPageRows PlanFrontPage(int groups, int totalsRows, int rowsPerPage, int blockHeight)
{
    FrontPageRows plan;
    RowStepper step;
    step.rowsPerPage = rowsPerPage;
    step.blockHeight = blockHeight;
    for (int i = 0; i < groups; ++i) {
        // Each group's row is taken before the step, so a full page moves the next group, not this
        // one, to the next block.
        plan.groupRows << step.outputRow;
        step.advance();
    }
    // The block and the remarks under it stay on one page: when the rest of the page
    // cannot hold them they start the next one.
    const int used = rowsPerPage > 0 ? step.pageRowCount % rowsPerPage : 0;
    // With 35 rows per page and 21 groups on the page, a 10-row block needs 31 of the 30 rows
    // above the remarks, so it starts at the next block's top. When used is 0 the stepper already
    // stands on a fresh page and nothing moves.
    if (used > 0 && used + totalsRows > rowsPerPage - 5)
        step.outputRow = (step.outputRow / blockHeight + 1) * blockHeight;
    plan.totalsTop = step.outputRow;
    const int page = blockHeight > 0 ? plan.totalsTop / blockHeight : 0;
    // The remarks take the last five data rows of the page that holds the totals.
    plan.remarksTop = page * blockHeight + rowsPerPage - 5;
    plan.pages = page + 1;
    return plan;
}

// The template's own block is the first page, so one page needs no copy.
int PageCopiesForPages(int pageEstimate) { return pageEstimate > 1 ? pageEstimate - 1 : 0; }

int SingleSheetTotalsRows(bool discount) { return discount ? 14 : 13; }

QList<int> PageBreakRows(const QList<double> &heights, double pagePoints, double titlePoints,
                         int keepFrom, int keepTo)
{
    QList<int> breaks;
    double used = 0, pageStart = 0;
    for (int row = 1; row <= heights.size(); ++row) {
        double need = heights[row - 1];
        // At the start of the kept rows their heights are counted together, so the range moves to
        // the next page whole.
        if (row == keepFrom)
            for (int r = keepFrom + 1; r <= qMin(keepTo, int(heights.size())); ++r)
                need += heights[r - 1];
        // A break only follows rows beyond the page's repeated title, so a row taller than a page
        // does not break before itself again and again.
        if (used + need > pagePoints && used > pageStart) {
            breaks << row;
            // Every page after a break starts with the title rows' height already used.
            used = pageStart = titlePoints;
        }
        used += heights[row - 1];
    }
    return breaks;
}

int BlocksForRows(int rows, int blockHeight)
{
    // Rounds up: 40 rows in blocks of 39 take 2; no rows or no block height still give one block.
    return blockHeight > 0 && rows > 0 ? (rows - 1) / blockHeight + 1 : 1;
}

QString HeadingNumber(int level, int counter)
{
    switch (level) {
    case 1:
        // A counter that cannot be written in Chinese capitals or numerals gives no number.
        return ToChineseCapitals(counter).value_or(QString());
    case 2:
        return ToChineseNumerals(counter).value_or(QString());
    case 3:
        // Level 3 counts with capital letters, counter 1 giving "A"; level 4 with small letters.
        return QString(QChar(64 + counter));
    case 4:
        return QString(QChar(96 + counter));
    }
    return QString();
}

QString HeadingName(int level, const QString &name)
{
    // One leading space per level below the first.
    return QString(qMax(0, level - 1), QLatin1Char(' ')) + name;
}

// The last part is the line itself, so the heading levels are the parts before it, at most four.
int HeadingDepth(const QStringList &parts) { return qBound(0, int(parts.size()) - 1, 4); }

int FirstChangedLevel(const QStringList &previous, const QStringList &next, int fromLevel)
{
    // The first level, from fromLevel on, where the paths differ or the previous path has no part;
    // 0 when none differs.
    for (int level = fromLevel; level <= HeadingDepth(next); ++level)
        if (level >= previous.size() || previous[level] != next[level])
            return level;
    return 0;
}

int HeadingCounters::open(int level)
{
    // Opening a level clears every deeper counter, so numbering below it starts again at 1.
    ++c[level];
    clearBelow(level);
    return c[level];
}

void HeadingCounters::clearBelow(int level)
{
    for (int l = level + 1; l <= 4; ++l)
        c[l] = 0;
}

QString AmountInWordsPrefix() { return QStringLiteral("  總價合計:  新台幣 "); }

QString XlAmountInWords(double wholeAmount, bool taxed)
{
    return AmountInWords(AmountInWordsPrefix(), wholeAmount, taxed);
}

double HalfEvenRound(double value) { return RoundTo(value, 0); }

QList<QPair<QString, QString>> PlaceholderValues(const HeaderTexts &h)
{
    // An empty date has no parts at all: its three placeholders stay.
    const QStringList date = h.date.isEmpty() ? QStringList() : h.date.split(QLatin1Char('/'));
    auto firm = [&h](int i) { return i < h.firm.size() ? h.firm[i] : QString(); };
    QList<QPair<QString, QString>> v{
        {QStringLiteral("#客戶名稱#"), h.customer},
        {QStringLiteral("#工程名稱#"), h.project},
        {QStringLiteral("#工程地址#"), h.address},
        {QStringLiteral("#客戶電話#"), h.phone},
        {QStringLiteral("#客戶傳真#"), h.fax},
        {QStringLiteral("#客戶聯絡人#"), h.contact},
    };
    const QString parts[3] = {QStringLiteral("#年#"), QStringLiteral("#月#"), QStringLiteral("#日#")};
    // A date with fewer than three parts fills only those it has; parts after the third are not
    // used.
    for (int i = 0; i < 3; ++i)
        if (i < date.size())
            v.append({parts[i], date[i]});
    v.append({QStringLiteral("#單號#"), h.number});
    v.append({QStringLiteral("#業務#"), h.salesperson});
    const char *firmNames[6] = {"#公司名稱#", "#公司地址#", "#公司電話#",
                                "#公司傳真#", "#公司統編#", "#公司email#"};
    // A firm field past the list's end gives an empty text, so its placeholder is removed, not
    // kept.
    for (int i = 0; i < 6; ++i)
        v.append({QString::fromUtf8(firmNames[i]), firm(i)});
    return v;
}

QString ReplacePlaceholders(const QString &text, const QList<QPair<QString, QString>> &values,
                            bool *changed)
{
    QString t = text;
    bool any = false;
    // The pairs are applied in list order, each to every one of its occurrences, case included.
    for (const auto &[placeholder, value] : values) {
        if (t.contains(placeholder, Qt::CaseSensitive)) {
            t.replace(placeholder, value, Qt::CaseSensitive);
            any = true;
        }
    }
    // Reports whether any placeholder was found, even where its value is the same text.
    if (changed)
        *changed = any;
    return t;
}

int LastHeaderRow(const QString &startRow)
{
    // The headings end two rows above the start row: a start row of 5 gives row 3.
    return int(RoundTo(ReadNumber(startRow) - 2, 0));
}

int LastHeaderColumn(const QString &bottomRight, int columnBase)
{
    // The column is the letter's code less the base: with a base of 64, "G39" gives 7.
    return bottomRight.isEmpty() ? 0 : bottomRight.at(0).unicode() - columnBase;
}
