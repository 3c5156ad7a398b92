// The report tables: the front page's lines, fees, totals and blank lines; the details'
// numbered headings, lines, subtotals and blank rows; both written into the report
// database; and a report drawn from them into a PDF file.
#include "StatsFixture.h"
#include "TestSupport.h"
#include "WriteFailures.h"
#include "platform/database/Database.h"
#include "platform/report/Report.h"
#include "quotation/files/ReportTables.h"
#include "quotation/files/StatTable.h"
#include "quotation/workbooks/QuotationPrint.h"
#include "platform/workbook/Workbook.h"
#include "shell/Config.h"

#include <QFile>
#include <QFileInfo>

// Sets only the tax flag (unchecked) and the two totals; every other PageEnd field keeps its
// default, so fees, tax and remarks appear only where a test sets them.
static PageEnd plainPageEnd(const QString &total = "1000", const QString &quoteTotal = "1000")
{
    PageEnd pe;
    pe.taxIncluded = Qt::Unchecked;
    pe.total = total;
    pe.quoteTotal = quoteTotal;
    return pe;
}

// Builds n groups named G1 to Gn, each with the amount 1234567, so two groups sum to 2469134; n =
// 0 gives an empty list.
static QList<ReportGroup> groups(int n)
{
    QList<ReportGroup> g;
    for (int i = 1; i <= n; ++i)
        g << ReportGroup{QStringLiteral("G%1").arg(i), QStringLiteral("1234567")};
    return g;
}

// Collects column 1, the item text, of each row; QStringList::value gives an empty string for a
// row too short to have it.
static QStringList items(const QList<QStringList> &rows)
{
    QStringList out;
    for (const QStringList &r : rows)
        out << r.value(1);
    return out;
}

// Same as items() for any column c, so a test can compare a whole column, such as the numbers in
// column 0.
static QStringList col(const QList<QStringList> &rows, int c)
{
    QStringList out;
    for (const QStringList &r : rows)
        out << r.value(c);
    return out;
}

// Price and amount both take the given amount, and the quantity is 1, so each line is
// self-consistent; the spec field stays empty and the unit is 式.
static PrintLine pl(const QString &path, const QString &item, const QString &amount = "10",
                    const QString &remark = QString())
{
    return PrintLine{P(path), item, QString(), QStringLiteral("式"), QStringLiteral("1"), amount, amount, remark};
}

// The subtotal text depends only on the path length, so tests that check only columns 0 and 1 need
// no real sums.
static QString subtotalOf(const QString &path) { return QStringLiteral("S") + QString::number(path.size()); }

class TestReportTables : public QObject {
    Q_OBJECT

private slots:
    // Expected blank lines: for g from 1 to 22 the rows reach 25, e.g. g = 7 gives 10 written rows
    // and 15 blanks; g = 0, 28 and 29 get none, and g = 30 gets 21, reaching 54.
    void frontPageBlankLines_data()
    {
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("blanks");
        for (auto [g, b] : std::initializer_list<std::pair<int, int>>{
                 {0, 0}, {1, 21}, {7, 15}, {21, 1}, {22, 0}, {28, 0}, {29, 0}, {30, 21}})
            QTest::addRow("g=%d", g) << g << b;
    }
    void frontPageBlankLines()
    {
        QFETCH(int, g);
        QFETCH(int, blanks);
        // The third argument false keeps prices in column 4; frontPageWithoutPriceRight passes
        // true to hide them.
        const QList<QStringList> rows = FrontPageLines(groups(g), plainPageEnd(), false);
        // groups, 合計, 總計, the total in words, the blank lines
        QCOMPARE(rows.size(), g + 3 + blanks);
        // Each blank line has five cells with a single space in the item cell, which keeps the row
        // from reading as empty.
        for (int i = g + 3; i < rows.size(); ++i)
            QCOMPARE(rows[i], (QStringList{QString(), " ", QString(), QString(), QString()}));
    }

