// The saved quotation: the text written for a window state, what the reader makes of
// it (including files the writers never produce), recent entries, template protection.
#include "platform/textfile/TextFile.h"
#include "quotation/editor/QuoteTree.h"
#include "quotation/files/QuoteDocument.h"
#include "quotation/files/RecentFiles.h"
#include "quotation/files/TemplateProtection.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

// Registers QuoteDocument and PageEnd as metatypes so the data-driven tests below can declare
// columns of these types with QTest::addColumn and read them back with QFETCH.
Q_DECLARE_METATYPE(QuoteDocument)
Q_DECLARE_METATYPE(PageEnd)

static QString P(const QString &dotted)
{
    // Replaces every '.' with U+2027, so tests can write paths with plain dots: P("Ｑ.客廳") gives
    // "Ｑ‧客廳", the form Example holds. A name that itself holds a '.' cannot be built this way,
    // which is why deepPaths joins its names with PathSeparator instead.
    return QString(dotted).replace(QLatin1Char('.'), QChar(0x2027));
}

// Fills cells in order from LineCol::Item onward, so row(p, {"a"}) sets only the item and leaves
// every later column as emptyGridRow has it. Eleven cells run up to VocabItem, the last field of a
// grid line. The list must not hold more cells than there are columns after Item.
static GridRow row(const QString &path, const QStringList &cells)
{
    GridRow r = emptyGridRow();
    r[LineCol::Path] = path;
    for (int i = 0; i < cells.size(); ++i)
        r[LineCol::Item + i] = cells[i];
    return r;
}

// Written with CR LF. As a line list its zero-based indexes are the ones the tests patch: 0 the
// kind line, 1 [Title], 2–8 the header values, 9 the line the reader skips, 10 [Tree], 11–13 the
// paths, 15 [Grid], 16–18 the rows of twelve '|'-separated fields, 20 [PageEndPs], 21–25 the five
// remarks, 27 [D&L], 28 and 29 the two fee lines, 30 the ':'-separated totals, and 31 the flags.
// That makes 32 lines in all.
static const QString Example = QStringLiteral(
    "0n\r\n[Title]\r\n新客戶\r\n住宅裝修\r\n\r\n住宅\r\n911005_\r\n\r\n91/10/05\r\n\r\n"
    "[Tree]\r\nＱ‧客廳‧木作\r\nＱ‧客廳‧油漆\r\nＱ‧臥室‧油漆\r\n\r\n"
    "[Grid]\r\n"
    "Ｑ‧客廳‧木作|天花板|平頂|坪|1|300|300|200|200|1.5||天花板\r\n"
    "Ｑ‧客廳‧油漆|牆面|乳膠漆|坪|2|100|200|70|140|1.43||牆面\r\n"
    "Ｑ‧臥室‧油漆|牆面|乳膠漆|坪|3|100|300|70|210|1.43|含批土|牆面\r\n\r\n"
    "[PageEndPs]\r\n工期約二十天\r\n\r\n\r\n\r\n\r\n\r\n"
    "[D&L]\r\n設計費,True,,,\r\n監工費,True,,,\r\n800:5%:40:840::840\r\n0,0,1\r\n");

static QStringList exampleLines()
{
    // documentLines ends a line at each CR, so the final CR LF leaves no empty trailing entry.
    return documentLines(Example);
}

// The example's content as the window would hand it to the writer.
static QuoteDocument exampleDocument()
{
    // Salesperson and address stay empty, matching the empty header lines. Every page-end field
    // not set here must equal what the reader takes from Example's fee, totals and flag lines,
    // because compare checks the whole PageEnd.
    QuoteDocument d;
    d.customer = QStringLiteral("新客戶");
    d.project = QStringLiteral("住宅裝修");
    d.category = QStringLiteral("住宅");
    d.number = QStringLiteral("911005_");
    d.date = QStringLiteral("91/10/05");
    d.treePaths = {P("Ｑ.客廳.木作"), P("Ｑ.客廳.油漆"), P("Ｑ.臥室.油漆")};
    d.lines = {row(P("Ｑ.客廳.木作"), {"天花板", "平頂", "坪", "1", "300", "300", "200", "200", "1.5", "", "天花板"}),
               row(P("Ｑ.客廳.油漆"), {"牆面", "乳膠漆", "坪", "2", "100", "200", "70", "140", "1.43", "", "牆面"}),
               row(P("Ｑ.臥室.油漆"), {"牆面", "乳膠漆", "坪", "3", "100", "300", "70", "210", "1.43", "含批土", "牆面"})};
    d.pageEnd.remarks[0] = QStringLiteral("工期約二十天");
    d.pageEnd.total = QStringLiteral("800");
    d.pageEnd.tax = QStringLiteral("40");
    d.pageEnd.totalWithTax = QStringLiteral("840");
    d.pageEnd.quoteTotal = QStringLiteral("840");
    return d;
}

// Compares field by field, so a failure names the field that differs. The closing == covers the
// PageEnd members not listed, such as tax, discount and flags. A QCOMPARE failing in here returns
// only from this helper, and the failure is still recorded for the running test.
static void compare(const QuoteDocument &a, const QuoteDocument &b)
{
    QCOMPARE(a.kindsOnly, b.kindsOnly);
    QCOMPARE(a.customer, b.customer);
    QCOMPARE(a.project, b.project);
    QCOMPARE(a.salesperson, b.salesperson);
    QCOMPARE(a.category, b.category);
    QCOMPARE(a.number, b.number);
    QCOMPARE(a.address, b.address);
    QCOMPARE(a.date, b.date);
    QCOMPARE(a.treePaths, b.treePaths);
    QCOMPARE(a.lines, b.lines);
    QCOMPARE(a.pageEnd.remarks, b.pageEnd.remarks);
    QCOMPARE(a.pageEnd.design, b.pageEnd.design);
    QCOMPARE(a.pageEnd.supervision, b.pageEnd.supervision);
    QVERIFY(a.pageEnd == b.pageEnd);
}

