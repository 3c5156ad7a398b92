// The quotation document model: tree, line buffer, view, tree editing and the rules
// of the tree menu, the picker and the grid layout.
#include "quotation/editor/QuoteLayout.h"
#include "quotation/editor/QuoteModel.h"
#include "quotation/editor/TreeRules.h"
#include "TestSupport.h"

static const QChar Sep = PathSeparator;
static QString P(const QString &dotted) // "Ｑ.A.B" -> "Ｑ‧A‧B"
{
    // Copies the argument before replacing, because QString::replace works in place; every dot
    // becomes the separator, so a name passed through P can never hold a dot of its own.
    return QString(dotted).replace(QLatin1Char('.'), Sep);
}

// Starts from emptyGridRow and fills only the item and quantity cells, so every other cell keeps
// whatever the empty row holds and rows built here compare equal to rows the model trims or
// stores.
static GridRow line(const QString &item, const QString &qty = QString())
{
    GridRow r = emptyGridRow();
    r[LineCol::Item] = item;
    r[LineCol::Qty] = qty;
    return r;
}

// Reduces rows to their item cells in row order, so views and buffers can be compared by order and
// text alone.
static QStringList items(const QList<GridRow> &rows)
{
    QStringList out;
    for (const GridRow &r : rows)
        out << r[LineCol::Item];
    return out;
}

// Reduces rows to their path cells; a view writes the path only on a group's first row, while the
// buffer writes it on every row.
static QStringList pathColumn(const QList<GridRow> &rows)
{
    QStringList out;
    for (const GridRow &r : rows)
        out << r[LineCol::Path];
    return out;
}

// Shows the leaf at `path`, types the items into its view and leaves it shown.
static void typeLines(QuoteModel &m, const QString &path, const QStringList &lines)
{
    // Showing the leaf first lets the model handle whatever was shown before, storing a leaf's
    // lines, before this view is replaced. A path missing from the tree is not handled here.
    m.ShowNode(m.tree.find(path));
    m.clearView();
    // clearView leaves one empty row, so the list is emptied as well, and the view then holds
    // exactly the given items.
    m.hfgQ.clear();
    for (const QString &item : lines)
        m.hfgQ << line(item);
    // An empty list would otherwise leave a view with no rows at all; clearView restores the
    // single empty row a fresh model has.
    if (m.hfgQ.isEmpty())
        m.clearView();
}

// Root with areas A (kinds K1, K2) and B (kind K3); K1 holds a1 a2, K3 holds b1.
static void buildAreas(QuoteModel &m)
{
    QuoteNode *a = m.tree.addChild(m.tree.root(), "A");
    QuoteNode *b = m.tree.addChild(m.tree.root(), "B");
    m.tree.addChild(a, "K1");
    m.tree.addChild(a, "K2");
    m.tree.addChild(b, "K3");
    // Typing into K3 shows K3 and so stores K1's two lines; CommitView then stores K3 and shows
    // the root, which the tests below expect as their starting point.
    typeLines(m, P("Ｑ.A.K1"), {"a1", "a2"});
    typeLines(m, P("Ｑ.B.K3"), {"b1"});
    m.CommitView();
}

class TestQuoteModel : public QObject {
    Q_OBJECT
private slots:
    // A fresh model has only the root, a view of one empty row, and a buffer of one empty row that
    // still counts as empty.
    void startsAsEmptyAreaDocument()
    {
        QuoteModel m;
        QCOMPARE(m.tree.count(), 1);
        QCOMPARE(m.tree.root()->path(), QStringLiteral("Ｑ"));
        QCOMPARE(m.hfgQ.size(), 1);
        QCOMPARE(m.hfgB.rows().size(), 1);
        QVERIFY(m.hfgB.isEmpty());
        // The first ShowNode of the root fills nothing: the path is already shown.
        QVERIFY(!m.ShowNode(m.tree.root()));
        QVERIFY(m.SelectedIsLeaf);
    }

