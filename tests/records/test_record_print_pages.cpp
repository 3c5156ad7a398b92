// The label and record-list prints as a firm prints them: the written workbooks are
// converted to PDF by LibreOffice (one run for both) and read back word by word, each
// word with its box on the page. Every word of every cell must be drawn inside its own
// row (a row too short for its wrapped text cuts the top lines), and no label may have
// its lines on two pages.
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

const int Customers = 520;
const int ListRows = 60;   // the record list prints the first of them

QString number(int n) { return QStringLiteral("C%1").arg(n, 4, 10, QLatin1Char('0')); }
QString postcode(int n) { return QStringLiteral("2%1").arg(n, 4, 10, QLatin1Char('0')); }

// Long names in capital Latin letters, Latin and Chinese mixed, and Chinese alone.
QString name(int n)
{
    const QString id = QStringLiteral("N%1").arg(n, 4, 10, QLatin1Char('0'));
    switch (n % 4) {
    case 0: return id + QStringLiteral(" MOMENTUM WORKSHOP INTERIOR DESIGN CO., LTD.");
    case 1: return id + QStringLiteral(" GOLDEN DRAGON 室內裝修設計工程有限公司 BRANCH OFFICE");
    case 2: return QStringLiteral("大明%1室內設計裝修工程有限公司").arg(n);
    default: return QStringLiteral("台北 MOMENTUM %1 設計 WORKSHOP 有限公司 INTERIOR 裝修工程").arg(n);
    }
}

QString address(int n)
{
    switch (n % 3) {
    case 0: return QStringLiteral("新北市板橋區文化路一段三百八十八巷十二弄%1號十五樓之三（大樓管理室代收）").arg(n);
    case 1: return QStringLiteral("台北市;信義區松仁路%1號").arg(n);
    default: return QStringLiteral("NO. %1, LANE 388, SEC. 1, WENHUA RD., BANQIAO DIST., NEW TAIPEI CITY 220").arg(n);
    }
}

