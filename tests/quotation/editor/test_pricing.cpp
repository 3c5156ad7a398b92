/*
 * Checks the pricing rules of the quotation editor on rows whose number cells are 數量, 單價, 金額, 成本,
 * 成本複計 and 比例. It covers the paired calculation entries, recomputing cells after an edit or a
 * pick, refusing typed or stored figures past 15 significant digits, reading stored cells written
 * with commas, full-width or invisible characters, the view totals and the rights that show them,
 * and the ratio and scale-to-total commands. Rows come from line() and are compared through
 * numbers(), which joins the six number cells with '|'. Boxes scripts the commands' dialogs: its
 * ask callback replays answers and records prompts, and its tell callback records notices. A
 * seeded random run checks that the totals QuoteLinesModel keeps as cells change equal a fresh sum
 * bit for bit.
 */
#include "TestSupport.h"

#include "quotation/editor/Pricing.h"
#include "quotation/editor/QuoteLinesModel.h"

#include <QRandomGenerator>
#include <bit>

using namespace LineCol;

namespace {

// A line from its item and number cells: 數量, 單價, 金額, 成本, 成本複計, 比例.
GridRow line(const QString &item, const QString &q, const QString &p, const QString &amount,
             const QString &k, const QString &costTotal, const QString &r)
{
    // emptyGridRow supplies every column, so cells not set here, such as Path, Unit and Remark,
    // stay as it leaves them.
    GridRow row = emptyGridRow();
    row[Item] = item;
    row[Qty] = q;
    row[Price] = p;
    row[Amount] = amount;
    row[Cost] = k;
    row[CostTotal] = costTotal;
    row[Ratio] = r;
    return row;
}

// The number cells 5..10 as one text, for compact comparisons.
QString numbers(const GridRow &row) { return row.mid(Qty, 6).join('|'); }

// Scripted boxes for the rescaling commands.
struct Boxes {
    // Answers are replayed front first; once they are used up, ask returns a null string, which
    // ends a command like the empty answers in commandDialogues.
    QStringList answers;
    QStringList prompts;
    QList<Notice> notices;
    AskFn ask()
    {
        // The callback captures this, so the Boxes must stay alive and in place while the command
        // runs; a copy made after ask() would not see the prompts.
        return [this](const QString &prompt) {
            prompts << prompt;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
    }
    TellFn tell()
    {
        return [this](const Notice &n) { notices << n; };
    }
};

// Every notice the commands tell is expected as a warning with this fixed title, so
// commandDialogues can compare whole Notice values.
const Notice warning(const QString &text) { return Notice{text, "Vosk III", Dialogs::Icon::Warning}; }

} // namespace

// Notes "what 1" .. "what n".
static QStringList notes(const QString &what, int n)
{
    QStringList l;
    // With n = 0 the loop never runs and the list is empty, which the rows without notes in
    // storedFiguresMessage rely on.
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("%1 %2").arg(what).arg(i);
    return l;
}

class TestPricing : public QObject {
    Q_OBJECT
private slots:
    void menuEntries_data()
    {
        // Each entry has a partner; of the three pairs, the entry listed first is the one checked
        // at load.
        QTest::addColumn<CalcEntry>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("checkedAtLoad");
        QTest::addColumn<CalcEntry>("partner");
        QTest::newRow("mEpCr") << CalcEntry::mEpCr << "mEpCr" << "改單價  固定成本  變比例" << true << CalcEntry::mEpCc;
        QTest::newRow("mEpCc") << CalcEntry::mEpCc << "mEpCc" << "改單價  固定比例  變成本" << false << CalcEntry::mEpCr;
        QTest::newRow("mEcCp") << CalcEntry::mEcCp << "mEcCp" << "改成本  固定比例  變單價" << true << CalcEntry::mEcCr;
        QTest::newRow("mEcCr") << CalcEntry::mEcCr << "mEcCr" << "改成本  固定單價  變比例" << false << CalcEntry::mEcCp;
        QTest::newRow("mErCp") << CalcEntry::mErCp << "mErCp" << "改比例  固定成本  變單價" << true << CalcEntry::mErCc;
        QTest::newRow("mErCc") << CalcEntry::mErCc << "mErCc" << "改比例  固定單價  變成本" << false << CalcEntry::mErCp;
    }
    void menuEntries()
    {
        QFETCH(CalcEntry, entry);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, checkedAtLoad);
        QFETCH(CalcEntry, partner);
        QCOMPARE(CalcEntryName(entry), name);
        QCOMPARE(CalcEntryCaption(entry), caption);
        // A fresh CalcModes holds the at-load state that checkedAtLoad describes.
        CalcModes modes;
        QCOMPARE(modes.isChecked(entry), checkedAtLoad);
        // Checking an entry unchecks its partner, and checking it again leaves it on, so each pair
        // behaves like two radio buttons.
        modes.check(entry);
        QVERIFY(modes.isChecked(entry));
        QVERIFY(!modes.isChecked(partner));
        modes.check(entry);   // clicking the checked entry keeps it checked
        QVERIFY(modes.isChecked(entry));
        QVERIFY(!modes.isChecked(partner));
    }

