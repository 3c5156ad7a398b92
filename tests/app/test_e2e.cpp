// A staff member's day with a new program folder and its starter vocabulary: a customer
// added in the customer window, a quotation built in the quotation window from the tree
// menu and the item lists, the customer picked through the real customer window, the
// quotation saved, a new one started and the saved one opened again, the statistics by
// area, the report tables and their preview, and the quotation written into a workbook.
#include "TestSupport.h"

#include "platform/grid/FlexGrid.h"
#include "platform/tree/TreeView.h"
#include "platform/workbook/Workbook.h"
#include "quotation/editor/frmPe.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "QuoteWindowFixture.h"
#include "quotation/files/frmCal.h"
#include "records/frmCus.h"
#include "shell/Config.h"
#include "shell/SharedState.h"
#include "shell/frmSet.h"
#include "vocabulary/frmEng.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>

using Dialogs::Answer;

// Turns a dotted path into a tree key by replacing each ASCII dot with U+2027, the separator the
// tree's keys use: P("Ｑ.客廳") gives "Ｑ‧客廳".
static QString P(const QString &dotted)
{
    return QString(dotted).replace(QLatin1Char('.'), QChar(0x2027));
}

// The fixture clears the vocabulary; a new firm starts with the installed one.
static void restoreStarterVocabulary()
{
    // The script is read from the program's Qt resources. If it fails to open, the QVERIFY records
    // the failure and returns from this helper before any statement runs.
    QFile f(QStringLiteral(":/sql/main-data.sql"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Matches only statements that begin a line and insert into one of the five vocabulary tables.
    // Inserts into any other table in the script are skipped, so the customers and settings that
    // the test adds itself are left alone.
    static const QRegularExpression vocabularyInsert(
        QStringLiteral(R"re(^INSERT INTO "(別|種|k2a|t2w|w2d)")re"));
    // The split on '\n' assumes each statement stands on a single line. trimmed() drops the
    // trailing whitespace, including a '\r', and chopped(1) then removes the statement's final
    // terminator before it is executed; the failing line is printed with the failure.
    for (const QString &line : QString::fromUtf8(f.readAll()).split('\n'))
        if (vocabularyInsert.match(line).hasMatch())
            QVERIFY2(Shared.MainDb.execute(line.trimmed().chopped(1), {}, IgnoreDbError), qPrintable(line));
}

// Drives the quotation window and the windows it opens through real mouse and key events. Every
// shared state it uses sits in the fixture.
class TestE2e : public QObject {
    Q_OBJECT

    QuoteWindowFixture window;
    // These are references to the fixture's own unique_ptrs, not copies. After window.open
    // replaces the folder or the window, fx and w already point at the new ones.
    std::unique_ptr<ProgramFolderFixture> &fx = window.fx;
    std::unique_ptr<frmQ> &w = window.w;

    // The item is scrolled into view first so that the centre of visualItemRect lies inside the
    // viewport; otherwise the click would land on another node or on nothing.
    void treePress(const QString &key, Qt::MouseButton button)
    {
        QTreeWidgetItem *item = w->tv->node(key);
        QVERIFY2(item, qPrintable(key));
        w->tv->scrollToItem(item);
        QTest::mouseClick(w->tv->viewport(), button, {}, w->tv->visualItemRect(item).center());
    }
    // The right click must open the tree's pop-up, which proves the node accepts commands. The
    // menu is then hidden and the command is triggered directly, so no pop-up is left open. The
    // names are selected in lstAK, and mADakO confirms the choice.
    void addNodes(const QString &key, QAction *command, const QStringList &names)
    {
        treePress(key, Qt::RightButton);
        QVERIFY(w->mTV->isVisible());
        w->mTV->hide();
        command->trigger();
        for (const QString &n : names) {
            const auto found = w->lstAK->findItems(n, Qt::MatchExactly);
            QVERIFY2(!found.isEmpty(), qPrintable(n));
            found.first()->setSelected(true);
        }
        w->mADakO->trigger();
    }
    // Callers count rows from 1, as the quotation's lines are numbered, while the model counts
    // from 0. So cell(1, c) is model row 0.
    QPoint cell(int row, int col)
    {
        const QModelIndex i = w->hfgQ->model()->index(row - 1, col);
        w->hfgQ->scrollTo(i);
        return w->hfgQ->visualRect(i).center();
    }
    void press(int row, int col)
    {
        QTest::mouseClick(w->hfgQ->viewport(), Qt::LeftButton, {}, cell(row, col));
    }
    // The steps run in this order: the click on the item cell opens the editor T, the button c
    // opens the list Ls, and a click on the entry must fill the cell and close T again.
    void pickItem(int row, const QString &item)
    {
        press(row, LineCol::Item);
        QVERIFY(w->T->isVisible());
        QTest::mouseClick(w->c, Qt::LeftButton);
        QVERIFY(w->Ls->isVisible());
        const auto found = w->Ls->findItems(item, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(item));
        QTest::mouseClick(w->Ls->viewport(), Qt::LeftButton, {}, w->Ls->visualItemRect(found.first()).center());
        QVERIFY(!w->T->isVisible());
    }
    void typeNumber(int row, int col, const QString &keys)
    {
        press(row, col);
        QVERIFY(w->txt->isVisible());
        QTest::keyClicks(w->txt, keys);
        QTest::keyClick(w->txt, Qt::Key_Return);   // kept; Esc would put the cell back
    }
    // Reads the document's cells, not the view's, from Item through Ratio, joined by '|'. An empty
    // cell leaves two bars side by side, as in "木作櫃||尺|…".
    QString line(int row)
    {
        QStringList cells;
        for (int c = LineCol::Item; c <= LineCol::Ratio; ++c)
            cells << drive(*w).doc().GTxM(row, c);
        return cells.join('|');
    }

    // The DialogScript must exist before frmCus is built, because building the window on an empty
    // customer table raises the expected message. Each value is inserted and then followed by Tab,
    // so the box is left and its value is taken, before cmdY saves.
    void addCustomer(const QString &name, const QString &contact)
    {
        Shared.PickMode = false;   // as the toolbar opens it
        DialogScript empty;
        empty.expectMessage("所選編號無記錄");   // a new firm has no customers yet
        frmCus cus;
        QVERIFY(empty.verify());
        cus.show();
        cus.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&cus));
        QTest::mouseClick(cus.cmdAdd, Qt::LeftButton);
        for (const auto &[box, text] : {std::pair{QStringLiteral("T2"), name}, {QStringLiteral("T24"), contact}}) {
            auto *e = qobject_cast<QLineEdit *>(cus.box(box));
            QVERIFY(e);
            e->setFocus();
            e->insert(text);   // as an input method commits it
            QTest::keyClick(e, Qt::Key_Tab);
        }
        QTest::mouseClick(cus.cmdY, Qt::LeftButton);
        QVERIFY(!cus.isEditing());
        QVERIFY(cus.close());
    }

private slots:
    // The environment variables are unset here so that the spreadsheet and cache settings of one
    // test never reach the next.
    void cleanup()
    {
        window.close();
        qunsetenv("VOSK_SPREADSHEET");
        qunsetenv("XDG_CACHE_HOME");
    }

    void quotationFromStartToWorkbook()
    {
        window.open(0x0FFF, [this] {
            restoreStarterVocabulary();
            addCustomer(QStringLiteral("林大同"), QStringLiteral("林太太"));
            // the firm's name in the settings window
            frmSet set;
            set.show();
            QVERIFY(QTest::qWaitForWindowExposed(&set));
            set.txtCo_name->insert(QStringLiteral("維斯克設計"));
            DialogScript script;
            script.expectMessage("變更完成");
            QTest::mouseClick(set.Command3, Qt::LeftButton);
            QVERIFY(script.verify());
        });
        const QString docs = window.useDocFolder();
        QCOMPARE(w->cbK->currentText(), QStringLiteral("住宅"));

        // The tree: two areas of the first category, kinds below them.
        addNodes(RootName, w->mAddA, {QStringLiteral("客廳"), QStringLiteral("廚房")});
        addNodes(P("Ｑ.客廳"), w->mAddT, {QStringLiteral("木作"), QStringLiteral("油漆")});
        addNodes(P("Ｑ.廚房"), w->mAddT, {QStringLiteral("泥作")});
        QCOMPARE(drive(*w).doc().tree.leafPaths(),
                 (QStringList{P("Ｑ.客廳.木作"), P("Ｑ.客廳.油漆"), P("Ｑ.廚房.泥作")}));

        // Lines picked from the vocabulary, a detail and quantities.
        treePress(P("Ｑ.客廳.木作"), Qt::LeftButton);
        pickItem(1, QStringLiteral("木作櫃"));
        // 5600 is 4000 × 1.4. With 含門片 the 4000 becomes 4800, so the price becomes 4800 × 1.4 =
        // 6720, and three of them give 20160 and 14400.
        QCOMPARE(line(1), QStringLiteral("木作櫃||尺|1|5600|5600|4000|4000|1.4"));
        press(1, LineCol::Spec);
        QVERIFY(w->cbD->isVisible());
        const int detail = w->cbD->findText(QStringLiteral("含門片"));
        QVERIFY(detail >= 0);
        w->cbD->setCurrentIndex(detail);
        // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the
        // signal is emitted by hand to run the window's handler.
        emit w->cbD->activated(detail);
        typeNumber(1, LineCol::Qty, "3");
        QCOMPARE(line(1), QStringLiteral("木作櫃|含門片|尺|3|6720|20160|4800|14400|1.4"));
        pickItem(2, QStringLiteral("平頂天花板"));
        treePress(P("Ｑ.客廳.油漆"), Qt::LeftButton);
        pickItem(1, QStringLiteral("乳膠漆"));
        typeNumber(1, LineCol::Qty, "10");
        treePress(P("Ｑ.廚房.泥作"), Qt::LeftButton);
        pickItem(1, QStringLiteral("貼壁磚"));
        typeNumber(1, LineCol::Qty, "2");
        // 4550 is 3500 × 1.3, and two of them give 9100 and 7000.
        QCOMPARE(line(1), QStringLiteral("貼壁磚||坪|2|4550|9100|3500|7000|1.3"));

        // The customer through the real customer window.
        QTimer::singleShot(0, this, [] {
            frmCus *cus = frmCus::openWindow();
            QVERIFY(cus && cus->isVisible());
            QVERIFY(!cus->cmd2Q->isHidden());
            // Row 1, column 2 holds the first customer's name; this is the customer added at the
            // start.
            QCOMPARE(cus->HFG->TextMatrix(1, 2), QStringLiteral("林大同"));
            const QRect r = cus->HFG->visualItemRect(cus->HFG->item(1, 2));
            QTest::mouseClick(cus->HFG->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseClick(cus->cmd2Q, Qt::LeftButton);
        });
        QTest::mouseClick(w->cmdC, Qt::LeftButton);
        QCOMPARE(w->txtCn->text(), QStringLiteral("林大同"));
        QCOMPARE(w->lbConn->text(), QStringLiteral("林太太"));

        // The page end over the whole quotation.
        QTest::mouseClick(w->cmdPe, Qt::LeftButton);
        QCOMPARE(w->lbPath->text(), RootName);
        // 43540 is the sum of the two areas' amounts that the statistics check further down: 34440
        // for 客廳 and 9100 for 廚房.
        QCOMPARE(w->lbSumT->text(), QStringLiteral("43540"));
        QCOMPARE(w->frmPe->values().total, QStringLiteral("43540"));
        QTest::mouseClick(w->cmdPe, Qt::LeftButton);

        // Saved, a new quotation, the saved one opened again.
        const QString path = docs + QStringLiteral("/林宅.vsk");
        {
            DialogScript script;
            script.expectSaveFile(path);
            w->mSaveAs->trigger();
            QVERIFY(script.verify());
        }
        QVERIFY(QFile::exists(path));
        // The rows are kept so that the file, once opened again, can be compared cell for cell
        // with what was saved.
        const QList<GridRow> saved = drive(*w).doc().hfgB.rows();
        {
            DialogScript script;   // saved: nothing to ask
            w->mNew->trigger();
            QVERIFY(script.verify());
        }
        QCOMPARE(drive(*w).doc().tree.leafPaths(), QStringList{RootName});
        // nothing of the last customer is left on the new one
        QCOMPARE(w->txtCn->text(), QStringLiteral("新客戶"));
        QCOMPARE(w->lbConn->text(), QString());
        QCOMPARE(Shared.HeaderContact, QString());
        {
            DialogScript script;   // an empty quotation is not asked about
            script.expectOpenFile(path);
            w->mOpen->trigger();
            QVERIFY(script.verify());
        }
        QCOMPARE(drive(*w).doc().hfgB.rows(), saved);
        QCOMPARE(w->txtCn->text(), QStringLiteral("林大同"));
        QCOMPARE(w->lbConn->text(), QStringLiteral("林太太"));
        QCOMPARE(w->lbSumT->text(), QStringLiteral("43540"));

        // Statistics by area.
        QStringList areas, amounts;
        // The statistics window is visible only while mCalA_Click runs. A 10 ms timer finds it,
        // stops itself so that it reads only once, copies every row after the heading row, and
        // closes the window with cmdExit so that mCalA_Click can return.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            frmCal *c = drive(*w).CalWindow();
            if (!c || !c->isVisible())
                return;
            poll.stop();
            for (int r = 1; r < c->hfgC->Rows(); ++r) {
                areas << c->hfgC->TextMatrix(r, 1);
                amounts << c->hfgC->TextMatrix(r, 2);
            }
            QTest::mouseClick(c->cmdExit, Qt::LeftButton);
        });
        poll.start(10);
        w->mCalA_Click();
        QCOMPARE(areas, (QStringList{"客廳", "廚房", " 合 計 "}));
        QCOMPARE(amounts, (QStringList{"34440", "9100", "43540"}));

        // The report tables and the front page's preview.
        w->mP->popup(w->mapToGlobal(QPoint(10, 10)));
        w->mP->hide();
        const Database report = Database::open(fx->file(Config::ReportDbFile), QString(), nullptr);
        QCOMPARE(report.query("SELECT cn FROM phead", {}, IgnoreDbError).text(0), QStringLiteral("林大同"));
        // the reports group an area document by work kind
        QCOMPARE(report.query("SELECT item FROM pfp ORDER BY rowid", {}, IgnoreDbError).text(0), QStringLiteral("木作"));
        // The label of the total row must match exactly, spaces included, and the report's amount
        // carries a thousands separator, unlike the grid's 43540.
        QCOMPARE(report.query("SELECT amount FROM pfp WHERE item = '    合  計'", {}, IgnoreDbError).text(0),
                 QStringLiteral("43,540"));
        w->mPfp->trigger();
        auto *preview = w->findChild<QPrintPreviewDialog *>(QStringLiteral("ReportPreview"));
        QVERIFY(preview);
        QTRY_VERIFY(preview->isVisible());
        preview->close();
        // Flushes the pending deleteLater calls, so that the closed preview is really gone before
        // the next steps look for windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Without a spreadsheet program the print is refused.
        qputenv("VOSK_SPREADSHEET", "none");
        {
            DialogScript script;
            script.expectMessage(QStringLiteral("系統偵測無 Excel\r\n無法列印")).withIcon(Dialogs::Icon::Warning);
            w->mPa->trigger();
            QVERIFY(script.verify());
        }

        // With one, the quotation goes into a workbook in the cache folder.
        qputenv("VOSK_SPREADSHEET", "true");
        // Pointing the cache home into the fixture's folder keeps the written workbook inside it,
        // and this is where Workbook::cacheFolder is expected to lead.
        qputenv("XDG_CACHE_HOME", fx->file("cache").toUtf8());
        {
            DialogScript script;
            // The print asks for its template through an open-file dialog, which the script
            // answers with the template in the fixture's folder.
            script.expectOpenFile(fx->file(QStringLiteral("templates/PrintQ/報價單.xlsx")));
            w->mPa->trigger();
            QVERIFY(script.verify());
        }
        QVERIFY(drive(*w).LastWorkbookPath().startsWith(Workbook::cacheFolder()));
        Workbook book;
        QVERIFY(book.open(drive(*w).LastWorkbookPath()));
        // The firm's name comes from the settings window filled in during setup. The rows that
        // follow check the areas with their amounts on sheet 1 and the kinds under the areas on
        // sheet 2.
        QCOMPARE(book.sheet(1).text(1, 1), QStringLiteral("維斯克設計"));
        QCOMPARE(book.sheet(1).text(4, 1), QStringLiteral("客戶名稱：林大同"));
        QCOMPARE(book.sheet(1).text(8, 2), QStringLiteral("客廳"));
        QCOMPARE(book.sheet(1).text(8, 5), QStringLiteral("34440"));
        QCOMPARE(book.sheet(1).text(9, 2), QStringLiteral("廚房"));
        QCOMPARE(book.sheet(2).text(8, 2), QStringLiteral("客廳"));
        QCOMPARE(book.sheet(2).text(9, 2), QStringLiteral(" 木作"));
        QCOMPARE(book.sheet(2).text(10, 2), QStringLiteral("木作櫃含門片"));   // item and detail joined

        // An item typed into the quotation goes into the vocabulary and is offered next time.
        treePress(P("Ｑ.廚房.泥作"), Qt::LeftButton);
        press(1, LineCol::Remark);   // the last row: ten more
        press(2, LineCol::Item);
        QVERIFY(w->T->isVisible());
        w->T->insert(QStringLiteral("磨石子地"));
        QTest::keyClick(w->T, Qt::Key_Return);
        QCOMPARE(drive(*w).doc().GTxM(2, LineCol::Item), QStringLiteral("磨石子地"));
        // The right click on the selector column must open mQ. The command is then triggered
        // directly, after mAdd2W is shown to be enabled for a line whose item is not in the
        // vocabulary.
        QTest::mouseClick(w->hfgQ->viewport(), Qt::RightButton, {}, cell(2, LineCol::Selector));
        QVERIFY(w->mQ->isVisible());
        w->mQ->hide();
        QVERIFY(w->mAdd2W->isEnabled());
        w->mAdd2W->trigger();
        // The new item is stored under the kind of the leaf it was typed in, 泥作.
        QCOMPARE(Shared.MainDb.query(R"(SELECT t FROM t2w WHERE w = '磨石子地')", {}, IgnoreDbError).text(0), QStringLiteral("泥作"));
        addNodes(P("Ｑ"), w->mAddA, {QStringLiteral("浴室")});
        addNodes(P("Ｑ.浴室"), w->mAddT, {QStringLiteral("泥作")});
        treePress(P("Ｑ.浴室.泥作"), Qt::LeftButton);
        pickItem(1, QStringLiteral("磨石子地"));
        {   // and the vocabulary window lists it under its kind, last
            frmEng eng;
            eng.show();
            QVERIFY(QTest::qWaitForWindowExposed(&eng));
            // Page index 1 of Tab1 holds the work items. As with cbD above, activated is emitted
            // by hand so the window loads hfgW for the chosen kind.
            eng.Tab1->setCurrentIndex(1);
            const int kind = eng.cbT->findText(QStringLiteral("泥作"));
            QVERIFY(kind >= 0);
            eng.cbT->setCurrentIndex(kind);
            emit eng.cbT->activated(kind);
            // Row 0 of hfgW is its heading, so row 1 holds the first starter item. The typed item
            // is appended after the starter entries and lands on row 3.
            QCOMPARE(eng.hfgW->TextMatrix(1, 0), QStringLiteral("地坪整平"));
            QCOMPARE(eng.hfgW->TextMatrix(3, 0), QStringLiteral("磨石子地"));
        }
    }

    // The customer window left open from the toolbar gives way to the pick window.
    void pickWhileTheCustomerWindowIsOpen()
    {
        // The QPointer becomes null once the window is deleted. Together with WA_DeleteOnClose,
        // this lets the test check that the toolbar's customer window was closed when the pick
        // began.
        QPointer<frmCus> toolbar;
        window.open(0x0FFF, [this, &toolbar] {
            addCustomer(QStringLiteral("陳美華"), QStringLiteral("陳先生"));
            Shared.PickMode = false;
            toolbar = new frmCus;
            toolbar->setAttribute(Qt::WA_DeleteOnClose);
            toolbar->show();
        });
        QTimer::singleShot(0, this, [] {
            frmCus *cus = frmCus::openWindow();
            QVERIFY(cus && cus->isVisible() && !cus->cmd2Q->isHidden());
            const QRect r = cus->HFG->visualItemRect(cus->HFG->item(1, 2));
            QTest::mouseClick(cus->HFG->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseClick(cus->cmd2Q, Qt::LeftButton);
        });
        QTest::mouseClick(w->cmdC, Qt::LeftButton);
        // The window was closed with deleteLater pending, so the deferred deletes are flushed
        // before toolbar is checked for null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!toolbar);
        QCOMPARE(w->txtCn->text(), QStringLiteral("陳美華"));
        QCOMPARE(w->lbConn->text(), QStringLiteral("陳先生"));
    }
};

VOSK_TEST_MAIN(TestE2e)
#include "test_e2e.moc"
