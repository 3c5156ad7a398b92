// A user writes a quotation of two areas and three work kinds in the quotation window:
// items picked from the vocabulary, numbers typed, a detail picked, rows copied into
// another leaf, inserted and deleted from the row pop-up, a customer picked; the totals
// come out right.
#include "EditTestViews.h"
#include "TestSupport.h"

#include "platform/tree/TreeView.h"
#include "quotation/editor/CustomerPick.h"
#include "quotation/editor/QuoteFormats.h"
#include "quotation/editor/frmQ.h"
#include "shell/SharedState.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using Dialogs::Answer;

// Tree keys join their levels with U+2027, so P turns "Ｑ.客廳" into "Ｑ‧客廳". The argument is copied
// first because replace changes its string.
static QString P(const QString &dotted)
{
    return QString(dotted).replace(QLatin1Char('.'), QChar(0x2027));
}

// One kind with two areas, three work kinds, four items with their unit, base amount and ratio,
// and one detail for 木地板 adding 200; the 案 table is emptied and given two entries. A failing
// QVERIFY here returns from this helper only, and the test calling it goes on.
static void addVocabulary()
{
    const Database &db = Shared.MainDb;
    QVERIFY(db.execute(R"(INSERT INTO "別" ("k_id", "k") VALUES (1, '住宅'))"));
    QVERIFY(db.execute(R"(INSERT INTO "k2a" ("k", "a", "sort") VALUES ('住宅', '客廳', 1), ('住宅', '臥室', 2))"));
    QVERIFY(db.execute(R"(INSERT INTO "種" ("t_id", "t") VALUES (1, '木作'), (2, '油漆'), (3, '水電'))"));
    const QList<QVariantList> items = {
        {QStringLiteral("木作"), QStringLiteral("木地板"), 1, QStringLiteral("坪"), 1000, 1.3},
        {QStringLiteral("木作"), QStringLiteral("天花板"), 2, QStringLiteral("尺"), 80, 1.5},
        {QStringLiteral("油漆"), QStringLiteral("乳膠漆"), 1, QStringLiteral("坪"), 300, 1.2},
        {QStringLiteral("水電"), QStringLiteral("插座"), 1, QStringLiteral("個"), 150, 2},
    };
    for (const QVariantList &row : items)
        QVERIFY(db.insertRow("t2w", row));
    QVERIFY(db.insertRow("w2d", {QStringLiteral("木地板"), QStringLiteral("超耐磨"), 200, 1}));
    QVERIFY(db.execute(R"(DELETE FROM "案")"));
    QVERIFY(db.execute(R"(INSERT INTO "案" ("sort", "案") VALUES (1, '住宅裝修'), (2, '店面'))"));
}

class TestEditWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> fx;
    // Both are made by open and reset by cleanup, the window before its program folder.
    std::unique_ptr<frmQ> w;

    // Each test calls open itself, with the rights it needs; the default is 0x0FFF.
    void open(qint16 rights = 0x0FFF)
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
        addVocabulary();
        Shared.UserRights = rights;
        Shared.CurrentUserName = QStringLiteral("王小明");
        w = std::make_unique<frmQ>();
        w->showMaximized();
        // Waiting for exposure makes the cell and item rectangles used for clicks valid.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void treePress(const QString &key, Qt::MouseButton button)
    {
        QTreeWidgetItem *item = w->tv->node(key);
        QVERIFY2(item, qPrintable(key));
        // Scrolling first keeps the item's rectangle inside the viewport, where the click lands.
        w->tv->scrollToItem(item);
        QTest::mouseClick(w->tv->viewport(), button, {}, w->tv->visualItemRect(item).center());
    }

    void addNodes(const QString &key, QAction *command, const QStringList &names)
    {
        treePress(key, Qt::RightButton);
        // The pop-up the right press opened is hidden, and its command is triggered directly.
        w->mTV->hide();
        command->trigger();
        for (const QString &n : names)
            w->lstAK->findItems(n, Qt::MatchExactly).first()->setSelected(true);
        w->mADakO->trigger();
    }

    QPoint cell(int row, int col)
    {
        // Test rows count from 1 and model rows from 0, so row - 1; scrolling brings the cell into
        // view before its rectangle is taken.
        const QModelIndex i = w->hfgQ->model()->index(row - 1, col);
        w->hfgQ->scrollTo(i);
        return w->hfgQ->visualRect(i).center();
    }
    void press(int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(w->hfgQ->viewport(), button, {}, cell(row, col));
    }
    // The row pop-up on a row's selector cell, then one of its entries.
    void rowMenu(int row, QAction *entry)
    {
        press(row, LineCol::Selector, Qt::RightButton);
        QVERIFY(w->mQ->isVisible());
        QVERIFY2(entry->isEnabled(), qPrintable(entry->text()));
        // The pop-up is hidden before the entry is triggered, just as a real pick would close it.
        w->mQ->hide();
        entry->trigger();
    }
    void pickItem(int row, const QString &item)
    {
        // Each step checks that the expected widget appears or goes; after the pick, the widget
        // opened by the first press must have closed.
        press(row, LineCol::Item);
        QVERIFY(w->T->isVisible());
        QTest::mouseClick(w->c, Qt::LeftButton);
        QVERIFY(w->Ls->isVisible());
        const auto found = w->Ls->findItems(item, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(item));
        QTest::mouseClick(w->Ls->viewport(), Qt::LeftButton, {}, w->Ls->visualItemRect(found.first()).center());
        QVERIFY(!w->T->isVisible());
    }
    // Opens the number editor and types over its text.
    void typeNumber(int row, int col, const QString &keys)
    {
        press(row, col);
        QVERIFY(w->txt->isVisible());
        QTest::keyClicks(w->txt, keys);
    }
    QString line(int row)
    {
        QStringList cells;
        // The document's text of the cells from the item column through the ratio column, joined
        // by '|', so a whole line is compared as one string.
        for (int c = LineCol::Item; c <= LineCol::Ratio; ++c)
            cells << w->doc.GTxM(row, c);
        return cells.join('|');
    }

