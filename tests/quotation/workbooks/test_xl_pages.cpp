// The printed pages of the quotation workbooks, as a firm prints them: written workbooks
// are converted to PDF by LibreOffice (all in one run) and each page block must come out
// as exactly one sheet of A4 (the cost details landscape), with every column on it, at a
// readable size and in a Ming face with a real bold.
#include "TestSupport.h"
#include "PdfPages.h"
#include "../../platform/XlsxFixture.h"

#include "platform/workbook/Workbook.h"
#include "common/ChineseNumerals.h"
#include "common/Helpers.h"
#include "quotation/editor/PageEnd.h"
#include "quotation/files/StatTable.h"
#include "quotation/workbooks/QuotationPrint.h"
#include "records/RecordPrints.h"
#include "shell/Config.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QChar Sep(0x2027);

struct Leaf {
    QString path;
    int lines;
};

// The page end of a front page of `groups` groups of one line each, as the panel computes
// it (both fees, a discount, the tax), so that the pages add up as a reader adds them.
PageEnd frontPageEnd(int groups)
{
    const QString sum = QString::number(24690 * groups);
    PageEnd pe;
    pe.design = {Qt::Checked, QStringLiteral("設計費"), true, BaseFromSum(sum), "0.047",
                 FeeText(BaseFromSum(sum), "0.047")};
    pe.supervision = {Qt::Checked, QStringLiteral("監工費"), false, "32.5", "1500", FeeText("32.5", "1500")};
    pe.discount = QStringLiteral("-2000.5");
    pe.remarks = QStringList{"一、本報價單有效期限三十日。", "", "", "", "五、其他"};
    return CalcPageEnd(pe, sum);
}

// The root view of a document: the leaf's path on the first row of its block.
QList<GridRow> document(const QList<Leaf> &leaves)
{
    QList<GridRow> view;
    int n = 0;
    for (const Leaf &leaf : leaves)
        for (int i = 0; i < leaf.lines; ++i) {
            ++n;
            GridRow r = emptyGridRow();
            if (i == 0)
                r[LineCol::Path] = leaf.path;
            r[LineCol::Item] = QStringLiteral("品項%1").arg(n, 2, 10, QLatin1Char('0'));
            r[LineCol::Spec] = QStringLiteral(" 120x60cm");
            r[LineCol::Unit] = QStringLiteral("式");
            r[LineCol::Qty] = QStringLiteral("2");
            r[LineCol::Price] = QStringLiteral("12345");
            r[LineCol::Amount] = QStringLiteral("24690");
            r[LineCol::Cost] = QStringLiteral("8000");
            r[LineCol::CostTotal] = QStringLiteral("16000");
            r[LineCol::Remark] = QStringLiteral("備%1").arg(n);
            view << r;
        }
    return view;
}

// Texts longer than their columns: a long item with its 規格, ten-character
// remarks, amounts of ten and twelve digits.
const QString LongItem = QStringLiteral("客廳電視牆系統櫃訂製含五金配件及安裝工資另計");
const QString LongSpec = QStringLiteral(" W240xD60xH220cm含運費與保固一年");
const QString LongAddress = QStringLiteral("新北市板橋區文化路一段三百八十八巷十二弄六號十五樓之三（大樓管理室代收）");
const QStringList Remarks{QStringLiteral("含五金運費及施工保固"), QStringLiteral("十個字的備註內容一二")};

QList<GridRow> longTexts()
{
    QList<GridRow> view;
    const QStringList amounts{QStringLiteral("123456789012"), QStringLiteral("1234567890")};
    for (int i = 0; i < 2; ++i) {
        GridRow r = emptyGridRow();
        if (i == 0)
            r[LineCol::Path] = QStringLiteral("Ｑ‧客廳‧木作");
        r[LineCol::Item] = i == 0 ? LongItem : QStringLiteral("門片");
        r[LineCol::Spec] = i == 0 ? LongSpec : QString();
        r[LineCol::Unit] = QStringLiteral("式");
        r[LineCol::Qty] = QStringLiteral("1");
        r[LineCol::Price] = amounts[i];
        r[LineCol::Amount] = amounts[i];
        r[LineCol::Cost] = amounts[i];
        r[LineCol::CostTotal] = amounts[i];
        r[LineCol::Remark] = Remarks[i];
        view << r;
    }
    return view;
}

