// The quotation window driven as a user: the tree's menus act on the node shown, the
// picker offers the right names, the area print entries follow the kinds-only state.
#include "platform/tree/TreeView.h"
#include "quotation/editor/frmPe.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "quotation/editor/QuoteFormats.h"
#include "quotation/files/QuoteDocument.h"
#include "shell/Config.h"
#include "shell/SharedState.h"
#include "InkRows.h"
#include "QuoteWindowFixture.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QFile>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QThread>

using Dialogs::Answer;

static QString P(const QString &dotted)
{
    // Builds the same separated paths the window shows, such as the path written literally in the
    // delete question below, so the two spellings must agree.
    return QString(dotted).replace(QLatin1Char('.'), QChar(0x2027));
}

static void addVocabulary()
{
    // The tables live in the shared main database, so each run empties them before inserting, and
    // every test starts from the same rows whatever an earlier test added. Database errors are
    // ignored.
    const Database &db = Shared.MainDb;
    db.execute(R"(CREATE TABLE IF NOT EXISTS "別" ("k_id" INTEGER, "k" TEXT))", {}, IgnoreDbError);
    db.execute(R"(CREATE TABLE IF NOT EXISTS "k2a" ("k" TEXT, "a" TEXT, "sort" INTEGER))", {}, IgnoreDbError);
    db.execute(R"(CREATE TABLE IF NOT EXISTS "種" ("t_id" INTEGER, "t" TEXT))", {}, IgnoreDbError);
    db.execute(R"(DELETE FROM "別")", {}, IgnoreDbError);
    db.execute(R"(DELETE FROM "k2a")", {}, IgnoreDbError);
    db.execute(R"(DELETE FROM "種")", {}, IgnoreDbError);
    db.execute(R"(INSERT INTO "別" ("k_id", "k") VALUES (1, '住宅'))", {}, IgnoreDbError);
    int i = 0;
    for (const char *a : {"客廳", "臥室", "廚房", "客廳"})   // a repeated area is listed once
        db.execute(R"(INSERT INTO "k2a" ("k", "a", "sort") VALUES ('住宅', ?, ?))",
                   {QString::fromUtf8(a), ++i}, IgnoreDbError);
    i = 0;
    // Three kinds in this order; the kind picker lists whichever of them a node does not already
    // hold.
    for (const char *t : {"木作", "油漆", "水電"})
        db.execute(R"(INSERT INTO "種" ("t_id", "t") VALUES (?, ?))", {++i, QString::fromUtf8(t)}, IgnoreDbError);
}

