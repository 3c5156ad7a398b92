// The arithmetic of the quotation workbooks: row stepping, page copies, estimates,
// heading numbers, the amount in words and the header placeholders.
#include "TestSupport.h"

#include "quotation/editor/QuoteTree.h"
#include "quotation/workbooks/XlLayout.h"

#include <QSet>

// These tests cover pure layout arithmetic, called without any workbook. Most numbers assume a
// block of 39 sheet rows that holds 30 data rows per page.
class TestXlLayout : public QObject {
    Q_OBJECT
private slots:
    void rowEstimateReadsNodeTwoInCreationOrder()
    {
        // The estimate's node 2 is the second node created, not the first one shown.
        QuoteTree t;
        // Nodes are numbered in creation order: root 1, 客廳 2, 木作 3, 油漆 4, then 玄關 5, even though
        // it is inserted before 客廳 and shown first.
        QuoteNode *livingRoom = t.addChild(t.root(), QStringLiteral("客廳"));
        t.addChild(livingRoom, QStringLiteral("木作"));
        t.addChild(livingRoom, QStringLiteral("油漆"));
        QuoteNode *hall = t.insertBefore(livingRoom, QStringLiteral("玄關"));
        QCOMPARE(t.root()->firstChild(), hall);
        QCOMPARE(t.nodeAt(1), t.root());
        QCOMPARE(t.nodeAt(2), livingRoom);
        QCOMPARE(t.nodeAt(5), hall);
        QVERIFY(!t.nodeAt(6));
        // Removing 客廳 also takes its two children, and the numbers close up: 玄關 becomes 2 and
        // nothing is left at 3.
        t.remove(livingRoom);   // removed nodes leave no gap
        QCOMPARE(t.nodeAt(2), hall);
        QVERIFY(!t.nodeAt(3));
    }

    void settingsParse()
    {
        // The five values come in Xp.ini order: start row, start column, block top-left, block
        // bottom-right, rows per page. A1 to G39 gives height 39 and right column 7. Start column
        // A plus offset 4 is column 5.
        const XlSettings d = XlSettings::parse("8", "A", "A1", "G39", "30");
        QCOMPARE(d.blockHeight(), 39);
        QCOMPARE(d.blockRightColumn(), 7);
        QCOMPARE(dataRow(d, 0), 8);
        QCOMPARE(dataColumn(d, 4), 5);
        // Letters count from A = 1, so Y plus 4 would be 29.
        QCOMPARE(XlSettings::letterColumn(QLatin1Char('G'), 4), 11);   // K
        QCOMPARE(XlSettings::letterColumn(QLatin1Char('Y'), 4), 0);    // past Z: refused
        // A3 to G41 keeps the height at 41 − 3 + 1 = 39, and start column B puts data offset 0 in
        // column 2.
        const XlSettings moved = XlSettings::parse("10", "B", "A3", "G41", "30");
        QCOMPARE(moved.blockHeight(), 39);
        QCOMPARE(moved.blockTop, 3);
        QCOMPARE(dataColumn(moved, 0), 2);
    }