    void innerViewGroupsLeavesInTreeOrder()
    {
        QuoteModel m;
        buildAreas(m);
        QCOMPARE(m.ShownPath, QStringLiteral("Ｑ"));
        QVERIFY(!m.SelectedIsLeaf);
        // The view walks the leaves in tree order (A.K1, A.K2, B.K3), not in buffer order.
        QCOMPARE(items(m.hfgQ), QStringList({"a1", "a2", "b1"}));
        // Only each group's first row names its leaf; K2 without lines leaves no gap.
        QCOMPARE(pathColumn(m.hfgQ), QStringList({P("Ｑ.A.K1"), "", P("Ｑ.B.K3")}));
        // The buffer carries the path on every row.
        QCOMPARE(pathColumn(m.hfgB.rows()), QStringList({P("Ｑ.A.K1"), P("Ｑ.A.K1"), P("Ｑ.B.K3")}));
        // The separator written literally finds the same node P builds; showing the inner node A
        // limits the view to A's subtree.
        m.ShowNode(m.tree.find("Ｑ‧A"));
        QCOMPARE(items(m.hfgQ), QStringList({"a1", "a2"}));
    }

    void leafViewsAndEmptyViews()
    {
        QuoteModel m;
        buildAreas(m);
        m.ShowNode(m.tree.find(P("Ｑ.A.K2")));
        QVERIFY(m.SelectedIsLeaf);
        // A leaf without a block shows a single empty row, which viewHoldsLines does not count as
        // holding lines.
        QCOMPARE(m.hfgQ.size(), 1);
        QVERIFY(!m.viewHoldsLines());
        m.ShowNode(m.tree.find(P("Ｑ.A.K1")));
        QCOMPARE(items(m.hfgQ), QStringList({"a1", "a2"}));
        // GTxM counts rows from 1: row 1 is the first view row, and it alone carries the leaf's
        // path in a leaf view.
        QCOMPARE(m.GTxM(1, LineCol::Path), P("Ｑ.A.K1"));
        QCOMPARE(m.GTxM(2, LineCol::Path), QString());
        QCOMPARE(m.GTxM(3, LineCol::Item), QString());   // outside the view
    }

    void storeMovesBlockToEndAndResizesIt()
    {
        QuoteModel m;
        QuoteNode *r = m.tree.root();
        for (const char *n : {"X", "Y", "Z"})
            m.tree.addChild(r, n);
        // Each typeLines shows its leaf and so stores the one typed before it; after the commit
        // the blocks lie in X, Y, Z order.
        typeLines(m, P("Ｑ.X"), {"x1", "x2"});
        typeLines(m, P("Ｑ.Y"), {"y1"});
        typeLines(m, P("Ｑ.Z"), {"z1"});
        m.CommitView();
        QCOMPARE(m.hfgB.blockPaths(), QStringList({P("Ｑ.X"), P("Ｑ.Y"), P("Ｑ.Z")}));
        // X grows to three lines: its block moves to the end, Y and Z close up.
        typeLines(m, P("Ｑ.X"), {"x1", "x2", "x3"});
        // Leaving X for Y stores X's three rows: the old two-row X block is removed and the new
        // one appended, giving y1 z1 x1 x2 x3.
        m.ShowNode(m.tree.find(P("Ｑ.Y")));
        QCOMPARE(items(m.hfgB.rows()), QStringList({"y1", "z1", "x1", "x2", "x3"}));
        // and shrinks to one
        typeLines(m, P("Ｑ.X"), {"only"});
        m.CommitView();
        QCOMPARE(items(m.hfgB.rows()), QStringList({"z1", "y1", "only"})); // Y was stored on the way
        QCOMPARE(items(m.hfgQ), QStringList({"only", "y1", "z1"}));  // views follow the tree
    }

