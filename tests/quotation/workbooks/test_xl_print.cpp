// The quotation workbook layouts written into the installed templates from a filled
// statistics table, saved and read back: front page, totals, page copies and breaks,
// the detail writers, and the print commands of the quotation window.
#include "TestSupport.h"
#include "../../platform/XlsxFixture.h"

#include "common/ChineseNumerals.h"
#include "common/Helpers.h"
#include "platform/workbook/Workbook.h"
#include "quotation/editor/LineGrid.h"
#include "quotation/editor/frmPe.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "QuoteWindowFixture.h"
#include "quotation/workbooks/QuotationPrint.h"
#include "shell/Config.h"
#include "shell/ProgramFolder.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>

namespace {

// Separator between the levels of a path string; fillStats splits on it. A path written with
// another character yields a single part, so its area comes out empty.
const QChar Sep(0x2027);

// One statistics line before it is written to 統計. The defaults make each line's amount 100 and its
// cost 60, and the tests' expected sums are built from these: two default lines give a 小計 of 200
// and a cost of 120.
struct Line {
    QString tre;
    QString des;
    double qua = 1;
    double unp = 100;
    double unc = 60;
};

// Fills 統計 as the statistics run leaves it, groups numbered by area.
void fillStats(const Database &db, const QList<Line> &lines)
{
    // The table is emptied first, so each call leaves exactly the given lines. Tests that print
    // twice or fill again rely on no rows of an earlier fill remaining.
    QVERIFY(db.execute(QStringLiteral("DELETE FROM \"統計\""), {}, IgnoreDbError));
    // Distinct areas in first-seen order. An area's position plus one becomes its group number, so
    // 客廳, 臥室 and 廚房 are written as 1, 2 and 3 whatever their line counts.
    QStringList areas;
    // Running serial over all lines, starting at 1. It orders the rows and also names each remark,
    // so the first line written gets the remark 備1.
    int sot = 1;
    for (const Line &l : lines) {
        // parts[1] is the area and parts[2], when present, the next level. value(1) gives an empty
        // area for a path with no separator instead of failing.
        const QStringList parts = l.tre.split(Sep);
        const QString aot = parts.value(1);
        if (!areas.contains(aot))
            areas << aot;
        // The row follows the table's column order: path, description, an empty column, unit 式,
        // quantity, unit price, quantity times unit price, unit cost, quantity times unit cost,
        // zero, the remark, the area, the second level or null, the group number and the serial. A
        // default line writes 1, 100, 100, 60, 60.
        QVERIFY(db.insertRow(QStringLiteral("統計"),
                             {l.tre, l.des, QString(), QStringLiteral("式"), l.qua, l.unp,
                              l.qua * l.unp, l.unc, l.qua * l.unc, 0.0, QStringLiteral("備%1").arg(sot),
                              aot, parts.size() > 2 ? QVariant(parts[2]) : QVariant(),
                              int(areas.indexOf(aot)) + 1, sot}, IgnoreDbError));
        ++sot;
    }
}

// Builds count default lines on one path, named prefix1 to prefixN. For example, path("Ｑ‧客廳", 2)
// gives 品1 and 品2 and adds 200 to that area.
QList<Line> path(const QString &tre, int count, const QString &prefix = QStringLiteral("品"))
{
    QList<Line> out;
    for (int i = 1; i <= count; ++i)
        out.append({tre, prefix + QString::number(i)});
    return out;
}

// Page-end values as the layouts receive them, all as text. The second and fourth remarks are
// empty so the tests can see that every remark keeps its row: 備註一 stands on the first and 備註五 on
// the fifth.
PageEnd pageEnd()
{
    PageEnd pe;
    pe.total = QStringLiteral("1000");
    pe.tax = QStringLiteral("50");
    pe.quoteTotal = QStringLiteral("1050");
    pe.remarks = QStringList{"備註一", "", "備註三", "", "備註五"};
    return pe;
}

QString attr(pugi::xml_node n, const char *name) { return QString::fromUtf8(n.attribute(name).value()); }

// Reads the worksheet part sheetN.xml of the saved file, with N counting from 1, and lists the id
// of each brk under rowBreaks or colBreaks. An id names the last row or column before the break,
// so "39" breaks above row 40 and "7" breaks left of column H.
QStringList breaks(const QString &file, int sheet, const char *kind)
{
    QStringList out;
    auto doc = readXml(file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet));
    for (pugi::xml_node b : doc->child("worksheet").child(kind).children("brk"))
        out << attr(b, "id");
    return out;
}

// The print area that the workbook defines for its sheet at the index (0 for the first).
QString printAreaOf(const QString &file, int sheetIndex)
{
    // Scans the workbook's defined names for the built-in print area whose localSheetId matches
    // the index. The text comes back with its sheet name, such as "'封面'!$A$1:$G$39", or empty when
    // the sheet has none.
    auto doc = readXml(file, QStringLiteral("xl/workbook.xml"));
    for (pugi::xml_node n : doc->child("workbook").child("definedNames").children("definedName"))
        if (attr(n, "name") == QLatin1String("_xlnm.Print_Area") && n.attribute("localSheetId").as_int() == sheetIndex)
            return QString::fromUtf8(n.text().get());
    return {};
}

}   // namespace

// Each test either fills the statistics table or drives the quotation window. It then prints into
// a copy of a shipped template and reads the saved workbook back through result and the XML
// helpers.
class TestXlPrint : public QObject {
    Q_OBJECT

    QuoteWindowFixture window;   // its folder is every test's; its window is shown by those that print from it
    // Opened by init on the fixture folder's statistics file and closed by cleanup, so each test
    // reads its own folder's table.
    Database stats;
    // Holds every saved print and every firm template a test writes.
    QTemporaryDir out;
    // The last saved print, reopened by print() and read by cell(). Window tests open it on
    // LastWorkbookPath instead.
    Workbook result;
    QString saved;

    // Path of a shipped template inside the fixture's folder. For example, templ("PrintQ",
    // "報價單.xlsx") gives templates/PrintQ/報價單.xlsx there.
    QString templ(const char *folder, const char *file)
    {
        return window.fx->file(QStringLiteral("templates/%1/%2").arg(QLatin1String(folder), QString::fromUtf8(file)));
    }

    // Input shared by the direct tests: grouping 1, a customer, the date 115/3/9 (which the
    // layouts write as 115年3月9日), six firm fields of which the first fills A1, and the page end
    // above. Each test then sets its own flags and settings.
    QuotationPrintInput input(XlLayoutKind layout)
    {
        QuotationPrintInput in;
        in.layout = layout;
        in.flags.Grouping = 1;
        in.header.customer = QStringLiteral("王先生");
        in.header.date = QStringLiteral("115/3/9");
        in.header.firm = QStringList{"甲設計", "台北市", "02-1", "02-2", "123", "a@b.tw"};
        in.pageEnd = pageEnd();
        return in;
    }

    // Runs the layout into the template, saves it and opens the result for reading.
    void print(const QString &templatePath, const QuotationPrintInput &in, QuotationPrint **kept = nullptr)
    {
        // The template is opened in place and saved only under a new name, so the run never
        // rewrites the template file itself.
        Workbook wb;
        QVERIFY(wb.open(templatePath));
        QuotationPrint p(wb, stats, in);
        p.run();
        // The millisecond time keeps the names of consecutive prints in one test apart.
        // emptyLinesAreNotPrinted and areaPagesFeesByFloorArea each print twice and read both
        // results.
        saved = out.filePath(QStringLiteral("out%1.xlsx").arg(QDateTime::currentMSecsSinceEpoch()));
        QVERIFY(wb.saveAs(saved));
        QVERIFY(result.open(saved));
        Q_UNUSED(kept);
    }

    // The quotation window over the test's folder, for a user with every right.
    frmQ &showWindow()
    {
        window.showWindow();
        return *window.w;
    }

    QString cell(int sheet, const QString &name)
    {
        // A cell name becomes its row and column, so "E13" reads row 13, column 5 of the given
        // sheet, with sheets counted from 1.
        const CellRange r = CellRange::fromName(name);
        return result.sheet(sheet).text(r.top, r.left);
    }

private slots:
    void init()
    {
        window.openFolder(0x0FFF);
        QVERIFY(window.fx && window.fx->ok());
        // Opened with the statistics password from the configuration. The direct tests write
        // through this handle; the window tests write through the window's own StatsDb.
        stats = Database::open(window.fx->file(Config::StatsDbFile), Config::statsDbPassword(), nullptr);
        QVERIFY(stats.isOpen());
    }
    void cleanup()
    {
        // The statistics handle is closed before the window and its folder are closed.
        stats.close();
        window.close();
    }

