#include "TestSupport.h"

#include "platform/database/Database.h"
#include "platform/dialogs/LockWaitWindow.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <QFile>
#include <QTemporaryDir>
#include <QSqlRecord>
#include <QSqlQuery>
#include <chrono>
#include <sqlite3.h>
#include <thread>

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void openingMissingFilesFailsWithoutCreating_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("number");
        QTest::newRow("missing file") << "x.db" << int(DbErrors::FileNotFound);
        QTest::newRow("missing folder") << "nofolder/x.db" << int(DbErrors::FolderNotFound);
    }
    void openingMissingFilesFailsWithoutCreating()
    {
        QFETCH(QString, relative);
        QFETCH(int, number);
        QTemporaryDir dir;
        const QString path = dir.filePath(relative);
        DbError e;
        const Database db = Database::open(path, "pw", &e);
        QVERIFY(!db.isOpen());
        QCOMPARE(e.number, number);
        QVERIFY(!e.description.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    void damagedFileKeepsEngineError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.db");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        DbError e;
        QVERIFY(!Database::open(path, "", &e).isOpen());
        QVERIFY(e.number != 0);
        QVERIFY(e.number != DbErrors::FileNotFound);
    }

    // A double-quoted name is a name, never a text: a column the table lacks fails the
    // statement with the engine's text instead of reading its own name as every value.
    void missingColumnFailsEveryStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("select") << R"(SELECT "客戶名稱", "電話1" FROM "客戶")";
        QTest::newRow("where") << R"(SELECT "客戶名稱" FROM "客戶" WHERE "電話1" = '電話1')";
        QTest::newRow("order by") << R"(SELECT "客戶名稱" FROM "客戶" ORDER BY "電話1")";
        QTest::newRow("update from it") << R"(UPDATE "客戶" SET "電話2" = "電話1")";
        QTest::newRow("insert") << R"(INSERT INTO "客戶" ("客戶名稱", "電話2") VALUES ('陳宅', "電話1"))";
        QTest::newRow("index") << R"(CREATE INDEX "客戶_電話" ON "客戶" ("電話1"))";
    }
    void missingColumnFailsEveryStatement()
    {
        QFETCH(QString, sql);
        QTemporaryDir dir;
        DbError e;
        const Database db = Database::create(dir.filePath("vosk3lt.db"), &e);
        QVERIFY(db.isOpen());
        QVERIFY(db.execute(R"(CREATE TABLE "客戶" ("客戶名稱" TEXT, "電話2" TEXT))", {}, &e));
        QVERIFY(db.execute(R"(INSERT INTO "客戶" VALUES ('𠝹記工程 No.5', '02-2345-6789'))", {}, &e));
        const Recordset rs = db.query(sql, {}, &e);
        QVERIFY(e);
        QCOMPARE(e.description, QStringLiteral("no such column: 電話1"));
        QCOMPARE(rs.recordCount(), 0);
        // Nothing was changed, and the table still reads as it is.
        const Recordset all = db.query(R"(SELECT "客戶名稱", "電話2" FROM "客戶")", {}, &e);
        QVERIFY(!e);
        QCOMPARE(all.rows(), (QList<QVariantList>{{QStringLiteral("𠝹記工程 No.5"), QStringLiteral("02-2345-6789")}}));
    }

    void duplicateKeyIs3022AndValuesAreBound()
    {
        QTemporaryDir dir;
        DbError e;
        const Database db = Database::create(dir.filePath("t.db"), &e);
        QVERIFY2(db.isOpen(), qPrintable(e.description));
        QVERIFY(db.execute("CREATE TABLE \"客戶\" (\"客戶名稱\" TEXT COLLATE NOCASE PRIMARY KEY, \"備註\" TEXT)", {}, IgnoreDbError));
        // A quote in a value is data, not SQL.
        QVERIFY(db.insertRow("客戶", {"O'Brien", "x'); DROP TABLE \"客戶\"; --"}, &e));
        QVERIFY(!db.insertRow("客戶", {"o'brien", "dup"}, &e));
        QCOMPARE(e.number, int(DbErrors::DuplicateKey));
        Recordset rs = db.query("SELECT * FROM \"客戶\" WHERE \"客戶名稱\" = ?", {"O'BRIEN"}, IgnoreDbError);
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(1), QString("x'); DROP TABLE \"客戶\"; --"));
        QCOMPARE(rs.text("客戶名稱"), QString("O'Brien"));
        QCOMPARE(db.columnNames("客戶"), (QStringList{"客戶名稱", "備註"}));
    }

    void recordsetMovesAndReadsNulls()
    {
        QTemporaryDir dir;
        const Database db = Database::create(dir.filePath("t.db"), nullptr);
        QVERIFY(db.execute("CREATE TABLE t (a INTEGER, b TEXT, c REAL)", {}, IgnoreDbError));
        QVERIFY(db.insertRow("t", {1, QVariant(), 2.5}, IgnoreDbError));
        QVERIFY(db.insertRow("t", {2, "x", 3.0}, IgnoreDbError));
        Recordset rs = db.query("SELECT * FROM t ORDER BY a", {}, IgnoreDbError);
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.text(1), QString());
        QCOMPARE(rs.text(2), QString("2.5"));
        rs.moveNext();
        QCOMPARE(rs.text(2), QString("3"));
        rs.moveNext();
        QVERIFY(rs.eof());
        QVERIFY(!rs.field(0).isValid());
    }

    void executeEachBindsEveryRowAndStopsAtAFailure()
    {
        QTemporaryDir dir;
        const Database db = Database::create(dir.filePath("t.db"), nullptr);
        QVERIFY(db.execute("CREATE TABLE t (a TEXT PRIMARY KEY, b REAL)", {}, IgnoreDbError));
        DbError e;
        QVERIFY(db.executeEach("INSERT INTO t VALUES (?, ?)", {{"x", 1.5}, {"y'); --", QVariant()}}, &e));
        QCOMPARE(db.query("SELECT a FROM t ORDER BY b", {}, IgnoreDbError).text(0), QString("y'); --"));
        // the duplicate stops the run: the row after it is not written, and outside a
        // transaction the run is one write, so the row before it is taken back
        QVERIFY(!db.executeEach("INSERT INTO t VALUES (?, ?)", {{"z", 2}, {"x", 3}, {"w", 4}}, &e));
        QCOMPARE(e.number, int(DbErrors::DuplicateKey));
        QCOMPARE(db.query("SELECT * FROM t", {}, IgnoreDbError).recordCount(), 2);
        // inside one, the rows before it stay for the transaction to commit or roll back
        {
            WriteLock lock(db, 0, &e);
            QVERIFY(!db.executeEach("INSERT INTO t VALUES (?, ?)", {{"z", 2}, {"x", 3}, {"w", 4}}, &e));
            QCOMPARE(db.query("SELECT * FROM t", {}, IgnoreDbError).recordCount(), 3);
        }
    }

    // Rows the engine binds and rows only the driver binds (a date) in one run keep their
    // order; a row with fewer values than the statement leaves the rest without a value,
    // whatever the row before held; a failing row stops the run, whichever binds it, and
    // takes back the run (one write outside a transaction).
    void executeEachMixesRowsOfBothKinds()
    {
        QTemporaryDir dir;
        const Database db = Database::create(dir.filePath("t.db"), nullptr);
        QVERIFY(db.execute("CREATE TABLE t (k INTEGER PRIMARY KEY, v, w)", {}, IgnoreDbError));
        const QList<QVariantList> rows{{1, "a", "x"}, {2, QDate(2026, 12, 15), "y"}, {3, QStringLiteral("木門")},
                                       {4, QDate(2026, 12, 16)}, {5, 2.5, "z"}};
        DbError e;
        QVERIFY(db.executeEach("INSERT INTO t VALUES (?, ?, ?)", rows.size(),
                               [&rows](qsizetype row, QVariantList &values) {
                                   QVERIFY(values.isEmpty());
                                   values = rows[row];
                               },
                               &e));
        const Recordset rs = db.query("SELECT k, quote(v), quote(w) FROM t ORDER BY rowid", {}, IgnoreDbError);
        QStringList stored;
        for (const QVariantList &r : rs.rows())
            stored << QStringLiteral("%1 %2 %3").arg(r[0].toString(), r[1].toString(), r[2].toString());
        QCOMPARE(stored, (QStringList{"1 'a' 'x'", "2 '2026-12-15' 'y'", "3 '木門' NULL", "4 '2026-12-16' NULL",
                                      "5 2.5 'z'"}));
        for (const QList<QVariantList> &failing : {QList<QVariantList>{{6, "b"}, {1, "c"}, {7, "d"}},
                                                   QList<QVariantList>{{6, "b"}, {1, QDate(2026, 1, 1)}, {7, "d"}}}) {
            QVERIFY(db.execute("DELETE FROM t WHERE k > 5", {}, IgnoreDbError));
            QVERIFY(!db.executeEach("INSERT INTO t VALUES (?, ?, NULL)", failing, &e));
            QCOMPARE(e.number, int(DbErrors::DuplicateKey));
            QCOMPARE(db.query("SELECT k FROM t WHERE k > 5", {}, IgnoreDbError).recordCount(), 0);
        }
    }

    // A bulk run stores each value as a single statement does: no value (a null string
    // included) as NULL, an empty text as text, numbers as numbers.
    void executeEachStoresValuesAsExecuteDoes_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null string") << QVariant(QString());
        QTest::newRow("empty string") << QVariant(QString(""));
        QTest::newRow("text") << QVariant(QStringLiteral("木作天花板 𠝹"));
        QTest::newRow("double") << QVariant(1500.25);
        QTest::newRow("no number") << QVariant(QMetaType::fromType<double>());
        QTest::newRow("no value") << QVariant();
        QTest::newRow("int") << QVariant(42);
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("long") << QVariant(qlonglong(1) << 40);
        QTest::newRow("date") << QVariant(QDate(2026, 12, 15));
    }
    void executeEachStoresValuesAsExecuteDoes()
    {
        QFETCH(QVariant, value);
        QTemporaryDir dir;
        const Database db = Database::create(dir.filePath("t.db"), nullptr);
        QVERIFY(db.execute("CREATE TABLE t (k INTEGER, v)", {}, IgnoreDbError));
        DbError e;
        QVERIFY(db.execute("INSERT INTO t VALUES (1, ?)", {value}, &e));
        QVERIFY(db.executeEach("INSERT INTO t VALUES (?, ?)", {{2, value}, {3, value}}, &e));
        const Recordset rs = db.query("SELECT typeof(v), quote(v) FROM t ORDER BY k", {}, IgnoreDbError);
        QCOMPARE(rs.recordCount(), 3);
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(rs.rows()[i][0], rs.rows()[0][0]);
            QCOMPARE(rs.rows()[i][1], rs.rows()[0][1]);
        }
    }

    // A query gives each value as the driver gives it (the type and the value), field
    // names included, and a failed statement as an error.
    void queryReadsValuesAsTheDriverDoes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("every kind of value")
            << QStringLiteral("SELECT k, v, v AS \"名稱\", typeof(v), SUM(k) OVER () FROM t ORDER BY k") << QVariantList();
        QTest::newRow("a bound text") << QStringLiteral("SELECT * FROM t WHERE v = ?") << QVariantList{QStringLiteral("木門")};
        QTest::newRow("a bound null") << QStringLiteral("SELECT * FROM t WHERE v IS ?") << QVariantList{QVariant()};
        QTest::newRow("an expression's name") << QStringLiteral("SELECT COALESCE(\"v\", 0), 1.0 * k FROM t") << QVariantList();
        QTest::newRow("no rows") << QStringLiteral("SELECT * FROM t WHERE 0") << QVariantList();
    }
    void queryReadsValuesAsTheDriverDoes()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QTemporaryDir dir;
        const Database db = Database::create(dir.filePath("t.db"), nullptr);
        QVERIFY(db.execute("CREATE TABLE t (k INTEGER, v)", {}, IgnoreDbError));
        // Repeats one after the other (a text, an empty text, no value), as a print's lines
        // repeat their paths and units.
        const QVariantList values{QVariant(), QString(""), QStringLiteral("木門"), 1500.25, 3, qlonglong(1) << 40,
                                  QByteArray("\x01\x02", 2), 0.0, QStringLiteral("木門"), QStringLiteral("木門"),
                                  QString(""), QVariant(), QString(""), QString(""), QVariant(), QVariant(),
                                  QStringLiteral("木門 "), QStringLiteral("木門")};
        for (int k = 0; k < values.size(); ++k)
            QVERIFY(db.execute("INSERT INTO t VALUES (?, ?)", {k, values[k]}, IgnoreDbError));
        DbError e;
        const Recordset rs = db.query(sql, params, &e);
        QCOMPARE(e.number, 0);
        QSqlQuery q(db.connection());
        QVERIFY(q.prepare(sql));
        for (const QVariant &p : params)
            q.addBindValue(p);
        QVERIFY(q.exec());
        QStringList names;
        for (int i = 0; i < q.record().count(); ++i)
            names << q.record().fieldName(i);
        QCOMPARE(rs.fieldNames(), names);
        int r = 0;
        for (; q.next(); ++r) {
            QVERIFY(r < rs.recordCount());
            for (int i = 0; i < names.size(); ++i) {
                const QVariant mine = rs.rows()[r][i], driver = q.value(i);
                QCOMPARE(mine.typeId(), driver.typeId());
                QCOMPARE(mine.isNull(), driver.isNull());
                QCOMPARE(mine, driver);
            }
        }
        QCOMPARE(rs.recordCount(), r);
        QVERIFY(db.query("SELECT * FROM nosuch", {}, &e).eof());
        QVERIFY(e.number != 0);
        QVERIFY(e.description.contains("nosuch"));
    }

    void oneRowWritesFailWhenNoRowIsTouched()
    {
        QTemporaryDir dir;
        const Database db = Database::create(dir.filePath("t.db"), nullptr);
        QVERIFY(db.execute("CREATE TABLE t (a TEXT PRIMARY KEY, b TEXT)", {}, IgnoreDbError));
        QVERIFY(db.insertRow("t", {"x", "1"}, IgnoreDbError));
        DbError e;
        QVERIFY(db.executeOneRow("UPDATE t SET b = ? WHERE a = ?", {"2", "x"}, &e));
        QCOMPARE(db.query("SELECT b FROM t", {}, IgnoreDbError).text(0), QString("2"));
        // The row is gone: an update or delete that touches nothing is an error.
        QVERIFY(db.execute("DELETE FROM t", {}, IgnoreDbError));
        QVERIFY(!db.executeOneRow("UPDATE t SET b = ? WHERE a = ?", {"3", "x"}, &e));
        QCOMPARE(e.number, int(DbErrors::RecordDeleted));
        QVERIFY(!db.executeOneRow("DELETE FROM t WHERE a = ?", {"x"}, &e));
        QCOMPARE(e.number, int(DbErrors::RecordDeleted));
        QCOMPARE(db.executeCount("INSERT INTO t VALUES ('y', '1'), ('z', '1')", {}, IgnoreDbError), 2);
        QCOMPARE(db.executeCount("UPDATE nosuch SET b = 1", {}, &e), -1);
        QVERIFY(e.number != 0);
    }

    void transactionRollsBackUnlessCommitted()
    {
        QTemporaryDir dir;
        const Database db = Database::create(dir.filePath("t.db"), nullptr);
        QVERIFY(db.execute("CREATE TABLE t (a TEXT PRIMARY KEY)", {}, IgnoreDbError));
        DbError e;
        {
            WriteLock t(db, &e);
            QVERIFY(t.isHeld());
            QVERIFY(db.insertRow("t", {"a"}, IgnoreDbError));
            QVERIFY(!db.insertRow("t", {"a"}, IgnoreDbError));
        }
        QCOMPARE(db.query("SELECT * FROM t", {}, IgnoreDbError).recordCount(), 0);
        {
            WriteLock t(db, &e);
            QVERIFY(db.insertRow("t", {"b"}, IgnoreDbError));
            QVERIFY2(t.commit(&e), qPrintable(e.description));
        }
        QCOMPARE(db.query("SELECT * FROM t", {}, IgnoreDbError).recordCount(), 1);
    }

    // The write lock is taken before the first statement: while another program holds it,
    // taking it waits (up to its wait) instead of failing once a read is under way, and
    // while it is held no other program writes. A transaction inside it joins it: the
    // lock's rollback takes back what the inner one committed.
    void writeLockWaitsItsTurnAndHoldsTheFile_data()
    {
        QTest::addColumn<int>("otherHoldsMs");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<bool>("taken");
        QTest::newRow("free") << 0 << 100 << true;
        QTest::newRow("waits for the other writer") << 400 << 5000 << true;
        QTest::newRow("gives up after its wait") << 2000 << 100 << false;
    }
    void writeLockWaitsItsTurnAndHoldsTheFile()
    {
        QFETCH(int, otherHoldsMs);
        QFETCH(int, waitMs);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString file = dir.filePath("t.db");
        const Database db = Database::create(file, nullptr);
        QVERIFY(db.execute("CREATE TABLE t (a TEXT PRIMARY KEY)", {}, IgnoreDbError));
        // The other program: a connection of its own on a thread of its own.
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
        std::thread holder;
        if (otherHoldsMs > 0) {
            QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO t VALUES ('other')", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            holder = std::thread([other, otherHoldsMs] {
                std::this_thread::sleep_for(std::chrono::milliseconds(otherHoldsMs));
                sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            });
        }
        // Reading is not held up by the other writer.
        QVERIFY(db.query("SELECT * FROM t", {}, IgnoreDbError).recordCount() == 0);
        DbError e;
        {
            WriteLock lock(db, waitMs, &e);
            QCOMPARE(lock.isHeld(), taken);
            if (taken) {
                QVERIFY2(!e, qPrintable(e.description));
                // Meanwhile the other program cannot write.
                QCOMPARE(sqlite3_exec(other, "INSERT INTO t VALUES ('late')", nullptr, nullptr, nullptr), SQLITE_BUSY);
                {
                    WriteLock inner(db, &e);
                    QVERIFY(inner.isHeld());
                    QVERIFY(db.insertRow("t", {"mine"}, IgnoreDbError));
                    QVERIFY(inner.commit(&e));
                }
                QVERIFY(db.inTransaction());
            } else {
                // Said in the program's words: no engine text ("database is locked").
                QCOMPARE(e.number, DbErrors::InUse);
                QCOMPARE(e.description, InUseText());
            }
        }   // rolled back
        if (holder.joinable())
            holder.join();
        QVERIFY(!db.inTransaction());
        QCOMPARE(db.query("SELECT a FROM t", {}, IgnoreDbError).rows(),
                 otherHoldsMs > 0 ? QList<QVariantList>{{"other"}} : QList<QVariantList>{});
        sqlite3_close(other);
    }

    // A wait for another copy's lock is told: the wait window shows within a second, the
    // event loop keeps running meanwhile, and the lock is taken by itself once the other
    // copy is done. 取消 on the window, or Esc, ends the wait at once (3059): the lock is not
    // taken and nothing is written. A Space or Enter typed on as the window appears does not
    // cancel. The window shows its whole text, the seconds waited included.
    void waitForAnotherCopyIsToldAndCanBeCancelled_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("goes on once free") << "" << false;
        QTest::newRow("取消") << "click" << true;
        QTest::newRow("Esc") << "Esc" << true;
        QTest::newRow("Space and Enter typed on") << "Space Enter" << false;
    }
    void waitForAnotherCopyIsToldAndCanBeCancelled()
    {
        QFETCH(QString, user);
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        const QString file = dir.filePath("t.db");
        const Database db = Database::create(file, nullptr);
        QVERIFY(db.execute("CREATE TABLE t (a TEXT PRIMARY KEY)", {}, IgnoreDbError));
        OtherCopyLock other(file);
        QVERIFY(other.exec("INSERT INTO t VALUES ('other')"));

        QElapsedTimer clock;
        qint64 shownAt = -1, endedAt = -1;
        int ticks = 0;
        QString shownText, waitedText;
        QStringList cut;
        bool typed = false;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ++ticks;
            QDialog *window = LockWaitWindow::shown();
            if (shownAt < 0 && window && window->isVisible()) {
                shownAt = clock.elapsed();
                shownText = window->findChild<QLabel *>("lbWait")->text();
            }
            // Typed on as the window appears, where the keys go: no cancel.
            if (!typed && window && window->isActiveWindow()) {
                typed = true;
                for (const QString &key : user.split(' ', Qt::SkipEmptyParts))
                    if (key != "click" && key != "Esc")
                        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                                        key == "Space" ? Qt::Key_Space : Qt::Key_Return);
            }
            if (window && window->isVisible()) {
                // Every label's whole text inside the window, whatever the count says by now,
                // and the window on the screen.
                for (const QLabel *l : window->findChildren<QLabel *>()) {
                    const QRect room = l->contentsRect();
                    const QRect text = l->fontMetrics().boundingRect(
                        QRect(0, 0, room.width(), 100000), int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0),
                        l->text());
                    if (text.width() > room.width() || text.height() > room.height()
                        || !window->rect().contains(QRect(l->mapTo(window, QPoint(0, 0)), l->size())))
                        cut << l->objectName() + ": " + l->text();
                }
                if (!window->screen()->geometry().contains(window->geometry()))
                    cut << "the window lies off the screen";
                if (const QLabel *waited = window->findChild<QLabel *>("lbWaited"))
                    waitedText = waited->text();
            }
            // A second and a half after it showed, the user cancels, or the other copy is done.
            if (shownAt >= 0 && endedAt < 0 && clock.elapsed() > shownAt + 1500) {
                endedAt = clock.elapsed();
                if (user == "click")
                    QTest::mouseClick(window->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
                else if (user == "Esc")
                    QTest::keyClick(window, Qt::Key_Escape);
                else
                    other.release(true);
            }
        });
        tick.start(20);
        clock.start();
        DbError e;
        {
            WriteLock lock(db, 20000, &e);
            const qint64 took = clock.elapsed();
            QVERIFY2(shownAt >= 0 && shownAt < 1500, qPrintable(QString::number(shownAt)));
            QVERIFY(shownText.contains("t.db") && shownText.contains(QStringLiteral("取消")));
            QVERIFY(typed);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
            QVERIFY2(waitedText.contains(QRegularExpression(QStringLiteral("^（已等候 [1-9][0-9]* 秒）$"))),
                     qPrintable(waitedText));
            // The event loop ran all along: a tick every 20 ms, give or take a loaded machine.
            QVERIFY2(ticks >= shownAt / 100, qPrintable(QString::number(ticks)));
            QVERIFY2(took < endedAt + 1000, qPrintable(QString::number(took)));
            QVERIFY(!LockWaitWindow::shown());
            QCOMPARE(lock.isHeld(), !cancel);
            if (cancel) {
                QCOMPARE(e.number, DbErrors::Cancelled);
                QVERIFY(e.cancelled());
                QVERIFY(Database::filesLockedHere().isEmpty());
            } else {
                QVERIFY2(!e, qPrintable(e.description));
                QVERIFY(db.insertRow("t", {"mine"}, IgnoreDbError));
                QVERIFY(lock.commit(&e));
            }
        }
        other.release();
        QCOMPARE(db.query("SELECT a FROM t ORDER BY a", {}, IgnoreDbError).rows(),
                 cancel ? QList<QVariantList>{} : (QList<QVariantList>{{"mine"}, {"other"}}));
    }

    // A store whose write lock was not taken (取消 in the wait, or a wait that gave up)
    // writes nothing, even once the other copy is done: while that lock lives, every
    // statement on its connection and every further lock there fails with the lock's own
    // error, loudly, and its commit fails too. Afterwards the connection works as before.
    void statementsAfterALockNotTakenFail_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("statement");
        for (bool cancel : {true, false})
            for (const char *statement : {"execute", "executeOneRow", "executeEach", "insertRow", "query",
                                          "executeScript", "WriteLock", "commit"})
                QTest::addRow("%s, %s", cancel ? "取消" : "gave up", statement) << cancel << QString(statement);
    }
    void statementsAfterALockNotTakenFail()
    {
#ifndef QT_NO_DEBUG
        QSKIP("a debug build asserts at such a statement");
#endif
        QFETCH(bool, cancel);
        QFETCH(QString, statement);
        QTemporaryDir dir;
        const QString file = dir.filePath("t.db");
        const Database db = Database::create(file, nullptr);
        QVERIFY(db.execute("CREATE TABLE t (a TEXT)", {}, IgnoreDbError));
        QVERIFY(db.execute("INSERT INTO t VALUES ('before')", {}, IgnoreDbError));
        OtherCopyLock other(file);
        // The user's 取消, scripted: the wait, once shown, is cancelled at its first moment.
        struct CancelledAtOnce : LockWait::Shown {
            bool runFor(int) override { return false; }
        };
        struct ShownWaitBack {
            ~ShownWaitBack() { LockWaitWindow::install(); }
        } back;
        LockWait::install([](const QString &) { return std::make_unique<CancelledAtOnce>(); });
        const int refusal = cancel ? DbErrors::Cancelled : DbErrors::InUse;
        {
            DbError e;
            WriteLock lock(db, cancel ? 20000 : 0, &e);
            QVERIFY(!lock.isHeld());
            QCOMPARE(e.number, refusal);
            // The other copy is done: only the refusal keeps this store from writing.
            other.release();
            if (statement != "commit")
                QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("refused: it ran after a write lock that was not taken"));
            DbError s;
            bool ran = false;
            QElapsedTimer clock;
            clock.start();
            if (statement == "execute") {
                ran = db.execute("INSERT INTO t VALUES ('after')", {}, &s);
            } else if (statement == "executeOneRow") {
                ran = db.executeOneRow("UPDATE t SET a = 'after'", {}, &s);
            } else if (statement == "executeEach") {
                ran = db.executeEach("INSERT INTO t VALUES (?)", {{"after"}, {"after"}}, &s);
            } else if (statement == "insertRow") {
                ran = db.insertRow("t", {"after"}, &s);
            } else if (statement == "query") {
                db.query("SELECT a FROM t", {}, &s);
                ran = !s;
            } else if (statement == "executeScript") {
                ran = db.executeScript("DELETE FROM t;\nINSERT INTO t VALUES ('after');\n", &s);
            } else if (statement == "WriteLock") {
                WriteLock again(db, 20000, &s);
                ran = again.isHeld() && db.insertRow("t", {"after"}, IgnoreDbError) && again.commit(&s);
            } else {
                ran = lock.commit(&s);
            }
            QVERIFY(!ran);
            QCOMPARE(s.number, refusal);
            QVERIFY2(clock.elapsed() < 1000, "a refused statement waited");
        }
        DbError e;
        QVERIFY2(db.execute("INSERT INTO t VALUES ('later')", {}, &e), qPrintable(e.description));
        QCOMPARE(db.query("SELECT a FROM t", {}, IgnoreDbError).rows(), (QList<QVariantList>{{"before"}, {"later"}}));
    }

    // A store that reads and then writes waits its turn instead of being refused: the lock
    // is taken before its first statement, by a WriteLock with its own wait or the default
    // one, and by a lone statement that writes.
    void readThenWriteWaitsItsTurn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("write lock") << "lock";
        QTest::newRow("default wait") << "default";
        QTest::newRow("one statement") << "statement";
    }
    void readThenWriteWaitsItsTurn()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString file = dir.filePath("t.db");
        const Database db = Database::create(file, nullptr);
        QVERIFY(db.execute("CREATE TABLE t (n INTEGER)", {}, IgnoreDbError));
        QVERIFY(db.execute("INSERT INTO t VALUES (1)", {}, IgnoreDbError));
        // The other copy stores the next number, and is done a moment later.
        OtherCopyLock other(file);
        QVERIFY(other.exec("INSERT INTO t SELECT MAX(n) + 1 FROM t"));
        QTimer::singleShot(400, [&] { other.release(true); });
        DbError e;
        if (how == "statement") {
            QVERIFY2(db.execute("INSERT INTO t SELECT MAX(n) + 1 FROM t", {}, &e), qPrintable(e.description));
        } else {
            std::unique_ptr<WriteLock> lock = how == "lock" ? std::make_unique<WriteLock>(db, 5000, &e)
                                                            : std::make_unique<WriteLock>(db, &e);
            QVERIFY2(lock->isHeld(), qPrintable(e.description));
            const int next = db.query("SELECT MAX(n) + 1 FROM t", {}, &e).field(0).toInt();
            QVERIFY(db.execute("INSERT INTO t VALUES (?)", {next}, &e));
            QVERIFY2(lock->commit(&e), qPrintable(e.description));
        }
        QCOMPARE(db.query("SELECT n FROM t ORDER BY n", {}, IgnoreDbError).rows(),
                 (QList<QVariantList>{{1}, {2}, {3}}));
    }

    // The program knows which files it holds a lock on (the message seam asks), and only
    // while it holds them.
    void locksHeldHereAreListed()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("t.db");
        const Database db = Database::create(file, nullptr);
        QVERIFY(db.execute("CREATE TABLE t (n INTEGER)", {}, IgnoreDbError));
        QVERIFY(Database::filesLockedHere().isEmpty());
        DbError e;
        {
            WriteLock lock(db, 0, &e);
            QCOMPARE(Database::filesLockedHere(), QStringList{file});
            {
                WriteLock inner(db, 0, &e);   // joins
                QVERIFY(inner.isHeld());
                QVERIFY(inner.commit(&e));
            }
            QCOMPARE(Database::filesLockedHere(), QStringList{file});
        }
        QVERIFY(Database::filesLockedHere().isEmpty());
        // Another copy's lock is not this program's.
        OtherCopyLock other(file);
        QVERIFY(Database::filesLockedHere().isEmpty());
    }
};

VOSK_TEST_MAIN(TestDatabase)
#include "test_database.moc"
