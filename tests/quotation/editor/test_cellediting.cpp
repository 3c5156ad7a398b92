/*
 * Tests the quotation grid's cell-editing helpers against a small vocabulary that initTestCase
 * writes once into the shared main database. The pure checks cover which editor each column opens,
 * the Enter and Shift+Tab column order, key filtering and paste cleaning in number boxes, and how
 * the cost editor starts. The database checks cover item and detail picks with their undo, the
 * item and detail lists, and adding a view's item names to the vocabulary. Every database check
 * reads the rows fillVocabulary inserts. The append check deletes the rows it adds, so each of its
 * data rows starts from the same vocabulary.
 */
#include "EditTestViews.h"
#include "TestSupport.h"

#include "quotation/editor/CellEditing.h"
#include "quotation/editor/VocabularyAppend.h"
#include "shell/SharedState.h"

// A vocabulary of two kinds sharing the item 磁磚 (泥作's row first), details of 木地板.
static void fillVocabulary(const Database &db)
{
    // Each t2w row is kind, item, sort, unit, cost and ratio, the order the append check's query
    // names as t, w, sort, u, c and s. 木作 fills sorts 1 to 4, so new 木作 items start at 5. The 乳膠漆
    // row leaves unit, cost and ratio null.
    const QList<QVariantList> items = {
        {QStringLiteral("泥作"), QStringLiteral("磁磚"), 1, QStringLiteral("才"), 50, 1.2},
        {QStringLiteral("木作"), QStringLiteral("木地板"), 1, QStringLiteral("坪"), 1234.5678, 1.3},
        {QStringLiteral("木作"), QStringLiteral("天花板"), 2, QStringLiteral("尺"), 80, 1.5},
        {QStringLiteral("木作"), QStringLiteral("磁磚"), 3, QStringLiteral("片"), 70, 2},
        {QStringLiteral("木作"), QStringLiteral("O'Neil 板"), 4, QStringLiteral("片"), 10, 1},
        {QStringLiteral("油漆"), QStringLiteral("乳膠漆"), 1, QVariant(), QVariant(), QVariant()},
    };
    // A QVERIFY in this helper returns only from the helper, but the failure counts against
    // initTestCase, and then no test function runs.
    for (const QVariantList &row : items)
        QVERIFY(db.insertRow("t2w", row, IgnoreDbError));
    // Each w2d row is item, detail, add-on and sort. 超耐磨 adds 200 and 實木 adds 0.5 to 木地板's cost in
    // detailPick.
    QVERIFY(db.insertRow("w2d", {QStringLiteral("木地板"), QStringLiteral("超耐磨"), 200, 1}, IgnoreDbError));
    QVERIFY(db.insertRow("w2d", {QStringLiteral("木地板"), QStringLiteral("實木"), 0.5, 2}, IgnoreDbError));
    // A detail whose item has no t2w row, for the not-found case of detailPick.
    QVERIFY(db.insertRow("w2d", {QStringLiteral("孤兒"), QStringLiteral("細節"), 5, 1}, IgnoreDbError));
}

// Needed so that CellEditor can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(CellEditor)