// A quotation of 150 lines in five areas of two kinds each.
QList<Leaf> FiveAreas()
{
    QList<Leaf> leaves;
    for (const char *area : {"客廳", "餐廳", "主臥室", "次臥室", "廚房"})
        for (const char *kind : {"木作", "油漆"})
            leaves.append({QStringLiteral("Ｑ‧%1‧%2").arg(QString::fromUtf8(area), QString::fromUtf8(kind)), 15});
    return leaves;
}

// A remark of 40 characters on a line, and one of 80 at the page end.
const QString LongRemark = QStringLiteral("含運費及安裝工資，五金配件採用德國進口品牌並附保固一年，施工期間每日清潔完畢離場");
const QString LongPageEndRemark = QStringLiteral(
    "二、本報價單有效期限三十日，逾期請重新報價；工程款分三期支付：簽約付百分之三十，進場施工付百分之四十，"
    "完工驗收後付清尾款百分之三十。追加工程依實際數量另行計價。");

// The texts of a page without blanks and line ends, so that a text set smaller or
// wrapped is found as one.
QString joined(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(blanks);
}

// The page blocks of a workbook: on each sheet, the blocks that its horizontal page
// breaks separate (the front page's and the detail sheet's).
int pageBlocks(const QString &file)
{
    Workbook wb;
    if (!wb.open(file))
        return -1;
    int blocks = 0;
    for (int sheet = 1; sheet <= wb.sheetCount(); ++sheet) {
        auto doc = readXml(file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet));
        ++blocks;
        for (pugi::xml_node b : doc->child("worksheet").child("rowBreaks").children("brk")) {
            Q_UNUSED(b);
            ++blocks;
        }
    }
    return blocks;
}

struct Print {
    QString name;            // file base name: layout and line count
    XlLayoutKind layout;
    PrintFlags flags;
    QString templ;
    int lineCount;
};

}   // namespace

// Front pages whose groups run on: over the totals block, to its rows, past a page.
const QList<int> GroupCounts{17, 19, 40};

class TestXlPages : public QObject {
    Q_OBJECT

    QTemporaryDir out_;
    QList<Print> prints_;
    QStringList longPrints_;        // the prints of the long texts
    QStringList remarkPrints_;      // layouts printed as -plain and with a long remark as -remark
    QMap<QString, int> blocks_;     // page blocks each workbook holds

    const QList<Leaf> short_{{"Ｑ‧客廳‧木作", 2}, {"Ｑ‧客廳‧油漆", 1}, {"Ｑ‧臥室", 1}};
    // A 62-line kind fills three page blocks of 30 lines.
    const QList<Leaf> long_{{"Ｑ‧客廳‧木作", 62}, {"Ｑ‧客廳‧油漆", 3}, {"Ｑ‧臥室‧油漆", 3}, {"Ｑ‧廚房", 2}};

    QString pageText(const QString &file, int page) { return PdfPages::pageText(file, page); }

