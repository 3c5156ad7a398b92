// The statistics and report databases (sta.db, pt.db) are shared by every copy of the
// program on one program folder, and the copies take turns on them. Two rules are
// checked here, as a user meets them in the quotation window and at the start:
// - nothing is locked while the program waits for the user: while any message is on
//   screen another copy can take the write locks of sta.db and pt.db at once;
// - a wait for another copy is told within a second, the windows keep running, the
//   command goes on by itself with its own figures once the lock is free, and 取消 stops
//   it and changes nothing.
#include "StatsFixture.h"
#include "TestSupport.h"
#include "QuoteWindowDriver.h"
#include "QuoteWindowFixture.h"

#include "platform/database/Database.h"
#include "platform/dialogs/LockWaitWindow.h"
#include "platform/grid/FlexGrid.h"
#include "platform/tree/TreeView.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/Worksheet.h"
#include "quotation/editor/frmPe.h"
#include "quotation/editor/frmQ.h"
#include "quotation/files/frmCal.h"
#include "shell/Config.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

const QStringList Layouts = {"mPs", "mPss", "mPa", "mPnw", "mAs", "mPw", "mPwa", "mWs",
                             "mPas", "mPws", "mPwaS", "mPwsb", "mPac", "mPwc", "mPwac"};

// The rows of a table of a scratch database, every cell as text.
QStringList snapshot(const QString &file, const QString &table)
{
    const Database db = Database::open(file, QString(), nullptr);
    const Recordset rs = db.query(QStringLiteral("SELECT * FROM %1").arg(sqlName(table)), {}, IgnoreDbError);
    QStringList rows;
    for (const QVariantList &row : rs.rows()) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << v.toString();
        rows << cells.join('|');
    }
    return rows;
}

} // namespace

class TestScratchLocks : public QObject {
    Q_OBJECT

    QuoteWindowFixture window;
    std::unique_ptr<ProgramFolderFixture> &fx = window.fx;
    std::unique_ptr<frmQ> &w = window.w;

    void addTreeNodes(const QuoteNode *node)
    {
        for (const auto &c : node->children) {
            w->tv->add(w->tv->node(node->path()), c->name);
            addTreeNodes(c.get());
        }
    }

    // The area document (合計 1000) in the window, its leaf Ｑ‧A‧L shown.
    void load()
    {
        const QList<LeafBlock> blocks = areaDocument();
        for (const LeafBlock &b : blocks)
            drive(*w).doc().tree.ensurePath(P(b.path));
        addTreeNodes(drive(*w).doc().tree.root());
        drive(*w).doc().hfgB.setRows(bufferRows(blocks));
        drive(*w).doc().KindsOnly = false;
        drive(*w).doc().ShownPath.clear();
        drive(*w).doc().SelectedIsLeaf = false;
        w->txtCn->setText(QStringLiteral("林先生"));
        showLeaf();
    }

    void showLeaf()
    {
        QTreeWidgetItem *item = w->tv->node(P("Ｑ.A.L"));
        QVERIFY(item);
        w->tv->scrollToItem(item);
        QTest::mouseClick(w->tv->viewport(), Qt::LeftButton, {}, w->tv->visualItemRect(item).center());
        QCOMPARE(drive(*w).doc().ShownPath, P("Ｑ.A.L"));
    }

    void openWindow()
    {
        qputenv("VOSK_SPREADSHEET", "true");
        window.open(0x0FFF);
        if (QTest::currentTestFailed())
            return;
        qputenv("XDG_CACHE_HOME", fx->file("cache").toUtf8());
        load();
    }

    // The refusal the command meets: a page-end box left with a text that does not read,
    // or with a figure past 15 digits, or the 比例 cell's editor left open on a text that
    // does not read.
    void prepareRefusal(const QString &refusal)
    {
        QLineEdit *off = w->frmPe->txtOff;
        if (refusal == "page-end text") {
            off->setText(QStringLiteral("abc"));
            off->setModified(true);
        } else if (refusal == "page-end figure") {
            off->setText(QStringLiteral("9999999999999999"));
            off->setModified(true);
        } else if (refusal == "ratio cell") {
            showLeaf();
            const QModelIndex i = w->hfgQ->model()->index(0, LineCol::Ratio);
            w->hfgQ->scrollTo(i);
            QTest::mouseClick(w->hfgQ->viewport(), Qt::LeftButton, {}, w->hfgQ->visualRect(i).center());
            QCOMPARE(QApplication::focusWidget(), w->cbS);
            keyIntoFocus(Qt::Key_A, Qt::ControlModifier);
            typeIntoFocus(QStringLiteral("abc"));
        }
    }

