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
#include "platform/tree/TreeView.h"
#include "platform/workbook/Workbook.h"
#include "quotation/editor/PageEnd.h"
#include "quotation/editor/Pricing.h"
#include "quotation/editor/frmPe.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "QuoteWindowFixture.h"
#include "quotation/files/QuoteDocument.h"
#include "quotation/files/ReportTables.h"
#include "quotation/files/StatTable.h"
#include "quotation/workbooks/QuotationPrint.h"
#include "shell/Config.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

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
    {"區域首頁成本", L::Quotation, {true, 1, true, false, false, true, false}, "PrintC/成本分析.xlsx"},
    {"分離區域成本", L::Quotation, {false, 3, true, false, false, true, false}, "PrintC/成本分析.xlsx"},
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

// A fee of the page end as the user sets it: by total (the base is 合計) or by floor area.
struct Fee {
    bool byTotal = true;
    QString base;   // the floor area; by total the panel copies 合計
    QString factor;
};

struct Quotation {
    QList<LeafBlock> leaves;
    QString discount;
    std::optional<Fee> design = Fee{false, QStringLiteral("30.5"), QStringLiteral("1500")};
    std::optional<Fee> supervision;
    QString taxRate = QStringLiteral("5%");
};

QMap<QString, Quotation> quotations()
{
    QMap<QString, Quotation> q;
    // A group above 16,777,216 whose costs have decimals.
    q["big sums"] = {{{"Ｑ.客廳.木作", {priced("櫃", "27000", "12345.6"), priced("牆", "33554434", "90164539.4")}},
                      {"Ｑ.臥室.木作", {priced("床", "1500", "1000.3")}}}};
    // Lines that hold only a name or only a remark, and a quantity typed as 0; the second
    // heading as the window's cost editor once left it, with 成本複計 0.
    q["heading lines"] = {{{"Ｑ.客廳.木作", {line("一、木作工程"), priced("櫃", "1000"),
                                              line(QString(), {}, {}, {}, {}, {}, {}, "以下另計"),
                                              line("門", "0", "500", "0"),
                                              line("二、油漆工程", {}, {}, {}, {}, "0")}}}};
    // A leaf right under the root among kinds that recur in several areas.
    q["leaf under the root"] = {{{"Ｑ.客廳.木作", {priced("a", "100")}},
                                 {"Ｑ.客廳.油漆", {priced("b", "200")}},
                                 {"Ｑ.臥室.木作", {priced("c", "300")}},
                                 {"Ｑ.臥室.油漆", {priced("d", "400")}},
                                 {"Ｑ.陽台", {priced("e", "500")}},
                                 {"Ｑ.廚房.泥作", {priced("f", "600")}}}};
    // Lines typed into the root of a tree that holds nothing else, and lines in the root
    // beside areas: they stand in no area and under no work kind.
    q["root alone"] = {{{"Ｑ", {line("根項一", "1", "1000", "1000", "", "", "", "", "", "式"),
                                line("根項二", "2", "500", "1000", "", "", "", "", "", "式")}}},
                       QStringLiteral("-100"), Fee{true, {}, QStringLiteral("0.05")}};
    q["root beside areas"] = {{{"Ｑ", {priced("根項", "700", "300")}},
                               {"Ｑ.客廳.木作", {priced("櫃", "1000", "600")}},
                               {"Ｑ.臥室", {priced("床", "400", "250")}}}};
    q["discount"] = {{{"Ｑ.客廳.木作", {priced("櫃", "12345")}}, {"Ｑ.臥室.油漆", {priced("牆", "6789")}}},
                     QStringLiteral("-1234")};
    // The customer's own check: lines of 383,740, fees of 8 % and 5 % of them, tax and a
    // discount. Fees of 30,699.2 and 19,187 once printed rows one short of their 合計.
    q["383,740 with fees"] = {{{"Ｑ.No5 王宅 客廳.木作", {priced("No.5 王宅 電視櫃", "128500", "85000.5"),
                                                         priced("天花板", "96240", "60120")}},
                               {"Ｑ.No5 王宅 客廳.油漆", {priced("全室乳膠漆", "75000", "41000")}},
                               {"Ｑ.主臥.木作", {priced("衣櫃", "84000", "52000.25")}}},
                              QStringLiteral("-3000"),
                              Fee{true, {}, QStringLiteral("0.08")},
                              Fee{true, {}, QStringLiteral("0.05")}};
    // Typed decimal prices, a 金額 stored with decimals by an older version, a fee of
    // 1.4 % and a discount that rounds to nothing.
    q["decimal prices"] = {{{"Ｑ.𠝹記工程 一樓.木作",
                             {line("矽酸鈣板", "3", "12.5", "38", "10.5", "31.5", "1.19", "", "", "才"),
                              line("踢腳板", "2.5", "1234.4", "3086", "1000.33", "2500.825", "1.23", "", "", "尺")}},
                            {"Ｑ.𠝹記工程 一樓.泥作",
                             {line("磁磚", "7", "33.35", "233", "30", "210", "1.11", "", "", "坪"),
                              line("舊有防水", "1", "1234.5", "1234.5", "", "", "", "", "", "式")}}},
                           QStringLiteral("-0.5"),
                           Fee{true, {}, QStringLiteral("0.014")},
                           Fee{false, QStringLiteral("12.5"), QStringLiteral("1500")}};
    // Many groups: 19 work kinds in two areas, both fees and a discount.
    Quotation many{{}, QStringLiteral("-12345"), Fee{true, {}, QStringLiteral("0.1")},
                   Fee{false, QStringLiteral("45.5"), QStringLiteral("800")}};
    for (int k = 1; k <= 19; ++k) {
        const QString area = k <= 10 ? QStringLiteral("一樓 客餐廳") : QStringLiteral("二樓 主臥室");
        const QString amount = QString::number(1000 * k + 37 * k * k);
        many.leaves << LeafBlock{QStringLiteral("Ｑ.%1.工種%2").arg(area).arg(k),
                                 {priced(QStringLiteral("項目%1甲").arg(k), amount, QString::number(700 * k)),
                                  priced(QStringLiteral("項目%1乙").arg(k), QString::number(99 * k))}};
    }
    q["19 kinds in 2 areas"] = many;
    return q;
}