    void trailingEmptyRowsNeverReachTheBuffer()
    {
        QuoteModel m;
        m.tree.addChild(m.tree.root(), "X");
        // The two rows with no content at the end are trimmed before storing, so only x1 is
        // written.
        typeLines(m, P("Ｑ.X"), {"x1", "", ""});
        m.CommitView();
        QCOMPARE(m.hfgB.rowCount(), 1);
        QCOMPARE(items(m.hfgB.rows()), QStringList({"x1"}));
        // Storing into the empty buffer overwrote its empty row.
        QCOMPARE(m.hfgB.rows().first()[LineCol::Path], P("Ｑ.X"));
    }

    void sameNodeRefreshesWithoutStoring()
    {
        QuoteModel m;
        buildAreas(m);
        m.ShowNode(m.tree.find(P("Ｑ.A.K1")));
        // SetCellText writes the view only; the buffer changes once the view is stored.
        m.SetCellText(1, LineCol::Item, "edited");
        // Showing the node that is already shown returns false and stores nothing, so the buffer
        // still holds a1 while the edited row stays in the view.
        QVERIFY(!m.ShowNode(m.tree.find(P("Ｑ.A.K1"))));
        QCOMPARE(items(m.hfgB.rows()).first(), QStringLiteral("a1"));
        // CommitView returns true here because it moved the view from K1 to the root, and its
        // store carries the edit into the buffer.
        QVERIFY(m.CommitView());
        QVERIFY(!m.CommitView());                         // root already shown
        QVERIFY(items(m.hfgB.rows()).contains("edited"));
    }

    // Fault: an emptied leaf kept its old block, so deleted lines came back.
    void emptiedLeafLosesItsBlock()
    {
        QuoteModel m;
        buildAreas(m);
        m.ShowNode(m.tree.find(P("Ｑ.A.K1")));
        // The view is reset to its one empty row, as a user deleting every line would leave it.
        m.clearView();                                    // every line deleted
        m.CommitView();
        QCOMPARE(items(m.hfgB.rows()), QStringList({"b1"}));
        // getD is false when no block exists for the path; storing an empty view removes the block
        // instead of writing an empty one.
        QVERIFY(!m.getD(P("Ｑ.A.K1")));
        m.ShowNode(m.tree.find(P("Ｑ.A.K1")));
        QVERIFY(!m.viewHoldsLines());
    }

    void emptiedLastLeafLeavesTheEmptyBuffer()
    {
        QuoteModel m;
        m.tree.addChild(m.tree.root(), "X");
        typeLines(m, P("Ｑ.X"), {"x1"});
        m.CommitView();
        m.ShowNode(m.tree.find(P("Ｑ.X")));
        m.clearView();
        m.CommitView();
        // Removing the only block leaves exactly the fresh buffer: one empty row.
        QVERIFY(m.hfgB.isEmpty());
        QCOMPARE(m.hfgB.rows(), QList<GridRow>({emptyGridRow()}));
    }

