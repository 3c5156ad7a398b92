// The statistics window and the report prints, driven from the quotation window as a
// user reaches them: the statistics by area and by work kind, the switch between them,
// rights, the print into a workbook, and the menu 列印(&R) with its two reports.
#include "PdfPages.h"
#include "StatsFixture.h"
#include "TestSupport.h"
#include "platform/database/Database.h"
#include "platform/grid/FlexGrid.h"
#include "platform/workbook/Workbook.h"
#include "quotation/editor/frmPe.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "QuoteWindowFixture.h"
#include "common/Twips.h"
#include "quotation/files/frmCal.h"
#include "shell/Config.h"
#include "shell/SharedState.h"

#include "platform/tree/TreeView.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QDir>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

using Step = std::function<void(frmCal *)>;

// Counts the showings of the statistics window.
struct ShowCounter : QObject {
    // Counts Show events on any frmCal. It returns false, so the event still reaches the window.
    int count = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<frmCal *>(o))
            ++count;
        return false;
    }
};

// Drives frmQ through its menu commands. A statistics command returns only after its frmCal is
// closed, so each test's checks run as steps from a timer while the command is still running.
class TestStatsWindow : public QObject {
    Q_OBJECT

    QuoteWindowFixture window;
    // References into the fixture, so fx and w follow whatever window.open creates.
    std::unique_ptr<ProgramFolderFixture> &fx = window.fx;
    std::unique_ptr<frmQ> &w = window.w;
    int stepsDone = 0;
    QPointer<QTimer> stepTimer;
    ShowCounter shows;

    // The low bit of rights allows prices and the next bit costs. rightsHideColumns clears them as
    // 0x0FFE and 0x0FFD.
    void open(qint16 rights = 0x0FFF) { window.open(rights); }

    // Mirrors the document's tree into the tree view. Each child is added under its parent's node,
    // looked up by path, before its own children, so every lookup finds a node already added.
    void addTreeNodes(const QuoteNode *node)
    {
        for (const auto &c : node->children) {
            w->tv->add(w->tv->node(node->path()), c->name);
            addTreeNodes(c.get());
        }
    }

    // Puts the blocks into the open document: tree paths, tree view nodes and buffer rows.
    // ShownPath and SelectedIsLeaf are cleared before the root is shown.
    void load(const QList<LeafBlock> &blocks, bool kindsOnly = false)
    {
        for (const LeafBlock &b : blocks)
            drive(*w).doc().tree.ensurePath(P(b.path));
        addTreeNodes(drive(*w).doc().tree.root());
        drive(*w).doc().hfgB.setRows(bufferRows(blocks));
        drive(*w).doc().KindsOnly = kindsOnly;
        drive(*w).doc().ShownPath.clear();
        drive(*w).doc().SelectedIsLeaf = false;
        w->ShowNode(drive(*w).doc().tree.root());
    }

    // Runs step k once the statistics window has shown for the (k+1)-th time. A failed
    // step closes the window so that the command returns.
    void onEachShow(const QList<Step> &steps)
    {
        // The counters are reset and the filter installed on the whole application, since each
        // frmCal is a new object.
        stepsDone = 0;
        shows.count = 0;
        qApp->installEventFilter(&shows);
        // A timer left over from an earlier call is deleted. QPointer turns null once a timer has
        // deleted itself, and deleting null does nothing.
        delete stepTimer;
        stepTimer = new QTimer(this);
        // steps is captured by copy, so the list lives on in the timer after the caller's
        // temporary list is gone.
        connect(stepTimer, &QTimer::timeout, this, [this, steps] {
            frmCal *c = drive(*w).CalWindow();
            // A step waits for a visible window and for a new showing: step k runs only once count
            // exceeds k.
            if (!c || !c->isVisible() || shows.count <= stepsDone)
                return;
            steps[stepsDone](c);
            ++stepsDone;
            // A failed step closes the window so that the command returns and the test can end.
            if (QTest::currentTestFailed() && drive(*w).CalWindow())
                drive(*w).CalWindow()->close();
            if (stepsDone == steps.size() || QTest::currentTestFailed())
                stepTimer->deleteLater();
        });
        // Polls every 10 ms while the command runs.
        stepTimer->start(10);
    }

