// The label and record-list prints as a firm prints them: through the shipped templates
// and through templates a firm made of them (other column widths, font sizes and faces,
// other paper). The written workbooks are converted to PDF by LibreOffice (one run for
// all) and read back word by word, each word with its box on the page. Every word of
// every cell must be drawn inside its own row (a row too short for its wrapped text cuts
// the top lines), no label may have its lines on two pages, and a remark taller than a
// row can be prints whole on the rows below its record's.
#include "TestSupport.h"
#include "../platform/XlsxFixture.h"

#include "platform/database/Database.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/Worksheet.h"
#include "records/RecordPrints.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const int Customers = 150;
const int ListRecords = 36;   // the customer lists print the first of them
const int Staff = 30;
const int LongRemark = 7;     // the customer whose remark is taller than a row can be

QString number(int n) { return QStringLiteral("C%1").arg(n, 4, 10, QLatin1Char('0')); }
QString postcode(int n) { return QStringLiteral("2%1").arg(n, 4, 10, QLatin1Char('0')); }

// Long names in capital Latin letters, long words, Latin and Chinese mixed, Chinese alone.
QString name(int n)
{
    const QString id = QStringLiteral("N%1").arg(n, 4, 10, QLatin1Char('0'));
    switch (n % 6) {
    case 0: return id + QStringLiteral(" PACIFIC HORIZON ARCHITECTURE AND RENOVATION GROUP LTD.");
    case 1: return id + QStringLiteral(" MOMENTUM WORKSHOP INTERIOR DESIGN CO., LTD.");
    case 2: return QStringLiteral("大明%1室內設計裝修工程有限公司").arg(n);
    case 3: return QStringLiteral("台北 MOMENTUM %1 設計 WORKSHOP 有限公司 INTERIOR 裝修工程").arg(n);
    case 4: return id + QStringLiteral(" WILLIAMSON-SMYTHE INTERCONTINENTAL-REFURBISHMENT ASSOCIATES");
    default: return id + QStringLiteral(" GOLDEN DRAGON 室內裝修設計工程有限公司 BRANCH OFFICE");
    }
}

// Addresses of about 70 characters, with blanks, and without: broken after '-' only.
QString address(int n)
{
    switch (n % 4) {
    case 0: return QStringLiteral("新北市板橋區文化路一段三百八十八巷十二弄%1號十五樓之三（大樓管理室代收）").arg(n);
    case 1: return QStringLiteral("台北市;信義區松仁路%1號").arg(n);
    case 2: return QStringLiteral("NO. %1, LANE 388, SEC. 1, WENHUA RD., BANQIAO DIST., NEW TAIPEI CITY 220").arg(n);
    default: return QStringLiteral("No.%1-3,Lane388,Sec.1,Wenhua-Rd.,Banqiao-Dist.,New-Taipei-City220,Taiwan").arg(n);
    }
}

QString contact(int n)
{
    static const QStringList contacts{QString(), QStringLiteral("王大明"),
                                      QStringLiteral("MR. JONATHAN WILLIAMSON-SMITH"), QStringLiteral("陳小姐")};
    return contacts[n % 4];
}

QString email(int n)
{
    return n % 2 ? QStringLiteral("wellington-smythe%1@momentum-workshop-interior.com.tw").arg(n)
                 : QStringLiteral("service.center%1@horizon-design.com.tw").arg(n);
}

// Seven lines of 24 characters (the remark box takes line breaks) for one customer.
QString remark(int n)
{
    if (n != LongRemark)
        return n % 3 ? QString() : QStringLiteral("請於三日內回覆。\n電話：02-2345-6789");
    QStringList lines;
    for (int i = 1; i <= 7; ++i)
        lines << QStringLiteral("R%1今天到府丈量客廳與主臥室確認天花板高度").arg(i, 4, 10, QLatin1Char('0'));
    return lines.join(QLatin1Char('\n'));
}

