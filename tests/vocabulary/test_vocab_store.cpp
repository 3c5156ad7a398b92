// Storing the vocabulary lists, the cascades of renames and deletes, and the exports'
// cell layouts, over a fresh main database.
#include "TestSupport.h"

#include "common/ListMerge.h"
#include "platform/workbook/Workbook.h"
#include "vocabulary/Vocabulary.h"
#include "vocabulary/VocabularyExport.h"

using Rows = QList<QStringList>;
// Registers the row list as a metatype, which the QTest::addColumn<QList<WorkItemRow>> column in
// storeWorkItems_data needs.
Q_DECLARE_METATYPE(QList<WorkItemRow>)

static void exec(const QString &sql, const QVariantList &params = {})
{
    // Runs one statement on the shared main database and fails the check with the database's own
    // description, so that a broken setup statement shows the SQL error.
    DbError e;
    QVERIFY2(Shared.MainDb.execute(sql, params, &e), qPrintable(e.description));
}

// The thirteen pick lists as stored.
static QList<QStringList> storedLists()
{
    // The lists come in the order LookupLists() gives, each read by its order column with errors
    // ignored. The tests pass this as the "loaded" snapshot, so the stored state counts as
    // unchanged since it was read.
    QList<QStringList> lists;
    for (const LookupListDef &l : LookupLists())
        lists << ReadColumn(Shared.MainDb, l.table, l.valueColumn, l.orderColumn, IgnoreDbError);
    return lists;
}

// Numbers from 1 through n, e.g. numbered("a", 3) gives a1, a2, a3; an n below 1 gives an empty
// list.
static QStringList numbered(const QString &prefix, int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << prefix + QString::number(i);
    return l;
}

