#pragma once
// The arithmetic of the quotation workbooks: where a row goes on the template, how rows
// step from page block to page block, heading numbers, the amount in words and the
// header placeholders. Plain functions over the print settings' texts.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The Excel print settings (Xp.ini) read as the layouts use them. A cell name is one
// column letter followed by the row number; a column is the letter's code minus 64.
struct XlSettings {
    int startRow = 8;        // worksheet row of output row 0
    int startColumn = 1;     // worksheet column of column offset 0
    int rowsPerPage = 30;    // data rows of one page block
    QChar topLeftLetter = QLatin1Char('A');
    QChar bottomRightLetter = QLatin1Char('G');
    int blockTop = 1;        // PageBlockTopRow
    int blockBottom = 39;    // PageBlockBottomRow
    QString topLeft = QStringLiteral("A1");
    QString bottomRight = QStringLiteral("G39");
    // The start row and the rows per page as typed, for the messages that quote them.
    QString startRowText = QStringLiteral("8");
    QString rowsPerPageText = QStringLiteral("30");

    int blockHeight() const { return blockBottom - blockTop + 1; }
    // The worksheet column of a letter advanced by n (its code plus n); 0 when the result
    // is not a letter A to Z, so the statement using it is refused.
    static int letterColumn(QChar letter, int n = 0);
    int blockLeftColumn() const { return letterColumn(topLeftLetter); }
    int blockRightColumn() const { return letterColumn(bottomRightLetter); }

    // From the five texts of Xp.ini, read as the layouts read them.
    static XlSettings parse(const QString &startRow, const QString &startCol,
                            const QString &topLeft, const QString &bottomRight,
                            const QString &rowsPerPage);
    // From the shared print settings.
    static XlSettings current();
};

// Rows the front page's totals block takes on a page with no group above it: the two fee
// rows, 合計 to the amount in words with the blank rows between (a discount adds one), and
// the five remarks.
constexpr int TotalsBlockRows = 15;

// Why settings cannot print, in the user's words ("" when they can): the page block must
// be two cells (letter and row) from top left to bottom right, the sheet must hold it and
// a copy of it below (a second page), the first data cell must lie in it, and a page must
// hold the totals block and fit its rows in the block.
QString XlSettingsProblem(const XlSettings &s);

// Why a print whose pages reach worksheet row `lastRow` cannot be written ("" when it
// can): a row past the sheet's last would be lost.
QString SheetRowsProblem(qint64 lastRow);

// The worksheet row and column of output row r, column offset k (DataCell).
inline int dataRow(const XlSettings &s, int r) { return s.startRow + r; }
inline int dataColumn(const XlSettings &s, int k) { return s.startColumn + k; }

// Output row and page counting of a detail writer (OutputRow, PageRowCount).
struct RowStepper {
    int outputRow = 0;
    int pageRowCount = 0;
    int rowsPerPage = 30;
    int blockHeight = 39;
    bool singleSheet = false;

    // True when PageRowCount has just filled a page (a whole multiple of the rows per
    // page; never with no rows per page).
    bool pageFull() const { return rowsPerPage > 0 && pageRowCount % rowsPerPage == 0; }
    // AdvanceRow after a row: counts it and moves to the next row, or past the rest of
    // the block to the next copy's first data row. Returns true on that jump.
    bool advance();
    // The same page test without the single-sheet rule (the kind pages' line step).
    bool advanceWithPageTest();
    // One row on, counted, without any page test (the first group's rows).
    void step() { ++outputRow; ++pageRowCount; }
};

// Rows of the front page's totals block from the first row under the groups to the
// amount in words: the fee rows, a blank row, 合計, a blank row, 稅金, the discount when
// there is one, 總計, a blank row and the words.
int TotalsBlockHeight(int feeRows, bool discount);

// Where the front page puts its rows (output rows, as DataCell counts them). The groups
// run on over as many page blocks as they need, like the detail rows; the totals block
// follows them whole and the five remarks end the page that holds it.
struct FrontPageRows {
    QList<int> groupRows;
    int totalsTop = 0;    // the block's first row (the first fee row, or the blank row)
    int remarksTop = 0;   // the first of the five remarks
    int pages = 1;        // page blocks the front page fills
};
FrontPageRows PlanFrontPage(int groups, int totalsRows, int rowsPerPage, int blockHeight);

// Copies of the page block for a page estimate (the first page is the template's own).
int PageCopiesForPages(int pageEstimate);

// Rows of the single sheet's totals under the details: a blank row, two fee rows, a
// blank row, 合計, 稅金, the discount when there is one, 總價, the amount in words and
// five remarks.
int SingleSheetTotalsRows(bool discount);

// The rows above which a sheet that runs on over several pages breaks. heights[i] is the
// height in points of worksheet row i + 1; a page holds at most pagePoints, pages after the
// first also repeat the title rows (titlePoints). The rows keepFrom to keepTo (a totals
// block) never part: when they do not fit under the rows before them they start a page.
QList<int> PageBreakRows(const QList<double> &heights, double pagePoints, double titlePoints,
                         int keepFrom, int keepTo);

// Page blocks holding output rows 0 .. rows - 1 (at least one).
int BlocksForRows(int rows, int blockHeight);

// Heading of level 1 to 4: the number cell (壹 / 一 / A / a) and the name cell (the
// name behind 0 to 3 blanks).
QString HeadingNumber(int level, int counter);
QString HeadingName(int level, const QString &name);
// The first heading level (1 to 4) of the new path that differs from the previous path
// (parts with the root at 0), or 0 when no level up to 4 changed.
int FirstChangedLevel(const QStringList &previous, const QStringList &next, int fromLevel = 1);
// The deepest heading level a path's parts reach (0 to 4).
int HeadingDepth(const QStringList &parts);

// Heading counters of levels 1 to 4, each starting at 1.
struct HeadingCounters {
    int c[5] = {0, 1, 1, 1, 1};
    // A heading of a changed level: counted on, the levels below start again.
    int open(int level);
    void clearBelow(int level);
};

// "  總價合計:  新台幣 " + the amount in capitals + " 元整(含稅)" / " 元整(未稅)";
// a negative amount is written as 負 and its amount.
QString AmountInWordsPrefix();
QString XlAmountInWords(double wholeAmount, bool taxed);
// Round to a whole number, a half to the even neighbour.
double HalfEvenRound(double value);

// The header values for the 17 placeholders.
struct HeaderTexts {
    QString customer, project, address, phone, fax, contact, date, number, salesperson;
    QStringList firm;   // co_name, co_add, co_tel, co_fax, co_no, co_email
};
// The placeholders in the order they are replaced, with their values; a date part that
// the date does not have leaves its placeholder out.
QList<QPair<QString, QString>> PlaceholderValues(const HeaderTexts &header);
// The text with every placeholder replaced in turn; *changed tells whether any was found.
QString ReplacePlaceholders(const QString &text, const QList<QPair<QString, QString>> &values,
                            bool *changed);
// Rows 1..lastRow and columns 1..lastColumn scanned for placeholders.
int LastHeaderRow(const QString &startRow);
int LastHeaderColumn(const QString &bottomRight, int columnBase);