// The page-end panel as the user fills it, 合計 being the window's for the root view,
// after the CalcPageEnd with which every print starts.
struct Panel {
    QString sum;    // 合計 (lbSumT)
    PageEnd pe;     // the panel's texts: 總價, 稅金, 報價總價 among them
};

Panel panelOf(const QList<GridRow> &view, const Quotation &q)
{
    frmPe p;
    const QString sum = UpdateViewTotals(view, PriceRights{}).sum;
    p.setSum(sum);
    auto fee = [](const std::optional<Fee> &f, QCheckBox *ck, QRadioButton *op2, QLineEdit *base,
                  QLineEdit *factor) {
        if (!f)
            return;
        if (!f->byTotal) {
            op2->setChecked(true);
            base->setText(f->base);
        }
        factor->setText(f->factor);
        ck->setChecked(true);
    };
    fee(q.design, p.ckD, p.Dop2, p.txtDp, p.txtdx);
    fee(q.supervision, p.ckL, p.Lop2, p.txtLp, p.txtlx);
    p.copySumToBases();   // as when the panel is shown: bases by total take 合計
    p.cbTax->setEditText(q.taxRate);
    p.txtOff->setText(q.discount);
    p.cbPe[0]->setEditText(QStringLiteral("一、有效期限三十日"));
    p.CalcPageEnd();
    return {sum, p.values()};
}

double num(const QString &text) { return ReadNumber(QString(text).remove(QLatin1Char(','))); }

QString sumText(const ExactSum &s) { return NumberText(s.value()); }

// A saved workbook's sheet as its reader sees it: a number cell shows through its number
// format, rounded as spreadsheet programs round (halves away from zero).
class Shown {
public:
    Shown(const QString &file, int sheet)
    {
        wb_.open(file);
        sheet_ = wb_.sheet(sheet);
        const auto parts = readParts(file);
        pugi::xml_document styles, xml;
        const QByteArray st = parts.value(QStringLiteral("xl/styles.xml"));
        styles.load_buffer(st.constData(), size_t(st.size()));
        QMap<int, QString> formats{{0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"},
                                   {9, "0%"}, {10, "0.00%"}, {49, "@"}};
        const pugi::xml_node root = styles.child("styleSheet");
        for (pugi::xml_node f : root.child("numFmts").children("numFmt"))
            formats[f.attribute("numFmtId").as_int()] = QString::fromUtf8(f.attribute("formatCode").value());
        QStringList xfs;
        for (pugi::xml_node xf : root.child("cellXfs").children("xf"))
            xfs << formats.value(xf.attribute("numFmtId").as_int(), QStringLiteral("General"));
        const QByteArray ws = parts.value(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet));
        xml.load_buffer(ws.constData(), size_t(ws.size()));
        for (pugi::xml_node row : xml.child("worksheet").child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c")) {
                const QString type = QString::fromUtf8(c.attribute("t").value());
                if (!c.child("v") || !(type.isEmpty() || type == QLatin1String("n")))
                    continue;
                numbers_[QString::fromUtf8(c.attribute("r").value())] =
                    {c.child("v").text().as_double(), xfs.value(c.attribute("s").as_int(), QStringLiteral("General"))};
            }
    }

    QString text(int row, int column) const
    {
        const auto it = numbers_.find(ref(row, column));
        return it == numbers_.end() ? sheet_.text(row, column) : format(it->value, it->format);
    }

    // The cells whose number shows as another number than the cell holds.
    QStringList hidden() const
    {
        QStringList out;
        for (auto it = numbers_.begin(); it != numbers_.end(); ++it) {
            const QString shown = format(it->value, it->format);
            const double read = num(shown) / (shown.endsWith(QLatin1Char('%')) ? 100 : 1);
            if (NumberText(read) != NumberText(it->value))
                out << it.key() + ": " + NumberText(it->value) + " shows " + shown;
        }
        return out;
    }

private:
    struct Number {
        double value;
        QString format;
    };
    static QString ref(int row, int column)
    {
        QString letters;
        for (int c = column; c > 0; c = (c - 1) / 26)
            letters.prepend(QChar('A' + (c - 1) % 26));
        return letters + QString::number(row);
    }
    static QString format(double value, const QString &code)
    {
        if (code == QLatin1String("General") || code == QLatin1String("@"))
            return NumberText(value);
        const bool percent = code.endsWith(QLatin1Char('%'));
        const qsizetype point = code.indexOf(QLatin1Char('.'));
        const int decimals = point < 0 ? 0 : int(code.mid(point + 1).count(QLatin1Char('0')));
        const double scaled = std::abs(value) * (percent ? 100 : 1) * std::pow(10.0, decimals);
        // Decimal digits first (binary noise off), then halves away from zero.
        QString digits = QString::number(std::floor(ReadNumber(NumberText(scaled)) + 0.5), 'f', 0);
        while (digits.size() <= decimals)
            digits.prepend(QLatin1Char('0'));
        QString whole = digits.left(digits.size() - decimals);
        if (code.contains(QLatin1Char(',')))
            for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
                whole.insert(i, QLatin1Char(','));
        QString out = whole;
        if (decimals > 0)
            out += QLatin1Char('.') + digits.right(decimals);
        if (value < 0 && digits.count(QLatin1Char('0')) != digits.size())
            out.prepend(QLatin1Char('-'));
        return percent ? out + QLatin1Char('%') : out;
    }

    Workbook wb_;
    Worksheet sheet_;
    QMap<QString, Number> numbers_;
};

// A printed row as its reader sees it: number, item, unit, quantity, amount, and in the
// cost layouts cost and profit.
struct Printed {
    QString no, item, unit, qty, amount, cost, profit;
};

Printed printedRow(const Shown &s, int r, bool costColumns, int amountColumn = 5)
{
    Printed p{s.text(r, 1), s.text(r, 2), s.text(r, 3), s.text(r, 4), s.text(r, amountColumn)};
    if (costColumns) {
        p.cost = s.text(r, amountColumn + (amountColumn == 5 ? 1 : 2));
        p.profit = s.text(r, amountColumn + (amountColumn == 5 ? 2 : 3));
    }
    return p;
}