static QStringList listed(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

class TestQuoteWindow : public QObject {
    Q_OBJECT

    QuoteWindowFixture window;
    // These references follow whatever the fixture holds, so after each open() they reach the new
    // window.
    std::unique_ptr<ProgramFolderFixture> &fx = window.fx;
    std::unique_ptr<frmQ> &w = window.w;

    // By default the window opens with all rights; columnsFollowRights passes smaller values.
    void open(qint16 rights = 0x0FFF) { window.open(rights, addVocabulary); }

    // Keys go where a user's keys go: to the widget that has the focus.
    static void type(const QString &text) { typeIntoFocus(text); }
    static void key(Qt::Key k) { keyIntoFocus(k); }
    // Rows count from 1 as in GTxM. Scrolling first puts the cell inside the viewport, so the
    // click lands on it.
    void cellPress(int row, int col)
    {
        const QModelIndex i = w->hfgQ->model()->index(row - 1, col);
        w->hfgQ->scrollTo(i);
        QTest::mouseClick(w->hfgQ->viewport(), Qt::LeftButton, {}, w->hfgQ->visualRect(i).center());
    }

    // A right press on the node, as the user makes it.
    void rightPress(const QString &key)
    {
        QTreeWidgetItem *item = w->tv->node(key);
        QVERIFY2(item, qPrintable(key));
        w->tv->scrollToItem(item);
        QTest::mouseClick(w->tv->viewport(), Qt::RightButton, {},
                          w->tv->visualItemRect(item).center());
        // The right press must open the tree menu, or the menu checks that follow would mean
        // nothing.
        QVERIFY(w->mTV->isVisible());
    }

    void leftPress(const QString &key)
    {
        QTreeWidgetItem *item = w->tv->node(key);
        w->tv->scrollToItem(item);
        QTest::mouseClick(w->tv->viewport(), Qt::LeftButton, {},
                          w->tv->visualItemRect(item).center());
    }

    // Chooses a tree menu entry on `key` and confirms the names in the picker.
    void pick(const QString &key, QAction *command, const QStringList &names)
    {
        rightPress(key);
        QVERIFY(command->isEnabled());
        // The entry is triggered directly, not clicked, so the menu opened by the right press is
        // closed by hand first.
        w->mTV->hide();
        command->trigger();
        QVERIFY(w->lstAK->isVisible());
        for (const QString &n : names) {
            // Names are matched exactly and each one found is selected, so several names can be
            // confirmed in one pick.
            const auto found = w->lstAK->findItems(n, Qt::MatchExactly);
            QVERIFY2(!found.isEmpty(), qPrintable(n));
            found.first()->setSelected(true);
        }
        w->mADakO->trigger();
    }

    void typeLines(const QStringList &items)
    {
        QList<GridRow> rows;
        for (const QString &item : items) {
            GridRow r = emptyGridRow();
            r[LineCol::Item] = item;
            rows << r;
        }
        // The rows go into the shown view through the driver, not cell by cell.
        drive(*w).setLines(rows);
    }

private slots:
    void cleanup()
    {
        // Runs after every test function and closes the window, so the next test opens a fresh
        // one.
        window.close();
    }

    void loadsAsNewAreaDocument()
    {
        open();
        QCOMPARE(w->windowTitle(), QStringLiteral("報價系統\t- 新報價單"));
        QVERIFY(w->isMaximized());
        QCOMPARE(w->lbPath->text(), QStringLiteral("Ｑ"));
        QCOMPARE(w->txtCn->text(), QStringLiteral("新客戶"));
        QCOMPARE(w->txtQD->text(), QuoteDate(QDate::currentDate()));
        QCOMPARE(w->txtNo->text(), QuoteNumber(w->txtQD->text()));
        QCOMPARE(w->tv->nodeCount(), 1);
        QVERIFY(!w->frmPe->isVisible());
        QVERIFY(w->cmdPe->isVisible());
        QCOMPARE(w->hfgQ->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("   品      名 "));
        // The lone root counts as a leaf, so the path column 1 is hidden; column 6 stays visible
        // with all rights.
        QVERIFY(w->hfgQ->isColumnHidden(1));              // a leaf view
        QVERIFY(!w->hfgQ->isColumnHidden(6));
        for (QAction *a : w->AreaPrintEntries())
            QVERIFY(a->isEnabled());
        // QuoteDate writes 12 September 2002 as 91/09/12, and QuoteNumber turns that date into
        // 910912_.
        QCOMPARE(QDate(2002, 9, 12).isValid() ? QuoteDate(QDate(2002, 9, 12)) : QString(),
                 QStringLiteral("91/09/12"));
        QCOMPARE(QuoteNumber("91/09/12"), QStringLiteral("910912_"));
    }

    void rootMenuOffersAreasAndKinds()
    {
        open();
        rightPress("Ｑ");
        QVERIFY(w->mAddA->isEnabled());
        QVERIFY(w->mAddT->isEnabled());
        QVERIFY(!w->mDelN->isEnabled());
        QVERIFY(!w->mInsN->menuAction()->isEnabled());
        w->mTV->hide();
        w->mAddA->trigger();
        QCOMPARE(listed(w->lstAK), QStringList({"???...", "客廳", "臥室", "廚房"}));
        QCOMPARE(w->lstAK->x(), w->tv->x() + w->tv->width());
    }

    // The rows of 加入 stand apart in the list's Ming face: no glyph touches the next
    // row's, and the highlighted row's glyphs are whole, two clear pixel lines above and
    // below the tallest of them.
    // Likewise the cell editors' lists: the item list (F4 in 品名) and the 規格, 單位, 比例
    // and 備註 drop-downs; and the header's drop-downs.
    void pickListRowsStandClear_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("tree picker") << "lstAK";
        QTest::newRow("item list") << "Ls";
        QTest::newRow("details") << "cbD";
        QTest::newRow("units") << "cbU";
        QTest::newRow("ratios") << "cbS";
        QTest::newRow("remarks") << "cbPs";
        QTest::newRow("project names") << "cbEcn";
        QTest::newRow("salespeople") << "cbSal";
        QTest::newRow("categories") << "cbK";
    }
    void pickListRowsStandClear()
    {
        QFETCH(QString, list);
        // In the program's own font.
        const QFont before = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("AR PL UMing TW"), 9));
        auto restore = qScopeGuard([&before] { QApplication::setFont(before); });
        window.open(0x0FFF, [] {
            addVocabulary();
            const Database &db = Shared.MainDb;
            // One counter runs across every insert, so sort values keep rising from table to
            // table.
            int i = 0;
            for (const char *item : {"木地板", "天花板", "系統櫃"})
                QVERIFY(db.insertRow("t2w", {QStringLiteral("木作"), QString::fromUtf8(item), ++i, QStringLiteral("坪"), 100, 1.2},
                                     IgnoreDbError));
            for (const char *unit : {"坪", "尺", "式"})
                QVERIFY(db.execute(R"(INSERT INTO "u" ("u", "sort") VALUES (?, ?))", {QString::fromUtf8(unit), ++i}, IgnoreDbError));
            for (const char *ratio : {"1.2", "1.3", "1.5"})
                QVERIFY(db.execute(R"(INSERT INTO "sc" ("sc", "sort") VALUES (?, ?))", {QString::fromUtf8(ratio), ++i}, IgnoreDbError));
            for (const char *remark : {"實際數量計價", "另計", "含工帶料"})
                QVERIFY(db.execute(R"(INSERT INTO "Qps" ("ps", "sort") VALUES (?, ?))", {QString::fromUtf8(remark), ++i}, IgnoreDbError));
            for (const char *detail : {"雙面貼皮", "實木封邊", "烤漆"})
                QVERIFY(db.insertRow("w2d", {QStringLiteral("木地板"), QString::fromUtf8(detail), 100, ++i}, IgnoreDbError));
            for (const char *project : {"林宅新建工程", "陳宅翻修", "辦公室裝修"})
                QVERIFY(db.execute(R"(INSERT INTO "案" ("案", "sort") VALUES (?, ?))", {QString::fromUtf8(project), ++i}, IgnoreDbError));
            for (const char *name : {"王小明", "陳美麗", "林志豪"})
                QVERIFY(db.execute(R"(INSERT INTO "員工" ("員工編號", "中文姓名") VALUES (?, ?))",
                                   {QString::number(++i), QString::fromUtf8(name)}, IgnoreDbError));
            QVERIFY(db.execute(R"(INSERT INTO "別" ("k_id", "k") VALUES (2, '商業'), (3, '辦公'))", {}, IgnoreDbError));
        });
        QAbstractItemView *view = nullptr;
        QComboBox *box = nullptr;
        // The tree picker and the header's boxes can be opened straight away. The cell lists first
        // need an area, a kind under it and that leaf shown.
        if (list == QLatin1String("lstAK")) {
            rightPress("Ｑ");
            w->mTV->hide();
            w->mAddA->trigger();
            view = w->lstAK;
        } else if (list == QLatin1String("cbEcn") || list == QLatin1String("cbSal") || list == QLatin1String("cbK")) {
            box = w->findChild<QComboBox *>(list);
            QVERIFY(box && box->isVisible());
            box->showPopup();
            QVERIFY(QTest::qWaitForWindowExposed(box->view()->window()));
            view = box->view();
        } else {
            pick("Ｑ", w->mAddA, {"客廳"});
            pick(P("Ｑ.客廳"), w->mAddT, {"木作"});
            QTreeWidgetItem *leaf = w->tv->node(P("Ｑ.客廳.木作"));
            QVERIFY(leaf);
            QTest::mouseClick(w->tv->viewport(), Qt::LeftButton, {}, w->tv->visualItemRect(leaf).center());
            QCOMPARE(w->lbPath->text(), P("Ｑ.客廳.木作"));
            // The detail box offers the details of the row's item, so an item is first chosen from
            // the F4 list to give it rows.
            if (list == QLatin1String("cbD")) {   // the details are the picked item's
                cellPress(1, LineCol::Item);
                keyIntoFocus(Qt::Key_F4);
                QVERIFY(w->Ls->isVisible() && w->Ls->count() > 0);
                QTest::mouseClick(w->Ls->viewport(), Qt::LeftButton, {}, w->Ls->visualItemRect(w->Ls->item(0)).center());
                QCOMPARE(w->hfgQ->model()->index(0, LineCol::Item).data().toString(), QStringLiteral("木地板"));
            }
            const int col = list == QLatin1String("Ls") ? LineCol::Item
                : list == QLatin1String("cbD")          ? LineCol::Spec
                : list == QLatin1String("cbU")          ? LineCol::Unit
                : list == QLatin1String("cbS")          ? LineCol::Ratio
                                                        : LineCol::Remark;
            cellPress(1, col);
            if (list == QLatin1String("Ls")) {
                keyIntoFocus(Qt::Key_F4);
                view = w->Ls;
            } else {
                box = w->findChild<QComboBox *>(list);
                QVERIFY(box && box->isVisible());
                box->showPopup();
                QVERIFY(QTest::qWaitForWindowExposed(box->view()->window()));
                view = box->view();
            }
        }
        QVERIFY(view->isVisible());
        // At least three rows are needed so the checked rows have neighbours. rowsInkProblem
        // returns an empty string when the rows pass, and otherwise the failure text.
        QVERIFY(view->model()->rowCount() >= 3);
        const QString problem = rowsInkProblem(view, 1, 2);
        // The popup is closed before the verdict so that a failure does not leave it open over
        // later tests.
        if (box)
            box->hidePopup();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The header's category box shows its longest category whole; the number box beside
    // it still shows its whole number, and neither lies over the other or the captions.
    void categoryBoxShowsItsCategoriesWhole()
    {
        window.open(0x0FFF, [] {
            addVocabulary();
            QVERIFY(Shared.MainDb.execute(R"(INSERT INTO "別" ("k_id", "k") VALUES (2, '商業空間'))", {}, IgnoreDbError));
        });
        // The edit field's rectangle is computed as the style lays it out for an editable box, so
        // each category's text width can be checked against the space actually shown.
        QStyleOptionComboBox option;
        option.initFrom(w->cbK);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QRect field = w->cbK->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                            QStyle::SC_ComboBoxEditField, w->cbK);
        for (int i = 0; i < w->cbK->count(); ++i)
            QVERIFY2(field.width() >= w->cbK->fontMetrics().horizontalAdvance(w->cbK->itemText(i)),
                     qPrintable(w->cbK->itemText(i)));
        // Eight pixels are left for the line edit's frame and margins.
        QVERIFY2(w->txtNo->width() - 8 >= w->txtNo->fontMetrics().horizontalAdvance(w->txtNo->text()),
                 qPrintable(w->txtNo->text()));
        // The header widgets must run left to right without overlapping: category box, number
        // caption, number box, address caption.
        QVERIFY(w->cbK->geometry().right() < w->lbNo->x());
        QVERIFY(w->lbNo->geometry().right() < w->txtNo->x());
        QVERIFY(w->txtNo->geometry().right() < w->lbAddr->x());
    }

    void rightPressShowsAndActsOnTheNode()
    {
        open();
        pick("Ｑ", w->mAddA, {"客廳", "臥室"});
        QCOMPARE(w->tv->nodeCount(), 3);
        // After a pick the first new node is shown, here 客廳, and the picker closes.
        QCOMPARE(w->lbPath->text(), P("Ｑ.客廳"));        // the first new node
        QVERIFY(!drive(*w).doc().KindsOnly);
        QVERIFY(!w->lstAK->isVisible());

        typeLines({"天花板"});
        // The right press also shows 臥室, which first stores 客廳's typed line in the buffer.
        rightPress(P("Ｑ.臥室"));                          // stores 客廳, shows 臥室
        QCOMPARE(w->lbPath->text(), P("Ｑ.臥室"));
        QCOMPARE(w->hfgQ->model()->rowCount(), 1);
        QVERIFY(drive(*w).doc().getD(P("Ｑ.客廳")));
        w->mTV->hide();

        DialogScript script;
        // The script answers the delete question Yes and checks its icon and buttons; verify fails
        // if the dialog did not appear as expected.
        script.expectMessage("確定刪除 (Ｑ‧臥室)", Answer::Yes)
            .withIcon(Dialogs::Icon::Question).withButtons(Dialogs::Buttons::YesNo);
        w->mDelN->trigger();
        QVERIFY(script.verify());
        QVERIFY(!w->tv->node(P("Ｑ.臥室")));
        QVERIFY(w->tv->node(P("Ｑ.客廳")));
        QCOMPARE(w->lbPath->text(), QStringLiteral("Ｑ"));  // the parent is shown
        QCOMPARE(w->tv->selectedNode(), w->tv->node("Ｑ"));
        // The root view rebuilt after the delete still lists 客廳's stored line.
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Item), QStringLiteral("天花板"));
    }

    void codeSelectionShowsNothingButArrowKeysDo()
    {
        open();
        pick("Ｑ", w->mAddA, {"客廳", "臥室"});
        leftPress(P("Ｑ.客廳"));
        // Selecting a node from code changes nothing shown; only the user's presses and arrow keys
        // show a node.
        w->tv->select(P("Ｑ.臥室"));
        QCOMPARE(w->lbPath->text(), P("Ｑ.客廳"));
        leftPress(P("Ｑ.客廳"));
        QCOMPARE(QApplication::focusWidget(), w->tv);
        key(Qt::Key_Down);
        QCOMPARE(w->lbPath->text(), P("Ｑ.臥室"));
        QCOMPARE(drive(*w).doc().SelectedKey, P("Ｑ.臥室"));
    }

    void pickerListsTheRightCandidates()
    {
        open();
        pick("Ｑ", w->mAddA, {"客廳"});
        // Picking two kinds shows the first of them and expands the area.
        pick(P("Ｑ.客廳"), w->mAddT, {"木作", "油漆"});
        QCOMPARE(w->lbPath->text(), P("Ｑ.客廳.木作"));
        QVERIFY(w->tv->node(P("Ｑ.客廳"))->isExpanded());

        rightPress(P("Ｑ.客廳"));
        QVERIFY(!w->mAddA->isEnabled());
        QVERIFY(w->mInsA->isEnabled());
        QVERIFY(!w->mInsT->isEnabled());
        w->mTV->hide();
        w->mAddT->trigger();
        QCOMPARE(listed(w->lstAK), QStringList({"???...", "水電"}));

        rightPress(P("Ｑ.客廳.油漆"));
        QVERIFY(!w->mInsA->isEnabled());
        QVERIFY(w->mInsT->isEnabled());
        w->mTV->hide();
        w->mInsT->trigger();
        QCOMPARE(listed(w->lstAK), QStringList({"水電"}));
        w->lstAK->item(0)->setSelected(true);
        w->mADakO->trigger();
        QTreeWidgetItem *area = w->tv->node(P("Ｑ.客廳"));
        // Inserting before 油漆 puts 水電 at index 1, and the right-pressed 油漆 stays shown.
        QCOMPARE(TreeView::text(area->child(1)), QStringLiteral("水電"));   // before 油漆
        QCOMPARE(w->lbPath->text(), P("Ｑ.客廳.油漆"));
    }

    void areaPrintEntriesFollowKindsOnly()
    {
        open();
        // These print entries are not area entries; their enabling must not change with KindsOnly.
        const QList<QAction *> others = {w->mPs, w->mPss, w->mPw, w->mWs, w->mPws, w->mPwsb, w->mPwc};
        QList<bool> before;
        for (QAction *a : others)
            before << a->isEnabled();
        // Adding kinds directly under the root sets KindsOnly and disables every area print entry.
        pick("Ｑ", w->mAddT, {"木作", "油漆"});
        QVERIFY(drive(*w).doc().KindsOnly);
        for (QAction *a : w->AreaPrintEntries())
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        for (int i = 0; i < others.size(); ++i)
            QCOMPARE(others[i]->isEnabled(), before[i]);

        rightPress("Ｑ");
        QVERIFY(!w->mAddA->isEnabled());
        QVERIFY(w->mAddT->isEnabled());
        QVERIFY(!w->mCalA->isEnabled());
        w->mTV->hide();

        for (const char *kind : {"木作", "油漆"}) {
            rightPress(P(QStringLiteral("Ｑ.") + QString::fromUtf8(kind)));
            w->mTV->hide();
            DialogScript script;
            script.expectMessage(QStringLiteral("確定刪除 (") + P(QStringLiteral("Ｑ.") + QString::fromUtf8(kind)) + ")", Answer::Yes);
            w->mDelN->trigger();
            QVERIFY(script.verify());
        }
        // Deleting both kinds leaves the root alone, which clears KindsOnly and enables the area
        // entries again.
        QVERIFY(!drive(*w).doc().KindsOnly);
        for (QAction *a : w->AreaPrintEntries())
            QVERIFY(a->isEnabled());
    }

    // The page-end button shows the whole quotation's total in the panel; the double
    // click on 比例: sets a ratio for every line, in the view and the buffer.
    void pageEndAndRatioCommand()
    {
        open();
        pick("Ｑ", w->mAddA, {"客廳"});
        pick(P("Ｑ.客廳"), w->mAddT, {"木作"});
        QList<GridRow> rows;
        // Each row's price is cost × ratio: 50 × 2 = 100 and 100 × 2 = 200. The amounts are 2 ×
        // 100 = 200 and 1 × 200 = 200, so the total is 400.
        for (const auto &[item, qty, cost] : {std::tuple{"天花板", "2", "50"}, {"地板", "1", "100"}}) {
            GridRow r = emptyGridRow();
            r[LineCol::Item] = item;
            r[LineCol::Qty] = qty;
            r[LineCol::Cost] = cost;
            r[LineCol::Ratio] = "2";
            RecalcAfterPick(r);
            rows << r;
        }
        drive(*w).setLines(rows);   // the labels follow the new sums by themselves
        QCOMPARE(w->lbSumT->text(), QStringLiteral("400"));

        QTest::mouseClick(w->cmdPe, Qt::LeftButton);
        QVERIFY(w->frmPe->isVisible());
        QCOMPARE(w->cmdPe->text(), QStringLiteral("頁尾備註 <<"));
        QCOMPARE(w->lbPath->text(), QStringLiteral("Ｑ"));
        QCOMPARE(w->frmPe->cbTax->currentText(), QStringLiteral("5%"));
        QCOMPARE(w->frmPe->lbNtax->text(), QStringLiteral("400"));
        // Tax at 5% of 400 is 20.
        QCOMPARE(w->frmPe->lbTax->text(), QStringLiteral("20"));

        {
            DialogScript script;
            script.expectInput("請輸入比例係數", "3");
            // Ratio 3 turns the prices into 150 and 300 and the total into 2 × 150 + 1 × 300 =
            // 600.
            QTest::mouseDClick(w->lbSc, Qt::LeftButton);
            QVERIFY(script.verify());
        }
        QCOMPARE(w->lbSumT->text(), QStringLiteral("600"));
        QTest::mouseClick(w->cmdPe, Qt::LeftButton);
        QVERIFY(!w->frmPe->isVisible());
        QCOMPARE(w->cmdPe->text(), QStringLiteral("頁尾備註 >>"));
        // The buffer took the change: the leaf shows the new prices.
        pick(P("Ｑ.客廳"), w->mAddT, {"油漆"});
        QTest::mouseClick(w->tv->viewport(), Qt::LeftButton, {},
                          w->tv->visualItemRect(w->tv->node(P("Ｑ.客廳.木作"))).center());
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Price), QStringLiteral("150"));
        QCOMPARE(w->lbSumT->text(), QStringLiteral("600"));
    }

    void moveQuestionDecidesWhereLinesGo()
    {
        open();
        pick("Ｑ", w->mAddA, {"客廳"});
        typeLines({"天花板", "地板"});
        {
            DialogScript script;
            // Answering No keeps the lines on the area and adds no kind: the tree still has only
            // the root and 客廳.
            script.expectMessage("此階層含有資料！\r\n是否要新增子階層？\r\n如果點選是,會將資料移至子階層",
                                 Answer::No).withDefault(Answer::No);
            pick(P("Ｑ.客廳"), w->mAddT, {"木作"});
            QVERIFY(script.verify());
        }
        QCOMPARE(w->tv->nodeCount(), 2);
        QVERIFY(!w->lstAK->isVisible());
        {
            DialogScript script;
            script.expectMessage("此階層含有資料！\r\n是否要新增子階層？\r\n如果點選是,會將資料移至子階層",
                                 Answer::Yes);
            // Answering Yes adds 木作 and moves both lines into it.
            pick(P("Ｑ.客廳"), w->mAddT, {"木作"});
            QVERIFY(script.verify());
        }
        QCOMPARE(w->lbPath->text(), P("Ｑ.客廳.木作"));
        QCOMPARE(w->hfgQ->model()->rowCount(), 2);
        rightPress("Ｑ");
        w->mTV->hide();
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Path), P("Ｑ.客廳.木作"));
        QVERIFY(!w->hfgQ->isColumnHidden(1));              // an inner view shows paths
        // Drill-down: a double-click on the path cell opens the leaf.
        const QModelIndex cell = w->hfgQ->model()->index(0, LineCol::Path);
        const QPoint at = w->hfgQ->visualRect(cell).center();
        // The first click selects the path cell, and the double click on it opens the leaf named
        // there.
        QTest::mouseClick(w->hfgQ->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w->hfgQ->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(w->lbPath->text(), P("Ｑ.客廳.木作"));
        QCOMPARE(w->tv->selectedNode(), w->tv->node(P("Ｑ.客廳.木作")));
    }

    // Fault: a leaf whose only line had numbers but no 品名 was emptied without a
    // question when it received a child.
    void lineWithoutItemNameIsAskedAbout()
    {
        open();
        pick("Ｑ", w->mAddA, {"客廳"});
        // Only cells other than 品名 are filled. The second value goes where Return moves the
        // editor, and the amount 200 is 2 × 100, so the row counts as holding lines.
        cellPress(1, LineCol::Qty);
        type("2");
        key(Qt::Key_Return);
        type("100");
        {
            DialogScript script;
            script.expectMessage("此階層含有資料！\r\n是否要新增子階層？\r\n如果點選是,會將資料移至子階層",
                                 Answer::Yes);
            pick(P("Ｑ.客廳"), w->mAddT, {"木作"});
            QVERIFY(script.verify());
        }
        QCOMPARE(w->lbPath->text(), P("Ｑ.客廳.木作"));
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), QStringLiteral("2"));
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Amount), QStringLiteral("200"));
        leftPress("Ｑ");
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Path), P("Ｑ.客廳.木作"));
        QCOMPARE(w->lbSumT->text(), QStringLiteral("200"));
    }

    // Fault: the autosave showed the root, closing the editor and the item list the user
    // was working in. It writes what a save writes and leaves the window as it is.
    void autosaveLeavesTheViewAlone()
    {
        open();
        // The item list offers this item under 木作, which the pick below uses.
        QVERIFY(Shared.MainDb.insertRow("t2w", {"木作", "地板", 1, "坪", 1000, 1.3}, IgnoreDbError));
        pick("Ｑ", w->mAddA, {"客廳"});
        pick(P("Ｑ.客廳"), w->mAddT, {"木作", "油漆"});
        typeLines({"天花板", "地板"});
        leftPress(P("Ｑ.客廳.油漆"));
        typeLines({"乳膠漆"});
        leftPress(P("Ｑ.客廳.木作"));          // 木作 is stored before 油漆
        cellPress(2, LineCol::Item);           // the last row: ten more rows
        type("木地板");
        QTest::mouseClick(w->c, Qt::LeftButton);
        QVERIFY(w->Ls->isVisible());
        // The two typed rows plus ten added by pressing the last row.
        const int rows = w->hfgQ->model()->rowCount();
        QCOMPARE(rows, 12);

        Shared.AutoSaveInterval = 0;
        w->TimeSv_Timer();
        // The autosave must be written while the shown leaf, the open lists and the twelve-row
        // view stay as they were.
        const QString autosave = fx->file(Config::AutoSaveFile);
        QVERIFY(QFile::exists(autosave));
        QCOMPARE(w->lbPath->text(), P("Ｑ.客廳.木作"));
        QCOMPARE(w->tv->selectedNode(), w->tv->node(P("Ｑ.客廳.木作")));
        QVERIFY(w->T->isVisible());
        QVERIFY(w->Ls->isVisible());
        QCOMPARE(w->hfgQ->model()->rowCount(), rows);
        QCOMPARE(drive(*w).doc().GTxM(2, LineCol::Item), QStringLiteral("木地板"));
        // The pick goes on where it was.
        QTest::mouseClick(w->Ls->viewport(), Qt::LeftButton, {},
                          w->Ls->visualItemRect(w->Ls->item(0)).center());
        // Picking from the list after the autosave fills the same row 2, with the unit taken from
        // the item's row.
        QCOMPARE(drive(*w).doc().GTxM(2, LineCol::Item), QStringLiteral("地板"));
        QCOMPARE(drive(*w).doc().GTxM(2, LineCol::Unit), QStringLiteral("坪"));

        // The file is the one a save writes after CommitView.
        w->TimeSv_Timer();
        QCOMPARE(w->lbPath->text(), P("Ｑ.客廳.木作"));
        QFile file(autosave);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray autosaved = file.readAll();
        const QString saved = fx->file("saved.vsk");
        {
            DialogScript script;
            script.expectSaveFile(saved);
            w->SaveDocumentAs();
            QVERIFY(script.verify());
        }
        QCOMPARE(w->lbPath->text(), QStringLiteral("Ｑ"));   // a save shows the root
        QFile savedFile(saved);
        QVERIFY(savedFile.open(QIODevice::ReadOnly));
        QCOMPARE(savedFile.readAll(), autosaved);
    }

    // Fault: a name equal to a sibling's, or holding "‧" or "|", broke keys and paths.
    void typedNamesAreChecked()
    {
        open();
        pick("Ｑ", w->mAddA, {"客廳"});
        DialogScript script;
        // The script answers the inputs in order. The duplicate name draws a warning, the bar
        // draws the rule message, and the third name is accepted.
        script.expectInput("請輸入名稱區域名稱", "客廳");
        script.expectMessage("「客廳」已經存在，請輸入其他名稱").withIcon(Dialogs::Icon::Warning);
        script.expectInput("請輸入名稱區域名稱", "陽台|後");
        script.expectMessage("名稱不可含有「‧」或「|」，請重新輸入");
        script.expectInput("請輸入名稱區域名稱", "陽台");
        pick("Ｑ", w->mAddA, {"???..."});
        QVERIFY(script.verify());
        QVERIFY(w->tv->node(P("Ｑ.陽台")));
        // Root, 客廳 and 陽台 make three nodes.
        QCOMPARE(w->tv->nodeCount(), 3);

        DialogScript cancelled;
        // A cancelled input still adds a node, under the name 未知區域.
        cancelled.expectInput("請輸入名稱區域名稱", "", true);
        pick("Ｑ", w->mAddA, {"???..."});
        QVERIFY(cancelled.verify());
        QVERIFY(w->tv->node(P("Ｑ.未知區域")));
    }

    void columnsFollowRights_data()
    {
        QTest::addColumn<int>("rights");
        QTest::addColumn<QList<int>>("hidden");
        QTest::newRow("every right") << 0x0FFF << QList<int>{};
        // By these rows, rights without the price bit hide columns 6, 7 and 10; without the cost
        // bit they hide 8, 9 and 10.
        QTest::newRow("no price") << 0x0FFE << QList<int>{6, 7, 10};
        QTest::newRow("no cost") << 0x0FFD << QList<int>{8, 9, 10};
        QTest::newRow("neither") << 0x0FFC << QList<int>{6, 7, 8, 9, 10};
    }
    void columnsFollowRights()
    {
        QFETCH(int, rights);
        QFETCH(QList<int>, hidden);
        open(qint16(rights));
        for (int col = 2; col <= 11; ++col)
            QCOMPARE(w->hfgQ->isColumnHidden(col), hidden.contains(col));
        // Column 0 shows and column 12 hides whatever the rights are.
        QVERIFY(w->hfgQ->isColumnHidden(0) == false && w->hfgQ->isColumnHidden(12));
    }

    // Fault: the toolbar ended the program although the save question was cancelled.
    // close() reports the answer, so the caller can stop.
    void cancelKeepsTheWindowOpen()
    {
        open();
        pick("Ｑ", w->mAddT, {"木作"});
        DialogScript script;
        script.expectMessage("是否儲存報價單 ?", Answer::Cancel)
            .withButtons(Dialogs::Buttons::YesNoCancel).withDefault(Answer::Yes);
        // close() returns false when the save question is cancelled, and the window and its
        // KindsOnly state stay.
        QVERIFY(!w->close());
        QVERIFY(script.verify());
        QVERIFY(w->isVisible());
        QVERIFY(drive(*w).doc().KindsOnly);
    }

    // A document nests its tree 20,000 levels deep (the reader sets no limit), with names
    // as long as a firm gives them: the window opens it, the user drills down to its leaf from the
    // root view, edits a line, saves and closes it. The model walks and frees it on a
    // small stack, one call level per node nowhere.
    void deepDocumentOpensEditsSavesAndCloses()
    {
        open();
        const int levels = 20000;
        QString path = RootName;
        // Each name is nine characters, and the counter is padded to three digits: i = 7 gives
        // "007", i = 1234 gives "234". Names repeat only at different depths, never among
        // siblings.
        for (int i = 0; i < levels; ++i)   // 9 characters a name
            path += PathSeparator + QStringLiteral("No.5王宅%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
        QuoteDocument d;
        d.customer = QStringLiteral("𠝹記工程");
        d.treePaths = {path};
        GridRow line = emptyGridRow();
        line[LineCol::Path] = path;
        line[LineCol::Item] = QStringLiteral("天花板 矽酸鈣板");
        line[LineCol::Unit] = QStringLiteral("坪");
        line[LineCol::Qty] = QStringLiteral("12.5");
        line[LineCol::Price] = QStringLiteral("1350");
        line[LineCol::Amount] = QStringLiteral("16875");
        GridRow second = line;
        second[LineCol::Item] = QStringLiteral("踢腳板");
        d.lines = {line, second};
        const QString file = fx->file(QStringLiteral("deep.vsk"));
        QVERIFY(saveQuoteDocument(file, d));

        DialogScript script;
        script.expectOpenFile(file);
        w->mOpen->trigger();
        QVERIFY(script.verify());
        QCOMPARE(drive(*w).doc().tree.leafPaths(), QStringList{path});
        // One tree item per level plus the root.
        QCOMPARE(w->tv->nodeCount(), levels + 1);
        // The root view lists the two lines of the single leaf.
        QCOMPARE(drive(*w).doc().hfgQ.size(), 2);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Path), path);

        // A double click on the leaf's path in the root view shows the leaf.
        const QPoint at = w->hfgQ->visualRect(w->hfgQ->model()->index(0, LineCol::Path)).center();
        QTest::mouseClick(w->hfgQ->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w->hfgQ->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(w->lbPath->text(), path);
        QVERIFY(drive(*w).doc().SelectedIsLeaf);
        QCOMPARE(TreeView::fullPath(w->tv->selectedNode()), path);

        const QModelIndex qty = w->hfgQ->model()->index(0, LineCol::Qty);
        QTest::mouseClick(w->hfgQ->viewport(), Qt::LeftButton, {}, w->hfgQ->visualRect(qty).center());
        QCOMPARE(QApplication::focusWidget(), w->txt);
        type(QStringLiteral("20"));
        // The new quantity 20 at price 1350 gives 27000.
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Amount), QStringLiteral("27000"));

        script.expectSaveFile(file);
        w->mSaveF->trigger();
        QVERIFY(script.verify());
        QuoteDocument back;
        QCOMPARE(loadQuoteDocument(file, &back), LoadResult::Loaded);
        QCOMPARE(back.treePaths, QStringList{path});
        QCOMPARE(back.lines.size(), 2);
        QCOMPARE(back.lines[0][LineCol::Path], path);
        QCOMPARE(back.lines[0][LineCol::Qty], QStringLiteral("20"));
        QCOMPARE(back.lines[0][LineCol::Amount], QStringLiteral("27000"));
        // The second line, not edited, comes back unchanged.
        QCOMPARE(back.lines[1], second);

        // The buffer is read before closing, so the model below can be rebuilt without the window.
        const QList<GridRow> lines = drive(*w).doc().hfgB.rows();
        script.expectMessage("是否儲存報價單 ?", Answer::No);
        QVERIFY(w->close());
        QVERIFY(script.verify());
        w.reset();

        QStringList leaves;
        qsizetype shown = 0;
        bool found = false;
        std::unique_ptr<QThread> small(QThread::create([&] {
            QuoteModel m;
            m.tree.ensurePath(path);
            m.hfgB.setRows(lines);
            // ShownPath names no node, so CommitView stores nothing and builds the root view, two
            // rows, from the buffer.
            m.ShownPath = QStringLiteral("OpenFile");
            m.CommitView();
            leaves = m.tree.leafPaths();
            shown = m.hfgQ.size();
            found = m.GetL(m.tree.root(), path) == m.tree.find(path);
            // Deleting the first child frees the whole 20,000-level chain on the same small stack.
            m.deleteNode(m.tree.root()->firstChild());
        }));
        // 256 KiB is the stack the thread gets. wait() returns true once the thread has finished.
        small->setStackSize(256 * 1024);
        small->start();
        QVERIFY(small->wait());
        QCOMPARE(leaves, QStringList{path});
        QCOMPARE(shown, 2);
        QVERIFY(found);
    }
};

VOSK_TEST_MAIN(TestQuoteWindow)
#include "test_quote_window.moc"
