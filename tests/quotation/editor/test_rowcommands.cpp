/*
 * Data-driven Qt tests for the quotation grid's row commands: copy, paste, insert copied, insert
 * empty, delete, undo of an item pick, context-menu state and mouse-press handling. Each test
 * builds a grid from comma-separated item names with makeView, prepares a RowEditState, runs one
 * command and compares the resulting names from itemNames. The helpers selection and copied build
 * the starting states, and copied runs copyRows so the buffer is filled before the test begins.
 * Several tests also check that the state a command leaves behind matches what the next menu or
 * command will see.
 */
#include "EditTestViews.h"
#include "TestSupport.h"

#include "quotation/editor/RowCommands.h"

// Registering PressAction lets QTest::addColumn<PressAction> and QFETCH carry it in the press data
// table.
Q_DECLARE_METATYPE(PressAction)

class TestRowCommands : public QObject {
    Q_OBJECT

    static RowEditState selection(int start, int end)
    {
        // Only the row selection range is set; every other field keeps the RowEditState defaults.
        RowEditState st;
        st.RowSelStart = start;
        st.RowSelEnd = end;
        return st;
    }
    static RowEditState copied(const QString &names)
    {
        // The selection spans every row of the copied view: "X,Y,Z" has two commas, so it runs
        // from row 1 to row 3.
        RowEditState st = selection(1, int(names.count(',')) + 1);
        copyRows(st, makeView(names));
        // A start of -1 means the last press was elsewhere, so copy and delete are no longer
        // offered, but the filled buffer stays.
        st.RowSelStart = -1;
        return st;
    }

private slots:
    void copy_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("copiedNames");   // "-" when nothing is copied
        // Row numbers are 1-based under header row 0, so rows 3..5 of A..E are C,D,E.
        QTest::newRow("drag down 3..5") << 3 << 5 << "C,D,E";
        // A reversed drag copies the same rows, still top-down.
        QTest::newRow("drag up 5..3") << 5 << 3 << "C,D,E";
        QTest::newRow("one row") << 2 << 2 << "B";
        // Row 0 is the header row, so a range starting there begins at row 1: 0..5 copies all five
        // rows and 0..2 copies A,B.
        QTest::newRow("corner cell") << 0 << 5 << "A,B,C,D,E";
        QTest::newRow("from the header row") << 0 << 2 << "A,B";
        // The end is clamped to the view, so 4..9 copies only rows 4 and 5.
        QTest::newRow("end past the view") << 4 << 9 << "D,E";
        QTest::newRow("last press elsewhere") << -1 << 3 << "-";
        QTest::newRow("header row alone") << 0 << 0 << "-";
    }
    void copy()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, copiedNames);
        const QList<GridRow> view = makeView("A,B,C,D,E");
        RowEditState st = selection(start, end);
        // The menu's copy entry must agree with whether copyRows will fill the buffer, so it is
        // checked before copying.
        QCOMPARE(rowMenuState(st, false).copy, copiedNames != "-");
        copyRows(st, view);
        QCOMPARE(st.CopyFilled, copiedNames != "-");
        if (copiedNames == "-")
            return;
        QStringList names;
        for (const QStringList &row : st.CopyBuffer) {
            // Buffer column i holds grid column CopyFirstCol + i, so row[0] is the item name and
            // the remark sits at Remark - CopyFirstCol.
            QCOMPARE(row.size(), CopyWidth);
            names.append(row[0]);
            QCOMPARE(row[LineCol::Remark - CopyFirstCol], row[0] + "-note");
        }
        QCOMPARE(names.join(','), copiedNames);
        // CopyFirst..CopyLast is an inclusive range, so 3..5 gives 3 buffered rows.
        QCOMPARE(st.CopyLast - st.CopyFirst + 1, int(st.CopyBuffer.size()));
    }

    // The copy survives a view change; paste writes columns 2..11 from the press row
    // down, adding the whole count of rows when they do not fit.
    void paste_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<int>("editRow");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("editRowAfter");
        // Pasting three rows at row 4 of five needs rows 4..6. The view grows by the full three,
        // not by the one missing row, so it ends with two blank rows, and EditRow moves to 4 + 3 =
        // 7.
        QTest::newRow("overflows: grows by three") << "A,B,C,D,E" << "X,Y,Z" << 4
                                                   << "A,B,C,X,Y,Z,," << 7;
        // EditRow moves past the pasted block: 2 + 2 = 4.
        QTest::newRow("fits") << "A,B,C,D,E" << "X,Y" << 2 << "A,X,Y,D,E" << 4;
        // No growth is needed here, and EditRow ends at 4, one past the last row.
        QTest::newRow("exactly to the last row") << "A,B,C" << "X,Y" << 2 << "A,X,Y" << 4;
        // Row 0 is treated as row 1, so EditRow becomes 1 + 1 = 2.
        QTest::newRow("header row taken as row 1") << "A,B,C" << "X" << 0 << "X,B,C" << 2;
        // The empty view holds one blank row. Pasting two rows at row 1 grows the view by two, to
        // three rows, and EditRow becomes 3.
        QTest::newRow("empty view") << "" << "X,Y" << 1 << "X,Y," << 3;
    }
    void paste()
    {
        QFETCH(QString, view);
        QFETCH(QString, copy);
        QFETCH(int, editRow);
        QFETCH(QString, result);
        QFETCH(int, editRowAfter);
        RowEditState st = copied(copy);
        // The view is rebuilt before pasting to show that the copy buffer outlives it.
        st.viewRebuilt();
        QVERIFY(st.CopyFilled);
        QList<GridRow> rows = makeView(view);
        st.EditRow = editRow;
        QVERIFY(pasteRows(st, rows));
        QCOMPARE(itemNames(rows), result);
        QCOMPARE(st.EditRow, editRowAfter);
        // The hidden item name of an overwritten row stays.
        const QStringList before = view.split(',');
        // The start mirrors paste's rule that the header row counts as row 1. Rows added by growth
        // and blank rows are skipped, since they had no hidden name.
        const int first = std::max(1, editRow);
        for (int r = first; r < first + int(copy.count(',')) + 1 && r <= before.size(); ++r) {
            if (!before[r - 1].isEmpty())
                QCOMPARE(rows[r - 1][LineCol::VocabItem], before[r - 1] + "-w");
        }
    }

    void insertCopied_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<int>("editRow");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("editRowAfter");
        // The copies go in above the edit row, and EditRow becomes 2 + 2 = 4, which is B's new
        // position.
        QTest::newRow("two on row 2") << "A,B,C" << "X,Y" << 2 << "A,X,Y,B,C" << 4;
        QTest::newRow("on row 1") << "A,B" << "X" << 1 << "X,A,B" << 2;
        QTest::newRow("on the last row") << "A,B" << "X" << 2 << "A,X,B" << 3;
        // Row 0 is taken as row 1, so EditRow becomes 1 + 2 = 3.
        QTest::newRow("header row taken as row 1") << "A,B" << "X,Y" << 0 << "X,Y,A,B" << 3;
    }
    void insertCopied()
    {
        QFETCH(QString, view);
        QFETCH(QString, copy);
        QFETCH(int, editRow);
        QFETCH(QString, result);
        QFETCH(int, editRowAfter);
        RowEditState st = copied(copy);
        QList<GridRow> rows = makeView(view);
        st.EditRow = editRow;
        QVERIFY(insertCopiedRows(st, rows));
        QCOMPARE(itemNames(rows), result);
        QCOMPARE(st.EditRow, editRowAfter);
        // Inserted copies carry no hidden item name; moved rows keep theirs.
        for (const GridRow &row : rows) {
            // The single-letter names X, Y and Z mark the inserted copies; every other row came
            // from makeView.
            if (row[LineCol::Item].size() == 1 && QString("XYZ").contains(row[LineCol::Item]))
                QVERIFY(row[LineCol::VocabItem].isEmpty());
            else
                QCOMPARE(row[LineCol::VocabItem], row[LineCol::Item] + "-w");
        }
    }

    void insertEmpty_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("editRow");
        QTest::addColumn<QString>("result");
        // The empty row goes in above the edit row.
        QTest::newRow("row 1 pushes every line down") << "A,B,C" << 1 << ",A,B,C";
        QTest::newRow("last row") << "A,B,C" << 3 << "A,B,,C";
        QTest::newRow("header row taken as row 1") << "A,B" << 0 << ",A,B";
        // A row past the end is clamped to the last row, so the blank lands above B.
        QTest::newRow("row past the view taken as the last") << "A,B" << 7 << "A,,B";
    }
    void insertEmpty()
    {
        QFETCH(QString, view);
        QFETCH(int, editRow);
        QFETCH(QString, result);
        RowEditState st;
        st.EditRow = editRow;
        QList<GridRow> rows = makeView(view);
        QVERIFY(insertEmptyRow(st, rows));
        QCOMPARE(itemNames(rows), result);
        // EditRow is left as it was, even for 0 and for 7.
        QCOMPARE(st.EditRow, editRow);
    }

    void deleteRange_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("result");
        QTest::newRow("rows 2..3 of five") << "A,B,C,D,E" << 2 << 3 << "A,D,E";
        QTest::newRow("dragged up") << "A,B,C,D,E" << 3 << 2 << "A,D,E";
        QTest::newRow("last row") << "A,B,C" << 3 << 3 << "A,B";
        QTest::newRow("every line row") << "A,B,C" << 1 << 3 << "";
        // The corner cell selects every line row, like 1..3.
        QTest::newRow("corner cell") << "A,B,C" << 0 << 3 << "";
        QTest::newRow("from the header row") << "A,B,C,D" << 0 << 2 << "C,D";
        // The end is clamped to the view, so 2..8 removes B and C.
        QTest::newRow("end past the view") << "A,B,C" << 2 << 8 << "A";
        QTest::newRow("last press elsewhere") << "A,B,C" << -1 << 2 << "A,B,C";
    }
    void deleteRange()
    {
        QFETCH(QString, view);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, result);
        RowEditState st = selection(start, end);
        QList<GridRow> rows = makeView(view);
        // An undo line is saved first so the test can check that delete clears it.
        saveUndoRow(st, rows, 1);
        const bool changed = deleteRows(st, rows);
        QCOMPARE(itemNames(rows), result);
        QCOMPARE(changed, start != -1);
        if (result.isEmpty())
            QCOMPARE(rows.size(), 1);   // one empty line row stays
        if (changed) {
            // The old selection and undo line do not outlive the rows they named.
            QCOMPARE(rowMenuState(st, false), RowMenuState());
            QCOMPARE(st.EditRow, 0);
            // A second delete from the same menu state does nothing.
            QList<GridRow> again = rows;
            // After a delete, the selection is cleared, so repeating the menu command changes
            // nothing.
            QVERIFY(!deleteRows(st, again));
            QCOMPARE(again, rows);
        }
    }

    // The undo line follows the line the pick changed through inserts, is dropped when
    // that line is overwritten, deleted or the view rebuilt, and never writes outside.
    void undo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("undoable");
        QTest::addColumn<QString>("result");
        // Undo is kept while the changed line still exists and is known, and dropped when it is
        // overwritten, deleted, rebuilt away or gone.
        QTest::newRow("after the pick") << "none" << true << "A,B,C";
        QTest::newRow("after an empty row inserted above") << "insertAbove" << true << ",A,B,C";
        QTest::newRow("after an empty row inserted below") << "insertBelow" << true << "A,B,,C";
        QTest::newRow("pasted over") << "pasteOver" << false << "A,X,C";
        QTest::newRow("rows deleted") << "delete" << false << "A,C";
        QTest::newRow("view rebuilt") << "rebuild" << false << "A,P,C";
        // After shrinking, the menu still offers undo, but undoItemPick refuses because row 2 no
        // longer exists.
        QTest::newRow("view shrank below the row") << "shrink" << false << "A";
    }
    void undo()
    {
        QFETCH(QString, action);
        QFETCH(bool, undoable);
        QFETCH(QString, result);
        QList<GridRow> rows = makeView("A,B,C");
        // A one-row copy is needed so the pasteOver case has something to write.
        RowEditState st = copied("X");
        // Row 2 (B) is recorded before the pick overwrites it.
        saveUndoRow(st, rows, 2);
        QVERIFY(rowMenuState(st, false).undo);
        rows[1] = namedRow("P");   // the pick rewrites the line
        rows[1][LineCol::VocabItem] = "picked-w";
        if (action == "insertAbove") {
            st.EditRow = 1;
            // An insert above moves the picked line to row 3, and the undo line follows it there.
            insertEmptyRow(st, rows);
        } else if (action == "insertBelow") {
            // The blank goes in above C at row 3, so the picked line stays at row 2.
            st.EditRow = 3;
            insertEmptyRow(st, rows);
        } else if (action == "pasteOver") {
            st.EditRow = 2;
            pasteRows(st, rows);
        } else if (action == "delete") {
            st.RowSelStart = st.RowSelEnd = 2;
            deleteRows(st, rows);
        } else if (action == "rebuild") {
            st.viewRebuilt();
        } else if (action == "shrink") {
            rows = makeView("A");
        }
        QCOMPARE(rowMenuState(st, false).undo, action == "shrink" || undoable);
        const bool done = undoItemPick(st, rows);
        QCOMPARE(done, undoable);
        QCOMPARE(itemNames(rows), result);
        if (done) {
            // UndoRow[0] holds the current row number as text, which is 3 after insertAbove.
            const int r = st.UndoRow[0].toInt();
            // The restored row equals the old B in every column except the hidden name, which
            // keeps the pick's value.
            QCOMPARE(rows[r - 1], [&] {
                GridRow b = namedRow("B");
                b[LineCol::VocabItem] = "picked-w";   // the hidden name keeps the pick's
                return b;
            }());
            // Undo stays available after it has been applied once.
            QVERIFY(undoItemPick(st, rows));   // repeatable
        }
    }

    void undoOfEmptyLine()
    {
        QList<GridRow> rows = makeView("A,,C");
        RowEditState st;
        // Saving an empty line gives nothing to undo, so neither the menu nor undoItemPick offers
        // it.
        saveUndoRow(st, rows, 2);
        QVERIFY(!rowMenuState(st, false).undo);
        QVERIFY(!undoItemPick(st, rows));
    }

    void menuState_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("copyFilled");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("delCopy");
        // With only the header row selected, there is nothing to copy or delete.
        QTest::newRow("at start") << 0 << 0 << false << false << false;
        QTest::newRow("row 3 selected") << 3 << 3 << true << true << true;
        // A press on the header row that ends on row 2 still selects line rows, so copy and delete
        // are offered.
        QTest::newRow("header press, release on row 2") << 0 << 2 << false << false << true;
        QTest::newRow("last press outside column 0") << -1 << 4 << true << true << false;
    }
    void menuState()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, copyFilled);
        QFETCH(bool, offered);
        QFETCH(bool, delCopy);
        RowEditState st = selection(start, end);
        st.CopyFilled = copyFilled;
        const RowMenuState m = rowMenuState(st, offered);
        // Insert-empty is always offered. Insert-copied and paste follow CopyFilled,
        // add-to-vocabulary follows the offered argument, and undo is off because no undo line was
        // saved.
        QVERIFY(m.insertEmpty);
        QCOMPARE(m.insertCopied, copyFilled);
        QCOMPARE(m.paste, copyFilled);
        QCOMPARE(m.del, delCopy);
        QCOMPARE(m.copy, delCopy);
        QCOMPARE(m.addToVocabulary, offered);
        QVERIFY(!m.undo);
    }

    void press_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("rootAlone");
        QTest::addColumn<bool>("leaf");
        QTest::addColumn<PressAction>("action");
        QTest::addColumn<int>("rowsAfter");
        // Buttons are stored as int in the table and cast back to Qt::MouseButton when gridPress
        // is called.
        const int L = Qt::LeftButton, R = Qt::RightButton, M = Qt::MiddleButton;
        QTest::newRow("left on 品名") << L << 2 << 2 << false << true << PressAction::OpenEditor << 3;
        // A left press on the last row opens the editor and adds ten rows, so the three-row view
        // becomes 13 and out.grew is set.
        QTest::newRow("left on the last row grows ten") << L << 3 << 5 << false << true
                                                       << PressAction::OpenEditor << 13;
        // Columns 7 and 9 take no editor, so a left press there only hides the open editors.
        QTest::newRow("left on 金額") << L << 1 << 7 << false << true << PressAction::HideEditors << 3;
        QTest::newRow("left on 成本複計") << L << 1 << 9 << false << true << PressAction::HideEditors << 3;
        QTest::newRow("left on the header") << L << 0 << 5 << false << true << PressAction::HideEditors << 3;
        QTest::newRow("left on the selector") << L << 2 << 0 << false << true << PressAction::HideEditors << 3;
        QTest::newRow("left on the corner") << L << 0 << 0 << false << true << PressAction::HideEditors << 3;
        // The path column does nothing, even with the root alone and a non-leaf node.
        QTest::newRow("path column does nothing") << L << 2 << 1 << true << false << PressAction::Nothing << 3;
        QTest::newRow("root alone refuses") << L << 1 << 2 << true << true << PressAction::RefuseRootAlone << 3;
        // Refusing a root-alone press applies only to line rows; on the header row the press just
        // hides editors.
        QTest::newRow("root alone, header row") << L << 0 << 2 << true << true << PressAction::HideEditors << 3;
        QTest::newRow("inner node refuses left") << L << 1 << 2 << false << false << PressAction::RefuseInnerNode << 3;
        // An inner node is refused for both left and right presses on a line row.
        QTest::newRow("inner node refuses right") << R << 1 << 0 << false << false << PressAction::RefuseInnerNode << 3;
        QTest::newRow("right on the selector") << R << 2 << 0 << false << true << PressAction::ShowRowMenu << 3;
        QTest::newRow("right on the header selector") << R << 0 << 0 << false << true << PressAction::ShowRowMenu << 3;
        // On the header selector, a right press shows the menu only when the root is not alone and
        // the node is a leaf.
        QTest::newRow("right on header selector, root alone") << R << 0 << 0 << true << true << PressAction::Nothing << 3;
        QTest::newRow("right on header selector, inner") << R << 0 << 0 << false << false << PressAction::Nothing << 3;
        QTest::newRow("right elsewhere keeps editors") << R << 2 << 5 << false << true << PressAction::KeepEditors << 3;
        QTest::newRow("middle button") << M << 2 << 5 << false << true << PressAction::Nothing << 3;
    }
    void press()
    {
        QFETCH(int, button);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, rootAlone);
        QFETCH(bool, leaf);
        QFETCH(PressAction, action);
        QFETCH(int, rowsAfter);
        RowEditState st;
        QList<GridRow> rows = makeView("A,B,C");
        const PressOutcome out = gridPress(st, rows, Qt::MouseButton(button), row, col, rootAlone, leaf);
        QCOMPARE(out.action, action);
        QCOMPARE(int(rows.size()), rowsAfter);
        QCOMPARE(out.grew, rowsAfter != 3);
        // Refusals and path-column presses leave EditRow at 0. Every other press records its row
        // and column, including those whose action is Nothing.
        if (action == PressAction::RefuseRootAlone || action == PressAction::RefuseInnerNode
            || col == LineCol::Path) {
            QCOMPARE(st.EditRow, 0);
        } else {
            QCOMPARE(st.EditRow, row);
            QCOMPARE(st.EditCol, col);
        }
    }
};

VOSK_TEST_MAIN(TestRowCommands)
#include "test_rowcommands.moc"