QString contact(int n)
{
    static const QStringList contacts{QString(), QStringLiteral("王大明"),
                                      QStringLiteral("MR. JONATHAN WILLIAMSON-SMITH"), QStringLiteral("陳小姐")};
    return contacts[n % 4];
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

// A printed sheet as the workbook lays it out: each row's height, the rows that start a
// page, the top margin and the scale.
struct SheetGeometry {
    QList<double> heights;   // heights[r - 1] is row r's, in points
    QList<int> pageStarts;   // the first row of each page, from row 1
    double top = 0;          // points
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

SheetGeometry geometry(const QString &xlsx, int lastRow)
{
    SheetGeometry g;
    Workbook wb;
    if (!wb.open(xlsx))
        return g;
    const Worksheet sheet = wb.sheet(1);
    for (int r = 1; r <= lastRow; ++r)
        g.heights << sheet.rowHeight(r);
    auto doc = readXml(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    const pugi::xml_node ws = doc->child("worksheet");
    g.top = ws.child("pageMargins").attribute("top").as_double() * 72;
    g.scale = ws.child("pageSetup").attribute("scale").as_double(100) / 100;
    g.pageStarts << 1;
    for (pugi::xml_node b : ws.child("rowBreaks").children("brk"))
        g.pageStarts << b.attribute("id").as_int() + 1;
    return g;
}

// Where a row's drawn words do not match its cells: every word must lie inside the band
// of the row it is drawn in, and the words of a row's band must be its cells' texts.
QStringList misplacedWords(const QList<PdfWord> &words, const SheetGeometry &g, const QMap<int, QStringList> &rows)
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
        if (characters(drawn.value(r)) != characters(rows.value(r)))
            problems << QStringLiteral("row %1 drew \"%2\" for \"%3\"")
                            .arg(r).arg(drawn.value(r).join(QLatin1Char(' ')), rows.value(r).join(QStringLiteral(" | ")));
    return problems;
}

} // namespace

class TestRecordPrintPages : public QObject {
    Q_OBJECT

    QTemporaryDir out_;
    QList<SheetCell> labels_;
    QStringList listColumns_;
    QList<QStringList> listRows_;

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
            for (int n = 1; n <= Customers; ++n)
                QVERIFY2(Shared.MainDb.execute(
                             QStringLiteral("INSERT INTO \"客戶\" (\"客戶編號\", \"客戶名稱\", \"公司地址\", \"連絡人\", \"郵遞區號\") "
                                            "VALUES (?, ?, ?, ?, ?)"),
                             {number(n), name(n), address(n), contact(n), postcode(n)}, &e),
                         qPrintable(e.description));
            QVERIFY2(t.commit(&e), qPrintable(e.description));
        }

        labels_ = LabelCells(Shared.MainDb, 1, IgnoreDbError);
        QCOMPARE(labels_.size(), 4 * Customers);
        Workbook labelBook;
        QVERIFY(labelBook.open(fx.file(QStringLiteral("Pother/Label.xlsx"))));
        Worksheet labelSheet = labelBook.sheet(1);
        WriteLabels(labelSheet, labels_);
        QVERIFY(labelBook.saveAs(file(QStringLiteral("labels.xlsx"))));

        listColumns_ = QStringList{QStringLiteral("客戶編號"), QStringLiteral("客戶名稱"), QStringLiteral("公司地址"),
                                   QStringLiteral("連絡人")};
        listRows_ = FieldListRows(Shared.MainDb, 1, listColumns_, IgnoreDbError).mid(0, ListRows);
        QCOMPARE(listRows_.size(), ListRows);
        Workbook listBook;
        QVERIFY(listBook.open(fx.file(QStringLiteral("Pother/客戶資料.xlsx"))));
        Worksheet listSheet = listBook.sheet(1);
        WriteFieldList(listSheet, listColumns_, listRows_);
        QVERIFY(listBook.saveAs(file(QStringLiteral("list.xlsx"))));

        // One LibreOffice run for both workbooks, with a profile of its own.
        QProcess soffice;
        soffice.start(QStringLiteral("soffice"),
                      {QStringLiteral("--headless"),
                       QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(file(QStringLiteral("profile"))).toString(),
                       QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), out_.path(),
                       file(QStringLiteral("labels.xlsx")), file(QStringLiteral("list.xlsx"))});
        QVERIFY(soffice.waitForFinished(280000));
        QCOMPARE(soffice.exitCode(), 0);
        if (qEnvironmentVariableIsSet("VOSK_KEEP_PAGES")) {   // to look at the pages
            out_.setAutoRemove(false);
            qInfo() << "pages kept in" << out_.path();
        }
    }

    void labelWordsInsideTheirRows()
    {
        const int lastRow = labels_.last().row + 1;
        const SheetGeometry g = geometry(file(QStringLiteral("labels.xlsx")), lastRow);
        QVERIFY(!g.heights.isEmpty());
        QMap<int, QStringList> rows;
        for (const SheetCell &c : labels_)
            rows[c.row] << c.text;
        const QList<PdfWord> words = pdfWords(file(QStringLiteral("labels.pdf")));
        QVERIFY(!words.isEmpty());
        // The spreadsheet broke the pages where the workbook says, and nowhere else.
        QCOMPARE(words.last().page, int(g.pageStarts.size()));
        const QStringList problems = misplacedWords(words, g, rows);
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems:\n").arg(problems.size()) + problems.mid(0, 20).join(QLatin1Char('\n'))));
    }

    void labelsWholeOnOnePage()
    {
        // A label's postcode (its first line) and its number (its last) on one page, for
        // every customer; the pages break only above a label row.
        QMap<QString, int> pageOf;
        for (const PdfWord &w : pdfWords(file(QStringLiteral("labels.pdf"))))
            pageOf[w.text] = w.page;
        QStringList split;
        for (int n = 1; n <= Customers; ++n) {
            QVERIFY2(pageOf.contains(postcode(n)) && pageOf.contains(number(n)), qPrintable(number(n)));
            if (pageOf[postcode(n)] != pageOf[number(n)])
                split << QStringLiteral("%1: pages %2 and %3").arg(number(n)).arg(pageOf[postcode(n)]).arg(pageOf[number(n)]);
        }
        QVERIFY2(split.isEmpty(), qPrintable(QStringLiteral("%1 labels split: ").arg(split.size()) + split.join(QStringLiteral("; "))));
        const SheetGeometry g = geometry(file(QStringLiteral("labels.xlsx")), labels_.last().row + 1);
        QVERIFY2(g.pageStarts.size() > 10, qPrintable(QString::number(g.pageStarts.size())));
        for (int row : g.pageStarts.mid(1))
            QVERIFY2((row - 2) % 5 == 0, qPrintable(QString::number(row)));
    }

    void listWordsInsideTheirRows()
    {
        const QString xlsx = file(QStringLiteral("list.xlsx"));
        const int lastRow = 2 + ListRows;
        SheetGeometry g = geometry(xlsx, lastRow);
        QVERIFY(!g.heights.isEmpty());
        QMap<int, QStringList> rows;
        rows[1] << QStringLiteral("客戶資料");
        rows[2] = listColumns_;
        for (int i = 0; i < listRows_.size(); ++i)
            rows[3 + i] = listRows_[i];
        const QList<PdfWord> words = pdfWords(file(QStringLiteral("list.pdf")));
        QVERIFY(!words.isEmpty());
        // The spreadsheet breaks the list's pages itself: a page starts with the row of the
        // first record number on it.
        static const QRegularExpression recordNumber(QStringLiteral("^C(\\d{4})$"));
        QMap<int, int> firstRecord;   // page → row
        for (const PdfWord &w : words)
            if (const auto m = recordNumber.match(w.text); m.hasMatch()) {
                const int row = 2 + m.captured(1).toInt();
                firstRecord[w.page] = qMin(firstRecord.value(w.page, row), row);
            }
        for (int page = 2; page <= words.last().page; ++page) {
            QVERIFY2(firstRecord.contains(page), qPrintable(QString::number(page)));
            g.pageStarts << firstRecord[page];
        }
        const QStringList problems = misplacedWords(words, g, rows);
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems:\n").arg(problems.size()) + problems.mid(0, 20).join(QLatin1Char('\n'))));
    }
};

VOSK_TEST_MAIN(TestRecordPrintPages)
#include "test_record_print_pages.moc"