// Each test function, and each data row of it, gets its own fixture: init builds it before the
// slot runs and cleanup drops it afterwards, so rows inserted by one case never reach the next.
class TestVocabStore : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init()
    {
        // The fixture is checked at once, so a case never runs against a half-made folder.
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
    }
    void cleanup() { fx.reset(); }

    // CellNumber turns anything it cannot read into 0 instead of failing. Blanks around the text
    // are ignored, a comma grouping is read through ("1,500" gives 1500), full-width digits and
    // point are read like ASCII, and "inf" gives 0 rather than infinity.
    void cellNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "120" << 120.0;
        QTest::newRow("decimals") << "12.75" << 12.75;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("two points") << "1.2.3" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("blanks around") << " 3.5 " << 3.5;
        QTest::newRow("grouped") << "1,500" << 1500.0;
        QTest::newRow("full-width") << "１２．５" << 12.5;
        QTest::newRow("overflow text") << "inf" << 0.0;
    }
    void cellNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(CellNumber(text), value);
    }

    // Sort numbers are 1-based positions in the stored list. An empty entry is dropped only when
    // it is the last row. Stored text keeps quotes and leading or trailing blanks exactly as
    // typed.
    void storeAreas_data()
    {
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("25 areas, sort 1..25") << numbered("a", 25) << numbered("a", 25);
        QTest::newRow("trailing empty left out") << QStringList{"x", "y", ""} << QStringList{"x", "y"};
        // Only one trailing empty row is dropped: {"x", "", ""} still stores the middle empty
        // entry.
        QTest::newRow("only the last empty left out") << QStringList{"x", "", ""} << QStringList{"x", ""};
        QTest::newRow("middle empty kept") << QStringList{"x", "", "z"} << QStringList{"x", "", "z"};
        QTest::newRow("only an empty row: nothing") << QStringList{""} << QStringList{};
        QTest::newRow("quotes and blanks as typed") << QStringList{"it's \"here\" ", " 客廳"}
                                                    << QStringList{"it's \"here\" ", " 客廳"};
    }
    void storeAreas()
    {
        QFETCH(QStringList, areas);
        QFETCH(QStringList, stored);
        // A second category with its own row checks that the store replaces only the rows under
        // 住宅.
        exec("INSERT INTO k2a VALUES ('住宅', 'old', 1), ('商業', 'keep', 1)");
        DbError e;
        // The fifth argument is false because 別 holds no row for 住宅 here. storeUnderDeletedParent
        // shows that passing true refuses a store whose category is missing. The loaded list
        // {"old"} matches the table, so the new list replaces it as it stands.
        QVERIFY2(StoreAreas(Shared.MainDb, QStringLiteral("住宅"), QStringList{"old"}, areas, false, nullptr, &e),
                 qPrintable(e.description));
        // Read in insertion order, so row i must carry sort i + 1. For example {"x", "y", ""}
        // gives (x, 1), (y, 2).
        const Rows rows = readTable("SELECT a, sort FROM k2a WHERE k = ? ORDER BY rowid", {QStringLiteral("住宅")});
        QCOMPARE(rows.size(), stored.size());
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i], (QStringList{stored[i], QString::number(i + 1)}));
        QCOMPARE(readTable("SELECT a FROM k2a WHERE k = '商業'"), (Rows{{"keep"}}));
        // ReadAreas must hand back exactly the list that was stored, empty entries included.
        QCOMPARE(ReadAreas(Shared.MainDb, QStringLiteral("住宅"), IgnoreDbError), stored);
    }

    void storeWorkItems_data()
    {
        QTest::addColumn<QList<WorkItemRow>>("rows");
        QTest::addColumn<QStringList>("removed");
        // Each WorkItemRow is {name, u, c, s}. The u, c and s texts pass through CellNumber-style
        // parsing, so "", "1.2.3" and "x" are stored as 0.
        QTest::addColumn<Rows>("items");   // w, sort, u, c, s
        QTest::addColumn<Rows>("addOns");  // w, d left in w2d
        // Add-ons are seeded for all three items. Each case checks which of them a store with
        // removed items leaves in w2d.
        const Rows allAddOns{{"A", "d1"}, {"B", "d2"}, {"C", "d3"}};
        // Item sort numbers start at 2, not 1, matching the seeded rows.
        QTest::newRow("numbers and sort from 2")
            << QList<WorkItemRow>{{"A", "式", "100", "1.2"}, {"B", "m", "", "1.5"}, {"C", "才", "1.2.3", "x"}}
            << QStringList{}
            << Rows{{"A", "2", "式", "100", "1.2"}, {"B", "3", "m", "0", "1.5"}, {"C", "4", "才", "0", "0"}}
            << allAddOns;
        QTest::newRow("last empty name dropped, middle kept")
            << QList<WorkItemRow>{{"A", "", "1", "1"}, {"", "", "2", "2"}, {"", "", "", ""}}
            << QStringList{}
            << Rows{{"A", "2", "", "1", "1"}, {"", "3", "", "2", "2"}}
            << allAddOns;
        // B belongs only to 木作 and is not in the new rows, so its add-on d2 goes with it.
        QTest::newRow("removed item takes its add-ons")
            << QList<WorkItemRow>{{"A", "", "1", "1"}} << QStringList{"B"}
            << Rows{{"A", "2", "", "1", "1"}}
            << Rows{{"A", "d1"}, {"C", "d3"}};
        // C is listed under 油漆 too, so removing it here leaves d3 in place.
        QTest::newRow("removed item held by another kind keeps them")
            << QList<WorkItemRow>{{"A", "", "1", "1"}} << QStringList{"C"}
            << Rows{{"A", "2", "", "1", "1"}}
            << allAddOns;
        QTest::newRow("removed and typed again keeps them")
            << QList<WorkItemRow>{{"A", "", "1", "1"}, {"B", "", "1", "1"}} << QStringList{"B"}
            << Rows{{"A", "2", "", "1", "1"}, {"B", "3", "", "1", "1"}}
            << allAddOns;
        // A lone empty row counts as the dropped trailing row, even with "0" values, so 木作 ends
        // with no items at all.
        QTest::newRow("only an empty row: nothing stored")
            << QList<WorkItemRow>{{"", "", "0", "0"}} << QStringList{}
            << Rows{} << allAddOns;
    }
    void storeWorkItems()
    {
        QFETCH(QList<WorkItemRow>, rows);
        QFETCH(QStringList, removed);
        QFETCH(Rows, items);
        QFETCH(Rows, addOns);
        // Columns are t, w, sort, u, c, s. 木作 holds A and B, and 油漆 holds C, which the store must
        // not touch.
        exec("INSERT INTO t2w VALUES ('木作', 'A', 2, '', 1, 1), ('木作', 'B', 3, '', 1, 1), "
             "('油漆', 'C', 2, '', 1, 1)");
        exec("INSERT INTO w2d VALUES ('A', 'd1', 5, 2), ('B', 'd2', 5, 2), ('C', 'd3', 5, 2)");
        // This makes 木作 a listed kind. storeUnderDeletedParent shows that items stored under a
        // kind missing from 種 are refused.
        exec(QStringLiteral("INSERT INTO \"種\" VALUES (1, '木作')"));
        // The editor's snapshot equals the stored rows, so no change elsewhere has to be merged
        // in.
        const QList<WorkItemRow> loaded{{"A", "", "1", "1"}, {"B", "", "1", "1"}};
        DbError e;
        QVERIFY2(StoreWorkItems(Shared.MainDb, QStringLiteral("木作"), loaded, rows, removed, nullptr, &e),
                 qPrintable(e.description));
        QCOMPARE(readTable("SELECT w, sort, u, c, s FROM t2w WHERE t = '木作' ORDER BY rowid"), items);
        QCOMPARE(readTable("SELECT w, sort FROM t2w WHERE t = '油漆'"), (Rows{{"C", "2"}}));
        // Ordered by item name, so the check does not depend on which rows were deleted and
        // re-inserted.
        QCOMPARE(readTable("SELECT w, d FROM w2d ORDER BY w"), addOns);
    }

    void storeAddOns()
    {
        // A second item with its own add-on checks that only A's add-ons are replaced.
        exec("INSERT INTO w2d VALUES ('A', 'old', 1, 2), ('B', 'other', 1, 2)");
        DbError e;
        // AddOnRow is {d, c}. Here "abc" and "" store as 0, sort starts at 2, and the last row is
        // dropped because its name is empty, even though it carries "9".
        QVERIFY(StoreAddOns(Shared.MainDb, QStringLiteral("A"), {{"old", "1"}},
                            {{"厚", "120.5"}, {"", "abc"}, {"薄", ""}, {"", "9"}}, nullptr, &e));
        QCOMPARE(readTable("SELECT d, c, sort FROM w2d WHERE w = 'A' ORDER BY rowid"),
                 (Rows{{"厚", "120.5", "2"}, {"", "0", "3"}, {"薄", "0", "4"}}));
        QCOMPARE(readTable("SELECT d FROM w2d WHERE w = 'B'"), (Rows{{"other"}}));
    }

    // A store that fails half-way leaves the stored list as it was.
    void failedStoreRollsBack()
    {
        // A is the only item of 木作 and holds add-on d1. Removing A inside the store would delete
        // d1, so d1 surviving shows that the delete was undone as well.
        exec("INSERT INTO t2w VALUES ('木作', 'A', 2, '', 1, 1)");
        exec("INSERT INTO w2d VALUES ('A', 'd1', 5, 2)");
        exec(QStringLiteral("INSERT INTO \"種\" VALUES (1, '木作')"));
        // The trigger aborts only when BOOM is inserted. X has been written before that, so the
        // rollback must undo X, the rewrite of 木作's rows and the add-on delete together.
        exec("CREATE TRIGGER boom BEFORE INSERT ON t2w WHEN NEW.w = 'BOOM' BEGIN SELECT RAISE(ABORT, 'boom'); END");
        DbError e;
        QVERIFY(!StoreWorkItems(Shared.MainDb, QStringLiteral("木作"), {{"A", "", "1", "1"}},
                                {{"X", "", "", ""}, {"BOOM", "", "", ""}}, {"A"}, nullptr, &e));
        // DbError converts to true when it carries an error.
        QVERIFY(e);
        QCOMPARE(readTable("SELECT t, w FROM t2w"), (Rows{{"木作", "A"}}));
        QCOMPARE(readTable("SELECT w, d FROM w2d"), (Rows{{"A", "d1"}}));
    }

    void storeLookupLists()
    {
        // The old unit row and the 工班 ids 3 and 9 must be replaced and renumbered from 1.
        exec("INSERT INTO u VALUES (5, 'old')");
        exec(QStringLiteral("INSERT INTO \"工班\" VALUES (3, '木工'), (9, '水電')"));
        QList<QStringList> lists;
        // All thirteen lists are passed; every list left empty here empties its table, which is
        // what the Qps check below relies on.
        for (int i = 0; i < 13; ++i)
            lists << QStringList{};
        // List 0 is stored in table u, list 6 in 工班 and list 12 in sc. The middle "" is kept and
        // the trailing "" is dropped.
        lists[0] = {"式", "", "m", ""};
        lists[6] = {"木工", "水電"};
        // The blanks around 0.05 stay: this list is stored as text, not parsed as a number.
        lists[12] = {" 0.05 "};
        DbError e;
        QVERIFY2(StoreLookupLists(Shared.MainDb, storedLists(), lists, nullptr, &e), qPrintable(e.description));
        QCOMPARE(readTable("SELECT sort, u FROM u ORDER BY rowid"), (Rows{{"1", "式"}, {"2", ""}, {"3", "m"}}));
        QCOMPARE(readTable(QStringLiteral("SELECT w_id, \"工班\" FROM \"工班\" ORDER BY rowid")),
                 (Rows{{"1", "木工"}, {"2", "水電"}}));
        QCOMPARE(readTable("SELECT sort, sc FROM sc"), (Rows{{"1", " 0.05 "}}));
        QCOMPARE(readTable("SELECT * FROM Qps"), Rows{});
    }

    // Kind "k" names the category list with areas in k2a, and "t" the kind list with items in t2w.
    // A rename keeps B's place 2 and moves b1 and b2 to N. A delete removes B with its children
    // and closes the gap, so C goes from 3 to 2.
    void cascades_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("rename");   // else delete
        QTest::addColumn<Rows>("names");    // order, name
        QTest::addColumn<Rows>("children"); // name, child
        QTest::newRow("rename category") << "k" << true
            << Rows{{"1", "A"}, {"2", "N"}, {"3", "C"}} << Rows{{"C", "c1"}, {"N", "b1"}, {"N", "b2"}};
        QTest::newRow("delete category") << "k" << false
            << Rows{{"1", "A"}, {"2", "C"}} << Rows{{"C", "c1"}};
        QTest::newRow("rename kind") << "t" << true
            << Rows{{"1", "A"}, {"2", "N"}, {"3", "C"}} << Rows{{"C", "c1"}, {"N", "b1"}, {"N", "b2"}};
        QTest::newRow("delete kind") << "t" << false
            << Rows{{"1", "A"}, {"2", "C"}} << Rows{{"C", "c1"}};
    }
    void cascades()
    {
        QFETCH(QString, kind);
        QFETCH(bool, rename);
        QFETCH(Rows, names);
        QFETCH(Rows, children);
        const NameListDef l = NameList(kind);
        // insertRow gets the order value first and the name second.
        for (const auto &[id, n] : QList<QPair<int, QString>>{{1, "A"}, {2, "B"}, {3, "C"}})
            QVERIFY(Shared.MainDb.insertRow(l.table, {id, n}, IgnoreDbError));
        const QString child = sqlName(l.childTable);
        // Children are seeded under both B and C, so the check shows that only B's children follow
        // the rename or delete.
        if (kind == "k")
            exec("INSERT INTO k2a VALUES ('B', 'b1', 1), ('B', 'b2', 2), ('C', 'c1', 1)");
        else
            exec("INSERT INTO t2w (t, w, sort) VALUES ('B', 'b1', 2), ('B', 'b2', 3), ('C', 'c1', 2)");
        // b1's add-on checks that add-ons stay when their item's kind is renamed or deleted.
        exec("INSERT INTO w2d VALUES ('b1', 'd', 1, 2)");
        DbError e;
        const bool ok = rename ? RenameListEntry(Shared.MainDb, l, "B", "N", &e)
                               : DeleteListEntry(Shared.MainDb, l, "B", &e);
        QVERIFY2(ok, qPrintable(e.description));
        QCOMPARE(readTable(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                           .arg(sqlName(l.orderColumn), sqlName(l.nameColumn), sqlName(l.table))),
                 names);
        // Areas hold the child name in column a, and items in column w.
        const QString childCol = kind == "k" ? "a" : "w";
        QCOMPARE(readTable(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY 1, 2")
                           .arg(sqlName(l.nameColumn), childCol, child)),
                 children);
        // Add-ons are keyed by item name and stay, whatever happens to a kind.
        QCOMPARE(readTable("SELECT w FROM w2d"), (Rows{{"b1"}}));
    }

    void listOrderAndAdd()
    {
        const NameListDef l = NameList("t");
        DbError e;
        // With an empty loaded list, the shown names are written as they stand, with order values
        // 1 to 5.
        QVERIFY(SaveListOrder(Shared.MainDb, l, {}, {"木作", "油漆", "水電", "泥作", "清潔"}, nullptr, &e));
        // The order value 6 is passed in, and the new entry lands after the existing five.
        QVERIFY(AddListEntry(Shared.MainDb, l, "拆除", 6, &e));
        QCOMPARE(ReadColumn(Shared.MainDb, l.table, l.nameColumn, l.orderColumn, IgnoreDbError),
                 (QStringList{"木作", "油漆", "水電", "泥作", "清潔", "拆除"}));
        const QStringList loaded = ReadColumn(Shared.MainDb, l.table, l.nameColumn, l.orderColumn, IgnoreDbError);
        // The loaded list is the table as it stands, so every name left out of the shown list is
        // deleted. The two kept names are renumbered 1 and 2 in the shown order, in 種's t_id
        // column.
        QVERIFY(SaveListOrder(Shared.MainDb, l, loaded, {"拆除", "木作"}, nullptr, &e));
        QCOMPARE(readTable(QStringLiteral("SELECT t_id, t FROM \"種\" ORDER BY rowid")), (Rows{{"1", "拆除"}, {"2", "木作"}}));
    }

    // Three-way merge: loaded is what the editor read, stored is what the database holds now, and
    // shown is what the user has. rows is what gets written. kept lists entries that appear only
    // because another copy added them, so the user can be told.
    void mergeList_data()
    {
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("kept");
        const QStringList abc{"A", "B", "C"};
        QTest::newRow("nothing elsewhere: as shown") << abc << abc << QStringList{"C", "A"} << QStringList{"C", "A"}
                                                   << QStringList{};
        // When shown equals loaded, the user changed nothing, so the stored list wins unchanged
        // and nothing is reported.
        QTest::newRow("not edited: as stored") << abc << QStringList{"X", "A"} << abc << QStringList{"X", "A"}
                                             << QStringList{};
        QTest::newRow("added elsewhere: kept last") << abc << QStringList{"A", "B", "C", "X"}
                                                  << QStringList{"A", "C", "N"} << QStringList{"A", "C", "N", "X"}
                                                  << QStringList{"X"};
        // B was in loaded and shown but is gone from stored, so its deletion elsewhere wins over
        // the untouched copy here, while the new N stays.
        QTest::newRow("deleted elsewhere, untouched here: stays deleted")
            << abc << QStringList{"A", "C"} << QStringList{"C", "B", "A", "N"} << QStringList{"C", "A", "N"}
            << QStringList{};
        // A rename elsewhere reads as a delete of C plus an add of Z: C drops out although shown
        // still has it, and Z is appended and reported.
        QTest::newRow("changed elsewhere: both kept") << abc << QStringList{"A", "B", "Z"}
                                                    << QStringList{"A", "B", "C", "N"}
                                                    << QStringList{"A", "B", "N", "Z"} << QStringList{"Z"};
        QTest::newRow("added here and elsewhere alike: once") << abc << QStringList{"A", "B", "C", "X"}
                                                            << QStringList{"A", "B", "X"}
                                                            << QStringList{"A", "B", "X"} << QStringList{};
        // Entries are counted, not just matched by name: stored has one more A than loaded, so a
        // second A is appended and reported.
        QTest::newRow("a second entry of a name elsewhere") << QStringList{"A"} << QStringList{"A", "A"}
                                                          << QStringList{"A", "N"} << QStringList{"A", "N", "A"}
                                                          << QStringList{"A"};
    }
    void mergeList()
    {
        QFETCH(QStringList, loaded);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, kept);
        const ListMerge<QString> m = MergeList(loaded, stored, shown);
        QCOMPARE(m.rows, rows);
        QCOMPARE(m.kept, kept);
    }

    // Each whole-list store, with a second connection to the same file (another copy of
    // the program) changing the list between the read and the store.
    void storeAfterChangeElsewhere_data()
    {
        // Each of the five whole-list stores runs the same four cases: an add, delete or rename by
        // the other copy, and a store with no edit here.
        QTest::addColumn<QString>("list");     // areas, items, addOns, lookup, order
        QTest::addColumn<QString>("other");    // SQL run by the other copy; "?" is the list's key
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("kept");
        const QString add = "add X", del = "delete B", ren = "rename C to Z";
        for (const char *list : {"areas", "items", "addOns", "lookup", "order"}) {
            const QString l = QString::fromLatin1(list);
            const bool order = l == "order";
            // The order editor only moves names; the other lists are edited.
            const QStringList edited = order ? QStringList{"C", "A", "B"} : QStringList{"A", "C", "N"};
            QTest::newRow(qPrintable(l + ": " + add)) << l << add << edited
                << (order ? QStringList{"C", "A", "B", "X"} : QStringList{"A", "C", "N", "X"}) << QStringList{"X"};
            QTest::newRow(qPrintable(l + ": " + del)) << l << del << edited
                << (order ? QStringList{"C", "A"} : QStringList{"A", "C", "N"}) << QStringList{};
            QTest::newRow(qPrintable(l + ": " + ren)) << l << ren << edited
                << (order ? QStringList{"A", "B", "Z"} : QStringList{"A", "N", "Z"}) << QStringList{"Z"};
            // When nothing was edited, the stored list including X is kept and X is not reported.
            QTest::newRow(qPrintable(l + ": not edited here")) << l << add << QStringList{"A", "B", "C"}
                << QStringList{"A", "B", "C", "X"} << QStringList{};
        }
    }
    void storeAfterChangeElsewhere()
    {
        QFETCH(QString, list);
        QFETCH(QString, other);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, kept);
        // Each list as table, key column and value: A, B, C under the key "住宅" / "木作" / "門".
        struct Shape { QString table, keyColumn, key, valueColumn, orderColumn; };
        // The lookup case uses Qps and the order case uses the category table 別, with k_id as its
        // order column. Neither has a key column, so their rows are not filtered by a key.
        const QMap<QString, Shape> shapes{
            {"areas", {"k2a", "k", QStringLiteral("住宅"), "a", "sort"}},
            {"items", {"t2w", "t", QStringLiteral("木作"), "w", "sort"}},
            {"addOns", {"w2d", "w", QStringLiteral("門"), "d", "sort"}},
            {"lookup", {"Qps", "", "", "ps", "sort"}},
            {"order", {QStringLiteral("別"), "", "", "k", "k_id"}},
        };
        const Shape sh = shapes.value(list);
        // Registers 住宅 and 木作 so the area and item stores are not refused for a missing parent.
        // The add-on list under 門 is stored without any parent row.
        exec(QStringLiteral("INSERT INTO \"別\" VALUES (1, '住宅')"));
        exec(QStringLiteral("INSERT INTO \"種\" VALUES (1, '木作')"));
        // Empties the list's table so it holds exactly A, B, C. For the order case this also
        // removes the 住宅 row just put into 別.
        exec("DELETE FROM " + sqlName(sh.table));
        const QString where = sh.keyColumn.isEmpty() ? QString() : QStringLiteral(" WHERE %1 = ?").arg(sh.keyColumn);
        const QVariantList key = sh.keyColumn.isEmpty() ? QVariantList{} : QVariantList{sh.key};
        // Builds an INSERT of value, order and, when the list has one, the key. Each name goes
        // through sqlName because some table and column names are not plain ASCII.
        auto insert = [&](const Database &db, const QString &value, int order) {
            QStringList cols{sh.valueColumn, sh.orderColumn};
            QVariantList values{value, order};
            if (!sh.keyColumn.isEmpty()) {
                cols << sh.keyColumn;
                values << sh.key;
            }
            QStringList marks(cols.size(), "?");
            for (QString &c : cols)
                c = sqlName(c);
            return db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(sqlName(sh.table), cols.join(", "), marks.join(", ")), values, IgnoreDbError);
        };
        // Order values 2, 3, 4. The other copy's X gets 9, so it reads back after C.
        for (int i = 0; i < 3; ++i)
            QVERIFY(insert(Shared.MainDb, QStringList{"A", "B", "C"}[i], i + 2));
        const QStringList loaded{"A", "B", "C"};

        DbError e;
        // A second connection to the same file acts as another running copy; its change lands
        // after the "loaded" snapshot was taken.
        const Database otherCopy = Database::open(Shared.MainDb.fileName(), QString(), &e);
        QVERIFY2(otherCopy.isOpen(), qPrintable(e.description));
        const QString and_ = sh.keyColumn.isEmpty() ? QString() : QStringLiteral(" AND %1 = ?").arg(sh.keyColumn);
        bool done = false;
        if (other.startsWith("add"))
            done = insert(otherCopy, "X", 9);
        else if (other.startsWith("delete"))
            done = otherCopy.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = 'B'%3").arg(sqlName(sh.table), sh.valueColumn, and_),
                                     key, &e);
        else
            done = otherCopy.execute(QStringLiteral("UPDATE %1 SET %2 = 'Z' WHERE %2 = 'C'%3")
                                         .arg(sqlName(sh.table), sh.valueColumn, and_), key, &e);
        QVERIFY2(done, qPrintable(e.description));

        QStringList keptNow;
        bool ok = false;
        if (list == "areas") {
            // The fifth argument is true because 住宅 is listed in 別.
            ok = StoreAreas(Shared.MainDb, sh.key, loaded, shown, true, &keptNow, &e);
        } else if (list == "items") {
            auto rows = [](const QStringList &names) {
                QList<WorkItemRow> r;
                for (const QString &n : names)
                    r << WorkItemRow{n, "", "", ""};
                return r;
            };
            ok = StoreWorkItems(Shared.MainDb, sh.key, rows(loaded), rows(shown), {}, &keptNow, &e);
        } else if (list == "addOns") {
            auto rows = [](const QStringList &names) {
                QList<AddOnRow> r;
                for (const QString &n : names)
                    r << AddOnRow{n, ""};
                return r;
            };
            ok = StoreAddOns(Shared.MainDb, sh.key, rows(loaded), rows(shown), &keptNow, &e);
        } else if (list == "lookup") {
            // Both snapshots start from the tables as they stand, so only list 11, the Qps list,
            // differs between before and after.
            QList<QStringList> before = storedLists(), after = storedLists();
            const int qps = 11;
            before[qps] = loaded;
            after[qps] = shown;
            ok = StoreLookupLists(Shared.MainDb, before, after, &keptNow, &e);
            // Entries reported from a lookup list are prefixed with that list's label.
            for (QString &k : kept)
                k.prepend(QStringLiteral("報價單項備註："));
        } else {
            ok = SaveListOrder(Shared.MainDb, NameList("k"), loaded, shown, &keptNow, &e);
        }
        QVERIFY2(ok, qPrintable(e.description));
        QCOMPARE(keptNow, kept);
        QStringList got;
        // Reads the list back by its order column, filtered by the key where the list has one.
        for (const QStringList &r : readTable(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                                              .arg(sqlName(sh.valueColumn), sqlName(sh.table), where, sqlName(sh.orderColumn)),
                                          key))
            got << r[0];
        QCOMPARE(got, stored);
    }

    // A list stored under its category or kind, which another copy deleted meanwhile, is
    // refused: nothing is stored under a name no longer listed. A typed category stores.
    void storeUnderDeletedParent_data()
    {
        // listed true seeds the parent with child A and has the other copy delete it. listed false
        // never lists the category, like a typed name, and expects the store to go through.
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("listed");
        QTest::newRow("areas of a deleted category") << "areas" << true;
        QTest::newRow("items of a deleted kind") << "items" << true;
        QTest::newRow("areas under a typed category") << "areas" << false;
    }
    void storeUnderDeletedParent()
    {
        QFETCH(QString, list);
        QFETCH(bool, listed);
        const bool areas = list == "areas";
        if (listed) {
            exec(areas ? QStringLiteral("INSERT INTO \"別\" VALUES (1, '住宅')") : QStringLiteral("INSERT INTO \"種\" VALUES (1, '木作')"));
            exec(areas ? "INSERT INTO k2a VALUES ('住宅', 'A', 1)" : "INSERT INTO t2w (t, w, sort) VALUES ('木作', 'A', 2)");
        }
        DbError e;
        const Database otherCopy = Database::open(Shared.MainDb.fileName(), QString(), &e);
        QVERIFY(otherCopy.isOpen());
        // The `|| !listed` accepts a failed delete in the typed case, where there is nothing to
        // delete.
        QVERIFY(DeleteListEntry(otherCopy, NameList(areas ? "k" : "t"), areas ? QStringLiteral("住宅") : QStringLiteral("木作"), &e)
                || !listed);
        QStringList kept;
        const QStringList loaded = listed ? QStringList{"A"} : QStringList{};
        // The typed case passes false and an empty loaded list, so A and N are stored under a
        // category that 別 never held.
        const bool ok = areas ? StoreAreas(Shared.MainDb, QStringLiteral("住宅"), loaded, {"A", "N"}, listed, &kept, &e)
                              : StoreWorkItems(Shared.MainDb, QStringLiteral("木作"), {{"A", "", "0", "0"}},
                                               {{"A", "", "0", "0"}, {"N", "", "0", "0"}}, {}, &kept, &e);
        QCOMPARE(ok, !listed);
        const Rows children = readTable(areas ? "SELECT a FROM k2a" : "SELECT w FROM t2w");
        if (listed) {
            // A refusal carries RecordDeleted and this fixed message, and nothing is written. The
            // child A went with its deleted parent, so the table ends up empty.
            QCOMPARE(e.number, DbErrors::RecordDeleted);
            QCOMPARE(e.description, QStringLiteral("資料已被刪除或變更。"));
            QCOMPARE(children, Rows{});
        } else {
            QCOMPARE(children, (Rows{{"A"}, {"N"}}));
        }
    }

    // A rename or delete of an entry that another copy renamed or deleted meanwhile
    // touches nothing and says so.
    void renameOrDeleteGoneEntry_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("other");
        QTest::newRow("rename a category deleted elsewhere") << "k" << true << "DELETE FROM %1 WHERE %2 = 'B'";
        QTest::newRow("rename a kind renamed elsewhere") << "t" << true << "UPDATE %1 SET %2 = 'Q' WHERE %2 = 'B'";
        QTest::newRow("delete a category renamed elsewhere") << "k" << false << "UPDATE %1 SET %2 = 'Q' WHERE %2 = 'B'";
        QTest::newRow("delete a kind deleted elsewhere") << "t" << false << "DELETE FROM %1 WHERE %2 = 'B'";
    }
    void renameOrDeleteGoneEntry()
    {
        QFETCH(QString, kind);
        QFETCH(bool, rename);
        QFETCH(QString, other);
        // A and B get order values 1 and 2.
        const NameListDef l = NameList(kind);
        for (const auto &[id, n] : QList<QPair<int, QString>>{{1, "A"}, {2, "B"}})
            QVERIFY(Shared.MainDb.insertRow(l.table, {id, n}, IgnoreDbError));
        DbError e;
        const Database otherCopy = Database::open(Shared.MainDb.fileName(), QString(), &e);
        QVERIFY(otherCopy.execute(other.arg(sqlName(l.table), sqlName(l.nameColumn)), {}, &e));
        // The snapshot is taken after the other copy's change, so the later compare shows that the
        // refused rename or delete wrote nothing at all.
        const Rows before = readTable("SELECT * FROM " + sqlName(l.table) + " ORDER BY 1");
        const bool ok = rename ? RenameListEntry(Shared.MainDb, l, "B", "N", &e) : DeleteListEntry(Shared.MainDb, l, "B", &e);
        QVERIFY(!ok);
        QCOMPARE(e.number, DbErrors::RecordDeleted);
        QCOMPARE(readTable("SELECT * FROM " + sqlName(l.table) + " ORDER BY 1"), before);
    }

    void moveEntry()
    {
        QStringList l{"a", "b", "c"};
        // MoveEntry(list, index, step) refuses a move past either end and returns false.
        QVERIFY(!MoveEntry(l, 0, -1));
        QVERIFY(!MoveEntry(l, 2, +1));
        // Moving index 2 by -1 swaps it with its upper neighbour, giving a, c, b.
        QVERIFY(MoveEntry(l, 2, -1));
        QCOMPARE(l, (QStringList{"a", "c", "b"}));
    }

    // ------------------------------------------------------------ exports

    void exportCategoryAreas()
    {
        exec(QStringLiteral("INSERT INTO \"別\" VALUES (1, '住宅'), (2, '商業')"));
        // 商業 is inserted first into k2a but exported second, so categories follow their order in
        // 別.
        exec("INSERT INTO k2a VALUES ('商業', 's1', 1), ('住宅', 'r1', 1), ('住宅', 'r2', 2), ('住宅', 'r3', 3)");
        Workbook book;
        QVERIFY(book.open(VocabularyTemplatePath(VocabularyTemplates::Categories)));
        Worksheet sheet = book.sheet(1);
        // Cells are addressed as (row, column), from 1. Each category takes a pair of columns
        // starting at row 3, with its name and "：" on the first row only and its areas below in
        // the next column. Here 住宅 uses columns 1 and 2, and 商業 uses columns 3 and 4.
        WriteCategoryAreas(Shared.MainDb.query("SELECT * FROM Pk2a", {}, IgnoreDbError), sheet);
        QCOMPARE(sheet.text(3, 1), QStringLiteral("住宅："));
        QCOMPARE((QStringList{sheet.text(3, 2), sheet.text(4, 2), sheet.text(5, 2)}), (QStringList{"r1", "r2", "r3"}));
        QCOMPARE(sheet.text(3, 3), QStringLiteral("商業："));
        QCOMPARE(sheet.text(3, 4), QStringLiteral("s1"));
        QCOMPARE(sheet.text(4, 4), QString());
        QCOMPARE(sheet.text(4, 1), QString());
    }

    void exportKindItems()
    {
        exec(QStringLiteral("INSERT INTO \"種\" VALUES (1, '木作'), (2, '油漆')"));
        // w2 has NULL unit, cost and factor, which must export as blank cells, not as 0.
        exec("INSERT INTO t2w VALUES ('油漆', 'p1', 2, '坪', 800, 1.3), ('油漆', 'p2', 3, '式', 500, 1), "
             "('木作', 'w1', 2, '尺', 1200.5, 1.25), ('木作', 'w2', 3, NULL, NULL, NULL)");
        Workbook book;
        QVERIFY(book.open(VocabularyTemplatePath(VocabularyTemplates::Kinds)));
        Worksheet sheet = book.sheet(1);
        // Kinds are stacked down the sheet from row 3. The kind name sits in column 1 on its first
        // item row only, and the items fill columns 2 to 5 as name, unit, cost, factor. The next
        // kind follows on the row after the last item. Row 1 keeps the template's title.
        WriteKindItems(Shared.MainDb.query("SELECT * FROM Pt2w", {}, IgnoreDbError), sheet);
        QCOMPARE(sheet.text(1, 1), QStringLiteral("工程種類列表："));
        QCOMPARE(sheet.text(3, 1), QStringLiteral("木作："));
        QCOMPARE((QStringList{sheet.text(3, 2), sheet.text(3, 3), sheet.text(3, 4), sheet.text(3, 5)}),
                 (QStringList{"w1", "尺", "1200.5", "1.25"}));
        QCOMPARE(sheet.text(4, 1), QString());
        QCOMPARE((QStringList{sheet.text(4, 2), sheet.text(4, 3), sheet.text(4, 4)}), (QStringList{"w2", "", ""}));
        QCOMPARE(sheet.text(5, 1), QStringLiteral("油漆："));
        QCOMPARE(sheet.text(6, 2), QStringLiteral("p2"));
        QCOMPARE(sheet.text(6, 1), QString());
    }

    void exportItemAddOns()
    {
        exec(QStringLiteral("INSERT INTO \"種\" VALUES (1, '木作')"));
        exec("INSERT INTO t2w (t, w, sort) VALUES ('木作', 'w1', 2), ('木作', 'bare', 3)");
        // Three add-ons of w1 go to rows 3 to 5, in columns 3 and 4.
        exec("INSERT INTO w2d VALUES ('w1', 'd1', 10, 2), ('w1', 'd2', 20, 3), ('w1', 'd3', 30.5, 4)");
        Workbook book;
        QVERIFY(book.open(VocabularyTemplatePath(VocabularyTemplates::AddOns)));
        Worksheet sheet = book.sheet(1);
        // The kind goes in column 1 and the item in column 2, each with "：" and only on their
        // first row; the add-on name and value follow in columns 3 and 4.
        WriteItemAddOns(Shared.MainDb.query("SELECT * FROM Pt2w2d", {}, IgnoreDbError), sheet);
        QCOMPARE(sheet.text(3, 1), QStringLiteral("木作："));
        QCOMPARE(sheet.text(3, 2), QStringLiteral("w1："));
        QCOMPARE(sheet.text(4, 1), QString());
        QCOMPARE(sheet.text(4, 2), QString());
        QCOMPARE((QStringList{sheet.text(5, 3), sheet.text(5, 4)}), (QStringList{"d3", "30.5"}));
        QCOMPARE(sheet.text(6, 2), QString());   // an item without add-ons is not listed
    }

    void exportLookupLists()
    {
        // Every lookup table is emptied first, so a column with no rows must come out blank.
        for (const LookupListDef &l : LookupLists())
            exec("DELETE FROM " + sqlName(l.table));
        // 式 is inserted second but has sort 1, so it exports first: lists are written in sort
        // order.
        exec("INSERT INTO u VALUES (2, 'm'), (1, '式')");
        exec("INSERT INTO Qps VALUES (1, '含料')");
        exec("INSERT INTO sc VALUES (1, '1.2')");
        Workbook book;
        QVERIFY(book.open(VocabularyTemplatePath(VocabularyTemplates::LookupLists)));
        Worksheet sheet = book.sheet(1);
        DbError e;
        // Each list gets its own column, starting at row 3. List 0 (u) goes in column 1 and list
        // 11 (Qps) in column 12.
        QVERIFY(WriteLookupLists(Shared.MainDb, sheet, &e));
        QCOMPARE((QStringList{sheet.text(3, 1), sheet.text(4, 1)}), (QStringList{"式", "m"}));
        QCOMPARE(sheet.text(3, 12), QStringLiteral("含料"));
        QCOMPARE(sheet.text(3, 2), QString());
        QCOMPARE(sheet.text(3, 13), QString());   // the ratios are not exported
    }
};


VOSK_TEST_MAIN(TestVocabStore)
#include "test_vocab_store.moc"
