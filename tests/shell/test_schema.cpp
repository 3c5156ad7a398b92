/*
 * Checks that a newly installed program folder holds the main, stats and report databases with the
 * expected tables, column order, stored views, seed rows, name rules and ini files. One
 * ProgramFolderFixture is made in initTestCase and shared by every slot, so any slot that inserts
 * rows deletes them again before it ends. database() turns the names "main", "stats" and "report"
 * into a handle. Data-driven slots take their rows from expectedTables() or from their own _data
 * tables, and each compares column names or query results against fixed values.
 */
#include "TestSupport.h"

#include "common/Password.h"
#include "platform/database/Database.h"
#include "platform/textfile/TextFile.h"
#include "shell/Config.h"
#include "shell/SharedState.h"

#include <QFile>
#include <QSet>

// The table definitions every window relies on: columns are read and written by
// position, so the order is checked column by column, for every table of the three
// databases a new program folder is installed with.
class TestSchema : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> fx;

    // "main" returns the shared handle already open in Shared; the other two names open a new
    // handle on a file in the fixture folder on each call, and both use Config::statsDbPassword().
    Database database(const QString &which) const
    {
        if (which == "main")
            return Shared.MainDb;
        // The error is filled in but not looked at here; statisticsQueries checks isOpen on the
        // handle instead.
        DbError e;
        const QString name = which == "stats" ? Config::StatsDbFile : Config::ReportDbFile;
        return Database::open(fx->file(name), Config::statsDbPassword(), &e);
    }

    static QStringList tablesOf(const Database &db, const QString &type)
    {
        QStringList names;
        // type is "table" or "view"; the NOT LIKE filter drops SQLite's own objects, so only the
        // program's tables or views are listed.
        const Recordset rs = db.query("SELECT name FROM sqlite_master WHERE type = ? "
                                      "AND name NOT LIKE 'sqlite%' ORDER BY name",
                                      {type}, IgnoreDbError);
        for (const QVariantList &row : rs.rows())
            names << row.at(0).toString();
        return names;
    }

    // A record row by position with the name at its key column, the rest empty texts.
    static QVariantList recordRow(const Database &db, const QString &table, const QString &keyColumn,
                                  const QString &name)
    {
        // Values follow columnNames order, so the row fits a positional insertRow whatever the
        // table's width is.
        const QStringList cols = db.columnNames(table);
        QVariantList row;
        for (const QString &c : cols)
            row << (c == keyColumn ? QVariant(name) : QVariant(QString()));
        return row;
    }

    // One expected table: its database name as database() takes it, the table name, and every
    // column name in stored order.
    struct TableDef {
        QString db, table;
        QStringList columns;
    };

    // This list feeds both columnOrder and everyTableIsKnown, so a table added to the schema needs
    // one entry here for both tests to pass.
    static QList<TableDef> expectedTables()
    {
        const QStringList customer = {
            "客戶編號", "客戶名稱", "客戶代號", "統一編號", "公司地址", "郵遞區號", "發票地址",
            "施工地址", "電子郵件", "電話1", "電話2", "公司傳真", "負責人", "負責人身分證號",
            "負責人公司電話", "負責人大哥大", "負責人住家電話", "負責人職稱", "連絡人",
            "連絡人公司電話", "連絡人大哥大", "連絡人職稱", "介紹人", "負責業務", "會計人員",
            "會計職稱", "會計電話", "地區性", "行業別", "登錄日期", "結帳日", "請款日",
            "收款方式", "備註", "type"};
        const QStringList vendor = {
            "廠商編號", "廠商名稱", "廠商代號", "統一編號", "公司地址", "郵遞區號", "發票地址",
            "電子郵件", "電話1", "電話2", "公司傳真", "負責人", "負責人身分證號", "負責人公司電話",
            "負責人大哥大", "負責人住家電話", "負責人職稱", "連絡人", "連絡人公司電話",
            "連絡人大哥大", "連絡人職稱", "介紹人", "負責業務", "會計人員", "會計職稱", "會計電話",
            "地區性", "行業別", "登錄日期", "結帳日", "請款日", "付款方式", "備註", "支票抬頭",
            "發票抬頭", "施工供應", "敘述", "type"};
        const QStringList staff = {
            "員工編號", "中文姓名", "英文姓名", "部門", "身分字號", "地址", "郵遞區號", "電子郵件",
            "住家電話", "行動電話", "生日", "僱用日期", "薪水", "緊急連絡人姓名", "緊急連絡人電話",
            "備註", "權限", "pass", "職稱"};
        // Main has 26 entries, stats one and report eight; the three long lists above are the
        // record tables 客戶, 廠商 and 員工.
        return {
            {"main", "super", {"super_id", "super_pass"}},
            {"main", "company", {"co_name", "co_add", "co_tel", "co_fax", "co_no", "co_email"}},
            {"main", "別", {"k_id", "k"}},
            {"main", "種", {"t_id", "t"}},
            {"main", "k2a", {"k", "a", "sort"}},
            {"main", "t2w", {"t", "w", "sort", "u", "c", "s"}},
            {"main", "w2d", {"w", "d", "c", "sort"}},
            {"main", "u", {"sort", "u"}},
            {"main", "行業", {"sort", "行"}},
            {"main", "地區", {"sort", "地"}},
            {"main", "收款", {"sort", "收"}},
            {"main", "付款", {"sort", "付"}},
            {"main", "ps", {"sort", "ps"}},
            {"main", "工班", {"w_id", "工班"}},
            {"main", "材料", {"p_id", "材料"}},
            {"main", "案", {"sort", "案"}},
            {"main", "Ctp", {"tp_id", "tp"}},
            {"main", "Ptp", {"tp_id", "tp"}},
            {"main", "Qps", {"sort", "ps"}},
            {"main", "sc", {"sort", "sc"}},
            {"main", "縣市", {"c_id", "縣市名", "區碼"}},
            {"main", "客戶", customer},
            {"main", "廠商", vendor},
            {"main", "員工", staff},
            {"main", "商vs工", {"廠商名稱", "工"}},
            {"main", "商vs料", {"廠商名稱", "料"}},
            {"stats", "統計", {"tre", "Des", "Siz", "Uni", "Qua", "Unp", "Top", "Unc", "Toc",
                               "Rat", "Rem", "AoT", "T", "sn", "sot"}},
            {"report", "phead", {"con", "coa", "cot", "cof", "cono", "coe", "cn", "ct", "cf",
                                 "en", "ea", "dy", "qno", "sl"}},
            {"report", "pfp", {"no", "item", "unit", "qty", "amount"}},
            {"report", "ps0", {"remark"}},
            {"report", "ps1", {"remark"}},
            {"report", "ps2", {"remark"}},
            {"report", "ps3", {"remark"}},
            {"report", "ps4", {"remark"}},
            {"report", "pbody", {"no", "item", "unit", "qty", "price", "amount", "remark"}},
        };
    }