    void recalcCell_data()
    {
        // RecalcCell recomputes only the named column from the other cells of the row; the
        // expected text lists 數量|單價|金額|成本|成本複計|比例.
        QTest::addColumn<GridRow>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");   // the numbers 5..10 afterwards
        //                                    q     p       amt   k        kt    r
        QTest::newRow("price from cost") << line("a", "1", "", "", "100", "", "1.3") << int(Price) << "1|130||100||1.3";
        // 5 × 0.5 = 2.5 becomes 2, so 單價 is rounded to a whole number, half to even.
        QTest::newRow("price half even") << line("a", "1", "", "", "5", "", "0.5") << int(Price) << "1|2||5||0.5";
        // With no 成本, the 單價 is kept but rewritten as a plain number, so 12.50 becomes 12.5; with
        // 成本 0, an empty 單價 becomes 0, and a text 單價 reads as 0.
        QTest::newRow("price without cost keeps its value") << line("a", "1", "12.50", "", "", "", "2") << int(Price) << "1|12.5||||2";
        QTest::newRow("empty price without cost") << line("a", "1", "", "", "0", "", "2") << int(Price) << "1|0||0||2";
        QTest::newRow("text price without cost") << line("a", "1", "abc", "", "", "", "") << int(Price) << "1|0||||";
        // 金額 = 數量 × 單價 rounded half to even: 12.5 gives 12 and 13.5 gives 14.
        QTest::newRow("amount 12.5") << line("a", "1", "12.5", "", "", "", "") << int(Amount) << "1|12.5|12|||";
        QTest::newRow("amount 13.5") << line("a", "1", "13.5", "", "", "", "") << int(Amount) << "1|13.5|14|||";
        // An empty 數量 counts as 0, so the old 金額 9 is replaced with 0.
        QTest::newRow("amount without quantity") << line("a", "", "150", "9", "", "", "") << int(Amount) << "|150|0|||";
        // 成本 = 單價 / 比例 to two places: 100 / 3 = 33.33; with 比例 0, the 成本 is left as it was.
        QTest::newRow("cost two places") << line("a", "1", "100", "", "", "", "3") << int(Cost) << "1|100||33.33||3";
        QTest::newRow("cost with ratio 0 unchanged") << line("a", "1", "150", "", "77", "", "0") << int(Cost) << "1|150||77||0";
        // 成本複計 = 數量 × 成本 without rounding: 3 × 33.33 = 99.99 and 1.5 × 33.333 = 49.9995.
        QTest::newRow("cost total not rounded") << line("a", "3", "", "", "33.33", "", "") << int(CostTotal) << "3|||33.33|99.99|";
        QTest::newRow("cost total fine") << line("a", "1.5", "", "", "33.333", "", "") << int(CostTotal) << "1.5|||33.333|49.9995|";
        // 比例 = 單價 / 成本 to two places, half to even: 150 / 100 = 1.5, and 1 / 8 = 0.125 becomes
        // 0.12; without 成本, the 比例 becomes 1.
        QTest::newRow("ratio") << line("a", "1", "150", "", "100", "", "") << int(Ratio) << "1|150||100||1.5";
        QTest::newRow("ratio half even") << line("a", "1", "1", "", "8", "", "") << int(Ratio) << "1|1||8||0.12";
        QTest::newRow("ratio without cost") << line("a", "1", "150", "", "", "", "3") << int(Ratio) << "1|150||||1";
        // Columns that are not derived, such as 數量 and Remark, leave the row unchanged.
        QTest::newRow("quantity not computed") << line("a", "1", "150", "", "", "", "") << int(Qty) << "1|150||||";
        QTest::newRow("remark not computed") << line("a", "1", "150", "", "", "", "") << int(Remark) << "1|150||||";
    }
    void recalcCell()
    {
        QFETCH(GridRow, row);
        QFETCH(int, column);
        QFETCH(QString, expected);
        const GridRow before = row;
        // RecalcCell changes the row in place, and the Item cell must come through untouched.
        RecalcCell(row, column);
        QCOMPARE(numbers(row), expected);
        QCOMPARE(row[Item], before[Item]);
    }

    void recalcAfterEdit_data()
    {
        // RecalcAfterEdit picks which figure to recompute from the edited column and the checked
        // entries, then refreshes 金額 and 成本複計; the row already holds the typed value.
        QTest::addColumn<QList<CalcEntry>>("checked");
        QTest::addColumn<int>("column");
        QTest::addColumn<GridRow>("row");       // with the edited cell already typed
        QTest::addColumn<QString>("expected");
        const QList<CalcEntry> atLoad;
        // At load, an edited 比例 keeps 成本: 單價 = 100 × 1.3 = 130 and 金額 = 2 × 130 = 260.
        QTest::newRow("ratio keeps cost") << atLoad << int(Ratio) << line("a", "2", "", "", "100", "200", "1.3") << "2|130|260|100|200|1.3";
        // An edited 單價 keeps 成本, so 比例 = 150 / 100 = 1.5 and the stale 金額 260 becomes 300.
        QTest::newRow("price keeps cost") << atLoad << int(Price) << line("a", "2", "150", "260", "100", "200", "1.3") << "2|150|300|100|200|1.5";
        // An edited 成本 keeps 比例: 單價 = 120 × 1.5 = 180, 金額 360 and 成本複計 2 × 120 = 240.
        QTest::newRow("cost keeps ratio") << atLoad << int(Cost) << line("a", "2", "150", "300", "120", "200", "1.5") << "2|180|360|120|240|1.5";
        // At load, 成本 0 leaves 單價 and 比例 alone but sets 成本複計 to 0; with mEcCr checked, the 比例
        // becomes 1 instead, as for a row without cost.
        QTest::newRow("cost 0 keeps price and ratio") << atLoad << int(Cost) << line("a", "2", "150", "300", "0", "200", "1.5") << "2|150|300|0|0|1.5";
        QTest::newRow("cost 0 keeping price") << QList<CalcEntry>{CalcEntry::mEcCr} << int(Cost) << line("a", "2", "150", "300", "0", "200", "1.5") << "2|150|300|0|0|1";
        // Keeping 單價, a 成本 of 120 gives 比例 150 / 120 = 1.25.
        QTest::newRow("cost keeping price") << QList<CalcEntry>{CalcEntry::mEcCr} << int(Cost) << line("a", "2", "150", "300", "120", "200", "1.5") << "2|150|300|120|240|1.25";
        // With mEpCc checked, 成本 = 150 / 1.5 = 100 and 成本複計 is 200; a 比例 of 0 leaves 成本 at 90, and
        // 100 / 3 gives 33.33 with 成本複計 99.99.
        QTest::newRow("price keeps ratio") << QList<CalcEntry>{CalcEntry::mEpCc} << int(Price) << line("a", "2", "150", "260", "90", "180", "1.5") << "2|150|300|100|200|1.5";
        QTest::newRow("price keeps ratio 0") << QList<CalcEntry>{CalcEntry::mEpCc} << int(Price) << line("a", "2", "150", "260", "90", "180", "0") << "2|150|300|90|180|0";
        QTest::newRow("price keeps ratio, cost 33.33") << QList<CalcEntry>{CalcEntry::mEpCc} << int(Price) << line("a", "3", "100", "", "", "", "3") << "3|100|300|33.33|99.99|3";
        // With mErCc checked, an edited 比例 keeps 單價: 成本 = 150 / 2 = 75.
        QTest::newRow("ratio keeps price") << QList<CalcEntry>{CalcEntry::mErCc} << int(Ratio) << line("a", "2", "150", "300", "100", "200", "2") << "2|150|300|75|150|2";
        // A 數量 edit refreshes 金額 3 × 40 = 120 and 成本複計 3 × 33.33 = 99.99; 12.5 rounds half to even
        // to 12, and an empty 成本 gives 成本複計 0.
        QTest::newRow("quantity") << atLoad << int(Qty) << line("a", "3", "40", "40", "33.33", "33.33", "1.2") << "3|40|120|33.33|99.99|1.2";
        QTest::newRow("quantity halves") << atLoad << int(Qty) << line("a", "1", "12.5", "", "", "", "") << "1|12.5|12||0|";
        // An edit to a column none of the figures depend on recomputes nothing, so the stale 金額 40
        // stays.
        QTest::newRow("other column") << atLoad << int(Unit) << line("a", "3", "40", "40", "33.33", "33.33", "1.2") << "3|40|40|33.33|33.33|1.2";
    }
    void recalcAfterEdit()
    {
        QFETCH(QList<CalcEntry>, checked);
        QFETCH(int, column);
        QFETCH(GridRow, row);
        QFETCH(QString, expected);
        CalcModes modes;
        for (CalcEntry e : checked)
            modes.check(e);
        RecalcAfterEdit(row, column, modes);
        QCOMPARE(numbers(row), expected);
    }