    // The group numbers in column 0 are Chinese numerals. 合計 is the sum of the two groups (2 ×
    // 1234567), and the total-in-words row carries neither a number nor an amount.
    void frontPageGroupsAndTotals()
    {
        const QList<QStringList> rows = FrontPageLines(groups(2), plainPageEnd("2469134", "2469134"), false);
        QCOMPARE(rows[0], (QStringList{"壹", "G1", "式", "1", "1,234,567"}));
        QCOMPARE(rows[1][0], QStringLiteral("貳"));
        QCOMPARE(items(rows).mid(2, 3),
                 (QStringList{"    合  計", "    總  計", "總價: 新台幣 貳佰肆拾陸萬玖仟壹佰參拾肆 元整(未稅)"}));
        QCOMPARE(rows[2][4], QStringLiteral("2,469,134"));
        QCOMPARE(rows[4][0], QString());
        QCOMPARE(rows[4][4], QString());
    }

    // The fee row's unit and quantity follow the basis. By total, the factor is shown as a
    // percentage (0.05 → 5%, 0.125 → 12.5%). By floor area, the rate joins the name after a tab,
    // and the area 30 is the quantity. The amount column is the FeeLine's own amount: 0.125 ×
    // 30000 would be 3750, yet the row shows 1,500.
    void feesAndTax_data()
    {
        QTest::addColumn<bool>("byTotal");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QStringList>("feeRow");
        QTest::newRow("by total") << true << "0.05" << QStringList{"", "設計費", "總價", "5%", "1,500"};
        QTest::newRow("by total, rate as given") << true << "0.125" << QStringList{"", "設計費", "總價", "12.5%", "1,500"};
        QTest::newRow("by floor area") << false << "1500"
                                       << QStringList{"", "設計費\t1500元/坪", "坪", "30", "1,500"};
    }
    void feesAndTax()
    {
        QFETCH(bool, byTotal);
        QFETCH(QString, factor);
        QFETCH(QStringList, feeRow);
        PageEnd pe = plainPageEnd("31500", "33075");
        // FeeLine fields in order: checked state, name, whether the base is the total, the base
        // (total or area), the factor and the amount.
        pe.design = FeeLine{Qt::Checked, "設計費", byTotal, byTotal ? "30000" : "30", factor, "1500"};
        // Supervision is unchecked, so it gets no row; the design fee alone follows the one group.
        pe.supervision = FeeLine{Qt::Unchecked, "監工費", true, "30000", "0.1", "3000"};
        pe.taxIncluded = Qt::Checked;
        pe.tax = "1575";
        const QList<QStringList> rows = FrontPageLines(groups(1), pe, false);
        // Turns null cells into empty strings before comparing with the literal row.
        QStringList fee = rows[1];
        for (QString &s : fee)
            if (s.isNull())
                s = QLatin1String("");
        QCOMPARE(fee, feeRow);
        // With tax included, a 稅金 row sits between 合計 and 總計. The words spell the quote total
        // 33075 = 31500 + 1575 and end in 含稅.
        QCOMPARE(items(rows).mid(2, 4),
                 (QStringList{"    合  計", "    稅  金", "    總  計", "總價: 新台幣 參萬參仟零柒拾伍 元整(含稅)"}));
        QCOMPARE(rows[3][4], QStringLiteral("1,575"));
        QCOMPARE(rows.size(), 1 + 5 + 21);
    }

