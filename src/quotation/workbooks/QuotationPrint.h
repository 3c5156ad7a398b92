#pragma once
// The quotation workbook layouts: the template's header placeholders, the front page
// (group list and totals block), the page blocks of the detail sheet and the four
// detail writers, written through the workbook layer from the statistics database.
// Every statement that the workbook refuses is passed over and the print goes on, so a
// damaged template gives a partly filled workbook, never a stop. A failed read of the
// statistics ends the print: its workbook would show missing lines as if there were none.
#include "platform/database/Database.h"
#include "platform/workbook/Workbook.h"
#include "quotation/editor/PageEnd.h"
#include "quotation/workbooks/XlLayout.h"

#include <QHash>
#include <optional>

enum class XlLayoutKind { Quotation, AreaPages, AreaPagesNoKinds, KindPages };

// The print flags of the quotation window.
struct PrintFlags {
    bool AreaFrontPage = false;
    qint16 Grouping = 0;
    bool CostColumns = false;
    bool Blank = false;
    bool SingleSheet = false;
    bool CostLayout = false;
    bool NoHierarchy = false;
};

// How the statistics groups are numbered before a layout: the mode for NumberStatGroups
// (0 by first level, -1 by work kind), or nullopt for no numbering.
std::optional<qint16> StatGroupMode(XlLayoutKind layout, qint16 grouping);

struct QuotationPrintInput {
    XlLayoutKind layout = XlLayoutKind::Quotation;
    PrintFlags flags;
    bool NoPriceRight = false;
    bool KindsOnly = false;
    XlSettings settings;
    bool fixedHeader = false;
    HeaderTexts header;
    PageEnd pageEnd;     // the page-end panel as CalcPageEnd left it
};

// How many worksheets of the template the layout fills, from the first: the single sheet
// worksheet 1, the others the front page on 1 and the details on 2. Further sheets (a
// price list, a logo page, notes) are neither checked nor written, but for the header
// placeholders of the first two worksheets, which every layout fills (a single sheet's
// cover letter on worksheet 2).
int LayoutSheets(const QuotationPrintInput &input);
constexpr int HeaderSheets = 2;

// Opens the template of a print: the sheets its layout fills and the first two, whose
// header placeholders it fills. A further sheet never refuses the print: one that the
// workbook layer cannot take is kept as the template holds it, placeholders and all.
bool OpenPrintTemplate(Workbook &workbook, const QString &path, const QuotationPrintInput &input,
                       QString *reason);

// Why the template cannot print with the print settings ("" when it can): the first
// page's data rows must be empty in the template, so that no row of the print lands on
// its headings, and the page block must reach every column the template fills in the
// block's rows, so that the header placeholders are all replaced and copied. Only the
// sheets the layout fills are looked at.
QString TemplateProblem(const Workbook &workbook, const QuotationPrintInput &input);

class QuotationPrint {
public:
    QuotationPrint(Workbook &workbook, const Database &stats, const QuotationPrintInput &input);

    // Every step after the template is bound, in order. Returns the first failed read of
    // the statistics (number 0 when all were read); after one the workbook is unfinished.
    DbError run();
    // Why the pages of this quotation cannot be written ("" when they can): the front page
    // or the detail pages would run past the sheet's last row and lose their lines.
    QString SheetProblem();

    void FillHeaderPlaceholders();
    void WriteGroupList();
    void WriteTotalsBlock();
    void PrepareDetailSheet();
    void WriteDetailRows();
    void WriteFlatList();
    void WriteSingleSheetTotals();
    void WriteAreaDetails();
    void WriteAreaDetailsNoKinds();
    void WriteKindPageDetails();

    // The frame's counts, found by running the detail writer without writing a cell:
    // the rows it fills (entirely empty lines left out) and the page blocks that hold
    // them, so that no row lands below the last block and no block stays empty.
    int DetailRowCount();
    int PageEstimate();
    int HeaderColumnBase() const;
    static int HeaderColumnBase(const QuotationPrintInput &input);

    int groupRows = 0;      // rows of the front page's group list
    FrontPageRows frontRows;   // where the front page's rows go
    double totalCost = 0;   // cost total of TOTAL
    RowStepper stepper;
    Worksheet detailSheet;

private:
    void writeDetails();
    // AlbyP's printed lines and the sums of every path, each read once per print.
    const QList<QVariantList> &printLines();
    const QStringList &printLineFields();
    bool priceHidden() const { return in_.flags.Blank || in_.NoPriceRight; }
    void put(const Worksheet &sheet, int r, int k, const QVariant &value);
    void putText(const Worksheet &sheet, int r, int k, const QString &text);
    void putNumber(const Worksheet &sheet, int r, int k, double value);
    // An amount, price or cost: a value with decimals gets a format that shows them all,
    // since the money columns' "#,##0" would round them away. No value empties the cell.
    void putMoney(const Worksheet &sheet, int r, int k, const QVariant &value);
    void writeFeeRow(int r, const FeeLine &fee, double amount, bool quantityWithRate);
    void writeFirstHeadings(const QStringList &parts);
    void writeHeading(int level, int counter, const QString &name);
    void writeGroupHeadings(const QStringList &previous, const QStringList &next,
                            int fromLevel, bool kindPageStep);
    // The line row of every detail writer at output row n: number, item, unit, quantity,
    // the prices when shown, the cost columns, and the remark unless at NoRemark.
    static constexpr int NoRemark = -1;
    void writeLineRow(int n, const QVariantList &row, bool price, bool costColumns, int remarkOffset);
    void readGroupSums(const QString &path, bool withCost);
    void writeSubtotalRow(bool costColumns);
    void copyPageBlocks(Worksheet sheet, int copies);
    bool feeRowsShown() const;
    QString groupView() const;   // the query of the front page's groups
    int totalsBlockRows() const;
    void breakSingleSheetPages(int keepFrom, int keepTo);
    int blockCopyRightColumn() const;
    void setDetailPrintArea(int lastRow);
    void spanRow(const Worksheet &sheet, int r, int k);
    // A read of the statistics; after a failure every read gives no rows.
    Recordset read(const QString &sql);

    Workbook &wb_;
    const Database &stats_;
    QuotationPrintInput in_;
    const XlSettings &s_;
    HeadingCounters counters_;
    int lineNumber_ = 1;
    int pageNumber_ = 1;
    double priceSum_ = 0, costSum_ = 0, profitSum_ = 0;
    std::optional<QList<QVariantList>> printLines_;
    QStringList printLineFields_;
    std::optional<QHash<QString, QPair<double, double>>> groupSums_;
    bool counting_ = false;   // a dry run: cells are not written, their rows are noted
    int lastRow_ = -1;       // the last output row written (or, in a dry run, noted)
    int lastOffset_ = 0;     // the rightmost column offset written
    double singleSheetPagePoints_ = 0;   // height of the rows one printed page holds
    int detailEnd_ = 0;      // last worksheet row of the detail sheet's page blocks
    DbError readError_;                  // the first failed read
    QHash<QString, Recordset> reads_;    // every query read so far, by its text
};