    // A typed value is refused when it, a figure it recomputes or the document's totals
    // would not show in full; the message names what would not.
    void typedFigureProblem_data()
    {
        // TypedFigureProblem returns an empty string when the typed text may be taken, otherwise a
        // message quoting it; it also checks the figures the edit would recompute and the
        // document's 金額 total.
        QTest::addColumn<QList<CalcEntry>>("checked");
        QTest::addColumn<GridRow>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("othersAmount");
        QTest::addColumn<QString>("message");   // "" when taken
        const QList<CalcEntry> atLoad;
        const GridRow priced = line("a", "2", "150", "300", "100", "200", "1.5");
        const QString nines200(200, '9');
        // A quoted text longer than 20 characters is cut to its first 20 and an ellipsis.
        QTest::newRow("200 nines as 數量") << atLoad << priced << int(Qty) << nines200 << 0.0
                                           << "數量「99999999999999999999…」超過 15 位數，無法輸入";
        // Here the typed figure itself has more than 15 digits.
        QTest::newRow("20 digits as 單價") << atLoad << priced << int(Price) << "12345678901234567890" << 0.0
                                          << "單價「12345678901234567890」超過 15 位數，無法輸入";
        QTest::newRow("16 digits as 成本") << atLoad << priced << int(Cost) << "1234567890123456" << 0.0
                                          << "成本「1234567890123456」超過 15 位數，無法輸入";
        // 999999999999999 fits, but 金額 = 999999999999999 × 150 does not.
        QTest::newRow("15 digits as 數量, 金額 past") << atLoad << priced << int(Qty) << "999999999999999" << 0.0
                                                  << "數量「999999999999999」會使金額超過 15 位數，無法輸入";
        // With 數量 2, 單價 500000000000000 gives 金額 1000000000000000, sixteen digits, while
        // 499999999999999 gives 999999999999998, which fits.
        QTest::newRow("單價 whose 金額 passes") << atLoad << priced << int(Price) << "500000000000000" << 0.0
                                              << "單價「500000000000000」會使金額超過 15 位數，無法輸入";
        QTest::newRow("單價 whose 金額 just fits") << atLoad << priced << int(Price) << "499999999999999" << 0.0 << "";
        // At load, an edited 成本 keeps 比例 1.5 and an edited 比例 keeps 成本 100, so in both rows the
        // recomputed 單價 passes 15 digits.
        QTest::newRow("成本 whose price passes") << atLoad << priced << int(Cost) << "999999999999999" << 0.0
                                               << "成本「999999999999999」會使單價超過 15 位數，無法輸入";
        QTest::newRow("比例 whose price passes") << atLoad << priced << int(Ratio) << "99999999999999" << 0.0
                                               << "比例「99999999999999」會使單價超過 15 位數，無法輸入";
        // With mEcCr checked, 比例 = 999999999999 / 0.0001, far past 15 digits.
        QTest::newRow("tiny 成本 gives a ratio past")
            << QList<CalcEntry>{CalcEntry::mEcCr} << line("a", "1", "999999999999", "999999999999", "", "", "")
            << int(Cost) << "0.0001" << 0.0 << "成本「0.0001」會使比例超過 15 位數，無法輸入";
        // A small figure, written with an exponent, is as ordinary as any.
        QTest::newRow("tiny cost total") << atLoad << line("a", "0.001", "", "", "", "", "") << int(Cost) << "0.01" << 0.0 << "";
        // Leading zeros after the point do not count: 0.00001 is taken, while
        // 0.0000012345678901234567 has 17 significant digits and is refused.
        QTest::newRow("cost of 0.00001") << atLoad << line("a", "3", "", "", "", "", "1") << int(Cost) << "0.00001" << 0.0 << "";
        QTest::newRow("cost past 15 digits by its decimals")
            << atLoad << line("a", "3", "", "", "", "", "1") << int(Cost) << "0.0000012345678901234567" << 0.0
            << "成本「0.000001234567890123…」超過 15 位數，無法輸入";
        // The other lines' amount plus this line's new 金額 10 × 150 = 1500 gives 1000000000000100,
        // past the limit, while 999999999996999 + 1500 = 999999999998499 fits.
        QTest::newRow("document total passes") << atLoad << priced << int(Qty) << "10" << 999999999998600.0
                                               << "數量「10」會使報價單的金額合計超過 15 位數，無法輸入";
        QTest::newRow("document total stays below") << atLoad << priced << int(Qty) << "10" << 999999999996999.0 << "";
        // Other lines already past the limit do not block an edit that lowers this line's 金額 from
        // 300 to 150.
        QTest::newRow("a document past the limit may come down")
            << atLoad << priced << int(Qty) << "1" << 2e15 << "";
        // A 比例 that is not a number is taken without a message.
        QTest::newRow("ratio text stays free") << atLoad << priced << int(Ratio) << "約1.5" << 0.0 << "";
    }
    void typedFigureProblem()
    {
        QFETCH(QList<CalcEntry>, checked);
        QFETCH(GridRow, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(double, othersAmount);
        QFETCH(QString, message);
        CalcModes modes;
        for (CalcEntry e : checked)
            modes.check(e);
        // The other lines' amount goes in the first field of FigureTotals; the second field is
        // held at 0.
        QCOMPARE(TypedFigureProblem(row, column, typed, modes, FigureTotals{othersAmount, 0}), message);
    }

    void linesFigureProblem_data()
    {
        // LinesFigureProblem checks whole rows. A message about a cell names the row by its Path
        // and item, while a message about a total names only the total.
        QTest::addColumn<QList<GridRow>>("rows");
        QTest::addColumn<QString>("problem");
        // 1.8e308 is above the largest double, so it cannot show in 15 digits.
        GridRow stored = line("牆面", "1", "1.8e308", "1.8e308", "", "", "");
        stored[Path] = QStringLiteral("Ｑ‧客廳‧油漆");
        QTest::newRow("fits") << QList<GridRow>{line("a", "2", "150", "300", "100", "200", "1.5")} << "";
        QTest::newRow("1.8e308 單價") << QList<GridRow>{stored} << "Ｑ‧客廳‧油漆 牆面 的單價「1.8e308」超過 15 位數";
        // 600000000000000 + 400000000000000 = 1000000000000000, sixteen digits, though each line
        // fits on its own.
        QTest::newRow("amounts add past")
            << QList<GridRow>{line("a", "1", "600000000000000", "600000000000000", "", "", ""),
                              line("b", "1", "400000000000000", "400000000000000", "", "", "")}
            << "金額合計超過 15 位數";
        QTest::newRow("costs add past")
            << QList<GridRow>{line("a", "1", "", "", "600000000000000", "600000000000000", ""),
                              line("b", "1", "", "", "400000000000000", "400000000000000", "")}
            << "成本合計超過 15 位數";
    }
    void linesFigureProblem()
    {
        QFETCH(QList<GridRow>, rows);
        QFETCH(QString, problem);
        QCOMPARE(LinesFigureProblem(rows), problem);
    }

    // A stored number cell counts as it shows: written with groups, full width or with a
    // character that shows nothing it takes its plain form and is named with the number it
    // counts as now; one that reads no number whole stays and is named with what it counts as.
    // The name quotes the cell as stored, a character that shows nothing by its code.
    void readStoredFigures_data()
    {
        // ReadStoredFigures edits the rows in place and returns two lists of notes: cells it
        // rewrote to a plain number, and cells it kept that read no number whole.
        QTest::addColumn<GridRow>("row");
        QTest::addColumn<QString>("read");   // 數量|單價|金額|成本|成本複計|比例 after reading
        QTest::addColumn<QStringList>("rewritten");
        QTest::addColumn<QStringList>("notes");
        // ctl is the control character U+0001 and zws is the zero-width space U+200B; neither
        // shows.
        const QString ctl = QStringLiteral("\x01"), zws = QStringLiteral("\u200b");
        QTest::newRow("plain figures stay") << line("a", "2", "150", "300", "100", "200", "1.5")
                                            << "2|150|300|100|200|1.5" << QStringList() << QStringList();
        // Exponent forms already read as numbers, so they are neither rewritten nor noted.
        QTest::newRow("exponent forms stay") << line("a", "1", "1.6E+07", "1.6E+07", "1.234568E+07", "1.234568E+07", "1.3")
                                             << "1|1.6E+07|1.6E+07|1.234568E+07|1.234568E+07|1.3" << QStringList()
                                             << QStringList();
        // Group commas are dropped, and each rewritten cell gets its own note quoting the stored
        // text.
        QTest::newRow("grouped") << line("a", "1", "1,000,000", "1,000,000", "", "", "")
                                 << "1|1000000|1000000|||"
                                 << QStringList{"a 的單價「1,000,000」以 1000000 計算", "a 的金額「1,000,000」以 1000000 計算"}
                                 << QStringList();
        // Full-width digits and the full-width point become their ASCII forms.
        QTest::newRow("full-width") << line("a", "１２", "１００", "１２００", "", "", "１．５")
                                    << "12|100|1200|||1.5"
                                    << QStringList{"a 的數量「１２」以 12 計算", "a 的單價「１００」以 100 計算",
                                                   "a 的金額「１２００」以 1200 計算", "a 的比例「１．５」以 1.5 計算"}
                                    << QStringList();
        // An ASCII or a full-width minus sign becomes a plain minus.
        QTest::newRow("signs") << line("a", "1", "-1,000", QStringLiteral("－２００"), "", "", "")
                               << "1|-1000|-200|||"
                               << QStringList{"a 的單價「-1,000」以 -1000 計算", QStringLiteral("a 的金額「－２００」以 -200 計算")}
                               << QStringList();
        // Characters that show nothing are removed and quoted by their code, written in upper-case
        // hex.
        QTest::newRow("characters that show nothing") << line("a", ctl + "5", "2" + zws + "00", "1000", "", "", "")
                                                      << "5|200|1000|||"
                                                      << QStringList{"a 的數量「\\u00015」以 5 計算",
                                                                     "a 的單價「2\\u200B00」以 200 計算"}
                                                      << QStringList();
        // When removing them still leaves no whole number, the cell stays as stored and the note
        // gives its leading number: 1,5 counts as 1 and 3元 as 3.
        QTest::newRow("no number whole, a character that shows nothing")
            << line("a", "1,5" + ctl, "3" + QStringLiteral("\uFEFF") + "元", "", "", "", "")
            << "1,5" + ctl + "|3" + QStringLiteral("\uFEFF") + "元||||" << QStringList()
            << QStringList{"a 的數量「1,5\\u0001」以 1 計算", "a 的單價「3\\uFEFF元」以 3 計算"};
        // 1.2.3 counts as 1.2, and 約1.5, which has no leading number, counts as 0.
        QTest::newRow("no number whole")
            << line("a", "1,50", "3元", "1.2.3", "", "", "約1.5")
            << "1,50|3元|1.2.3|||約1.5" << QStringList()
            << QStringList{"a 的數量「1,50」以 1 計算", "a 的單價「3元」以 3 計算", "a 的金額「1.2.3」以 1.2 計算",
                           "a 的比例「約1.5」以 0 計算"};
        // 1,500 is a whole grouped number and is rewritten, while 1,5 is not and is only noted.
        QTest::newRow("both") << line("a", "1,5", "1,500", "", "", "", "")
                              << "1,5|1500||||" << QStringList{"a 的單價「1,500」以 1500 計算"}
                              << QStringList{"a 的數量「1,5」以 1 計算"};
        // Figures too large to show, INF and 1.8e308, stay as stored and appear in neither list.
        QTest::newRow("past the limit is told as such") << line("a", "1", "INF", "1.8e308", "", "", "")
                                                        << "1|INF|1.8e308|||" << QStringList() << QStringList();
    }
    void readStoredFigures()
    {
        QFETCH(GridRow, row);
        QFETCH(QString, read);
        QFETCH(QStringList, rewritten);
        QFETCH(QStringList, notes);
        // ReadStoredFigures works on this list, so rows[0] holds the read form afterwards.
        QList<GridRow> rows{row};
        const StoredFigures figures = ReadStoredFigures(rows);
        QCOMPARE(figures.rewritten, rewritten);
        QCOMPARE(figures.notNumbers, notes);
        QCOMPARE(numbers(rows[0]), read);
        // counted as shown
        QCOMPARE(UpdateViewTotals(rows, PriceRights{}).sum,
                 NumberText(RoundTo(ReadNumber(rows[0][Amount]), 0)));
    }

    // The open's message names what was rewritten and what reads no number whole, each
    // list by its first five.
    void storedFiguresMessage_data()
    {
        // StoredFiguresMessage joins a section for rewritten cells and one for cells that are not
        // numbers, with a blank line between; only the second section ends with the tail.
        QTest::addColumn<int>("rewritten");
        QTest::addColumn<int>("notNumbers");
        QTest::addColumn<QString>("message");
        const QString rewrittenHead = QStringLiteral("報價單有數字欄位寫有分位逗號、全形字或看不見的字元，已改為一般數字，"
                                                     "計算與列印以它顯示的數字為準：\n");
        const QString notHead = QStringLiteral("報價單有數字欄位不是數字，計算與列印只取它開頭的數字：\n");
        const QString notTail = QStringLiteral("\n照檔案原樣保留，請修改後再列印或存檔");
        // With no notes of either kind, the message is a null string.
        QTest::newRow("nothing") << 0 << 0 << QString();
        QTest::newRow("rewritten only") << 2 << 0 << rewrittenHead + notes("r", 2).join('\n');
        QTest::newRow("not numbers only") << 0 << 1 << notHead + "n 1" + notTail;
        // Each list shows its first five notes, then a count line with the full number: 7
        // rewritten and 6 not numbers.
        QTest::newRow("many of both") << 7 << 6
                                      << rewrittenHead + notes("r", 5).join('\n') + "\n…共 7 處\n\n" + notHead
                                             + notes("n", 5).join('\n') + "\n…共 6 處" + notTail;
        // With exactly five notes, the count line is left out.
        QTest::newRow("five of each") << 5 << 5
                                      << rewrittenHead + notes("r", 5).join('\n') + "\n\n" + notHead
                                             + notes("n", 5).join('\n') + notTail;
    }
    void storedFiguresMessage()
    {
        QFETCH(int, rewritten);
        QFETCH(int, notNumbers);
        QFETCH(QString, message);
        // StoredFigures is built with the rewritten notes first and the not-number notes second.
        QCOMPARE(StoredFiguresMessage({notes("r", rewritten), notes("n", notNumbers)}), message);
    }

    void recalcAfterPick()
    {
        // After a pick, 單價 = 100 × 1.3 = 130, 金額 = 1 × 130 = 130 and 成本複計 = 1 × 100 = 100.
        GridRow row = line("a", "1", "", "", "100", "", "1.3");
        RecalcAfterPick(row);
        QCOMPARE(numbers(row), QString("1|130|130|100|100|1.3"));
    }

    void viewTotals_data()
    {
        // UpdateViewTotals sums 金額 and 成本複計 over the rows; 毛利 is their difference, and 比例 is their
        // quotient to two places, or the 合計 itself when there is no cost.
        QTest::addColumn<QList<GridRow>>("rows");
        QTest::addColumn<QStringList>("texts");   // 合計, 成本, 毛利, 比例
        QTest::newRow("empty view") << QList<GridRow>{emptyGridRow()} << QStringList{"0", "0", "0", "0"};
        // 130 + 300 = 430 and 100 + 200 = 300, giving 毛利 130 and 比例 430 / 300 = 1.433, shown as
        // 1.43.
        QTest::newRow("lines")
            << QList<GridRow>{line("a", "2", "65", "130", "50", "100", "1.3"),
                              line("b", "2", "150", "300", "100", "200", "1.5")}
            << QStringList{"430", "300", "130", "1.43"};
        QTest::newRow("no costs: ratio is the amount")
            << QList<GridRow>{line("a", "1", "100", "100", "", "", ""),
                              line("b", "1", "250", "250", "", "", "")}
            << QStringList{"350", "0", "350", "350"};
        // Text cells and empty rows count as 0: 合計 40, 成本 20, 比例 40 / 20 = 2.
        QTest::newRow("text cells count 0, empty rows too")
            << QList<GridRow>{line("a", "1", "", "x", "", "abc", ""), emptyGridRow(),
                              line("b", "1", "", "40", "", "20", "")}
            << QStringList{"40", "20", "20", "2"};
        // 0.1 + 0.2 is not exactly 0.3 in a double, yet 成本 shows 0.3, 毛利 2.7 and 比例 3 / 0.3 = 10.
        QTest::newRow("profit from the shown texts")
            << QList<GridRow>{line("a", "", "", "1", "", "0.1", ""),
                              line("b", "", "", "2", "", "0.2", "")}
            << QStringList{"3", "0.3", "2.7", "10"};
        // A 金額 that a stored document holds with decimals counts whole, as it shows.
        QTest::newRow("decimal 金額 counts whole")
            << QList<GridRow>{line("a", "", "", "2.5", "", "", ""),
                              line("b", "", "", "3.5", "", "", "")}
            << QStringList{"6", "0", "6", "6"};
    }
    void viewTotals()
    {
        QFETCH(QList<GridRow>, rows);
        QFETCH(QStringList, texts);
        const ViewTotals t = UpdateViewTotals(rows, {});
        QCOMPARE((QStringList{t.sum, t.cost, t.profit, t.ratio}), texts);
    }

    void totalsByRights_data()
    {
        // PriceRightsOf reads the right bits: 0x0001 shows 合計 and 0x0002 shows 成本, and in these
        // rows 毛利 and 比例 are shown only when both bits are set.
        QTest::addColumn<int>("userRights");
        QTest::addColumn<QString>("shown");   // 合計 成本 毛利 比例, "1" shown
        QTest::newRow("every right") << 0x0FFF << "1111";
        QTest::newRow("prices only") << 0x0001 << "1000";
        QTest::newRow("costs only") << 0x0002 << "0100";
        QTest::newRow("neither") << 0x0FFC << "0000";
    }
    void totalsByRights()
    {
        QFETCH(int, userRights);
        QFETCH(QString, shown);
        const ViewTotals t = UpdateViewTotals({line("a", "1", "150", "150", "100", "100", "1.5")},
                                              PriceRightsOf(qint16(userRights)));
        QString got;
        for (bool v : {t.sumShown, t.costShown, t.profitShown, t.ratioShown})
            got += v ? '1' : '0';
        QCOMPARE(got, shown);
        // Hidden or not, the texts are computed.
        QCOMPARE(t.sum, QString("150"));
        QCOMPARE(t.ratio, QString("1.5"));
    }

    // The totals a view keeps as its lines change equal, to the last bit, the totals
    // summed afresh over its rows, after every step of random edits, row changes and
    // rescales, driven through the grid model's edit calls as the quotation window's
    // cell editors drive them.
    void keptTotalsEqualFreshSums_data()
    {
        // Each seed gives a fixed random run, so a failure repeats; the one-line row exercises the
        // rule that keeps the last line.
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("lines");
        for (int seed : {1, 2, 3})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed << 60;
        QTest::newRow("one line") << 4 << 1;
    }
    void keptTotalsEqualFreshSums()
    {
        QFETCH(int, seed);
        QFETCH(int, lines);
        QRandomGenerator rng{quint32(seed)};
        // Typed text mixes whole numbers, two- and three-place decimals, negatives, values up to
        // 1e18 past 15 digits, tiny values, texts that are not plain numbers and values near
        // 33.33.
        auto typed = [&]() -> QString {
            switch (rng.bounded(8)) {
            case 0: return QString::number(rng.bounded(1, 500));
            case 1: return QString::number(rng.bounded(1, 100000) / 100.0, 'f', 2);
            case 2: return QString::number(rng.bounded(1, 10000) / 1000.0, 'f', 3);
            case 3: return QStringLiteral("-") + QString::number(rng.bounded(1, 999) / 10.0);
            case 4: return QString::number(rng.generateDouble() * 1e18, 'g', 17);
            case 5: return QString::number(rng.generateDouble() * 1e-9, 'g', 17);
            case 6: return QStringList{"", "abc", "5%", "1,000", " 2 5"}.at(rng.bounded(5));
            default: return QString::number(33.33 + rng.bounded(100), 'g', 6);
            }
        };
        QuoteModel doc;
        // Cleared so the document holds only the generated lines.
        doc.hfgQ.clear();
        for (int i = 0; i < lines; ++i) {
            GridRow row = line("a", typed(), typed(), "", typed(), "", typed());
            // Derived cells are filled as after a pick, so the kept totals start from consistent
            // rows.
            RecalcAfterPick(row);
            doc.hfgQ << row;
        }
        // The model reads doc.hfgQ, so refresh must follow every direct change to that list for
        // the kept sums to be rebuilt.
        QuoteLinesModel model(&doc);
        model.refresh();
        const QList<int> columns{Qty, Price, Cost, Ratio, Item};
        for (int step = 0; step < 3000; ++step) {
            const int action = rng.bounded(100);
            if (action < 90) {   // a keystroke in a number editor
                // Rows passed to the model run from 1 to the line count.
                const int row = 1 + rng.bounded(int(doc.hfgQ.size()));
                const int col = columns[rng.bounded(int(columns.size()))];
                // setCell followed by recalcRow is the order the cell editors use: the typed text
                // lands first and the row is recomputed from it.
                model.setCell(row, col, typed());
                CalcModes modes;
                // The three flags are set at random, covering all eight combinations.
                modes.priceKeepsCost = rng.bounded(2);
                modes.costKeepsRatio = rng.bounded(2);
                modes.ratioKeepsCost = rng.bounded(2);
                model.recalcRow(row, col, modes);
            } else if (action < 95) {   // a row inserted or deleted
                const qsizetype at = rng.bounded(int(doc.hfgQ.size()));
                // The last line is never removed, so doc.hfgQ keeps at least one row and the
                // bounded call above always gets a positive bound.
                if (rng.bounded(2) || doc.hfgQ.size() == 1)
                    doc.hfgQ.insert(at, line("b", typed(), typed(), typed(), typed(), typed(), typed()));
                else
                    doc.hfgQ.removeAt(at);
                model.refresh();
            } else {   // a new ratio for every line
                RescaleTarget target;
                target.leafShown = true;
                target.view = doc.hfgQ;
                Boxes boxes;
                // The ratio answer lies between 0.5 and 2.99.
                boxes.answers = {QString::number(rng.bounded(50, 300) / 100.0)};
                // A ratio that would take a line's figure past 15 digits is refused, told,
                // and changes nothing.
                const bool taken = RunRatioCommand(target, boxes.ask(), boxes.tell());
                // The command is taken exactly when it told nothing, and a refused command leaves
                // the view as it was.
                QCOMPARE(taken, boxes.notices.isEmpty());
                QVERIFY(taken || target.view == doc.hfgQ);
                doc.hfgQ = target.view;
                model.refresh();
            }
            // The sums are compared by bit pattern because QCOMPARE on doubles allows a tiny
            // relative difference; the kept sums must equal the fresh ones exactly.
            ViewSums fresh;
            fresh.rebuild(doc.hfgQ);
            QCOMPARE(std::bit_cast<quint64>(model.sums().amount()), std::bit_cast<quint64>(fresh.amount()));
            QCOMPARE(std::bit_cast<quint64>(model.sums().cost()), std::bit_cast<quint64>(fresh.cost()));
            // The shown texts must also agree whether they are built from the kept sums or from
            // the rows.
            const ViewTotals kept = UpdateViewTotals(model.sums(), {});
            const ViewTotals summed = UpdateViewTotals(doc.hfgQ, {});
            QCOMPARE((QStringList{kept.sum, kept.cost, kept.profit, kept.ratio}),
                     (QStringList{summed.sum, summed.cost, summed.profit, summed.ratio}));
        }
    }

    // Only the leaf view is shown, so the ratio command changes the view and leaves the buffer
    // alone.
    void ratioInLeafView()
    {
        RescaleTarget target;
        target.leafShown = true;
        target.view = {line("a", "2", "130", "260", "100", "200", "1.3"),
                       emptyGridRow(),
                       line("b", "1", "12.50", "12", "", "", "1"),
                       emptyGridRow(), emptyGridRow()};
        target.buffer = {line("z", "1", "1", "1", "1", "1", "1")};
        const auto buffer = target.buffer;
        Boxes boxes;
        boxes.answers = {"1.20"};
        // The ratio is asked once; 比例 1.20 gives 單價 100 × 1.2 = 120 and 金額 240, and the cell keeps
        // the typed text 1.20.
        QVERIFY(RunRatioCommand(target, boxes.ask(), boxes.tell()));
        QCOMPARE(boxes.prompts, QStringList{RatioPrompt});
        QVERIFY(boxes.notices.isEmpty());
        QCOMPARE(target.view.size(), 3);   // trailing empty rows dropped
        QCOMPARE(numbers(target.view[0]), QString("2|120|240|100|200|1.20"));
        QVERIFY(IsEmptyLine(target.view[1]));                                  // left alone
        QCOMPARE(numbers(target.view[2]), QString("1|12.5|12|||1.20"));       // no cost: price kept
        QCOMPARE(target.buffer, buffer);                                       // not at the root
    }

    void ratioAtRootChangesTheBuffer()
    {
        RescaleTarget target;
        // With the root shown, the lines are changed in the buffer too, each keeping its Path.
        target.rootShown = true;
        GridRow a = line("a", "2", "130", "260", "100", "200", "1.3");
        a[Path] = QStringLiteral("Ｑ‧客廳");
        target.view = {a, line("b", "1", "12.50", "12", "", "", "1")};
        target.buffer = {a, line("b", "1", "12.50", "12", "", "", "1"), GridRow(emptyGridRow())};
        target.buffer[2][Path] = QStringLiteral("Ｑ‧客廳");   // an empty line of a leaf
        Boxes boxes;
        boxes.answers = {"1.5"};
        QVERIFY(RunRatioCommand(target, boxes.ask(), boxes.tell()));
        // 比例 1.5 gives 單價 100 × 1.5 = 150 and 金額 300 in both copies.
        QCOMPARE(numbers(target.view[0]), QString("2|150|300|100|200|1.5"));
        QCOMPARE(numbers(target.buffer[0]), QString("2|150|300|100|200|1.5"));
        QCOMPARE(target.buffer[0][Path], QStringLiteral("Ｑ‧客廳"));
        // The buffer keeps a price without cost as it is written.
        QCOMPARE(numbers(target.buffer[1]), QString("1|12.50|12|||1.5"));
        // An empty line of a leaf stays empty in the buffer, though it carries a Path.
        QCOMPARE(numbers(target.buffer[2]), QString("|||||"));
    }

    void ratioLeavesEmptyRootAlone()
    {
        // A document without lines: the single empty row must not become a priced line.
        RescaleTarget target;
        target.rootShown = target.leafShown = true;
        target.view = {emptyGridRow()};
        target.buffer = {emptyGridRow()};
        Boxes boxes;
        boxes.answers = {"1.2"};
        // The result is not checked; the single empty row must stay empty in both lists.
        RunRatioCommand(target, boxes.ask(), boxes.tell());
        QVERIFY(IsEmptyLine(target.view[0]));
        QVERIFY(IsEmptyLine(target.buffer[0]));
    }

    void commandDialogues_data()
    {
        // Each row runs the scale or the ratio command against a one-line view with the given root
        // and leaf flags and 合計 text, then checks the prompts asked and the warnings told.
        QTest::addColumn<bool>("scale");
        QTest::addColumn<bool>("root");
        QTest::addColumn<bool>("leaf");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<bool>("changed");
        const QStringList none;
        // With neither the root nor a leaf shown, both commands refuse before asking.
        QTest::newRow("ratio refused at inner node") << false << false << false << "100" << QStringList{"2"} << none << QStringList{RescalePlaceMessage} << false;
        QTest::newRow("scale refused at inner node") << true << false << false << "100" << QStringList{"2"} << none << QStringList{RescalePlaceMessage} << false;
        // An empty answer ends the command quietly, changing nothing.
        QTest::newRow("ratio empty answer") << false << false << true << "100" << QStringList{""} << QStringList{RatioPrompt} << none << false;
        QTest::newRow("scale empty answer") << true << true << false << "100" << QStringList{""} << QStringList{TotalPrompt} << none << false;
        // Answers that are not numbers, here abc and 5%, are told and asked again until a number
        // comes.
        QTest::newRow("ratio asks again")
            << false << false << true << "100" << QStringList{"abc", "5%", "1.1"}
            << QStringList{RatioPrompt, RatioPrompt, RatioPrompt}
            << QStringList{NotANumberMessage, NotANumberMessage} << true;
        // 1,00 is not read as a number, unlike the grouped 1,000 in answersReadAsTyped.
        QTest::newRow("scale asks again then ends")
            << true << false << true << "100" << QStringList{"1,00", ""}
            << QStringList{TotalPrompt, TotalPrompt} << QStringList{NotANumberMessage} << false;
        // The scale command refuses a 合計 of 0 or an empty one before asking, since its factor
        // divides by that 合計.
        QTest::newRow("scale refused with total 0") << true << false << true << "0" << QStringList{"100"} << none << QStringList{ZeroTotalMessage} << false;
        QTest::newRow("scale refused with empty total") << true << true << false << "" << QStringList{"100"} << none << QStringList{ZeroTotalMessage} << false;
        // an answer that would give a line a figure past 15 digits changes nothing
        QTest::newRow("ratio giving a price past the limit")
            << false << false << true << "100" << QStringList{"1e20"} << QStringList{RatioPrompt}
            << QStringList{"比例「1e20」無法套用：a 的單價「1E+22」超過 15 位數"} << false;
        // A ratio with 16 significant digits is refused on its own and named as the 比例 of line a.
        QTest::newRow("ratio with 16 digits")
            << false << true << false << "100" << QStringList{"1.234567890123456"} << QStringList{RatioPrompt}
            << QStringList{"比例「1.234567890123456」無法套用：a 的比例「1.234567890123456」超過 15 位數"} << false;
        // 1e16 / 100 taken in single precision is not exactly 1e14, so 單價 shows as
        // 1.00000000376832E+16; 900000000000000 keeps 單價 within 15 digits.
        QTest::newRow("scale giving a price past the limit")
            << true << true << false << "100" << QStringList{"1e16"} << QStringList{TotalPrompt}
            << QStringList{"金額「1e16」無法套用：a 的單價「1.00000000376832E+16」超過 15 位數"} << false;
        QTest::newRow("scale up to the limit")
            << true << true << false << "100" << QStringList{"900000000000000"} << QStringList{TotalPrompt}
            << none << true;
    }
    void commandDialogues()
    {
        QFETCH(bool, scale);
        QFETCH(bool, root);
        QFETCH(bool, leaf);
        QFETCH(QString, sum);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, prompts);
        QFETCH(QStringList, notices);
        QFETCH(bool, changed);
        RescaleTarget target;
        target.rootShown = root;
        target.leafShown = leaf;
        target.sum = sum;
        target.view = {line("a", "1", "100", "100", "100", "100", "1")};
        target.buffer = target.view;
        // A snapshot to show that a refused or ended command leaves both the view and the buffer
        // untouched.
        const RescaleTarget before = target;
        Boxes boxes;
        boxes.answers = answers;
        const bool result = scale ? RunScaleCommand(target, boxes.ask(), boxes.tell())
                                  : RunRatioCommand(target, boxes.ask(), boxes.tell());
        QCOMPARE(result, changed);
        QCOMPARE(boxes.prompts, prompts);
        QList<Notice> expected;
        for (const QString &n : notices)
            expected << warning(n);
        QCOMPARE(boxes.notices, expected);
        if (!changed) {
            QCOMPARE(target.view, before.view);
            QCOMPARE(target.buffer, before.buffer);
        }
    }

