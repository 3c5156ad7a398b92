// Record numbers, the lists by prefix, the full-text search and the print cells, over a
// fresh main database.
#include "../support/TestSupport.h"

#include "records/RecordLogic.h"
#include "records/RecordPrints.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/Worksheet.h"
#include "../platform/XlsxFixture.h"

static void addCustomer(const QString &number, const QString &name, const QString &address = {},
                        const QString &contact = {}, const QString &zip = {})
{
    DbError e;
    QVERIFY2(Shared.MainDb.execute(
                 QStringLiteral("INSERT INTO \"客戶\" (\"客戶編號\", \"客戶名稱\", \"公司地址\", \"連絡人\", \"郵遞區號\") "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {number.isNull() ? QVariant() : QVariant(number), name, address, contact, zip}, &e),
             qPrintable(e.description));
}

class TestRecordLogic : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a Gregorian date with the text RocDate gives for it. The year is the
    // Gregorian year less 1911, so 2011 gives 100. No part is padded with zeros.
    void rocDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("roc");
        QTest::newRow("one-digit parts") << QDate(2002, 9, 5) << "91/9/5";
        QTest::newRow("three-digit year") << QDate(2011, 10, 10) << "100/10/10";
        QTest::newRow("january") << QDate(2002, 1, 5) << "91/1/5";
    }
    void rocDate()
    {
        QFETCH(QDate, date);
        QFETCH(QString, roc);
        QCOMPARE(RocDate(date), roc);
    }

    // A number is the prefix and three digits, counting on from the highest stored number. An
    // empty highest gives 001. Past 999 a capital letter and two digits follow, from A00 up to
    // Z99, and after Z99 an empty string means none are left.
    void nextNumber_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("highest");
        QTest::addColumn<QString>("number");
        QTest::newRow("first of a letter") << "K" << "" << "K001";
        QTest::newRow("K009") << "K" << "K009" << "K010";
        QTest::newRow("01099") << "01" << "01099" << "01100";
        QTest::newRow("12998") << "12" << "12998" << "12999";
        QTest::newRow("first of a bucket") << "07" << "" << "07001";
        // Past 999 a letter follows the prefix: the number keeps its length and sorts
        // after 999 as text.
        QTest::newRow("11999") << "11" << "11999" << "11A00";
        QTest::newRow("K999") << "K" << "K999" << "KA00";
        QTest::newRow("11A09") << "11" << "11A09" << "11A10";
        QTest::newRow("11A99") << "11" << "11A99" << "11B00";
        // The lower-case c stored in Kc41 counts as C. The result is upper case, so Kc41 gives
        // KC42.
        QTest::newRow("stored in lower case") << "K" << "Kc41" << "KC42";
        QTest::newRow("11Z98") << "11" << "11Z98" << "11Z99";
        QTest::newRow("11Z99: none left") << "11" << "11Z99" << "";
    }
    void nextNumber()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, highest);
        QFETCH(QString, number);
        QCOMPARE(NextRecordNumber(prefix, highest), number);
    }

    // Every number a prefix gives sorts as text after the one before, with its length.
    void numbersSortInTheOrderGiven()
    {
        // Starting from an empty last number, the loop takes every number the prefix can give,
        // until NextRecordNumber returns empty.
        for (const QString prefix : {"11", "K"}) {
            QString last;
            int given = 0;
            for (QString next = NextRecordNumber(prefix, last); !next.isEmpty();
                 next = NextRecordNumber(prefix, last)) {
                // QString compares by UTF-16 code unit, and digits sort before capital letters.
                // That is why 11999 sorts before 11A00.
                QVERIFY2(next > last && next.size() == prefix.size() + 3 && next.startsWith(prefix),
                         qPrintable(last + " -> " + next));
                last = next;
                ++given;
            }
            // There are 999 three-digit numbers (001 to 999), then 26 letters with 100 numbers
            // each (00 to 99), so 2600 more: 3599 in all.
            QCOMPARE(given, 999 + 2600);
            QCOMPARE(last, prefix + "Z99");
        }
    }

    // A Latin letter A-Z gives its capital. An ideograph gives its stroke count as two digits, so
    // 王 with 4 strokes gives 04. Any other first character gives 01, and an empty name gives an
    // empty prefix.
    void prefixOfName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("lower-case letter") << "kelly" << "K";
        QTest::newRow("capital") << "Acme" << "A";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("ideograph 王 (4 strokes)") << "王大明" << "04";
        QTest::newRow("digit") << "3M" << "01";
        // Not a letter A-Z: it falls in the first stroke bucket with every non-ideograph.
        QTest::newRow("full-width letter") << QString::fromUtf8("Ａ公司") << "01";
    }
    void prefixOfName()
    {
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        QCOMPARE(NumberPrefix(name), prefix);
    }

    // The list prefixes run 01 to 33, then A to Z, which makes 33 + 26 = 59 prefixes. Z has
    // nothing after it, so it gives a null string.
    void listPrefixOrder()
    {
        QCOMPARE(NextListPrefix("01"), QString("02"));
        QCOMPARE(NextListPrefix("08"), QString("09"));
        QCOMPARE(NextListPrefix("09"), QString("10"));
        QCOMPARE(NextListPrefix("32"), QString("33"));
        QCOMPARE(NextListPrefix("33"), QString("A"));
        QCOMPARE(NextListPrefix("Y"), QString("Z"));
        QCOMPARE(NextListPrefix("Z"), QString());
        QCOMPARE(ListPrefixes().size(), 59);
    }

    // The next number follows the highest stored number under the prefix, not the count of
    // numbers. K004 and K009 are stored, so K010 comes next.
    void assignFromStoredNumbers()
    {
        ProgramFolderFixture fx;
        QVERIFY(fx.ok());
        addCustomer("K009", "Kappa");
        addCustomer("K004", "Kilo");
        addCustomer("04012", "王先生");
        // AssignRecordNumber only reads the table and writes nothing. A second call before a save
        // therefore sees the same highest number.
        QCOMPARE(AssignRecordNumber(Shared.MainDb, RecordTable::customers(), "kite", IgnoreDbError), QString("K010"));
        // Leaving the name box twice without a save gives the same number.
        QCOMPARE(AssignRecordNumber(Shared.MainDb, RecordTable::customers(), "kite", IgnoreDbError), QString("K010"));
        // 王 falls in bucket 04, where 04012 is the highest number, so the next is 04013.
        QCOMPARE(AssignRecordNumber(Shared.MainDb, RecordTable::customers(), "王小姐", IgnoreDbError), QString("04013"));
        QCOMPARE(AssignRecordNumber(Shared.MainDb, RecordTable::customers(), "Beta", IgnoreDbError), QString("B001"));
        // An empty name has no prefix, so no number is given.
        QCOMPARE(AssignRecordNumber(Shared.MainDb, RecordTable::customers(), "", IgnoreDbError), QString());

        // A prefix with all its three-digit numbers taken goes on after 999; the lists
        // show the new number last under the prefix.
        QVERIFY(Shared.MainDb.execute(
            "INSERT INTO \"客戶\" (\"客戶編號\", \"客戶名稱\") WITH RECURSIVE n(i) AS "
            "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999) SELECT '11' || printf('%03d', i), '陳' || i FROM n",
            {}, IgnoreDbError));
        // The recursive statement stored 11001 to 11999. The test relies on 張 falling in bucket
        // 11, which is now full, so the number goes on to 11A00.
        QCOMPARE(AssignRecordNumber(Shared.MainDb, RecordTable::customers(), "張三", IgnoreDbError), QString("11A00"));
        addCustomer("11A00", "張三");
        QCOMPARE(AssignRecordNumber(Shared.MainDb, RecordTable::customers(), "許四", IgnoreDbError), QString("11A01"));
        // The list holds the 999 numeric numbers plus 11A00, so 1000 rows. 11A00 comes last
        // because it sorts after 11999 as text.
        const RecordList listed = ListRecordsByPrefix(Shared.MainDb, RecordTable::customers(), "11", IgnoreDbError);
        QCOMPARE(listed.rows.recordCount(), 1000);
        QCOMPARE(listed.rows.rows().last().value(0).toString(), QString("11A00"));
        // With 11Z99 stored, no number is left. This holds even though 11A01 to 11Z98 are unused,
        // because numbering only counts up from the highest.
        addCustomer("11Z99", "郭五");
        QCOMPARE(AssignRecordNumber(Shared.MainDb, RecordTable::customers(), "梁六", IgnoreDbError), QString());
    }

    // When a prefix has no records, the list moves on in NextListPrefix order to the first prefix
    // that has some, and it reports that prefix.
    void listByPrefixMovesOn()
    {
        ProgramFolderFixture fx;
        QVERIFY(fx.ok());
        addCustomer("07001", "七甲");
        addCustomer("12001", "十二甲");
        addCustomer("A001", "Alpha");
        addCustomer(QString(), "無編號");
        // 05 and 06 are empty, so the list lands on 07.
        RecordList l = ListRecordsByPrefix(Shared.MainDb, RecordTable::customers(), "05", IgnoreDbError);
        QCOMPARE(l.prefix, QString("07"));
        QCOMPARE(l.rows.recordCount(), 1);
        // 10 and 11 are empty, so the list lands on 12.
        l = ListRecordsByPrefix(Shared.MainDb, RecordTable::customers(), "09", IgnoreDbError);
        QCOMPARE(l.prefix, QString("12"));
        // After 33 come the letters, and A has Alpha.
        l = ListRecordsByPrefix(Shared.MainDb, RecordTable::customers(), "33", IgnoreDbError);
        QCOMPARE(l.prefix, QString("A"));
        // Y and Z are empty and Z is the last prefix, so nothing is found.
        l = ListRecordsByPrefix(Shared.MainDb, RecordTable::customers(), "X", IgnoreDbError);
        QVERIFY(!l.found());
        // All records; the one without a number, which no prefix lists, comes last.
        l = ListRecordsByPrefix(Shared.MainDb, RecordTable::customers(), "", IgnoreDbError);
        // An empty prefix lists every record, and that includes the one with a NULL number.
        QCOMPARE(l.rows.recordCount(), 4);
        QCOMPARE(l.rows.text(1), QString("七甲"));
        QCOMPARE(l.rows.rows().last().value(1).toString(), QString("無編號"));
    }

    // Each matching column of a record gives its own hit, in column order: the name before the
    // address.
    void search()
    {
        ProgramFolderFixture fx;
        QVERIFY(fx.ok());
        addCustomer("01001", "O'Brien 室內", "臺北市;O'Brien 路");
        addCustomer("01002", "乙公司", "臺中市;中港路");
        addCustomer(QString(), "丙 100%", "高雄市;");
        // The name and the address of one record: two hits, together.
        QList<SearchHit> hits = SearchRecords(Shared.MainDb, RecordTable::customers(), "O'Brien", IgnoreDbError);
        QCOMPARE(hits.size(), 2);
        QCOMPARE(hits[0].column, QString("客戶名稱"));
        QCOMPARE(hits[1].column, QString("公司地址"));
        // A hit's text names the column in parentheses and then shows the whole stored value, not
        // just the matched part.
        QCOMPARE(hits[1].text(), QString("在 (公司地址) 有  -->    臺北市;O'Brien 路"));
        // A record without a number is found; "%" is no wildcard, "*" is.
        QCOMPARE(SearchRecords(Shared.MainDb, RecordTable::customers(), "100%", IgnoreDbError).size(), 1);
        // "0%" finds only the record whose text holds the characters "0%". This shows % is matched
        // as itself.
        QCOMPARE(SearchRecords(Shared.MainDb, RecordTable::customers(), "0%", IgnoreDbError).size(), 1);
        // Both stored addresses begin with 臺 and contain 路 later on. The O'Brien record hits only
        // in its address here.
        QCOMPARE(SearchRecords(Shared.MainDb, RecordTable::customers(), "臺*路", IgnoreDbError).size(), 2);
        QVERIFY(SearchRecords(Shared.MainDb, RecordTable::customers(), "沒有", IgnoreDbError).isEmpty());
    }

    // "*" and "?" are wildcards; "#" and "[" stand for themselves like every other
    // character, an unclosed "[" included.
    void searchPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("star") << "A*樓" << QStringList{"A#3樓", "A13樓"};
        QTest::newRow("question mark") << "A?3樓" << QStringList{"A#3樓", "A13樓"};
        QTest::newRow("hash is no digit") << "A#3" << QStringList{"A#3樓"};
        QTest::newRow("hash alone") << "#" << QStringList{"A#3樓"};
        QTest::newRow("bracket is no list") << "[北區]" << QStringList{"[北區]工程"};
        QTest::newRow("bracket list not matched") << "[北南]區" << QStringList{};
        QTest::newRow("unclosed bracket") << "[北" << QStringList{"[北區]工程"};
        QTest::newRow("percent") << "100%" << QStringList{"丙 100%"};
    }
    // Each row starts a fresh database with the same six unnumbered customers. It then compares
    // the names of the hits, in their order, with the row's list.
    void searchPattern()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        ProgramFolderFixture fx;
        QVERIFY(fx.ok());
        // A13樓 and 丙 1000 are there to catch "#" read as a digit and "%" read as a wildcard. 北區
        // catches "[北南]" read as a character list.
        for (const QString &name : {"A#3樓", "A13樓", "[北區]工程", "北區", "丙 100%", "丙 1000"})
            addCustomer(QString(), name);
        QStringList names;
        for (const SearchHit &hit : SearchRecords(Shared.MainDb, RecordTable::customers(), text, IgnoreDbError))
            names << hit.name;
        QCOMPARE(names, found);
    }

    // The staff table's pass and 權限 columns are left out of both search and print. A value stored
    // only there, the password or the number 4095, finds nothing.
    void staffSearchSkipsPasswordAndRights()
    {
        ProgramFolderFixture fx;
        QVERIFY(fx.ok());
        QVERIFY(Shared.MainDb.execute(
            "INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\", \"pass\", \"權限\") VALUES (?, ?, ?, ?, ?)",
            {"01001", "甲", "amy", "secretword", 4095}, IgnoreDbError));
        QVERIFY(SearchRecords(Shared.MainDb, RecordTable::staff(), "secretword", IgnoreDbError).isEmpty());
        QVERIFY(SearchRecords(Shared.MainDb, RecordTable::staff(), "4095", IgnoreDbError).isEmpty());
        QCOMPARE(SearchRecords(Shared.MainDb, RecordTable::staff(), "amy", IgnoreDbError).size(), 1);
        // Table 3 is the staff table, as used here and in the staff print. It has 17 printable
        // columns. Table 1, the customers, has 34 and leaves out its type column.
        const QStringList printable = PrintableColumns(Shared.MainDb, 3);
        QVERIFY(!printable.contains("pass"));
        QVERIFY(!printable.contains("權限"));
        QCOMPARE(printable.size(), 17);
        QVERIFY(!PrintableColumns(Shared.MainDb, 1).contains("type"));
        QCOMPARE(PrintableColumns(Shared.MainDb, 1).size(), 34);
    }

    // Each record gives four cells, in this order: postcode, address, name and contact line.
    // Labels run three across in columns 1 to 3. Each label row takes five sheet rows, starting at
    // row 2.
    void labelCells()
    {
        ProgramFolderFixture fx;
        QVERIFY(fx.ok());
        addCustomer("01001", "甲", "臺北市;中山路", "王", "100");
        addCustomer("01002", "乙", "臺北市;", "", "");
        addCustomer("01003", "丙");
        addCustomer("01004", "丁");
        const QList<SheetCell> cells = LabelCells(Shared.MainDb, 1, IgnoreDbError);
        QCOMPARE(cells.size(), 16);
        QCOMPARE(cells[0], (SheetCell{2, 1, "100"}));
        // The ';' between city and street is dropped from the address.
        QCOMPARE(cells[1], (SheetCell{3, 1, "臺北市中山路"}));
        // The name is indented by four blanks.
        QCOMPARE(cells[2], (SheetCell{4, 1, "    甲"}));
        QCOMPARE(cells[3], (SheetCell{5, 1, "王  君 啟     01001"}));
        // An empty contact still leaves the "  君 啟" text before the number, so the contact's place
        // is just empty.
        QCOMPARE(cells[7], (SheetCell{5, 2, "  君 啟     01002"}));
        QCOMPARE(cells[8].column, 3);
        // The fourth label starts the second label row, five rows down.
        QCOMPARE(cells[12], (SheetCell{7, 1, ""}));
        QCOMPARE(cells[15].row, 10);
    }

    void labelRowsHoldTheirLines_data()
    {
        // Texts and the lines the spreadsheet wraps them into in a label (12-point Ming
        // face, 30 digits wide), as LibreOffice draws them: capital letters are wider than
        // a digit and a line breaks at a blank, so Latin lines stay short; CJK text fills
        // its lines.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("capital name") << "    N0003 MOMENTUM WORKSHOP INTERIOR DESIGN CO., LTD." << 3;
        QTest::newRow("capital letters unbroken") << QString(54, QLatin1Char('W')) << 4;
        QTest::newRow("Latin and Chinese") << "    台北 MOMENTUM 設計 WORKSHOP 有限公司 INTERIOR 裝修工程" << 3;
        QTest::newRow("Chinese address") << "新北市板橋區文化路一段三百八十八巷十二弄六號十五樓之三（大樓管理室代收）" << 3;
        QTest::newRow("one line") << "    甲乙室內裝修設計有限公司" << 1;
    }
    // WriteLabels grows the row of a wrapped cell to fit its lines. A text that needs one line
    // leaves the template's height as it was.
    void labelRowsHoldTheirLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        ProgramFolderFixture fx;
        QVERIFY(fx.ok());
        Workbook wb;
        QVERIFY(wb.open(fx.file("Pother/Label.xlsx")));
        Worksheet sheet = wb.sheet(1);
        const double plain = sheet.rowHeight(4);
        WriteLabels(sheet, {SheetCell{4, 1, text}});
        // LibreOffice draws the lines of this face 17.2 points apart and needs 15.8 points
        // for the first; a row holds its lines with a little to spare, and not a line more.
        const double height = sheet.rowHeight(4);
        // For example, with three lines the height must be at least 2 × 17.2 + 15.8 = 50.2 and at
        // most 3 × 17.2 + 5 = 56.6.
        if (lines == 1)
            QCOMPARE(height, plain);
        else
            QVERIFY2(height >= (lines - 1) * 17.2 + 15.8 && height <= lines * 17.2 + 5, qPrintable(QString::number(height)));
    }

    // Each row gives label-row heights and a usable page height, then the label rows after which a
    // page breaks. A page height of 0 means no breaks.
    void labelPageBreaks_data()
    {
        QTest::addColumn<QList<double>>("labelRows");
        QTest::addColumn<double>("page");
        QTest::addColumn<QList<int>>("breaks");
        // The label template's page: A4 less its margins, at 90%.
        const double a4 = (841.89 - 0.8 * 72) / 0.9;
        // a4 is (841.89 − 57.6) / 0.9, about 871.4 points. The first page also carries the 19
        // points passed in, so 19 + 8 × 95 = 779 fits but a ninth row (874) does not. Later pages
        // hold 9 × 95 = 855.
        QTest::newRow("plain labels: 8 rows, then 9 a page") << QList<double>(20, 95.0) << a4 << QList<int>{8, 17};
        // 19 + 95 + 400 + 300 = 814, so the next 95 starts page 2. There 95 + 95 + 700 = 890
        // exceeds 871.4, so the 700 row starts page 3.
        QTest::newRow("grown rows") << QList<double>{95, 400, 300, 95, 95, 700} << a4 << QList<int>{3, 5};
        // The 1000-point row breaks before and after itself, since no page can hold it together
        // with anything else.
        QTest::newRow("a row taller than a page stands alone") << QList<double>{95, 1000, 95} << a4 << QList<int>{1, 2};
        QTest::newRow("one page") << QList<double>(3, 95.0) << a4 << QList<int>{};
        QTest::newRow("no page size known") << QList<double>(20, 95.0) << 0.0 << QList<int>{};
    }
    void labelPageBreaks()
    {
        QFETCH(QList<double>, labelRows);
        QFETCH(double, page);
        QFETCH(QList<int>, breaks);
        QCOMPARE(LabelPageBreaks(19, labelRows, page), breaks);
    }

    // This ties the page height used in labelPageBreaks_data to the template. The sheet's own
    // pageRowsHeight must agree within half a point.
    void labelPageHeight()
    {
        ProgramFolderFixture fx;
        QVERIFY(fx.ok());
        Workbook wb;
        QVERIFY(wb.open(fx.file("Pother/Label.xlsx")));
        QVERIFY(qAbs(wb.sheet(1).pageRowsHeight() - (841.89 - 0.8 * 72) / 0.9) < 0.5);
    }

    // Labels that cannot print whole are named: a line taller than a row can be (its label
    // and line), or, on a paper shorter than a label, every label of the sheet.
    void labelsNotWhole_data()
    {
        QTest::addColumn<QString>("paper");   // the label template's page setup
        QTest::addColumn<QList<LabelNotWhole>>("notWhole");
        QTest::newRow("an address taller than a row")
            << QString() << QList<LabelNotWhole>{{1, 1}};
        // A paper 45 mm high (about 128 points) is shorter than any label. Every label is named
        // with -1, and the long address keeps its own entry too.
        QTest::newRow("a paper shorter than a label")
            << "<pageSetup paperWidth=\"210mm\" paperHeight=\"45mm\"/>"
            << QList<LabelNotWhole>{{0, -1}, {1, -1}, {1, 1}, {2, -1}, {3, -1}};
    }
    void labelsNotWhole()
    {
        QFETCH(QString, paper);
        QFETCH(QList<LabelNotWhole>, notWhole);
        ProgramFolderFixture fx;
        QVERIFY(fx.ok());
        QString longAddress;
        // Forty repetitions make an address taller than Worksheet::MaxRowHeight allows.
        for (int i = 1; i <= 40; ++i)
            longAddress += QStringLiteral("新北市板橋區文化路%1號").arg(i);
        addCustomer("01001", "甲", "臺北市;中山路");
        addCustomer("01002", "乙", longAddress);
        addCustomer("01003", "丙");
        addCustomer("01004", "丁");
        const QString labels = fx.file("Pother/Label.xlsx");
        if (!paper.isEmpty()) {
            QMap<QString, QByteArray> parts = readParts(labels);
            QString sheet = QString::fromUtf8(parts["xl/worksheets/sheet1.xml"]);
            sheet.replace(QRegularExpression("<pageSetup [^>]*/>"), paper);
            parts["xl/worksheets/sheet1.xml"] = sheet.toUtf8();
            QVERIFY(XlsxFixture::writeParts(labels, parts));
        }
        QStringList numbers;
        // The optional list receives each label's record number in label order. LabelsNotWholeText
        // uses these to name the labels.
        const QList<SheetCell> cells = LabelCells(Shared.MainDb, 1, IgnoreDbError, &numbers);
        QCOMPARE(numbers, (QStringList{"01001", "01002", "01003", "01004"}));
        Workbook wb;
        QVERIFY(wb.open(labels));
        Worksheet sheet = wb.sheet(1);
        QCOMPARE(WriteLabels(sheet, cells), notWhole);
        // The address's row goes as far as a row can; the others hold their labels.
        QCOMPARE(sheet.rowHeight(3), Worksheet::MaxRowHeight);
        // Row 8 is the address row of the second label row. Its only label has no address, so it
        // keeps its 19 points.
        QCOMPARE(sheet.rowHeight(8), 19.0);
    }

    void labelsNotWholeText()
    {
        const QStringList numbers{"01001", "01002", "01003"};
        QCOMPARE(LabelsNotWholeText(2, numbers, {{0, 1}, {1, -1}, {2, 2}, {2, 3}}),
                 QString("下列標籤印不完整：\n01001：公司地址太長\n01002：整張標籤超過一頁\n01003：廠商名稱太長\n"
                         "01003：連絡人太長\n請縮短資料，或加寬標籤範本的欄寬、改小字型。"));
        QList<LabelNotWhole> many;
        for (int i = 0; i < 12; ++i)
            many << LabelNotWhole{0, 0};
        // Twelve problems print only ten lines, followed by the total count.
        const QString text = LabelsNotWholeText(1, numbers, many);
        QCOMPARE(text.count("01001：郵遞區號太長"), 10);
        QVERIFY(text.contains("……共 12 處"));
    }

    // A value taller than a row can be, or than a page, goes on in the rows below its
    // record's; the record after it starts below them, and no row is taller than the page.
    void fieldListValueGoesOnBelow_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<double>("tallest");
        // 409 points is the tallest a row may be.
        QTest::newRow("A4 landscape: a row's limit") << QString() << 409.0;
        QTest::newRow("A6 landscape: a page")
            << "<pageSetup paperSize=\"70\" orientation=\"landscape\"/>" << 297.6 - 0.6 * 2 * 72;
    }
    void fieldListValueGoesOnBelow()
    {
        QFETCH(QString, paper);
        QFETCH(double, tallest);
        ProgramFolderFixture fx;
        QVERIFY(fx.ok());
        const QString list = fx.file("Pother/客戶資料.xlsx");
        if (!paper.isEmpty()) {
            QMap<QString, QByteArray> parts = readParts(list);
            QString sheet = QString::fromUtf8(parts["xl/worksheets/sheet1.xml"]);
            sheet.replace(QRegularExpression("<pageSetup [^>]*/>"), paper);
            parts["xl/worksheets/sheet1.xml"] = sheet.toUtf8();
            QVERIFY(XlsxFixture::writeParts(list, parts));
        }
        QStringList lines;
        for (int i = 1; i <= 7; ++i)
            lines << QStringLiteral("R%1今天到府丈量客廳與主臥室確認天花板高度").arg(i, 4, 10, QLatin1Char('0'));
        const QString remark = lines.join('\n');
        Workbook wb;
        QVERIFY(wb.open(list));
        Worksheet sheet = wb.sheet(1);
        // Records start at row 3. A value too tall for one row goes on in later rows whose first
        // column is empty.
        WriteFieldList(sheet, {"客戶編號", "備註"}, {{"01001", remark}, {"01002", "短"}});
        QCOMPARE(sheet.text(3, 1), QString("01001"));
        QStringList pieces{sheet.text(3, 2)};
        int row = 4;
        // The first row with text in column 1 is the next record's row.
        for (; sheet.text(row, 1).isEmpty(); ++row)
            pieces << sheet.text(row, 2);
        QVERIFY(pieces.size() > 1);
        // Pieces may split inside a line, so line breaks are removed before comparing the
        // characters in order.
        QCOMPARE(pieces.join(QString()).remove('\n'), QString(remark).remove('\n'));
        QCOMPARE(sheet.text(row, 1), QString("01002"));
        QCOMPARE(sheet.text(row, 2), QString("短"));
        for (int r = 3; r < row; ++r) {
            QVERIFY2(sheet.rowHeight(r) <= tallest, qPrintable(QString::number(sheet.rowHeight(r))));
            // Each piece's wrapped text must fit within its own row's height, so no top lines are
            // cut when it prints.
            QCOMPARE(sheet.wrappedTextHeight(r, 2, sheet.text(r, 2)) <= sheet.rowHeight(r), true);
        }
    }

    // Rows come in number order, so 01001 comes first although it was inserted second. The
    // address's ';' is dropped here as well.
    void fieldListRows()
    {
        ProgramFolderFixture fx;
        QVERIFY(fx.ok());
        addCustomer("01002", "乙", "臺中市;中港路");
        addCustomer("01001", "甲", "臺北市;中山路");
        const auto rows = FieldListRows(Shared.MainDb, 1, {"客戶名稱", "公司地址"}, IgnoreDbError);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], (QStringList{"甲", "臺北市中山路"}));
        // Only the table's own columns reach a statement.
        QVERIFY(FieldListRows(Shared.MainDb, 1, {"客戶名稱\" FROM x --"}, IgnoreDbError).isEmpty());
    }
};

VOSK_TEST_MAIN(TestRecordLogic)
#include "test_record_logic.moc"
