// Every printed figure agrees: each workbook layout, written from the statistics of a
// quotation as the window prepares them, is read back cell by cell: the 小計 rows add up
// their lines, the groups add up to the window's total, the totals block adds up, no
// page block stays empty, the front page and the details number the groups alike, and
// the report tables of the same quotation show the same figures.
#include "TestSupport.h"
#include "../../platform/XlsxFixture.h"
#include "StatsFixture.h"

#include "common/ChineseNumerals.h"
#include "common/Helpers.h"
#include "common/Numbers.h"
#include "platform/workbook/Workbook.h"
#include "quotation/editor/PageEnd.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "quotation/files/ReportTables.h"
#include "quotation/files/StatTable.h"
#include "quotation/workbooks/QuotationPrint.h"
#include "shell/Config.h"

#include <QAction>

namespace {

using L = XlLayoutKind;

struct Layout {
    const char *name;
    XlLayoutKind kind;
    PrintFlags flags;
    const char *templ;
};

// The print commands as they set the flags in a document with areas.
const QList<Layout> Layouts{
    {"區域首頁", L::Quotation, {true, 1, false, false, false, false, false}, "PrintQ/報價單.xlsx"},
    {"工種首頁", L::Quotation, {false, 2, false, false, false, false, false}, "PrintQ/報價單.xlsx"},
    {"分離區域", L::Quotation, {false, 3, false, false, false, false, false}, "PrintQ/報價單.xlsx"},
    {"工種首頁成本", L::Quotation, {false, 2, true, false, false, true, false}, "PrintC/成本分析.xlsx"},
    {"單張估價", L::Quotation, {false, 2, false, false, true, false, false}, "PrintNF/單張報價單.xlsx"},
    {"單張無階層", L::Quotation, {false, 2, false, false, true, false, true}, "PrintNF/單張報價單.xlsx"},
    {"區域分頁", L::AreaPages, {false, 1, false, false, false, false, false}, "PrintQ/報價單.xlsx"},
    {"不印工種", L::AreaPagesNoKinds, {true, 1, false, false, false, false, false}, "PrintQ/報價單.xlsx"},
    {"工種分頁", L::KindPages, {false, 2, false, false, false, false, false}, "PrintQ/報價單.xlsx"},
};

GridRow priced(const QString &item, const QString &amount, const QString &costTotal = QStringLiteral("0"))
{
    return line(item, QStringLiteral("1"), amount, amount, costTotal, costTotal, QStringLiteral("1"),
                QString(), QString(), QStringLiteral("式"));
}

struct Quotation {
    QList<LeafBlock> leaves;
    QString discount;
};

QMap<QString, Quotation> quotations()
{
    QMap<QString, Quotation> q;
    // A group above 16,777,216 whose costs have decimals.
    q["big sums"] = {{{"Ｑ.客廳.木作", {priced("櫃", "27000", "12345.6"), priced("牆", "33554434", "90164539.4")}},
                      {"Ｑ.臥室.木作", {priced("床", "1500", "1000.3")}}},
                     {}};
    // Lines that hold only a name or only a remark, and a quantity typed as 0.
    q["heading lines"] = {{{"Ｑ.客廳.木作", {line("一、木作工程"), priced("櫃", "1000"),
                                              line(QString(), {}, {}, {}, {}, {}, {}, "以下另計"),
                                              line("門", "0", "500", "0")}}},
                          {}};
    // A leaf right under the root among kinds that recur in several areas.
    q["leaf under the root"] = {{{"Ｑ.客廳.木作", {priced("a", "100")}},
                                 {"Ｑ.客廳.油漆", {priced("b", "200")}},
                                 {"Ｑ.臥室.木作", {priced("c", "300")}},
                                 {"Ｑ.臥室.油漆", {priced("d", "400")}},
                                 {"Ｑ.陽台", {priced("e", "500")}},
                                 {"Ｑ.廚房.泥作", {priced("f", "600")}}},
                                {}};
    q["discount"] = {{{"Ｑ.客廳.木作", {priced("櫃", "12345")}}, {"Ｑ.臥室.油漆", {priced("牆", "6789")}}},
                     QStringLiteral("-1234")};
    return q;
}

// The window's sum of the lines (合計) and its page end with a design fee of 30.5 坪 at
// 1,500, tax at 5% and the quotation's discount, as CalcPageEnd leaves them.
PageEnd pageEndOf(const QList<GridRow> &view, const QString &discount, QString *sum)
{
    ExactSum s;
    for (const GridRow &r : view)
        s.add(ReadNumber(r[LineCol::Amount]));
    *sum = NumberText(s.value());
    PageEnd pe;
    pe.design = {Qt::Checked, QStringLiteral("設計費"), false, QStringLiteral("30.5"), QStringLiteral("1500"),
                 FeeText(QStringLiteral("30.5"), QStringLiteral("1500"))};
    pe.discount = discount;
    pe.remarks = QStringList{"一、有效期限三十日", "", "", "", ""};
    return CalcPageEnd(pe, *sum);
}

QString tx(const Worksheet &s, int row, int col) { return s.text(row, col); }

double num(const QString &text) { return ReadNumber(QString(text).remove(QLatin1Char(','))); }

int countBreaks(const QString &file, int sheet)
{
    int n = 0;
    auto doc = readXml(file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet));
    for (pugi::xml_node b : doc->child("worksheet").child("rowBreaks").children("brk")) {
        Q_UNUSED(b);
        ++n;
    }
    return n;
}