    // The prompts read an answer as the number boxes do: the same lines as for the plain figure.
    void answersReadAsTyped_data()
    {
        QTest::addColumn<bool>("scale");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("plain");
        QTest::newRow("grouped amount") << true << "1,000" << "1000";
        QTest::newRow("full-width amount") << true << "１２０" << "120";
        QTest::newRow("full-width ratio") << false << "１．５" << "1.5";
        QTest::newRow("ratio with blanks") << false << " 1.5 " << "1.5";
        QTest::newRow("grouped ratio") << false << "1,200.5" << "1200.5";
    }
    void answersReadAsTyped()
    {
        QFETCH(bool, scale);
        QFETCH(QString, answer);
        QFETCH(QString, plain);
        // Each run builds a fresh target, so the typed answer and its plain form are applied to
        // identical rows.
        auto run = [scale](const QString &typed) {
            RescaleTarget target;
            target.rootShown = target.leafShown = true;
            target.sum = "100";
            target.view = {line("a", "1", "100", "100", "100", "100", "1")};
            target.buffer = target.view;
            Boxes boxes;
            boxes.answers = {typed};
            const bool changed = scale ? RunScaleCommand(target, boxes.ask(), boxes.tell())
                                       : RunRatioCommand(target, boxes.ask(), boxes.tell());
            return std::make_pair(changed && boxes.notices.isEmpty(), target.view);
        };
        const auto typed = run(answer);
        const auto expected = run(plain);
        // Both must be taken without a warning before the two views are compared.
        QVERIFY(expected.first);
        QVERIFY(typed.first);
        QCOMPARE(typed.second, expected.second);
    }