// The report's front page as it prints: pfp is number, item, unit, quantity, amount.
QList<Printed> reportFrontPage(const Database &report)
{
    QList<Printed> pfp;
    const Recordset front = report.query(QStringLiteral("SELECT * FROM \"pfp\""), {}, IgnoreDbError);
    for (const QVariantList &r : front.rows())
        pfp << Printed{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                       r.value(3).toString(), r.value(4).toString()};
    return pfp;
}

bool isLine(const Printed &p) { return !p.no.isEmpty() && p.no.at(0).isDigit(); }

// A front-page group: numbered in capitals, named without leading blanks.
bool isGroup(const Printed &p)
{
    return !p.no.isEmpty() && p.no.at(0).unicode() > 0x7f && !p.item.isEmpty()
        && p.item.at(0) != QLatin1Char(' ');
}

bool isFee(const Printed &p, const PageEnd &pe)
{
    return (!pe.design.title.isEmpty() && p.item.startsWith(pe.design.title))
        || (!pe.supervision.title.isEmpty() && p.item.startsWith(pe.supervision.title));
}

// The details added up as the customer adds them: each 小計 is the sum of the printed
// lines above it (amount, and in the cost layout cost and profit), and the lines add up
// to the window's 合計. Returns the level-1 headings, in order.
QStringList checkDetails(const QList<Printed> &rows, const Panel &panel, bool subtotals, bool cost)
{
    ExactSum lines, lineCosts, lineProfits, every, subs;
    QStringList headings;
    for (const Printed &p : rows) {
        if (p.item == QStringLiteral("小計")) {
            [&] {
                QCOMPARE(NumberText(num(p.amount)), sumText(lines));
                if (cost) {
                    QCOMPARE(NumberText(num(p.cost)), sumText(lineCosts));
                    QCOMPARE(NumberText(num(p.profit)), sumText(lineProfits));
                }
            }();
            subs.add(num(p.amount));
            lines = lineCosts = lineProfits = ExactSum();
        } else if (isLine(p)) {
            lines.add(num(p.amount));
            every.add(num(p.amount));
            lineCosts.add(num(p.cost));
            lineProfits.add(num(p.profit));
        } else if (isGroup(p)) {
            headings << p.no + p.item;
        }
    }
    [&] {
        QCOMPARE(sumText(every), panel.sum);
        if (subtotals)
            QCOMPARE(sumText(subs), panel.sum);
    }();
    return headings;
}

// The front page (or the single sheet's totals) added up as the customer adds them: the
// groups and fee rows make 合計, each fee is its printed rate or area times its base,
// 合計 + 稅金 + 折扣 = 總計, and 合計, 稅金, 總計 are the panel's 總價, 稅金, 報價總價.
// Returns the groups, in order.
// The single sheet has no groups: its printed lines take their place (`lines`).
QStringList checkTotals(const QList<Printed> &rows, const Panel &panel, bool feeRows, bool cost,
                        const QString &totalLabel = QStringLiteral("總  計"), std::optional<double> lines = {})
{
    const PageEnd &pe = panel.pe;
    ExactSum groups, fees, groupCosts, groupProfits;
    if (lines)
        groups.add(*lines);
    QStringList names;
    QMap<QString, Printed> block;
    QString words;
    for (const Printed &p : rows) {
        if (isGroup(p)) {
            names << p.no + p.item;
            groups.add(num(p.amount));
            groupCosts.add(num(p.cost));
            groupProfits.add(num(p.profit));
        } else if (isFee(p, pe)) {
            fees.add(num(p.amount));
            // The customer recomputes the fee from what the row shows.
            const double base = p.unit == QStringLiteral("總價") ? num(panel.sum) : num(p.qty);
            const QString factor = p.unit == QStringLiteral("總價")
                ? QString::number(num(p.qty) / 100, 'g', 15)
                : p.item.section(QLatin1Char('\t'), 1).section(QStringLiteral("元/坪"), 0, 0);
            [&] { QCOMPARE(num(p.amount), RoundProduct(base, num(factor))); }();
            // A rate prints as given: 4.7%, not 5%; a whole one without decimals.
            const FeeLine &given = p.item.startsWith(pe.design.title) ? pe.design : pe.supervision;
            if (given.byTotal)
                [&] { QCOMPARE(p.qty, NumberText(ReadNumber(given.factor) * 100) + QLatin1Char('%')); }();
        } else if (p.item.contains(QStringLiteral("新台幣")) || p.unit.contains(QStringLiteral("新台幣"))) {
            words = p.item + p.unit;   // the single sheet writes it one column further
        } else if (p.item.startsWith(QStringLiteral("    "))) {
            block[p.item.trimmed()] = p;
        }
    }
    const double sum = num(block.value(QStringLiteral("合  計")).amount);
    const double tax = num(block.value(QStringLiteral("稅  金")).amount);
    const double discount = num(block.value(QStringLiteral("折  扣")).amount);
    const double total = num(block.value(totalLabel).amount);
    [&] {
        QVERIFY(block.contains(QStringLiteral("合  計")));
        QVERIFY(block.contains(totalLabel));
        QCOMPARE(block.contains(QStringLiteral("折  扣")), WholeMoney(pe.discount) != 0);
        QCOMPARE(NumberText(sum), NumberText(groups.value() + (feeRows ? fees.value() : num(pe.total) - num(panel.sum))));
        QCOMPARE(NumberText(sum + tax + discount), NumberText(total));
        QCOMPARE(NumberText(sum), pe.total);
        QCOMPARE(NumberText(tax), pe.taxIncluded == Qt::Checked ? pe.tax : QStringLiteral("0"));
        QCOMPARE(NumberText(total), pe.quoteTotal);
        QVERIFY2(words.contains(ToChineseCapitals(qint64(total)).value_or(QStringLiteral("?"))), qPrintable(words));
        if (cost) {
            const Printed s = block.value(QStringLiteral("合  計"));
            QCOMPARE(NumberText(num(s.cost)), sumText(groupCosts));
            QCOMPARE(NumberText(num(s.profit)), NumberText(groupProfits.value() + fees.value()));
        }
    }();
    return names;
}

QString tx(const Worksheet &s, int row, int col) { return s.text(row, col); }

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