// A firm's change to the shipped label and list templates.
struct FirmTemplate {
    QString name;
    double width = 0;   // every column's width in characters; 0 keeps the template's
    QString face;       // every font's face; empty keeps it
    int size = 0;       // every font's size in points; 0 keeps it
    int paper = 0;      // the paper's number; 0 keeps it
    int labelScale = 0; // the label sheet's print scale (so that three labels fit across)
    QString ownPaper;   // the paper's own size, as paperWidth/paperHeight attributes
};

const QList<FirmTemplate> &firmTemplates()
{
    static const QList<FirmTemplate> templates{
        {QStringLiteral("shipped")},
        {QStringLiteral("width 16"), 16},
        {QStringLiteral("width 17"), 17},
        {QStringLiteral("width 21"), 21},
        {QStringLiteral("width 24"), 24},
        {QStringLiteral("width 32"), 32, {}, 0, 0, 80},
        {QStringLiteral("9 pt"), 0, {}, 9},
        {QStringLiteral("13 pt"), 0, {}, 13, 0, 80},
        {QStringLiteral("sans CJK face"), 0, QStringLiteral("Noto Sans CJK TC")},
        {QStringLiteral("monospaced face"), 0, QStringLiteral("DejaVu Sans Mono"), 0, 0, 80},
        {QStringLiteral("B4 paper"), 0, {}, 0, 12},
        {QStringLiteral("B5 paper"), 0, {}, 0, 13, 75},
        {QStringLiteral("own paper size"), 0, {}, 0, 0, 75, QStringLiteral("paperWidth=\"200mm\" paperHeight=\"230mm\"")},
    };
    return templates;
}