    void scaleUsesSinglePrecision()
    {
        // 103 / 100 in single precision is a little under 1.03: the price 10 x 5.1499999 is
        // 51, not 52, and the amount 102.
        RescaleTarget target;
        target.rootShown = true;
        target.sum = "100";
        target.view = {line("a", "2", "50", "100", "10", "20", "5")};
        target.buffer = target.view;
        Boxes boxes;
        boxes.answers = {"103"};
        QVERIFY(RunScaleCommand(target, boxes.ask(), boxes.tell()));
        // 比例 5 × 1.03 shows as 5.15, while 單價 comes from the single-precision factor; 成本 and 成本複計
        // stay.
        QCOMPARE(numbers(target.view[0]), QString("2|51|102|10|20|5.15"));
        QCOMPARE(numbers(target.buffer[0]), QString("2|51|102|10|20|5.15"));
        // ScaleFactor divides the new total by the old one as a float.
        QCOMPARE(ScaleFactor("103", "100"), float(1.03));
    }

    void scaleToTotal_data()
    {
        QTest::addColumn<QList<GridRow>>("view");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // Factor 1100 / 1000 = 1.1: 比例 1.3 becomes 1.43 and 單價 100 × 1.43 = 143; 1.45 becomes
        // 1.595, giving 單價 200 × 1.595 = 319 and 金額 3 × 319 = 957.
        QTest::newRow("1000 to 1100")
            << QList<GridRow>{line("a", "1", "130", "130", "100", "100", "1.3"),
                              line("b", "3", "290", "870", "200", "600", "1.45")}
            << "1000" << "1100"
            << QStringList{"1|143|143|100|100|1.43", "3|319|957|200|600|1.595"};
        // Without 成本, the 單價 stays 500 and only 比例 is doubled to 2.
        QTest::newRow("line without cost keeps its price")
            << QList<GridRow>{line("a", "1", "500", "500", "", "", "1")}
            << "500" << "1000" << QStringList{"1|500|500|||2"};
        // Factor 300 / 200 = 1.5 reaches both lines, and the empty row between them stays empty.
        QTest::newRow("empty rows left alone")
            << QList<GridRow>{line("a", "1", "100", "100", "100", "100", "1"), emptyGridRow(),
                              line("b", "1", "100", "100", "100", "100", "1")}
            << "200" << "300" << QStringList{"1|150|150|100|100|1.5", "|||||", "1|150|150|100|100|1.5"};
    }
    void scaleToTotal()
    {
        QFETCH(QList<GridRow>, view);
        QFETCH(QString, sum);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        RescaleTarget target;
        target.leafShown = true;
        target.view = view;
        target.sum = sum;
        Boxes boxes;
        boxes.answers = {typed};
        QVERIFY(RunScaleCommand(target, boxes.ask(), boxes.tell()));
        QStringList got;
        for (const GridRow &row : target.view)
            got << numbers(row);
        QCOMPARE(got, expected);
    }
};

VOSK_TEST_MAIN(TestPricing)
#include "test_pricing.moc"