    void grandTotalRoundsHalfToEven_data()
    {
        QTest::addColumn<QString>("quoteTotal");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("1234.5") << "1234.5" << "1,234" << "總價: 新台幣 壹仟貳佰參拾肆 元整(未稅)";
        QTest::newRow("1235.5") << "1235.5" << "1,236" << "總價: 新台幣 壹仟貳佰參拾陸 元整(未稅)";
        // a discount larger than the total still gives a readable line
        QTest::newRow("negative") << "-100" << "-100" << "總價: 新台幣 負壹佰 元整(未稅)";
    }
    void grandTotalRoundsHalfToEven()
    {
        QFETCH(QString, quoteTotal);
        QFETCH(QString, amount);
        QFETCH(QString, words);
        // With no groups, row 1 is 總計, rounded from the quote total, and row 2 is the total in
        // words. For example, 1234.5 rounds down to the even 1234, while 1235.5 rounds up to 1236.
        const QList<QStringList> rows = FrontPageLines({}, plainPageEnd("0", quoteTotal), false);
        QCOMPARE(rows[1][4], amount);
        QCOMPARE(rows[2][1], words);
    }

    // Hiding prices keeps every row, including the fee row's unit and quantity, but empties column
    // 4 in all rows. It also empties the words line (row 6, after three groups, the fee, 合計 and
    // 總計).
    void frontPageWithoutPriceRight()
    {
        PageEnd pe = plainPageEnd();
        pe.design = FeeLine{Qt::Checked, "設計費", false, "30", "1500", "45000"};
        const QList<QStringList> priced = FrontPageLines(groups(3), pe, false);
        const QList<QStringList> rows = FrontPageLines(groups(3), pe, true);
        QCOMPARE(rows.size(), priced.size());
        for (const QStringList &r : rows)
            QCOMPARE(r[4], QString());
        QCOMPARE(rows[0].mid(0, 4), (QStringList{"壹", "G1", "式", "1"}));
        QCOMPARE(rows[3].mid(1, 3), (QStringList{"設計費", "坪", "30"}));
        QCOMPARE(rows[4][1], QStringLiteral("    合  計"));
        QCOMPARE(rows[6][1], QString());
    }

    // Each non-empty remark is numbered by its 1-based position, so "付款分三期" at index 1 becomes "2.
    // "; empty remarks stay empty and keep their slots.
    void remarksKeepTheirPlace()
    {
        QCOMPARE(RemarkLines({"", "付款分三期", "", "", "保固一年"}),
                 (QStringList{"", "2. 付款分三期", "", "", "5. 保固一年"}));
    }

    // The first path segment Ｑ is never printed. Level one is numbered 壹, 貳; level two is numbered
    // 一, 二 and indented two spaces; level three is lettered A, B and indented four. Line numbers
    // restart under each heading, and each leaf ends with a 小計 row with no number.
    void detailHeadingsAndSubtotals_data()
    {
        QTest::addColumn<QList<PrintLine>>("lines");
        QTest::addColumn<QStringList>("no");
        QTest::addColumn<QStringList>("item");
        QTest::newRow("two kinds")
            << QList<PrintLine>{pl("Ｑ.K1", "a"), pl("Ｑ.K1", "b"), pl("Ｑ.K2", "c")}
            << QStringList{"壹", "1", "2", "", "貳", "1", ""}
            << QStringList{"K1", "a", "b", "小計", "K2", "c", "小計"};
        QTest::newRow("kinds with sub-levels")
            << QList<PrintLine>{pl("Ｑ.K1.S1", "a"), pl("Ｑ.K1.S2", "b"), pl("Ｑ.K2.S1", "c"), pl("Ｑ.K2.S2", "d")}
            << QStringList{"壹", "一", "1", "", "二", "1", "", "貳", "一", "1", "", "二", "1", ""}
            << QStringList{"K1", "  S1", "a", "小計", "  S2", "b", "小計", "K2", "  S1", "c", "小計", "  S2", "d", "小計"};
        // Only four levels get headings: D is numbered a and indented six, and E is never written.
        QTest::newRow("five levels")
            << QList<PrintLine>{pl("Ｑ.A.B.C.D.E", "a")} << QStringList{"壹", "一", "A", "a", "1", ""}
            << QStringList{"A", "  B", "    C", "      D", "a", "小計"};
        // a path deeper than the one before writes the levels it adds
        QTest::newRow("deeper path")
            << QList<PrintLine>{pl("Ｑ.K", "a"), pl("Ｑ.L.S.T", "b"), pl("Ｑ.L.S.U", "c")}
            << QStringList{"壹", "1", "", "貳", "一", "A", "1", "", "B", "1", ""}
            << QStringList{"K", "a", "小計", "L", "  S", "    T", "b", "小計", "    U", "c", "小計"};
    }
    void detailHeadingsAndSubtotals()
    {
        QFETCH(QList<PrintLine>, lines);
        QFETCH(QStringList, no);
        QFETCH(QStringList, item);
        // Every case here is padded to 33 rows; the padding rows carry a single space as their
        // item.
        const QList<QStringList> rows = DetailLines(lines, subtotalOf, false);
        QCOMPARE(rows.size(), 33);
        QCOMPARE(col(rows, 0).mid(0, no.size()), no);
        QCOMPARE(col(rows, 1).mid(0, item.size()), item);
        QCOMPARE(col(rows, 1).mid(item.size()), QStringList(33 - item.size(), " "));
    }