    // Cells 1 to 6 of a grid row. Cell 0 is left out.
    static QStringList gridRow(frmCal *c, int row)
    {
        QStringList out;
        for (int col = 1; col < 7; ++col)
            out << c->hfgC->TextMatrix(row, col);
        return out;
    }

private slots:
    // The spaced caption 離開 fits its button in our fonts, the right edge where it was.
    void exitCaptionFits()
    {
        frmCal c;
        c.show();
        QVERIFY(c.cmdExit->width() >= c.cmdExit->fontMetrics().horizontalAdvance(c.cmdExit->text()));
        // One past geometry().right() is the button's right edge, which must equal the pixels
        // twips() gives for 8475 + 1215.
        QCOMPARE(c.cmdExit->geometry().right() + 1, twips(8475 + 1215));
        QVERIFY(c.rect().contains(c.cmdExit->geometry()));
    }

    void cleanup()
    {
        // A timer still running after a failed test is deleted before the window it polls is
        // closed.
        delete stepTimer;
        window.close();
    }

    // By area the grid has five rows: the header, the areas A, B and C, and the total. The checks
    // are taken inside the step and compared after the command returns.
    void byAreaShowsGroupsAndTotal()
    {
        open();
        load(areaDocument());
        QStringList header, first, total;
        QColor totalColour;
        bool command2 = false;
        onEachShow({[&](frmCal *c) {
            QCOMPARE(c->windowTitle(), QStringLiteral("統計"));
            QCOMPARE(c->hfgC->Rows(), 5);
            header = gridRow(c, 0);
            first = gridRow(c, 1);
            total = gridRow(c, 4);
            totalColour = c->hfgC->cellBackColor(4, 3);
            command2 = c->Command2->isEnabled();
            QTest::mouseClick(c->cmdExit, Qt::LeftButton);
        }});
        w->mCalA_Click();
        // One step done proves the step ran before mCalA_Click returned.
        QCOMPARE(stepsDone, 1);
        QCOMPARE(header, (QStringList{"       區    域", "小 計", "成本複計", "毛 利", "平均比例", "佔總價比"}));
        // ratios to two decimals
        QCOMPARE(first, (QStringList{"A", "550", "360", "190", "1.47", "55%"}));
        QCOMPARE(total, (QStringList{" 合 計 ", "1000", "740", "260", "1.37", "100%"}));
        QCOMPARE(totalColour, QColor(255, 192, 192));
        QVERIFY(command2);
        // 離開 destroys the window
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!drive(*w).CalWindow());
    }

    // A statistics database the quotation window cannot open is told at once with its
    // cause, not later as "資料庫未開啟"; the next statistics run opens it again.
    void statsDbFailureToldAndReopened_data()
    {
        // Each failure comes with the start of the message that tells it, holding the file, and
        // the database error number. For InUse, InUseText follows the number.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("line");   // %1: the database file
        QTest::addColumn<int>("number");
        QTest::newRow("missing") << "missing" << QStringLiteral("無法開啟資料庫 %1。") << int(DbErrors::FileNotFound);
        QTest::newRow("locked by another program")
            << "locked" << QStringLiteral("無法開啟資料庫 %1。") << int(DbErrors::InUse);
    }
    void statsDbFailureToldAndReopened()
    {
        QFETCH(QString, failure);
        QFETCH(QString, line);
        QFETCH(int, number);
        QString file;
        QSqlDatabase other;
        {
            DialogScript script;
            // The failure is set up inside the open callback, so it is in place when the quotation
            // window opens the statistics database.
            window.open(0x0FFF, [&] {
                file = fx->file(Config::StatsDbFile);
                if (failure == "missing") {
                    QVERIFY(QFile::rename(file, file + ".away"));
                } else {
                    // Another SQLite connection holds an exclusive transaction on the file. The
                    // transaction stays with the connection after hold goes out of scope.
                    other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
                    other.setDatabaseName(file);
                    QVERIFY(other.open());
                    QSqlQuery hold(other);
                    QVERIFY2(hold.exec("BEGIN EXCLUSIVE"), qPrintable(hold.lastError().text()));
                }
                // In the program's words: for 3260, another copy or workstation, try again.
                const QString detail = number == DbErrors::InUse ? InUseText() : QString();
                script.expectMessage(line.arg(QDir::toNativeSeparators(file)) + QStringLiteral("\n錯誤 %1：").arg(number)
                                     + detail)
                    .containing()
                    .withIcon(Dialogs::Icon::Critical);
            });
            // The message is verified while the script is still in scope.
            QVERIFY(script.verify());
        }
        // The cause goes away.
        if (failure == "missing") {
            QVERIFY(QFile::rename(file + ".away", file));
        } else {
            // The other connection is closed and its handle dropped before removeDatabase, since
            // Qt warns when a removed connection is still held.
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase("other-program");
        }
        // With the cause gone, the next statistics run opens the database and shows the total of
        // 1000.
        load(areaDocument());
        QStringList total;
        onEachShow({[&](frmCal *c) {
            total = gridRow(c, 4);
            QTest::mouseClick(c->cmdExit, Qt::LeftButton);
        }});
        w->mCalA_Click();
        QCOMPARE(stepsDone, 1);
        QCOMPARE(total.value(1), QStringLiteral("1000"));
    }

    // A kinds-only document by kind lists its first levels K1 and K2. K2's share is 30 of 10 + 30,
    // which is 75%, and Command2 is disabled.
    void kindsOnlyByKindListsTheFirstLevel()
    {
        open();
        load({{"Ｑ.K1.S", {line("a", "1", "10", "10")}}, {"Ｑ.K2", {line("b", "1", "30", "30")}}}, true);
        onEachShow({[&](frmCal *c) {
            QCOMPARE(c->hfgC->TextMatrix(0, 1), QStringLiteral("       工    種"));
            QCOMPARE(c->hfgC->TextMatrix(1, 1), QStringLiteral("K1"));
            QCOMPARE(c->hfgC->TextMatrix(2, 6), QStringLiteral("75%"));
            QVERIFY(!c->Command2->isEnabled());
            c->close();
        }});
        w->mCalT_Click();
        QCOMPARE(stepsDone, 1);
    }

    void switchingViewsRunsTheOtherCommand()
    {
        open();
        load(areaDocument());
        QStringList kinds;
        // Command1 in the by-area view opens the by-kind view, a second showing. There Command2
        // goes back to by area, a third one.
        onEachShow({[](frmCal *c) { QTest::mouseClick(c->Command1, Qt::LeftButton); },
                    [&](frmCal *c) {
                        kinds << c->hfgC->TextMatrix(0, 1) << c->hfgC->TextMatrix(1, 1) << c->hfgC->TextMatrix(2, 1);
                        QVERIFY(c->Command2->isEnabled());
                        QTest::mouseClick(c->Command2, Qt::LeftButton);
                    },
                    [](frmCal *c) {
                        QCOMPARE(c->hfgC->TextMatrix(1, 1), QStringLiteral("A"));
                        c->close();
                    }});
        w->mCalA_Click();
        // The third step is awaited with QTRY_COMPARE until all three have run.
        QTRY_COMPARE(stepsDone, 3);
        QCOMPARE(kinds, (QStringList{"       工    種", "K", "L"}));
    }

    // Areas without lines give only the header and one empty row.
    void emptyGroupsLeaveOneEmptyRow()
    {
        open();
        // areas without lines
        load({{"Ｑ.A", {}}, {"Ｑ.B.K", {}}});
        onEachShow({[](frmCal *c) {
            QCOMPARE(c->hfgC->Rows(), 2);
            QCOMPARE(gridRow(c, 1), QStringList(6));
            c->close();
        }});
        w->mCalT_Click();
        QCOMPARE(stepsDone, 1);
    }

    // By kind the grid has K, L, a group C for area C's own lines, and the total. The three groups
    // add up to the total's subtotal and cost, and their shares 35% + 30% + 35% make 100.
    void byKindRowsAddUpToTheTotal()
    {
        open();
        // area C holds its lines itself, without a work kind: it gets a row of its own
        load(areaDocument());
        QList<QStringList> rows;
        onEachShow({[&](frmCal *c) {
            for (int r = 1; r < c->hfgC->Rows(); ++r)
                rows << gridRow(c, r);
            c->close();
        }});
        w->mCalT_Click();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[2].mid(0, 4), (QStringList{"C", "350", "300", "50"}));
        double sum = 0, cost = 0, shares = 0;
        for (const QStringList &r : rows.mid(0, 3)) {
            sum += r[1].toDouble();
            cost += r[2].toDouble();
            // chopped(1) removes the % sign before the share is summed.
            shares += r[5].chopped(1).toDouble();
        }
        QCOMPARE(rows[3][0], StatGrid::TotalCaption);
        QCOMPARE(sum, rows[3][1].toDouble());
        QCOMPARE(cost, rows[3][2].toDouble());
        QCOMPARE(shares, 100.0);
    }

    void rightsHideColumns_data()
    {
        QTest::addColumn<int>("rights");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("no price") << 0x0FFE << QList<int>{1, 3};
        QTest::newRow("no cost") << 0x0FFD << QList<int>{1, 2};
        QTest::newRow("neither") << 0x0FFC << QList<int>{1};
    }
    // A column counts as shown when its width is above zero.
    void rightsHideColumns()
    {
        QFETCH(int, rights);
        QFETCH(QList<int>, shown);
        open(qint16(rights));
        load(areaDocument());
        QList<int> visible;
        onEachShow({[&](frmCal *c) {
            for (int col = 1; col < 7; ++col)
                if (c->hfgC->colWidth(col) > 0)
                    visible << col;
            c->close();
        }});
        w->mCalA_Click();
        QCOMPARE(visible, shown);
    }

    // With leaf Ｑ.A shown, the statistics command shows the root, moves the unnamed line with an
    // amount last and drops the entirely empty trailing line. The grid's subtotal is 5 + 7 = 12.
    void unnamedLinesOfTheShownLeafGoLast()
    {
        open();
        load({{"Ｑ.A", {line("a", "1", "5", "5"), line("", "1", "7", "7"), line("b"), line("")}}});
        w->ShowNode(drive(*w).doc().tree.find(P("Ｑ.A")));
        onEachShow({[](frmCal *c) {
            QCOMPARE(c->hfgC->TextMatrix(1, 2), QStringLiteral("12"));
            c->close();
        }});
        w->mCalA_Click();
        QCOMPARE(drive(*w).doc().ShownPath, RootName);
        QStringList items, amounts;
        for (const GridRow &r : *drive(*w).doc().hfgB.block(P("Ｑ.A"))) {
            items << r[LineCol::Item];
            amounts << r[LineCol::Amount];
        }
        // the entirely empty trailing line is gone, the unnamed one with an amount stays
        QCOMPARE(items, (QStringList{"a", "b", ""}));
        QCOMPARE(amounts, (QStringList{"5", "", "7"}));
    }

    void printWritesTheShownColumns()
    {
        open(0x0FFE);   // no price right
        load(areaDocument());
        // The print goes to a workbook. XDG_CACHE_HOME points into the fixture folder, so the file
        // lands there.
        qputenv("VOSK_SPREADSHEET", "true");
        qputenv("XDG_CACHE_HOME", fx->file("cache").toUtf8());
        onEachShow({[](frmCal *c) {
            QTest::mouseClick(c->Command3, Qt::LeftButton);
            // ani is hidden again once the print has finished.
            QVERIFY(c->ani->isHidden());
            c->close();
        }});
        w->mCalA_Click();
        qunsetenv("VOSK_SPREADSHEET");
        // The cache folder is read while XDG_CACHE_HOME still points into the fixture.
        const QStringList written = QDir(Workbook::cacheFolder()).entryList({"*.xlsx"});
        qunsetenv("XDG_CACHE_HOME");
        QCOMPARE(written.size(), 1);
        Workbook book;
        QVERIFY(book.open(fx->file("cache/vosk3/workbooks/") + written[0]));
        // Sheet columns follow the grid's. Without the price right, the subtotal in column 2 and
        // the share in column 6 stay empty.
        const Worksheet sheet = book.sheet(1);
        QCOMPARE(sheet.text(1, 1), QStringLiteral("       區    域"));
        QCOMPARE(sheet.text(1, 3), QStringLiteral("成本複計"));
        QCOMPARE(sheet.text(2, 1), QStringLiteral("A"));
        QCOMPARE(sheet.text(2, 3), QStringLiteral("360"));
        QCOMPARE(sheet.text(5, 1), QStringLiteral(" 合 計 "));
        // hidden columns stay empty
        QCOMPARE(sheet.text(1, 2), QString());
        QCOMPARE(sheet.text(2, 2), QString());
        QCOMPARE(sheet.text(2, 6), QString());
    }

    // Six long area names with equal lines give each area 17%, one sixth rounded. The workbook
    // converted to PDF has one page, headings at least 7.5 high, and each share within 2 of its
    // name's line.
    void printFitsOnePageWide()
    {
        // Printed through LibreOffice, every column stands on the page of its heading and
        // each group's figures beside its name, at a readable size.
        for (const char *tool : {"soffice", "pdfinfo", "pdftotext"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                VOSK_SKIP_UNLESS_CI(qPrintable(QStringLiteral("%1 is not installed (scripts/setup)").arg(QLatin1String(tool))));
        open();
        QList<LeafBlock> blocks;
        const QStringList areas{"主臥室更衣間及衛浴", "客廳及餐廳", "廚房", "兒童房", "書房", "陽台及後陽台"};
        for (const QString &area : areas)
            blocks.append({QStringLiteral("Ｑ.") + area + QStringLiteral(".系統櫃"),
                           {line("N", "3", "4115123", "12345369", "2000000", "6000000", "2.0576")}});
        load(blocks);
        qputenv("VOSK_SPREADSHEET", "true");
        qputenv("XDG_CACHE_HOME", fx->file("cache").toUtf8());
        onEachShow({[](frmCal *c) {
            QTest::mouseClick(c->Command3, Qt::LeftButton);
            c->close();
        }});
        w->mCalA_Click();
        qunsetenv("VOSK_SPREADSHEET");
        const QString folder = Workbook::cacheFolder();
        qunsetenv("XDG_CACHE_HOME");
        const QStringList written = QDir(folder).entryList({"*.xlsx"});
        QCOMPARE(written.size(), 1);
        // The PDF is written beside the workbook, under the workbook's base name.
        QVERIFY(PdfPages::convert({folder + '/' + written[0]}, folder));
        const QString pdf = folder + '/' + QFileInfo(written[0]).completeBaseName() + QStringLiteral(".pdf");
        QCOMPARE(PdfPages::pageCount(pdf), 1);
        const QList<PdfPages::Word> words = PdfPages::words(pdf, 1);
        auto find = [&](const QString &text) {
            for (const PdfPages::Word &w : words)
                if (w.text == text)
                    return w.box;
            return QRectF();
        };
        for (const char *heading : {"區", "小", "成本複計", "毛", "平均比例", "佔總價比"})
            QVERIFY2(find(QString::fromUtf8(heading)).height() >= 7.5, heading);
        // every group's share on the line of its name
        for (const QString &area : areas) {
            const QRectF name = find(area);
            QVERIFY2(name.isValid(), qPrintable(area));
            bool share = false;
            for (const PdfPages::Word &w : words)
                share |= w.text == QStringLiteral("17%") && qAbs(w.box.center().y() - name.center().y()) < 2;
            QVERIFY2(share, qPrintable(area));
        }
    }

    void printWithoutSpreadsheetRefuses()
    {
        open();
        load(areaDocument());
        // With the spreadsheet set to none, Command3 shows the warning and writes nothing.
        qputenv("VOSK_SPREADSHEET", "none");
        DialogScript script;
        script.expectMessage(QStringLiteral("系統偵測無 Excel\r\n無法列印")).withIcon(Dialogs::Icon::Warning);
        onEachShow({[](frmCal *c) {
            QTest::mouseClick(c->Command3, Qt::LeftButton);
            c->close();
        }});
        w->mCalA_Click();
        qunsetenv("VOSK_SPREADSHEET");
        QVERIFY(script.verify());
    }

    // The report menu's first group: K when grouping 2 takes the areas out of an area document, A
    // when a kinds-only document is grouped by its first level.
    void reportMenuFillsTheTables_data()
    {
        QTest::addColumn<bool>("kindsOnly");
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QString>("firstGroup");
        QTest::newRow("area document") << false << 2 << "K";
        QTest::newRow("kinds only") << true << 1 << "A";
    }
    void reportMenuFillsTheTables()
    {
        QFETCH(bool, kindsOnly);
        QFETCH(int, grouping);
        QFETCH(QString, firstGroup);
        open();
        load(areaDocument(), kindsOnly);
        w->txtCn->setText(QStringLiteral("林先生"));
        w->frmPe->cbPe[2]->setEditText(QStringLiteral("保固一年"));
        // a leaf shown: the page end still covers the whole quotation
        w->ShowNode(drive(*w).doc().tree.find(P("Ｑ.B.K.S")));
        drive(*w).PrintAreaFrontPage() = true;
        w->mP->popup(w->mapToGlobal(QPoint(10, 10)));   // opening the menu fills the tables
        w->mP->hide();
        QCOMPARE(drive(*w).PrintGrouping(), qint16(grouping));
        QVERIFY(!drive(*w).PrintAreaFrontPage());
        QCOMPARE(drive(*w).doc().ShownPath, RootName);
        const Database report = Database::open(fx->file(Config::ReportDbFile), QString(), nullptr);
        QCOMPARE(report.query("SELECT cn FROM phead", {}, IgnoreDbError).text(0), QStringLiteral("林先生"));
        const Recordset fp = report.query("SELECT * FROM pfp ORDER BY rowid", {}, IgnoreDbError);
        QCOMPARE(fp.text(1), firstGroup);
        // The remark of cbPe[2] prints with the number 3 in front.
        QCOMPARE(report.query("SELECT remark FROM ps2", {}, IgnoreDbError).text(0), QStringLiteral("3. 保固一年"));
        QCOMPARE(report.query("SELECT amount FROM pfp WHERE item = '    合  計'", {}, IgnoreDbError).text(0), QStringLiteral("1,000"));
        // the group rows add up to 合計, area C without a work kind included
        double groups = 0;
        // Group rows, those with unit 式, have their thousands separators removed and add up to the
        // total, area C included.
        for (Recordset rs = report.query("SELECT amount FROM pfp WHERE unit = '式'", {}, IgnoreDbError); !rs.eof(); rs.moveNext())
            groups += rs.text(0).remove(',').toDouble();
        QCOMPARE(groups, 1000.0);
        QCOMPARE(report.query("SELECT COUNT(*) FROM pbody", {}, IgnoreDbError).field(0).toInt() % 34, 33);
        QCOMPARE(report.query("SELECT item FROM pbody ORDER BY rowid", {}, IgnoreDbError).text(0), firstGroup);

        // each item shows its report in the preview window
        for (QAction *item : {w->mPfp, w->mPdt}) {
            QVERIFY(item->isEnabled());
            item->trigger();
            auto *preview = w->findChild<QPrintPreviewDialog *>(QStringLiteral("ReportPreview"));
            QVERIFY(preview);
            QTRY_VERIFY(preview->isVisible());
            preview->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!w->findChild<QPrintPreviewDialog *>(QStringLiteral("ReportPreview")));
        }
    }

    void missingLayoutIsReported()
    {
        open();
        load(areaDocument());
        // Without the layout file fp.rpt, the front page report tells a critical message.
        QVERIFY(QFile::remove(fx->file("fp.rpt")));
        DialogScript script;
        script.expectMessage(QStringLiteral("找不到報表檔")).containing().withIcon(Dialogs::Icon::Critical);
        w->mPfp->trigger();
        QVERIFY(script.verify());
    }
};

VOSK_TEST_MAIN(TestStatsWindow)
#include "test_stats_window.moc"