    static QString refusalText(const QString &refusal)
    {
        return refusal == "page-end figure" ? QStringLiteral("超過 15 位數，無法輸入")
             : refusal == "ratio cell"      ? QStringLiteral("請輸入數字")
             : refusal == "page-end text"   ? QStringLiteral("請輸入數字")
                                            : QString();
    }

    // Closes the statistics window whenever it shows; `total` gets its total row.
    QTimer *closeStatistics(QStringList *total = nullptr)
    {
        auto *closer = new QTimer(this);
        connect(closer, &QTimer::timeout, this, [this, total] {
            frmCal *c = w ? drive(*w).CalWindow().data() : nullptr;
            if (!c || !c->isVisible())
                return;
            if (total)
                for (int col = 1; col < 7; ++col)
                    *total << c->hfgC->TextMatrix(c->hfgC->Rows() - 1, col);
            c->close();
        });
        closer->start(10);
        return closer;
    }

    // Runs a command as the user starts it.
    void run(const QString &command)
    {
        if (command == "列印(R)") {
            w->mP->popup(w->mapToGlobal(QPoint(10, 10)));
            w->mP->hide();
        } else if (command == "統計 依區域") {
            w->mCalA_Click();   // the tree's pop-up menu, enabled where it opens
        } else if (command == "統計 依工種") {
            w->mCalT_Click();
        } else {
            QAction *layout = w->findChild<QAction *>(command);
            QVERIFY2(layout, qPrintable(command));
            QVERIFY(layout->isEnabled());
            layout->trigger();
        }
    }

private slots:
    void cleanup()
    {
        window.close();
        qunsetenv("VOSK_SPREADSHEET");
    }