    // Trailing rows with no content go, a blank row between kept rows stays, and a view with no
    // content at all keeps one row with ViewHasLines false.
    void trimEmptyRows_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<bool>("hasLines");
        QTest::newRow("one empty row") << QStringList{""} << 1 << false;
        QTest::newRow("trailing blanks") << QStringList{"a", "b", "", ""} << 2 << true;
        QTest::newRow("blank between kept") << QStringList{"a", "", "b"} << 3 << true;
        QTest::newRow("all blank") << QStringList{"", "", ""} << 1 << false;
    }
    void trimEmptyRows()
    {
        QFETCH(QStringList, lines);
        QuoteModel m;
        // The fresh view's own empty row would otherwise sit in front of the listed rows and
        // change every count.
        m.hfgQ.clear();
        for (const QString &s : lines)
            m.hfgQ << line(s);
        m.TrimEmptyRows();
        QTEST(int(m.hfgQ.size()), "rowsLeft");
        QTEST(m.ViewHasLines, "hasLines");
    }

    void firstRowWithoutItemCountsWhenOtherCellsHold()
    {
        QuoteModel m;
        // Row 1 has a quantity but no item and still counts as a line, while the empty row after
        // it is trimmed: one row left, ViewHasLines true.
        m.hfgQ = {line("", "3"), line("")};
        m.TrimEmptyRows();
        QCOMPARE(m.hfgQ.size(), 1);
        QVERIFY(m.ViewHasLines);
    }

    void addUnderLeafWithLinesMovesThemDown()
    {
        QuoteModel m;
        buildAreas(m);
        QuoteNode *k1 = m.tree.find(P("Ｑ.A.K1"));
        m.ShowNode(k1);
        m.SetCellText(2, LineCol::Item, "a2 edited");
        QVERIFY(m.viewHoldsLines());
        // With these flags addNodes returns the first new node and shows it. The shown leaf's
        // lines, including the edit not yet stored, go to that node: K1 ends without a block and
        // N1 gets one.
        QuoteNode *first = m.addNodes(k1, {"N1", "N2"}, true, true);
        QCOMPARE(first->path(), P("Ｑ.A.K1.N1"));
        QCOMPARE(m.ShownPath, first->path());
        QCOMPARE(items(m.hfgQ), QStringList({"a1", "a2 edited"}));   // still on screen
        QVERIFY(!m.getD(k1->path()));
        QVERIFY(m.getD(first->path()));
        m.CommitView();
        // After the commit the root view lists the moved lines under N1's path, and then b1.
        QCOMPARE(items(m.hfgQ), QStringList({"a1", "a2 edited", "b1"}));
        QCOMPARE(pathColumn(m.hfgQ).first(), P("Ｑ.A.K1.N1"));
        QCOMPARE(k1->children.size(), size_t(2));
    }

    void addUnderEmptyLeafClearsTheView()
    {
        QuoteModel m;
        buildAreas(m);
        QuoteNode *k2 = m.tree.find(P("Ｑ.A.K2"));
        m.ShowNode(k2);
        // Ten empty rows hold no content, so the view still does not hold lines.
        m.hfgQ.append(QList<GridRow>(10, emptyGridRow()));   // rows the editing added
        QVERIFY(!m.viewHoldsLines());
        // A leaf without lines gives nothing to move: the view goes back to one row and the new
        // leaf N gets no block.
        m.addNodes(k2, {"N"}, true, true);
        QCOMPARE(m.hfgQ.size(), 1);
        QVERIFY(m.SelectedIsLeaf);
        m.CommitView();
        QVERIFY(!m.getD(P("Ｑ.A.K2.N")));
    }

    // The autosave writes the lines CommitView would store, and leaves the view alone.
    void committedLinesLeaveTheView_data()
    {
        QTest::addColumn<QString>("shown");
        // Data rows with an empty list keep the view exactly as ShowNode filled it.
        QTest::addColumn<QStringList>("viewItems");   // typed into a leaf's view; empty: as shown
        QTest::addColumn<QStringList>("expected");    // the buffer's items afterwards
        QTest::newRow("edited leaf moves to the end")
            << "Ｑ.A.K1" << QStringList{"a1", "a2 edited", "", ""} << QStringList{"b1", "a1", "a2 edited"};
        QTest::newRow("emptied leaf loses its block")
            << "Ｑ.A.K1" << QStringList{"", ""} << QStringList{"b1"};
        QTest::newRow("leaf without lines gets a block")
            << "Ｑ.A.K2" << QStringList{"k2"} << QStringList{"a1", "a2", "b1", "k2"};
        QTest::newRow("inner node stores nothing") << "Ｑ.A" << QStringList{} << QStringList{"a1", "a2", "b1"};
        QTest::newRow("root") << "Ｑ" << QStringList{} << QStringList{"a1", "a2", "b1"};
    }
    void committedLinesLeaveTheView()
    {
        QFETCH(QString, shown);
        QFETCH(QStringList, viewItems);
        QFETCH(QStringList, expected);
        QuoteModel m;
        buildAreas(m);
        m.ShowNode(m.tree.find(P(shown)));
        if (!viewItems.isEmpty()) {
            m.hfgQ.clear();
            for (const QString &item : viewItems)
                m.hfgQ << line(item);
        }
        // The view is copied so the test can show that committedLines changes neither the rows nor
        // ShownPath.
        const QList<GridRow> view = m.hfgQ;
        const QList<GridRow> lines = m.committedLines();
        QCOMPARE(m.hfgQ, view);
        QCOMPARE(m.ShownPath, P(shown));
        QCOMPARE(items(lines), expected);
        m.CommitView();
        // committedLines must equal what a real CommitView then leaves in the buffer, row for row.
        QCOMPARE(lines, m.hfgB.rows());
    }

    // One rule for "this leaf holds lines", for trimming, storing and moving a leaf's
    // lines into a new level: a row with any of its cells 2-12 filled.
    void holdsLinesRule_data()
    {
        QTest::addColumn<int>("column");   // the one cell filled in row 1; -1 none
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("holds");
        QTest::newRow("empty") << -1 << 1 << false;
        QTest::newRow("empty, rows added") << -1 << 11 << false;
        QTest::newRow("path only") << int(LineCol::Path) << 1 << false;
        QTest::newRow("item name") << int(LineCol::Item) << 1 << true;
        QTest::newRow("size only") << int(LineCol::Spec) << 1 << true;
        QTest::newRow("quantity only, rows added") << int(LineCol::Qty) << 11 << true;
        QTest::newRow("remark only") << int(LineCol::Remark) << 1 << true;
    }
    void holdsLinesRule()
    {
        QFETCH(int, column);
        QFETCH(int, rows);
        QFETCH(bool, holds);
        QuoteModel m;
        buildAreas(m);
        QuoteNode *k2 = m.tree.find(P("Ｑ.A.K2"));
        m.ShowNode(k2);
        // The leaf's view is replaced by `rows` empty rows before at most one cell of row 1 is
        // filled.
        m.hfgQ = QList<GridRow>(rows, emptyGridRow());
        if (column >= 0)
            m.SetCellText(1, column, "x");
        QCOMPARE(m.viewHoldsLines(), holds);
        // Trimming must reach the same verdict as viewHoldsLines, both before and after the trim.
        m.TrimEmptyRows();
        QCOMPARE(m.ViewHasLines, holds);
        QCOMPARE(m.viewHoldsLines(), holds);
        // A child added to the leaf takes its lines exactly when it holds lines.
        m.addNodes(k2, {"N"}, true, true);
        m.CommitView();
        // K2 loses its block in every case; N gets one only when the view held lines.
        QCOMPARE(m.getD(P("Ｑ.A.K2.N")), holds);
        QCOMPARE(m.getD(k2->path()), false);
    }

    void kindsOnlyFollowsTheFirstLevel()
    {
        QuoteModel m;
        m.ShowNode(m.tree.root());
        // Adding with these flags at the root sets KindsOnly, and it stays set while any
        // first-level node remains.
        m.addNodes(m.tree.root(), {"木作", "油漆"}, true, false);
        QVERIFY(m.KindsOnly);
        QCOMPARE(m.tree.root()->children.size(), size_t(2));
        m.deleteNode(m.tree.find(P("Ｑ.木作")));
        QVERIFY(m.KindsOnly);                            // one of two deleted
        m.deleteNode(m.tree.find(P("Ｑ.油漆")));
        // Deleting the last child leaves the root alone and clears KindsOnly.
        QVERIFY(!m.KindsOnly);                           // root alone again

        QuoteModel areas;
        areas.ShowNode(areas.tree.root());
        areas.addNodes(areas.tree.root(), {"客廳"}, false, false);
        QVERIFY(!areas.KindsOnly);
        QuoteNode *room = areas.tree.find(P("Ｑ.客廳"));
        areas.ShowNode(room);
        // Kind nodes placed below an area leave KindsOnly false; only additions at the first level
        // set it.
        areas.addNodes(room, {"木作"}, true, false);       // kinds below an area
        QVERIFY(!areas.KindsOnly);
    }

    void insertPlacesNamesBeforeTheNode()
    {
        QuoteModel m;
        buildAreas(m);
        QuoteNode *b = m.tree.find(P("Ｑ.B"));
        // The names go into B's parent in the order given, just before B, and the buffer is
        // untouched because new nodes bring no lines.
        m.insertNodes(b, {"C", "D"});
        QStringList names;
        for (const auto &c : m.tree.root()->children)
            names << c->name;
        QCOMPARE(names, QStringList({"A", "C", "D", "B"}));
        QCOMPARE(items(m.hfgB.rows()), QStringList({"a1", "a2", "b1"}));
    }

    // Fault: deleting a node left its lines in the buffer; they were saved and came back
    // with a new node of the same path.
    void deleteRemovesTheSubtreeLines()
    {
        QuoteModel m;
        buildAreas(m);
        QuoteNode *a = m.tree.find(P("Ｑ.A"));
        m.ShowNode(a);
        // deleteNode returns the node it shows afterwards: the deleted node's parent, here the
        // root.
        QCOMPARE(m.deleteNode(a), m.tree.root());        // the parent is shown
        QCOMPARE(m.ShownPath, QStringLiteral("Ｑ"));
        QCOMPARE(items(m.hfgQ), QStringList({"b1"}));
        QCOMPARE(items(m.hfgB.rows()), QStringList({"b1"}));
        // Rebuilding the same path finds no lines, so the deleted subtree's rows are gone from the
        // buffer and not merely hidden.
        QuoteNode *again = m.tree.addChild(m.tree.root(), "A");
        m.tree.addChild(again, "K1");
        m.ShowNode(m.tree.find(P("Ｑ.A.K1")));
        QVERIFY(!m.viewHoldsLines());
    }

    void deletingTheShownLeafDropsItsUnstoredLines()
    {
        QuoteModel m;
        buildAreas(m);
        typeLines(m, P("Ｑ.A.K2"), {"typed"});           // shown, not stored yet
        // The shown leaf's unstored lines are dropped with it, and its parent A is shown instead.
        QuoteNode *shown = m.deleteNode(m.tree.find(P("Ｑ.A.K2")));
        QCOMPARE(shown->path(), P("Ｑ.A"));
        m.CommitView();
        QCOMPARE(items(m.hfgB.rows()), QStringList({"a1", "a2", "b1"}));
    }

    void deleteBelowAnInnerViewRebuildsIt()
    {
        QuoteModel m;
        buildAreas(m);                                   // root shown
        // The root stays shown and its view is rebuilt without K3's b1.
        QCOMPARE(m.deleteNode(m.tree.find(P("Ｑ.B.K3"))), m.tree.root());
        QCOMPARE(items(m.hfgQ), QStringList({"a1", "a2"}));
    }

    void getLFindsDescendantsOnly()
    {
        QuoteModel m;
        buildAreas(m);
        // GetL searches only the subtree of its first argument: a path outside A gives nullptr,
        // and so does an item name, which is no path.
        QCOMPARE(m.GetL(m.tree.find(P("Ｑ.A")), P("Ｑ.A.K2")), m.tree.find(P("Ｑ.A.K2")));
        QCOMPARE(m.GetL(m.tree.root(), P("Ｑ.B.K3")), m.tree.find(P("Ｑ.B.K3")));
        QCOMPARE(m.GetL(m.tree.find(P("Ｑ.A")), P("Ｑ.B.K3")), nullptr);
        QCOMPARE(m.GetL(m.tree.root(), "a1"), nullptr);
    }

    void bufferKeepsFileOrderAndSplitRuns()
    {
        LineBuffer b;
        GridRow x = line("x"), y = line("y"), x2 = line("x2");
        x[LineCol::Path] = x2[LineCol::Path] = "Ｑ‧X";
        y[LineCol::Path] = "Ｑ‧Y";
        // setRows keeps the given order even though X's rows form two separate runs.
        b.setRows({x, y, x2});
        QCOMPARE(b.rows(), QList<GridRow>({x, y, x2}));
        // block returns only the first run of rows with that path (x), not x2.
        QCOMPARE(*b.block("Ｑ‧X"), QList<GridRow>({line("x")}));  // the first run
        // store removes that first run and appends the new rows at the end; x2, a separate run,
        // stays.
        b.store("Ｑ‧X", {line("new")});
        QCOMPARE(items(b.rows()), QStringList({"y", "x2", "new"}));
        // removeBlock leaves only y here, dropping both x2 and the new row.
        b.removeBlock("Ｑ‧X");
        QCOMPARE(items(b.rows()), QStringList({"y"}));
        b.setRows({emptyGridRow()});
        QVERIFY(b.isEmpty());
    }

    void nameProblems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("new") << "工程" << false;
        QTest::newRow("sibling") << "木作" << true;
        QTest::newRow("separator") << "A‧B" << true;
        QTest::newRow("bar") << "A|B" << true;
        QTest::newRow("case differs") << "ab" << false;
    }
    void nameProblems()
    {
        QFETCH(QString, name);
        // A non-empty message means refused. A sibling name must match exactly ("ab" passes beside
        // "AB"), and the separator or a bar in any name is refused.
        QTEST(!nameProblem(name, {"木作", "AB"}).isEmpty(), "refused");
    }

    void treeMenu_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("kindsOnly");
        QTest::addColumn<bool>("rootAlone");
        QTest::addColumn<QString>("expected"); // AddA AddT InsN InsA InsT DelN Cal CalA
        // Each character enables one entry in the order of the column comment: the lone root
        // offers only AddA and AddT.
        QTest::newRow("root alone") << 0 << false << true << "11000000";
        QTest::newRow("root of areas") << 0 << false << false << "10000011";
        QTest::newRow("root kinds-only") << 0 << true << false << "01000010";
        QTest::newRow("area") << 1 << false << false << "01110111";
        QTest::newRow("kind first level") << 1 << true << false << "01101110";
        QTest::newRow("kind below area") << 2 << false << false << "01101111";
        QTest::newRow("deep kind, kinds-only") << 3 << true << false << "01101110";
    }
    void treeMenu()
    {
        QFETCH(int, depth);
        QFETCH(bool, kindsOnly);
        QFETCH(bool, rootAlone);
        // The enabling depends only on depth, kindsOnly and rootAlone. For example, an area at
        // depth 1 gives 01110111: everything except AddA and InsT.
        const TreeMenuState s = TreeMenuEnabling(depth, kindsOnly, rootAlone);
        QString got;
        for (bool b : {s.mAddA, s.mAddT, s.mInsN, s.mInsA, s.mInsT, s.mDelN, s.mCal, s.mCalA})
            got += b ? '1' : '0';
        QTEST(got, "expected");
    }

    void pickerCandidates()
    {
        const QStringList vocab = {"A", "B", "C", "C", "D‧E", "", "F"};
        QCOMPARE(PickerCandidates(vocab, {"A", "B"}, true), QStringList({"???...", "C", "F"}));
        QCOMPARE(PickerCandidates(vocab, {"A", "B"}, false), QStringList({"C", "F"}));
    }

    void columnWidths_data()
    {
        QTest::addColumn<bool>("leaf");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QList<int>>("widths");
        // The rights string has twelve characters. By the row names, its first character governs
        // price and its second cost. The result holds thirteen widths, one per grid column.
        QTest::newRow("all rights, leaf") << true << "111111111111"
            << QList<int>{300, 0, 3000, 1200, 750, 750, 800, -1, 800, 1100, 750, 1500, 0};
        QTest::newRow("all rights, inner") << false << "111111111111"
            << QList<int>{300, 1000, 3000, 1200, 750, 750, 800, -1, 800, 1100, 750, 1500, 0};
        // Without price rights, columns 6, 7 and 10 get width 0 and column 1 of an inner view
        // widens from 1000 to 2200.
        QTest::newRow("no price, inner") << false << "011111111111"
            << QList<int>{300, 2200, 3000, 1200, 750, 750, 0, 0, 800, 1100, 0, 1500, 0};
        // Without cost rights, columns 8, 9 and 10 get width 0; a leaf keeps column 1 at 0 in
        // every case.
        QTest::newRow("no cost, leaf") << true << "101111111111"
            << QList<int>{300, 0, 3000, 1200, 750, 750, 800, -1, 0, 0, 0, 1500, 0};
        QTest::newRow("neither, inner") << false << "001111111111"
            << QList<int>{300, 2200, 3000, 1200, 750, 750, 0, 0, 0, 0, 0, 1500, 0};
    }
    void columnWidths()
    {
        QFETCH(bool, leaf);
        QFETCH(QString, rights);
        QTEST(GridColumnWidths(leaf, rights), "widths");
    }

    void splitter_data()
    {
        QTest::addColumn<int>("splitterLeft");
        QTest::addColumn<int>("treeWidth");
        QTest::addColumn<int>("buttonTopGap");
        QTest::addColumn<int>("buttonWidth");
        // window 12000 x 9000; tree 2025 wide at top 1200; button 1995 x 330
        QTest::newRow("in range") << 4000 << 4000 << 50 << 4000;
        // Splitter positions below 800 or beyond 6/7 of the width (12000 × 6 / 7 ≈ 10286) are
        // refused: the tree keeps 2025, and the button keeps 1995 with no gap.
        QTest::newRow("left of 800") << 700 << 2025 << 0 << 1995;
        QTest::newRow("at 800") << 800 << 800 << 50 << 800;
        QTest::newRow("beyond 6/7") << 10300 << 2025 << 0 << 1995;
    }
    void splitter()
    {
        QFETCH(int, splitterLeft);
        Panes p{QRect(0, 1200, 2025, 5000), QRect(splitterLeft, 1215, 60, 5000),
                QRect(2085, 1200, 9000, 5000), QRect(0, 6200, 1995, 330)};
        const Panes out = LayoutPanes(p, 12000, 9000);
        QTEST(out.tree.width(), "treeWidth");
        // Whatever the splitter, it sits at the tree's right edge, the grid starts 60 further on
        // and ends 100 short of the window's right side.
        QCOMPARE(out.splitter.left(), out.tree.width());
        QCOMPARE(out.grid.left(), out.tree.width() + 60);
        QCOMPARE(out.grid.width(), 12000 - out.tree.width() - 60 - 100);
        // The tree is as tall as the window minus its top, the button and a 750 margin: 9000 −
        // 1200 − 330 − 750 = 6720.
        QCOMPARE(out.tree.height(), 9000 - 1200 - 330 - 750);
        QTEST(out.pageEndButton.top() - (out.tree.top() + out.tree.height()), "buttonTopGap");
        QTEST(out.pageEndButton.width(), "buttonWidth");
    }

    void narrowWindowKeepsSizes()
    {
        Panes p{QRect(0, 1200, 2025, 5000), QRect(2025, 1215, 60, 5000),
                QRect(2085, 1200, 9000, 5000), QRect(0, 6200, 1995, 330)};
        // Here the same sum would give 1500 − 1200 − 330 − 750 = −780, so the panes keep the sizes
        // they were given.
        const Panes out = LayoutPanes(p, 2000, 1500);
        QCOMPARE(out.tree.height(), 5000);
        QCOMPARE(out.grid.width(), 9000);
        QCOMPARE(out.grid.height(), 5000);
    }
};

VOSK_TEST_MAIN(TestQuoteModel)
#include "test_quote_model.moc"