class TestCellEditing : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void initTestCase()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        // The vocabulary is filled only after the fixture reports it is usable; otherwise its
        // error text is shown.
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
        fillVocabulary(Shared.MainDb);
    }
    // Resetting the fixture after the last test tears down whatever it set up.
    void cleanupTestCase() { fx.reset(); }

    void editors_data()
    {
        // Columns are numbered from 0: selector 0 and path 1 come before the ten named columns 2
        // to 11.
        QTest::addColumn<int>("col");
        QTest::addColumn<CellEditor>("editor");
        QTest::newRow("selector") << 0 << CellEditor::None;
        QTest::newRow("path") << 1 << CellEditor::None;
        QTest::newRow("品名") << 2 << CellEditor::Item;
        QTest::newRow("規格") << 3 << CellEditor::Detail;
        QTest::newRow("單位") << 4 << CellEditor::Unit;
        QTest::newRow("數量") << 5 << CellEditor::Number;
        QTest::newRow("單價") << 6 << CellEditor::Number;
        // 金額 and 成本複計 get no editor, matching their absence from every Enter order below.
        QTest::newRow("金額") << 7 << CellEditor::None;
        QTest::newRow("成本") << 8 << CellEditor::Number;
        QTest::newRow("成本複計") << 9 << CellEditor::None;
        QTest::newRow("比例") << 10 << CellEditor::Ratio;
        QTest::newRow("備註") << 11 << CellEditor::Remark;
        // A column number past the named ones still falls to the number editor.
        QTest::newRow("unnamed column") << 12 << CellEditor::Number;
    }
    void editors()
    {
        QFETCH(int, col);
        QFETCH(CellEditor, editor);
        QCOMPARE(editorForColumn(col), editor);
    }

    void enterOrder_data()
    {
        QTest::addColumn<bool>("noPrice");
        QTest::addColumn<bool>("noCost");
        QTest::addColumn<QString>("order");
        // Each list holds column numbers. Without the cost right, 成本 (8) and 比例 (10) are skipped;
        // without the price right, 單價 (6) and 比例 are skipped, so 比例 needs both rights.
        QTest::newRow("prices and costs") << false << false << "2,3,4,5,6,8,10,11";
        QTest::newRow("no cost right") << false << true << "2,3,4,5,6,11";
        QTest::newRow("no price right") << true << false << "2,3,4,5,8,11";
        QTest::newRow("neither") << true << true << "2,3,4,5,11";
    }
    void enterOrder()
    {
        QFETCH(bool, noPrice);
        QFETCH(bool, noCost);
        QFETCH(QString, order);
        QStringList visited;
        // The walk ends when nextColumnOnEnter returns -1 after the last column. The cap of 20
        // stops a cycle from looping forever.
        for (int col = LineCol::Item; col != -1 && visited.size() < 20;
             col = nextColumnOnEnter(col, noPrice, noCost))
            visited.append(QString::number(col));
        QCOMPARE(visited.join(','), order);
        // Shift+Tab walks the same order backwards, and stops at 品名.
        QStringList back{visited.last()};
        for (int col = visited.last().toInt(); back.size() < 20;) {
            col = previousColumnOnTab(col, noPrice, noCost);
            // -1 marks that no earlier column exists.
            if (col == -1)
                break;
            back.prepend(QString::number(col));
        }
        QCOMPARE(back.join(','), order);
    }

    void numberKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        // Modifiers are carried as int in the data table and turned back into
        // Qt::KeyboardModifiers when the check runs.
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier;
        QTest::newRow("0") << int(Qt::Key_0) << none << "0" << false;
        QTest::newRow("9") << int(Qt::Key_9) << none << "9" << false;
        QTest::newRow("point") << int(Qt::Key_Period) << none << "." << false;
        // Enter must pass so the number box can finish editing and move on.
        QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << false;
        // A minus sign is refused here, so a typed number is never negative; numberBoxPaste
        // refuses negative pastes the same way.
        QTest::newRow("minus") << int(Qt::Key_Minus) << none << "-" << true;
        QTest::newRow("comma") << int(Qt::Key_Comma) << none << "," << true;
        QTest::newRow("letter") << int(Qt::Key_E) << none << "e" << true;
        QTest::newRow("blank") << int(Qt::Key_Space) << none << " " << true;
        // Key_unknown with a full-width digit as text is refused: typed keys are not converted,
        // although pasted full-width digits are.
        QTest::newRow("full-width digit") << int(Qt::Key_unknown) << none << QStringLiteral("５") << true;
        QTest::newRow("shifted %") << int(Qt::Key_Percent) << int(Qt::ShiftModifier) << "%" << true;
        // Shortcuts are the box's own: select all, copy, cut, paste (filtered), undo.
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << "\x01" << false;
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << "\x03" << false;
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << "\x18" << false;
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << "\x16" << false;
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << "\x1a" << false;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << none << "\t" << false;
        // The keys that move or delete pass, whatever text the platform gives them.
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "\b" << false;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << "\x7f" << false;
        // Arrow, Home and End keys carry empty text and must still pass.
        QTest::newRow("Left") << int(Qt::Key_Left) << none << "" << false;
        QTest::newRow("Home") << int(Qt::Key_Home) << none << "" << false;
        QTest::newRow("End") << int(Qt::Key_End) << none << "" << false;
    }
    void numberKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QCOMPARE(numberKeyRefused(key, Qt::KeyboardModifiers(modifiers), text), refused);
    }

    void numberBoxKeepsDigitsAndPoints_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        // numberBoxText keeps only digits and points and turns full-width digits and the
        // full-width point into plain ones. It does not check the shape: "1.2.3" comes through
        // unchanged, and "-1,250.5" loses its sign and comma.
        QTest::newRow("name after a digit") << QStringLiteral("1王大明") << "1";
        QTest::newRow("grouped, signed") << "-1,250.5" << "1250.5";
        QTest::newRow("blanks and line end") << " 3 0\r\n" << "30";
        QTest::newRow("full-width digits") << QStringLiteral("１２") << "12";
        QTest::newRow("full-width point") << QStringLiteral("１２．５元") << "12.5";
        QTest::newRow("full-width among plain") << QStringLiteral("3０0") << "300";
        QTest::newRow("two points stay") << "1.2.3" << "1.2.3";
    }
    void numberBoxKeepsDigitsAndPoints()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        QCOMPARE(numberBoxText(pasted), kept);
    }

    // A paste is a number as the user meant it, or refused: never the digits it happens
    // to hold.
    void numberBoxPaste_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("taken");   // "-" when refused
        // A pasted number is taken after group commas, line ends and zero-width spaces are dropped
        // and full-width forms are turned plain. For example, "１，２００．５" gives "1200.5".
        QTest::newRow("grouped") << "1,500" << "1500";
        QTest::newRow("grouped with decimals") << "1,234,567.25" << "1234567.25";
        QTest::newRow("a spreadsheet cell's line end") << "1,500\r\n" << "1500";
        QTest::newRow("full-width") << QStringLiteral("１５００") << "1500";
        QTest::newRow("full-width point and comma") << QStringLiteral("１，２００．５") << "1200.5";
        QTest::newRow("a zero-width space from a web page") << QStringLiteral("1\u200B500") << "1500";
        // A trailing point is kept as typed rather than dropped.
        QTest::newRow("trailing point kept") << "12." << "12.";
        QTest::newRow("negative") << "-500" << "-";
        QTest::newRow("negative grouped") << "-1,250.5" << "-";
        QTest::newRow("fraction") << "1/2" << "-";
        // A comma is only a thousands separator, so "2,5" is refused rather than read as 25 or
        // 2.5.
        QTest::newRow("decimal comma") << "2,5" << "-";
        QTest::newRow("two points") << "1.2.3" << "-";
        QTest::newRow("with its unit") << QStringLiteral("3元") << "-";
        QTest::newRow("name after a digit") << QStringLiteral("1王大明") << "-";
        QTest::newRow("exponent") << "1e5" << "-";
        // A blank inside the text is refused here, although numberBoxText drops it and keeps "30".
        QTest::newRow("blank inside") << "3 0" << "-";
        QTest::newRow("empty") << "" << "-";
    }
    void numberBoxPaste()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, taken);
        // The :: prefix calls the free function, not this slot of the same name. value_or("-")
        // turns a refused paste into "-" for the compare.
        QCOMPARE(::numberBoxPaste(pasted).value_or("-"), taken);
    }

    void costEditor_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("editorText");
        QTest::addColumn<QString>("costTotal");
        // An empty cost takes the price, and 成本複計 becomes quantity times cost without rounding: 3
        // × 12.5 = 37.5, and 3 × 33.33 = 99.99.
        QTest::newRow("empty cost takes the price") << "3" << "12.5" << "" << "12.5" << "37.5";
        QTest::newRow("unrounded total") << "3" << "33.33" << "" << "33.33" << "99.99";
        // With quantity 2 and no price, the editor text stays empty but the total is written as 0.
        QTest::newRow("empty price") << "2" << "" << "" << "" << "0";
        // A line with neither quantity nor price is a heading line, so its total is left empty,
        // not 0.
        QTest::newRow("heading line: no 0") << "" << "" << "" << "" << "";
        // A cost already there is kept, and the total is not rewritten, so it still reads "old".
        QTest::newRow("cost kept") << "3" << "12.5" << "10" << "10" << "old";
    }
    void costEditor()
    {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, cost);
        QFETCH(QString, editorText);
        QFETCH(QString, costTotal);
        GridRow line = emptyGridRow();
        line[LineCol::Qty] = qty;
        line[LineCol::Price] = price;
        line[LineCol::Cost] = cost;
        // The "old" total shows whether startCostEditor rewrote 成本複計.
        line[LineCol::CostTotal] = "old";
        // 比例 is set only to check that starting the cost editor never changes it.
        line[LineCol::Ratio] = "1.7";
        QCOMPARE(startCostEditor(line), editorText);
        QCOMPARE(line[LineCol::Cost], editorText);
        QCOMPARE(line[LineCol::CostTotal], costTotal);
        QCOMPARE(line[LineCol::Ratio], QString("1.7"));
    }

    void itemPick_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("editorText");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("kindsOnly");
        // 品名|單位|數量|單價|金額|成本|成本複計|比例 of the picked line, "-" when not filled
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("namesAfter");
        QTest::addColumn<int>("rowAfter");
        QTest::addColumn<QString>("undoRow");   // "" when the undo is empty
        // 單價 1605 is 1234.5678 × 1.3 = 1604.94, rounded to a whole number. With quantity 1, 金額
        // equals 單價, and 成本複計 equals 成本.
        QTest::newRow("empty line") << "" << 1 << "" << QStringLiteral("木地板") << false
            << QStringLiteral("木地板|坪|1|1605|1605|1234.5678|1234.5678|1.3")
            << QStringLiteral("木地板") << 1 << "";
        // Replacing a named row keeps an undo copy: UndoRow[0] holds the row number "2" and
        // UndoRow[1] the old name B.
        QTest::newRow("line with content keeps an undo copy") << "A,B" << 2 << "B" << QStringLiteral("天花板") << false
            << QStringLiteral("天花板|尺|1|120|120|80|80|1.5") << QStringLiteral("A,天花板") << 2 << "2";
        // Picking in row 4 of ",,,X,Y" moves the three nameless rows above it to the end, so the
        // picked line lands in row 1.
        QTest::newRow("nameless rows above move to the end") << ",,,X,Y" << 4 << "X" << QStringLiteral("天花板") << false
            << QStringLiteral("天花板|尺|1|120|120|80|80|1.5") << QStringLiteral("天花板,Y,,,") << 1 << "1";
        // In ",A,,B", the nameless rows 1 and 3 go to the end, A stays first, and the picked line
        // moves from row 4 to row 2.
        QTest::newRow("only nameless rows move") << ",A,,B" << 4 << "B" << QStringLiteral("天花板") << false
            << QStringLiteral("天花板|尺|1|120|120|80|80|1.5") << QStringLiteral("A,天花板,,") << 2 << "2";
        // The shared item 磁磚 takes 泥作's values (才, cost 50, ratio 1.2, price 60), not 木作's.
        QTest::newRow("first row of a shared name") << "" << 1 << "" << QStringLiteral("磁磚") << false
            << QStringLiteral("磁磚|才|1|60|60|50|50|1.2") << QStringLiteral("磁磚") << 1 << "";
        // With kindsOnly set, the item is appended to the editor text, so the area typed in front
        // stays part of 品名.
        QTest::newRow("kinds only: area in front") << "" << 1 << QStringLiteral("客廳") << QStringLiteral("木地板") << true
            << QStringLiteral("客廳木地板|坪|1|1605|1605|1234.5678|1234.5678|1.3") << QStringLiteral("客廳木地板") << 1 << "";
        QTest::newRow("kinds only: second item appended") << "" << 1 << QStringLiteral("客廳木地板") << QStringLiteral("天花板") << true
            << QStringLiteral("客廳木地板天花板|尺|1|120|120|80|80|1.5") << QStringLiteral("客廳木地板天花板") << 1 << "";
        QTest::newRow("quote in the name") << "" << 1 << "" << QStringLiteral("O'Neil 板") << false
            << QStringLiteral("O'Neil 板|片|1|10|10|10|10|1") << QStringLiteral("O'Neil 板") << 1 << "";
        // Null unit, cost and ratio become an empty unit and 0 prices, cost and ratio, not missing
        // cells.
        QTest::newRow("no unit, cost or ratio stored") << "" << 1 << "" << QStringLiteral("乳膠漆") << false
            << QStringLiteral("乳膠漆||1|0|0|0|0|0") << QStringLiteral("乳膠漆") << 1 << "";
        // An item that is not in the vocabulary is written as the name only; the row stays put,
        // nothing else is filled, and 規格 keeps its old text.
        QTest::newRow("unknown item stops after the name") << ",A" << 2 << "A" << QStringLiteral("不存在") << false
            << "-" << QStringLiteral(",不存在") << 2 << "2";
    }
    void itemPick()
    {
        QFETCH(QString, view);
        QFETCH(int, row);
        QFETCH(QString, editorText);
        QFETCH(QString, item);
        QFETCH(bool, kindsOnly);
        QFETCH(QString, line);
        QFETCH(QString, namesAfter);
        QFETCH(int, rowAfter);
        QFETCH(QString, undoRow);
        QList<GridRow> rows = makeView(view);
        // A copy taken before the pick, because the row may be moved or overwritten.
        const GridRow before = rows[row - 1];
        RowEditState st;
        st.EditRow = row;
        // row is 1-based, as in rows[row - 1] and st.EditRow.
        const ItemPickResult r = pickItem(rows, row, st, editorText, item, kindsOnly, Shared.MainDb, IgnoreDbError);
        QCOMPARE(itemNames(rows), namesAfter);
        QCOMPARE(r.row, rowAfter);
        QCOMPARE(r.filled, line != "-");
        const GridRow &picked = rows[rowAfter - 1];
        QCOMPARE(r.itemText, picked[LineCol::Item]);
        // The hidden vocabulary column always takes the picked item, even when the line is not
        // filled.
        QCOMPARE(picked[LineCol::VocabItem], item);
        if (r.filled) {
            const QStringList got = {picked[LineCol::Item], picked[LineCol::Unit], picked[LineCol::Qty],
                                     picked[LineCol::Price], picked[LineCol::Amount], picked[LineCol::Cost],
                                     picked[LineCol::CostTotal], picked[LineCol::Ratio]};
            QCOMPARE(got.join('|'), line);
            // A filled pick clears 規格, because the old detail belongs to the old item.
            QVERIFY(picked[LineCol::Spec].isEmpty());
        } else {
            QCOMPARE(picked[LineCol::Spec], before[LineCol::Spec]);
        }
        // The undo copy starts empty, so UndoRow[0] is "" when a pick on an empty line keeps
        // nothing.
        QCOMPARE(st.UndoRow[0], undoRow);
        QCOMPARE(hasUndoRow(st), !undoRow.isEmpty());
        if (!undoRow.isEmpty()) {
            QCOMPARE(st.UndoRow[1], before[LineCol::Item]);
            // Undo gives the picked line its texts back, wherever it moved to.
            QVERIFY(undoItemPick(st, rows));
            // Undo restores every column from 品名 to 備註 in the row where the line ended up.
            for (int c = LineCol::Item; c <= LineCol::Remark; ++c)
                QCOMPARE(rows[rowAfter - 1][c], before[c]);
        }
    }

    void detailPick_data()
    {
        QTest::addColumn<QString>("vocabItem");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("price");
        // Cost is 1234.5678 + 200 = 1434.5678, and 單價 is 1434.5678 × 1.3 = 1864.94, rounded to
        // 1865.
        QTest::newRow("base plus add-on") << QStringLiteral("木地板") << QStringLiteral("超耐磨") << true
                                          << "1434.5678" << "1865";
        // The sum keeps its decimals, 1234.5678 + 0.5 = 1235.0678, while 單價 rounds 1605.59 up to
        // 1606.
        QTest::newRow("sum with its decimals") << QStringLiteral("木地板") << QStringLiteral("實木") << true
                                              << "1235.0678" << "1606";
        // When the detail is not found, 規格 still takes the detail text, but cost and price stay at
        // the line's 9 and 99.
        QTest::newRow("detail of another item") << QStringLiteral("天花板") << QStringLiteral("超耐磨") << false
                                                << "9" << "99";
        QTest::newRow("item not in the vocabulary") << QStringLiteral("孤兒") << QStringLiteral("細節") << false
                                                    << "9" << "99";
    }
    void detailPick()
    {
        QFETCH(QString, vocabItem);
        QFETCH(QString, detail);
        QFETCH(bool, found);
        QFETCH(QString, cost);
        QFETCH(QString, price);
        GridRow line = emptyGridRow();
        // 品名 is given an area prefix so the check shows that the lookup goes by the hidden
        // vocabulary item, not by 品名.
        line[LineCol::Item] = QStringLiteral("客廳") + vocabItem;   // 品名 may carry an area
        line[LineCol::VocabItem] = vocabItem;
        line[LineCol::Qty] = "2";
        line[LineCol::Cost] = "9";
        line[LineCol::Price] = "99";
        line[LineCol::Ratio] = "1.3";
        QCOMPARE(pickDetail(line, detail, Shared.MainDb, IgnoreDbError), found);
        QCOMPARE(line[LineCol::Spec], detail);
        QCOMPARE(line[LineCol::Cost], cost);
        QCOMPARE(line[LineCol::Price], price);
        if (found) {
            // 金額 is price times quantity 2.
            QCOMPARE(line[LineCol::Amount], QString::number(price.toInt() * 2));
        }
    }

    void lists_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("items");
        // The kind is read from the path, and its items come in sort order: 1 to 4 for 木作.
        QTest::newRow("kind under an area") << QStringLiteral("Ｑ‧客廳‧木作")
                                            << QStringLiteral("木地板,天花板,磁磚,O'Neil 板");
        // 細部 has no items, so the earlier part 泥作 supplies the list.
        QTest::newRow("deeper kind without items") << QStringLiteral("Ｑ‧泥作‧細部") << QStringLiteral("磁磚");
        // An area with no items of its own, and the root, give an empty list.
        QTest::newRow("no kind on the path") << QStringLiteral("Ｑ‧客廳") << "";
        QTest::newRow("root") << QStringLiteral("Ｑ") << "";
    }
    void lists()
    {
        QFETCH(QString, path);
        QFETCH(QString, items);
        QCOMPARE(loadItemList(Shared.MainDb, path, IgnoreDbError).join(','), items);
    }

    void detailList()
    {
        // Details come in their sort order: 超耐磨 (1) before 實木 (2).
        QCOMPARE(loadDetailList(Shared.MainDb, QStringLiteral("木地板"), IgnoreDbError),
                 QStringList({QStringLiteral("超耐磨"), QStringLiteral("實木")}));
        // The lookup needs the exact vocabulary item, so a name with an area prefix finds no
        // details.
        QVERIFY(loadDetailList(Shared.MainDb, QStringLiteral("客廳木地板"), IgnoreDbError).isEmpty());
    }

    // --- adding the view's item names to the vocabulary ---

    void appendOffered_data()
    {
        // Adding is offered only at a leaf whose path goes below the root, whether its last part
        // is an area or a kind.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("leaf");
        QTest::addColumn<bool>("offered");
        QTest::newRow("root alone") << QStringLiteral("Ｑ") << true << false;
        QTest::newRow("area leaf") << QStringLiteral("Ｑ‧客廳") << true << true;
        QTest::newRow("kind under the root of an area document") << QStringLiteral("Ｑ‧清潔") << true << true;
        QTest::newRow("kind leaf") << QStringLiteral("Ｑ‧客廳‧木作") << true << true;
        QTest::newRow("kind under a kind") << QStringLiteral("Ｑ‧客廳‧木作‧櫃") << true << true;
        QTest::newRow("inner node") << QStringLiteral("Ｑ‧客廳‧木作") << false << false;
    }
    void appendOffered()
    {
        QFETCH(QString, path);
        QFETCH(bool, leaf);
        QFETCH(bool, offered);
        QCOMPARE(VocabularyAppendOffered(path, leaf), offered);
    }

    void kindOfPath()
    {
        // The kind is the last part of the path; the root alone returns itself.
        QCOMPARE(KindOfPath(QStringLiteral("Ｑ‧客廳‧木作")), QStringLiteral("木作"));
        QCOMPARE(KindOfPath(QStringLiteral("Ｑ")), QStringLiteral("Ｑ"));
    }

    void append_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("appended");   // the new t2w rows: w:sort
        // 天花板 is already under 木作, and the empty row is skipped, so only 甲 is added, at sort 5
        // after 木作's highest sort 4.
        QTest::newRow("new, present and empty") << QStringLiteral("木作") << QStringLiteral("甲,天花板,")
                                                << QStringLiteral("天花板") << QStringLiteral("甲:5");
        QTest::newRow("all present") << QStringLiteral("木作") << QStringLiteral("木地板,磁磚")
                                     << QStringLiteral("木地板,磁磚") << "";
        // A new name that repeats is added once; its second occurrence is reported as present.
        QTest::newRow("same new name twice") << QStringLiteral("木作") << QStringLiteral("甲,乙,甲")
                                             << QStringLiteral("甲") << QStringLiteral("甲:5,乙:6");
        // Names are compared with case kept, so "o'neil 板" is new beside "O'Neil 板".
        QTest::newRow("differs only in case") << QStringLiteral("木作") << QStringLiteral("o'neil 板")
                                              << "" << QStringLiteral("o'neil 板:5");
        // A kind with no items numbers its new rows from 1.
        QTest::newRow("kind without items starts at 1") << QStringLiteral("水電") << QStringLiteral("甲,乙")
                                                        << "" << QStringLiteral("甲:1,乙:2");
        QTest::newRow("root") << QStringLiteral("Ｑ") << QStringLiteral("甲") << "" << QStringLiteral("甲:1");
    }
    void append()
    {
        QFETCH(QString, kind);
        QFETCH(QString, view);
        QFETCH(QString, present);
        QFETCH(QString, appended);
        QList<GridRow> rows = makeView(view);
        for (GridRow &row : rows) {
            // Every row gets unit 式, cost "12元" and ratio "abc". The stored rows show the unit
            // copied, the cost read as 12 despite the 元, and s stored as 0.
            row[LineCol::Unit] = QStringLiteral("式");
            row[LineCol::Cost] = "12元";
            row[LineCol::Ratio] = "abc";
        }
        const VocabularyAppendResult r = AppendItemsToVocabulary(Shared.MainDb, kind, rows);
        QVERIFY(r.ok);
        QCOMPARE(r.present.join(','), present);
        // The expected count is the number of comma-separated entries, or 0 for an empty string.
        const int n = appended.isEmpty() ? 0 : int(appended.count(',')) + 1;
        QCOMPARE(r.appended, n);
        QCOMPARE(AppendCountText(r.appended), QStringLiteral("總共加入%1筆").arg(n));
        // 木作 already holds sorts 1 to 4 from fillVocabulary, so only sorts above 4 are new; the
        // other kinds start empty.
        const int firstNew = kind == QStringLiteral("木作") ? 4 : 0;
        const Recordset rs = Shared.MainDb.query(
            "SELECT w, sort, u, c, s FROM t2w WHERE t = ? AND sort > ? ORDER BY sort", {kind, firstNew}, IgnoreDbError);
        QStringList got;
        for (const QVariantList &row : rs.rows()) {
            got.append(row[0].toString() + ':' + row[1].toString());
            QCOMPARE(row[2].toString(), QStringLiteral("式"));
            QCOMPARE(row[3].toDouble(), 12.0);
            QCOMPARE(row[4].toDouble(), 0.0);
        }
        QCOMPARE(got.join(','), appended);
        // A second run finds every name.
        const VocabularyAppendResult again = AppendItemsToVocabulary(Shared.MainDb, kind, rows);
        QCOMPARE(again.appended, 0);
        // The second run lists each nonempty name as present, repeats included: "甲,乙,甲" gives
        // three.
        QCOMPARE(again.present.size(), view.split(',', Qt::SkipEmptyParts).size());
        // Deleting the added rows restores fillVocabulary's vocabulary, so the next data row again
        // adds 木作 items from sort 5.
        QVERIFY(Shared.MainDb.execute("DELETE FROM t2w WHERE t = ? AND sort > ?", {kind, firstNew}, IgnoreDbError));
    }
};

VOSK_TEST_MAIN(TestCellEditing)
#include "test_cellediting.moc"