    void rowStepping_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("single");
        QTest::addColumn<int>("outputRow");
        QTest::addColumn<int>("pageRowCount");
        // Each advance moves down one row. The advance that completes a page of 30 also skips the
        // 9 rows left in the block of 39. So 30 rows end at 39 and 60 rows at 60 + 2 × 9 = 78,
        // while pageRowCount counts only the rows written.
        QTest::newRow("29 rows") << 29 << false << 29 << 29;
        QTest::newRow("30th row jumps to row 8 of the copy") << 30 << false << 39 << 30;
        QTest::newRow("60th row jumps to the third block") << 60 << false << 78 << 60;
        QTest::newRow("single sheet never jumps") << 60 << true << 60 << 60;
    }
    void rowStepping()
    {
        QFETCH(int, rows);
        QFETCH(bool, single);
        RowStepper s{.rowsPerPage = 30, .blockHeight = 39, .singleSheet = single};
        for (int i = 0; i < rows; ++i)
            s.advance();
        QTEST(s.outputRow, "outputRow");
        QTEST(s.pageRowCount, "pageRowCount");
    }

    void rowSteppingWithoutRowsPerPage()
    {
        // With no rows per page there is no page to complete, so the stepper never skips.
        RowStepper s{.rowsPerPage = 0, .blockHeight = 39};
        for (int i = 0; i < 5; ++i)
            s.advance();   // no division by zero, rows simply follow
        QCOMPARE(s.outputRow, 5);
    }

    void pageCopies_data()
    {
        // Rows the details fill, in blocks of 39 rows: a block is copied only for rows
        // that land in it, so 60 rows on two pages copy one block, not two.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("copies");
        // Rows round up to blocks of 39, and the first block needs no copy. 30 rows make 1 block
        // and 0 copies; 40 and 69 make 2 blocks and 1 copy; 79 make 3 blocks and 2 copies. 69 is
        // the output row of the 60th line (60 + 9).
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("first page") << 30 << 0;
        QTest::newRow("one row on page 2") << 40 << 1;
        QTest::newRow("60 rows") << 69 << 1;
        QTest::newRow("page 3") << 79 << 2;
    }
    void pageCopies()
    {
        QFETCH(int, rows);
        QTEST(PageCopiesForPages(BlocksForRows(rows, 39)), "copies");
    }

    void pageBreaks_data()
    {
        // Rows of 20 points, pages of 100 points; the title row repeated on later pages
        // is 20 points high.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("keepFrom");
        QTest::addColumn<int>("keepTo");
        QTest::addColumn<QList<int>>("breaks");
        // Five rows of 20 points fill the first page of 100. Later pages lose 20 points to the
        // title, so they hold four. Rows count from 1, so 12 rows break before 6 and before 10.
        QTest::newRow("one page") << 5 << 0 << 0 << QList<int>{};
        QTest::newRow("runs on, titles repeated") << 12 << 0 << 0 << QList<int>{6, 10};
        QTest::newRow("block that fits stays") << 12 << 6 << 9 << QList<int>{6, 10};
        // Rows 8 to 11 would be cut at 10, so the break moves up to 8. The block then fits on that
        // page, and the next break falls at 12.
        QTest::newRow("block cut by a break starts a page") << 12 << 8 << 11 << QList<int>{6, 8, 12};
        // Rows 6 to 13 need eight rows, more than any page holds. Since they start at a page top,
        // they run on with the ordinary breaks.
        QTest::newRow("block from a page's top runs on") << 16 << 6 << 13 << QList<int>{6, 10, 14};
    }
    void pageBreaks()
    {
        QFETCH(int, rows);
        QFETCH(int, keepFrom);
        QFETCH(int, keepTo);
        QFETCH(QList<int>, breaks);
        QCOMPARE(PageBreakRows(QList<double>(rows, 20.0), 100, 20, keepFrom, keepTo), breaks);
    }

    void settingsThatCannotPrint_data()
    {
        QTest::addColumn<QStringList>("xp");   // the five lines of Xp.ini
        QTest::addColumn<QString>("problem");  // the start of the message, "" when printable
        QTest::newRow("defaults") << QStringList{"8", "A", "A1", "G39", "30"} << "";
        QTest::newRow("block of its own") << QStringList{"10", "B", "B2", "H40", "25"} << "";
        // 60 lies past row 39 of the block, 1 lies above its top row 3, and H lies to the right of
        // G.
        QTest::newRow("start row past the block") << QStringList{"60", "A", "A1", "G39", "30"} << "起始列 60";
        QTest::newRow("start row above the block") << QStringList{"1", "A", "A3", "G41", "30"} << "起始列 1";
        QTest::newRow("start column beside it") << QStringList{"8", "H", "A1", "G39", "30"} << "起始行 H";
        QTest::newRow("no rows per page") << QStringList{"8", "A", "A1", "G39", "0"} << "每一頁列數 0";
        QTest::newRow("five rows per page") << QStringList{"8", "A", "A1", "G39", "5"} << "每一頁列數 5";
        // Starting at row 8, 33 rows would end at 40, one row past the block.
        QTest::newRow("rows run past the block") << QStringList{"8", "A", "A1", "G39", "33"} << "從起始列 8 起的 33 列";
        QTest::newRow("block upside down") << QStringList{"8", "A", "A39", "G1", "30"} << "頁面範圍";
        QTest::newRow("two-letter column") << QStringList{"8", "A", "AA1", "G39", "30"} << "頁面範圍";
        // numbers past the sheet are told, never summed into an overflow
        const QString pastSheet = QStringLiteral("列數超出工作表的範圍");
        QTest::newRow("block past the sheet") << QStringList{"8", "A", "A1", "G2147483647", "30"} << pastSheet;
        QTest::newRow("rows per page past the sheet") << QStringList{"8", "A", "A1", "G39", "2147483000"} << pastSheet;
        QTest::newRow("start row past the sheet") << QStringList{"2147483000", "A", "A1", "G39", "30"} << pastSheet;
        QTest::newRow("top past the sheet") << QStringList{"8", "A", "A2147483647", "G2147483647", "30"} << pastSheet;
    }
    void settingsThatCannotPrint()
    {
        QFETCH(QStringList, xp);
        QFETCH(QString, problem);
        const QString found = XlSettingsProblem(XlSettings::parse(xp[0], xp[1], xp[2], xp[3], xp[4]));
        // An empty expected problem means the settings must print with no message at all.
        // Otherwise only the start of the message is compared.
        if (problem.isEmpty())
            QCOMPARE(found, QString());
        else
            QVERIFY2(found.startsWith(problem), qPrintable(found));
    }

    void frontPageRows_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("fees");
        QTest::addColumn<bool>("discount");
        QTest::addColumn<int>("lastGroupRow");
        QTest::addColumn<int>("totalsTop");
        QTest::addColumn<int>("remarksTop");
        QTest::addColumn<int>("pages");
        // 30 rows a page in a block of 39: the remarks take rows 25 to 29 of their page
        QTest::newRow("no group") << 0 << 2 << true << -1 << 0 << 25 << 1;
        QTest::newRow("12 groups and the block fit") << 12 << 2 << false << 11 << 12 << 25 << 1;
        // With two fees and a discount the totals block is 10 rows. 15 groups leave rows 15 to 24
        // for it, the last rows that fit, while 16 groups push it to row 39.
        QTest::newRow("15 groups, the block to its last row") << 15 << 2 << true << 14 << 15 << 25 << 1;
        QTest::newRow("16 groups: the block starts page 2") << 16 << 2 << true << 15 << 39 << 64 << 2;
        QTest::newRow("17 groups") << 17 << 2 << true << 16 << 39 << 64 << 2;
        QTest::newRow("19 groups, no fee") << 19 << 0 << false << 18 << 39 << 64 << 2;
        QTest::newRow("30 groups fill page 1") << 30 << 2 << true << 29 << 39 << 64 << 2;
        // 40 groups take rows 0 to 29, then 10 more on rows 39 to 48. The totals run from 49 to
        // 58, before the remarks at 64.
        QTest::newRow("40 groups run on") << 40 << 2 << true << 48 << 49 << 64 << 2;
        // 70 groups split 30 + 30 + 10, the last on 78 + 9 = 87. The remarks of the third block
        // start at 78 + 25 = 103.
        QTest::newRow("70 groups, a third page") << 70 << 1 << true << 87 << 88 << 103 << 3;
    }
    void frontPageRows()
    {
        QFETCH(int, groups);
        QFETCH(int, fees);
        QFETCH(bool, discount);
        QFETCH(int, lastGroupRow);
        QFETCH(int, totalsTop);
        QFETCH(int, remarksTop);
        QFETCH(int, pages);
        const int height = TotalsBlockHeight(fees, discount);
        const FrontPageRows plan = PlanFrontPage(groups, height, 30, 39);
        QCOMPARE(plan.groupRows.size(), groups);
        // With no groups, value(-1, -1) returns -1.
        QCOMPARE(plan.groupRows.value(groups - 1, -1), lastGroupRow);
        QCOMPARE(plan.totalsTop, totalsTop);
        QCOMPARE(plan.remarksTop, remarksTop);
        QCOMPARE(plan.pages, pages);
        // Every row on a data row of its page, none on another's: the groups, the block
        // whole above the remarks on one page, the remarks on the last page.
        QSet<int> used;
        auto place = [&](int row) {
            // A row is a data row when its place in the block of 39 is below 30. Each row may be
            // used only once.
            QVERIFY2(row % 39 < 30, qPrintable(QString::number(row)));
            QVERIFY2(!used.contains(row), qPrintable(QString::number(row)));
            used.insert(row);
        };
        for (int row : plan.groupRows)
            place(row);
        for (int row = plan.totalsTop; row < plan.totalsTop + height; ++row)
            place(row);
        for (int row = plan.remarksTop; row < plan.remarksTop + 5; ++row)
            place(row);
        // The totals and the remarks share one block, and that block is the last page.
        QCOMPARE(plan.totalsTop / 39, plan.remarksTop / 39);
        QCOMPARE(plan.remarksTop / 39, pages - 1);
    }

    void headings_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        // Level 1 uses financial numerals, level 2 ordinary numerals, level 3 upper-case letters
        // and level 4 lower-case. The 27th level-3 heading gives '[', the character after Z, with
        // no wrap. Names are indented by one space per level below 1.
        QTest::newRow("level 1") << 1 << 10 << "壹拾" << "木作";
        QTest::newRow("level 2") << 2 << 2 << "二" << " 木作";
        QTest::newRow("level 3") << 3 << 1 << "A" << "  木作";
        QTest::newRow("level 3, 27th") << 3 << 27 << "[" << "  木作";
        QTest::newRow("level 4") << 4 << 2 << "b" << "   木作";
    }
    void headings()
    {
        QFETCH(int, level);
        QFETCH(int, counter);
        QTEST(HeadingNumber(level, counter), "number");
        QTEST(HeadingName(level, QStringLiteral("木作")), "name");
    }

    void changedLevels_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("first");
        // Paths split on the hyphenation point, and index 0 is the root Ｑ. The result is the first
        // level whose name differs or is new, or 0 when there is none.
        QTest::newRow("level 2 differs") << "Ｑ‧客廳‧木作" << "Ｑ‧客廳‧油漆" << 2;
        QTest::newRow("level 1 differs, rest repeats") << "Ｑ‧客廳‧木作" << "Ｑ‧臥室‧木作" << 1;
        QTest::newRow("one level deeper") << "Ｑ‧客廳" << "Ｑ‧客廳‧木作" << 2;
        QTest::newRow("shorter, same names") << "Ｑ‧客廳‧木作" << "Ｑ‧客廳" << 0;
        // Only levels 1 to 4 are compared, so a difference at level 5 alone gives 0.
        QTest::newRow("differs at level 5 only") << "Ｑ‧a‧b‧c‧d‧e" << "Ｑ‧a‧b‧c‧d‧f" << 0;
        QTest::newRow("root only") << "Ｑ‧客廳" << "Ｑ" << 0;
        // Names are compared case-sensitively.
        QTest::newRow("case counts") << "Ｑ‧ab" << "Ｑ‧AB" << 1;
    }
    void changedLevels()
    {
        QFETCH(QString, previous);
        QFETCH(QString, next);
        const QChar sep(0x2027);
        QTEST(FirstChangedLevel(previous.split(sep), next.split(sep)), "first");
    }

    void headingCounters()
    {
        HeadingCounters c;
        // Opening a level resets the counters below it. Level 3 starts at 1 under the new level-2
        // heading, and level 2 starts again at 1 after a level-1 heading.
        QCOMPARE(c.open(2), 2);
        QCOMPARE(c.open(3), 1);   // below a new level-2 heading, A again
        QCOMPARE(c.open(1), 2);
        QCOMPARE(c.open(2), 1);
    }

    void amountInWords_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("taxed");
        QTest::addColumn<QString>("words");
        // HalfEvenRound sends .5 to the even neighbour: 1234.5 becomes 1234 and 1235.5 becomes
        // 1236. The flag chooses 含稅 or 未稅.
        QTest::newRow("1234.5 rounds to even") << 1234.5 << true << "  總價合計:  新台幣 壹仟貳佰參拾肆 元整(含稅)";
        QTest::newRow("1235.5 rounds to even") << 1235.5 << false << "  總價合計:  新台幣 壹仟貳佰參拾陸 元整(未稅)";
        // A negative total gets 負 before its numerals.
        QTest::newRow("negative after a discount") << -20.0 << true << "  總價合計:  新台幣 負貳拾 元整(含稅)";
        // A run of zeros inside a group of four is read as a single 零: 1 0001 0001 becomes
        // 壹億零壹萬零壹.
        QTest::newRow("100010001") << 100010001.0 << true << "  總價合計:  新台幣 壹億零壹萬零壹 元整(含稅)";
    }
    void amountInWords()
    {
        QFETCH(double, amount);
        QFETCH(bool, taxed);
        QTEST(XlAmountInWords(HalfEvenRound(amount), taxed), "words");
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("filled");
        QTest::addColumn<bool>("changed");
        // With the date 115/3/9, #年#, #月# and #日# take the three slash-separated parts.
        QTest::newRow("date parts in text") << "日期：#年#年#月#月#日#日" << "115/3/9" << "日期：115年3月9日" << true;
        // Every occurrence of a placeholder is replaced, not only the first.
        QTest::newRow("twice") << "#單號#-#單號#" << "" << "Q1-Q1" << true;
        // A date without a slash fills #年# with the whole text and leaves the month and day
        // placeholders as they are.
        QTest::newRow("date without slash") << "#年#/#月#/#日#" << "1150309" << "1150309/#月#/#日#" << true;
        // An empty date leaves its placeholders in place and reports no change.
        QTest::newRow("empty date keeps parts") << "#年#" << "" << "#年#" << false;
        QTest::newRow("capital email stays") << "#公司EMAIL#" << "" << "#公司EMAIL#" << false;
        // The customer value itself holds #業務#, which a later replacement fills with the
        // salesperson, so the result shows both names.
        QTest::newRow("customer holding a later placeholder") << "#客戶名稱#" << "" << "王 李業務" << true;
        // An unset contact replaces its placeholder with nothing, which still counts as a change.
        QTest::newRow("empty contact deletes") << "聯絡人：#客戶聯絡人#" << "" << "聯絡人：" << true;
        QTest::newRow("no placeholder") << "報價單" << "" << "報價單" << false;
    }
    void placeholders()
    {
        QFETCH(QString, cell);
        QFETCH(QString, date);
        HeaderTexts h;
        h.customer = QStringLiteral("王 #業務#");
        h.salesperson = QStringLiteral("李業務");
        h.number = QStringLiteral("Q1");
        h.date = date;
        // Of the six firm fields, only the first and the sixth are set.
        h.firm = QStringList{"甲公司", "", "", "", "", "a@b.tw"};
        bool changed = false;
        const QString filled = ReplacePlaceholders(cell, PlaceholderValues(h), &changed);
        QTEST(filled, "filled");
        QTEST(changed, "changed");
    }

    void headerBounds()
    {
        // A start row of 8 leaves header rows up to 6, and a start row of 2 leaves none.
        QCOMPARE(LastHeaderRow("8"), 6);
        QCOMPARE(LastHeaderRow("2"), 0);
        QCOMPARE(LastHeaderColumn("G39", 64), 7);
        QCOMPARE(LastHeaderColumn("G39", 61), 10);
        QCOMPARE(LastHeaderColumn("AB39", 64), 1);
        // An empty bottom-right corner gives column 0.
        QCOMPARE(LastHeaderColumn("", 64), 0);
    }
};

VOSK_TEST_MAIN(TestXlLayout)
#include "test_xl_layout.moc"