    void detailLineAndSubtotalTexts()
    {
        // PrintLine fields in order: path, item, spec, unit, quantity, price, amount and remark.
        PrintLine l{P("Ｑ.K"), "門片", "90x210", "樘", "1234.5", "20000", "24690000", "含五金"};
        const QList<QStringList> rows = DetailLines({l}, [](const QString &) { return QStringLiteral("24690000"); }, false);
        // The spec is appended to the item with no separator. Quantity, price and amount get
        // thousands separators while keeping any fraction (1234.5 → 1,234.5).
        QCOMPARE(rows[1], (QStringList{"1", "門片90x210", "樘", "1,234.5", "20,000", "24,690,000", "含五金"}));
        QCOMPARE(rows[2][1], QStringLiteral("小計"));
        QCOMPARE(rows[2][5], QStringLiteral("24,690,000"));
        // The subtotal row's number is null, not merely empty; the database test relies on this
        // when it reads it back as NULL.
        QVERIFY(rows[2][0].isNull());

        const QList<QStringList> hidden = DetailLines({l}, subtotalOf, true);
        QCOMPARE(hidden.size(), rows.size());
        // Hiding prices empties the price and amount but keeps the quantity, and blanks the
        // subtotal amount that the callback would give.
        QCOMPARE(hidden[1], (QStringList{"1", "門片90x210", "樘", "1,234.5", "", "", "含五金"}));
        QCOMPARE(hidden[2][1], QStringLiteral("小計"));
        QCOMPARE(hidden[2][5], QString());
    }

    // Written rows are the lines plus one heading and one subtotal. Exactly 33 written rows need
    // no padding, and 34 are kept as they are; 35 are padded up to 67.
    void detailBlankRows_data()
    {
        QTest::addColumn<int>("lines");   // lines of one leaf: lines + heading + subtotal rows
        QTest::addColumn<int>("total");
        QTest::newRow("34 written") << 32 << 34;
        QTest::newRow("35 written") << 33 << 67;
        QTest::newRow("33 written") << 31 << 33;
    }
    void detailBlankRows()
    {
        QFETCH(int, lines);
        QFETCH(int, total);
        QList<PrintLine> l;
        for (int i = 0; i < lines; ++i)
            l << pl("Ｑ.K", QString::number(i));
        QCOMPARE(DetailLines(l, subtotalOf, false).size(), total);
    }