// A file's lines read back from what the writer made of the document, through the
// file layer's bytes as a file holds them.
static QuoteDocument throughBytes(const QuoteDocument &d, QByteArray *bytes = nullptr)
{
    // Runs the document through the same steps a save and an open take: writer lines, file bytes,
    // decoded text, split lines, reader.
    const QByteArray b = TextFile::encodeLines(writeQuoteDocument(d));
    if (bytes)
        *bytes = b;
    QuoteDocument back;
    // Starts the page end from PageEnd's defaults, because the reader keeps a field's prior value
    // wherever its line is missing or does not convert (see pageEndVariants).
    back.pageEnd = PageEnd{};
    // A failed read only warns. The partly read document is returned anyway, and the caller's
    // compare then reports what differs.
    if (!readQuoteDocument(documentLines(TextFile::decodeText(b)), &back))
        qWarning("document not read back");
    return back;
}

class TestQuoteDocument : public QObject {
    Q_OBJECT
private slots:
    // Checks three things in turn. Reading Example gives exampleDocument. Writing it back gives
    // the same lines. Encoding those lines gives exactly Example's CP950 bytes, with no byte order
    // mark because every character fits the single-byte-table encoding.
    void exampleReadsAndWritesTheSameBytes()
    {
        QuoteDocument d;
        QVERIFY(readQuoteDocument(exampleLines(), &d));
        compare(d, exampleDocument());
        QCOMPARE(writeQuoteDocument(d), exampleLines());
        QCOMPARE(TextFile::encodeLines(writeQuoteDocument(d)), *TextFile::toCp950(Example));
    }

    void roundTrip_data()
    {
        // utf8 states whether the encoded bytes must start with the UTF-8 byte order mark, the
        // form the file layer uses for text that CP950 cannot hold.
        QTest::addColumn<QuoteDocument>("doc");
        QTest::addColumn<bool>("utf8");

        QTest::newRow("areas") << exampleDocument() << false;

        // A kinds-only document with two-level paths. Two rows share a leaf, and one row gives
        // fewer cells, leaving the rest empty.
        QuoteDocument kinds;
        kinds.kindsOnly = true;
        kinds.treePaths = {P("Ｑ.木作"), P("Ｑ.油漆")};
        kinds.lines = {row(P("Ｑ.木作"), {"櫃", "", "尺", "3", "10", "30"}),
                       row(P("Ｑ.木作"), {"門", "", "樘", "1", "5", "5"}),
                       row(P("Ｑ.油漆"), {"牆面"})};
        QTest::newRow("kinds only") << kinds << false;

        // The same shape as a new document: the root alone, and one line with no path.
        QuoteDocument empty;
        empty.treePaths = {RootName};
        empty.lines = {emptyGridRow()};
        QTest::newRow("empty document") << empty << false;

        // Every page-end field is set, including a partly checked supervision fee, an empty tax
        // rate and a negative discount. The numbers agree (200000 × 0.1 = 20000, 30 × 2000 =
        // 60000, 280800 + 14040 = 294840, and less the 1000 discount, 293840); the test checks
        // only that they come back unchanged.
        QuoteDocument fees = exampleDocument();
        PageEnd &pe = fees.pageEnd;
        pe.remarks = {"一", "二", "三", "四", "五"};
        pe.design = {Qt::Checked, "設計規劃費", true, "200000", "0.1", "20000"};
        pe.supervision = {Qt::PartiallyChecked, "監工", false, "30", "2000", "60000"};
        pe.taxIncluded = Qt::Unchecked;
        pe.taxRate = "";
        pe.discount = "-1000";
        pe.total = "280800";
        pe.tax = "14040";
        pe.totalWithTax = "294840";
        pe.quoteTotal = "293840";
        QTest::newRow("page end values") << fees << false;

        // Characters the row expects to fall outside Big5 (an extension ideograph, an emoji,
        // symbols) must switch the file to UTF-8 and still read back as written.
        QuoteDocument wide = exampleDocument();
        wide.customer = QStringLiteral("林㐀先生😀");
        wide.lines[1][LineCol::Remark] = QStringLiteral("• 含・施工");
        wide.pageEnd.remarks[4] = QStringLiteral("♥ 保固一年");
        QTest::newRow("texts outside big5") << wide << true;

        // Heading texts, a tab, leading and trailing spaces, quotes, a tilde and percent signs
        // inside values must all survive, so the writer may neither trim nor reinterpret them.
        QuoteDocument odd = exampleDocument();
        odd.address = QStringLiteral("  台北市[Tree]\t路  ");
        odd.lines[0][LineCol::Spec] = QStringLiteral("[PageEndPs]");
        odd.lines[0][LineCol::Remark] = QStringLiteral("含\"引號\"及'單引號' ～ 100%");
        odd.pageEnd.remarks[1] = QStringLiteral("[D&L]");
        odd.pageEnd.remarks[2] = QStringLiteral("付款: 簽約 30%, 完工 70%");
        QTest::newRow("odd characters") << odd << false;
    }