// The shipped template `from` as the firm changed it, written to `to`.
bool makeFirmTemplate(const QString &from, const QString &to, const FirmTemplate &t, bool labels)
{
    QMap<QString, QByteArray> parts = readParts(from);
    QString styles = QString::fromUtf8(parts.value(QStringLiteral("xl/styles.xml")));
    QString sheet = QString::fromUtf8(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    if (styles.isEmpty() || sheet.isEmpty())
        return false;
    if (t.size)
        styles.replace(QRegularExpression(QStringLiteral("<sz val=\"[0-9.]+\"/>")), QStringLiteral("<sz val=\"%1\"/>").arg(t.size));
    if (!t.face.isEmpty())
        styles.replace(QRegularExpression(QStringLiteral("<name val=\"[^\"]*\"/>")), QStringLiteral("<name val=\"%1\"/>").arg(t.face));
    if (t.width)
        sheet.replace(QRegularExpression(QStringLiteral(" width=\"[0-9.]+\"")), QStringLiteral(" width=\"%1\"").arg(t.width));
    if (t.paper)
        sheet.replace(QRegularExpression(QStringLiteral("paperSize=\"\\d+\"")), QStringLiteral("paperSize=\"%1\"").arg(t.paper));
    if (!t.ownPaper.isEmpty())
        sheet.replace(QStringLiteral("<pageSetup "), QStringLiteral("<pageSetup %1 ").arg(t.ownPaper));
    if (labels && t.labelScale)
        sheet.replace(QRegularExpression(QStringLiteral("scale=\"\\d+\"")), QStringLiteral("scale=\"%1\"").arg(t.labelScale));
    parts[QStringLiteral("xl/styles.xml")] = styles.toUtf8();
    parts[QStringLiteral("xl/worksheets/sheet1.xml")] = sheet.toUtf8();
    return XlsxFixture::writeParts(to, parts);
}

// A written list as LibreOffice is to convert it: on one page long and wide enough for
// every row and column, so that each row's place on the page follows from the heights
// alone (the spreadsheet's own page breaks of a list are not what is tested here).
bool onOneLongPage(const QString &xlsx)
{
    QMap<QString, QByteArray> parts = readParts(xlsx);
    QString sheet = QString::fromUtf8(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    static const QRegularExpression setup(QStringLiteral("<pageSetup [^>]*/>"));
    if (!sheet.contains(setup))
        return false;
    sheet.replace(setup, QStringLiteral("<pageSetup paperWidth=\"1000mm\" paperHeight=\"3000mm\"/>"));
    parts[QStringLiteral("xl/worksheets/sheet1.xml")] = sheet.toUtf8();
    return XlsxFixture::writeParts(xlsx, parts);
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(240000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct PdfWord {
    int page;   // from 1
    double top, bottom;
    QString text;
};

// The words of a PDF, page by page, with their boxes (pdftotext -bbox).
QList<PdfWord> pdfWords(const QString &pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(3).isNull() && m.captured(1).isNull()) {
            ++page;
            continue;
        }
        QString text = m.captured(3);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words << PdfWord{page, m.captured(1).toDouble(), m.captured(2).toDouble(), text};
    }
    return words;
}

// The characters of texts, blanks left out, in one order, so that what a row holds can
// be compared with what was drawn in it whatever the order of its lines and cells.
QString characters(const QStringList &texts)
{
    QString all = texts.join(QString()).remove(QRegularExpression(QStringLiteral("\\s")));
    std::sort(all.begin(), all.end());
    return all;
}

// A printed sheet as the workbook lays it out: each row's height and texts, the rows that
// start a page, the top margin and the scale.
struct SheetGeometry {
    QList<double> heights;         // heights[r - 1] is row r's, in points
    QMap<int, QStringList> texts;  // each row's cell texts
    QList<int> pageStarts;         // the first row of each page, from row 1
    double top = 0;                // points
    double scale = 1;

    // The page and the band of a row on it.
    int page(int row) const
    {
        int p = 0;
        while (p + 1 < pageStarts.size() && pageStarts[p + 1] <= row)
            ++p;
        return p + 1;
    }
    double rowTop(int row) const
    {
        double y = top;
        for (int r = pageStarts[page(row) - 1]; r < row; ++r)
            y += heights[r - 1] * scale;
        return y;
    }
};

SheetGeometry geometry(const QString &xlsx)
{
    SheetGeometry g;
    Workbook wb;
    if (!wb.open(xlsx))
        return g;
    const Worksheet sheet = wb.sheet(1);
    auto doc = readXml(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    const pugi::xml_node ws = doc->child("worksheet");
    int lastRow = 0, lastColumn = 0;
    for (pugi::xml_node r : ws.child("sheetData").children("row"))
        for (pugi::xml_node c : r.children("c")) {
            lastRow = qMax(lastRow, r.attribute("r").as_int());
            lastColumn = qMax(lastColumn, CellRange::fromName(QString::fromUtf8(c.attribute("r").value())).left);
        }
    for (int r = 1; r <= lastRow + 1; ++r) {
        g.heights << sheet.rowHeight(r);
        for (int c = 1; c <= lastColumn; ++c)
            if (const QString text = sheet.text(r, c); !text.isEmpty())
                g.texts[r] << text;
    }
    g.top = ws.child("pageMargins").attribute("top").as_double() * 72;
    g.scale = ws.child("pageSetup").attribute("scale").as_double(100) / 100;
    g.pageStarts << 1;
    for (pugi::xml_node b : ws.child("rowBreaks").children("brk"))
        g.pageStarts << b.attribute("id").as_int() + 1;
    return g;
}

// Where a row's drawn words do not match its cells: every word must lie inside the band
// of the row it is drawn in, and the words of a row's band must be its cells' texts.
QStringList misplacedWords(const QList<PdfWord> &words, const SheetGeometry &g)
{
    QStringList problems;
    const int lastRow = int(g.heights.size());
    QMap<int, QStringList> drawn;
    for (const PdfWord &w : words) {
        const double middle = (w.top + w.bottom) / 2;
        int row = 0;
        for (int r = 1; r <= lastRow && !row; ++r)
            if (g.page(r) == w.page && middle >= g.rowTop(r) && middle < g.rowTop(r) + g.heights[r - 1] * g.scale)
                row = r;
        if (!row) {
            problems << QStringLiteral("page %1: \"%2\" at %3 lies in no row").arg(w.page).arg(w.text).arg(w.top);
            continue;
        }
        const double top = g.rowTop(row), bottom = top + g.heights[row - 1] * g.scale;
        if (w.top < top - 0.75 || w.bottom > bottom + 0.75)
            problems << QStringLiteral("row %1: \"%2\" drawn at %3-%4 outside %5-%6")
                            .arg(row).arg(w.text).arg(w.top).arg(w.bottom).arg(top).arg(bottom);
        drawn[row] << w.text;
    }
    for (int r = 1; r <= lastRow; ++r)
        if (characters(drawn.value(r)) != characters(g.texts.value(r)))
            problems << QStringLiteral("row %1 drew \"%2\" for \"%3\"")
                            .arg(r).arg(drawn.value(r).join(QLatin1Char(' ')), g.texts.value(r).join(QStringLiteral(" | ")));
    return problems;
}

QString report(const QStringList &problems)
{
    return QStringLiteral("%1 problems:\n").arg(problems.size()) + problems.mid(0, 20).join(QLatin1Char('\n'));
}

} // namespace

class TestRecordPrintPages : public QObject {
    Q_OBJECT

    QTemporaryDir out_;
    QStringList labelPrints_, listPrints_;   // file base names
    QString staffPrint_;
    QList<QList<LabelNotWhole>> notWhole_;
    QString longRemark_;

    QString file(const QString &name) const { return out_.filePath(name); }

private slots:
    void initTestCase()
    {
        for (const char *tool : {"soffice", "pdftotext"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                VOSK_SKIP_UNLESS_CI(qPrintable(QStringLiteral("%1 is not installed (scripts/setup)").arg(QLatin1String(tool))));
        QVERIFY(out_.isValid());
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        {
            DbError e;
            WriteLock t(Shared.MainDb, &e);
            QVERIFY2(t.isHeld(), qPrintable(e.description));
            for (int n = 1; n <= Customers; ++n)
                QVERIFY2(Shared.MainDb.execute(
                             QStringLiteral("INSERT INTO \"客戶\" (\"客戶編號\", \"客戶名稱\", \"公司地址\", \"連絡人\", "
                                            "\"郵遞區號\", \"電子郵件\", \"備註\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {number(n), name(n), address(n), contact(n), postcode(n), email(n), remark(n)}, &e),
                         qPrintable(e.description));
            for (int n = 1; n <= Staff; ++n)
                QVERIFY2(Shared.MainDb.execute(
                             QStringLiteral("INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\", \"地址\", \"電子郵件\") "
                                            "VALUES (?, ?, ?, ?, ?)"),
                             {QStringLiteral("S%1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral("王大明%1").arg(n),
                              QStringLiteral("Wellington-Smythe %1").arg(n), address(n * 2), email(2 * n + 1)}, &e),
                         qPrintable(e.description));
            QVERIFY2(t.commit(&e), qPrintable(e.description));
        }
        longRemark_ = remark(LongRemark);

        const QList<SheetCell> labels = LabelCells(Shared.MainDb, 1, IgnoreDbError);
        QCOMPARE(labels.size(), 4 * Customers);
        const QStringList listColumns{QStringLiteral("客戶編號"), QStringLiteral("客戶名稱"), QStringLiteral("公司地址"),
                                      QStringLiteral("電子郵件"), QStringLiteral("備註")};
        const QList<QStringList> listRows = FieldListRows(Shared.MainDb, 1, listColumns, IgnoreDbError).mid(0, ListRecords);
        QCOMPARE(listRows.size(), ListRecords);
        QStringList files;
        for (int i = 0; i < firmTemplates().size(); ++i) {
            const FirmTemplate &t = firmTemplates()[i];
            const QString labelTemplate = file(QStringLiteral("label-template-%1.xlsx").arg(i));
            const QString listTemplate = file(QStringLiteral("list-template-%1.xlsx").arg(i));
            QVERIFY(makeFirmTemplate(fx.file(QStringLiteral("Pother/Label.xlsx")), labelTemplate, t, true));
            QVERIFY(makeFirmTemplate(fx.file(QStringLiteral("Pother/客戶資料.xlsx")), listTemplate, t, false));

            Workbook labelBook;
            QVERIFY(labelBook.open(labelTemplate));
            Worksheet labelSheet = labelBook.sheet(1);
            notWhole_ << WriteLabels(labelSheet, labels);
            labelPrints_ << QStringLiteral("labels-%1").arg(i);
            QVERIFY(labelBook.saveAs(file(labelPrints_.last() + QStringLiteral(".xlsx"))));

            Workbook listBook;
            QVERIFY(listBook.open(listTemplate));
            Worksheet listSheet = listBook.sheet(1);
            WriteFieldList(listSheet, listColumns, listRows);
            listPrints_ << QStringLiteral("list-%1").arg(i);
            QVERIFY(listBook.saveAs(file(listPrints_.last() + QStringLiteral(".xlsx"))));
            QVERIFY(onOneLongPage(file(listPrints_.last() + QStringLiteral(".xlsx"))));
            files << file(labelPrints_.last() + QStringLiteral(".xlsx")) << file(listPrints_.last() + QStringLiteral(".xlsx"));
        }

        // The staff list of the shipped template, with long e-mail addresses and addresses.
        const QStringList staffColumns{QStringLiteral("員工編號"), QStringLiteral("中文姓名"), QStringLiteral("英文姓名"),
                                       QStringLiteral("地址"), QStringLiteral("電子郵件")};
        Workbook staffBook;
        QVERIFY(staffBook.open(fx.file(QStringLiteral("Pother/員工資料.xlsx"))));
        Worksheet staffSheet = staffBook.sheet(1);
        WriteFieldList(staffSheet, staffColumns, FieldListRows(Shared.MainDb, 3, staffColumns, IgnoreDbError));
        staffPrint_ = QStringLiteral("staff");
        QVERIFY(staffBook.saveAs(file(QStringLiteral("staff.xlsx"))));
        QVERIFY(onOneLongPage(file(QStringLiteral("staff.xlsx"))));
        files << file(QStringLiteral("staff.xlsx"));

        // One LibreOffice run for every workbook, with a profile of its own.
        QProcess soffice;
        soffice.start(QStringLiteral("soffice"),
                      QStringList{QStringLiteral("--headless"),
                                  QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(file(QStringLiteral("profile"))).toString(),
                                  QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), out_.path()}
                          + files);
        QVERIFY(soffice.waitForFinished(280000));
        QCOMPARE(soffice.exitCode(), 0);
        if (qEnvironmentVariableIsSet("VOSK_KEEP_PAGES")) {   // to look at the pages
            out_.setAutoRemove(false);
            qInfo() << "pages kept in" << out_.path();
        }
    }

    void wordsInsideTheirRows_data()
    {
        QTest::addColumn<QString>("print");
        for (int i = 0; i < firmTemplates().size(); ++i) {
            QTest::newRow(qPrintable(QStringLiteral("labels, ") + firmTemplates()[i].name)) << labelPrints_.value(i);
            QTest::newRow(qPrintable(QStringLiteral("customer list, ") + firmTemplates()[i].name)) << listPrints_.value(i);
        }
        QTest::newRow("staff list with e-mail addresses") << staffPrint_;
    }
    void wordsInsideTheirRows()
    {
        QFETCH(QString, print);
        const SheetGeometry g = geometry(file(print + QStringLiteral(".xlsx")));
        QVERIFY(!g.heights.isEmpty());
        const QList<PdfWord> words = pdfWords(file(print + QStringLiteral(".pdf")));
        QVERIFY(!words.isEmpty());
        // The spreadsheet broke the pages where the workbook says, and nowhere else.
        QCOMPARE(words.last().page, int(g.pageStarts.size()));
        const QStringList problems = misplacedWords(words, g);
        QVERIFY2(problems.isEmpty(), qPrintable(report(problems)));
    }

    void labelsWholeOnOnePage_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < firmTemplates().size(); ++i)
            QTest::newRow(qPrintable(firmTemplates()[i].name)) << i;
    }
    void labelsWholeOnOnePage()
    {
        QFETCH(int, index);
        // Every label fits its rows and its page: none to tell the user of.
        QCOMPARE(notWhole_.value(index), QList<LabelNotWhole>());
        // A label's postcode (its first line) and its number (its last) on one page, for
        // every customer; the pages break only above a label row.
        QMap<QString, int> pageOf;
        for (const PdfWord &w : pdfWords(file(labelPrints_[index] + QStringLiteral(".pdf"))))
            pageOf[w.text] = w.page;
        QStringList split;
        for (int n = 1; n <= Customers; ++n) {
            QVERIFY2(pageOf.contains(postcode(n)) && pageOf.contains(number(n)), qPrintable(number(n)));
            if (pageOf[postcode(n)] != pageOf[number(n)])
                split << QStringLiteral("%1: pages %2 and %3").arg(number(n)).arg(pageOf[postcode(n)]).arg(pageOf[number(n)]);
        }
        QVERIFY2(split.isEmpty(), qPrintable(QStringLiteral("%1 labels split: ").arg(split.size()) + split.join(QStringLiteral("; "))));
        const SheetGeometry g = geometry(file(labelPrints_[index] + QStringLiteral(".xlsx")));
        QVERIFY2(g.pageStarts.size() > 3, qPrintable(QString::number(g.pageStarts.size())));
        for (int row : g.pageStarts.mid(1))
            QVERIFY2((row - 2) % 5 == 0, qPrintable(QString::number(row)));
    }

    void remarkTallerThanARowPrintsWhole_data()
    {
        QTest::addColumn<QString>("print");
        for (int i = 0; i < firmTemplates().size(); ++i)
            QTest::newRow(qPrintable(firmTemplates()[i].name)) << listPrints_.value(i);
    }
    void remarkTallerThanARowPrintsWhole()
    {
        QFETCH(QString, print);
        // A remark taller than a row can be goes on in the rows below its record's, which
        // hold nothing else; drawn, each of those rows shows its piece whole
        // (wordsInsideTheirRows). In the shipped template it is that tall.
        Workbook wb;
        QVERIFY(wb.open(file(print + QStringLiteral(".xlsx"))));
        const Worksheet sheet = wb.sheet(1);
        int row = 3;
        while (row < 1000 && sheet.text(row, 1) != number(LongRemark))
            ++row;
        QVERIFY(row < 1000);
        QStringList pieces{sheet.text(row, 5)};
        while (sheet.text(++row, 1).isEmpty() && !sheet.text(row, 5).isEmpty()) {
            for (int column = 2; column <= 4; ++column)
                QVERIFY(sheet.text(row, column).isEmpty());
            pieces << sheet.text(row, 5);
        }
        if (print == listPrints_.first())
            QVERIFY2(pieces.size() > 1, "the remark did not go on below its record");
        // Every character in its order (a piece's own line breaks kept; where a piece ends
        // the row ends).
        QCOMPARE(pieces.join(QString()).remove(u'\n'), QString(longRemark_).remove(u'\n'));
        QCOMPARE(sheet.text(row, 1), number(LongRemark + 1));
    }
};

VOSK_TEST_MAIN(TestRecordPrintPages)
#include "test_record_print_pages.moc"