    void tablesWrittenIntoTheReportDatabase()
    {
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        DbError e;
        // The statistics database is opened with its configured password and the report database
        // with none; both are files of the fixture's program folder.
        const Database stats = Database::open(fx.file(Config::StatsDbFile), Config::statsDbPassword(), &e);
        const Database report = Database::open(fx.file(Config::ReportDbFile), QString(), &e);
        QVERIFY(FillStatTable(stats, rootView(areaDocument()), IgnoreDbError));
        ReportHeader h;
        h.firm = QStringList{"維新設計", "台北市", "02-1234", "02-5678", "12345678", "a@b.tw"};
        // The apostrophe checks that the customer name reaches the table unchanged.
        h.customer = "O'Neil";
        h.phone = "0912";
        h.number = "1131214_";
        h.salesperson = "王小明";
        PageEnd pe = plainPageEnd("1000", "1000");
        pe.remarks = QStringList{"", "付款分三期", "", "", "保固一年"};
        // Running the fill twice shows that a refill replaces the earlier rows: phead still holds
        // exactly one row.
        for (int run = 0; run < 2; ++run) {   // a second fill leaves the same rows
            QVERIFY2(FillReportFrontPage(report, stats, h, pe, false, false, &e), qPrintable(e.description));
            QCOMPARE(report.query("SELECT COUNT(*) FROM phead", {}, IgnoreDbError).field(0).toInt(), 1);
            const Recordset head = report.query("SELECT * FROM phead", {}, IgnoreDbError);
            QCOMPARE(head.text("con"), QStringLiteral("維新設計"));
            QCOMPARE(head.text("coe"), QStringLiteral("a@b.tw"));
            QCOMPARE(head.text("cn"), QStringLiteral("O'Neil"));
            QCOMPARE(head.text("qno"), QStringLiteral("1131214_"));
            QCOMPARE(head.text("sl"), QStringLiteral("王小明"));
            // an area document lists its work kinds, summed over the areas
            const Recordset fp = report.query("SELECT * FROM pfp ORDER BY rowid", {}, IgnoreDbError);
            QCOMPARE(fp.recordCount(), 2 + 3 + 20);
            QCOMPARE(fp.text(1), QStringLiteral("K"));
            // 350 is K's total summed over the areas; K 350, L 300 and C 350 give the 1000 of the
            // page end.
            QCOMPARE(fp.text(4), QStringLiteral("350"));
            QVERIFY(fp.field(0).toString() == QStringLiteral("壹"));
            QCOMPARE(report.query("SELECT * FROM ps1", {}, IgnoreDbError).text(0), QStringLiteral("2. 付款分三期"));
            QCOMPARE(report.query("SELECT * FROM ps4", {}, IgnoreDbError).text(0), QStringLiteral("5. 保固一年"));
            // Remarks go to tables named by their index, so ps1 and ps4 hold the numbered texts,
            // and ps0 stays empty for the empty remark at index 0.
            QCOMPARE(report.query("SELECT COUNT(*) FROM ps0", {}, IgnoreDbError).field(0).toInt(), 0);
        }
        // a kinds-only document lists its first level
        QVERIFY(FillReportFrontPage(report, stats, h, pe, true, false, &e));
        QCOMPARE(report.query("SELECT item FROM pfp ORDER BY rowid", {}, IgnoreDbError).text(0), QStringLiteral("A"));

        // Grouping 2 carries the area into each item, so AN1 is the line N1 of area A.
        QVERIFY(NumberStatGroups(stats, -1, false, 2, IgnoreDbError));
        QVERIFY2(FillReportDetail(report, stats, h, true, false, &e), qPrintable(e.description));
        QStringList body;
        for (Recordset rs = report.query("SELECT * FROM pbody ORDER BY rowid", {}, IgnoreDbError); !rs.eof(); rs.moveNext())
            body << rs.text(0) + '|' + rs.text(1) + '|' + rs.text(5);
        QCOMPARE(body.size(), 33);
        QCOMPARE(body.mid(0, 12),
                 (QStringList{"壹|K|", "一|  S|", "1|AN1|200", "2|AN2|50", "3|BN4|100", "|小計|350",
                              "貳|L|", "1|AN3|300", "|小計|300", "參|C|", "1|CN5|350", "|小計|350"}));
        // The subtotal's number is stored as NULL, matching the null cell that DetailLines
        // produces.
        QVERIFY(report.query("SELECT no FROM pbody WHERE item = '小計'", {}, IgnoreDbError).field(0).isNull());

        // and the two reports are drawn from the tables
        for (const QString &layout : {QStringLiteral("pb.rpt"), QStringLiteral("fp.rpt")}) {
            const QString pdf = fx.file(layout + ".pdf");
            QString error;
            QVERIFY2(Report::toPdf(fx.file(layout), fx.file(Config::ReportDbFile), pdf, &error), qPrintable(error));
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.read(5) == "%PDF-");
            QVERIFY(f.size() > 2000);
            f.seek(0);
            const QByteArray whole = f.readAll();
            f.close();
            // A report the disk cannot take whole leaves the earlier one in place.
            {
                // A 1000-byte limit is below the size of a real report (over 2000 bytes), so the
                // second drawing fails. The byte comparison after it proves the earlier PDF is
                // untouched, and no .part file is left behind.
                FileSizeLimit full(1000);
                QVERIFY(!Report::toPdf(fx.file(layout), fx.file(Config::ReportDbFile), pdf, &error));
            }
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), whole);
            QVERIFY(!QFileInfo::exists(pdf + ".part"));
        }
    }

    // The line with no name but an amount of 7 is kept; lines with neither are dropped. Grouped by
    // area, it shows an empty item; with areas carried into items, it shows just "臥室".
    void emptyLinesAreNotPrinted_data()
    {
        QTest::addColumn<qint16>("grouping");
        QTest::addColumn<QStringList>("items");
        // the line with an amount and no name is not empty
        QTest::newRow("areas carried into the items") << qint16(2) << QStringList{"木作", "臥室櫃", "臥室", "臥室門", "小計"};
        QTest::newRow("by area") << qint16(1) << QStringList{"臥室", "  木作", "櫃", "", "門", "小計"};
    }
    void emptyLinesAreNotPrinted()
    {
        QFETCH(qint16, grouping);
        QFETCH(QStringList, items);
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        DbError e;
        const Database stats = Database::open(fx.file(Config::StatsDbFile), Config::statsDbPassword(), &e);
        const Database report = Database::open(fx.file(Config::ReportDbFile), QString(), &e);
        QVERIFY(FillStatTable(stats, rootView({{"Ｑ.臥室.木作",
                                                {line("櫃", "1", "100", "100"), line(""), line("", "1", "7", "7"),
                                                 line(""), line("門", "1", "50", "50")}}}),
                              IgnoreDbError));
        // Grouping 2 is numbered with -1 and grouping 1 with 0, and only grouping 2 carries areas
        // into the detail.
        QVERIFY(NumberStatGroups(stats, grouping == 2 ? -1 : 0, false, grouping, IgnoreDbError));
        QVERIFY2(FillReportDetail(report, stats, ReportHeader(), grouping == 2, false, &e), qPrintable(e.description));
        QStringList got, numbers;
        // The filter drops the padding rows, whose item is a single space.
        for (Recordset rs = report.query("SELECT * FROM pbody WHERE item <> ' ' ORDER BY rowid", {}, IgnoreDbError); !rs.eof(); rs.moveNext()) {
            got << rs.text(1);
            numbers << rs.text(0);
        }
        QCOMPARE(got, items);
        // The three kept lines are numbered 1, 2 and 3 consecutively, so the dropped empty lines
        // take no number. The subtotal is 100 + 7 + 50 = 157.
        QCOMPARE(numbers.mid(numbers.size() - 4, 3), (QStringList{"1", "2", "3"}));
        QCOMPARE(report.query("SELECT amount FROM pbody WHERE item = '小計'", {}, IgnoreDbError).text(0), QStringLiteral("157"));
    }

    void excelFrontPageAddsUp()
    {
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const Database stats = Database::open(fx.file(Config::StatsDbFile), Config::statsDbPassword(), nullptr);
        // area C holds its lines itself, without a work kind
        QVERIFY(FillStatTable(stats, rootView(areaDocument()), IgnoreDbError));
        QVERIFY(NumberStatGroups(stats, -1, false, 2, IgnoreDbError));
        Workbook book;
        QVERIFY(book.open(fx.file("templates/PrintQ/報價單.xlsx")));
        QuotationPrintInput in;
        in.layout = XlLayoutKind::Quotation;
        in.flags.Grouping = 2;
        in.pageEnd = plainPageEnd("1000", "1000");
        QuotationPrint(book, stats, in).run();
        // the group list from row 8, 合計 one row below it
        const Worksheet front = book.sheet(1);
        QStringList names;
        double sum = 0;
        for (int r = 8; r <= 10; ++r) {
            names << front.text(r, 2);
            sum += front.text(r, 5).toDouble();
        }
        QCOMPARE(names, (QStringList{"K", "L", "C"}));
        QCOMPARE(front.text(12, 2), QStringLiteral("    合  計"));
        QCOMPARE(sum, front.text(12, 5).toDouble());
    }

    void reportPagesAndTexts()
    {
        ReportLayout layout;
        QString error;
        // The layout text has one header text centred in bold, a pbody table with two columns,
        // notes drawn from ps0 and ps1, and a footer.
        QVERIFY2(layout.parse(QStringLiteral(
                                  "page A4 portrait\nmargins 12 12 12 12\nheader 53\n"
                                  "  text 0 0 186 9 center bold size=16 \"{con} 第 {page}/{pages} 頁\"\n"
                                  "table pbody 34 6\n  column \"項次\" 12 center\n  column \"品名\" 72\n"
                                  "notes \"備註:\" ps0 ps1\nfooter 8\n"),
                              &error),
                 qPrintable(error));
        QCOMPARE(layout.columns.size(), 2);
        QCOMPARE(layout.header.texts[0].align, Qt::AlignHCenter);
        ReportData data;
        data.fields.insert("con", "維新");
        // {con} comes from the data fields, and {page}/{pages} from the page number and page count
        // passed in.
        QCOMPARE(Report::expand(layout.header.texts[0].text, data, 2, 3), QStringLiteral("維新 第 2/3 頁"));
        data.rows = QList<QStringList>(33, QStringList{"", " "});
        QCOMPARE(Report::pageCount(layout, data), 1);
        // With this layout, 33 rows fit on one page and 67 take two.
        data.rows = QList<QStringList>(67, QStringList{"", " "});
        QCOMPARE(Report::pageCount(layout, data), 2);
        // notes that do not fit under a full page go on a page of their own
        data.rows = QList<QStringList>(34, QStringList{"", " "});
        data.notes = QStringList{"1. a", "2. b"};
        QCOMPARE(Report::pageCount(layout, data), 2);
    }

    void layoutErrorsSayWhere_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // Errors name the 1-based line and quote it. A missing table has no line to name, and an
        // A5 paper or a sideways orientation is reported as unrecognised.
        QTest::newRow("unknown") << "table t 3 5\ncolumn \"a\" 10\nbox 1 2" << "第 3 行: 無法辨識「box 1 2」";
        QTest::newRow("number") << "table t x 5\ncolumn \"a\" 10" << "第 1 行: 數值有誤「table t x 5」";
        QTest::newRow("quote") << "table t 3 5\ncolumn \"a 10" << "第 2 行: 未結束的引號";
        QTest::newRow("no table") << "page A4 portrait" << "沒有表格或欄位";
        QTest::newRow("paper") << "page A5 portrait\ntable t 3 5\ncolumn \"a\" 10" << "第 1 行: 無法辨識「page A5 portrait」";
        QTest::newRow("orientation") << "table t 3 5\ncolumn \"a\" 10\npage A4 sideways"
                                     << "第 3 行: 無法辨識「page A4 sideways」";
    }
    void layoutErrorsSayWhere()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        ReportLayout layout;
        QString got;
        QVERIFY(!layout.parse(text, &got));
        QCOMPARE(got, error);
    }
};

VOSK_TEST_MAIN(TestReportTables)
#include "test_report_tables.moc"