    void areaFrontPageAndDetails()
    {
        // Three areas: 客廳 with two 木作 lines and one 油漆 line, 臥室 with one 木作 line, and 廚房 with one
        // line and no second level.
        fillStats(stats, path("Ｑ‧客廳‧木作", 2) + path("Ｑ‧客廳‧油漆", 1) + path("Ｑ‧臥室‧木作", 1)
                             + path("Ｑ‧廚房", 1));
        QuotationPrintInput in = input(XlLayoutKind::Quotation);
        in.flags.AreaFrontPage = true;
        // The ticked design fee, at rate 0.1 and amount 100, fills the first row of the totals
        // block, directly under the last group.
        in.pageEnd.design = {Qt::Checked, QStringLiteral("設計費"), true, "1000", "0.1", "100"};
        print(templ("PrintQ", "報價單.xlsx"), in);

        // header placeholders on both sheets
        QCOMPARE(cell(1, "A4"), QStringLiteral("客戶名稱：王先生"));
        QCOMPARE(cell(2, "F6"), QStringLiteral("日期：115年3月9日"));
        QCOMPARE(cell(1, "A1"), QStringLiteral("甲設計"));
        QCOMPARE(cell(1, "C4"), QStringLiteral("聯絡人："));
        // group list
        QCOMPARE(cell(1, "A8"), QStringLiteral("壹"));
        QCOMPARE(cell(1, "B8"), QStringLiteral("客廳"));
        QCOMPARE(cell(1, "C8"), QStringLiteral("式"));
        QCOMPARE(cell(1, "D8"), QStringLiteral("1"));
        // 客廳's 300 is its three lines of 100 each; the front page sums a group's amounts into one
        // row.
        QCOMPARE(cell(1, "E8"), QStringLiteral("300"));
        // Three groups take rows 8 to 10, so the block starts on row 11 and its offsets land on
        // rows 13, 15, 16 and 18.
        QCOMPARE(cell(1, "A10"), QStringLiteral("參"));
        QCOMPARE(cell(1, "B10"), QStringLiteral("廚房"));
        // totals block: fee row at index 3, 合計 at 5, 稅金 7, 總計 8, words 10
        QCOMPARE(cell(1, "B11"), QStringLiteral("設計費"));
        QCOMPARE(cell(1, "C11"), QStringLiteral("總價"));
        QCOMPARE(cell(1, "D11"), QStringLiteral("0.1"));
        QCOMPARE(cell(1, "E11"), QStringLiteral("100"));
        QCOMPARE(cell(1, "B13"), QStringLiteral("    合  計"));
        QCOMPARE(cell(1, "E13"), QStringLiteral("1000"));
        QCOMPARE(cell(1, "B15"), QStringLiteral("    稅  金"));
        QCOMPARE(cell(1, "E15"), QStringLiteral("50"));
        QCOMPARE(cell(1, "B16"), QStringLiteral("    總  計"));
        QCOMPARE(cell(1, "E16"), QStringLiteral("1050"));
        // The words spell the page end's quote total of 1050, not a sum of the lines, and end in
        // 含稅 while taxIncluded keeps its default.
        QCOMPARE(cell(1, "B18"), QStringLiteral("  總價合計:  新台幣 壹仟零伍拾 元整(含稅)"));
        // The remark rows 33 to 37 end the 30-row page that starts on row 8. The empty second and
        // fourth remarks still hold their rows.
        QCOMPARE(cell(1, "A33"), QStringLiteral("備註一"));
        QCOMPARE(cell(1, "A37"), QStringLiteral("備註五"));
        QCOMPARE(breaks(saved, 1, "colBreaks"), QStringList{"7"});   // left of H

        // details: 壹 客廳 / 一 木作 / lines / 小計 / 二 油漆 ...
        const QStringList a = {"壹", "一", "1", "2", "", "二", "1", "", "貳", "一", "1", "", "參", "1", ""};
        const QStringList b = {"客廳", " 木作", "品1", "品2", "小計", " 油漆", "品1", "小計", "臥室", " 木作",
                               "品1", "小計", "廚房", "品1", "小計"};
        for (int i = 0; i < a.size(); ++i) {
            QCOMPARE(result.sheet(2).text(8 + i, 1), a[i]);
            QCOMPARE(result.sheet(2).text(8 + i, 2), b[i]);
        }
        // Rows 8 to 11 are 客廳, 木作, 品1 and 品2, so row 12 is 木作's subtotal of 2 × 100.
        QCOMPARE(cell(2, "F12"), QStringLiteral("200"));   // 小計 of 客廳‧木作
        // Row 10 holds the first line written, whose serial 1 gave the remark 備1.
        QCOMPARE(cell(2, "G10"), QStringLiteral("備1"));   // remark
        QCOMPARE(breaks(saved, 2, "colBreaks"), QStringList{"10"});   // left of K
        // All 15 detail rows fit in the 30 rows of one page, so no row break is written.
        QVERIFY(breaks(saved, 2, "rowBreaks").isEmpty());
    }

