// The statistics table: its rows from the root view, the group numbering of every
// grouping, the queries the statistics window and the prints read, and the window's
// grid texts.
#include "StatsFixture.h"
#include "TestSupport.h"
#include "common/Numbers.h"
#include "platform/database/Database.h"
#include "quotation/files/StatTable.h"
#include "shell/Config.h"

// One row of the 統計 table as rows() reads it, by column position: tre and des from columns 0 and
// 1, qua, top and toc from 4, 6 and 8, aot and t from 11 and 12, sn and sot from 13 and 14. aot
// and t stay QVariant so that a null cell can be told from an empty text.
struct StatRow {
    QString tre, des;
    double qua = 0, top = 0, toc = 0;
    QVariant aot, t;
    int sn = 0, sot = 0;
};

// Each test starts on a new program folder and a newly opened statistics database (init), and
// cleanup closes that database before the fixture goes, so no test sees the rows of another.
class TestStatTable : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> fx;
    Database db;

    // Reads the whole table ordered by sot, so the list's index i is the row whose sot is i + 1.
    // The tests index the result directly on that.
    QList<StatRow> rows() const
    {
        QList<StatRow> out;
        Recordset rs = db.query(QStringLiteral("SELECT * FROM \"統計\" ORDER BY \"sot\""), {}, IgnoreDbError);
        for (; !rs.eof(); rs.moveNext())
            out << StatRow{rs.text(0), rs.text(1), rs.field(4).toDouble(), rs.field(6).toDouble(),
                           rs.field(8).toDouble(), rs.field(11), rs.field(12), rs.field(13).toInt(),
                           rs.field(14).toInt()};
        return out;
    }
    // Returns one column, as text, of every row of any query. params are bound to the query's ?
    // placeholders in order, as queriesGiveTheirRows does with the area name.
    QStringList column(const QString &sql, int col = 0, const QVariantList &params = {}) const
    {
        QStringList out;
        Recordset rs = db.query(sql, params, IgnoreDbError);
        for (; !rs.eof(); rs.moveNext())
            out << rs.text(col);
        return out;
    }
    // Fills the table from the root view of the given blocks. A failed QVERIFY2 here returns only
    // from this helper: the test is marked failed, but its next lines still run.
    void fill(const QList<LeafBlock> &blocks)
    {
        DbError e;
        QVERIFY2(FillStatTable(db, rootView(blocks), &e), qPrintable(e.description));
    }