    // Height in points of the first word "項次" (or another) on a page.
    double headingHeight(const QString &file, int page, const QString &wanted = QStringLiteral("項次"))
    {
        for (const PdfPages::Word &w : PdfPages::words(file, page))
            if (w.text == wanted)
                return w.box.height();
        return 0;
    }

private slots:
    void initTestCase()
    {
        for (const char *tool : {"soffice", "pdfinfo", "pdftotext", "pdffonts"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                VOSK_SKIP_UNLESS_CI(qPrintable(QStringLiteral("%1 is not installed (scripts/setup)").arg(QLatin1String(tool))));
        QVERIFY(out_.isValid());
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        Database stats = Database::open(fx.file(Config::StatsDbFile), Config::statsDbPassword(), nullptr);
        QVERIFY(stats.isOpen());

        using L = XlLayoutKind;
        PrintFlags area{true, 1, false, false, false, false, false};
        PrintFlags single{false, 2, false, false, true, false, false};
        PrintFlags areaPages{false, 1, false, false, false, false, false};
        PrintFlags kindPages{false, 2, false, false, false, false, false};
        PrintFlags cost{true, 1, true, false, false, true, false};
        const QList<Print> kinds{
            {"mPa", L::Quotation, area, "templates/PrintQ/報價單.xlsx", 0},
            {"mPs", L::Quotation, single, "templates/PrintNF/單張報價單.xlsx", 0},
            {"mAs", L::AreaPages, areaPages, "templates/PrintQ/報價單.xlsx", 0},
            {"mWs", L::KindPages, kindPages, "templates/PrintQ/報價單.xlsx", 0},
            {"mPac", L::Quotation, cost, "templates/PrintC/成本分析.xlsx", 0},
        };
        QStringList files;
        // Writes a quotation view through a layout into p.name.xlsx.
        auto print = [&](Print p, const QList<GridRow> &view, const QStringList &remarks, bool bigFigures) {
            p.lineCount = int(view.size());
            if (!FillStatTable(stats, view, IgnoreDbError))
                return false;
            if (const auto mode = StatGroupMode(p.layout, p.flags.Grouping))
                if (!NumberStatGroups(stats, *mode, false, p.flags.Grouping, IgnoreDbError))
                    return false;
            QuotationPrintInput in;
            in.layout = p.layout;
            in.flags = p.flags;
            in.header.customer = QStringLiteral("王大明");
            in.header.date = QStringLiteral("115/3/9");
            in.header.firm = QStringList{"甲乙室內裝修設計有限公司", "台北市信義區松仁路100號", "02-2345-6789",
                                         "02-2345-6790", "12345678", "service@example.tw"};
            in.pageEnd.total = QStringLiteral("1728300");
            in.pageEnd.tax = QStringLiteral("86415");
            in.pageEnd.taxIncluded = Qt::Checked;
            in.pageEnd.quoteTotal = QStringLiteral("1814715");
            if (bigFigures) {
                in.pageEnd.total = QStringLiteral("124691356902");
                in.pageEnd.tax = QStringLiteral("6234567845");
                in.pageEnd.quoteTotal = QStringLiteral("130925924747");
            }
            in.pageEnd.remarks = remarks;
            Workbook wb;
            if (!wb.open(fx.file(p.templ)))
                return false;
            QuotationPrint(wb, stats, in).run();
            const QString file = out_.filePath(p.name + QStringLiteral(".xlsx"));
            if (!wb.saveAs(file))
                return false;
            files << file;
            prints_ << p;
            blocks_[p.name] = pageBlocks(file);
            return true;
        };
        const QStringList remarks{"一、本報價單有效期限三十日。", "二、付款方式：簽約30%。", "", "", "五、其他"};
        const QList<Leaf> longTextLeaves{{"Ｑ‧客廳‧木作", 2}};
        for (const QList<Leaf> *doc : {&short_, &long_, &longTextLeaves}) {
            const bool texts = doc == &longTextLeaves;
            const QList<GridRow> view = texts ? longTexts() : document(*doc);
            for (Print p : kinds) {
                if (texts && (p.layout == L::AreaPages || p.layout == L::KindPages))
                    continue;
                p.name = QStringLiteral("%1-%2").arg(p.name, texts ? QStringLiteral("texts") : QString::number(view.size()));
                if (texts)
                    longPrints_ << p.name;
                QVERIFY2(print(p, view, remarks, texts), qPrintable(p.name));
            }
        }
        // One quotation printed as it is and with a long remark on its first line (the
        // single sheet also with a long page-end remark): the pages must not change.
        const QList<GridRow> plain = document(FiveAreas());
        QList<GridRow> remarked = plain;
        remarked[0][LineCol::Remark] = LongRemark;
        QStringList longPageEnd = remarks;
        longPageEnd[1] = LongPageEndRemark;
        const Print costByKind{"mPwc", L::Quotation, PrintFlags{false, 2, true, false, false, true, false},
                               "templates/PrintC/成本分析.xlsx", 0};
        for (Print p : {kinds[0], kinds[1], costByKind}) {
            const QString name = p.name;
            p.name = name + QStringLiteral("-plain");
            QVERIFY2(print(p, plain, remarks, false), qPrintable(p.name));
            p.name = name + QStringLiteral("-remark");
            QVERIFY2(print(p, remarked, remarks, false), qPrintable(p.name));
            remarkPrints_ << name;
        }
        Print pageEnd = kinds[1];
        pageEnd.name = QStringLiteral("mPs-pageend");
        QVERIFY(print(pageEnd, plain, longPageEnd, false));
        // Front pages of many groups, with both fees, a discount and the tax.
        for (int groups : GroupCounts) {
            QList<Leaf> areas;
            for (int i = 1; i <= groups; ++i)
                areas.append({QStringLiteral("Ｑ‧No.%1 王宅𠝹記%2樓").arg(i).arg(i % 7 + 1), 1});
            QVERIFY(FillStatTable(stats, document(areas), IgnoreDbError));
            QVERIFY(NumberStatGroups(stats, 0, false, 1, IgnoreDbError));
            QuotationPrintInput in;
            in.layout = XlLayoutKind::Quotation;
            in.flags = PrintFlags{true, 1, false, false, false, false, false};
            in.header.customer = QStringLiteral("王大明");
            in.pageEnd = frontPageEnd(groups);
            Workbook wb;
            QVERIFY(wb.open(fx.file("templates/PrintQ/報價單.xlsx")));
            QuotationPrint(wb, stats, in).run();
            const QString file = out_.filePath(QStringLiteral("front-%1.xlsx").arg(groups));
            QVERIFY(wb.saveAs(file));
            files << file;
        }
        stats.close();

        // Labels of eleven customers, three across; the last one, alone in its row, with an
        // address longer than its label. A record list with a value longer than its column.
        QList<SheetCell> labels;
        for (int n = 0; n < 11; ++n) {
            const int col = n % 3 + 1, top = 2 + 5 * (n / 3);
            labels << SheetCell{top, col, QStringLiteral("10%1").arg(n)}
                   << SheetCell{top + 1, col, n == 10 ? LongAddress : QStringLiteral("台北市信義區松仁路%1號").arg(n + 1)}
                   << SheetCell{top + 2, col, QStringLiteral("    客戶%1號公司").arg(n + 1, 2, 10, QLatin1Char('0'))}
                   << SheetCell{top + 3, col, QStringLiteral("王先生  君 啟     C%1").arg(n + 1)};
        }
        Workbook labelBook;
        QVERIFY(labelBook.open(fx.file("Pother/Label.xlsx")));
        Worksheet labelSheet = labelBook.sheet(1);
        WriteLabels(labelSheet, labels);
        QVERIFY(labelBook.saveAs(out_.filePath(QStringLiteral("labels.xlsx"))));
        files << out_.filePath(QStringLiteral("labels.xlsx"));
        Workbook listBook;
        QVERIFY(listBook.open(fx.file("Pother/客戶資料.xlsx")));
        Worksheet listSheet = listBook.sheet(1);
        WriteFieldList(listSheet, {QStringLiteral("公司地址")}, {{LongAddress}, {QStringLiteral("台北市")}});
        QVERIFY(listBook.saveAs(out_.filePath(QStringLiteral("list.xlsx"))));
        files << out_.filePath(QStringLiteral("list.xlsx"));

        // One LibreOffice run for every workbook.
        QVERIFY(PdfPages::convert(files, out_.path()));
        if (qEnvironmentVariableIsSet("VOSK_KEEP_PAGES")) {   // to look at the pages
            out_.setAutoRemove(false);
            qInfo() << "pages kept in" << out_.path();
        }
    }

    void onePagePerBlock_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < prints_.size(); ++i)
            QTest::newRow(qPrintable(prints_[i].name)) << i;
    }
    void onePagePerBlock()
    {
        QFETCH(int, index);
        const Print &p = prints_[index];
        const QString pdf = out_.filePath(p.name + QStringLiteral(".pdf"));
        QVERIFY2(QFileInfo(pdf).isFile(), qPrintable(pdf));
        const QString info = PdfPages::run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                            QStringLiteral("-l"), QStringLiteral("99"), pdf});
        static const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
        const int pages = pagesLine.match(info).captured(1).toInt();
        const bool single = p.flags.SingleSheet;
        // A single sheet breaks where the print put its breaks, never elsewhere.
        QCOMPARE(pages, blocks_[p.name]);

        // Every page: A4 in its orientation (the cost details landscape), the column
        // headings from the first to the last column, at a readable size.
        static const QRegularExpression sizeLine(QStringLiteral("Page\\s+(\\d+) size:\\s+([0-9.]+) x ([0-9.]+)"));
        auto it = sizeLine.globalMatch(info);
        QString all;
        while (it.hasNext()) {
            const auto m = it.next();
            const int page = m.captured(1).toInt();
            const double w = m.captured(2).toDouble(), h = m.captured(3).toDouble();
            const bool landscape = p.flags.CostLayout && page > 1;
            QVERIFY2(qAbs((landscape ? h : w) - 595.3) < 1 && qAbs((landscape ? w : h) - 841.9) < 1,
                     qPrintable(QStringLiteral("page %1 is %2 x %3").arg(page).arg(w).arg(h)));
            const QString text = pageText(pdf, page);
            all += text;
            // No empty page: every detail page holds a line or a subtotal.
            if (!single && page > 1)
                QVERIFY2(text.contains(QStringLiteral("品項")) || text.contains(QStringLiteral("小計")),
                         qPrintable(QStringLiteral("page %1 is empty:\n%2").arg(page).arg(text)));
            // The last column: 利潤 on the cost front page, 備註 everywhere else.
            const QString last = p.flags.CostLayout && page == 1 ? QStringLiteral("利潤") : QStringLiteral("備註");
            QVERIFY2(text.contains(QStringLiteral("項次")) && text.contains(last),
                     qPrintable(QStringLiteral("page %1 lacks a column:\n%2").arg(page).arg(text)));
            if (p.flags.CostLayout)
                QVERIFY(text.contains(QStringLiteral("利潤")));
            QVERIFY2(headingHeight(pdf, page) >= 7.5,
                     qPrintable(QStringLiteral("page %1: headings %2 pt high").arg(page).arg(headingHeight(pdf, page))));
        }
        if (longPrints_.contains(p.name))
            return;   // checked by nothingIsCut
        // No line is lost between pages.
        for (int n = 1; n <= p.lineCount; ++n)
            QVERIFY2(all.contains(QStringLiteral("品項%1").arg(n, 2, 10, QLatin1Char('0'))),
                     qPrintable(QStringLiteral("line %1 missing").arg(n)));
        QVERIFY(all.contains(QStringLiteral("五、其他")));
    }

    void nothingIsCut_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : longPrints_)
            QTest::newRow(qPrintable(name)) << name;
    }
    void nothingIsCut()
    {
        // Long items, ten-character remarks and twelve-digit amounts print whole: set
        // smaller where they do not fit, never cut and never shown as "###".
        QFETCH(QString, name);
        const QString text = joined(PdfPages::run(QStringLiteral("pdftotext"), {out_.filePath(name + ".pdf"), QStringLiteral("-")}));
        QVERIFY2(!text.isEmpty(), qPrintable(name));
        QVERIFY2(!text.contains(QLatin1Char('#')), qPrintable(text));
        const QStringList whole = QStringList{joined(LongItem + LongSpec), QStringLiteral("123,456,789,012"),
                                              QStringLiteral("1,234,567,890"),
                                              QStringLiteral("總價合計:新台幣壹仟參佰零玖億貳仟伍佰玖拾貳萬肆仟柒佰肆拾柒元整(含稅)")}
            + Remarks;
        for (const QString &t : whole)
            QVERIFY2(text.contains(t), qPrintable(t + "\n" + text));
        // A remark runs across its row at a readable size, not squeezed into one column.
        const double remark = headingHeight(out_.filePath(name + ".pdf"), 1, QStringLiteral("一、本報價單有效期限三十日。"));
        QVERIFY2(remark >= 7.5, qPrintable(QString::number(remark)));
    }

    void longRemarksKeepThePrintScale_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("remark");
        for (const QString &name : remarkPrints_)
            QTest::newRow(qPrintable(name)) << name + "-plain" << name + "-remark" << LongRemark;
        QTest::newRow("mPs page end") << "mPs-plain" << "mPs-pageend" << LongPageEndRemark;
    }
    void longRemarksKeepThePrintScale()
    {
        // A remark longer than its cell prints whole, set smaller inside its cell; the pages
        // around it print as without it: as many, and every figure as tall.
        QFETCH(QString, plain);
        QFETCH(QString, other);
        QFETCH(QString, remark);
        const QString a = out_.filePath(plain + ".pdf"), b = out_.filePath(other + ".pdf");
        const int pages = PdfPages::pageCount(a);
        QVERIFY(pages > 1);
        QCOMPARE(PdfPages::pageCount(b), pages);
        static const QRegularExpression figure(QStringLiteral("^[0-9]{1,3}(,[0-9]{3})+$"));
        for (int page = 1; page <= pages; ++page) {
            const double expected = PdfPages::medianHeight(PdfPages::words(a, page), figure);
            const double got = PdfPages::medianHeight(PdfPages::words(b, page), figure);
            QVERIFY2(expected > 7, qPrintable(QStringLiteral("page %1: figures %2 pt").arg(page).arg(expected)));
            QVERIFY2(qAbs(got - expected) < 0.05 * expected,
                     qPrintable(QStringLiteral("page %1: figures %2 pt, without the remark %3 pt").arg(page).arg(got).arg(expected)));
        }
        QString all;
        for (int page = 1; page <= pages; ++page)
            all += joined(pageText(b, page));
        QVERIFY2(all.contains(joined(remark)), qPrintable(all));
    }

    void singleSheetKeepsItsTotalsTogether()
    {
        // The long single sheet: its totals block, from 合計 to the last remark, on one page.
        const QString pdf = out_.filePath(QStringLiteral("mPs-70.pdf"));
        const QString info = PdfPages::run(QStringLiteral("pdfinfo"), {pdf});
        const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
        QVERIFY(pages > 1);
        int withTotals = 0;
        for (int page = 1; page <= pages; ++page) {
            const QString text = joined(pageText(pdf, page));
            if (text.contains(QStringLiteral("合計")) || text.contains(QStringLiteral("五、其他"))) {
                ++withTotals;
                for (const char *part : {"合計", "稅金", "總價", "總價合計:", "一、本報價單", "五、其他"})
                    QVERIFY2(text.contains(QString::fromUtf8(part)), qPrintable(text));
            }
        }
        QCOMPARE(withTotals, 1);
    }

    void frontPageHoldsEveryGroupAndItsTotals_data()
    {
        QTest::addColumn<int>("groups");
        for (int groups : GroupCounts)
            QTest::newRow(qPrintable(QStringLiteral("%1 groups").arg(groups))) << groups;
    }
    void frontPageHoldsEveryGroupAndItsTotals()
    {
        // Every group on the front page's pages, and the totals block with the amount in
        // words and the remarks whole on one of them, each page A4 with its header.
        QFETCH(int, groups);
        const QString pdf = out_.filePath(QStringLiteral("front-%1.pdf").arg(groups));
        const QString info = PdfPages::run(QStringLiteral("pdfinfo"), {pdf});
        const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
        QVERIFY2(pages > 2, qPrintable(info));   // two front pages, then the details
        QCOMPARE(pageBlocks(out_.filePath(QStringLiteral("front-%1.xlsx").arg(groups))), pages);
        QString front;
        int withTotals = 0;
        for (int page = 1; page <= 2; ++page) {
            const QString text = joined(pageText(pdf, page));
            QVERIFY2(text.contains(QStringLiteral("客戶名稱：王大明")) && text.contains(QStringLiteral("項次")),
                     qPrintable(text));
            front += text;
            if (text.contains(QStringLiteral("總計"))) {
                ++withTotals;
                const PageEnd pe = frontPageEnd(groups);
                const QStringList parts{"設計費", "4.7%", GroupThousands(pe.design.fee), "監工費",
                                        GroupThousands(pe.supervision.fee), "合計", GroupThousands(pe.total), "稅金",
                                        GroupThousands(pe.tax), "折扣", "總計", GroupThousands(pe.quoteTotal),
                                        "總價合計:新台幣" + ToChineseCapitals(pe.quoteTotal).value_or("?") + "元整(含稅)",
                                        "一、本報價單有效期限三十日。", "五、其他"};
                for (const QString &part : parts)
                    QVERIFY2(text.contains(part), qPrintable(part + "\n" + text));
            }
        }
        QCOMPARE(withTotals, 1);
        for (int i = 1; i <= groups; ++i)
            QVERIFY2(front.contains(QStringLiteral("No.%1王宅𠝹記%2樓").arg(i).arg(i % 7 + 1)), qPrintable(QString::number(i)));
    }

    void labelsStandThreeAcross()
    {
        // Eleven labels on one sheet of A4 (all three columns on it), the long address
        // wrapped within its label.
        const QString pdf = out_.filePath(QStringLiteral("labels.pdf"));
        const QString info = PdfPages::run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        const QString text = joined(PdfPages::run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
        for (int n = 1; n <= 11; ++n)
            QVERIFY2(text.contains(QStringLiteral("客戶%1號公司").arg(n, 2, 10, QLatin1Char('0'))), qPrintable(text));
        QVERIFY2(text.contains(joined(LongAddress)), qPrintable(text));
    }

    void fieldListWrapsLongValues()
    {
        const QString text = joined(PdfPages::run(QStringLiteral("pdftotext"), {out_.filePath(QStringLiteral("list.pdf")), QStringLiteral("-")}));
        QVERIFY2(text.contains(joined(LongAddress)), qPrintable(text));
    }

    void mingFaceWithBold()
    {
        // 新細明體 of the templates, wherever it is missing, prints in a Traditional-Chinese
        // Ming face with a real bold face for the bold cells (the firm's name, the titles).
        const QString fonts = PdfPages::run(QStringLiteral("pdffonts"), {out_.filePath(QStringLiteral("mPa-4.pdf"))});
        QVERIFY2(fonts.contains(QStringLiteral("Serif")) || fonts.contains(QStringLiteral("Ming")), qPrintable(fonts));
        QVERIFY2(fonts.contains(QStringLiteral("Bold")), qPrintable(fonts));
    }
};

VOSK_TEST_MAIN(TestXlPages)
#include "test_xl_pages.moc"