// A level-1 heading: a number that is no line number, a name without leading blanks.
bool levelOneHeading(const QString &number, const QString &name)
{
    return !number.isEmpty() && !number.at(0).isDigit() && !name.isEmpty() && name.at(0) != QLatin1Char(' ')
        && number.at(0).unicode() > 0x7f;
}

}   // namespace

class TestPrintFigures : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> fx;
    Database stats;
    QTemporaryDir out;

    // Statistics as the window prepares them for a layout, then the print, saved.
    QString print(const Layout &layout, const QList<GridRow> &view, const PageEnd &pe)
    {
        [&] {
            QVERIFY(FillStatTable(stats, view, IgnoreDbError));
            if (const auto mode = StatGroupMode(layout.kind, layout.flags.Grouping))
                QVERIFY(NumberStatGroups(stats, *mode, false, layout.flags.Grouping, IgnoreDbError));
        }();
        QuotationPrintInput in;
        in.layout = layout.kind;
        in.flags = layout.flags;
        in.pageEnd = pe;
        Workbook wb;
        if (!wb.open(fx->file(QStringLiteral("templates/") + QString::fromUtf8(layout.templ))))
            return {};
        QuotationPrint(wb, stats, in).run();
        const QString file = out.filePath(QStringLiteral("p%1.xlsx").arg(QDateTime::currentMSecsSinceEpoch()));
        return wb.saveAs(file) ? file : QString();
    }