private slots:
    void initTestCase()
    {
        // Created once for the whole run, so rows left by one slot are still there in the next.
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
    }
    void cleanupTestCase() { fx.reset(); }

    void columnOrder_data()
    {
        QTest::addColumn<QString>("db");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        // Each row is named "db:table", for example "main:t2w", so a failure names the table.
        for (const TableDef &t : expectedTables())
            QTest::newRow(qPrintable(t.db + ':' + t.table)) << t.db << t.table << t.columns;
    }
    void columnOrder()
    {
        QFETCH(QString, db);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        // QStringList comparison needs the same names in the same order, so a column that was
        // moved fails here even if no column is missing.
        QCOMPARE(database(db).columnNames(table), columns);
    }

    // No table without a definition above, none missing.
    void everyTableIsKnown_data()
    {
        QTest::addColumn<QString>("db");
        QTest::newRow("main") << "main";
        QTest::newRow("stats") << "stats";
        QTest::newRow("report") << "report";
    }
    void everyTableIsKnown()
    {
        QFETCH(QString, db);
        QStringList expected;
        for (const TableDef &t : expectedTables())
            if (t.db == db)
                expected << t.table;
        // Both lists are sorted the same way before comparing, so the order SQLite returns and the
        // order of expectedTables do not matter.
        QStringList actual = tablesOf(database(db), "table");
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);
    }

    // Stored queries: the fields their readers take by position and by name.
    void queryFields_data()
    {
        QTest::addColumn<QString>("db");
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("count");
        // For example "2:Ct" means field 2 must be named Ct; positions that are not listed are
        // only counted.
        QTest::addColumn<QStringList>("named");   // position:name pairs
        QTest::newRow("Tp4C") << "main" << "Tp4C" << 1 << QStringList{};
        QTest::newRow("Tp4P") << "main" << "Tp4P" << 1 << QStringList{};
        QTest::newRow("Pk2a") << "main" << "Pk2a" << 2 << QStringList{"0:k", "1:a"};
        QTest::newRow("Pt2w") << "main" << "Pt2w" << 5 << QStringList{"0:t", "1:w", "2:u", "3:c", "4:s"};
        QTest::newRow("Pt2w2d") << "main" << "Pt2w2d" << 4 << QStringList{"0:t", "1:w", "2:d", "3:c"};
        QTest::newRow("TOTAL") << "stats" << "TOTAL" << 4 << QStringList{};
        QTest::newRow("Aot") << "stats" << "Aot" << 5 << QStringList{"0:AoT"};
        QTest::newRow("T") << "stats" << "T" << 5 << QStringList{"0:T"};
        QTest::newRow("AotS") << "stats" << "AotS" << 3 << QStringList{"0:AoT", "2:Ct"};
        QTest::newRow("SAoT") << "stats" << "SAoT" << 3 << QStringList{"1:AoT", "2:Tre"};
        QTest::newRow("ST") << "stats" << "ST" << 3 << QStringList{"2:Tre"};
        QTest::newRow("LC") << "stats" << "LC" << 1 << QStringList{};
        QTest::newRow("AlbyP") << "stats" << "AlbyP" << 12
                               << QStringList{"0:tre", "1:Des", "2:Siz", "3:Uni", "4:Qua", "5:Unp",
                                              "6:Top", "7:Unc", "8:Toc", "10:Rem", "11:Aot"};
    }
    void queryFields()
    {
        QFETCH(QString, db);
        QFETCH(QString, view);
        QFETCH(int, count);
        QFETCH(QStringList, named);
        // A view's fields are read through columnNames, just like a table's columns.
        const QStringList fields = database(db).columnNames(view);
        QCOMPARE(fields.size(), count);
        for (const QString &pair : named) {
            // section(':', 1) keeps everything after the first colon, and the position must be
            // below count or at() fails.
            const int pos = pair.section(':', 0, 0).toInt();
            QCOMPARE(fields.at(pos), pair.section(':', 1));
        }
        // The queries are views of their database, opened by name.
        QVERIFY(tablesOf(database(db), "view").contains(view));
    }

    // The city table is seeded at install with area codes; the checks run on the shared main
    // database.
    void citiesComeFilled()
    {
        const Recordset rs = Shared.MainDb.query("SELECT * FROM \"縣市\"", {}, IgnoreDbError);
        // The 22 rows must also have 22 distinct names, so no city appears twice.
        QCOMPARE(rs.recordCount(), 22);
        QSet<QString> names;
        for (const QVariantList &row : rs.rows()) {
            names.insert(row.at(1).toString());
            const QString code = row.at(2).toString();
            // Every code starts with 0 and has at least two characters; the city name is the
            // failure message.
            QVERIFY2(code.size() >= 2 && code.startsWith('0'), qPrintable(row.at(1).toString()));
        }
        QCOMPARE(names.size(), 22);
        const QList<QPair<QString, QString>> samples = {
            {"臺北市", "02"}, {"新北市", "02"}, {"桃園市", "03"}, {"臺中市", "04"}, {"南投縣", "049"},
            {"嘉義市", "05"}, {"臺南市", "06"}, {"高雄市", "07"}, {"屏東縣", "08"}, {"臺東縣", "089"},
            {"金門縣", "082"}, {"連江縣", "0836"}};
        // Each sample name must match exactly one row, and that row's code must be the exact text,
        // for example 連江縣 gives "0836".
        for (const auto &[city, code] : samples) {
            const Recordset r = Shared.MainDb.query(
                "SELECT \"區碼\" FROM \"縣市\" WHERE \"縣市名\" = ?", {city}, IgnoreDbError);
            QCOMPARE(r.recordCount(), 1);
            QCOMPARE(r.text(0), code);
        }
        // Read as returned: the capital first, in shipped order.
        QCOMPARE(rs.rows().first().at(1).toString(), QString("臺北市"));
    }

    // A fresh firm has filled pick lists and one company row, while the customer and staff tables
    // start empty.
    void newFirmStartsWithPickLists()
    {
        const Database &db = Shared.MainDb;
        QVERIFY(db.query("SELECT \"u\" FROM \"u\"", {}, IgnoreDbError).recordCount() > 0);
        const Recordset sc = db.query("SELECT \"sc\" FROM \"sc\" ORDER BY \"sort\"", {}, IgnoreDbError);
        QVERIFY(sc.recordCount() > 0);
        // The first sc value in sort order is the number 0.05.
        QCOMPARE(sc.field(0).toDouble(), 0.05);
        // The firm's one row, six empty texts, so the settings and the prints find it.
        const Recordset co = db.query("SELECT * FROM \"company\"", {}, IgnoreDbError);
        QCOMPARE(co.recordCount(), 1);
        // The company table has six columns, and each reads as an empty text in the single row.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(co.text(i), QString());
        QCOMPARE(db.query("SELECT * FROM \"員工\"", {}, IgnoreDbError).recordCount(), 0);
        QCOMPARE(db.query("SELECT * FROM \"客戶\"", {}, IgnoreDbError).recordCount(), 0);
        // The super table holds exactly one row, the super user written at install.
        QCOMPARE(db.query("SELECT * FROM \"super\"", {}, IgnoreDbError).recordCount(), 1);
        // The category filters follow the category lists.
        const Recordset tp = db.query("SELECT * FROM \"Tp4C\"", {}, IgnoreDbError);
        const Recordset ctp = db.query("SELECT \"tp\" FROM \"Ctp\" ORDER BY \"tp_id\"", {}, IgnoreDbError);
        // Tp4C must return the same rows, in the same order, as the Ctp tp column ordered by
        // tp_id.
        QCOMPARE(tp.rows(), ctp.rows());
    }

    void duplicateNameIs3022_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::newRow("客戶") << "客戶" << "客戶名稱";
        QTest::newRow("廠商") << "廠商" << "廠商名稱";
        QTest::newRow("員工") << "員工" << "中文姓名";
    }
    // The name goes into the table's key column, for example 客戶名稱 for 客戶, and every other column
    // stays empty.
    void duplicateNameIs3022()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        const Database &db = Shared.MainDb;
        DbError e;
        // The first insert must succeed; its error text is the failure message if it does not.
        QVERIFY2(db.insertRow(table, recordRow(db, table, key, "Dup 林's"), &e), qPrintable(e.description));
        // The same name in another case is the same name.
        QVERIFY(!db.insertRow(table, recordRow(db, table, key, "DUP 林'S"), &e));
        // "DUP 林'S" differs from the stored name only in ASCII letter case, and it is still
        // rejected as DuplicateKey.
        QCOMPARE(e.number, int(DbErrors::DuplicateKey));
        QVERIFY(!db.insertRow(table, recordRow(db, table, key, "Dup 林's"), &e));
        QCOMPARE(e.number, int(DbErrors::DuplicateKey));
        // Exactly one row remains after the two rejected inserts.
        QCOMPARE(db.query(QString("SELECT * FROM %1").arg(sqlName(table)), {}, IgnoreDbError).recordCount(), 1);
        // All rows are deleted so the shared table is empty again for later slots.
        QVERIFY(db.execute(QString("DELETE FROM %1").arg(sqlName(table)), {}, IgnoreDbError));
    }

    void keyLookupIgnoresCase_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sought");
        QTest::newRow("customer name") << "客戶" << "客戶名稱" << "Acme 室內" << "ACME 室內";
        QTest::newRow("vendor name") << "廠商" << "廠商名稱" << "Best Wood" << "best wood";
        QTest::newRow("staff name") << "員工" << "中文姓名" << "Amy 王" << "amy 王";
        QTest::newRow("login name") << "員工" << "英文姓名" << "AmyW" << "amyw";
        QTest::newRow("vendor link") << "商vs工" << "廠商名稱" << "Best Wood" << "BEST WOOD";
        QTest::newRow("work item") << "t2w" << "w" << "Paint A" << "paint a";
        QTest::newRow("customer category") << "客戶" << "type" << "VIP" << "vip";
    }
    // A row stored with one letter case must be found by an equals query written in another case.
    void keyLookupIgnoresCase()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, sought);
        const Database &db = Shared.MainDb;
        const QStringList cols = db.columnNames(table);
        QVariantList row;
        // The tested column gets the stored text; column 1 gets "key" unless column 1 is the
        // tested column, as it is for t2w's w; all other columns are empty.
        for (const QString &c : cols)
            row << (c == column ? stored : (c == cols.value(1) ? QString("key") : QString()));
        DbError e;
        QVERIFY2(db.insertRow(table, row, &e), qPrintable(e.description));
        // Both names go through sqlName, so tables such as 商vs工 can be used in the SQL text.
        const Recordset rs = db.query(
            QString("SELECT * FROM %1 WHERE %2 = ?").arg(sqlName(table), sqlName(column)), {sought}, IgnoreDbError);
        QCOMPARE(rs.recordCount(), 1);
        // The query matches on the differently cased value, but the row comes back with its text
        // exactly as stored.
        QCOMPARE(rs.text(column), stored);
        QVERIFY(db.execute(QString("DELETE FROM %1").arg(sqlName(table)), {}, IgnoreDbError));
    }

    // Pt2w and Pt2w2d must list work items grouped by kind in the order of 種's ids, and within a
    // kind by each item's sort value.
    void vocabularyExportsKeepGroupsTogether()
    {
        const Database &db = Shared.MainDb;
        // Kind 1 is 木作 and kind 2 is 油漆; this id order, not the order of the inserts, decides the
        // grouping below.
        for (const auto &v : QList<QVariantList>{{1, "木作"}, {2, "油漆"}})
            QVERIFY(db.insertRow("種", v, IgnoreDbError));
        // Stored out of list order on purpose: the export orders by the kind list.
        QVERIFY(db.insertRow("t2w", {"油漆", "乳膠漆", 2, "坪", 800, 1.3}, IgnoreDbError));
        // t2w columns are t, w, sort, u, c and s: 天花板 has sort 3 and 櫃體 has sort 2.
        QVERIFY(db.insertRow("t2w", {"木作", "天花板", 3, "坪", 3000, 1.2}, IgnoreDbError));
        QVERIFY(db.insertRow("t2w", {"木作", "櫃體", 2, "尺", 5000, 1.2}, IgnoreDbError));
        QVERIFY(db.insertRow("w2d", {"櫃體", "抽屜", 600, 3}, IgnoreDbError));
        QVERIFY(db.insertRow("w2d", {"櫃體", "門片", 400, 2}, IgnoreDbError));
        const Recordset pt = db.query("SELECT * FROM \"Pt2w\"", {}, IgnoreDbError);
        QStringList items;
        for (const QVariantList &r : pt.rows())
            items << r.at(0).toString() + '/' + r.at(1).toString();
        // 木作 is kind 1, so its items come first, 櫃體 (sort 2) before 天花板 (sort 3); 油漆's item comes
        // last even though it was inserted first.
        QCOMPARE(items, (QStringList{"木作/櫃體", "木作/天花板", "油漆/乳膠漆"}));
        const Recordset pd = db.query("SELECT * FROM \"Pt2w2d\"", {}, IgnoreDbError);
        // w2d columns are w, d, c and sort: 門片 has sort 2 and 抽屜 has sort 3, so 門片 is the first
        // row.
        QCOMPARE(pd.recordCount(), 2);
        QCOMPARE(pd.rows().at(0).at(2).toString(), QString("門片"));
        // Field 3 of Pt2w2d is c, so the second row, 抽屜, reads 600.
        QCOMPARE(pd.rows().at(1).at(3).toDouble(), 600.0);
        // All three tables are emptied, because the fixture is shared with later slots.
        for (const char *t : {"種", "t2w", "w2d"})
            QVERIFY(db.execute(QString("DELETE FROM %1").arg(sqlName(t)), {}, IgnoreDbError));
    }

    // The statistics queries over a small quotation: two areas, one work kind in both.
    void statisticsQueries()
    {
        // A new stats handle; the table is cleared first so earlier slots cannot change the sums.
        const Database db = database("stats");
        QVERIFY(db.isOpen());
        QVERIFY(db.execute("DELETE FROM \"統計\"", {}, IgnoreDbError));
        const QList<QVariantList> lines = {
            // tre, Des, Siz, Uni, Qua, Unp, Top, Unc, Toc, Rat, Rem, AoT, T, sn, sot
            {"Ｑ‧B‧K", "b1", "", "式", 1, 100, 100, 60, 60, 1.5, "r", "B", "K", 1, 1},
            {"Ｑ‧A‧K", "a1", "", "式", 2, 50, 100, 40, 80, 1.25, "", "A", "K", 2, 2},
            {"Ｑ‧B‧L", "b2", "", "式", 1, 30, 30, 0, 0, 0, "", "B", "L", 3, 3},
            {"Ｑ‧B‧K", "b3", "", "式", 1, 10, 10, 5, 5, 2, "", "B", "K", 1, 4},
        };
        for (const QVariantList &l : lines)
            QVERIFY(db.insertRow("統計", l, IgnoreDbError));

        // Top sums to 100+100+30+10 = 240, Toc to 60+80+0+5 = 145, and field 2 is their
        // difference, 240-145 = 95.
        const Recordset total = db.query("SELECT * FROM \"TOTAL\"", {}, IgnoreDbError);
        QCOMPARE(total.recordCount(), 1);
        QCOMPARE(total.field(0).toDouble(), 240.0);
        QCOMPARE(total.field(1).toDouble(), 145.0);
        QCOMPARE(total.field(2).toDouble(), 95.0);

        // Groups in the order they first occur; the query name in either case.
        const Recordset aot = db.query("SELECT * FROM \"AoT\"", {}, IgnoreDbError);
        // Area B is the first line's area, so it comes first: Top 100+30+10 = 140, Toc 60+0+5 =
        // 65, and field 3 is 140-65 = 75.
        QCOMPARE(aot.recordCount(), 2);
        QCOMPARE(aot.rows().at(0).at(0).toString(), QString("B"));
        QCOMPARE(aot.rows().at(0).at(1).toDouble(), 140.0);
        QCOMPARE(aot.rows().at(0).at(3).toDouble(), 75.0);
        const Recordset t = db.query("SELECT * FROM \"T\"", {}, IgnoreDbError);
        QCOMPARE(t.recordCount(), 2);
        // Work kind K covers b1, a1 and b3: 100+100+10 = 210, and K is the first row.
        QCOMPARE(t.rows().at(0).at(1).toDouble(), 210.0);
        // Field 2 (Ct) of the first row is 3, the number of lines in area B.
        QCOMPARE(db.query("SELECT * FROM \"AotS\"", {}, IgnoreDbError).rows().at(0).at(2).toInt(), 3);
        QCOMPARE(db.query("SELECT * FROM \"LC\"", {}, IgnoreDbError).recordCount(), 3);
        // Filtered to area B, whose three lines give two rows.
        const Recordset saot = db.query("SELECT * FROM \"SAoT\" WHERE \"AoT\" = ?", {"B"}, IgnoreDbError);
        QCOMPARE(saot.recordCount(), 2);

        // Print order: by sn, the lines of one path together, then document order.
        const Recordset p = db.query("SELECT * FROM \"AlbyP\"", {}, IgnoreDbError);
        QStringList order;
        for (const QVariantList &r : p.rows())
            order << r.at(1).toString();
        // Sorted by sn (1, 1, 2, 3), with the ties b1 and b3 kept in sot order 1 then 4.
        QCOMPARE(order, (QStringList{"b1", "b3", "a1", "b2"}));
        // For b1, Top 100 minus Toc 60 gives 40, at position 9 where AlbyP's field list names
        // nothing.
        QCOMPARE(p.rows().at(0).at(9).toDouble(), 40.0);   // price minus cost
        QCOMPARE(p.rows().at(0).at(10).toString(), QString("r"));
        // Not numbered, and a line without a path: each path still keeps its lines together,
        // in the order the paths first occur.
        QVERIFY(db.insertRow("統計", {QVariant(), "n1", "", "", 0, 0, 0, 0, 0, 0, "", QVariant(), QVariant(), 1, 5},
                             IgnoreDbError));
        // n1 and n2 have sn 1 and no tre, AoT or T, with sot 5 and 6; a2 shares a1's path and has
        // sn 2 and sot 7.
        QVERIFY(db.insertRow("統計", {QVariant(), "n2", "", "", 0, 0, 0, 0, 0, 0, "", QVariant(), QVariant(), 1, 6},
                             IgnoreDbError));
        QVERIFY(db.insertRow("統計", {"Ｑ‧A‧K", "a2", "", "", 0, 0, 0, 0, 0, 0, "", "A", "K", 2, 7}, IgnoreDbError));
        // The second pass runs its UPDATE on top of the first pass's rows, so the order of the two
        // pairs matters.
        for (const auto &[numbering, expected] :
             {std::pair{QString(), QStringList{"b1", "b3", "n1", "n2", "a1", "a2", "b2"}},
              std::pair{QString("UPDATE \"統計\" SET \"sn\" = NULL"), QStringList{"b1", "b3", "a1", "a2", "b2", "n1", "n2"}}}) {
            // An empty statement keeps sn as inserted; the second pass clears sn on every line.
            if (!numbering.isEmpty())
                QVERIFY(db.execute(numbering, {}, IgnoreDbError));
            order.clear();
            const Recordset lines = db.query("SELECT * FROM \"AlbyP\"", {}, IgnoreDbError);
            for (const QVariantList &r : lines.rows())
                order << r.at(1).toString();
            // With sn: 1 gives b1, b3, n1, n2, 2 gives a1, a2, 3 gives b2; without sn the paths
            // Ｑ‧B‧K, Ｑ‧A‧K and Ｑ‧B‧L follow their first sot (1, 2, 3) and the lines with no path
            // come last.
            QCOMPARE(order, expected);
        }

        // An empty table: one totals row, no groups.
        QVERIFY(db.execute("DELETE FROM \"統計\"", {}, IgnoreDbError));
        // TOTAL still returns one row when the table is empty, and its first field reads as 0.0.
        QCOMPARE(db.query("SELECT * FROM \"TOTAL\"", {}, IgnoreDbError).recordCount(), 1);
        QCOMPARE(db.query("SELECT * FROM \"TOTAL\"", {}, IgnoreDbError).field(0).toDouble(), 0.0);
        // Aot has no rows at all, because there are no lines to group.
        QCOMPARE(db.query("SELECT * FROM \"Aot\"", {}, IgnoreDbError).recordCount(), 0);
    }

    void installWritesWorkingFolder()
    {
        // Checks the files the install left in the fixture folder, and the password row it wrote.
        const QString home = fx->path();
        QStringList lines;
        QVERIFY(TextFile::readLines(fx->file("Mdbpath.ini"), &lines));
        // Mdbpath.ini holds three folder lines, each an existing folder inside the program folder.
        QCOMPARE(lines.size(), 3);
        for (const QString &folder : lines) {
            QVERIFY2(folder.startsWith(home + '/'), qPrintable(folder));
            QVERIFY(QFileInfo(folder).isDir());
        }
        // The main database is in the first listed folder, and Shared.DbFolder points there, while
        // the stats and report files sit in the program folder itself.
        QVERIFY(QFile::exists(lines[0] + '/' + Config::MainDbFile));
        QCOMPARE(Shared.DbFolder, lines[0]);
        QVERIFY(QFile::exists(fx->file(Config::StatsDbFile)));
        QVERIFY(QFile::exists(fx->file(Config::ReportDbFile)));

        QVERIFY(TextFile::readLines(fx->file("Xp.ini"), &lines));
        // These five defaults are the ones LoadPrintSettings falls back to when Xp.ini is missing.
        QCOMPARE(lines, (QStringList{"8", "A", "A1", "G39", "30"}));
        QVERIFY(TextFile::readLines(fx->file("fastP.ini"), &lines));
        QCOMPARE(lines.value(0), QString("0"));
        QVERIFY(TextFile::readLines(fx->file("auto.ini"), &lines));
        QCOMPARE(lines.size(), 2);
        // auto.ini has two lines, and the first is a 0 or 1 flag.
        QVERIFY(lines[0] == "0" || lines[0] == "1");
        QVERIFY(QFile::exists(fx->file("Of.ini")));

        // The super user's row: stored hashed, verifies, never the plain text.
        const Recordset su = Shared.MainDb.query(
            "SELECT \"super_pass\" FROM \"super\" WHERE \"super_id\" = ?", {Config::superUserId()}, IgnoreDbError);
        // The super user is looked up by Config::superUserId(), and exactly one row must match.
        QCOMPARE(su.recordCount(), 1);
        const QString stored = su.text(0);
        QVERIFY(isPasswordHash(stored));
        QVERIFY(!stored.contains(ProgramFolderFixture::SuperPassword));
        QVERIFY(verifyPassword(ProgramFolderFixture::SuperPassword, stored));
        // Lowercasing the password makes verification fail, so the check is case-sensitive.
        QVERIFY(!verifyPassword(ProgramFolderFixture::SuperPassword.toLower(), stored));
    }
};

VOSK_TEST_MAIN(TestSchema)
#include "test_schema.moc"