    // Every command that fills or reads the scratch databases, with every refusal that can
    // come up inside it: while each message is on screen, another copy takes the write
    // locks of sta.db and pt.db at once. The start-up check and the opening of the window
    // tell their failures only after their locks are gone.
    void nothingIsLockedWhileAMessageWaits_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("refusal");
        const QStringList pageEnd = {"page-end text", "page-end figure"};
        for (const QString &command : Layouts + QStringList{"列印(R)"})
            for (const QString &refusal : pageEnd + QStringList{"ratio cell"})
                QTest::newRow(qPrintable(command + ", " + refusal)) << command << refusal;
        for (const QString &command : {"統計 依區域", "統計 依工種"})
            QTest::newRow(qPrintable(QString(command) + ", ratio cell")) << QString(command) << "ratio cell";
        QTest::newRow("opening the window, queries that cannot be brought up to date")
            << "open" << "queries";
        QTest::newRow("start-up check, a write test that fails") << "start" << "write test";
    }
    void nothingIsLockedWhileAMessageWaits()
    {
        QFETCH(QString, command);
        QFETCH(QString, refusal);
        if (command == "open" || command == "start") {
            window.openFolder(0x0FFF);
        } else {
            openWindow();
            prepareRefusal(refusal);
        }
        if (QTest::currentTestFailed())
            return;
        const QString sta = fx->file(Config::StatsDbFile), pt = fx->file(Config::ReportDbFile);
        if (command == "open") {
            // An old query, and a table where the program keeps a query: the refresh fails.
            const Database db = Database::open(sta, QString(), nullptr);
            QVERIFY(db.execute("DROP VIEW \"TOTAL\"", {}, IgnoreDbError));
            QVERIFY(db.execute("CREATE TABLE \"TOTAL\" (x)", {}, IgnoreDbError));
        } else if (command == "start") {
            // A write test that fails inside its lock: its table is there already.
            const Database db = Database::open(pt, QString(), nullptr);
            QVERIFY(db.execute("CREATE TABLE \"vosk_write_check\" (x)", {}, IgnoreDbError));
        }

        QStringList shown;
        Dialogs::setHandler([&](const Dialogs::Request &r) {
            failIfLocked(r);
            shown << r.text;
            OtherCopyLock statsLock(sta, false), reportLock(pt, false);
            if (!statsLock.take() || !reportLock.take())
                QTest::qFail(qPrintable("the scratch databases are locked while \"" + r.text + "\" is shown"),
                             __FILE__, __LINE__);
            return Dialogs::Reply{Dialogs::Answer::Ok, QString()};   // a file dialog is cancelled
        });
        QTimer *closer = closeStatistics();
        if (command == "open")
            window.showWindow();
        else if (command == "start")
            QVERIFY(!CheckDatabasesWritable());
        else
            run(command);
        delete closer;
        initTestEnvironment();
        QVERIFY2(!shown.isEmpty(), "no message was shown");
        const QString expected = command == "open"  ? QStringLiteral("無法開啟資料庫")
                               : command == "start" ? QStringLiteral("無法寫入")
                                                    : refusalText(refusal);
        QVERIFY2(shown.first().contains(expected), qPrintable(shown.join(" / ")));
    }

    // Another copy holds sta.db for a while. Each command tells the wait within a second,
    // the windows keep running, and it finishes with its own figures once the lock is free,
    // with no refusal; 取消 during the wait leaves everything as it was. Opening the window
    // waits only when its queries must be brought up to date, and the start-up check never.
    void waitForAnotherCopyIsToldAndCancellable_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("cancel");
        for (const QString &command : {"mPs", "列印(R)", "統計 依區域", "open, old queries"})
            for (bool cancel : {false, true})
                QTest::newRow(qPrintable(QString(command) + (cancel ? ", 取消" : ""))) << QString(command) << cancel;
        QTest::newRow("open, queries current") << "open" << false;
        QTest::newRow("start-up check") << "start" << false;
    }
    void waitForAnotherCopyIsToldAndCancellable()
    {
        QFETCH(QString, command);
        QFETCH(bool, cancel);
        const bool opening = command.startsWith("open") || command == "start";
        if (opening)
            window.openFolder(0x0FFF);
        else
            openWindow();
        if (QTest::currentTestFailed())
            return;
        const QString sta = fx->file(Config::StatsDbFile), pt = fx->file(Config::ReportDbFile);
        if (command == "open, old queries") {
            const Database db = Database::open(sta, QString(), nullptr);
            QVERIFY(db.execute("DROP VIEW \"LC\"", {}, IgnoreDbError));
            QVERIFY(db.execute("CREATE VIEW \"LC\" AS SELECT 1", {}, IgnoreDbError));
        }
        const QStringList statsBefore = snapshot(sta, "統計"), reportBefore = snapshot(pt, "pfp");

        // The other copy, in the middle of its own fill.
        OtherCopyLock other(sta);
        QVERIFY(other.exec("INSERT INTO \"統計\" (\"tre\", \"Top\") VALUES ('other', 1)"));
        QElapsedTimer clock;
        qint64 shownAt = -1, endedAt = -1;
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] {
            ++ticks;
            QDialog *wait = LockWaitWindow::shown();
            if (shownAt < 0 && wait && wait->isVisible())
                shownAt = clock.elapsed();
            // Half a second after the wait showed, the user cancels, or the other copy ends.
            if (shownAt >= 0 && endedAt < 0 && clock.elapsed() > shownAt + 500) {
                endedAt = clock.elapsed();
                if (cancel)
                    QTest::mouseClick(wait->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
                else
                    other.release();
            }
        });
        tick.start(20);

        QStringList total;
        QTimer *closer = closeStatistics(&total);
        DialogScript script;
        if (command == "mPs" && !cancel)
            script.expectOpenFile(fx->file("templates/PrintNF/單張報價單.xlsx"));
        clock.start();
        if (command == "start")
            QVERIFY(CheckDatabasesWritable());
        else if (opening)
            window.showWindow();
        else
            run(command);
        const qint64 took = clock.elapsed();
        delete closer;
        QVERIFY(script.verify());
        other.release();
        QVERIFY(!LockWaitWindow::shown());

        if (command == "open" || command == "start") {
            // Nothing to bring up to date: no wait at all.
            QCOMPARE(shownAt, qint64(-1));
            QVERIFY2(took < 1500, qPrintable(QString::number(took)));
            return;
        }
        QVERIFY2(shownAt >= 0 && shownAt < 1500, qPrintable(QString::number(shownAt)));
        QVERIFY2(ticks >= shownAt / 100, qPrintable(QString::number(ticks)));
        const bool queriesCurrent = ProgramFolder::statsQueriesCurrent(Database::open(sta, QString(), nullptr), nullptr);
        if (cancel) {
            QCOMPARE(snapshot(sta, "統計"), statsBefore);
            QCOMPARE(snapshot(pt, "pfp"), reportBefore);
            QVERIFY(drive(*w).LastWorkbookPath().isEmpty());
            QVERIFY(total.isEmpty());
            QVERIFY(drive(*w).PrintedReports().isEmpty());
            if (command.startsWith("open"))
                QVERIFY(!queriesCurrent);
            return;
        }
        if (command == "mPs") {
            Workbook wb;
            QVERIFY(wb.open(drive(*w).LastWorkbookPath()));
            QStringList texts;
            for (int row = 1; row <= 60; ++row)
                for (int column = 1; column <= 10; ++column)
                    texts << wb.sheet(1).text(row, column);
            // Grouped by work kind, each item carries its area: AN3 is the line N3 of area A.
            QVERIFY2(texts.contains("AN3") && texts.join(' ').contains(QStringLiteral("林先生")),
                     qPrintable(texts.join(' ')));
        } else if (command == "列印(R)") {
            const Database report = Database::open(pt, QString(), nullptr);
            QCOMPARE(report.query(QStringLiteral("SELECT amount FROM pfp WHERE item = '    合  計'"), {}, IgnoreDbError).text(0),
                     QStringLiteral("1,000"));
            QCOMPARE(report.query(QStringLiteral("SELECT cn FROM phead"), {}, IgnoreDbError).text(0), QStringLiteral("林先生"));
            QVERIFY(drive(*w).PrintedReports().value("fp.rpt").error.isEmpty());
        } else if (command == "統計 依區域") {
            QCOMPARE(total.value(1), QStringLiteral("1000"));
        } else {
            QVERIFY(queriesCurrent);
        }
    }

    // The autosave's timer runs while 列印(R) waits for pt.db, sta.db held. An autosave
    // that fails then is not told inside the wait, where every other copy's print would
    // wait for the user's answer: it is told once the print is done with its locks.
    void autosaveFailingInAWaitIsToldAfterIt()
    {
        openWindow();
        if (QTest::currentTestFailed())
            return;
        // The autosave cannot write its file: a folder stands in its place.
        QVERIFY(QDir().mkpath(fx->file(Config::AutoSaveFile)));
        Shared.AutoSaveInterval = 0;
        OtherCopyLock other(fx->file(Config::ReportDbFile));
        QElapsedTimer clock;
        qint64 shownAt = -1, releasedAt = -1;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] {
            QDialog *wait = LockWaitWindow::shown();
            if (shownAt < 0 && wait && wait->isVisible()) {
                shownAt = clock.elapsed();
                w->TimeSv->start(50);   // autosaves, each failing, while the print waits
            }
            if (shownAt >= 0 && releasedAt < 0 && clock.elapsed() > shownAt + 600) {
                releasedAt = clock.elapsed();
                other.release();
            }
        });
        tick.start(20);
        struct Told {
            QString text;
            QStringList locksHeld;
            bool inAWait;
            qint64 at;
        };
        QList<Told> told;
        Dialogs::setHandler([&](const Dialogs::Request &r) {
            told << Told{r.text, r.locksHeld, bool(LockWaitWindow::shown()), clock.elapsed()};
            return Dialogs::Reply{Dialogs::Answer::Ok, QString()};
        });
        clock.start();
        run("列印(R)");
        QTRY_VERIFY(!told.isEmpty());
        w->TimeSv->stop();
        tick.stop();
        initTestEnvironment();
        QVERIFY(shownAt >= 0 && releasedAt >= 0);
        QCOMPARE(told.size(), 1);   // a lasting failure is told once
        QVERIFY2(told[0].text.startsWith(QStringLiteral("存檔錯誤\r\n")), qPrintable(told[0].text));
        QVERIFY2(told[0].locksHeld.isEmpty(), qPrintable(told[0].locksHeld.join(", ")));
        QVERIFY(!told[0].inAWait);
        QVERIFY(told[0].at > releasedAt);
        // The print went on once pt.db was free.
        QVERIFY(drive(*w).PrintedReports().value("fp.rpt").error.isEmpty());
    }
};

VOSK_TEST_MAIN(TestScratchLocks)
#include "test_scratch_locks.moc"