private slots:
    void cleanup()
    {
        // Closing a window asks whether to save, and the script answers No; the pick installed by
        // a test is taken out with an empty install.
        if (w) {
            DialogScript script;
            script.expectMessage("是否儲存報價單 ?", Answer::No);
            w->close();
            script.verify();
        }
        w.reset();
        fx.reset();
        CustomerPick::install({});
    }

    void writesAQuotation()
    {
        open();
        addNodes("Ｑ", w->mAddA, {QStringLiteral("客廳"), QStringLiteral("臥室")});
        addNodes(P("Ｑ.客廳"), w->mAddT, {QStringLiteral("木作"), QStringLiteral("油漆")});
        addNodes(P("Ｑ.臥室"), w->mAddT, {QStringLiteral("水電")});

        // 客廳‧木作: an item with a detail, a quantity and a typed price.
        treePress(P("Ｑ.客廳.木作"), Qt::LeftButton);
        QCOMPARE(w->lbPath->text(), P("Ｑ.客廳.木作"));
        pickItem(1, QStringLiteral("木地板"));
        // The base amount 1000 × ratio 1.3 gives the price 1300; with quantity 1 the total is 1300
        // and the cost 1000.
        QCOMPARE(line(1), QStringLiteral("木地板||坪|1|1300|1300|1000|1000|1.3"));
        press(1, LineCol::Spec);
        QVERIFY(w->cbD->isVisible());
        QCOMPARE(w->cbD->count(), 1);
        w->cbD->setCurrentIndex(0);
        emit w->cbD->activated(0);
        // The detail adds 200 to the cost, giving 1200, and the price follows as 1200 × 1.3 =
        // 1560.
        QCOMPARE(line(1), QStringLiteral("木地板|超耐磨|坪|1|1560|1560|1200|1200|1.3"));
        typeNumber(1, LineCol::Qty, "-,a3");   // only the digit gets through
        QCOMPARE(w->txt->text(), QStringLiteral("3"));
        // Quantity 3 gives 3 × 1560 = 4680 and 3 × 1200 = 3600.
        QCOMPARE(line(1), QStringLiteral("木地板|超耐磨|坪|3|1560|4680|1200|3600|1.3"));
        QTest::keyClick(w->txt, Qt::Key_Return);   // on to 單價
        QCOMPARE(w->txt->text(), QStringLiteral("1560"));
        QTest::keyClicks(w->txt, "1500");
        // A typed price keeps the cost and recomputes the ratio: 1500 / 1200 = 1.25, and 3 × 1500
        // = 4500.
        QCOMPARE(line(1), QStringLiteral("木地板|超耐磨|坪|3|1500|4500|1200|3600|1.25"));
        QTest::keyClick(w->txt, Qt::Key_Return);   // 成本
        QTest::keyClick(w->txt, Qt::Key_Return);   // 比例
        QVERIFY(w->cbS->isVisible());
        QCOMPARE(w->cbS->currentText(), QStringLiteral("1.25"));
        // A press on the last row gave ten more rows; a second item below.
        QCOMPARE(w->hfgQ->model()->rowCount(), 11);
        pickItem(2, QStringLiteral("天花板"));
        // 天花板 adds 80 × 1.5 = 120 to the 4500, giving 4620, and its cost 80 brings the cost total
        // to 3680.
        QCOMPARE(w->lbSumT->text(), QStringLiteral("4620"));
        QCOMPARE(w->lbCsumT->text(), QStringLiteral("3680"));

        // Copy the first line: a left press on its selector, then the pop-up.
        press(1, LineCol::Selector);
        rowMenu(1, w->mCpq);
        QVERIFY(w->Rows.CopyFilled);

        // 客廳‧油漆
        treePress(P("Ｑ.客廳.油漆"), Qt::LeftButton);
        pickItem(1, QStringLiteral("乳膠漆"));
        typeNumber(1, LineCol::Qty, "10");
        // 10 × (300 × 1.2) = 3600, with cost 10 × 300 = 3000.
        QCOMPARE(line(1), QStringLiteral("乳膠漆||坪|10|360|3600|300|3000|1.2"));

        // 臥室‧水電: the copied line pasted, an item picked, an empty row inserted and deleted.
        treePress(P("Ｑ.臥室.水電"), Qt::LeftButton);
        rowMenu(1, w->mPstQ);
        QCOMPARE(line(1), QStringLiteral("木地板|超耐磨|坪|3|1500|4500|1200|3600|1.25"));
        press(1, LineCol::Remark);   // the last row: ten more
        pickItem(2, QStringLiteral("插座"));
        // Inserting at row 1 pushes the pasted line down to row 2; deleting row 1 brings it back
        // up.
        rowMenu(1, w->mInsQ);
        QCOMPARE(w->doc.GTxM(1, LineCol::Item), QString());
        QCOMPARE(w->doc.GTxM(2, LineCol::Item), QStringLiteral("木地板"));
        press(1, LineCol::Selector);
        rowMenu(1, w->mDelQ);
        QCOMPARE(w->doc.GTxM(1, LineCol::Item), QStringLiteral("木地板"));
        QCOMPARE(w->doc.GTxM(2, LineCol::Item), QStringLiteral("插座"));
        // The delete's selection is gone with the rows it named.
        press(1, LineCol::Selector, Qt::RightButton);
        QVERIFY(!w->mDelQ->isEnabled());
        QVERIFY(!w->mCpq->isEnabled());
        w->mQ->hide();

        // The whole quotation at the root.
        treePress("Ｑ", Qt::LeftButton);
        // The root adds all leaves: 4620 + 3600 + 4500 + 300 for 插座 (150 × 2) = 13020. The costs
        // give 3680 + 3000 + 3600 + 150 = 10430, and 13020 − 10430 = 2590.
        QCOMPARE(w->lbSumT->text(), QStringLiteral("13020"));
        QCOMPARE(w->lbCsumT->text(), QStringLiteral("10430"));
        QCOMPARE(w->lbProT->text(), QStringLiteral("2590"));
    }

    void refusalsAndEditorCell()
    {
        open();
        {
            DialogScript script;
            script.expectMessage(QStringLiteral("請在左方建立區域或工種"))
                .withCaption("Vosk3").withIcon(Dialogs::Icon::Warning);
            // Before any area or kind exists, a press on an item cell warns and opens no editor.
            press(1, LineCol::Item);
            QVERIFY(script.verify());
        }
        QVERIFY(!w->T->isVisible());
        addNodes("Ｑ", w->mAddA, {QStringLiteral("客廳")});
        addNodes(P("Ｑ.客廳"), w->mAddT, {QStringLiteral("木作"), QStringLiteral("油漆")});
        treePress(P("Ｑ.客廳"), Qt::LeftButton);
        {
            DialogScript script;
            script.expectMessage(QStringLiteral("以下還有階層 無法修改\r\n請點取最低階層\r\n再行修改 OK "))
                .withCaption("Vosk III").withIcon(Dialogs::Icon::Warning);
            // In a view with levels below it, a right press warns and shows no pop-up.
            press(1, LineCol::Selector, Qt::RightButton);
            QVERIFY(script.verify());
        }
        QVERIFY(!w->mQ->isVisible());

        // An open editor writes into its own cell even after a right press elsewhere.
        treePress(P("Ｑ.客廳.木作"), Qt::LeftButton);
        pickItem(1, QStringLiteral("木地板"));
        typeNumber(1, LineCol::Qty, "2");
        // The right press on row 5 leaves the editor on row 1's quantity, so the 5 typed next
        // makes "2" into "25", and row 5 stays empty.
        press(5, LineCol::Price, Qt::RightButton);
        QVERIFY(w->txt->isVisible());
        QTest::keyClicks(w->txt, "5");
        QCOMPARE(w->doc.GTxM(1, LineCol::Qty), QStringLiteral("25"));
        QCOMPARE(w->doc.GTxM(5, LineCol::Price), QString());
        // Adding items is offered in a kind's view only.
        press(1, LineCol::Selector, Qt::RightButton);
        QVERIFY(w->mAdd2W->isEnabled());
        w->mQ->hide();
    }

    void customerPickAndProject()
    {
        open();
        QCOMPARE(w->cbEcn->currentText(), QStringLiteral("住宅裝修"));   // load chose the first entry
        w->txtAddr->setText(QStringLiteral("typed"));
        // The installed pick sets the shared header fields and PickDone; the press on cmdC must
        // copy them into the window.
        CustomerPick::install({nullptr, [](QWidget *) {
                                   Shared.HeaderCustomer = QStringLiteral("林大同");
                                   Shared.HeaderAddress = QStringLiteral("台北市中山路1號");
                                   Shared.HeaderPhone = QStringLiteral("0225551234");
                                   Shared.HeaderContact = QStringLiteral("林太太");
                                   Shared.PickDone = true;
                               }});
        QTest::mouseClick(w->cmdC, Qt::LeftButton);
        QCOMPARE(w->txtCn->text(), QStringLiteral("林大同"));
        // After the pick, each entry of the list is shown with the customer's name before it.
        QCOMPARE(w->cbEcn->currentText(), QStringLiteral("林大同"));
        QCOMPARE(w->txtAddr->text(), QStringLiteral("台北市中山路1號"));
        QCOMPARE(w->lbConn->text(), QStringLiteral("林太太"));
        QCOMPARE(w->lbCtel->text(), QStringLiteral("0225551234"));
        w->cbEcn->setCurrentIndex(1);
        QCOMPARE(w->cbEcn->currentText(), QStringLiteral("林大同店面"));
        w->cbEcn->setCurrentIndex(0);
        QCOMPARE(w->cbEcn->currentText(), QStringLiteral("林大同住宅裝修"));

        // Closed without a pick: the header stays.
        CustomerPick::install({nullptr, [](QWidget *) {}});
        QTest::mouseClick(w->cmdC, Qt::LeftButton);
        QCOMPARE(w->txtCn->text(), QStringLiteral("林大同"));

        // The date pick changes the date only.
        const QString number = w->txtNo->text();
        w->DTP->setDate(QDate(2002, 9, 12));
        // The year is shown as 2002 − 1911 = 91, with month and day as two digits each.
        QCOMPARE(w->txtQD->text(), QStringLiteral("91/09/12"));
        QCOMPARE(w->txtNo->text(), number);
    }
};

VOSK_TEST_MAIN(TestEditWindow)
#include "test_edit_window.moc"