    void roundTrip()
    {
        QFETCH(QuoteDocument, doc);
        QFETCH(bool, utf8);
        QByteArray bytes;
        // Compares the read-back document with the original and keeps the bytes to check the
        // encoding choice and that the last line is terminated.
        compare(throughBytes(doc, &bytes), doc);
        QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), utf8);
        QVERIFY(bytes.endsWith("\r\n"));
    }

    void newDocumentWritesRootAndElevenSeparators()
    {
        // A default document still writes the root as its only path and one empty grid line.
        QuoteDocument d;   // nothing but the root and the empty buffer
        const QStringList lines = writeQuoteDocument(d);
        // Index 10 holds [Tree] and index 11 the root. Index 13 holds [Grid], followed by one row
        // of eleven bars, which is twelve empty fields. Twenty-eight lines in all, four fewer than
        // Example's three paths and three rows.
        QCOMPARE(lines.mid(10, 2), QStringList({"[Tree]", RootName}));
        QCOMPARE(lines.mid(13, 2), QStringList({"[Grid]", "|||||||||||"}));
        QCOMPARE(lines.size(), 28);
    }

    // A separator inside a value would move every later field on reading: the writer
    // keeps the layout and the value stays recognisable. A lone line feed does not end a
    // line: it comes back where it was.
    void separatorsInsideValuesKeepTheLayout_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("readBack");
        // A bar inside a value comes back as the full-width '｜', so the row keeps its twelve
        // fields. Line feeds, even a lone one or one at either end, come back unchanged. A comma
        // is no separator in the current form and stays as typed.
        QTest::newRow("bar in item") << int(LineCol::Item) << "A|B" << "A｜B";
        QTest::newRow("lf in remark") << int(LineCol::Remark) << "一\n二" << "一\n二";
        QTest::newRow("lf at both ends of size") << int(LineCol::Spec) << "\n一\n" << "\n一\n";
        QTest::newRow("lf alone in item") << int(LineCol::Item) << "\n" << "\n";
        QTest::newRow("comma in hidden item") << int(LineCol::VocabItem) << "a,b" << "a,b";
    }

    void separatorsInsideValuesKeepTheLayout()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, readBack);
        QuoteDocument d = exampleDocument();
        d.lines[0][col] = typed;
        const QuoteDocument back = throughBytes(d);
        QCOMPARE(back.lines.size(), d.lines.size());
        QCOMPARE(back.lines[0][col], readBack);
        // Every other column of the changed row, and the whole next row, must be unchanged, which
        // shows no field shifted.
        for (int c = LineCol::Path; c < LineCol::Count; ++c)
            if (c != col)
                QCOMPARE(back.lines[0][c], d.lines[0][c]);
        QCOMPARE(back.lines[1], d.lines[1]);
    }

    // A line break with a carriage return (an older document's value, a vocabulary text, a
    // header value set by code) is saved, never refused: written as a line feed, which the
    // reader keeps inside its line, it reads back as a line break where it stood, and every
    // other value stays in its place.
    void carriageReturnsAreSavedAsLineBreaks_data()
    {
        QTest::addColumn<QuoteDocument>("doc");
        QTest::addColumn<QuoteDocument>("readBack");
        // Builds both sides of a row from one lambda: put(doc, true) stores the value with its
        // CRs, and put(back, false) stores what the reader should return.
        const auto add = [](const char *name, const std::function<void(QuoteDocument &, bool)> &put) {
            QuoteDocument doc = exampleDocument(), back = exampleDocument();
            put(doc, true);
            put(back, false);
            QTest::newRow(name) << doc << back;
        };
        // `cr`: the text as the value holds it; else as it reads back.
        const auto text = [](bool cr, const char *withCr, const char *withLf) {
            return QString::fromUtf8(cr ? withCr : withLf);
        };
        add("crlf in a cell", [&](QuoteDocument &d, bool cr) {
            d.lines[1][LineCol::Spec] = text(cr, "一\r\n二", "一\n二");
        });
        add("cr in a cell", [&](QuoteDocument &d, bool cr) {
            d.lines[0][LineCol::Remark] = text(cr, "一\r二", "一\n二");
        });
        add("crlf in the customer", [&](QuoteDocument &d, bool cr) {
            d.customer = text(cr, "王\r\n大明", "王\n大明");
        });
        add("address ending in crlf", [&](QuoteDocument &d, bool cr) {
            d.address = text(cr, "台北市信義路五段7號\r\n", "台北市信義路五段7號\n");
        });
        add("date starting with cr", [&](QuoteDocument &d, bool cr) {
            d.date = text(cr, "\r91/10/05", "\n91/10/05");
        });
        // Both the tree path and the line's path change, so the line still sits at a leaf of the
        // tree.
        add("node name with crlf", [&](QuoteDocument &d, bool cr) {
            const QString leaf = P("Ｑ.臥室.") + text(cr, "油\r\n漆", "油\n漆");
            d.treePaths[2] = leaf;
            d.lines[2][LineCol::Path] = leaf;
        });
        add("cr as a remark", [&](QuoteDocument &d, bool cr) {
            d.pageEnd.remarks[2] = text(cr, "\r", "\n");
        });
        add("crlf after the last remark", [&](QuoteDocument &d, bool cr) {
            d.pageEnd.remarks[4] = text(cr, "保固一年\r\n", "保固一年\n");
        });
        add("cr lf mixed in a fee title", [&](QuoteDocument &d, bool cr) {
            d.pageEnd.design.title = text(cr, "設計\r\n\r規劃\n費", "設計\n\n規劃\n費");
        });
    }
    // Goes through a real file, not just bytes in memory. The loaded document, written again, must
    // equal the saved file byte for byte. So a value saved with CRs and the same value saved with
    // LFs produce the same file.
    void carriageReturnsAreSavedAsLineBreaks()
    {
        QFETCH(QuoteDocument, doc);
        QFETCH(QuoteDocument, readBack);
        QTemporaryDir dir;
        const QString path = dir.filePath("報價.vsk");
        QString error;
        QVERIFY2(saveQuoteDocument(path, doc, nullptr, &error), qPrintable(error));
        QuoteDocument back;
        QCOMPARE(loadQuoteDocument(path, &back, &error), LoadResult::Loaded);
        compare(back, readBack);
        // Saved again, it is the same file.
        QByteArray bytes;
        throughBytes(back, &bytes);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    // A value whose text holds a section's heading on a line of its own (a pasted note, an
    // older document's value) reads back as saved: only the document's own lines are
    // headings.
    void headingsInsideValuesReadBack_data()
    {
        // Each value puts a heading after a line feed. The reader keeps that LF inside its line,
        // so the heading is part of a value rather than a line that starts a section. The row "a
        // remark alone" makes the whole value equal to the heading.
        QTest::addColumn<QuoteDocument>("doc");
        const auto add = [](const char *name, const std::function<void(QuoteDocument &)> &put) {
            QuoteDocument doc = exampleDocument();
            put(doc);
            QTest::newRow(name) << doc;
        };
        add("the customer", [](QuoteDocument &d) { d.customer = QStringLiteral("王\n[Tree]"); });
        add("the date", [](QuoteDocument &d) { d.date = QStringLiteral("[Tree]\n[Grid]"); });
        add("a node name", [](QuoteDocument &d) {
            d.treePaths[2] = d.lines[2][LineCol::Path] = P("Ｑ.臥室.油漆\n[Grid]");
        });
        add("a cell", [](QuoteDocument &d) { d.lines[1][LineCol::Remark] = QStringLiteral("一\n[PageEndPs]\n"); });
        add("the last line's cell", [](QuoteDocument &d) { d.lines[2][LineCol::VocabItem] = QStringLiteral("\n[PageEndPs]"); });
        add("a remark", [](QuoteDocument &d) { d.pageEnd.remarks[0] = QStringLiteral("保固一年\n[D&L]"); });
        add("the last remark", [](QuoteDocument &d) { d.pageEnd.remarks[4] = QStringLiteral("[D&L]\n[D&L]"); });
        add("a remark alone", [](QuoteDocument &d) { d.pageEnd.remarks[3] = QStringLiteral("[D&L]"); });
        add("a fee title", [](QuoteDocument &d) { d.pageEnd.design.title = QStringLiteral("設計\n[D&L]"); });
    }
    void headingsInsideValuesReadBack()
    {
        QFETCH(QuoteDocument, doc);
        compare(throughBytes(doc), doc);
    }

    void separatorsInPageEndFields()
    {
        QuoteDocument d = exampleDocument();
        d.pageEnd.design.title = QStringLiteral("設計,規劃");
        d.pageEnd.design.factor = QStringLiteral("0,1");
        d.pageEnd.discount = QStringLiteral("-1:000");
        d.pageEnd.quoteTotal = QStringLiteral("839");
        d.customer = QStringLiteral("王\n大明");
        const QuoteDocument back = throughBytes(d);
        // A comma inside a fee-line field comes back as the full-width '，' and a colon in the
        // totals line as '：'. Later fields keep their places: byTotal stays true, the quote total
        // stays 839, and the project is unshifted despite the line feed in the customer.
        QCOMPARE(back.pageEnd.design.title, QStringLiteral("設計，規劃"));
        QCOMPARE(back.pageEnd.design.byTotal, true);
        QCOMPARE(back.pageEnd.design.factor, QStringLiteral("0，1"));
        QCOMPARE(back.pageEnd.discount, QStringLiteral("-1：000"));
        QCOMPARE(back.pageEnd.quoteTotal, QStringLiteral("839"));
        QCOMPARE(back.customer, QStringLiteral("王\n大明"));
        QCOMPARE(back.project, d.project);
    }

    void documentLinesEndAtCarriageReturns()
    {
        // A lone LF stays inside its line ("b\nc"), while a CR LF or a lone CR ends a line. Only
        // when the text holds no CR at all do LFs end lines. Empty text gives no lines.
        QCOMPARE(documentLines("a\r\nb\nc\r\n\r\nd"), QStringList({"a", "b\nc", "", "d"}));
        QCOMPARE(documentLines("a\rb\r\n"), QStringList({"a", "b"}));
        // a file written without any CR
        QCOMPARE(documentLines("a\nb\n\nc\n"), QStringList({"a", "b", "", "c"}));
        QCOMPARE(documentLines(""), QStringList());
    }

    void lfOnlyFileReads()
    {
        // Example with every CR LF turned into LF holds no CR, so it splits at LFs and reads as
        // the same document.
        QString text = Example;
        text.replace("\r\n", "\n");
        QuoteDocument d;
        QVERIFY(readQuoteDocument(documentLines(text), &d));
        compare(d, exampleDocument());
    }

    // --- what the reader accepts beyond what the writers produce ---

    void kindLine_data()
    {
        // expected -1 means kindsOnly stays unset. The bare "0" and "1" kinds come with the older
        // comma-separated grid of eleven or twelve fields.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("expected");   // -1 unknown
        QTest::addColumn<QString>("gridLine");
        QTest::newRow("0n") << "0n" << 0 << P("Ｑ.客廳.木作|項|規|式|1|2|2|1|1|2|註|項");
        QTest::newRow("1n") << "1n" << 1 << P("Ｑ.客廳.木作|項|規|式|1|2|2|1|1|2|註|項");
        QTest::newRow("older 0, eleven fields") << "0" << 0 << P("Ｑ.客廳.木作,項,規,式,1,2,2,1,1,2,註");
        QTest::newRow("older 1, twelve fields") << "1" << 1 << P("Ｑ.客廳.木作,項,規,式,1,2,2,1,1,2,註,項");
        QTest::newRow("unknown") << "2n" << -1 << P("Ｑ.客廳.木作|項|規|式|1|2|2|1|1|2|註|項");
    }

    void kindLine()
    {
        QFETCH(QString, kind);
        QFETCH(int, expected);
        QFETCH(QString, gridLine);
        QStringList lines = exampleLines();
        lines[0] = kind;
        // Only index 16 carries the row under test. For the comma form, indexes 17 and 18 are
        // converted too, so that every grid row uses the same separator.
        lines[16] = gridLine;
        if (!gridLine.contains('|'))   // the older form's separator on every row
            for (const int i : {17, 18})
                lines[i].replace('|', ',');
        QuoteDocument d;
        QVERIFY(readQuoteDocument(lines, &d));
        if (expected < 0)
            QVERIFY(!d.kindsOnly.has_value());
        else
            QCOMPARE(d.kindsOnly, std::optional<bool>(expected == 1));
        const GridRow r = d.lines[0];
        QCOMPARE(r[LineCol::Path], P("Ｑ.客廳.木作"));
        QCOMPARE(r[LineCol::Remark], QStringLiteral("註"));
        // Eleven separators mean twelve fields, which gives the last field "項" as VocabItem. The
        // eleven-field older row has no such field, so VocabItem is left empty.
        QCOMPARE(r[LineCol::VocabItem], gridLine.count(gridLine.contains('|') ? '|' : ',') == 11
                                            ? QStringLiteral("項") : QString());
        // saved again, it is in the current form
        QCOMPARE(writeQuoteDocument(d)[16].count('|'), 11);
    }

    // A new document's one line has no path; the root alone is a path of its own.
    void linesWithoutPathAndRootAloneRead()
    {
        QuoteDocument empty;
        // The first line has no path at all; the second sits at the root itself.
        empty.lines = {emptyGridRow(), row(RootName, {"a"})};
        QuoteDocument d;
        QVERIFY(readQuoteDocument(writeQuoteDocument(empty), &d));
        // Neither line adds a path beyond the root, and both lines are kept.
        QCOMPARE(d.treePaths, QStringList{RootName});
        QCOMPARE(d.lines.size(), 2);
    }

    void toleratedDepartures()
    {
        QStringList lines = exampleLines();
        // Index 9 may hold any text. A row with two fields is padded with empty cells. A row with
        // fourteen fields keeps only its first twelve, so its eleventh value, "k", lands in
        // VocabItem and "l" and "m" are dropped.
        lines[9] = QStringLiteral("anything");                // the skipped line
        lines[16] = P("Ｑ.客廳.木作|天花板");                   // missing fields
        lines[17] = P("Ｑ.客廳.油漆|a|b|c|d|e|f|g|h|i|j|k|l|m"); // fields beyond twelve
        QuoteDocument d;
        QVERIFY(readQuoteDocument(lines, &d));
        QCOMPARE(d.lines[0], row(P("Ｑ.客廳.木作"), {"天花板"}));
        QCOMPARE(d.lines[1].size(), int(LineCol::Count));
        QCOMPARE(d.lines[1][LineCol::VocabItem], QStringLiteral("k"));
    }

    void pageEndVariants_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<PageEnd>("expected");
        // The page end as the window held it before the open. Rows whose lines are missing or do
        // not convert expect these values to survive the read.
        const PageEnd start = [] {
            PageEnd pe;
            pe.taxIncluded = Qt::Unchecked;   // as the window had it before the open
            pe.design.title = "舊設計費";
            return pe;
        }();
        const QStringList ex = exampleLines();
        PageEnd fromExample = exampleDocument().pageEnd;

        // Ends after the grid's empty line, so every page-end field keeps its prior value.
        QStringList noPageEnd = ex.mid(0, 20);
        QTest::newRow("no page end") << noPageEnd << start;

        QStringList closedByHeading = ex;
        // Without the empty line, the grid ends at the [PageEndPs] heading itself and the page end
        // still reads in full.
        closedByHeading.removeAt(19);   // the empty line after the grid
        QTest::newRow("grid closed by [PageEndPs]") << closedByHeading << fromExample;

        QStringList sixth = ex;
        // An extra remark line before [D&L] is skipped; only five remarks are kept.
        sixth.insert(26, "第六則");
        QTest::newRow("sixth remark dropped") << sixth << fromExample;

        // Drops the totals and flag lines: remarks and the design title are read, while totals,
        // tax and flags keep their prior values.
        QStringList endsAfterFees = ex.mid(0, ex.size() - 2);
        PageEnd feesOnly = start;
        feesOnly.remarks = fromExample.remarks;
        feesOnly.design.title = "設計費";
        QTest::newRow("ends after the fee lines") << endsAfterFees << feesOnly;

        QStringList shortFields = ex;
        // Lines with fewer fields set only the fields they hold. Here that is a design title,
        // supervision byTotal false with base 30, total 900 with rate 10%, and a first flag of 1
        // giving a checked design fee. "x" leaves its flag as it was.
        shortFields[ex.size() - 4] = "設計";
        shortFields[ex.size() - 3] = "監工費,0,30";
        shortFields[ex.size() - 2] = "900:10%";
        shortFields[ex.size() - 1] = "1,x";
        PageEnd partial = start;
        partial.remarks = fromExample.remarks;
        partial.design.title = "設計";
        partial.supervision.byTotal = false;
        partial.supervision.base = "30";
        partial.total = "900";
        partial.taxRate = "10%";
        partial.design.included = Qt::Checked;
        QTest::newRow("missing trailing fields") << shortFields << partial;

        QStringList badValues = ex;
        // "maybe" is no boolean, so design.byTotal keeps the example's value. A first flag of 2
        // gives PartiallyChecked. 7 converts to no check state, so that field is left as it was.
        badValues[ex.size() - 4] = "設計費,maybe,1,2,3";
        badValues[ex.size() - 1] = "2,7,1";
        PageEnd bad = fromExample;
        bad.design.base = "1";
        bad.design.factor = "2";
        bad.design.fee = "3";
        bad.design.included = Qt::PartiallyChecked;
        QTest::newRow("flags that do not convert") << badValues << bad;
    }

    void pageEndVariants()
    {
        QFETCH(QStringList, lines);
        QFETCH(PageEnd, expected);
        QuoteDocument d;
        // Starts the document as start does, so that the expected values in each row hold.
        d.pageEnd.taxIncluded = Qt::Unchecked;
        d.pageEnd.design.title = "舊設計費";
        QVERIFY(readQuoteDocument(lines, &d));
        QCOMPARE(d.pageEnd.remarks, expected.remarks);
        QCOMPARE(d.pageEnd.design, expected.design);
        QCOMPARE(d.pageEnd.supervision, expected.supervision);
        QCOMPARE(d.pageEnd.total, expected.total);
        QCOMPARE(d.pageEnd.taxRate, expected.taxRate);
        QCOMPARE(d.pageEnd.taxIncluded, expected.taxIncluded);
        QVERIFY(d.pageEnd == expected);
        // No page-end variant may change the three grid lines.
        QCOMPARE(d.lines.size(), 3);
    }

    // Each refusal names its fault and the line it stands on.
    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("reason");
        const QStringList ex = exampleLines();
        const QString underQ = QStringLiteral("的階層不在「Ｑ」之下。");
        QTest::newRow("empty file") << QStringList() << "第 2 行應為「[Title]」，檔案卻已結束。";
        QTest::newRow("kind line only") << QStringList({"0n"}) << "第 2 行應為「[Title]」，檔案卻已結束。";
        QStringList noTitle = ex;
        noTitle[1] = "[title]";
        QTest::newRow("line 2 not [Title]") << noTitle << "第 2 行應為「[Title]」。";
        QTest::newRow("ends in the header") << ex.mid(0, 6) << "第 11 行應為「[Tree]」，檔案卻已結束。";
        QStringList noTree = ex;
        noTree[10] = "[Tree] ";
        QTest::newRow("no [Tree]") << noTree << "第 11 行應為「[Tree]」。";
        QTest::newRow("ends in the tree") << ex.mid(0, 13) << "第 15 行應為「[Grid]」，檔案卻已結束。";
        QStringList noGrid = ex;
        noGrid[15] = "[Gird]";
        QTest::newRow("no [Grid]") << noGrid << "第 16 行應為「[Grid]」。";
        QTest::newRow("foreign text") << QStringList({"hello", "world", "", "", "", "", "", "", "", ""})
                                      << "第 2 行應為「[Title]」。";
        // Paths under another root: their lines could never be shown.
        QStringList otherRoot = ex;
        // Replaces the leading 'Ｑ' of every path. Only the first offending line, index 11, is
        // reported.
        for (const int i : {11, 12, 13, 16, 17, 18})
            otherRoot[i].replace(0, 1, QStringLiteral("Ｐ"));
        QTest::newRow("every path under another root") << otherRoot << "第 12 行" + underQ;
        QStringList oneOtherTree = ex;
        oneOtherTree[13] = P("Ｐ.臥室.油漆");
        QTest::newRow("one tree path under another root") << oneOtherTree << "第 14 行" + underQ;
        QStringList oneOtherLine = ex;
        oneOtherLine[18].replace(0, 1, QStringLiteral("X"));
        QTest::newRow("one line under another root") << oneOtherLine << "第 19 行" + underQ;
        QStringList rootPrefix = ex;
        // The root must match as a whole name: "ＱＱ" is refused although it begins with 'Ｑ'.
        rootPrefix[12] = P("ＱＱ.客廳.油漆");
        QTest::newRow("a root name that only begins with Ｑ") << rootPrefix << "第 13 行" + underQ;
        // Lines no leaf could show.
        QStringList noPath = ex;
        noPath[18] = QStringLiteral("|牆面|乳膠漆|坪|3|100|300|70|210|1.43||牆面");
        QTest::newRow("a line without a path") << noPath << "第 19 行的明細沒有階層。";
        QStringList inner = ex;
        // Ｑ‧臥室 has the child Ｑ‧臥室‧油漆 in the tree, so a line sitting at Ｑ‧臥室 could never be shown.
        inner[18] = P("Ｑ.臥室|牆面|乳膠漆|坪|3|100|300|70|210|1.43||牆面");
        QTest::newRow("a line at a node with children")
            << inner << "第 19 行的明細所在的階層另有子階層，無法顯示。";
        QStringList belowLines = ex;
        // This path puts a child under Ｑ‧客廳‧木作. The reason then names index 16, the earlier line
        // at that node, rather than the new line.
        belowLines[18] = P("Ｑ.客廳.木作.天花|牆面|||||||||");
        QTest::newRow("a line whose leaf would be below a leaf with lines")
            << belowLines << "第 17 行的明細所在的階層另有子階層，無法顯示。";
    }

    void damagedFilesAreRefused()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, reason);
        QuoteDocument d;
        QString got;
        QVERIFY(!readQuoteDocument(lines, &d, &got));
        QCOMPARE(got, reason);
    }

    // Another editor may end some lines with a lone LF in a CR LF file. The reader ends
    // a line only at a CR: a LF stays in its value, and where that joins lines the file
    // is refused, the reason naming the line that holds the LF. A file without any CR
    // reads by its LFs.
    void mixedLineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");    // empty: loads
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("remark");    // of the second line
        QTest::addColumn<QString>("lastRemark");
        const QByteArray ex = *TextFile::toCp950(Example);
        const QString lf = QStringLiteral("第 %1 行含有單獨的換行字元 (LF)：文件的每一行須以 CR LF 結束，單獨的 LF 算在行內。");
        // Patches Example's CP950 bytes, encoding both the searched text and its replacement the
        // same way, so the rest of the file stays byte-identical.
        auto replaced = [&ex](const char *before, const char *after) {
            return QByteArray(ex).replace(*TextFile::toCp950(QString::fromUtf8(before)),
                                          *TextFile::toCp950(QString::fromUtf8(after)));
        };
        QTest::newRow("crlf throughout") << ex << QString() << "新客戶" << "" << "";
        QTest::newRow("lf inside a cell")
            << replaced("1.43||牆面\r\nＱ‧臥室", "1.43|一\n二|牆面\r\nＱ‧臥室") << QString()
            << "新客戶" << "一\n二" << "";
        QTest::newRow("lf inside the customer")
            << replaced("新客戶\r\n", "新\n客戶\r\n") << QString() << "新\n客戶" << "" << "";
        QTest::newRow("lf inside the last remark")
            << replaced("工期約二十天\r\n\r\n\r\n\r\n\r\n\r\n", "工期約二十天\r\n\r\n\r\n\r\n一\n二\r\n\r\n")
            << QString() << "新客戶" << "" << "一\n二";
        QTest::newRow("lf throughout") << QByteArray(ex).replace("\r\n", "\n") << QString() << "新客戶"
                                       << "" << "";
        // Here an LF joins a heading to the next line, so the heading check fails. The reason then
        // adds the note on the lone LF, naming the one-based line that holds it.
        QTest::newRow("lf after [Title]")
            << replaced("[Title]\r\n", "[Title]\n") << QString("第 2 行應為「[Title]」。" + lf.arg(2))
            << "" << "" << "";
        // One path naming a node "木作\nＱ"; the lines bring their leaves back.
        QTest::newRow("lf after a tree path")
            << replaced("木作\r\nＱ‧客廳‧油漆", "木作\nＱ‧客廳‧油漆") << QString() << "新客戶" << ""
            << "";
        QTest::newRow("lf after a grid row")
            << replaced("||天花板\r\n", "||天花板\n") << QString("第 17 行的明細多於 12 欄。" + lf.arg(17))
            << "" << "" << "";
        QTest::newRow("lf after the grid's empty line")
            << replaced("牆面\r\n\r\n[PageEndPs]", "牆面\r\n\n[PageEndPs]")
            << QString("第 20 行的階層不在「Ｑ」之下。" + lf.arg(20)) << "" << "" << "";
        QTest::newRow("lf after [PageEndPs]")
            << replaced("[PageEndPs]\r\n", "[PageEndPs]\n")
            << QString("第 21 行應為「[PageEndPs]」。" + lf.arg(21)) << "" << "" << "";
        QTest::newRow("lf after the last remark")
            << replaced("\r\n\r\n[D&L]", "\r\n\n[D&L]")
            << QString("第 27 行應為「[D&L]」。" + lf.arg(27)) << "" << "" << "";
        QTest::newRow("lf after [D&L]")
            << replaced("[D&L]\r\n", "[D&L]\n") << QString("第 28 行應為「[D&L]」。" + lf.arg(28))
            << "" << "" << "";
    }
    void mixedLineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("他處.vsk");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QuoteDocument d;
        QString error;
        const LoadResult result = loadQuoteDocument(path, &d, &error);
        if (!reason.isEmpty()) {
            // A refusal must come back as NotADocument with exactly the expected reason.
            QCOMPARE(result, LoadResult::NotADocument);
            QCOMPARE(error, reason);
            return;
        }
        QFETCH(QString, customer);
        QFETCH(QString, remark);
        QFETCH(QString, lastRemark);
        QCOMPARE(result, LoadResult::Loaded);
        QCOMPARE(d.customer, customer);
        QCOMPARE(d.lines.size(), 3);
        QCOMPARE(d.lines[1][LineCol::Remark], remark);
        // Whatever was joined, the third row's last field must still be its own.
        QCOMPARE(d.lines[2][LineCol::VocabItem], QStringLiteral("牆面"));
        QCOMPARE(d.pageEnd.remarks[4], lastRemark);
        QCOMPARE(d.pageEnd.quoteTotal, QStringLiteral("840"));
        // Saved again, every value comes back as read.
        QVERIFY(saveQuoteDocument(path, d));
        QuoteDocument back;
        QCOMPARE(loadQuoteDocument(path, &back), LoadResult::Loaded);
        compare(back, d);
    }

    // A line whose leaf the tree section lacks brings its leaf back after the others.
    void missingLeafIsAdded()
    {
        QStringList lines = exampleLines();
        // The path Ｑ‧浴室‧泥作 is missing from the tree section. It is appended after the three listed
        // paths, and Ｑ‧臥室‧油漆 stays in the tree although no line uses it any more.
        lines[18] = P("Ｑ.浴室.泥作|貼壁磚|||1|10|10||||");
        QuoteDocument d;
        QVERIFY(readQuoteDocument(lines, &d));
        QCOMPARE(d.treePaths, QStringList({P("Ｑ.客廳.木作"), P("Ｑ.客廳.油漆"), P("Ｑ.臥室.油漆"),
                                           P("Ｑ.浴室.泥作")}));
        QCOMPARE(d.lines.size(), 3);
    }

    // A tree nests as deep as its paths go, with names as long as a firm gives them:
    // saved, the file opens again with the same leaves and lines.
    void deepPaths_data()
    {
        QTest::addColumn<int>("levels");
        QTest::newRow("10,000 levels") << 10000;
        QTest::newRow("10,001 levels") << 10001;
        QTest::newRow("20,000 levels") << 20000;
        QTest::newRow("50,000 levels") << 50000;
    }
    void deepPaths()
    {
        QFETCH(int, levels);
        QString path = RootName;
        // Each name is 9 characters ("No.5王宅" and three digits) plus one separator. At 50,000
        // levels the path runs to about 500,000 characters. The '.' inside the names is why
        // PathSeparator is used here rather than P.
        for (int i = 0; i < levels; ++i)   // 9 characters a name
            path += PathSeparator + QStringLiteral("No.5王宅%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
        QuoteDocument doc;
        doc.treePaths = {P("Ｑ.甲"), path};
        // The deep leaf holds two lines, one of them with a line feed in a cell, so both nesting
        // and values inside a line are checked.
        doc.lines = {row(P("Ｑ.甲"), {"淺處"}), row(path, {"深處", "一\n二"}), row(path, {"深處之二"})};
        QTemporaryDir dir;
        const QString file = dir.filePath("深.vsk");
        QVERIFY(saveQuoteDocument(file, doc));
        QuoteDocument d;
        QString error;
        QCOMPARE(loadQuoteDocument(file, &d, &error), LoadResult::Loaded);
        QCOMPARE(error, QString());
        QCOMPARE(d.treePaths, doc.treePaths);
        QCOMPARE(d.lines, doc.lines);
        QuoteTree tree;
        for (const QString &p : d.treePaths)
            tree.ensurePath(p);
        // The count is the root, Ｑ‧甲, and one node per level. With the root at depth 0, the leaf's
        // depth equals the number of levels.
        QCOMPARE(tree.count(), levels + 2);
        const QuoteNode *leaf = tree.find(path);
        QVERIFY(leaf && leaf->isLeaf());
        QCOMPARE(leaf->depth(), levels);
    }

    void files()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("報價.vsk");
        // Saving writes exactly Example's CP950 bytes, and loading them gives the example document
        // back.
        QVERIFY(saveQuoteDocument(path, exampleDocument()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), *TextFile::toCp950(Example));
        f.close();
        QuoteDocument d;
        QCOMPARE(loadQuoteDocument(path, &d), LoadResult::Loaded);
        compare(d, exampleDocument());

        // binary junk, a missing file
        const QString junk = dir.filePath("junk.vsk");
        QFile j(junk);
        QVERIFY(j.open(QIODevice::WriteOnly));
        QByteArray bytes;
        // (i × 37) & 0xFF uses an odd step, so every 256 bytes run through all byte values; none
        // of this may be taken for a document.
        for (int i = 0; i < 4096; ++i)
            bytes.append(char((i * 37) & 0xFF));
        j.write(bytes);
        j.close();
        QCOMPARE(loadQuoteDocument(junk, &d), LoadResult::NotADocument);
        QString error;
        QCOMPARE(loadQuoteDocument(dir.filePath("none.vsk"), &d, &error), LoadResult::Unreadable);
        QCOMPARE(error, QStringLiteral("找不到這個檔案。"));
        // a folder named as a document: told in the program's words, not the system's English
        QVERIFY(QDir(dir.path()).mkdir("folder.vsk"));
        QCOMPARE(loadQuoteDocument(dir.filePath("folder.vsk"), &d, &error), LoadResult::Unreadable);
        QCOMPARE(error, QStringLiteral("這是一個資料夾，不是檔案。"));

        // a folder that cannot hold the file: reported, the old file untouched
        int number = 0;
        // The target's parent is the saved file itself, so the save must fail with a nonzero
        // number and a message. A save to the folder's own path must fail too, and the earlier
        // file must still load.
        QVERIFY(!saveQuoteDocument(path + "/x.vsk", exampleDocument(), &number, &error));
        QVERIFY(number != 0);
        QVERIFY(!error.isEmpty());
        QVERIFY(!saveQuoteDocument(dir.path(), exampleDocument(), &number, &error));
        QCOMPARE(loadQuoteDocument(path, &d), LoadResult::Loaded);
    }

    void recentFiles_data()
    {
        // Entries are listed in order. A hidden one shows as "-", except a hidden entry whose path
        // is "noF", which the loop leaves out.
        QTest::addColumn<QStringList>("before");   // visible entries; "-" hidden
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("into an empty list") << QStringList{} << "a" << QStringList{"a"};
        // An existing path moves to the front and the others close up behind it. With five entries
        // a new path drops the last one, and a path already first changes nothing.
        QTest::newRow("equal to entry 2") << QStringList{"a", "b", "c", "d", "e"} << "c"
                                          << QStringList{"c", "a", "b", "d", "e"};
        QTest::newRow("new when full") << QStringList{"a", "b", "c", "d", "e"} << "f"
                                       << QStringList{"f", "a", "b", "c", "d"};
        QTest::newRow("entry 0") << QStringList{"a", "b", "c"} << "a" << QStringList{"a", "b", "c"};
        // Paths compare with letter case, so "/x/a.vsk" is added as a new entry beside "/x/A.vsk".
        QTest::newRow("letter case") << QStringList{"/x/A.vsk"} << "/x/a.vsk"
                                     << QStringList{"/x/a.vsk", "/x/A.vsk"};
        // When the list holds the same path twice, adding "c" still leaves one copy of "a"
        // visible. The other copy is kept as a hidden entry.
        QTest::newRow("duplicate from Of.ini") << QStringList{"a", "b", "a"} << "c"
                                               << QStringList{"c", "a", "b", "-"};
    }

    void recentFiles()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, path);
        QFETCH(QStringList, after);
        RecentList list;
        for (int i = 0; i < before.size(); ++i)
            list[i] = RecentEntry{before[i], true};
        AddRecentFile(list, path);
        QStringList shown;
        for (const RecentEntry &e : list)
            if (e.visible)
                shown << e.path;
            else if (e.path != "noF")
                shown << "-";
        QCOMPARE(shown, after);
    }

    void templatesBecomeReadOnly()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        auto make = [](const QString &path) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        };
        // The files placed directly in templates/PrintQ, templates/PrintNF and Pother are expected
        // to become read-only. The test expects a file in a subfolder, a dot-named file in
        // templates/PrintS and a file elsewhere to stay writable. templates/PrintC does not exist.
        make(root + "/templates/PrintQ/報價單.xlsx");
        make(root + "/templates/PrintNF/單張報價單.xlsx");
        make(root + "/templates/PrintNF/sub/inner.xlsx");
        make(root + "/templates/PrintS/.hidden");
        make(root + "/Pother/統計.xlsx");
        make(root + "/other/free.xlsx");
        // One file is read-only before the call, and it must stay read-only without any error.
        QFile::setPermissions(root + "/Pother/統計.xlsx", QFile::ReadOwner | QFile::ReadUser);
        // PrintC is missing altogether
        QCOMPARE(ProtectTemplates(root), 0);
        constexpr auto writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        // Counts as writable when any write bit is set, for owner, group or others.
        auto isWritable = [&](const QString &rel) {
            return bool(QFileInfo(root + rel).permissions() & writable);
        };
        QVERIFY(!isWritable("/templates/PrintQ/報價單.xlsx"));
        QVERIFY(!isWritable("/templates/PrintNF/單張報價單.xlsx"));
        QVERIFY(!isWritable("/Pother/統計.xlsx"));
        QVERIFY(isWritable("/templates/PrintNF/sub/inner.xlsx"));
        QVERIFY(isWritable("/templates/PrintS/.hidden"));
        QVERIFY(isWritable("/other/free.xlsx"));
        // The subfolder itself keeps its write permission too.
        QVERIFY(isWritable("/templates/PrintNF/sub"));
        // a file added later ends read-only at the next run
        make(root + "/templates/PrintQ/新.xlsx");
        // The call can run again: a file added since then also ends read-only, and the call still
        // returns 0.
        QCOMPARE(ProtectTemplates(root), 0);
        QVERIFY(!isWritable("/templates/PrintQ/新.xlsx"));
    }
};

VOSK_TEST_MAIN(TestQuoteDocument)
#include "test_quote_document.moc"