private slots:
    // A new fixture per test gives each test its own copy of the statistics database file, opened
    // with the configured password.
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
        DbError e;
        db = Database::open(fx->file(Config::StatsDbFile), Config::statsDbPassword(), &e);
        QVERIFY2(db.isOpen(), qPrintable(e.description));
    }
    void cleanup()
    {
        db.close();
        fx.reset();
    }

    // Even without any block the table holds exactly one row, with empty texts, null area and
    // kind, group 0 and sot 1.
    void emptyDocumentGivesOneEmptyRow()
    {
        fill({});
        const QList<StatRow> r = rows();
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].tre, QString());
        QCOMPARE(r[0].des, QString());
        QCOMPARE(r[0].qua, 0.0);
        QVERIFY(r[0].aot.isNull());
        QVERIFY(r[0].t.isNull());
        QCOMPARE(r[0].sn, 0);
        QCOMPARE(r[0].sot, 1);
        // the empty numeric cells have no value (a heading line prints no zeros), and the
        // sums count them as 0
        QCOMPARE(db.query(QStringLiteral("SELECT COUNT(*) FROM \"統計\" WHERE \"Top\" IS NULL"), {}, IgnoreDbError).field(0).toInt(), 1);
        QCOMPARE(db.query(QStringLiteral("SELECT * FROM \"TOTAL\""), {}, IgnoreDbError).field(0).toDouble(), 0.0);
    }

    // areaDocument has four blocks and five lines. The first block holds two lines, so rows 0 and
    // 1 share path and block number 1, while sot counts every row from 1 to 5.
    void rowsTakeTheirBlocksPathAndLevels()
    {
        fill(areaDocument());
        const QList<StatRow> r = rows();
        QCOMPARE(r.size(), 5);
        const QStringList paths{P("Ｑ.A.K.S"), P("Ｑ.A.K.S"), P("Ｑ.A.L"), P("Ｑ.B.K.S"), P("Ｑ.C")};
        const QList<int> blocks{1, 1, 2, 3, 4};
        for (int i = 0; i < r.size(); ++i) {
            QCOMPARE(r[i].tre, paths[i]);
            QCOMPARE(r[i].sn, blocks[i]);
            QCOMPARE(r[i].sot, i + 1);
        }
        // aot takes the first level below the root and t the level after it, here A and K from
        // Ｑ.A.K.S.
        QCOMPARE(r[1].aot.toString(), QStringLiteral("A"));
        QCOMPARE(r[1].t.toString(), QStringLiteral("K"));
        // a leaf right below the root has an area and no kind
        QCOMPARE(r[4].aot.toString(), QStringLiteral("C"));
        QVERIFY(r[4].t.isNull());
        // The first line's item name and quantity come through unchanged.
        QCOMPARE(r[0].des, QStringLiteral("N1"));
        QCOMPARE(r[0].qua, 2.0);
    }

    // Item texts with quotes go into the table verbatim. Cells left empty read back as 0, and a
    // line with no item name still takes part in the sums.
    void textsAndEmptyCellsAsTheyStand()
    {
        GridRow quoted = line(QStringLiteral("O'Neil \"門\""), QString(), "10", "", "3", "", "");
        GridRow unnamed = line(QString(), "1", "7", "7", "", "5");
        fill({{"Ｑ.A", {quoted, unnamed}}});
        const QList<StatRow> r = rows();
        QCOMPARE(r[0].des, QStringLiteral("O'Neil \"門\""));
        QCOMPARE(r[0].qua, 0.0);
        QCOMPARE(r[0].top, 0.0);
        // a line without item name still counts
        QCOMPARE(r[1].top, 7.0);
        // The quoted line adds nothing to TOTAL's first two fields, so they equal the unnamed
        // line's 7 and 5.
        const Recordset total = db.query(QStringLiteral("SELECT * FROM \"TOTAL\""), {}, IgnoreDbError);
        QCOMPARE(total.field(0).toDouble(), 7.0);
        QCOMPARE(total.field(1).toDouble(), 5.0);
    }

    // A second fill leaves only its own rows: one block with one line gives one row, not six.
    void refillReplacesTheRows()
    {
        fill(areaDocument());
        fill({{"Ｑ.A", {line("x")}}});
        QCOMPARE(rows().size(), 1);
    }

    // The named queries over the filled table, checked on areaDocument. TOTAL is one row of 1000,
    // 740 and 260, where 1000 − 740 = 260. Aot lists A, B and C with 550 + 100 + 350 = 1000 in
    // field 1 and 190 + 20 + 50 = 260 in field 3.
    void queriesGiveTheirRows()
    {
        fill(areaDocument());
        const Recordset total = db.query(QStringLiteral("SELECT * FROM \"TOTAL\""), {}, IgnoreDbError);
        QCOMPARE(total.recordCount(), 1);
        QCOMPARE(total.field(0).toDouble(), 1000.0);
        QCOMPARE(total.field(1).toDouble(), 740.0);
        QCOMPARE(total.field(2).toDouble(), 260.0);
        QCOMPARE(column(QStringLiteral("SELECT * FROM \"Aot\"")), (QStringList{"A", "B", "C"}));
        // The same query is reached under the spelling AoT as well as Aot.
        QCOMPARE(column(QStringLiteral("SELECT * FROM \"AoT\""), 1), (QStringList{"550", "100", "350"}));
        QCOMPARE(column(QStringLiteral("SELECT * FROM \"Aot\""), 3), (QStringList{"190", "20", "50"}));
        // area C holds lines without a work kind: a group of its own, so the groups add up
        QCOMPARE(column(QStringLiteral("SELECT * FROM \"T\"")), (QStringList{"K", "L", "C"}));
        // The kind groups K, L and C hold 350 + 300 + 350, which is again the total of 1000.
        QCOMPARE(column(QStringLiteral("SELECT * FROM \"T\""), 1), (QStringList{"350", "300", "350"}));
        // Ct counts the lines of each area: three under A, and one each under B and C.
        QCOMPARE(column(QStringLiteral("SELECT \"Ct\" FROM \"AotS\"")), (QStringList{"3", "1", "1"}));
        // SAoT gives one row per distinct path. Ｑ.A.K.S appears twice among the five lines, so
        // there are four rows, two of them under area A.
        QCOMPARE(db.query(QStringLiteral("SELECT * FROM \"SAoT\""), {}, IgnoreDbError).recordCount(), 4);
        QCOMPARE(column(QStringLiteral("SELECT * FROM \"SAoT\" WHERE \"AoT\" = ?"), 2, {"A"}),
                 (QStringList{P("Ｑ.A.K.S"), P("Ｑ.A.L")}));
        QCOMPARE(db.query(QStringLiteral("SELECT * FROM \"ST\""), {}, IgnoreDbError).recordCount(), 4);
        QCOMPARE(db.query(QStringLiteral("SELECT * FROM \"LC\""), {}, IgnoreDbError).recordCount(), 4);
        // AlbyP gives one print row per line in area order. Field 9 gives 80 + 10 + 100 = 190 for
        // area A, matching A's 190 in Aot's field 3, then 20 for B and 50 for C.
        QCOMPARE(column(QStringLiteral("SELECT * FROM \"AlbyP\""), 1), (QStringList{"N1", "N2", "N3", "N4", "N5"}));
        QCOMPARE(column(QStringLiteral("SELECT \"Aot\" FROM \"AlbyP\"")), (QStringList{"A", "A", "A", "B", "C"}));
        QCOMPARE(column(QStringLiteral("SELECT * FROM \"AlbyP\""), 9), (QStringList{"80", "10", "100", "20", "50"}));
    }

    // Each row gives NumberStatGroups a flag, the kinds-only switch and a grouping, and states the
    // sn, tre and des expected afterwards, plus the item order of AlbyP.
    void numbering_data()
    {
        QTest::addColumn<qint16>("flag");
        QTest::addColumn<bool>("kindsOnly");
        QTest::addColumn<qint16>("grouping");
        QTest::addColumn<QList<int>>("sn");
        QTest::addColumn<QStringList>("tre");
        QTest::addColumn<QStringList>("des");
        QTest::addColumn<QStringList>("printOrder");   // AlbyP's items

        const QStringList paths{P("Ｑ.A.K.S"), P("Ｑ.A.K.S"), P("Ｑ.A.L"), P("Ｑ.B.K.S"), P("Ｑ.C")};
        const QStringList items{"N1", "N2", "N3", "N4", "N5"};
        // flag 0 numbers by area: A is 1, B is 2 and C is 3. The paths and items stay as filled,
        // and the print order is the fill order.
        QTest::newRow("by area") << qint16(0) << false << qint16(1) << QList<int>{1, 1, 1, 2, 3}
                                 << paths << items << QStringList{"N1", "N2", "N3", "N4", "N5"};
        // a line without a kind is numbered by its area, as T lists its group
        QTest::newRow("by kind, grouping 1") << qint16(-1) << false << qint16(1) << QList<int>{1, 1, 2, 1, 3}
                                             << paths << items << QStringList{"N1", "N2", "N4", "N3", "N5"};
        // Grouping 2 takes the area level out of each path and puts the area's name in front of
        // the item, so N1 under A becomes AN1 at Ｑ.K.S.
        QTest::newRow("kinds under areas")
            << qint16(-1) << false << qint16(2) << QList<int>{1, 1, 2, 1, 3}
            << QStringList{P("Ｑ.K.S"), P("Ｑ.K.S"), P("Ｑ.L"), P("Ｑ.K.S"), P("Ｑ.C")}
            << QStringList{"AN1", "AN2", "AN3", "BN4", "CN5"} << QStringList{"AN1", "AN2", "BN4", "AN3", "CN5"};
        // Grouping 3 moves the area to the innermost level of each path. The items stay as they
        // were, and the numbering is the same as by kind.
        QTest::newRow("areas kept apart")
            << qint16(-1) << false << qint16(3) << QList<int>{1, 1, 2, 1, 3}
            << QStringList{P("Ｑ.K.S.A"), P("Ｑ.K.S.A"), P("Ｑ.L.A"), P("Ｑ.K.S.B"), P("Ｑ.C.C")}
            << items << QStringList{"N1", "N2", "N4", "N3", "N5"};
        // a kinds-only document always numbers by its first level
        QTest::newRow("kinds only") << qint16(-1) << true << qint16(1) << QList<int>{1, 1, 1, 2, 3}
                                    << paths << items << QStringList{"N1", "N2", "N3", "N4", "N5"};
    }
    // Fills the table from areaDocument, renumbers it, and compares every row's sn, tre and des,
    // then AlbyP's item column, with the data row.
    void numbering()
    {
        QFETCH(qint16, flag);
        QFETCH(bool, kindsOnly);
        QFETCH(qint16, grouping);
        QFETCH(QList<int>, sn);
        QFETCH(QStringList, tre);
        QFETCH(QStringList, des);
        QFETCH(QStringList, printOrder);
        fill(areaDocument());
        DbError e;
        QVERIFY2(NumberStatGroups(db, flag, kindsOnly, grouping, &e), qPrintable(e.description));
        const QList<StatRow> r = rows();
        for (int i = 0; i < r.size(); ++i) {
            QCOMPARE(r[i].sn, sn[i]);
            QCOMPARE(r[i].tre, tre[i]);
            QCOMPARE(r[i].des, des[i]);
        }
        QCOMPARE(column(QStringLiteral("SELECT * FROM \"AlbyP\""), 1), printOrder);
    }

    // PathWithoutArea drops only the level whose whole name equals the area, so BA and an inner A
    // are kept. A leaf right below the root keeps its single level, and PathWithAreaInnermost
    // appends the area at the end of the path in every case.
    void areaLevelOnlyComesOut_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("without");
        QTest::addColumn<QString>("innermost");
        QTest::newRow("plain") << P("Ｑ.A.K.S") << "A" << P("Ｑ.K.S") << P("Ｑ.K.S.A");
        // a deeper name ending with the area's name keeps it
        QTest::newRow("deeper name ends with the area") << P("Ｑ.A.BA.S") << "A" << P("Ｑ.BA.S") << P("Ｑ.BA.S.A");
        QTest::newRow("deeper name equal to the area") << P("Ｑ.A.A") << "A" << P("Ｑ.A") << P("Ｑ.A.A");
        QTest::newRow("leaf below the root") << P("Ｑ.A") << "A" << P("Ｑ.A") << P("Ｑ.A.A");
    }
    void areaLevelOnlyComesOut()
    {
        QFETCH(QString, path);
        QFETCH(QString, area);
        QFETCH(QString, without);
        QFETCH(QString, innermost);
        QCOMPARE(PathWithoutArea(path, area), without);
        QCOMPARE(PathWithAreaInnermost(path, area), innermost);
    }

    // An area name holding both ' and " is numbered and put in front of the item like any other
    // name. Flag 0 with grouping 2 gives the two areas groups 1 and 2, and the first path loses
    // its area to become Ｑ.K.
    void groupNamesAreParameters()
    {
        fill({{"Ｑ.O'A\".K", {line("x", "1", "1", "1")}}, {"Ｑ.B.K", {line("y", "1", "1", "1")}}});
        QVERIFY(NumberStatGroups(db, 0, false, 2, IgnoreDbError));
        const QList<StatRow> r = rows();
        QCOMPARE(r[0].sn, 1);
        QCOMPARE(r[1].sn, 2);
        QCOMPARE(r[0].des, QStringLiteral("O'A\"x"));
        QCOMPARE(r[0].tre, P("Ｑ.K"));
    }

    // With no group listed by Aot, NumberStatGroups still succeeds and leaves the single row at
    // group 0 with an empty path.
    void emptyGroupQueryChangesNothing()
    {
        // a quotation without lines: its one empty row stands in no group
        fill({});
        QCOMPARE(db.query(QStringLiteral("SELECT * FROM \"Aot\""), {}, IgnoreDbError).recordCount(), 0);
        QVERIFY(NumberStatGroups(db, -1, false, 3, IgnoreDbError));
        const QList<StatRow> r = rows();
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].sn, 0);
        QCOMPARE(r[0].tre, QString());
    }

    // Lines typed into the root itself, alone or beside areas, stand under no area and no
    // kind: every group query lists them as a group of their own, named as the root, so
    // that the groups add up to the total, and the numbering keeps their path and items.
    void rootLinesFormAGroup_data()
    {
        QTest::addColumn<bool>("besideAreas");
        QTest::addColumn<qint16>("flag");
        QTest::addColumn<qint16>("grouping");
        QTest::addColumn<QStringList>("aot");
        QTest::addColumn<QStringList>("t");
        QTest::addColumn<QList<int>>("sn");
        QTest::addColumn<QStringList>("tre");
        QTest::addColumn<QStringList>("des");

        // Two lines typed into the root alone add up to one group named Ｑ with 2000.
        const QStringList aloneTre{RootName, RootName};
        const QStringList aloneDes{"R1", "R2"};
        // All six pairs of grouping 1 to 3 and flag 0 or −1 expect the same result: one group
        // numbered 1 for both lines, with paths and items untouched.
        for (qint16 grouping : {1, 2, 3})
            for (qint16 flag : {0, -1})
                QTest::addRow("root alone, grouping %d, flag %d", grouping, flag)
                    << false << flag << grouping << QStringList{"Ｑ:2000"} << QStringList{"Ｑ:2000"}
                    << QList<int>{1, 1} << aloneTre << aloneDes;

        // One root line of 70 beside areaDocument: the root's group comes first, ahead of the area
        // groups, and the kind groups K, L and C keep their earlier figures.
        const QStringList aot{"Ｑ:70", "A:550", "B:100", "C:350"};
        const QStringList t{"Ｑ:70", "K:350", "L:300", "C:350"};
        // By area the root's line is group 1, so A, B and C shift to 2, 3 and 4.
        QTest::newRow("beside areas, by area") << true << qint16(0) << qint16(1) << aot << t
                                               << QList<int>{1, 2, 2, 2, 3, 4}
                                               << QStringList{RootName, P("Ｑ.A.K.S"), P("Ｑ.A.K.S"), P("Ｑ.A.L"), P("Ｑ.B.K.S"), P("Ｑ.C")}
                                               << QStringList{"R1", "N1", "N2", "N3", "N4", "N5"};
        // By kind the root is group 1, K is 2 (the rows of N1, N2 and N4), L is 3 and C is 4. The
        // root line keeps its path and gets no area name in front of its item.
        QTest::newRow("beside areas, kinds under areas")
            << true << qint16(-1) << qint16(2) << aot << t << QList<int>{1, 2, 2, 3, 2, 4}
            << QStringList{RootName, P("Ｑ.K.S"), P("Ｑ.K.S"), P("Ｑ.L"), P("Ｑ.K.S"), P("Ｑ.C")}
            << QStringList{"R1", "AN1", "AN2", "AN3", "BN4", "CN5"};
        QTest::newRow("beside areas, areas kept apart")
            << true << qint16(-1) << qint16(3) << aot << t << QList<int>{1, 2, 2, 3, 2, 4}
            << QStringList{RootName, P("Ｑ.K.S.A"), P("Ｑ.K.S.A"), P("Ｑ.L.A"), P("Ｑ.K.S.B"), P("Ｑ.C.C")}
            << QStringList{"R1", "N1", "N2", "N3", "N4", "N5"};
    }
    void rootLinesFormAGroup()
    {
        QFETCH(bool, besideAreas);
        QFETCH(qint16, flag);
        QFETCH(qint16, grouping);
        QFETCH(QStringList, aot);
        QFETCH(QStringList, t);
        QFETCH(QList<int>, sn);
        QFETCH(QStringList, tre);
        QFETCH(QStringList, des);
        // The default blocks are two root lines. besideAreas replaces them with a single root line
        // and then appends areaDocument.
        QList<LeafBlock> blocks{{"Ｑ", {line("R1", "1", "1000", "1000"), line("R2", "2", "500", "1000")}}};
        if (besideAreas) {
            blocks = {{"Ｑ", {line("R1", "1", "70", "70", "30", "30")}}};
            blocks += areaDocument();
        }
        fill(blocks);
        // Lists a group query as name:amount strings from each row's first two fields, the amount
        // formatted by NumberText.
        auto groups = [this](const char *query) {
            QStringList out;
            const Recordset rs = db.query(QStringLiteral("SELECT * FROM \"%1\"").arg(query), {}, IgnoreDbError);
            for (const QVariantList &g : rs.rows())
                out << g.value(0).toString() + ':' + NumberText(g.value(1).toDouble());
            return out;
        };
        // Aot and AotS give the same groups with the same amounts.
        QCOMPARE(groups("Aot"), aot);
        QCOMPARE(groups("AotS"), aot);
        QCOMPARE(groups("T"), t);
        DbError e;
        QVERIFY2(NumberStatGroups(db, flag, false, grouping, &e), qPrintable(e.description));
        const QList<StatRow> r = rows();
        QCOMPARE(r.size(), sn.size());
        for (int i = 0; i < r.size(); ++i) {
            QCOMPARE(r[i].sn, sn[i]);
            QCOMPARE(r[i].tre, tre[i]);
            QCOMPARE(r[i].des, des[i]);
        }
        // the print lines name their group as the front page's query does
        QCOMPARE(column(QStringLiteral("SELECT \"Aot\" FROM \"AlbyP\"")).first(), RootName);
        // the groups, numbered, still add up to the total
        QCOMPARE(groups(flag == 0 ? "Aot" : "T"), flag == 0 ? aot : t);
    }

    // Each row gives a root view and the item and path cells expected after MoveUnnamedRowsDown.
    // The path cell marks the first row of a block: it stays at the first position while the rows
    // move under it, as in first row of a block, where a takes over Ｑ.A.
    void unnamedRowsMoveDownInTheirBlock_data()
    {
        QTest::addColumn<QList<GridRow>>("view");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("leaf view") << rootView({{"Ｑ.A", {line("a"), line(""), line("b")}}})
                                   << QStringList{"a", "b", ""} << QStringList{P("Ｑ.A"), "", ""};
        // the entirely empty row ends last, after the unnamed row that holds an amount
        QTest::newRow("empty row last") << rootView({{"Ｑ.A", {line("a"), line("", "", "", "7"), line("b"), line("")}}})
                                        << QStringList{"a", "b", "", ""} << QStringList{P("Ｑ.A"), "", "", ""};
        QTest::newRow("first row of a block")
            << rootView({{"Ｑ.A", {line(""), line("a")}}, {"Ｑ.B", {line("b"), line(""), line("c")}}})
            << QStringList{"a", "", "b", "c", ""} << QStringList{P("Ｑ.A"), "", P("Ｑ.B"), "", ""};
        // each is moved to the last place in turn, from the last one up
        QTest::newRow("all unnamed")
            << rootView({{"Ｑ.A", {line("", "1"), line("", "2")}}}) << QStringList{"", ""}
            << QStringList{P("Ｑ.A"), ""};
    }
    void unnamedRowsMoveDownInTheirBlock()
    {
        QFETCH(QList<GridRow>, view);
        QFETCH(QStringList, items);
        QFETCH(QStringList, paths);
        QList<GridRow> moved = view;
        // MoveUnnamedRowsDown reorders the list in place, so the copy is compared and the data row
        // is left as it was.
        MoveUnnamedRowsDown(moved);
        QStringList gotItems, gotPaths;
        for (const GridRow &r : moved) {
            gotItems << r[LineCol::Item];
            gotPaths << r[LineCol::Path];
        }
        QCOMPARE(gotItems, items);
        QCOMPARE(gotPaths, paths);
        // The unnamed row that holds amount 7 sits at index 2, ahead of the entirely empty row.
        if (QTest::currentDataTag() == QLatin1String("empty row last"))
            QCOMPARE(moved[2][LineCol::Amount], QStringLiteral("7"));
        if (QTest::currentDataTag() == QLatin1String("all unnamed"))
            QCOMPARE(moved[0][LineCol::Qty], QStringLiteral("2"));
    }

    // A print row of twelve values: 0 a path, 1 the item, 4 to 9 figures, 10 a remark and 11 the
    // path's last name. The expected flag says whether IsEmptyPrintLine drops it.
    void emptyPrintLines_data()
    {
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<bool>("carryArea");
        QTest::addColumn<bool>("empty");
        // The blank row has only its path and last name, and zero figures. It counts as empty.
        const QVariantList blank{"Ｑ‧臥室", "", "", "", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "", "臥室"};
        QTest::newRow("blank grid line") << blank << false << true;
        QVariantList v = blank;
        v[10] = QStringLiteral("待確認");
        QTest::newRow("a remark only") << v << false << false;
        v = blank;
        v[4] = 2.0;
        QTest::newRow("a quantity only") << v << false << false;
        v = blank;
        v[8] = 500.0;
        QTest::newRow("a cost only") << v << false << false;
        v = blank;
        v[9] = 1.3;
        // A ratio at index 9 with every other figure at zero still counts as an empty line.
        QTest::newRow("a ratio alone prints nothing") << v << false << true;
        v = blank;
        for (int i = 4; i <= 9; ++i)
            v[i] = QVariant(QMetaType::fromType<double>());
        QTest::newRow("cells without value") << v << false << true;
        // grouping 2 puts the area's name in front of every item name
        v = blank;
        v[1] = QStringLiteral("臥室");
        // An item equal to the area's own name counts as empty only when carryArea is set. Without
        // it the same row prints.
        QTest::newRow("the area's name alone") << v << true << true;
        QTest::newRow("the area's name, not carried") << v << false << false;
        v[1] = QStringLiteral("臥室床架");
        QTest::newRow("the area's name and an item") << v << true << false;
        // the root's own lines are named as the root's group, but carry no area in front
        v = blank;
        // A root line has its path, last name and item all equal to RootName, and it prints even
        // with carryArea set.
        v[0] = v[11] = v[1] = RootName;
        QTest::newRow("a root line named as the root") << v << true << false;
    }
    void emptyPrintLines()
    {
        QFETCH(QVariantList, row);
        QFETCH(bool, carryArea);
        QTEST(IsEmptyPrintLine(row, carryArea), "empty");
    }

    // ShareText gives group over total as a whole percent: 4567 / 10000 gives 46%, and 125 / 1000
    // = 0.125 gives 12%. A zero total gives an empty text, and −50 / 200 gives −25%.
    void share_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<float>("total");
        QTest::addColumn<QString>("share");
        QTest::newRow("0.4567") << "4567" << 10000.0f << "46%";
        QTest::newRow("whole") << "350" << 350.0f << "100%";
        QTest::newRow("half to even") << "125" << 1000.0f << "12%";
        QTest::newRow("zero total") << "0" << 0.0f << "";
        QTest::newRow("negative") << "-50" << 200.0f << "-25%";
    }
    void share()
    {
        QFETCH(QString, group);
        QFETCH(float, total);
        QFETCH(QString, share);
        QCOMPARE(ShareText(group, total), share);
    }

    // BuildStatGridRows makes one row per group plus a total row, with seven cells each and cell 0
    // empty. Area A's cost 360 is its 550 subtotal less its 190 margin, and its share 55% is 550
    // of the 1000 total.
    void gridRowsFromTheQueries()
    {
        fill(areaDocument());
        const StatGridRows g = BuildStatGridRows(db.query(QStringLiteral("SELECT * FROM \"TOTAL\""), {}, IgnoreDbError),
                                                 db.query(QStringLiteral("SELECT * FROM \"Aot\""), {}, IgnoreDbError));
        QVERIFY(g.hasTotal);
        QCOMPARE(g.rows.size(), 4);
        // average ratios to two decimals
        QCOMPARE(g.rows[0], (QStringList{"", "A", "550", "360", "190", "1.47", "55%"}));
        // The total row carries the caption and TOTAL's figures, where cost 740 = 1000 − 260, and
        // a 100% share.
        QCOMPARE(g.rows[3].mid(1, 5), (QStringList{" 合 計 ", "1000", "740", "260", "1.37"}));
        QCOMPARE(g.rows[3][6], QStringLiteral("100%"));
    }

    // Without groups there is no total and a single row of seven empty cells. A line priced 0
    // gives a zero total, so both share cells stay empty, and the margin is 0 − 3 = −3.
    void gridWithoutGroupsOrTotal()
    {
        fill({});
        const StatGridRows empty = BuildStatGridRows(db.query(QStringLiteral("SELECT * FROM \"TOTAL\""), {}, IgnoreDbError),
                                                     db.query(QStringLiteral("SELECT * FROM \"Aot\""), {}, IgnoreDbError));
        QVERIFY(!empty.hasTotal);
        QCOMPARE(empty.rows.size(), 1);
        QCOMPARE(empty.rows[0], QStringList(7));

        fill({{"Ｑ.A", {line("x", "1", "0", "0", "3", "3")}}});
        const StatGridRows zero = BuildStatGridRows(db.query(QStringLiteral("SELECT * FROM \"TOTAL\""), {}, IgnoreDbError),
                                                    db.query(QStringLiteral("SELECT * FROM \"Aot\""), {}, IgnoreDbError));
        QCOMPARE(zero.rows[0][6], QString());
        QCOMPARE(zero.rows[1][6], QString());
        QCOMPARE(zero.rows[1][4], QStringLiteral("-3"));
    }

    // Columns 0 and 1 always keep 500 and 3000. noCost hides columns 3 to 6, while noPrice hides
    // column 2 and columns 4 to 6 but keeps column 3. So columns 4 to 6 show only with both
    // rights.
    void widthsByRights_data()
    {
        QTest::addColumn<bool>("noPrice");
        QTest::addColumn<bool>("noCost");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("all") << false << false << QList<int>{500, 3000, 1200, 1200, 1200, 1200, 1100};
        QTest::newRow("no cost") << false << true << QList<int>{500, 3000, 1200, 0, 0, 0, 0};
        QTest::newRow("no price") << true << false << QList<int>{500, 3000, 0, 1200, 0, 0, 0};
        QTest::newRow("neither") << true << true << QList<int>{500, 3000, 0, 0, 0, 0, 0};
    }
    void widthsByRights()
    {
        QFETCH(bool, noPrice);
        QFETCH(bool, noCost);
        QFETCH(QList<int>, widths);
        QCOMPARE(StatGrid::widths(noPrice, noCost), widths);
    }
};

VOSK_TEST_MAIN(TestStatTable)
#include "test_stat_table.moc"