private slots:
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
        stats = Database::open(fx->file(Config::StatsDbFile), Config::statsDbPassword(), nullptr);
        QVERIFY(stats.isOpen());
    }
    void cleanup()
    {
        stats.close();
        fx.reset();
    }

    void figuresAgree_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("quotation");
        const auto qs = quotations();
        for (int i = 0; i < Layouts.size(); ++i)
            for (const QString &q : qs.keys())
                QTest::addRow("%s, %s", Layouts[i].name, qPrintable(q)) << i << q;
    }
    void figuresAgree()
    {
        QFETCH(int, layout);
        QFETCH(QString, quotation);
        const Layout &l = Layouts[layout];
        const Quotation q = quotations().value(quotation);
        const QList<GridRow> view = rootView(q.leaves);
        QString sum;
        const PageEnd pe = pageEndOf(view, q.discount, &sum);
        const QString file = print(l, view, pe);
        QVERIFY(!file.isEmpty());
        Workbook wb;
        QVERIFY(wb.open(file));
        const bool single = l.flags.SingleSheet;
        const Worksheet detail = wb.sheet(single ? 1 : 2);
        const int startRow = 8, perPage = 30, height = 39;

        // Details: 小計 = Σ of its lines; Σ 小計 = the window's 合計; level-1 headings.
        double lines = 0, subtotals = 0, everyLine = 0;
        QStringList headings;
        int lastRow = startRow;
        for (int r = startRow; r < startRow + 400; ++r) {
            if (!single && (r - startRow) % height >= perPage)
                continue;   // the header rows of a copied block
            const QString a = tx(detail, r, 1), b = tx(detail, r, 2), f = tx(detail, r, 6);
            if (single && (b.startsWith(QStringLiteral("設計費")) || b.trimmed() == QStringLiteral("合  計")))
                break;
            if (!a.isEmpty() || !b.isEmpty())
                lastRow = r;
            if (b == QStringLiteral("小計")) {
                QCOMPARE(num(f), lines);
                subtotals += num(f);
                lines = 0;
            } else if (!a.isEmpty() && a.at(0).isDigit()) {
                lines += num(f);
                everyLine += num(f);
            } else if (levelOneHeading(a, b)) {
                headings << a + b;
            }
        }
        QCOMPARE(NumberText(everyLine), sum);
        if (!l.flags.NoHierarchy)
            QCOMPARE(NumberText(subtotals), sum);

        // No empty page block: the last one holds a row.
        if (!single) {
            const int blocks = countBreaks(file, 2) + 1;
            QVERIFY2(lastRow >= startRow + (blocks - 1) * height,
                     qPrintable(QStringLiteral("%1 blocks, last row %2").arg(blocks).arg(lastRow)));
            QVERIFY(lastRow < startRow + (blocks - 1) * height + perPage);
        }

        // The totals block adds up: groups + fee = 合計; 合計 + 稅金 + 折扣 = 總計.
        const PrintedTotals t = PrintTotals(pe);
        const Worksheet totals = single ? detail : wb.sheet(1);
        QMap<QString, double> block;
        QStringList front;
        double groups = 0;
        for (int r = single ? lastRow + 1 : startRow; r < startRow + perPage; ++r) {
            const QString a = tx(totals, r, 1), b = tx(totals, r, 2);
            if (!single && levelOneHeading(a, b)) {
                front << a + b;
                groups += num(tx(totals, r, 5));
            } else if (b.startsWith(QStringLiteral("    "))) {
                block[b.trimmed()] = num(tx(totals, r, 5));
            } else if (b.startsWith(QStringLiteral("設計費"))) {
                block[QStringLiteral("設計費")] = num(tx(totals, r, 5));
            }
        }
        const QString sumLabel = QStringLiteral("合  計"), taxLabel = QStringLiteral("稅  金"),
                      offLabel = QStringLiteral("折  扣"), totalLabel = single ? QStringLiteral("總  價") : QStringLiteral("總  計");
        QCOMPARE(block.value(sumLabel), RoundTo(ReadNumber(pe.total), 0));
        QCOMPARE(block.value(taxLabel), t.tax);
        QCOMPARE(block.value(offLabel), RoundTo(ReadNumber(q.discount), 0));
        QCOMPARE(block.contains(offLabel), !q.discount.isEmpty());
        QCOMPARE(block.value(sumLabel) + block.value(taxLabel) + block.value(offLabel), block.value(totalLabel));
        QCOMPARE(block.value(totalLabel), RoundTo(ReadNumber(pe.quoteTotal), 0));
        if (l.kind != L::AreaPagesNoKinds) {
            QCOMPARE(block.value(QStringLiteral("設計費")), RoundTo(ReadNumber(pe.design.fee), 0));
            QCOMPARE(RoundTo(ReadNumber(sum) + block.value(QStringLiteral("設計費")), 0), block.value(sumLabel));
        }

        // The front page: its groups add up to the window's 合計 and carry the numbers and
        // the order of the details' level-1 headings (the kind pages' details are numbered
        // per page, the area pages without kinds in small numerals).
        if (!single) {
            QCOMPARE(NumberText(groups), sum);
            if (l.kind == L::AreaPagesNoKinds) {
                for (int i = 0; i < front.size(); ++i)
                    front[i] = ToChineseNumerals(i + 1).value_or(QString()) + front[i].mid(ToChineseCapitals(i + 1)->size());
            }
            QCOMPARE(headings, front);
        }
    }

    void reportAndWorkbookAgree_data()
    {
        QTest::addColumn<QString>("quotation");
        QTest::addColumn<bool>("decimalFee");
        for (const QString &q : quotations().keys())
            QTest::newRow(qPrintable(q)) << q << false;
        // a fee of 4.7% of the lines: both prints show it in whole units
        QTest::newRow("fee with decimals") << QStringLiteral("discount") << true;
    }
    void reportAndWorkbookAgree()
    {
        // 工種首頁(估價) groups as the report prints do in a document with areas.
        QFETCH(QString, quotation);
        QFETCH(bool, decimalFee);
        const Quotation q = quotations().value(quotation);
        const QList<GridRow> view = rootView(q.leaves);
        QString sum;
        PageEnd pe = pageEndOf(view, q.discount, &sum);
        if (decimalFee) {
            pe.design = {Qt::Checked, QStringLiteral("設計費"), true, sum, QStringLiteral("0.047"),
                         FeeText(sum, QStringLiteral("0.047"))};
            pe = CalcPageEnd(pe, sum);
            QVERIFY(pe.design.fee.contains(QLatin1Char('.')));
        }
        const QString file = print(Layouts[1], view, pe);
        Workbook wb;
        QVERIFY(wb.open(file));

        Database report = Database::open(fx->file(Config::ReportDbFile), QString(), nullptr);
        QVERIFY(report.isOpen());
        QVERIFY(FillStatTable(stats, view, IgnoreDbError));
        QVERIFY(FillReportFrontPage(report, stats, ReportHeader{}, pe, false, false, IgnoreDbError));
        QVERIFY(NumberStatGroups(stats, -1, false, 2, IgnoreDbError));
        QVERIFY(FillReportDetail(report, stats, ReportHeader{}, true, false, IgnoreDbError));

        // Front page: number, item and amount of every row up to the amount in words.
        const Recordset pfp = report.query(QStringLiteral("SELECT * FROM \"pfp\""), {}, IgnoreDbError);
        const Worksheet front = wb.sheet(1);
        QStringList fromReport, fromWorkbook;
        for (const QVariantList &r : pfp.rows()) {
            if (r.value(1).toString().trimmed().isEmpty() || r.value(1).toString().startsWith(QStringLiteral("總價:")))
                continue;
            fromReport << r.value(0).toString() + "|" + r.value(1).toString() + "|" + NumberText(num(r.value(4).toString()));
        }
        for (int r = 8; r < 30; ++r) {
            const QString b = tx(front, r, 2);
            if (b.isEmpty() || b.contains(QStringLiteral("新台幣")))
                continue;
            fromWorkbook << tx(front, r, 1) + "|" + b + "|" + NumberText(num(tx(front, r, 5)));
        }
        QCOMPARE(fromWorkbook, fromReport);

        // Details: number, item, quantity, price and amount of every row.
        const Recordset pbody = report.query(QStringLiteral("SELECT * FROM \"pbody\""), {}, IgnoreDbError);
        const Worksheet detail = wb.sheet(2);
        fromReport.clear();
        fromWorkbook.clear();
        auto amount = [](const QString &t) { return t.isEmpty() ? QString() : NumberText(num(t)); };
        for (const QVariantList &r : pbody.rows())
            if (r.value(1).toString() != QStringLiteral(" "))
                fromReport << QStringList{r.value(0).toString(), r.value(1).toString().trimmed(), amount(r.value(3).toString()),
                                          amount(r.value(4).toString()), amount(r.value(5).toString())}
                                  .join("|");
        for (int r = 8; r < 200; ++r)
            if (!tx(detail, r, 1).isEmpty() || !tx(detail, r, 2).isEmpty())
                fromWorkbook << QStringList{tx(detail, r, 1), tx(detail, r, 2).trimmed(), amount(tx(detail, r, 4)),
                                            amount(tx(detail, r, 5)), amount(tx(detail, r, 6))}
                                    .join("|");
        QCOMPARE(fromWorkbook, fromReport);
        report.close();
    }

    void unusedKindsPrintNoEmptyPage()
    {
        // Forty work kinds without lines beside one kind of 25 lines: the details fill
        // one page block, and no further block is copied for the empty kinds.
        Shared.UserRights = 0x0FFF;
        frmQ w;
        w.show();
        drive(w).doc().addNodes(drive(w).doc().tree.root(), {QStringLiteral("客廳")}, false, false);
        QStringList kinds;
        for (int i = 1; i <= 41; ++i)
            kinds << QStringLiteral("工種%1").arg(i);
        drive(w).doc().addNodes(drive(w).doc().tree.find(QStringLiteral("Ｑ‧客廳")), kinds, true, false);
        w.ShowNode(drive(w).doc().tree.find(QStringLiteral("Ｑ‧客廳‧工種1")));
        QList<GridRow> rows;
        for (int i = 1; i <= 25; ++i)
            rows << priced(QStringLiteral("品%1").arg(i), QStringLiteral("100"));
        drive(w).doc().hfgQ = rows;
        qputenv("VOSK_SPREADSHEET", "true");
        DialogScript script;
        script.expectOpenFile(fx->file(QStringLiteral("templates/PrintQ/報價單.xlsx")));
        w.mPa->trigger();
        QVERIFY(script.verify());
        qunsetenv("VOSK_SPREADSHEET");
        QCOMPARE(countBreaks(drive(w).LastWorkbookPath(), 2), 0);
        Workbook wb;
        QVERIFY(wb.open(drive(w).LastWorkbookPath()));
        QCOMPARE(wb.sheet(2).text(8 + 27, 2), QStringLiteral("小計"));   // 壹, 一, 25 lines
        QCOMPARE(wb.sheet(2).text(8 + 27, 6), QStringLiteral("2500"));
        QFile::remove(drive(w).LastWorkbookPath());
    }

    void headingLinesPrintNoZeros()
    {
        const Quotation q = quotations().value(QStringLiteral("heading lines"));
        const QList<GridRow> view = rootView(q.leaves);
        QString sum;
        const QString file = print(Layouts[0], view, pageEndOf(view, q.discount, &sum));
        Workbook wb;
        QVERIFY(wb.open(file));
        const Worksheet d = wb.sheet(2);
        // 壹 客廳, 一 木作, then the lines from row 10
        QCOMPARE(tx(d, 10, 2), QStringLiteral("一、木作工程"));
        for (int c : {4, 5, 6})
            QCOMPARE(tx(d, 10, c), QString());
        QCOMPARE(tx(d, 12, 7), QStringLiteral("以下另計"));
        for (int c : {4, 5, 6})
            QCOMPARE(tx(d, 12, c), QString());
        QCOMPARE(tx(d, 13, 4), QStringLiteral("0"));   // typed
        QCOMPARE(tx(d, 13, 5), QStringLiteral("500"));
    }
};

VOSK_TEST_MAIN(TestPrintFigures)
#include "test_print_figures.moc"