// A printed workbook read as the customer reads it, every figure through its cell's
// number format, and added up by hand: the details, the page blocks, the front page (or
// the single sheet's totals) and the numbering of the groups.
void checkPrinted(const QString &file, const Layout &l, const Panel &panel)
{
    const bool single = l.flags.SingleSheet;
    const bool cost = l.flags.CostColumns;
    const Shown detail(file, single ? 1 : 2);
    const int startRow = 8, perPage = 30, height = 39;

    // No cell holds a figure its number format hides.
    QCOMPARE(detail.hidden(), QStringList());
    if (!single)
        QCOMPARE(Shown(file, 1).hidden(), QStringList());

    // Details, up to the single sheet's totals.
    QList<Printed> details;
    int lastRow = startRow, r = startRow;
    for (; r < startRow + 1000; ++r) {
        if (!single && (r - startRow) % height >= perPage)
            continue;   // the header rows of a copied block
        const Printed p = printedRow(detail, r, cost, 6);
        if (single && (isFee(p, panel.pe) || p.item.trimmed() == QStringLiteral("合  計")))
            break;
        if (!p.no.isEmpty() || !p.item.isEmpty())
            lastRow = r;
        details << p;
    }
    const QStringList headings = checkDetails(details, panel, !l.flags.NoHierarchy, cost);
    double lines = 0;
    for (const Printed &p : details)
        lines += isLine(p) ? num(p.amount) : 0;
    if (QTest::currentTestFailed())
        return;

    // No empty page block: the last one holds a row.
    if (!single) {
        const int blocks = countBreaks(file, 2) + 1;
        QVERIFY2(lastRow >= startRow + (blocks - 1) * height,
                 qPrintable(QStringLiteral("%1 blocks, last row %2").arg(blocks).arg(lastRow)));
        QVERIFY(lastRow < startRow + (blocks - 1) * height + perPage);
    }

    // The totals: the front page's groups, fees and block, or the single sheet's rows
    // under the details (up to its remarks).
    QList<Printed> totals;
    if (single) {
        for (int i = r; i < r + 10; ++i)
            totals << printedRow(detail, i, false, 5);
    } else {
        // The groups run on over as many page blocks as they need; the remarks
        // close the last one.
        const Shown front(file, 1);
        const int pages = countBreaks(file, 1) + 1;
        for (int page = 0; page < pages; ++page)
            for (int i = 0; i < (page + 1 < pages ? perPage : perPage - 5); ++i)
                totals << printedRow(front, startRow + page * height + i, cost, 5);
    }
    // The area pages without kinds keep their front page without fee rows.
    const QStringList groups = checkTotals(totals, panel, l.kind != L::AreaPagesNoKinds, cost,
                                           single ? QStringLiteral("總  價") : QStringLiteral("總  計"),
                                           single ? std::optional<double>(lines) : std::nullopt);
    if (QTest::currentTestFailed())
        return;

    // The front page's groups carry the numbers and the order of the details' level-1
    // headings (the kind pages' details are numbered per page, the area pages without
    // kinds in small numerals).
    if (!single) {
        QStringList front = groups;
        if (l.kind == L::AreaPagesNoKinds) {
            for (int i = 0; i < front.size(); ++i)
                front[i] = ToChineseNumerals(i + 1).value_or(QString()) + front[i].mid(ToChineseCapitals(i + 1)->size());
        }
        QCOMPARE(headings, front);
    }
}

}   // namespace

class TestPrintFigures : public QObject {
    Q_OBJECT

    QuoteWindowFixture window;   // its folder is every test's; its window is shown by those that print from it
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
        if (!wb.open(window.fx->file(QStringLiteral("templates/") + QString::fromUtf8(layout.templ))))
            return {};
        QuotationPrint(wb, stats, in).run();
        const QString file = out.filePath(QStringLiteral("p%1.xlsx").arg(QDateTime::currentMSecsSinceEpoch()));
        return wb.saveAs(file) ? file : QString();
    }