    void frontPageHoldsAnyNumberOfGroups_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("lastGroupRow");   // worksheet rows
        QTest::addColumn<int>("feeRow");         // the design fee, first row of the block
        QTest::addColumn<QString>("printArea");
        // 30 rows a page: the block of ten rows and the five remarks do not fit under 17
        // groups, so they start page 2 (its data rows from worksheet row 47)
        QTest::newRow("17 groups") << 17 << 24 << 47 << "$A$1:$G$78";
        // With 19 groups the last group sits on row 8 + 18 = 26, and the block still starts page
        // 2. With 40 groups, 30 fill rows 8 to 37 and the other 10 fill rows 47 to 56, so the
        // block follows on row 57. Each print area covers two 39-row page blocks, up to row 78.
        QTest::newRow("19 groups") << 19 << 26 << 47 << "$A$1:$G$78";
        QTest::newRow("40 groups") << 40 << 56 << 57 << "$A$1:$G$78";
    }
    void frontPageHoldsAnyNumberOfGroups()
    {
        QFETCH(int, groups);
        QFETCH(int, lastGroupRow);
        QFETCH(int, feeRow);
        QFETCH(QString, printArea);
        QList<Line> lines;
        for (int i = 1; i <= groups; ++i)
            lines += path(QStringLiteral("Ｑ‧No.%1 王宅𠝹記 %2 樓").arg(i).arg(i % 7 + 1), 1);
        fillStats(stats, lines);
        QuotationPrintInput in = input(XlLayoutKind::Quotation);
        in.flags.AreaFrontPage = true;
        in.pageEnd.design = {Qt::Checked, QStringLiteral("設計費"), true, "1234.5", "0.1", "123.45"};
        // Both fees are ticked, so the block holds a design row and a supervision row ahead of 合計.
        in.pageEnd.supervision = {Qt::Checked, QStringLiteral("監工費"), false, "32.5", "1500", "48750"};
        // The discount and quote total carry half units. The front page shows them as -2000 and
        // 52000, and the words are checked against 52000.
        in.pageEnd.discount = QStringLiteral("-2000.5");
        in.pageEnd.tax = QStringLiteral("2500");
        in.pageEnd.quoteTotal = QStringLiteral("51999.5");
        print(templ("PrintQ", "報價單.xlsx"), in);

        // every group in its row, serial and name, page 1's rows 8 to 37 and on
        const Worksheet front = result.sheet(1);
        QCOMPARE(front.text(lastGroupRow, 1), ToChineseCapitals(groups).value());
        QCOMPARE(front.text(lastGroupRow, 2), QStringLiteral("No.%1 王宅𠝹記 %2 樓").arg(groups).arg(groups % 7 + 1));
        // Row 37 is the last group row of page 1. It holds group 30 once there are 30 or more
        // groups, and stays empty below that.
        QCOMPARE(front.text(37, 2), groups >= 30 ? QStringLiteral("No.30 王宅𠝹記 3 樓") : QString());
        // page 2 repeats the front page's header, filled
        QCOMPARE(breaks(saved, 1, "rowBreaks"), QStringList{"39"});
        // Page 2's copy of the header starts on row 40, so the template's A1, A4 and A7 land on
        // A40, A43 and A46.
        QCOMPARE(cell(1, "A40"), QStringLiteral("甲設計"));
        QCOMPARE(cell(1, "A43"), QStringLiteral("客戶名稱：王先生"));
        QCOMPARE(cell(1, "A46"), QStringLiteral("項次"));
        // the block whole on one page, above the remarks
        QCOMPARE(front.text(feeRow, 2), QStringLiteral("設計費"));
        QVERIFY(front.text(feeRow + 1, 2).startsWith(QStringLiteral("監工費")));
        QCOMPARE(front.text(feeRow + 3, 2), QStringLiteral("    合  計"));
        QCOMPARE(front.text(feeRow + 5, 2), QStringLiteral("    稅  金"));
        QCOMPARE(front.text(feeRow + 6, 2), DiscountLabel());
        QCOMPARE(front.text(feeRow + 6, 5), QStringLiteral("-2000"));
        QCOMPARE(front.text(feeRow + 7, 2), QStringLiteral("    總  計"));
        QCOMPARE(front.text(feeRow + 7, 5), QStringLiteral("52000"));
        QCOMPARE(front.text(feeRow + 9, 2), XlAmountInWords(52000, true));
        // The words row must stay above page 2's remark rows, which start at 72 = 33 + 39.
        QVERIFY(feeRow + 9 < 72);
        QCOMPARE(cell(1, "A72"), QStringLiteral("備註一"));
        QCOMPARE(cell(1, "A76"), QStringLiteral("備註五"));
        // Sheet index 0 is the front page; its print area has grown to cover both page blocks.
        QCOMPARE(printAreaOf(saved, 0), QStringLiteral("'封面'!") + printArea);
    }

    void printSettingsPrintWhole_data()
    {
        QTest::addColumn<QStringList>("xp");        // Xp.ini's five lines
        QTest::addColumn<QString>("remarkCell");    // the last remark
        QTest::addColumn<QString>("printArea");
        // With the defaults the last remark stands on row 8 + 30 − 1 = 37, and the print area
        // stays at the template's A1:G39.
        QTest::newRow("defaults") << QStringList{"8", "A", "A1", "G39", "30"} << "A37" << "$A$1:$G$39";
        // taller than the template's print area: the print area follows the block
        QTest::newRow("block taller than the print area") << QStringList{"8", "A", "A1", "G45", "36"} << "A43"
                                                          << "$A$1:$G$45";
        // Each last-remark row is the start row plus the rows per page, less one: 8 + 36 − 1 = 43
        // in the row above, 9 + 30 − 1 = 38 here, and 8 + 15 − 1 = 22 in the row below.
        QTest::newRow("start row under a blank row") << QStringList{"9", "A", "A1", "G39", "30"} << "A38"
                                                     << "$A$1:$G$39";
        QTest::newRow("fewest rows a page") << QStringList{"8", "A", "A1", "G39", "15"} << "A22" << "$A$1:$G$39";
    }
    void printSettingsPrintWhole()
    {
        // Settings that 套用 accepts fit the shipped template and print every part.
        QFETCH(QStringList, xp);
        QFETCH(QString, remarkCell);
        QFETCH(QString, printArea);
        fillStats(stats, path("Ｑ‧客廳‧木作", 2) + path("Ｑ‧主臥室", 1) + path("Ｑ‧No.5 王宅", 1));
        QuotationPrintInput in = input(XlLayoutKind::Quotation);
        in.flags.AreaFrontPage = true;
        // The five Xp values go in order: start row, start column, the block's top-left cell, its
        // bottom-right cell and rows per page, as the data rows and messages of these tests use
        // them.
        in.settings = XlSettings::parse(xp[0], xp[1], xp[2], xp[3], xp[4]);
        // Both checks must pass first: the settings on their own, then the settings against the
        // opened template. The print that follows is one the window would also accept.
        QCOMPARE(XlSettingsProblem(in.settings), QString());
        Workbook templ8;
        QVERIFY(templ8.open(templ("PrintQ", "報價單.xlsx")));
        QCOMPARE(TemplateProblem(templ8, in), QString());
        print(templ("PrintQ", "報價單.xlsx"), in);
        // No cell in rows 1 to 7 of either sheet may keep a '#', meaning every header placeholder
        // was filled. A failure shows the cell's text.
        for (int sheet = 1; sheet <= 2; ++sheet)
            for (int row = 1; row <= 7; ++row)
                for (int column = 1; column <= 7; ++column)
                    QVERIFY2(!result.sheet(sheet).text(row, column).contains(QLatin1Char('#')),
                             qPrintable(result.sheet(sheet).text(row, column)));
        QCOMPARE(cell(1, "A7"), QStringLiteral("項次"));
        QCOMPARE(cell(2, "A7"), QStringLiteral("項次"));
        QCOMPARE(cell(1, remarkCell), QStringLiteral("備註五"));
        QCOMPARE(printAreaOf(saved, 0), QStringLiteral("'封面'!") + printArea);
    }

    // A print whose pages would run past the sheet's last row is refused before anything
    // is written, so no line is lost; pages that end on the last row print.
    void pagesPastTheSheetAreRefused_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("bottomRight");
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<bool>("refused");
        const int areaPages = int(XlLayoutKind::AreaPages), kindPages = int(XlLayoutKind::KindPages),
                  quotation = int(XlLayoutKind::Quotation);
        const QList<Line> two = path("Ｑ‧客廳‧木作", 2) + path("Ｑ‧主臥", 1);
        const QList<Line> three = two + path("Ｑ‧廚房", 1);
        // A bottom-right of G524288 makes each page block half of the sheet's 1048576 rows. Two
        // blocks end exactly on the last row; a third would lie past it.
        QTest::newRow("area pages, default block") << areaPages << "G39" << three << false;
        QTest::newRow("area pages, two on a half-sheet block") << areaPages << "G524288" << two << false;
        // Area pages give each area its own block, so three areas need three halves and are
        // refused, while two fit.
        QTest::newRow("area pages, three on a half-sheet block") << areaPages << "G524288" << three << true;
        QTest::newRow("kind pages, three on a half-sheet block")
            << kindPages << "G524288" << path("Ｑ‧木作", 1) + path("Ｑ‧油漆", 1) + path("Ｑ‧水電", 1) << true;
        QTest::newRow("details of two pages") << quotation << "G524288" << path("Ｑ‧客廳", 40) << false;
        // One path of 40 lines needs two blocks, as in detailPagesAreCopied; 70 lines need three.
        QTest::newRow("details of three pages") << quotation << "G524288" << path("Ｑ‧客廳", 70) << true;
    }
    void pagesPastTheSheetAreRefused()
    {
        QFETCH(int, layout);
        QFETCH(QString, bottomRight);
        QFETCH(QList<Line>, lines);
        QFETCH(bool, refused);
        fillStats(stats, lines);
        QuotationPrintInput in = input(XlLayoutKind(layout));
        in.flags.AreaFrontPage = true;
        // Only the bottom-right changes; start row 8 and 30 rows per page keep their defaults.
        in.settings = XlSettings::parse("8", "A", "A1", bottomRight, "30");
        QCOMPARE(XlSettingsProblem(in.settings), QString());
        Workbook wb;
        QVERIFY(wb.open(templ("PrintQ", "報價單.xlsx")));
        QuotationPrint p(wb, stats, in);
        // SheetProblem is asked of a layout that has not run, so the refusal comes before anything
        // is written. Its text names the sheet's row limit.
        QCOMPARE(p.SheetProblem(), refused ? QStringLiteral("列數超出工作表的範圍：工作表最多 1048576 列") : QString());
    }

    // A tall page block that 套用 takes prints every area on its own page, each line there.
    void tallBlockPrintsEveryLine()
    {
        fillStats(stats, path("Ｑ‧客廳‧木作", 2) + path("Ｑ‧主臥", 1));
        QuotationPrintInput in = input(XlLayoutKind::AreaPages);
        // Start row 65 and a block from A1 to G2000 make each block 2000 rows. The second area's
        // block therefore starts at row 65 + 2000 = 2065.
        in.settings = XlSettings::parse("65", "A", "A1", "G2000", "30");
        QCOMPARE(XlSettingsProblem(in.settings), QString());
        print(templ("PrintQ", "報價單.xlsx"), in);
        // On the front page the two groups stand on rows 65 and 66, the first two rows from the
        // start row.
        QCOMPARE(cell(1, "B66"), QStringLiteral("主臥"));
        QCOMPARE(cell(2, "B65"), QStringLiteral("客廳"));
        QCOMPARE(cell(2, "B67"), QStringLiteral("品1"));
        QCOMPARE(cell(2, "B68"), QStringLiteral("品2"));
        QCOMPARE(cell(2, "A2065"), QStringLiteral("貳"));
        QCOMPARE(cell(2, "B2065"), QStringLiteral("主臥"));
        QCOMPARE(cell(2, "B2066"), QStringLiteral("品1"));
        QCOMPARE(cell(2, "B2067"), QStringLiteral("小計"));
    }

    void templatesThatCannotTakeTheSettings_data()
    {
        QTest::addColumn<QStringList>("xp");
        QTest::addColumn<bool>("cost");
        QTest::addColumn<QString>("problem");
        // Start rows 5 and 7 both land on template text. The message names the first heading cell
        // found and its text.
        QTest::newRow("start row in the headings") << QStringList{"5", "A", "A1", "G39", "30"} << false
                                                   << "起始列 5 落在範本的表頭裡：範本「封面」A5 的「工程名稱：#工程名稱#」";
        QTest::newRow("start row on the column headings") << QStringList{"7", "A", "A1", "G39", "30"} << false
                                                          << "起始列 7 落在範本的表頭裡：範本「封面」A7 的「項次」";
        // A block ending at E leaves the template's title in F3 outside it.
        QTest::newRow("block narrower than the template") << QStringList{"8", "A", "A1", "E39", "30"} << false
                                                          << "頁面範圍到 E 行為止，範本「封面」F3 的「報　價　單」在它的右邊";
        // the cost layouts take three columns more: the detail sheet's 利潤 and 備註
        QTest::newRow("cost template, plain block") << QStringList{"8", "A", "A1", "G39", "30"} << true << "";
        QTest::newRow("cost template, narrower") << QStringList{"8", "A", "A1", "F39", "30"} << true
                                                 << "頁面範圍到 I 行為止，範本「明細」J7 的「備註」在它的右邊";
    }
    void templatesThatCannotTakeTheSettings()
    {
        QFETCH(QStringList, xp);
        QFETCH(bool, cost);
        QFETCH(QString, problem);
        QuotationPrintInput in = input(XlLayoutKind::Quotation);
        in.flags.CostLayout = cost;
        in.settings = XlSettings::parse(xp[0], xp[1], xp[2], xp[3], xp[4]);
        QCOMPARE(XlSettingsProblem(in.settings), QString());
        Workbook wb;
        QVERIFY(wb.open(cost ? templ("PrintC", "成本分析.xlsx") : templ("PrintQ", "報價單.xlsx")));
        const QString found = TemplateProblem(wb, in);
        // An expected problem is checked only by its start, since the message can go on past the
        // part given.
        if (problem.isEmpty())
            QCOMPARE(found, QString());
        else
            QVERIFY2(found.startsWith(problem), qPrintable(found));
    }

    void detailPagesAreCopied()
    {
        // 40 lines on one path: 42 estimated rows, one further page block
        fillStats(stats, path("Ｑ‧客廳", 40));
        QuotationPrintInput in = input(XlLayoutKind::Quotation);
        in.flags.AreaFrontPage = true;
        print(templ("PrintQ", "報價單.xlsx"), in);
        // Rows 1 to 39 are copied as a second block starting on row 40, so the break sits between
        // the blocks. A40 and A46 then hold the filled header and the heading row.
        QCOMPARE(breaks(saved, 2, "rowBreaks"), QStringList{"39"});   // above row 40
        QCOMPARE(cell(2, "A46"), QStringLiteral("項次"));           // the block's heading row
        QCOMPARE(cell(2, "A40"), QStringLiteral("甲設計"));         // with the header filled
        // The copied block keeps the template's row heights.
        QCOMPARE(result.sheet(2).rowHeight(40), result.sheet(2).rowHeight(1));
        // heading, then lines 1..29 fill page 1; line 30 opens page 2 at row 47
        QCOMPARE(cell(2, "A37"), QStringLiteral("29"));
        QCOMPARE(cell(2, "A47"), QStringLiteral("30"));
        QCOMPARE(cell(2, "A57"), QStringLiteral("40"));
        QCOMPARE(cell(2, "B58"), QStringLiteral("小計"));
        QCOMPARE(cell(2, "F58"), QStringLiteral("4000"));
    }

    // The detail sheet prints the page blocks written, in the columns the print settings
    // give the block (the cost layouts three further) and any further column a row fills,
    // so that nothing beside them changes the scale its pages print at.
    void detailSheetPrintsItsPageBlocks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("xp");   // Xp.ini's five lines
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("printArea");
        QTest::addColumn<int>("signRow");   // a firm's own text below the block (0: none)
        const QStringList defaults{"8", "A", "A1", "G39", "30"};
        // 40 lines need two 39-row blocks, so the area reaches row 78.
        QTest::newRow("two pages") << "front" << defaults << 40 << "'明細'!$A$1:$G$78" << 0;
        // The cost layout widens the block by three columns, from G to J.
        QTest::newRow("cost layout") << "cost" << defaults << 3 << "'明細'!$A$1:$J$39" << 0;
        // Kind pages give 客廳 and 臥室 a block each, so again the area reaches row 78.
        QTest::newRow("kind pages") << "kinds" << defaults << 3 << "'明細'!$A$1:$G$78" << 0;
        QTest::newRow("single sheet") << "single" << defaults << 3 << "'報價單'!$A$1:$G$39" << 0;
        // 25 lines and 13 rows of totals: 8 rows inserted into the block
        QTest::newRow("single sheet, rows inserted") << "single" << defaults << 25 << "'報價單'!$A$1:$G$47" << 0;
        QTest::newRow("block to H") << "front" << QStringList{"8", "A", "A1", "H39", "30"} << 3 << "'明細'!$A$1:$H$39" << 0;
        // A block from A3 to G41 is still 39 rows, so two of them reach 41 + 39 = 80.
        QTest::newRow("block from row 3") << "front" << QStringList{"8", "A", "A3", "G41", "30"} << 40
                                          << "'明細'!$A$3:$G$80" << 0;
        // the remark's column lies right of the block
        QTest::newRow("start column B") << "front" << QStringList{"8", "B", "A1", "G39", "30"} << 3 << "'明細'!$A$1:$H$39" << 0;
        // the rows inserted push the firm's line to sign on down, and it still prints
        QTest::newRow("single sheet, text below the block") << "single" << defaults << 25
                                                            << "'報價單'!$A$1:$G$52" << 44;
        // In the single sheet the firm's text on row 44 moves down by the 8 inserted rows to 52,
        // and the area ends there. With two blocks to row 78, text on row 90 extends the area to
        // 90.
        QTest::newRow("two pages, text below the blocks") << "front" << defaults << 40
                                                          << "'明細'!$A$1:$G$90" << 90;
    }

    void detailSheetPrintsItsPageBlocks()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, xp);
        QFETCH(int, lines);
        QFETCH(QString, printArea);
        QFETCH(int, signRow);
        // Kind pages get a second path so there are two kinds, and so two blocks; the other cases
        // print only 客廳's lines.
        fillStats(stats, kind == QLatin1String("kinds") ? path("Ｑ‧客廳", lines) + path("Ｑ‧臥室", 1)
                                                        : path("Ｑ‧客廳", lines));
        QuotationPrintInput in = input(kind == QLatin1String("kinds") ? XlLayoutKind::KindPages : XlLayoutKind::Quotation);
        in.settings = XlSettings::parse(xp[0], xp[1], xp[2], xp[3], xp[4]);
        QCOMPARE(XlSettingsProblem(in.settings), QString());
        QString file = templ("PrintQ", "報價單.xlsx");
        // Only the front and cost cases print a front page, which makes the detail sheet the
        // second worksheet.
        in.flags.AreaFrontPage = kind == QLatin1String("front") || kind == QLatin1String("cost");
        if (kind == QLatin1String("cost")) {
            in.flags.CostLayout = in.flags.CostColumns = true;
            file = templ("PrintC", "成本分析.xlsx");
        } else if (kind == QLatin1String("single")) {
            in.flags.SingleSheet = in.flags.NoHierarchy = true;
            file = templ("PrintNF", "單張報價單.xlsx");
        }
        // The firm's text goes into column B of signRow in a copy of the template, on the single
        // sheet or on the detail sheet. The print then starts from that copy.
        if (signRow > 0) {
            Workbook firm;
            QVERIFY(firm.open(file));
            QVERIFY(firm.sheet(in.flags.SingleSheet ? 1 : 2).setText(signRow, 2, QStringLiteral("客戶簽名：")));
            file = out.filePath(QStringLiteral("firm-sign.xlsx"));
            QVERIFY(firm.saveAs(file));
        }
        print(file, in);
        // Print-area index 0 is the single sheet; index 1 is the detail sheet after the front
        // page.
        QCOMPARE(printAreaOf(saved, in.flags.SingleSheet ? 0 : 1), printArea);
    }

    void fixedHeaderKeepsPlaceholders()
    {
        fillStats(stats, path("Ｑ‧客廳", 1));
        QuotationPrintInput in = input(XlLayoutKind::Quotation);
        // With fixedHeader the header placeholders on both sheets come out as the template holds
        // them.
        in.fixedHeader = true;
        print(templ("PrintQ", "報價單.xlsx"), in);
        QCOMPARE(cell(1, "A4"), QStringLiteral("客戶名稱：#客戶名稱#"));
        QCOMPARE(cell(2, "A1"), QStringLiteral("#公司名稱#"));
    }

    void costLayout()
    {
        // 客廳 has two lines and 臥室 one: costs of 120 and 60, amounts of 200 and 100.
        fillStats(stats, path("Ｑ‧客廳", 2) + path("Ｑ‧臥室", 1));
        QuotationPrintInput in = input(XlLayoutKind::Quotation);
        in.flags.AreaFrontPage = true;
        in.flags.CostLayout = true;
        in.flags.CostColumns = true;
        print(templ("PrintC", "成本分析.xlsx"), in);
        QCOMPARE(cell(1, "F8"), QStringLiteral("120"));   // cost of 客廳
        // 80 is 客廳's 200 less its 120 cost.
        QCOMPARE(cell(1, "G8"), QStringLiteral("80"));    // profit
        // Two groups on rows 8 and 9 and no fee rows put 合計 on row 11. Its cost is 3 × 60, and its
        // profit of 820 comes from the page end's 1000, not the lines' 300.
        QCOMPARE(cell(1, "B11"), QStringLiteral("    合  計"));
        QCOMPARE(cell(1, "F11"), QStringLiteral("180"));  // TotalCost
        QCOMPARE(cell(1, "G11"), QStringLiteral("820"));  // 總價 − TotalCost
        // The cost front page breaks after H, one column further right than the plain front page's
        // G.
        QCOMPARE(breaks(saved, 1, "colBreaks"), QStringList{"8"});   // left of I
        // detail line: unit cost, cost total, profit, remark at J
        QCOMPARE(cell(2, "G9"), QStringLiteral("60"));
        QCOMPARE(cell(2, "H9"), QStringLiteral("60"));
        QCOMPARE(cell(2, "I9"), QStringLiteral("40"));
        QCOMPARE(cell(2, "J9"), QStringLiteral("備1"));
        QCOMPARE(cell(2, "H11"), QStringLiteral("120"));   // 小計 cost
    }

    void blankPrintsNoPrices()
    {
        fillStats(stats, path("Ｑ‧客廳", 1));
        QuotationPrintInput in = input(XlLayoutKind::Quotation);
        in.flags.AreaFrontPage = true;
        // The blank template with Blank set: the group amount stays empty and the ticked design
        // fee gets no row, so 合計 moves up to row 10. The words keep their text but carry no
        // amount.
        in.flags.Blank = true;
        in.pageEnd.design = {Qt::Checked, QStringLiteral("設計費"), true, "1000", "0.1", "100"};
        print(templ("PrintS", "空白報價單.xlsx"), in);
        QCOMPARE(cell(1, "E8"), QString());
        QCOMPARE(cell(1, "B10"), QStringLiteral("    合  計"));   // no fee row
        QCOMPARE(cell(1, "E10"), QString());
        QCOMPARE(cell(1, "B15"), QStringLiteral("  總價合計:  新台幣 "));
        // On the detail sheet, row 9 is the line and row 10 its 小計; both carry no amount.
        QCOMPARE(cell(2, "E9"), QString());
        QCOMPARE(cell(2, "F10"), QString());
        QCOMPARE(cell(2, "B10"), QStringLiteral("小計"));
    }

    void singleSheetFlatList()
    {
        fillStats(stats, path("Ｑ‧客廳‧木作", 2) + path("Ｑ‧臥室", 1));
        QuotationPrintInput in = input(XlLayoutKind::Quotation);
        // The flat single sheet numbers lines straight through, 1 to 3 on rows 8 to 10, with no
        // area or kind headings.
        in.flags.SingleSheet = true;
        in.flags.NoHierarchy = true;
        // With tax unticked there is no tax row, 總價 replaces 總計, and the words end in 未稅.
        in.pageEnd.taxIncluded = Qt::Unchecked;
        // The supervision's rate text 1,500 is written after a tab, followed by 元/坪, and its area
        // of 30 goes into column D.
        in.pageEnd.supervision = {Qt::Checked, QStringLiteral("監工費"), false, "30", "1,500", "45000"};
        print(templ("PrintNF", "單張報價單.xlsx"), in);
        QCOMPARE(cell(1, "A8"), QStringLiteral("1"));
        QCOMPARE(cell(1, "B10"), QStringLiteral("品1"));
        QCOMPARE(cell(1, "A10"), QStringLiteral("3"));
        // n = 3: design fee row (not ticked) empty, supervision on n+2
        QCOMPARE(cell(1, "B12"), QString());
        QCOMPARE(cell(1, "B13"), QStringLiteral("監工費\t1,500元/坪"));
        QCOMPARE(cell(1, "D13"), QStringLiteral("30"));
        QCOMPARE(cell(1, "B15"), QStringLiteral("    合  計"));
        QCOMPARE(cell(1, "B16"), QString());   // no tax
        QCOMPARE(cell(1, "B17"), QStringLiteral("    總  價"));
        QCOMPARE(cell(1, "C18"), QStringLiteral("  總價合計:  新台幣 壹仟零伍拾 元整(未稅)"));
        QCOMPARE(cell(1, "A19"), QStringLiteral("備註一"));
        QCOMPARE(cell(1, "A23"), QStringLiteral("備註五"));
        // All 23 used rows fit the template's single page, so no row break is written.
        QVERIFY(breaks(saved, 1, "rowBreaks").isEmpty());
    }

    void singleSheetInsertsRows()
    {
        // flat list: 25 lines and 13 rows of totals, 38 rows estimated, 8 inserted
        fillStats(stats, path("Ｑ‧客廳", 25));
        QuotationPrintInput in = input(XlLayoutKind::Quotation);
        in.flags.SingleSheet = true;
        in.flags.NoHierarchy = true;
        // The template is opened on its own so row heights before and after the insert can be
        // compared.
        Workbook before;
        QVERIFY(before.open(templ("PrintNF", "單張報價單.xlsx")));
        print(templ("PrintNF", "單張報價單.xlsx"), in);
        // Rows below the insert shift down by 8, so row 46 carries what the template had on row
        // 38.
        QCOMPARE(result.sheet(1).rowHeight(38 + 8), before.sheet(1).rowHeight(38));
        QCOMPARE(cell(1, "A32"), QStringLiteral("25"));
        // the last remark stands on the table's last row, not below it
        QCOMPARE(cell(1, "A45"), QStringLiteral("備註五"));
        // Row 45 = 37 + 8 keeps the height of the template's last table row.
        QCOMPARE(result.sheet(1).rowHeight(45), before.sheet(1).rowHeight(37));
    }

    void longGroupsStayInsideCopiedBlocks_data()
    {
        // A 62-line group fills three page blocks; the next group begins on a fourth.
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("firstPath");
        QTest::addColumn<QString>("secondPath");
        QTest::addColumn<QString>("lastLineCell");
        QTest::addColumn<QString>("subtotalCell");
        QTest::newRow("kind pages") << int(XlLayoutKind::KindPages) << "Ｑ‧木作" << "Ｑ‧油漆" << "A88" << "B89";
        // Area pages add the level-two heading 木作, moving the last line and 小計 one row down.
        QTest::newRow("area pages") << int(XlLayoutKind::AreaPages) << "Ｑ‧客廳‧木作" << "Ｑ‧臥室" << "A89" << "B90";
    }
    void longGroupsStayInsideCopiedBlocks()
    {
        QFETCH(int, layout);
        QFETCH(QString, firstPath);
        QFETCH(QString, secondPath);
        QFETCH(QString, lastLineCell);
        QFETCH(QString, subtotalCell);
        fillStats(stats, path(firstPath, 62) + path(secondPath, 1));
        QuotationPrintInput in = input(XlLayoutKind(layout));
        in.KindsOnly = layout == int(XlLayoutKind::KindPages);
        print(templ("PrintQ", "報價單.xlsx"), in);
        // Four blocks of 39 rows give breaks after rows 39, 78 and 117.
        QCOMPARE(breaks(saved, 2, "rowBreaks"), (QStringList{"39", "78", "117"}));
        QCOMPARE(cell(2, lastLineCell), QStringLiteral("62"));
        QCOMPARE(cell(2, subtotalCell), QStringLiteral("小計"));
        // The fourth block starts on row 118 = 79 + 39. Its heading row is 124 and its first data
        // row is 125, where 貳 opens.
        QCOMPARE(cell(2, "A118"), QStringLiteral("甲設計"));     // the fourth block's header
        QCOMPARE(cell(2, "A124"), QStringLiteral("項次"));   // the fourth block's frame
        QCOMPARE(cell(2, "A125"), QStringLiteral("貳"));
    }

    void emptyLinesAreNotPrinted()
    {
        // A blank grid line (every cell empty) inside a leaf and a leaf of blank lines only.
        fillStats(stats, path("Ｑ‧客廳‧木作", 2) + path("Ｑ‧臥室", 1));
        // Two rows with empty text and zero amounts: one inside 客廳‧木作 as group 1, and one forming
        // 廚房 on its own as group 3.
        for (const auto &[tre, aot, t, sn, sot] :
             {std::tuple{"Ｑ‧客廳‧木作", "客廳", QVariant("木作"), 1, 3}, {"Ｑ‧廚房", "廚房", QVariant(), 3, 5}})
            QVERIFY(stats.insertRow(QStringLiteral("統計"),
                                    {QString::fromUtf8(tre), QString(), QString(), QString(), 0.0, 0.0, 0.0, 0.0, 0.0,
                                     0.0, QString(), QString::fromUtf8(aot), t, sn, sot}, IgnoreDbError));
        // Both layouts print the same table; print() saves each result under a new name and
        // reopens it.
        for (XlLayoutKind layout : {XlLayoutKind::Quotation, XlLayoutKind::AreaPages}) {
            QuotationPrintInput in = input(layout);
            in.flags.AreaFrontPage = true;
            print(templ("PrintQ", "報價單.xlsx"), in);
            // On the quotation layout nothing prints after 臥室's 小計: neither the blank line nor 廚房.
            // On area pages the first block holds only 客廳.
            const QStringList b = layout == XlLayoutKind::Quotation
                ? QStringList{"客廳", " 木作", "品1", "品2", "小計", "臥室", "品1", "小計", ""}
                : QStringList{"客廳", " 木作", "品1", "品2", "小計"};
            for (int i = 0; i < b.size(); ++i)
                QCOMPARE(result.sheet(2).text(8 + i, 2), b[i]);
            // 臥室 opens the second block on row 47 with its 小計 of 100 on row 49. The single break
            // shows that 廚房 gets no block.
            if (layout == XlLayoutKind::AreaPages) {
                QCOMPARE(cell(2, "B47"), QStringLiteral("臥室"));
                QCOMPARE(cell(2, "B49"), QStringLiteral("小計"));
                QCOMPARE(cell(2, "F49"), QStringLiteral("100"));
                QVERIFY(breaks(saved, 2, "rowBreaks") == QStringList{"39"});
            }
        }
    }

    void kindPages()
    {
        // Two level-two paths under 木作: 櫃 with two lines and 門 with one.
        fillStats(stats, path("Ｑ‧木作‧櫃", 2) + path("Ｑ‧木作‧門", 1));
        QuotationPrintInput in = input(XlLayoutKind::KindPages);
        in.KindsOnly = true;
        print(templ("PrintQ", "報價單.xlsx"), in);
        QCOMPARE(cell(1, "B8"), QStringLiteral("木作"));
        // The kind heading 壹 is on row 8 and 櫃, indented one space, on row 9. Its two lines take
        // rows 10 and 11, and a 小計 of 200 falls on row 12.
        QCOMPARE(cell(2, "A8"), QStringLiteral("壹"));
        QCOMPARE(cell(2, "B9"), QStringLiteral(" 櫃"));
        QCOMPARE(cell(2, "B12"), QStringLiteral("小計"));
        QCOMPARE(cell(2, "F12"), QStringLiteral("200"));
        // the second group on the next page block, only its level-2 heading
        QCOMPARE(breaks(saved, 2, "rowBreaks"), QStringList{"39"});
        QCOMPARE(cell(2, "A47"), QStringLiteral("二"));
        QCOMPARE(cell(2, "B47"), QStringLiteral(" 門"));
        QCOMPARE(cell(2, "A48"), QStringLiteral("1"));
        QCOMPARE(cell(2, "B49"), QStringLiteral("小計"));
    }

    void areaPages()
    {
        // 客廳 has level-three paths 櫃 and 門 under 木作, plus a 油漆 path; 臥室 has one path.
        fillStats(stats, path("Ｑ‧客廳‧木作‧櫃", 1) + path("Ｑ‧客廳‧木作‧門", 2) + path("Ｑ‧客廳‧油漆", 1)
                             + path("Ｑ‧臥室‧油漆", 1));
        QuotationPrintInput in = input(XlLayoutKind::AreaPages);
        print(templ("PrintQ", "報價單.xlsx"), in);
        QCOMPARE(cell(1, "B9"), QStringLiteral("臥室"));
        // Level three is numbered with letters and indented two spaces. 客廳's 小計 on row 17 sums its
        // four lines to 400.
        const QStringList a = {"壹", "一", "A", "1", "B", "1", "2", "二", "1", ""};
        const QStringList b = {"客廳", " 木作", "  櫃", "品1", "  門", "品1", "品2", " 油漆", "品1", "小計"};
        for (int i = 0; i < a.size(); ++i) {
            QCOMPARE(result.sheet(2).text(8 + i, 1), a[i]);
            QCOMPARE(result.sheet(2).text(8 + i, 2), b[i]);
        }
        QCOMPARE(cell(2, "F17"), QStringLiteral("400"));
        // 臥室 opens the next block at row 47 with the same offsets as the first.
        QCOMPARE(cell(2, "A47"), QStringLiteral("貳"));
        QCOMPARE(cell(2, "B47"), QStringLiteral("臥室"));
        QCOMPARE(cell(2, "A48"), QStringLiteral("一"));
        QCOMPARE(cell(2, "B48"), QStringLiteral(" 油漆"));
        QCOMPARE(cell(2, "B50"), QStringLiteral("小計"));
    }

    void deeperPathAfterTheFirstGroupStartsAtOne()
    {
        // the first path has one level; the next one level deeper under the same name
        fillStats(stats, path("Ｑ‧客廳", 1) + path("Ｑ‧客廳‧木作", 1) + path("Ｑ‧客廳‧木作‧櫃", 1));
        QuotationPrintInput in = input(XlLayoutKind::Quotation);
        in.flags.AreaFrontPage = true;
        print(templ("PrintQ", "報價單.xlsx"), in);
        // Each path keeps its own lines and 小計. The level-two and level-three headings still start
        // their numbering at 一 and A.
        const QStringList a = {"壹", "1", "", "一", "1", "", "A", "1", ""};
        const QStringList b = {"客廳", "品1", "小計", " 木作", "品1", "小計", "  櫃", "品1", "小計"};
        for (int i = 0; i < a.size(); ++i) {
            QCOMPARE(result.sheet(2).text(8 + i, 1), a[i]);
            QCOMPARE(result.sheet(2).text(8 + i, 2), b[i]);
        }
    }

    void kindPagesJumpToTheirOwnPages()
    {
        // one heading and 39 lines: the 30th row moves to page 2, 小計 at row 57, and
        // the next group begins on page 3 (row 86)
        fillStats(stats, path("Ｑ‧木作", 39) + path("Ｑ‧油漆", 1));
        QuotationPrintInput in = input(XlLayoutKind::KindPages);
        in.KindsOnly = true;
        print(templ("PrintQ", "報價單.xlsx"), in);
        // 39 lines plus heading and 小計 need two blocks, so 油漆 gets a third.
        QCOMPARE(breaks(saved, 2, "rowBreaks"), (QStringList{"39", "78"}));
        QCOMPARE(cell(2, "A37"), QStringLiteral("29"));
        QCOMPARE(cell(2, "A47"), QStringLiteral("30"));
        QCOMPARE(cell(2, "B57"), QStringLiteral("小計"));
        QCOMPARE(cell(2, "A86"), QStringLiteral("貳"));
        QCOMPARE(cell(2, "B86"), QStringLiteral("油漆"));
        QCOMPARE(cell(2, "B88"), QStringLiteral("小計"));
    }

    void areaPagesFeesByFloorArea()
    {
        // 區域分頁 writes its fee rows even when printing blank, with the area times rate
        fillStats(stats, path("Ｑ‧客廳", 1));
        QuotationPrintInput in = input(XlLayoutKind::AreaPages);
        in.flags.Blank = true;
        in.pageEnd.supervision = {Qt::Checked, QStringLiteral("監工費"), false, "30", "1,500", "45000"};
        print(templ("PrintQ", "報價單.xlsx"), in);
        QCOMPARE(cell(1, "B9"), QStringLiteral("監工費\t1,500元/坪"));
        QCOMPARE(cell(1, "C9"), QStringLiteral("坪"));
        // Column D shows the area of 30 times 1, and column E the given fee amount of 45000.
        QCOMPARE(cell(1, "D9"), QStringLiteral("30 X 1"));
        QCOMPARE(cell(1, "E9"), QStringLiteral("45000"));
        QCOMPARE(cell(1, "B11"), QStringLiteral("    合  計"));
        QCOMPARE(cell(1, "E11"), QString());
        // a user without the price right gets no fee rows
        in.NoPriceRight = true;
        print(templ("PrintQ", "報價單.xlsx"), in);
        QCOMPARE(cell(1, "B9"), QString());
        // Without the fee row, 合計 moves up to row 10.
        QCOMPARE(cell(1, "B10"), QStringLiteral("    合  計"));
        QCOMPARE(cell(2, "F9"), QString());   // no price in the area lines either
    }

    void areaPagesWithoutKinds()
    {
        fillStats(stats, path("Ｑ‧客廳‧木作", 2) + path("Ｑ‧客廳‧油漆", 1) + path("Ｑ‧臥室‧油漆", 1));
        // Two areas and three paths that all have a second level, printed without kinds.
        QuotationPrintInput in = input(XlLayoutKind::AreaPagesNoKinds);
        in.flags.AreaFrontPage = true;
        in.pageEnd.design = {Qt::Checked, QStringLiteral("設計費"), true, "1000", "0.1", "100"};
        print(templ("PrintQ", "報價單.xlsx"), in);
        // No fee row is written even with the design fee ticked, so 合計 lands on row 11 after the
        // two groups.
        QCOMPARE(cell(1, "B11"), QStringLiteral("    合  計"));   // no fee rows
        const QStringList a = {"一", "1", "2", "3", "", "二", "1", ""};
        const QStringList b = {"客廳", "品1", "品2", "品1", "小計", "臥室", "品1", "小計"};
        for (int i = 0; i < a.size(); ++i) {
            QCOMPARE(result.sheet(2).text(8 + i, 1), a[i]);
            QCOMPARE(result.sheet(2).text(8 + i, 2), b[i]);
        }
        // 客廳's 小計 on row 12 sums its three lines to 300.
        QCOMPARE(cell(2, "F12"), QStringLiteral("300"));
    }

    void printCommandsOfTheWindow()
    {
        frmQ &w = showWindow();
        // Both print commands are enabled before anything is typed.
        QVERIFY(w.mPa->isEnabled());
        QVERIFY(w.mPs->isEnabled());
        {
            // nothing typed: refused, the cost preset stays
            DialogScript script;
            script.expectMessage(QStringLiteral("空白表單無法列印"))
                .withIcon(Dialogs::Icon::Warning).withCaption(QStringLiteral("Vosk III"));
            w.mPac->trigger();
            QVERIFY(script.verify());
            // The refused cost print leaves both cost presets set.
            QVERIFY(drive(w).PrintCostLayout());
            QVERIFY(drive(w).PrintCostColumns());
        }
        drive(w).setCell(1, LineCol::Item, QStringLiteral("木門"));
        // With VOSK_SPREADSHEET set to none the print reports that no Excel is found. Set to true,
        // as in the later steps, the prints go on.
        qputenv("VOSK_SPREADSHEET", "none");
        {
            DialogScript script;
            script.expectMessage(QStringLiteral("系統偵測無 Excel\r\n無法列印"))
                .withIcon(Dialogs::Icon::Warning);
            w.mPa->trigger();
            QVERIFY(script.verify());
        }
        qputenv("VOSK_SPREADSHEET", "true");
        drive(w).setCell(1, LineCol::Item, QStringLiteral("木門"));
        {
            DialogScript script;
            // An empty file choice cancels the print with 取消列印. The test then checks the dialog's
            // caption, filter, default name and folder, and that the busy cursor is gone.
            script.expectOpenFile(QString());
            script.expectMessage(QStringLiteral("取消列印")).withIcon(Dialogs::Icon::None);
            w.mWs->trigger();
            QVERIFY(script.verify());
            QCOMPARE(script.seen().first().caption, QStringLiteral("輸出檔案"));
            QCOMPARE(script.seen().first().filter, QStringLiteral("MS Excel Files (*.xlsx)|*.xlsx"));
            QCOMPARE(script.seen().first().defaultText, QStringLiteral("報價單.xlsx"));
            QCOMPARE(script.seen().first().folder, Shared.TemplateFolder + QStringLiteral("/PrintQ"));
            QVERIFY(!QApplication::overrideCursor());
        }
        drive(w).setCell(1, LineCol::Item, QStringLiteral("木門"));
        w.txtCn->setText(QStringLiteral("林小姐"));
        // Statistics are filled for 客廳 before the blank print. The customer typed into the window
        // reaches the header in A4.
        fillStats(stats, path("Ｑ‧客廳", 2));
        {
            DialogScript script;
            script.expectOpenFile(templ("PrintS", "空白報價單.xlsx"));
            w.mPws->trigger();
            QVERIFY(script.verify());
            QCOMPARE(script.seen().first().defaultText, QStringLiteral("空白報價單.xlsx"));
        }
        QVERIFY(QFileInfo(drive(w).LastWorkbookPath()).isFile());
        QVERIFY(result.open(drive(w).LastWorkbookPath()));
        QCOMPARE(cell(1, "A4"), QStringLiteral("客戶名稱：林小姐"));
        // The blank print leaves PrintBlank set and the grouping at 2.
        QVERIFY(drive(w).PrintBlank());
        QCOMPARE(drive(w).PrintGrouping(), qint16(2));
        QVERIFY(!w.ani->isVisible());
        qunsetenv("VOSK_SPREADSHEET");
        QFile::remove(drive(w).LastWorkbookPath());
    }

    void areaFrontPageFromTheDocument()
    {
        frmQ &w = showWindow();
        // Two areas are added at the root of the window's tree; each gets its lines while it is
        // shown.
        drive(w).doc().addNodes(drive(w).doc().tree.root(), {QStringLiteral("客廳"), QStringLiteral("臥室")}, false, false);
        auto lineRow = [](const QString &item, const QString &amount) {
            GridRow r(LineCol::Count);
            r[LineCol::Item] = item;
            r[LineCol::Unit] = QStringLiteral("式");
            r[LineCol::Qty] = QStringLiteral("1");
            r[LineCol::Price] = amount;
            r[LineCol::Amount] = amount;
            return r;
        };
        // lines typed into each leaf as it is shown; the print commits the view itself
        w.ShowNode(drive(w).doc().tree.find(QStringLiteral("Ｑ‧客廳")));
        drive(w).setLines({lineRow(QStringLiteral("木門"), "300"), lineRow(QStringLiteral("油漆"), "200")});
        w.ShowNode(drive(w).doc().tree.find(QStringLiteral("Ｑ‧臥室")));
        drive(w).setLines({lineRow(QStringLiteral("床架"), "500")});
        qputenv("VOSK_SPREADSHEET", "true");
        DialogScript script;
        script.expectOpenFile(templ("PrintQ", "報價單.xlsx"));
        w.mPa->trigger();
        QVERIFY(script.verify());
        qunsetenv("VOSK_SPREADSHEET");
        QVERIFY(result.open(drive(w).LastWorkbookPath()));
        // 客廳's group shows 300 + 200 = 500, and 合計 on row 11 shows the page end's 1000 for all
        // three lines.
        QCOMPARE(cell(1, "B8"), QStringLiteral("客廳"));
        QCOMPARE(cell(1, "E8"), QStringLiteral("500"));
        QCOMPARE(cell(1, "B9"), QStringLiteral("臥室"));
        QCOMPARE(cell(1, "E11"), QStringLiteral("1000"));   // 合計 of the page end
        QCOMPARE(cell(2, "B8"), QStringLiteral("客廳"));
        QCOMPARE(cell(2, "B9"), QStringLiteral("木門"));
        QCOMPARE(cell(2, "B11"), QStringLiteral("小計"));
        // On the detail sheet, 客廳 is on row 8, 木門 and 油漆 on rows 9 and 10, the 小計 of 500 on row
        // 11, and 臥室 as 貳 on row 12.
        QCOMPARE(cell(2, "F11"), QStringLiteral("500"));
        QCOMPARE(cell(2, "A12"), QStringLiteral("貳"));
        QFile::remove(drive(w).LastWorkbookPath());
    }

    // A firm's template with a further sheet (a price list) whose header rows hold text,
    // printed from the window: the layout fills only its own sheets, cell for cell as it
    // fills the shipped template, never refuses over the further sheet, and the further
    // sheet comes out as the template holds it.
    // A sheet whose rows stand out of order is one the workbook layer does not read: it
    // passes through as stored.
    void furtherSheetsAreKeptAsTheyAre_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("filled");   // the sheets the layout fills
        QTest::addColumn<bool>("rowsOutOfOrder");
        QTest::newRow("單張估價(無首頁)") << "mPs" << "PrintNF" << "單張報價單.xlsx" << 1 << false;
        QTest::newRow("單張估價(無首頁無階層)") << "mPss" << "PrintNF" << "單張報價單.xlsx" << 1 << false;
        QTest::newRow("區域首頁(估價)") << "mPa" << "PrintQ" << "報價單.xlsx" << 2 << false;
        QTest::newRow("單張估價(無首頁), rows out of order") << "mPs" << "PrintNF" << "單張報價單.xlsx" << 1 << true;
    }
    void furtherSheetsAreKeptAsTheyAre()
    {
        QFETCH(QString, command);
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(int, filled);
        QFETCH(bool, rowsOutOfOrder);
        frmQ &w = showWindow();
        QuoteModel &doc = drive(w).doc();
        doc.addNodes(doc.tree.root(), {QStringLiteral("客廳"), QStringLiteral("臥室")}, false, false);
        // Each area gets one line, two doors at 1500, so the detail sheet shows 客廳木門 and 臥室木門.
        for (const QString &area : {QStringLiteral("客廳"), QStringLiteral("臥室")}) {
            w.ShowNode(doc.tree.find(QStringLiteral("Ｑ‧") + area));
            GridRow r(LineCol::Count);
            r[LineCol::Item] = area + QStringLiteral("木門");
            r[LineCol::Unit] = QStringLiteral("樘");
            r[LineCol::Qty] = QStringLiteral("2");
            r[LineCol::Price] = QStringLiteral("1500");
            r[LineCol::Amount] = QStringLiteral("3000");
            drive(w).setLines({r});
        }
        // The command names map to the window's actions; any other name selects mPa.
        QAction *action = command == QLatin1String("mPs") ? w.mPs : command == QLatin1String("mPss") ? w.mPss : w.mPa;
        const QString shipped = templ(folder.toUtf8().constData(), file.toUtf8().constData());
        // The shipped template's parts are read, a price-list sheet is added, and the result is
        // written out as the firm's copy.
        QMap<QString, QByteArray> parts = readParts(shipped);
        // Text in the header rows, where the data rows go, and right of the page block.
        const QString lines = textRow(8, {{"A8", "油漆 每坪 300"}, {"B8", "#客戶名稱#"}})
            + textRow(9, {{"A9", "木作 每尺 4500"}});
        // addSheet returns the new sheet's part name, used below to compare the printed part with
        // what was written. With rowsOutOfOrder, row 10 is placed ahead of rows 8 and 9.
        const QString priceList = addSheet(parts, QStringLiteral("價目表"),
            textRow(1, {{"A1", "價目表"}}) + textRow(3, {{"H3", "單位：元"}})
                + (rowsOutOfOrder ? textRow(10, {{"A10", "泥作 每坪 2800"}}) + lines : lines));
        const QString firm = out.filePath(QStringLiteral("firm-") + file);
        QVERIFY(XlsxFixture::writeParts(firm, parts));

        qputenv("VOSK_SPREADSHEET", "true");
        QStringList printed;
        // The same command prints the shipped template first and then the firm's; each choice is
        // answered by its own script.
        for (const QString &chosen : {shipped, firm}) {
            DialogScript script;
            script.expectOpenFile(chosen);
            action->trigger();
            QVERIFY(script.verify());
            printed << drive(w).LastWorkbookPath();
            QVERIFY(QFileInfo(printed.last()).isFile());
        }
        qunsetenv("VOSK_SPREADSHEET");

        const QMap<QString, QByteArray> asShipped = readParts(printed[0]), asFirm = readParts(printed[1]);
        // Each sheet the layout fills must come out byte for byte the same from both templates.
        for (int sheet = 1; sheet <= filled; ++sheet) {
            const QString part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet);
            QVERIFY2(asFirm.value(part) == asShipped.value(part), qPrintable(part));
        }
        // The price list's part must come out exactly as it was written into the firm's template.
        QCOMPARE(asFirm.value(priceList), parts.value(priceList));
        Workbook a, b;
        QVERIFY(a.open(printed[0]));
        // When the further sheet's rows are out of order, only the filled sheets are opened, since
        // the workbook layer does not read that sheet.
        QVERIFY(b.open(printed[1], nullptr, rowsOutOfOrder ? filled : Workbook::AllSheets));
        QCOMPARE(b.sheetCount(), rowsOutOfOrder ? filled : filled + 1);
        // Cell text in the first 60 rows and 12 columns of each filled sheet must also match.
        for (int sheet = 1; sheet <= filled; ++sheet)
            for (int row = 1; row <= 60; ++row)
                for (int column = 1; column <= 12; ++column)
                    QCOMPARE(b.sheet(sheet).text(row, column), a.sheet(sheet).text(row, column));
        bool linesPrinted = false;   // on the detail sheet, the last the layout fills
        for (int row = 1; row <= 60; ++row)
            linesPrinted |= b.sheet(filled).text(row, 2).contains(QStringLiteral("臥室木門"));
        QVERIFY(linesPrinted);
        // Only an in-order price list can be read back; it shows its row-8 text untouched by the
        // header fill.
        if (!rowsOutOfOrder) {
            QCOMPARE(b.sheet(filled + 1).text(8, 1), QStringLiteral("油漆 每坪 300"));
            QCOMPARE(b.sheet(filled + 1).text(8, 2), QStringLiteral("#客戶名稱#"));
        }
        for (const QString &path : printed)
            QFile::remove(path);
    }

    // A firm's single-sheet template with a cover letter as its second worksheet: both
    // single-sheet layouts fill the header placeholders of the letter's header rows as they
    // fill the quotation's, and leave the rest of the letter as it is.
    void singleSheetFillsTheSecondSheetsHeader_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("單張估價(無首頁)") << "mPs";
        QTest::newRow("單張估價(無首頁無階層)") << "mPss";
    }
    void singleSheetFillsTheSecondSheetsHeader()
    {
        QFETCH(QString, command);
        // The company name set in the main database is what fills #公司名稱#.
        QVERIFY(Shared.MainDb.execute(QStringLiteral("UPDATE \"company\" SET \"co_name\" = ?"),
                                      {QStringLiteral("甲乙室內裝修設計有限公司")}, IgnoreDbError));
        frmQ &w = showWindow();
        QuoteModel &doc = drive(w).doc();
        doc.addNodes(doc.tree.root(), {QStringLiteral("客廳")}, false, false);
        w.ShowNode(doc.tree.find(QStringLiteral("Ｑ‧客廳")));
        GridRow r(LineCol::Count);
        r[LineCol::Item] = QStringLiteral("木門");
        r[LineCol::Unit] = QStringLiteral("樘");
        r[LineCol::Qty] = QStringLiteral("2");
        r[LineCol::Price] = QStringLiteral("1500");
        r[LineCol::Amount] = QStringLiteral("3000");
        drive(w).setLines({r});
        // The customer, project name, number and date typed into the window fill the matching
        // placeholders on both sheets.
        w.txtCn->setText(QStringLiteral("林小姐"));
        w.cbEcn->setEditText(QStringLiteral("信義區林宅"));
        w.txtNo->setText(QStringLiteral("1150309_"));
        w.txtQD->setText(QStringLiteral("115/3/9"));

        QMap<QString, QByteArray> parts = readParts(templ("PrintNF", "單張報價單.xlsx"));
        // The letter's placeholders stand in rows 1 to 6, and also in H6 and A9.
        addSheet(parts, QStringLiteral("封面"),
                 textRow(1, {{"A1", "#公司名稱#"}}) + textRow(3, {{"A3", "客戶名稱：#客戶名稱#"}})
                     + textRow(4, {{"A4", "工程名稱：#工程名稱#"}, {"F4", "單號：#單號#"}})
                     + textRow(6, {{"A6", "日期：#年#年#月#月#日#日"}, {"H6", "#客戶名稱#"}})
                     + textRow(9, {{"A9", "#客戶名稱# 您好："}}));
        const QString firm = out.filePath(QStringLiteral("firm-單張報價單.xlsx"));
        QVERIFY(XlsxFixture::writeParts(firm, parts));
        qputenv("VOSK_SPREADSHEET", "true");
        DialogScript script;
        script.expectOpenFile(firm);
        (command == QLatin1String("mPs") ? w.mPs : w.mPss)->trigger();
        QVERIFY(script.verify());
        qunsetenv("VOSK_SPREADSHEET");
        QVERIFY(result.open(drive(w).LastWorkbookPath()));
        // Exactly two sheets: the quotation first, then the letter.
        QCOMPARE(result.sheetCount(), 2);
        QCOMPARE(cell(1, "A4"), QStringLiteral("客戶名稱：林小姐"));
        QVERIFY((cell(1, "B8") + cell(1, "B9")).contains(QStringLiteral("木門")));   // the line, on worksheet 1
        QCOMPARE(result.sheet(2).name(), QStringLiteral("封面"));
        QCOMPARE(cell(2, "A1"), QStringLiteral("甲乙室內裝修設計有限公司"));
        QCOMPARE(cell(2, "A3"), QStringLiteral("客戶名稱：林小姐"));
        QCOMPARE(cell(2, "A4"), QStringLiteral("工程名稱：信義區林宅"));
        QCOMPARE(cell(2, "F4"), QStringLiteral("單號：1150309_"));
        QCOMPARE(cell(2, "A6"), QStringLiteral("日期：115年3月9日"));
        // Past the header rows and columns the letter keeps its text.
        QCOMPARE(cell(2, "H6"), QStringLiteral("#客戶名稱#"));
        QCOMPARE(cell(2, "A9"), QStringLiteral("#客戶名稱# 您好："));
        QFile::remove(drive(w).LastWorkbookPath());
    }

    void pagesPastTheSheetAreTold()
    {
        // Each area of 區域分頁 on a page of its own, and pages of half the sheet: the third
        // area's page would lie past the sheet. Told once the template is chosen; nothing
        // is written or shown.
        frmQ &w = showWindow();
        QuoteModel &doc = drive(w).doc();
        doc.addNodes(doc.tree.root(), {QStringLiteral("客廳"), QStringLiteral("主臥"), QStringLiteral("廚房")}, false, false);
        // Each area gets one line of 16000, written straight into hfgQ while that area is shown.
        for (const QString &area : {QStringLiteral("客廳"), QStringLiteral("主臥"), QStringLiteral("廚房")}) {
            w.ShowNode(doc.tree.find(QStringLiteral("Ｑ‧") + area));
            GridRow r(LineCol::Count);
            r[LineCol::Item] = QStringLiteral("木門");
            r[LineCol::Qty] = QStringLiteral("1");
            r[LineCol::Price] = r[LineCol::Amount] = QStringLiteral("16000");
            doc.hfgQ = {r};
        }
        // The bottom-right setting is saved here, set to half the sheet for this print, and put
        // back afterwards.
        const QString kept = Shared.XlPageBottomRight;
        Shared.XlPageBottomRight = QStringLiteral("G524288");
        qputenv("VOSK_SPREADSHEET", "true");
        DialogScript script;
        script.expectOpenFile(templ("PrintQ", "報價單.xlsx"));
        // Only two dialogs appear, the template choice and this warning. Nothing is saved, so
        // LastWorkbookPath stays empty.
        script.expectMessage(QStringLiteral("列數超出工作表的範圍：工作表最多 1048576 列\n請先修改列印設定"))
            .withIcon(Dialogs::Icon::Warning);
        w.mAs->trigger();
        QVERIFY(script.verify());
        qunsetenv("VOSK_SPREADSHEET");
        Shared.XlPageBottomRight = kept;
        QVERIFY(drive(w).LastWorkbookPath().isEmpty());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!w.ani->isVisible());
    }

    // A second print of an unchanged quotation leaves the statistics table as the first
    // print filled it; after a change to the lines or the tree, a write to the table by
    // another program, or a print that numbered it another way, the table is filled again.
    // A mark put into the table between the prints shows which: it prints only when the
    // table was left as it was.
    void printFillsStatisticsOnlyAfterAChange_data()
    {
        QTest::addColumn<QString>("firstPrint");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("firstLine");      // detail sheet B9
        QTest::addColumn<QString>("subtotal");       // detail sheet F11, the first area's
        QTest::addColumn<QString>("secondArea");     // front page B9
        // 記號 marks an unchanged table: the first print's 木門 row is renamed in the table, and only
        // a second print that does not refill the table shows it.
        QTest::newRow("nothing changed") << "mPa" << "" << "記號" << "500" << "臥室";
        QTest::newRow("an item") << "mPa" << "item" << "鐵門" << "500" << "臥室";
        // Raising 木門 to 400 makes 客廳's subtotal 400 + 200 = 600.
        QTest::newRow("an amount") << "mPa" << "amount" << "木門" << "600" << "臥室";
        // With 臥室 deleted, the front page has no second group on row 9.
        QTest::newRow("an area deleted") << "mPa" << "delete" << "木門" << "500" << "";
        QTest::newRow("another program's write") << "mPa" << "other" << "木門" << "500" << "臥室";
        // A first print through mPw numbers the table another way, so the mPa print that follows
        // fills it again.
        QTest::newRow("after items carried their area") << "mPw" << "" << "木門" << "500" << "臥室";
    }
    void printFillsStatisticsOnlyAfterAChange()
    {
        QFETCH(QString, firstPrint);
        QFETCH(QString, change);
        QFETCH(QString, firstLine);
        QFETCH(QString, subtotal);
        QFETCH(QString, secondArea);
        frmQ &w = showWindow();
        QuoteModel &doc = drive(w).doc();
        doc.addNodes(doc.tree.root(), {QStringLiteral("客廳"), QStringLiteral("臥室")}, false, false);
        auto lineRow = [](const QString &item, const QString &amount) {
            GridRow r(LineCol::Count);
            r[LineCol::Item] = item;
            r[LineCol::Unit] = QStringLiteral("式");
            r[LineCol::Qty] = QStringLiteral("1");
            r[LineCol::Price] = amount;
            r[LineCol::Amount] = amount;
            return r;
        };
        w.ShowNode(doc.tree.find(QStringLiteral("Ｑ‧客廳")));
        doc.hfgQ = {lineRow(QStringLiteral("木門"), "300"), lineRow(QStringLiteral("油漆"), "200")};
        w.ShowNode(doc.tree.find(QStringLiteral("Ｑ‧臥室")));
        doc.hfgQ = {lineRow(QStringLiteral("床架"), "500")};
        qputenv("VOSK_SPREADSHEET", "true");
        DialogScript script;
        script.expectOpenFile(templ("PrintQ", "報價單.xlsx"));
        // Two file choices are queued, one for each print.
        script.expectOpenFile(templ("PrintQ", "報價單.xlsx"));
        (firstPrint == "mPw" ? w.mPw : w.mPa)->trigger();
        // Only the second print's workbook is read; the first is removed at once.
        QFile::remove(drive(w).LastWorkbookPath());

        // The mark replaces 木門 in the table between the prints and survives only if the second
        // print does not refill.
        QVERIFY(drive(w).StatsDb().execute(
            QStringLiteral("UPDATE \"統計\" SET \"Des\" = '記號' WHERE \"Des\" = '木門'"), {}, IgnoreDbError));
        if (change == "item" || change == "amount") {
            w.ShowNode(doc.tree.find(QStringLiteral("Ｑ‧客廳")));
            if (change == "item")
                doc.hfgQ[0][LineCol::Item] = QStringLiteral("鐵門");
            else
                doc.hfgQ[0][LineCol::Price] = doc.hfgQ[0][LineCol::Amount] = QStringLiteral("400");
        } else if (change == "delete") {
            doc.deleteNode(doc.tree.find(QStringLiteral("Ｑ‧臥室")));
        } else if (change == "other") {
            // A second connection empties the table, standing for another program's write.
            const Database other = Database::open(ProgramFolder::file(Config::StatsDbFile), Config::statsDbPassword(), nullptr);
            QVERIFY(other.execute(QStringLiteral("DELETE FROM \"統計\""), {}, IgnoreDbError));
        }
        w.mPa->trigger();
        QVERIFY(script.verify());
        qunsetenv("VOSK_SPREADSHEET");
        QVERIFY(result.open(drive(w).LastWorkbookPath()));
        // Detail B9 is 客廳's first line, detail F11 its subtotal, and front-page B9 the second
        // area's name.
        QCOMPARE(cell(2, "B9"), firstLine);
        QCOMPARE(cell(2, "F11"), subtotal);
        QCOMPARE(cell(1, "B9"), secondArea);
        QFile::remove(drive(w).LastWorkbookPath());
    }

    void statisticsReadErrorEndsThePrint()
    {
        // The printed lines cannot be read: the print ends with the read failure told,
        // and no workbook is saved or opened.
        frmQ &w = showWindow();
        drive(w).setCell(1, LineCol::Item, QStringLiteral("木門"));
        // Dropping the AlbyP view makes reading the printed lines fail after the template is
        // chosen.
        QVERIFY(drive(w).StatsDb().execute(QStringLiteral("DROP VIEW \"AlbyP\""), {}, IgnoreDbError));
        qputenv("VOSK_SPREADSHEET", "true");
        DialogScript script;
        script.expectOpenFile(templ("PrintQ", "報價單.xlsx"));
        // Only the start of the message is fixed; the rest carries the error, which must name the
        // view.
        script.expectMessage(QStringLiteral("無法讀取列印資料，未列印。\n錯誤 ")).containing()
            .withIcon(Dialogs::Icon::Critical);
        w.mPa->trigger();
        QVERIFY(script.verify());
        qunsetenv("VOSK_SPREADSHEET");
        QVERIFY(script.seen().last().text.contains(QStringLiteral("AlbyP")));
        QVERIFY(drive(w).LastWorkbookPath().isEmpty());
        QVERIFY(!QApplication::overrideCursor());
    }

    // The print returns once the spreadsheet program is started, as fast with one that
    // keeps running as with one that hands the file on. One that cannot start or fails
    // soon after is told when that happens; the workbook is kept and its place told.
    void spreadsheetProgramAfterThePrint_data()
    {
        QTest::addColumn<QString>("body");   // the program's shell script; "" cannot start
        QTest::addColumn<bool>("told");
        QTest::newRow("keeps running") << "sleep 1" << false;
        QTest::newRow("cannot start") << "" << true;
        QTest::newRow("fails soon after") << "sleep 0.5\nexit 3" << true;
    }
    void spreadsheetProgramAfterThePrint()
    {
        QFETCH(QString, body);
        QFETCH(bool, told);
        frmQ &w = showWindow();
        drive(w).setCell(1, LineCol::Item, QStringLiteral("木門"));
        // The data tag, with spaces made hyphens, names one script per data row in the temporary
        // folder.
        const QString program = out.filePath(QStringLiteral("calc-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        const QString ended = program + QStringLiteral(".ended");
        {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // A first line naming an interpreter that does not exist means the program cannot
            // start. The other scripts run the body and, through the EXIT trap, create the .ended
            // file when they exit.
            f.write(body.isEmpty() ? QByteArray("#!/no/such/interpreter\n")
                                   : QStringLiteral("#!/bin/sh\ntrap \"touch '%1'\" EXIT\n%2\n").arg(ended, body).toUtf8());
        }
        // Read, write and execute for the owner, so the script can be started.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("VOSK_SPREADSHEET", program.toUtf8());
        QVERIFY(HasExcel());
        DialogScript script;
        script.expectOpenFile(templ("PrintQ", "報價單.xlsx"));
        if (told)
            script.expectMessage(QStringLiteral("無法開啟試算表程式")).containing().withIcon(Dialogs::Icon::Warning);
        w.mPa->trigger();
        // Back while the program still runs, the window free again.
        if (!body.isEmpty())
            QVERIFY(!QFileInfo::exists(ended));
        // Right after the trigger, only the template choice has been seen.
        QCOMPARE(script.seen().size(), 1);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!w.ani->isVisible());
        QVERIFY(QFileInfo(drive(w).LastWorkbookPath()).isFile());
        if (told) {
            // A failure is reported later, from the event loop. The test waits until the queued
            // warning has come and checks that it gives the workbook's path in native separators.
            QTRY_COMPARE(script.pending(), 0);
            QCOMPARE(script.seen().last().text,
                     QStringLiteral("無法開啟試算表程式\n活頁簿已存於：\n") + QDir::toNativeSeparators(drive(w).LastWorkbookPath()));
        } else {
            // A program that keeps running is waited for up to 10 seconds, then 300 ms more in
            // case its end would still bring a message.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ended), 10000);
            QTest::qWait(300);   // its end reaches the event loop: nothing is told
        }
        QVERIFY(script.verify());
        qunsetenv("VOSK_SPREADSHEET");
        // The workbook path kept by the window is absolute.
        QVERIFY(QFileInfo(drive(w).LastWorkbookPath()).isAbsolute());
        QFile::remove(drive(w).LastWorkbookPath());
    }

    void settingsThatCannotPrintAreToldFirst()
    {
        // Rows per page too few for the totals block: told before the template is asked
        // for, and nothing is written.
        frmQ &w = showWindow();
        drive(w).setCell(1, LineCol::Item, QStringLiteral("木門"));
        const QString kept = Shared.XlRowsPerPage;
        // Five rows per page cannot hold the totals block; the setting is restored afterwards. No
        // file choice is queued, so a template dialog would fail the script.
        Shared.XlRowsPerPage = QStringLiteral("5");
        qputenv("VOSK_SPREADSHEET", "true");
        DialogScript script;
        script.expectMessage(QStringLiteral("每一頁列數 5 太少")).containing().withIcon(Dialogs::Icon::Warning);
        w.mPa->trigger();
        QVERIFY(script.verify());
        qunsetenv("VOSK_SPREADSHEET");
        Shared.XlRowsPerPage = kept;
        QVERIFY(drive(w).LastWorkbookPath().isEmpty());
        QVERIFY(!QApplication::overrideCursor());
    }

    // A chosen template that the print cannot use is told once it is chosen, and no
    // workbook is written or shown: a file that is no workbook, with its path; a template
    // whose headings the start row would overwrite.
    void unusableTemplateIsTold_data()
    {
        QTest::addColumn<bool>("notAWorkbook");   // a text file is chosen, else the shipped template
        QTest::addColumn<QString>("startRow");    // "" keeps the setting
        QTest::addColumn<QString>("begins");      // the message; %1 the chosen file
        QTest::addColumn<QString>("ends");
        // A text file named .xlsx fails to open as a workbook. The message starts with its native
        // path and ends with the reason.
        QTest::newRow("not a workbook") << true << "" << "無法開啟範本檔案\n%1\n檔案不是完整的 .xlsx 活頁簿"
                                        << "檔案不是完整的 .xlsx 活頁簿";
        // Start row 6 lands on the template's A6 heading, and the message ends by asking for the
        // print settings to be changed.
        QTest::newRow("start row in the headings")
            << false << "6" << "起始列 6 落在範本的表頭裡：範本「封面」A6 的「工程地址：#工程地址#」"
            << "請先修改列印設定";
    }
    void unusableTemplateIsTold()
    {
        QFETCH(bool, notAWorkbook);
        QFETCH(QString, startRow);
        QFETCH(QString, begins);
        QFETCH(QString, ends);
        frmQ &w = showWindow();
        drive(w).setCell(1, LineCol::Item, QStringLiteral("木門"));
        QString chosen = templ("PrintQ", "報價單.xlsx");
        if (notAWorkbook) {
            chosen = out.filePath(QStringLiteral("notes.xlsx"));
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("just text");
        }
        if (!startRow.isEmpty())
            Shared.XlStartRow = startRow;
        const QString file = QDir::toNativeSeparators(chosen);
        qputenv("VOSK_SPREADSHEET", "true");
        DialogScript script;
        script.expectOpenFile(chosen);
        // %1 in the expected text becomes the chosen file's native path; containing allows further
        // text after it.
        script.expectMessage(begins.replace(QStringLiteral("%1"), file)).containing().withIcon(Dialogs::Icon::Warning);
        w.mPa->trigger();
        QVERIFY(script.verify());
        qunsetenv("VOSK_SPREADSHEET");
        QVERIFY(script.seen().last().text.endsWith(ends.replace(QStringLiteral("%1"), file)));
        QVERIFY(drive(w).LastWorkbookPath().isEmpty());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!w.ani->isVisible());
    }

    void blankKindPagesPutsTheFlagBack()
    {
        frmQ &w = showWindow();
        drive(w).setCell(1, LineCol::Item, QStringLiteral("木門"));
        qputenv("VOSK_SPREADSHEET", "true");
        DialogScript script;
        script.expectOpenFile(QString());
        script.expectMessage(QStringLiteral("取消列印"));
        // PrintBlank is cleared before the blank kind-page command, which is then cancelled at the
        // file choice. The flag must read false again afterwards.
        drive(w).PrintBlank() = false;
        w.mPwsb->trigger();
        QVERIFY(script.verify());
        QVERIFY(!drive(w).PrintBlank());
        qunsetenv("VOSK_SPREADSHEET");
    }
};

VOSK_TEST_MAIN(TestXlPrint)
#include "test_xl_print.moc"