private slots:
    void init()
    {
        window.openFolder(0x0FFF);
        QVERIFY(window.fx && window.fx->ok());
        stats = Database::open(window.fx->file(Config::StatsDbFile), Config::statsDbPassword(), nullptr);
        QVERIFY(stats.isOpen());
    }
    void cleanup()
    {
        stats.close();
        window.close();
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
        // Each layout read as the customer reads it, every figure through its cell's
        // number format, and added up by hand.
        QFETCH(int, layout);
        QFETCH(QString, quotation);
        const Layout &l = Layouts[layout];
        const Quotation q = quotations().value(quotation);
        const QList<GridRow> view = rootView(q.leaves);
        const Panel panel = panelOf(view, q);
        const QString file = print(l, view, panel.pe);
        QVERIFY(!file.isEmpty());
        checkPrinted(file, l, panel);
    }

    void reportAndWorkbookAgree_data()
    {
        QTest::addColumn<QString>("quotation");
        for (const QString &q : quotations().keys())
            QTest::newRow(qPrintable(q)) << q;
    }
    void reportAndWorkbookAgree()
    {
        // The report tables add up as the workbooks do, and show row for row what
        // 工種首頁(估價) shows (it groups as the report prints do in a document with areas).
        QFETCH(QString, quotation);
        const Quotation q = quotations().value(quotation);
        const QList<GridRow> view = rootView(q.leaves);
        const Panel panel = panelOf(view, q);
        const PageEnd &pe = panel.pe;
        const QString file = print(Layouts[1], view, pe);

        Database report = Database::open(window.fx->file(Config::ReportDbFile), QString(), nullptr);
        QVERIFY(report.isOpen());
        QVERIFY(FillStatTable(stats, view, IgnoreDbError));
        QVERIFY(FillReportFrontPage(report, stats, ReportHeader{}, pe, false, false, IgnoreDbError));
        QVERIFY(NumberStatGroups(stats, -1, false, 2, IgnoreDbError));
        QVERIFY(FillReportDetail(report, stats, ReportHeader{}, true, false, IgnoreDbError));

        const QList<Printed> pfp = reportFrontPage(report);
        checkTotals(pfp, panel, true, false);
        if (QTest::currentTestFailed())
            return;
        // Details: pbody is number, item, unit, quantity, price, amount, remark.
        const Recordset body = report.query(QStringLiteral("SELECT * FROM \"pbody\""), {}, IgnoreDbError);
        QList<Printed> pbody;
        for (const QVariantList &r : body.rows())
            if (r.value(1).toString() != QStringLiteral(" "))
                pbody << Printed{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                 r.value(3).toString(), r.value(5).toString()};
        checkDetails(pbody, panel, true, false);
        if (QTest::currentTestFailed())
            return;

        // Row for row the same texts and figures as the workbook shows them.
        auto figure = [](const QString &t) { return t.isEmpty() || !t.at(0).isDigit() ? t : NumberText(num(t)); };
        const Shown frontPage(file, 1);
        QStringList fromReport, fromWorkbook;
        for (const Printed &p : pfp)
            if (!p.item.trimmed().isEmpty() && !p.item.contains(QStringLiteral("新台幣")))
                fromReport << QStringList{p.no, p.item, p.unit, figure(p.qty), figure(p.amount)}.join("|");
        const int pages = countBreaks(file, 1) + 1;
        for (int page = 0; page < pages; ++page)
            for (int i = 0; i < (page + 1 < pages ? 30 : 25); ++i) {   // the last page's remarks left out
                const Printed p = printedRow(frontPage, 8 + page * 39 + i, false);
                if (!p.item.isEmpty() && !p.item.contains(QStringLiteral("新台幣")))
                    fromWorkbook << QStringList{p.no, p.item, p.unit, figure(p.qty), figure(p.amount)}.join("|");
            }
        QCOMPARE(fromWorkbook, fromReport);

        const Shown detail(file, 2);
        fromReport.clear();
        fromWorkbook.clear();
        for (const QVariantList &r : body.rows())
            if (r.value(1).toString() != QStringLiteral(" "))
                fromReport << QStringList{r.value(0).toString(), r.value(1).toString().trimmed(), figure(r.value(3).toString()),
                                          figure(r.value(4).toString()), figure(r.value(5).toString())}
                                  .join("|");
        for (int r = 8; r < 8 + 5 * 39; ++r)
            if ((r - 8) % 39 < 30 && (!detail.text(r, 1).isEmpty() || !detail.text(r, 2).isEmpty()))
                fromWorkbook << QStringList{detail.text(r, 1), detail.text(r, 2).trimmed(), figure(detail.text(r, 4)),
                                            figure(detail.text(r, 5)), figure(detail.text(r, 6))}
                                    .join("|");
        QCOMPARE(fromWorkbook, fromReport);
        report.close();
    }

    // The issue's quotation, typed into the root of a tree that holds nothing else: 根項一
    // 1 × 1000 and 根項二 2 × 500, a design fee of 5 % of the total, tax and a discount of
    // 100, so 合計 2,100 and 總計 2,105. Opened and printed by every command of the print
    // menu, as the user prints: each line is printed once, the front page lists the
    // lines as a group of their own, named as the root, and its groups add up to 合計.
    void rootLinesPrintFromTheWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("layout");   // checked in full as figuresAgree checks it; none for a blank print
        const char *rows[][3] = {
            {"mPs", "PrintNF/單張報價單.xlsx", "單張估價"},    {"mPss", "PrintNF/單張報價單.xlsx", "單張無階層"},
            {"mPa", "PrintQ/報價單.xlsx", "區域首頁"},         {"mPnw", "PrintQ/報價單.xlsx", "不印工種"},
            {"mAs", "PrintQ/報價單.xlsx", "區域分頁"},         {"mPw", "PrintQ/報價單.xlsx", "工種首頁"},
            {"mPwa", "PrintQ/報價單.xlsx", "分離區域"},        {"mWs", "PrintQ/報價單.xlsx", "工種分頁"},
            {"mPas", "PrintS/空白報價單.xlsx", ""},            {"mPws", "PrintS/空白報價單.xlsx", ""},
            {"mPwaS", "PrintS/空白報價單.xlsx", ""},           {"mPwsb", "PrintQ/報價單.xlsx", ""},
            {"mPac", "PrintC/成本分析.xlsx", "區域首頁成本"},  {"mPwc", "PrintC/成本分析.xlsx", "工種首頁成本"},
            {"mPwac", "PrintC/成本分析.xlsx", "分離區域成本"},
        };
        for (const auto &r : rows)
            QTest::newRow(r[0]) << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]) << QString::fromUtf8(r[2]);
    }
    void rootLinesPrintFromTheWindow()
    {
        QFETCH(QString, command);
        QFETCH(QString, templ);
        QFETCH(QString, layout);
        QuoteDocument doc;
        doc.customer = QStringLiteral("王大明");
        doc.treePaths = {RootName};
        doc.lines = {line("根項一", "1", "1000", "1000", "600", "600", "1.67", "", "", "式"),
                     line("根項二", "2", "500", "1000", "300", "600", "1.67", "", "", "式")};
        for (GridRow &r : doc.lines)
            r[LineCol::Path] = RootName;
        doc.pageEnd.design.included = Qt::Checked;
        doc.pageEnd.design.factor = QStringLiteral("0.05");
        doc.pageEnd.discount = QStringLiteral("-100");
        const QString saved = out.filePath(QStringLiteral("根項.vsk"));
        QVERIFY(saveQuoteDocument(saved, doc));

        window.showWindow();
        frmQ &w = *window.w;
        DialogScript script;
        script.expectOpenFile(saved);
        w.mOpen->trigger();
        QVERIFY(script.verify());
        QAction *print = w.findChild<QAction *>(command);
        QVERIFY(print && print->isEnabled());
        qputenv("VOSK_SPREADSHEET", "true");
        script.expectOpenFile(window.fx->file(QStringLiteral("templates/") + templ));
        print->trigger();
        qunsetenv("VOSK_SPREADSHEET");
        QVERIFY(script.verify());
        const Panel panel{w.lbSumT->text(), w.frmPe->values()};
        QCOMPARE(panel.sum, QStringLiteral("2000"));
        QCOMPARE(panel.pe.total, QStringLiteral("2100"));
        QCOMPARE(panel.pe.quoteTotal, QStringLiteral("2105"));
        const QString file = drive(w).LastWorkbookPath();
        QVERIFY(!file.isEmpty());

        // Each line once on the details.
        const auto found = std::find_if(Layouts.begin(), Layouts.end(),
                                        [&layout](const Layout &l) { return layout == QString::fromUtf8(l.name); });
        const bool single = command == QStringLiteral("mPs") || command == QStringLiteral("mPss");
        {
            Workbook wb;
            QVERIFY(wb.open(file));
            const Worksheet detail = wb.sheet(single ? 1 : 2);
            QMap<QString, int> printed;
            for (int r = 1; r <= 200; ++r)
                for (int c = 1; c <= 12; ++c)
                    if (detail.text(r, c).startsWith(QStringLiteral("根項")))
                        ++printed[detail.text(r, c)];
            QCOMPARE(printed, (QMap<QString, int>{{"根項一", 1}, {"根項二", 1}}));
        }
        if (found != Layouts.end()) {
            checkPrinted(file, *found, panel);
        } else {
            // A blank print: the lines' group on the front page, without an amount.
            const Shown front(file, 1);
            QList<Printed> groups;
            for (int i = 0; i < 25; ++i)
                if (const Printed p = printedRow(front, 8 + i, false); isGroup(p))
                    groups << p;
            QCOMPARE(groups.size(), 1);
            QCOMPARE(groups[0].no + groups[0].item, QStringLiteral("壹") + RootName);
            QCOMPARE(groups[0].amount, QString());
        }
        QFile::remove(file);
    }

    // A firm's day: yesterday's quotation reopened, a 管理費 of 4.7 % of the total set in
    // the page-end panel, the panel closed again (or left open), then the lines changed.
    // The panel, the front page, the report and the saved document all carry the fee of
    // the new 合計, and the printed rate times the printed groups is the printed fee.
    void feeFollowsTheLines_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("panelShown");
        for (bool shown : {false, true})
            for (const char *edit : {"cell edit", "item pick", "row delete", "rescale", "leaf removed"})
                QTest::addRow("%s, panel %s", edit, shown ? "shown" : "hidden") << QString::fromUtf8(edit) << shown;
    }
    void feeFollowsTheLines()
    {
        QFETCH(QString, edit);
        QFETCH(bool, panelShown);
        QVERIFY(Shared.MainDb.insertRow("t2w", {"木作", "地板", 1, "坪", 1000, 1.3}, IgnoreDbError));
        QuoteDocument yesterday;
        yesterday.customer = QStringLiteral("王先生");
        const QString wood = P("Ｑ.客廳.木作"), paint = P("Ｑ.客廳.油漆"), bedroom = P("Ｑ.臥室.木作");
        yesterday.treePaths = {wood, paint, bedroom};
        auto at = [](const QString &path, GridRow r) {
            r[LineCol::Path] = path;
            return r;
        };
        yesterday.lines = {at(wood, line("櫃", "8.5", "15000", "127500", "10000", "85000", "1.5", "", "", "式")),
                           at(wood, line("天花板", "1", "96240", "96240", "80200", "80200", "1.2", "", "", "式")),
                           at(paint, line("乳膠漆", "1", "75000", "75000", "41000", "41000", "1.83", "", "", "式")),
                           at(bedroom, line("衣櫃", "1", "84000", "84000", "52000", "52000", "1.62", "", "", "式"))};
        const QString file = out.filePath(QStringLiteral("王宅.vsk"));
        QVERIFY(saveQuoteDocument(file, yesterday));

        Shared.UserRights = 0x0FFF;
        frmQ w;
        w.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        DialogScript script;
        script.expectOpenFile(file);
        w.mOpen->trigger();
        QVERIFY(script.verify());
        QCOMPARE(w.lbSumT->text(), QStringLiteral("382740"));

        // The fee set in the panel: ticked, titled, 依總價, the rate typed as a percentage.
        frmPe &pe = *w.frmPe;
        QTest::mouseClick(w.cmdPe, Qt::LeftButton);
        QVERIFY(pe.isVisible());
        QTest::mouseClick(pe.ckD, Qt::LeftButton);
        QTest::mouseClick(pe.tD, Qt::LeftButton);
        keyIntoFocus(Qt::Key_A, Qt::ControlModifier);
        typeIntoFocus(QStringLiteral("管理費"));
        QTest::mouseClick(pe.txtdx, Qt::LeftButton);
        typeIntoFocus(QStringLiteral("4.7%"));
        keyIntoFocus(Qt::Key_Tab);
        QCOMPARE(pe.txtdx->text(), QStringLiteral("0.047"));
        QCOMPARE(pe.txtDp->text(), QStringLiteral("382740"));
        QCOMPARE(pe.txtDt->text(), QStringLiteral("17989"));
        if (!panelShown)
            QTest::mouseClick(w.cmdPe, Qt::LeftButton);
        QCOMPARE(pe.isVisible(), panelShown);

        // The edit, in the leaf 客廳‧木作 as the user makes it.
        auto treePress = [&w](const QString &key, Qt::MouseButton button) {
            QTreeWidgetItem *item = w.tv->node(key);
            QVERIFY2(item, qPrintable(key));
            w.tv->scrollToItem(item);
            QTest::mouseClick(w.tv->viewport(), button, {}, w.tv->visualItemRect(item).center());
        };
        auto press = [&w](int row, int col, Qt::MouseButton button = Qt::LeftButton) {
            const QModelIndex i = w.hfgQ->model()->index(row - 1, col);
            w.hfgQ->scrollTo(i);
            QTest::mouseClick(w.hfgQ->viewport(), button, {}, w.hfgQ->visualRect(i).center());
        };
        treePress(wood, Qt::LeftButton);
        QCOMPARE(w.lbPath->text(), wood);
        if (edit == QLatin1String("cell edit")) {
            press(1, LineCol::Qty);
            QCOMPARE(QApplication::focusWidget(), w.txt);
            typeIntoFocus(QStringLiteral("10"));
            QCOMPARE(drive(w).doc().GTxM(1, LineCol::Amount), QStringLiteral("150000"));
        } else if (edit == QLatin1String("item pick")) {
            press(2, LineCol::Item);   // the last row: ten more rows below it
            press(3, LineCol::Item);
            QVERIFY(w.T->isVisible());
            QTest::mouseClick(w.c, Qt::LeftButton);
            QVERIFY(w.Ls->isVisible());
            const auto found = w.Ls->findItems(QStringLiteral("地板"), Qt::MatchExactly);
            QVERIFY(!found.isEmpty());
            QTest::mouseClick(w.Ls->viewport(), Qt::LeftButton, {}, w.Ls->visualItemRect(found.first()).center());
            QCOMPARE(drive(w).doc().GTxM(3, LineCol::Amount), QStringLiteral("1300"));
        } else if (edit == QLatin1String("row delete")) {
            press(2, LineCol::Selector);
            press(2, LineCol::Selector, Qt::RightButton);
            QVERIFY(w.mQ->isVisible());
            w.mQ->hide();
            w.mDelQ->trigger();
            QCOMPARE(drive(w).doc().GTxM(2, LineCol::Item), QString());
        } else if (edit == QLatin1String("rescale")) {
            script.expectInput(QStringLiteral("請輸入金額"), QStringLiteral("250000"));
            QTest::mouseDClick(w.lbSum, Qt::LeftButton);
            QVERIFY(script.verify());
        } else {
            treePress(paint, Qt::RightButton);
            QVERIFY(w.mTV->isVisible());
            w.mTV->hide();
            script.expectMessage(QStringLiteral("確定刪除 (") + paint + ')', Dialogs::Answer::Yes);
            w.mDelN->trigger();
            QVERIFY(script.verify());
            QVERIFY(!drive(w).doc().tree.find(paint));
        }

        // The new 合計: the lines as they would be saved, summed afresh.
        ExactSum lines;
        for (const GridRow &r : drive(w).doc().committedLines())
            lines.add(WholeMoney(r.value(LineCol::Amount)));
        const QString sum = NumberText(lines.value());
        QVERIFY2(sum != QStringLiteral("382740"), "the edit changed no amount");
        const QString fee = NumberText(RoundProduct(lines.value(), 0.047));

        // The panel at once, before any print.
        QCOMPARE(pe.txtDp->text(), sum);
        QCOMPARE(pe.txtDt->text(), fee);
        QCOMPARE(pe.lbNtax->text(), NumberText(lines.value() + ReadNumber(fee)));

        // 區域首頁(估價), read as the customer reads it.
        qputenv("VOSK_SPREADSHEET", "true");
        script.expectOpenFile(window.fx->file(QStringLiteral("templates/PrintQ/報價單.xlsx")));
        w.mPa->trigger();
        QVERIFY(script.verify());
        qunsetenv("VOSK_SPREADSHEET");
        const Panel panel{sum, pe.values()};
        QCOMPARE(panel.pe.design.base, sum);
        QCOMPARE(panel.pe.design.fee, fee);
        {
            const Shown front(drive(w).LastWorkbookPath(), 1);
            QList<Printed> rows;
            for (int i = 0; i < 25; ++i)
                rows << printedRow(front, 8 + i, false);
            ExactSum groups;
            for (const Printed &p : rows)
                if (isGroup(p))
                    groups.add(num(p.amount));
            QCOMPARE(sumText(groups), sum);
            checkTotals(rows, panel, true, false);
            const auto feeRow = std::find_if(rows.begin(), rows.end(), [](const Printed &p) {
                return p.item == QStringLiteral("管理費");
            });
            QVERIFY(feeRow != rows.end());
            QCOMPARE(feeRow->qty, QStringLiteral("4.7%"));
            QCOMPARE(NumberText(num(feeRow->amount)), fee);
        }
        if (QTest::currentTestFailed())
            return;
        QFile::remove(drive(w).LastWorkbookPath());

        // The report's front page.
        QVERIFY(drive(w).FillReportFrontPage());
        {
            Database report = Database::open(window.fx->file(Config::ReportDbFile), QString(), nullptr);
            QVERIFY(report.isOpen());
            checkTotals(reportFrontPage(report), panel, true, false);
            report.close();
        }
        if (QTest::currentTestFailed())
            return;

        // The saved document holds the same page end, and reads back to it.
        const QString saved = out.filePath(QStringLiteral("王宅 今天.vsk"));
        script.expectSaveFile(saved);
        w.mSaveF->trigger();
        QVERIFY(script.verify());
        QuoteDocument back;
        QCOMPARE(loadQuoteDocument(saved, &back), LoadResult::Loaded);
        QCOMPARE(back.pageEnd, panel.pe);
        script.expectOpenFile(saved);   // saved: nothing to ask
        w.mOpen->trigger();
        QVERIFY(script.verify());
        QCOMPARE(pe.values(), panel.pe);
        QCOMPARE(w.lbSumT->text(), sum);
    }

    // Figures as older files hold them print as the window shows them: a stored document
    // opened (the figures it writes plainly told), a rate typed into the page-end panel,
    // then 區域首頁(估價) and the report's front page. Each printed line shows the window's
    // figures, and everything adds up.
    void olderFiguresPrintAsShown_data()
    {
        QTest::addColumn<GridRow>("stored");   // the first line as the file holds it
        QTest::addColumn<QString>("taxRate");  // as the file holds it
        QTest::addColumn<QString>("rate");     // typed as the design fee's rate by total
        QTest::addColumn<QString>("shown");    // 數量|單價|金額 of that line in the window
        QTest::addColumn<QString>("sum");      // 合計
        QTest::addColumn<bool>("rewritten");   // the open tells figures written plainly
        QTest::newRow("picked cost as a single, small rate")
            << line("鋼構", "1", "1.6E+07", "1.6E+07", "1.234568E+07", "1.234568E+07", "1.3", "", "", "噸")
            << "5%" << "0.00001" << "1|1.6E+07|1.6E+07" << "16025000" << false;
        QTest::newRow("grouped") << line("櫃", "1", "1,000,000", "1,000,000", "800,000", "800,000", "1.25", "", "", "式")
                                 << "5%" << "0.1" << "1|1000000|1000000" << "1025000" << true;
        QTest::newRow("full width, a control character before the tax rate")
            << line("櫃", "２", "５００", "１０００", "", "", "", "", "", "式") << QStringLiteral("\x01") + "5%" << "4.7%"
            << "2|500|1000" << "26000" << true;
        QTest::newRow("small figures") << line("螺絲", "3", "0.00001", "0", "1.5E-07", "4.5E-07", "66.67", "", "", "支")
                                       << "5%" << "0.0001%" << "3|0.00001|0" << "25000" << false;
    }
    void olderFiguresPrintAsShown()
    {
        QFETCH(GridRow, stored);
        QFETCH(QString, taxRate);
        QFETCH(QString, rate);
        QFETCH(QString, shown);
        QFETCH(QString, sum);
        QFETCH(bool, rewritten);
        const QString wood = QStringLiteral("Ｑ‧客廳‧木作");
        QuoteDocument older;
        older.treePaths = {wood};
        older.lines = {stored, priced("門", "25000")};
        for (GridRow &r : older.lines)
            r[LineCol::Path] = wood;
        older.pageEnd.taxRate = taxRate;
        const QString file = out.filePath(QStringLiteral("older.vsk"));
        QVERIFY(saveQuoteDocument(file, older));

        window.showWindow();
        frmQ &w = *window.w;
        DialogScript script;
        script.expectOpenFile(file);
        if (rewritten)
            script.expectMessage(QStringLiteral("已改為一般數字")).containing().withIcon(Dialogs::Icon::Warning);
        w.mOpen->trigger();
        QVERIFY(script.verify());
        QCOMPARE(drive(w).doc().hfgQ.value(0).mid(LineCol::Qty, 3).join('|'), shown);
        QCOMPARE(w.lbSumT->text(), sum);

        frmPe &pe = *w.frmPe;
        QTest::mouseClick(w.cmdPe, Qt::LeftButton);
        QVERIFY(pe.isVisible());
        QCOMPARE(pe.cbTax->currentText(), QStringLiteral("5%"));
        QTest::mouseClick(pe.ckD, Qt::LeftButton);
        QTest::mouseClick(pe.txtdx, Qt::LeftButton);
        typeIntoFocus(rate);
        keyIntoFocus(Qt::Key_Tab);
        QVERIFY(script.verify());
        QCOMPARE(pe.txtdx->text(), NumberText(*ReadTypedNumber(rate, true)));
        QCOMPARE(pe.txtDt->text(), NumberText(RoundProduct(ReadNumber(sum), *ReadTypedNumber(rate, true))));

        qputenv("VOSK_SPREADSHEET", "true");
        script.expectOpenFile(window.fx->file(QStringLiteral("templates/PrintQ/報價單.xlsx")));
        w.mPa->trigger();
        QVERIFY(script.verify());
        qunsetenv("VOSK_SPREADSHEET");
        const Panel panel{sum, pe.values()};
        {
            const Shown front(drive(w).LastWorkbookPath(), 1);
            QList<Printed> rows;
            for (int i = 0; i < 25; ++i)
                rows << printedRow(front, 8 + i, false);
            checkTotals(rows, panel, true, false);
            const Shown detail(drive(w).LastWorkbookPath(), 2);
            int r = 8;
            while (r < 60 && detail.text(r, 2) != stored[LineCol::Item])
                ++r;
            QVERIFY2(r < 60, "the line is not printed");
            QStringList printed, inWindow;
            for (int c = 0; c < 3; ++c) {
                printed << NumberText(num(detail.text(r, 4 + c)));
                inWindow << NumberText(ReadNumber(shown.section('|', c, c)));
            }
            // 金額 prints whole, as the window counts it.
            inWindow[2] = NumberText(RoundTo(ReadNumber(inWindow[2]), 0));
            QCOMPARE(printed, inWindow);
        }
        if (QTest::currentTestFailed())
            return;
        QFile::remove(drive(w).LastWorkbookPath());

        QVERIFY(drive(w).FillReportFrontPage());
        Database report = Database::open(window.fx->file(Config::ReportDbFile), QString(), nullptr);
        QVERIFY(report.isOpen());
        checkTotals(reportFrontPage(report), panel, true, false);
        report.close();
    }

    void unusedKindsPrintNoEmptyPage()
    {
        // Forty work kinds without lines beside one kind of 25 lines: the details fill
        // one page block, and no further block is copied for the empty kinds.
        window.showWindow();
        frmQ &w = *window.w;
        drive(w).doc().addNodes(drive(w).doc().tree.root(), {QStringLiteral("客廳")}, false, false);
        QStringList kinds;
        for (int i = 1; i <= 41; ++i)
            kinds << QStringLiteral("工種%1").arg(i);
        drive(w).doc().addNodes(drive(w).doc().tree.find(QStringLiteral("Ｑ‧客廳")), kinds, true, false);
        w.ShowNode(drive(w).doc().tree.find(QStringLiteral("Ｑ‧客廳‧工種1")));
        QList<GridRow> rows;
        for (int i = 1; i <= 25; ++i)
            rows << priced(QStringLiteral("品%1").arg(i), QStringLiteral("100"));
        drive(w).setLines(rows);
        qputenv("VOSK_SPREADSHEET", "true");
        DialogScript script;
        script.expectOpenFile(window.fx->file(QStringLiteral("templates/PrintQ/報價單.xlsx")));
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

    void headingLinesPrintNoZeros_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QList<int>>("figureColumns");   // 數量 .. the last figure
        QTest::addColumn<int>("remarkColumn");
        QTest::newRow("區域首頁") << 0 << QList<int>{4, 5, 6} << 7;
        QTest::newRow("區域首頁成本") << 4 << QList<int>{4, 5, 6, 7, 8, 9} << 10;
    }
    void headingLinesPrintNoZeros()
    {
        QFETCH(int, layout);
        QFETCH(QList<int>, figureColumns);
        QFETCH(int, remarkColumn);
        const Quotation q = quotations().value(QStringLiteral("heading lines"));
        const QList<GridRow> view = rootView(q.leaves);
        const QString file = print(Layouts[layout], view, panelOf(view, q).pe);
        Workbook wb;
        QVERIFY(wb.open(file));
        const Worksheet d = wb.sheet(2);
        // 壹 客廳, 一 木作, then the lines from row 10: a name, a line, a remark, a line
        // typed with 數量 0, a name.
        QCOMPARE(tx(d, 10, 2), QStringLiteral("一、木作工程"));
        QCOMPARE(tx(d, 12, remarkColumn), QStringLiteral("以下另計"));
        QCOMPARE(tx(d, 14, 2), QStringLiteral("二、油漆工程"));
        for (int row : {10, 12, 14})
            for (int c : figureColumns)
                QVERIFY2(tx(d, row, c).isEmpty(), qPrintable(QStringLiteral("row %1 column %2: %3").arg(row).arg(c).arg(tx(d, row, c))));
        QCOMPARE(tx(d, 13, 4), QStringLiteral("0"));   // typed
        QCOMPARE(tx(d, 13, 5), QStringLiteral("500"));
    }
};

VOSK_TEST_MAIN(TestPrintFigures)
#include "test_print_figures.moc"
