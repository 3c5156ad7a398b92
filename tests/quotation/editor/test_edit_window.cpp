// A user writes a quotation of two areas and three work kinds in the quotation window:
// items picked from the vocabulary, numbers typed, a detail picked, rows copied into
// another leaf, inserted and deleted from the row pop-up, a customer picked; the totals
// come out right.
#include "EditTestViews.h"
#include "QuoteWindowFixture.h"
#include "TestSupport.h"

#include "common/Numbers.h"
#include "platform/tree/TreeView.h"
#include "quotation/editor/CustomerPick.h"
#include "quotation/editor/Pricing.h"
#include "quotation/editor/QuoteFormats.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "quotation/files/QuoteDocument.h"
#include "shell/SharedState.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QCalendarWidget>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using Dialogs::Answer;

static QString P(const QString &dotted)
{
    return QString(dotted).replace(QLatin1Char('.'), QChar(0x2027));
}

static void addVocabulary()
{
    const Database &db = Shared.MainDb;
    QVERIFY(db.execute(R"(INSERT INTO "別" ("k_id", "k") VALUES (1, '住宅'))", {}, IgnoreDbError));
    QVERIFY(db.execute(R"(INSERT INTO "k2a" ("k", "a", "sort") VALUES ('住宅', '客廳', 1), ('住宅', '臥室', 2))", {}, IgnoreDbError));
    QVERIFY(db.execute(R"(INSERT INTO "種" ("t_id", "t") VALUES (1, '木作'), (2, '油漆'), (3, '水電'))", {}, IgnoreDbError));
    const QList<QVariantList> items = {
        {QStringLiteral("木作"), QStringLiteral("木地板"), 1, QStringLiteral("坪"), 1000, 1.3},
        {QStringLiteral("木作"), QStringLiteral("天花板"), 2, QStringLiteral("尺"), 80, 1.5},
        {QStringLiteral("油漆"), QStringLiteral("乳膠漆"), 1, QStringLiteral("坪"), 300, 1.2},
        {QStringLiteral("水電"), QStringLiteral("插座"), 1, QStringLiteral("個"), 150, 2},
    };
    for (const QVariantList &row : items)
        QVERIFY(db.insertRow("t2w", row, IgnoreDbError));
    QVERIFY(db.insertRow("w2d", {QStringLiteral("木地板"), QStringLiteral("超耐磨"), 200, 1}, IgnoreDbError));
    QVERIFY(db.execute(R"(DELETE FROM "案")", {}, IgnoreDbError));
    QVERIFY(db.execute(R"(INSERT INTO "案" ("sort", "案") VALUES (1, '住宅裝修'), (2, '店面'))", {}, IgnoreDbError));
}

class TestEditWindow : public QObject {
    Q_OBJECT

    QuoteWindowFixture window;
    std::unique_ptr<ProgramFolderFixture> &fx = window.fx;
    std::unique_ptr<frmQ> &w = window.w;

    void open(qint16 rights = 0x0FFF) { window.open(rights, addVocabulary); }

    // Keys go where a user's keys go: to the widget that has the focus.
    static void type(const QString &text) { typeIntoFocus(text); }
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) { keyIntoFocus(k, modifiers); }
    // The grid cell under the box that has the focus (-1, -1 when none).
    QPoint focusedCell()
    {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !focus->isVisible())
            return {-1, -1};
        const QPoint centre =
            w->hfgQ->viewport()->mapFromGlobal(focus->mapToGlobal(focus->rect().center()));
        const QModelIndex i = w->hfgQ->indexAt(centre);
        return {i.column(), i.row() + 1};
    }
    // A leaf 客廳‧木作 shown, and the press on 品名 of its first row.
    void startLine()
    {
        addNodes("Ｑ", w->mAddA, {QStringLiteral("客廳")});
        addNodes(P("Ｑ.客廳"), w->mAddT, {QStringLiteral("木作")});
        treePress(P("Ｑ.客廳.木作"), Qt::LeftButton);
        press(1, LineCol::Item);
        QCOMPARE(focusedCell(), QPoint(LineCol::Item, 1));
    }

    void treePress(const QString &key, Qt::MouseButton button)
    {
        QTreeWidgetItem *item = w->tv->node(key);
        QVERIFY2(item, qPrintable(key));
        w->tv->scrollToItem(item);
        QTest::mouseClick(w->tv->viewport(), button, {}, w->tv->visualItemRect(item).center());
    }

    void addNodes(const QString &key, QAction *command, const QStringList &names)
    {
        treePress(key, Qt::RightButton);
        w->mTV->hide();
        command->trigger();
        for (const QString &n : names)
            w->lstAK->findItems(n, Qt::MatchExactly).first()->setSelected(true);
        w->mADakO->trigger();
    }

    QPoint cell(int row, int col)
    {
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
        w->mQ->hide();
        entry->trigger();
    }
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
    // Opens the number editor and types over its text.
    void typeNumber(int row, int col, const QString &keys)
    {
        press(row, col);
        QVERIFY(w->txt->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->txt);
        type(keys);
    }
    // A new window with one line: 木地板, 2 at 150, costing 100.
    void openWithPricedLine()
    {
        open();
        startLine();
        type(QStringLiteral("木地板"));
        typeNumber(1, LineCol::Qty, "2");
        typeNumber(1, LineCol::Price, "150");
        typeNumber(1, LineCol::Cost, "100");
    }
    // Types the text into the focused box, or pastes it there by Ctrl+V.
    void typeOrPaste(bool paste, const QString &text)
    {
        if (paste) {
            QApplication::clipboard()->setText(text);
            key(Qt::Key_V, Qt::ControlModifier);
        } else {
            type(text);
        }
    }
    QString line(int row)
    {
        QStringList cells;
        for (int c = LineCol::Item; c <= LineCol::Ratio; ++c)
            cells << drive(*w).doc().GTxM(row, c);
        return cells.join('|');
    }

private slots:
    void cleanup()
    {
        window.close();
        CustomerPick::install({});
    }

    // A vocabulary that cannot be read is told as a read failure, both when the item list
    // opens and when a pick looks the item up; the typed or picked 品名 stays as it is,
    // never taken for an item the vocabulary does not hold.
    void vocabularyReadErrorIsTold()
    {
        open();
        startLine();
        const Database &db = Shared.MainDb;
        const QString failed = QStringLiteral("無法讀取詞庫資料。\n錯誤 ");
        QVERIFY(db.execute(QStringLiteral("ALTER TABLE t2w RENAME TO t2w_away"), {}, IgnoreDbError));
        type(QStringLiteral("木地板"));
        {
            DialogScript script;
            script.expectMessage(failed).containing().withIcon(Dialogs::Icon::Critical);
            key(Qt::Key_F4);
            QVERIFY(script.verify());
        }
        QVERIFY(!w->Ls->isVisible());
        QCOMPARE(line(1), QStringLiteral("木地板||||||||"));

        // Readable again, the list is read anew; the table goes before the pick.
        QVERIFY(db.execute(QStringLiteral("ALTER TABLE t2w_away RENAME TO t2w"), {}, IgnoreDbError));
        key(Qt::Key_F4);
        QVERIFY(w->Ls->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->Ls);
        QVERIFY(db.execute(QStringLiteral("ALTER TABLE t2w RENAME TO t2w_away"), {}, IgnoreDbError));
        {
            DialogScript script;
            script.expectMessage(failed).containing();
            key(Qt::Key_Return);
            QVERIFY(script.verify());
        }
        QCOMPARE(line(1), QStringLiteral("木地板||||||||"));
        QVERIFY(w->T->isVisible());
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
        QCOMPARE(line(1), QStringLiteral("木地板||坪|1|1300|1300|1000|1000|1.3"));
        press(1, LineCol::Spec);
        QVERIFY(w->cbD->isVisible());
        QCOMPARE(w->cbD->count(), 1);
        w->cbD->setCurrentIndex(0);
        emit w->cbD->activated(0);
        QCOMPARE(line(1), QStringLiteral("木地板|超耐磨|坪|1|1560|1560|1200|1200|1.3"));
        typeNumber(1, LineCol::Qty, "-,a3");   // only the digit gets through
        QCOMPARE(w->txt->text(), QStringLiteral("3"));
        QCOMPARE(line(1), QStringLiteral("木地板|超耐磨|坪|3|1560|4680|1200|3600|1.3"));
        key(Qt::Key_Return);   // on to 單價
        QCOMPARE(w->txt->text(), QStringLiteral("1560"));
        type("1500");
        QCOMPARE(line(1), QStringLiteral("木地板|超耐磨|坪|3|1500|4500|1200|3600|1.25"));
        key(Qt::Key_Return);   // 成本
        key(Qt::Key_Return);   // 比例
        QVERIFY(w->cbS->isVisible());
        QCOMPARE(w->cbS->currentText(), QStringLiteral("1.25"));
        // A press on the last row gave ten more rows; a second item below.
        QCOMPARE(w->hfgQ->model()->rowCount(), 11);
        pickItem(2, QStringLiteral("天花板"));
        QCOMPARE(w->lbSumT->text(), QStringLiteral("4620"));
        QCOMPARE(w->lbCsumT->text(), QStringLiteral("3680"));

        // Copy the first line: a left press on its selector, then the pop-up.
        press(1, LineCol::Selector);
        rowMenu(1, w->mCpq);
        QVERIFY(drive(*w).Rows().CopyFilled);

        // 客廳‧油漆
        treePress(P("Ｑ.客廳.油漆"), Qt::LeftButton);
        pickItem(1, QStringLiteral("乳膠漆"));
        typeNumber(1, LineCol::Qty, "10");
        QCOMPARE(line(1), QStringLiteral("乳膠漆||坪|10|360|3600|300|3000|1.2"));

        // 臥室‧水電: the copied line pasted, an item picked, an empty row inserted and deleted.
        treePress(P("Ｑ.臥室.水電"), Qt::LeftButton);
        rowMenu(1, w->mPstQ);
        QCOMPARE(line(1), QStringLiteral("木地板|超耐磨|坪|3|1500|4500|1200|3600|1.25"));
        press(1, LineCol::Remark);   // the last row: ten more
        pickItem(2, QStringLiteral("插座"));
        rowMenu(1, w->mInsQ);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Item), QString());
        QCOMPARE(drive(*w).doc().GTxM(2, LineCol::Item), QStringLiteral("木地板"));
        press(1, LineCol::Selector);
        rowMenu(1, w->mDelQ);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Item), QStringLiteral("木地板"));
        QCOMPARE(drive(*w).doc().GTxM(2, LineCol::Item), QStringLiteral("插座"));
        // The delete's selection is gone with the rows it named.
        press(1, LineCol::Selector, Qt::RightButton);
        QVERIFY(!w->mDelQ->isEnabled());
        QVERIFY(!w->mCpq->isEnabled());
        w->mQ->hide();

        // The whole quotation at the root.
        treePress("Ｑ", Qt::LeftButton);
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
            press(1, LineCol::Selector, Qt::RightButton);
            QVERIFY(script.verify());
        }
        QVERIFY(!w->mQ->isVisible());

        // An open editor writes into its own cell even after a right press elsewhere.
        treePress(P("Ｑ.客廳.木作"), Qt::LeftButton);
        pickItem(1, QStringLiteral("木地板"));
        typeNumber(1, LineCol::Qty, "2");
        press(5, LineCol::Price, Qt::RightButton);
        QVERIFY(w->txt->isVisible());
        QTest::mouseClick(w->txt, Qt::LeftButton);   // back into the open editor
        type("5");
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), QStringLiteral("25"));
        QCOMPARE(drive(*w).doc().GTxM(5, LineCol::Price), QString());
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
        CustomerPick::install({nullptr, [](QWidget *) {
                                   Shared.HeaderCustomer = QStringLiteral("林大同");
                                   Shared.HeaderAddress = QStringLiteral("台北市中山路1號");
                                   Shared.HeaderPhone = QStringLiteral("0225551234");
                                   Shared.HeaderContact = QStringLiteral("林太太");
                                   Shared.PickDone = true;
                               }});
        QTest::mouseClick(w->cmdC, Qt::LeftButton);
        QCOMPARE(w->txtCn->text(), QStringLiteral("林大同"));
        QCOMPARE(w->cbEcn->currentText(), QStringLiteral("林大同"));
        QCOMPARE(w->txtAddr->text(), QStringLiteral("台北市中山路1號"));
        QCOMPARE(w->lbConn->text(), QStringLiteral("林太太"));
        QCOMPARE(w->lbCtel->text(), QStringLiteral("0225551234"));
        w->cbEcn->setCurrentIndex(1);
        QCOMPARE(w->cbEcn->currentText(), QStringLiteral("林大同店面"));
        w->cbEcn->setCurrentIndex(0);
        QCOMPARE(w->cbEcn->currentText(), QStringLiteral("林大同住宅裝修"));

        // A typed name that matches an entry is no pick: Enter and leaving keep it as typed,
        // and the list gains nothing.
        const int entries = w->cbEcn->count();
        w->cbEcn->setFocus();
        w->cbEcn->lineEdit()->selectAll();
        typeText(w->cbEcn->lineEdit(), QStringLiteral("店面"));
        QTest::keyClick(w->cbEcn->lineEdit(), Qt::Key_Return);
        QCOMPARE(w->cbEcn->currentText(), QStringLiteral("店面"));
        w->txtAddr->setFocus();
        QCOMPARE(w->cbEcn->currentText(), QStringLiteral("店面"));
        QCOMPARE(w->cbEcn->count(), entries);
        // The beginning of an entry, typed by keys or through an input method, is not
        // completed to the entry by Enter or Tab.
        for (bool keys : {true, false})
        for (Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab}) {
            w->cbEcn->setFocus();
            w->cbEcn->lineEdit()->selectAll();
            if (keys)
                for (const QChar ch : QStringLiteral("住宅")) {
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                    QApplication::sendEvent(w->cbEcn->lineEdit(), &press);
                }
            else
                typeText(w->cbEcn->lineEdit(), QStringLiteral("住宅"));
            QTest::keyClick(w->cbEcn->lineEdit(), leave);
            QCOMPARE(w->cbEcn->currentText(), QStringLiteral("住宅"));
        }
        // An entry chosen from the open list by keys is a pick.
        w->cbEcn->setFocus();
        w->cbEcn->showPopup();
        QAbstractItemView *list = w->cbEcn->view();
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(w->cbEcn->currentText(), QStringLiteral("林大同店面"));

        // Closed without a pick: the header stays.
        CustomerPick::install({nullptr, [](QWidget *) {}});
        QTest::mouseClick(w->cmdC, Qt::LeftButton);
        QCOMPARE(w->txtCn->text(), QStringLiteral("林大同"));
    }

    // Typing a line with the keyboard alone: every editor answers Enter and moves on
    // along the row as the user's rights allow, and the cells hold what was typed.
    void typesALineWithTheKeyboard_data()
    {
        QTest::addColumn<int>("rights");
        QTest::addColumn<QString>("visited");
        QTest::addColumn<QString>("stored");   // 品名 to 備註
        QTest::newRow("prices and costs") << 0x0FFF << "2,3,4,5,6,8,10,11"
                                          << "木地板|超耐磨|坪|3|1200|3600|1200|3600|1|現場丈量";
        QTest::newRow("prices, no costs") << (0x0FFF & ~2) << "2,3,4,5,6,11"
                                          << "木地板|超耐磨|坪|3|1500|4500||0|1|現場丈量";
        QTest::newRow("costs, no prices") << (0x0FFF & ~1) << "2,3,4,5,8,11"
                                          << "木地板|超耐磨|坪|3|0|0|1200|3600||現場丈量";
        QTest::newRow("neither") << (0x0FFF & ~3) << "2,3,4,5,11"
                                 << "木地板|超耐磨|坪|3||0||0||現場丈量";
    }
    void typesALineWithTheKeyboard()
    {
        QFETCH(int, rights);
        QFETCH(QString, visited);
        QFETCH(QString, stored);
        open(qint16(rights));
        startLine();
        const QHash<int, QString> typed = {
            {LineCol::Item, "木地板"}, {LineCol::Spec, "超耐磨"}, {LineCol::Unit, "坪"},
            {LineCol::Qty, "3"},       {LineCol::Price, "1500"}, {LineCol::Cost, "1200"},
            {LineCol::Ratio, "1"},     {LineCol::Remark, "現場丈量"}};
        QStringList cells;
        for (int step = 0; step < 12; ++step) {
            const QPoint at = focusedCell();
            QCOMPARE(at.y(), 1);   // Enter never changes the row
            cells << QString::number(at.x());
            type(typed.value(at.x()));
            key(Qt::Key_Return);
            if (focusedCell() == at)
                break;   // Enter does nothing here: the end of the row
        }
        QCOMPARE(cells.join(','), visited);
        QCOMPARE(drive(*w).Rows().EditCol, cells.last().toInt());
        QStringList line;
        for (int c = LineCol::Item; c <= LineCol::Remark; ++c)
            line << drive(*w).doc().GTxM(1, c);
        QCOMPARE(line.join('|'), stored);
    }

    // The number box refuses typed characters but lets the keys that move and delete through.
    void numberBoxEditingKeys()
    {
        open();
        startLine();
        press(1, LineCol::Qty);
        type("123");
        key(Qt::Key_Home);
        // Delete as the X keyboard gives it, with the text DEL.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_Delete, char(0x7f), {});
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), QStringLiteral("23"));
        key(Qt::Key_End);
        key(Qt::Key_Backspace);
        key(Qt::Key_Left);
        type("-x5");
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), QStringLiteral("52"));
    }

    // The item list from the keyboard: the focus goes into it, Down moves, Enter picks as
    // a click does, Esc closes it; after a pick the keys stay in the grid, and no key
    // reaches the header's customer name.
    void itemListByKeys()
    {
        open();
        startLine();
        QTest::mouseClick(w->c, Qt::LeftButton);
        QVERIFY(w->Ls->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->Ls);
        key(Qt::Key_Escape);   // closed: back in 品名
        QVERIFY(!w->Ls->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->T);
        key(Qt::Key_F4);       // opened again from 品名
        QCOMPARE(QApplication::focusWidget(), w->Ls);
        QCOMPARE(w->Ls->currentItem()->text(), QStringLiteral("木地板"));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(line(1), QStringLiteral("天花板||尺|1|120|120|80|80|1.5"));
        QVERIFY(!w->Ls->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->hfgQ);
        // Moving keys in the grid stay in the grid.
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left})
            key(k);
        type("x");
        QCOMPARE(QApplication::focusWidget(), w->hfgQ);
        QCOMPARE(w->txtCn->text(), QStringLiteral("新客戶"));
        // Enter opens the editor of the grid's current cell.
        w->hfgQ->setCurrentIndex(w->hfgQ->model()->index(0, LineCol::Qty));
        key(Qt::Key_Return);
        QCOMPARE(focusedCell(), QPoint(LineCol::Qty, 1));
        type("4");
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Amount), QStringLiteral("480"));

        // The area list of a kinds-only document in the same way.
        drive(*w).doc().KindsOnly = true;
        press(2, LineCol::Item);
        QTest::mouseClick(w->ca, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->LsA);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QVERIFY(!w->LsA->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->T);
        QCOMPARE(drive(*w).doc().GTxM(2, LineCol::Item), QStringLiteral("臥室"));
        QCOMPARE(w->txtCn->text(), QStringLiteral("新客戶"));
    }

    // Tab moves along the row as Enter does and Shift+Tab back, from every editor; 2, Tab,
    // 9 in 數量 stores 2 and 9 in 單價.
    void tabMovesAlongTheRow_data()
    {
        QTest::addColumn<int>("rights");
        QTest::addColumn<QString>("visited");
        QTest::newRow("prices and costs") << 0x0FFF << "2,3,4,5,6,8,10,11";
        QTest::newRow("neither") << (0x0FFF & ~3) << "2,3,4,5,11";
    }
    void tabMovesAlongTheRow()
    {
        QFETCH(int, rights);
        QFETCH(QString, visited);
        open(qint16(rights));
        startLine();
        QStringList forward{QString::number(focusedCell().x())};
        for (int step = 0; step < 10; ++step) {
            if (focusedCell().x() == LineCol::Qty)
                type("2");
            key(Qt::Key_Tab);
            const QString at = QString::number(focusedCell().x());
            if (at == forward.last())
                break;   // the row's end: Tab stays
            forward << at;
            if (forward.size() == 5)
                type("9");   // the cell after 數量
        }
        QCOMPARE(forward.join(','), visited);
        QCOMPARE(focusedCell().y(), 1);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), QStringLiteral("2"));
        QCOMPARE(drive(*w).doc().GTxM(1, visited.split(',').at(4).toInt()), QStringLiteral("9"));
        QStringList back{QString::number(focusedCell().x())};
        for (int step = 0; step < 10; ++step) {
            key(Qt::Key_Backtab, Qt::ShiftModifier);
            const QString at = QString::number(focusedCell().x());
            if (at == back.first())
                break;   // 品名: Shift+Tab stays
            back.prepend(at);
        }
        QCOMPARE(back.join(','), visited);
        QCOMPARE(w->txtCn->text(), QStringLiteral("新客戶"));
    }

    // Pasted and dropped text is a number the box takes whole, or refused with the box
    // as it was; the editing shortcuts work.
    void pasteIntoTheNumberBox()
    {
        open();
        startLine();
        press(1, LineCol::Qty);
        for (const QString &refused : {QStringLiteral("1王大明"), QStringLiteral("-500"), QStringLiteral("1/2")}) {
            QApplication::clipboard()->setText(refused);
            key(Qt::Key_Insert, Qt::ShiftModifier);
            QCOMPARE(w->txt->text(), QString());
        }
        QApplication::clipboard()->setText(QStringLiteral("1"));
        key(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), QStringLiteral("1"));
        QApplication::clipboard()->setText(QStringLiteral("2,5"));
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), QStringLiteral("1"));
        QApplication::clipboard()->setText(QStringLiteral("25\r\n"));
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), QStringLiteral("125"));
        // Ctrl+Z takes a filtered paste back, one paste at a time.
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), QStringLiteral("1"));
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), QString());
        key(Qt::Key_Y, Qt::ControlModifier);
        key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), QStringLiteral("125"));
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("125"));
        key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), QString());
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), QStringLiteral("125"));
        // Dropped text, at the end of the box: refused unless the box can hold it whole.
        const QPoint end(w->txt->width() - 2, w->txt->height() / 2);
        for (const auto &[dropped, after] : {std::pair{QStringLiteral("3元"), QStringLiteral("125")},
                                             std::pair{QStringLiteral("3"), QStringLiteral("1253")}}) {
            QMimeData mime;
            mime.setText(dropped);
            QDragEnterEvent enter(end, Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(w->txt, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(end, Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(w->txt, &drop);
            QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), after);
        }
        // Full-width figures are taken as the figures they are.
        key(Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(QStringLiteral("１２．５"));
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Qty), QStringLiteral("12.5"));
        // A cell's own text is shown as it stands when the editor opens.
        drive(*w).setCell(1, LineCol::Price, QStringLiteral("1,000"));
        press(1, LineCol::Price);
        QCOMPARE(w->txt->text(), QStringLiteral("1,000"));
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Price), QStringLiteral("1,000"));
    }

    // A ratio typed or pasted in full-width figures is stored as the figures it shows, as
    // the number boxes store them: the cell shows, saves and counts the same number.
    void fullWidthRatioIsStoredPlain_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("price");   // 成本 100 times the ratio
        QTest::newRow("typed") << false << QStringLiteral("１.５") << "1.5" << "150";
        QTest::newRow("typed, full-width point") << false << QStringLiteral("１．２５") << "1.25" << "125";
        QTest::newRow("pasted") << true << QStringLiteral("２") << "2" << "200";
        QTest::newRow("plain") << false << QStringLiteral("1.5") << "1.5" << "150";
    }
    void fullWidthRatioIsStoredPlain()
    {
        QFETCH(bool, paste);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(QString, price);
        openWithPricedLine();
        press(1, LineCol::Ratio);
        QCOMPARE(QApplication::focusWidget(), w->cbS);
        key(Qt::Key_A, Qt::ControlModifier);
        typeOrPaste(paste, text);
        key(Qt::Key_Return);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Ratio), stored);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Price), price);
        QCOMPARE(w->hfgQ->model()->index(0, LineCol::Ratio).data().toString(), stored);
    }

    // A ratio typed or pasted reads as the number boxes read a number: with groups and in
    // full-width figures as it shows, the cell then holding it in plain figures, so that it
    // prices the line as it shows, also saved and opened again. A text that reads no number
    // whole is refused with the boxes' message when the editor is left, and the line stays
    // as it was.
    void typedRatioPricesAsShown_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byClick");     // left by a click on 品名, else by Enter
        QTest::addColumn<QString>("cells");    // 比例|單價|金額, also after the reopening
        QTest::addColumn<bool>("refused");
        // The line: 數量 2, 成本 100, 比例 1 (單價 100, 金額 200).
        QTest::newRow("groups, typed") << false << "1,500" << false << "1500|150000|300000" << false;
        QTest::newRow("groups, pasted") << true << "1,500" << false << "1500|150000|300000" << false;
        QTest::newRow("full width, typed") << false << QStringLiteral("１，５００．５") << false
                                           << "1500.5|150050|300100" << false;
        QTest::newRow("full width, pasted") << true << QStringLiteral("１，５００．５") << true
                                            << "1500.5|150050|300100" << false;
        QTest::newRow("blanks around, pasted") << true << " 1.25 " << false << "1.25|125|250" << false;
        QTest::newRow("groups, left by a click") << false << "2,000" << true << "2000|200000|400000" << false;
        QTest::newRow("a group of two") << false << "1,50" << false << "1|100|200" << true;
        QTest::newRow("a group of two, left by a click") << false << "1,50" << true << "1|100|200" << true;
        QTest::newRow("a word after") << false << QStringLiteral("1.5倍") << false << "1|100|200" << true;
        QTest::newRow("letters, pasted") << true << "abc" << false << "1|100|200" << true;
        QTest::newRow("two points, pasted") << true << "1.2.3" << true << "1|100|200" << true;
    }
    void typedRatioPricesAsShown()
    {
        QFETCH(bool, paste);
        QFETCH(QString, text);
        QFETCH(bool, byClick);
        QFETCH(QString, cells);
        QFETCH(bool, refused);
        openWithPricedLine();
        auto shown = [this] {
            const QAbstractItemModel *m = w->hfgQ->model();
            return QStringList{m->index(0, LineCol::Ratio).data().toString(),
                               m->index(0, LineCol::Price).data().toString(),
                               m->index(0, LineCol::Amount).data().toString()}.join('|');
        };
        QCOMPARE(shown(), QStringLiteral("1|100|200"));
        press(1, LineCol::Ratio);
        QCOMPARE(QApplication::focusWidget(), w->cbS);
        key(Qt::Key_A, Qt::ControlModifier);
        {
            DialogScript script;
            if (refused)
                script.expectMessage(QStringLiteral("請輸入數字")).withIcon(Dialogs::Icon::Warning);
            typeOrPaste(paste, text);
            if (byClick)
                press(1, LineCol::Item);
            else
                key(Qt::Key_Return);
            QVERIFY(script.verify());
        }
        QCOMPARE(shown(), cells);
        QCOMPARE(w->lbSumT->text(), cells.section('|', 2));
        // Refused by Enter, the editor stays on the ratio it kept.
        if (refused && !byClick) {
            QCOMPARE(QApplication::focusWidget(), w->cbS);
            QCOMPARE(w->cbS->currentText(), QStringLiteral("1"));
        }
        key(Qt::Key_Escape);

        const QString path = fx->file(QStringLiteral("比例.vsk"));
        {
            DialogScript script;
            script.expectSaveFile(path);
            w->mSaveAs->trigger();
            QVERIFY(script.verify());
        }
        {
            DialogScript script;   // plain figures open without a message, saved ones unasked
            script.expectOpenFile(path);
            w->mOpen->trigger();
            QVERIFY(script.verify());
        }
        QCOMPARE(shown(), cells);
        QCOMPARE(w->lbSumT->text(), cells.section('|', 2));
        // The next edit prices from the ratio shown.
        treePress(P("Ｑ.客廳.木作"), Qt::LeftButton);
        typeNumber(1, LineCol::Cost, "200");
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Price),
                 NumberText(RoundProduct(200, ReadNumber(cells.section('|', 0, 0)))));
    }

    // A line break pasted into a text cell stays a line break, and the saved quotation
    // opens with it; pasted into the customer's name, a one-line box, it is a blank, as
    // the box showed it, and the save writes it so.
    void pastedLineBreaksStayInCellsOnly()
    {
        open();
        startLine();
        press(1, LineCol::Spec);
        QCOMPARE(QApplication::focusWidget(), w->cbD);
        QApplication::clipboard()->setText(QStringLiteral("一\r\n二\r三\n四"));
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Spec), QStringLiteral("一\n二\n三\n四"));

        w->txtCn->setFocus();
        w->txtCn->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("王\r\n大明"));
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->txtCn->text(), QStringLiteral("王 大明"));

        const QString path = fx->file(QStringLiteral("換行.vsk"));
        {
            DialogScript script;
            script.expectSaveFile(path);
            w->mSaveAs->trigger();
            QVERIFY(script.verify());
        }
        QuoteDocument saved;
        QCOMPARE(loadQuoteDocument(path, &saved), LoadResult::Loaded);
        QCOMPARE(saved.lines.first()[LineCol::Spec], QStringLiteral("一\n二\n三\n四"));
        QCOMPARE(saved.customer, QStringLiteral("王 大明"));
        QCOMPARE(w->windowTitle(), QStringLiteral("報價系統\t- ") + path);
    }

    // With no editor open, Tab, Shift+Tab and Ctrl+Tab leave the grid for the window's
    // next and previous control; from an editor Ctrl+Tab does, keeping what was typed.
    // The grid reached by keys has a current cell: the first line's 品名 in a fresh view,
    // else the cell last used.
    void keysLeaveTheGrid()
    {
        open();
        startLine();
        type(QStringLiteral("木地板"));
        key(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), w->cmdPe);
        QVERIFY(!w->T->isVisible());
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Item), QStringLiteral("木地板"));
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w->hfgQ);
        key(Qt::Key_F2);
        QCOMPARE(focusedCell(), QPoint(LineCol::Item, 1));
        QCOMPARE(w->T->text(), QStringLiteral("木地板"));
        key(Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), w->hfgQ);

        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            QWidget *to;
        } leaving[] = {
            {Qt::Key_Tab, {}, w->cmdPe},
            {Qt::Key_Backtab, Qt::ShiftModifier, w->tv},
            {Qt::Key_Tab, Qt::ControlModifier, w->cmdPe},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, w->tv},
        };
        for (const auto &l : leaving) {
            QTest::mouseClick(w->hfgQ->viewport(), Qt::LeftButton, {}, cell(1, LineCol::Selector));
            QCOMPARE(QApplication::focusWidget(), w->hfgQ);
            key(l.key, l.modifiers);
            QCOMPARE(QApplication::focusWidget(), l.to);
        }
        QCOMPARE(w->txtCn->text(), QStringLiteral("新客戶"));

        // Another leaf shown: Tab from the tree reaches its first line's 品名.
        addNodes(P("Ｑ.客廳"), w->mAddT, {QStringLiteral("油漆")});
        treePress(P("Ｑ.客廳.油漆"), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->tv);
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->hfgQ);
        key(Qt::Key_Return);
        QCOMPARE(focusedCell(), QPoint(LineCol::Item, 1));
        QVERIFY(w->T->isVisible());
    }

    // A quotation over two areas made with the keyboard alone: the tree's menu by the
    // Menu key makes the leaves, lines are typed and picked in the grid, Shift+Tab goes
    // back to the tree; the saved document holds every line at its leaf.
    void keyboardOnlyQuotation()
    {
        open();
        for (int i = 0; i < 40 && QApplication::focusWidget() != w->tv; ++i)
            key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->tv);
        // The menu's 新增 entry, then the named entry of its submenu.
        auto addByMenu = [this](const QString &command, const QStringList &picked) {
            key(Qt::Key_Menu);
            QVERIFY(w->mTV->isVisible());
            key(Qt::Key_Down);
            QCOMPARE(w->mTV->activeAction(), w->mAddN->menuAction());
            key(Qt::Key_Right);
            QVERIFY(w->mAddN->isVisible());
            for (int i = 0; i < 3 && w->mAddN->activeAction()->text() != command; ++i)
                key(Qt::Key_Down);
            QCOMPARE(w->mAddN->activeAction()->text(), command);
            key(Qt::Key_Return);
            QTRY_VERIFY(!w->mTV->isVisible());
            QCOMPARE(QApplication::focusWidget(), w->lstAK);
            for (int i = 0; i < picked.size(); ++i) {
                const int row = w->lstAK->row(w->lstAK->findItems(picked[i], Qt::MatchExactly).value(0));
                QVERIFY2(row > 0, qPrintable(picked[i]));
                while (w->lstAK->currentRow() < row)
                    key(Qt::Key_Down, i == 0 ? Qt::NoModifier : Qt::ShiftModifier);
            }
            key(Qt::Key_Return);
            QVERIFY(!w->lstAK->isVisible());
            QCOMPARE(QApplication::focusWidget(), w->tv);
        };
        // Into the grid: an item by name from the list and a quantity; then the cell
        // below, ready for the next line.
        auto typeLine = [this](const QString &item, int down, const QString &qty) {
            QCOMPARE(QApplication::focusWidget(), w->hfgQ);
            key(Qt::Key_Return);
            QVERIFY(w->T->isVisible());
            key(Qt::Key_F4);
            QCOMPARE(QApplication::focusWidget(), w->Ls);
            for (int i = 0; i < down; ++i)
                key(Qt::Key_Down);
            QCOMPARE(w->Ls->currentItem()->text(), item);
            key(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), w->hfgQ);
            for (int i = 0; i < 3; ++i)
                key(Qt::Key_Right);   // 規格, 單位, 數量
            key(Qt::Key_F2);
            QCOMPARE(QApplication::focusWidget(), w->txt);
            type(qty);
            key(Qt::Key_Return);   // 單價 opens, left as it is
            key(Qt::Key_Escape);
            for (int i = 0; i < 4; ++i)
                key(Qt::Key_Left);   // back to 品名
            key(Qt::Key_Down);
        };

        addByMenu(QStringLiteral("新增區域"), {QStringLiteral("客廳"), QStringLiteral("臥室")});
        addByMenu(QStringLiteral("新增工種"), {QStringLiteral("木作")});
        QCOMPARE(w->lbPath->text(), P("Ｑ.客廳.木作"));
        key(Qt::Key_Tab);
        typeLine(QStringLiteral("木地板"), 0, "3");
        typeLine(QStringLiteral("天花板"), 1, "12.5");
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w->tv);
        key(Qt::Key_Down);   // 臥室
        QCOMPARE(w->lbPath->text(), P("Ｑ.臥室"));
        addByMenu(QStringLiteral("新增工種"), {QStringLiteral("油漆"), QStringLiteral("水電")});
        QCOMPARE(w->lbPath->text(), P("Ｑ.臥室.油漆"));
        key(Qt::Key_Tab);
        typeLine(QStringLiteral("乳膠漆"), 0, "20");
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        key(Qt::Key_Down);   // 水電
        QCOMPARE(w->lbPath->text(), P("Ｑ.臥室.水電"));
        key(Qt::Key_Tab);
        typeLine(QStringLiteral("插座"), 0, "4");
        QCOMPARE(w->txtCn->text(), QStringLiteral("新客戶"));

        const QString path = fx->file(QStringLiteral("鍵盤報價.vsk"));
        {
            DialogScript script;
            script.expectSaveFile(path);
            w->mSaveAs->trigger();
            QVERIFY(script.verify());
        }
        QuoteDocument saved;
        QCOMPARE(loadQuoteDocument(path, &saved), LoadResult::Loaded);
        QCOMPARE(saved.treePaths, (QStringList{P("Ｑ.客廳.木作"), P("Ｑ.臥室.油漆"), P("Ｑ.臥室.水電")}));
        QStringList lines;
        for (const GridRow &row : saved.lines)
            lines << row[LineCol::Path] + ':' + row[LineCol::Item] + '*' + row[LineCol::Qty];
        lines.sort();
        QCOMPARE(lines, (QStringList{P("Ｑ.客廳.木作") + ":天花板*12.5", P("Ｑ.客廳.木作") + ":木地板*3",
                                     P("Ｑ.臥室.水電") + ":插座*4", P("Ｑ.臥室.油漆") + ":乳膠漆*20"}));
    }

    // Esc closes the editor with its line as it was when the editor opened, the numbers
    // it recomputed and the totals included; the focus stays on the cell.
    void escapeLeavesTheCellAsItWas_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("keys");
        QTest::newRow("品名") << int(LineCol::Item) << "xyz";
        QTest::newRow("規格") << int(LineCol::Spec) << "abc";
        QTest::newRow("數量") << int(LineCol::Qty) << "7";
        QTest::newRow("單價") << int(LineCol::Price) << "99.5";
        QTest::newRow("成本, filled on opening") << int(LineCol::Cost) << "";
        QTest::newRow("比例") << int(LineCol::Ratio) << "2";
        QTest::newRow("備註") << int(LineCol::Remark) << "改";
    }
    void escapeLeavesTheCellAsItWas()
    {
        QFETCH(int, col);
        QFETCH(QString, keys);
        open();
        startLine();
        key(Qt::Key_Escape);
        pickItem(1, QStringLiteral("天花板"));
        typeNumber(1, LineCol::Qty, "12.5");
        key(Qt::Key_Escape);
        QCOMPARE(line(1), QStringLiteral("天花板||尺|1|120|120|80|80|1.5"));   // as before 12.5
        if (col == LineCol::Cost)
            drive(*w).setCell(1, LineCol::Cost, QString());
        const QString before = line(1) + '|' + drive(*w).doc().GTxM(1, LineCol::Remark);
        const QString sum = w->lbSumT->text();
        press(1, col);
        type(keys);
        QVERIFY(keys.isEmpty() || line(1) + '|' + drive(*w).doc().GTxM(1, LineCol::Remark) != before);
        key(Qt::Key_Escape);
        QCOMPARE(line(1) + '|' + drive(*w).doc().GTxM(1, LineCol::Remark), before);
        QCOMPARE(w->lbSumT->text(), sum);
        QCOMPARE(QApplication::focusWidget(), w->hfgQ);
        QCOMPARE(w->hfgQ->currentIndex(), w->hfgQ->model()->index(0, col));
        key(Qt::Key_Return);   // the same cell again
        QCOMPARE(focusedCell(), QPoint(col, 1));
    }

    // A window closed down with a cell editor open: the editor hands its focus back while
    // the window is still a whole quotation window, so that what runs on the focus-out
    // finds its document and controls.
    void teardownWithAnOpenEditor()
    {
        open();
        startLine();
        typeNumber(1, LineCol::Qty, "3");
        QStringList left;
        QObject guard;
        connect(qApp, &QApplication::focusChanged, &guard, [&left](QWidget *old, QWidget *) {
            if (old)
                left << old->objectName() + (qobject_cast<frmQ *>(old->window()) ? "@frmQ" : "@gone");
        });
        w.reset();
        QCOMPARE(left.value(0), QStringLiteral("txt@frmQ"));
    }

    // The rows of a leaf's view highlighted by the press, drag and keys of `path`.
    void highlightRows(const QString &path)
    {
        auto drag = [this](int from, int to) {
            QTest::mousePress(w->hfgQ->viewport(), Qt::LeftButton, {}, cell(from, LineCol::Selector));
            for (int r = from; r != to;) {
                r += to > from ? 1 : -1;
                QTest::mouseMove(w->hfgQ->viewport(), cell(r, LineCol::Selector));
            }
            QTest::mouseRelease(w->hfgQ->viewport(), Qt::LeftButton, {}, cell(to, LineCol::Selector));
        };
        auto shiftClick = [this](int row) {
            QTest::mouseClick(w->hfgQ->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell(row, LineCol::Selector));
        };
        if (path == "drag 2 to 4") {
            drag(2, 4);
        } else if (path == "drag 4 up to 2") {
            drag(4, 2);
        } else if (path == "drag 2 to 4, Shift+Up twice") {
            drag(2, 4);
            key(Qt::Key_Up, Qt::ShiftModifier);
            key(Qt::Key_Up, Qt::ShiftModifier);
        } else if (path == "drag 2 to 3, Shift+Down") {
            drag(2, 3);
            key(Qt::Key_Down, Qt::ShiftModifier);
        } else if (path == "click 2, Shift+click 4") {
            press(2, LineCol::Selector);
            shiftClick(4);
        } else if (path == "click 4, Shift+click 2") {
            press(4, LineCol::Selector);
            shiftClick(2);
        } else if (path == "corner cell") {
            const QHeaderView *header = w->hfgQ->horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(LineCol::Selector) + 2, header->height() / 2));
        } else if (path == "click 2, Shift+Down twice") {
            press(2, LineCol::Selector);
            key(Qt::Key_Down, Qt::ShiftModifier);
            key(Qt::Key_Down, Qt::ShiftModifier);
        } else if (path == "from the 品名 editor: Esc, Shift+Left twice, Shift+Down") {
            press(2, LineCol::Item);
            key(Qt::Key_Escape);
            QCOMPARE(QApplication::focusWidget(), w->hfgQ);
            key(Qt::Key_Left, Qt::ShiftModifier);
            key(Qt::Key_Left, Qt::ShiftModifier);
            key(Qt::Key_Down, Qt::ShiftModifier);
        } else {
            QFAIL(qPrintable(path));
        }
    }
    // The item names of the rows whose selector the grid shows highlighted.
    QString highlightedRows()
    {
        QStringList names;
        for (int r = 1; r <= w->hfgQ->model()->rowCount(); ++r)
            if (w->hfgQ->selectionModel()->isSelected(w->hfgQ->model()->index(r - 1, LineCol::Selector)))
                names << drive(*w).doc().GTxM(r, LineCol::Item);
        return names.join(',');
    }

    // 複製, 刪除 and 插入複製資料 take exactly the rows the grid shows highlighted, however
    // they came to be highlighted; the pop-up is opened on row 5 each time.
    void rowCommandsTakeTheHighlightedRows_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("highlighted");
        const std::pair<const char *, const char *> paths[] = {
            {"drag 2 to 4", "B,C,D"},
            {"drag 4 up to 2", "B,C,D"},
            {"drag 2 to 4, Shift+Up twice", "B"},
            {"drag 2 to 3, Shift+Down", "B,C,D"},
            {"click 2, Shift+click 4", "B,C,D"},
            {"click 4, Shift+click 2", "B,C,D"},
            {"corner cell", "A,B,C,D,E"},
            {"click 2, Shift+Down twice", "B,C,D"},
            {"from the 品名 editor: Esc, Shift+Left twice, Shift+Down", "B,C"},
        };
        for (const auto &[path, rows] : paths)
            for (const char *command : {"複製", "刪除", "插入複製資料"})
                QTest::addRow("%s; %s", path, command)
                    << QString::fromUtf8(path) << QString::fromUtf8(command) << QString(rows);
    }
    void rowCommandsTakeTheHighlightedRows()
    {
        QFETCH(QString, path);
        QFETCH(QString, command);
        QFETCH(QString, highlighted);
        open();
        addNodes("Ｑ", w->mAddA, {QStringLiteral("客廳")});
        addNodes(P("Ｑ.客廳"), w->mAddT, {QStringLiteral("木作")});
        treePress(P("Ｑ.客廳.木作"), Qt::LeftButton);
        drive(*w).setLines(makeView("A,B,C,D,E"));
        highlightRows(path);
        QCOMPARE(highlightedRows(), highlighted);

        const QStringList all{"A", "B", "C", "D", "E"};
        const QStringList rows = highlighted.split(',');
        QString expected;
        if (command == QStringLiteral("複製")) {
            rowMenu(5, w->mCpq);
            QStringList copied;
            for (const QStringList &row : drive(*w).Rows().CopyBuffer)
                copied << row.value(0);
            QCOMPARE(copied.join(','), highlighted);
            QCOMPARE(highlightedRows(), highlighted);   // a copy changes nothing shown
            return;
        }
        if (command == QStringLiteral("刪除")) {
            rowMenu(5, w->mDelQ);
            QStringList left;
            for (const QString &n : all)
                if (!rows.contains(n))
                    left << n;
            expected = left.join(',');
        } else {
            rowMenu(5, w->mCpq);
            rowMenu(5, w->mInsQcp);
            expected = (all.mid(0, 4) + rows + all.mid(4)).join(',');
        }
        QCOMPARE(itemNames(drive(*w).doc().hfgQ), expected);
        // What the command changed is no longer highlighted, and no later command takes it.
        QCOMPARE(highlightedRows(), QString());
        press(1, LineCol::Selector, Qt::RightButton);
        QVERIFY(!w->mDelQ->isEnabled());
        QVERIFY(!w->mCpq->isEnabled());
        w->mQ->hide();
    }

    // 品名加入施工資料庫 is offered wherever lines are edited: in an area without kinds and in
    // a kind placed right under the root (at the first level of an area document it is
    // named like an area). The items go under the leaf's own name, and that leaf's item
    // list offers them afterwards.
    void itemsAddedUnderAFirstLevelLeaf()
    {
        open();
        addNodes("Ｑ", w->mAddA, {QStringLiteral("臥室")});
        {
            DialogScript script;
            script.expectInput(QStringLiteral("請輸入名稱區域名稱"), QStringLiteral("清潔"));
            addNodes("Ｑ", w->mAddA, {QStringLiteral("???...")});
            QVERIFY(script.verify());
        }
        const std::pair<const char *, const char *> leaves[] = {{"Ｑ.臥室", "床架"}, {"Ｑ.清潔", "清運"}};
        for (const auto &[leaf, item] : leaves) {
            treePress(P(QString::fromUtf8(leaf)), Qt::LeftButton);
            press(1, LineCol::Item);
            type(QString::fromUtf8(item));
            key(Qt::Key_Return);
            press(1, LineCol::Selector, Qt::RightButton);
            QVERIFY(w->mQ->isVisible());
            QVERIFY2(w->mAdd2W->isEnabled(), leaf);
            w->mQ->hide();
            w->mAdd2W->trigger();
        }
        QCOMPARE(readTable("SELECT t, w, sort FROM t2w WHERE w IN ('床架', '清運') ORDER BY w"),
                 (QList<QStringList>{{"臥室", "床架", "1"}, {"清潔", "清運", "1"}}));

        // Shown again, the area's item list offers what was added under its name.
        treePress(P("Ｑ.臥室"), Qt::LeftButton);
        press(1, LineCol::Item);
        key(Qt::Key_F4);
        QVERIFY(w->Ls->isVisible());
        QCOMPARE(w->Ls->count(), 1);
        QCOMPARE(w->Ls->item(0)->text(), QStringLiteral("床架"));
    }

    // The total labels follow every change of the view's sums, whatever made it: the row
    // commands, an item pick and its undo, Esc in an editor.
    void totalsFollowEveryChange()
    {
        open();
        startLine();
        key(Qt::Key_Escape);
        pickItem(1, QStringLiteral("木地板"));
        pickItem(2, QStringLiteral("天花板"));
        typeNumber(2, LineCol::Qty, "12.5");
        key(Qt::Key_Escape);   // back to 1
        typeNumber(2, LineCol::Qty, "12.5");
        key(Qt::Key_Return);
        auto labels = [this] {
            return QStringList{w->lbSumT->text(), w->lbCsumT->text(), w->lbProT->text(), w->lbScT->text()};
        };
        auto fresh = [this] {
            const ViewTotals t = UpdateViewTotals(drive(*w).doc().hfgQ, {});
            return QStringList{t.sum, t.cost, t.profit, t.ratio};
        };
        QCOMPARE(w->lbSumT->text(), QStringLiteral("2800"));
        const struct {
            const char *step;
            std::function<void()> run;
            QString sum;
        } steps[] = {
            {"copy row 2, insert it at row 1", [&] { press(2, LineCol::Selector); rowMenu(2, w->mCpq); rowMenu(1, w->mInsQcp); }, "4300"},
            {"paste over row 2", [&] { rowMenu(2, w->mPstQ); }, "4500"},
            {"delete row 2", [&] { press(2, LineCol::Selector); rowMenu(2, w->mDelQ); }, "3000"},
            {"a pick over row 1", [&] { pickItem(1, QStringLiteral("木地板")); }, "2800"},
            {"its undo", [&] { rowMenu(1, w->mUndo); }, "3000"},
            {"delete row 1", [&] { press(1, LineCol::Selector); rowMenu(1, w->mDelQ); }, "1500"},
        };
        for (const auto &s : steps) {
            s.run();
            QVERIFY2(labels() == fresh(), s.step);
            QVERIFY2(w->lbSumT->text() == s.sum, qPrintable(QString(s.step) + ": " + w->lbSumT->text()));
        }
    }

    // The totals above the grid, kept as the lines are typed, equal a fresh sum.
    void typedTotalsEqualAFreshSum()
    {
        open();
        startLine();
        const QStringList typed{"3", "1500", "1200", "1.25", "12.5", "7", "33.33", "0"};
        for (int row = 1; row <= 4; ++row) {
            press(row, LineCol::Qty);
            for (int i = 0; i < 4; ++i) {
                type(typed[(row + i) % typed.size()]);
                if (i == 2)
                    key(Qt::Key_Backspace);
                key(Qt::Key_Tab);
            }
            const ViewTotals fresh = UpdateViewTotals(drive(*w).doc().hfgQ, {});
            QCOMPARE((QStringList{w->lbSumT->text(), w->lbCsumT->text(), w->lbProT->text(), w->lbScT->text()}),
                     (QStringList{fresh.sum, fresh.cost, fresh.profit, fresh.ratio}));
        }
        QVERIFY(w->lbSumT->text() != QStringLiteral("0"));
    }

    // A figure the window could not show in full is refused in every number editor, as
    // it is typed or pasted: the cell keeps its text, the editor stays open with it, the
    // message says why, and 合計 stays the sum of the 金額 shown.
    void numberEditorsRefuseFiguresPastTheLimit_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");
        const QString nines200(200, '9');
        QTest::newRow("數量, 200 nines") << int(LineCol::Qty) << true << nines200 << "2"
                                         << "數量「99999999999999999999…」超過 15 位數，無法輸入";
        QTest::newRow("單價, 20 digits") << int(LineCol::Price) << true << "12345678901234567890" << "100"
                                        << "單價「12345678901234567890」超過 15 位數，無法輸入";
        QTest::newRow("成本, 20 digits") << int(LineCol::Cost) << true << "12345678901234567890" << "100"
                                        << "成本「12345678901234567890」超過 15 位數，無法輸入";
        QTest::newRow("比例 whose 單價 passes") << int(LineCol::Ratio) << true << "99999999999999" << "1"
                                             << "比例「99999999999999」會使單價超過 15 位數，無法輸入";
        QTest::newRow("單價 whose 金額 passes") << int(LineCol::Price) << true << "500000000000000" << "100"
                                             << "單價「500000000000000」會使金額超過 15 位數，無法輸入";
        QTest::newRow("數量 typed up to its 金額's limit") << int(LineCol::Qty) << false << "49999999999999" << "4999999999999"
                                                     << "數量「49999999999999」會使金額超過 15 位數，無法輸入";
    }
    void numberEditorsRefuseFiguresPastTheLimit()
    {
        QFETCH(int, column);
        QFETCH(bool, paste);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        openWithPricedLine();
        QCOMPARE(line(1).section('|', 3), QStringLiteral("2|100|200|100|200|1"));

        press(1, column);
        QWidget *editor = QApplication::focusWidget();
        DialogScript script;
        script.expectMessage(message).withIcon(Dialogs::Icon::Warning);
        typeOrPaste(paste, text);
        QVERIFY(script.verify());
        QCOMPARE(drive(*w).doc().GTxM(1, column), kept);
        QCOMPARE(QApplication::focusWidget(), editor);
        const QLineEdit *box = column == LineCol::Ratio ? w->cbS->lineEdit() : w->txt;
        QCOMPARE(box->text(), kept);
        const QString amount = drive(*w).doc().GTxM(1, LineCol::Amount);
        QVERIFY2(FigureFits(amount), qPrintable(amount));
        QCOMPARE(w->lbSumT->text(), amount);
    }

    // The document's 金額 together stay within the limit: a leaf's line is refused when the
    // lines of the other leaves would take the 合計 past it.
    void typedAmountCountsTheWholeDocument()
    {
        open();
        startLine();
        type(QStringLiteral("木地板"));
        typeNumber(1, LineCol::Qty, "1");
        typeNumber(1, LineCol::Price, "600000000000000");
        addNodes(P("Ｑ.客廳"), w->mAddT, {QStringLiteral("油漆")});
        treePress(P("Ｑ.客廳.油漆"), Qt::LeftButton);
        press(1, LineCol::Item);
        type(QStringLiteral("牆面"));
        typeNumber(1, LineCol::Qty, "1");
        DialogScript script;
        script.expectMessage(QStringLiteral("單價「400000000000000」會使報價單的金額合計超過 15 位數，無法輸入"));
        typeNumber(1, LineCol::Price, "400000000000000");
        QVERIFY(script.verify());
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Price), QStringLiteral("40000000000000"));
        typeNumber(1, LineCol::Price, "399999999999999");
        QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Price), QStringLiteral("399999999999999"));
        treePress("Ｑ", Qt::LeftButton);
        QCOMPARE(w->lbSumT->text(), QStringLiteral("999999999999999"));
    }

    // Copied lines that would take the 合計 past 15 digits are not pasted or inserted.
    void copiedLinesStayWithinTheLimit()
    {
        open();
        startLine();
        type(QStringLiteral("木地板"));
        typeNumber(1, LineCol::Qty, "1");
        typeNumber(1, LineCol::Price, "600000000000000");
        press(1, LineCol::Selector);
        rowMenu(1, w->mCpq);
        const QList<GridRow> before = drive(*w).doc().hfgQ;
        for (QAction *command : {w->mPstQ, w->mInsQcp}) {
            DialogScript script;
            script.expectMessage(QStringLiteral("這些資料會使報價單的金額合計超過 15 位數，無法加入"))
                .withIcon(Dialogs::Icon::Warning);
            rowMenu(2, command);
            QVERIFY2(script.verify(), qPrintable(command->text()));
            QCOMPARE(drive(*w).doc().hfgQ, before);
            QCOMPARE(w->lbSumT->text(), QStringLiteral("600000000000000"));
        }
    }

    // An item picked from the list takes its vocabulary cost as the vocabulary holds it, and is
    // refused, the lines as they were, when a figure or the 合計 would pass 15 digits.
    void vocabularyPicksStayWithinTheLimit_data()
    {
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("firstPrice");
        QTest::addColumn<QString>("picked");   // the picked line, or "" when refused
        QTest::addColumn<QString>("message");
        QTest::newRow("cost of 8 digits") << 12345678.0 << 1.2 << "150"
                                          << "大料||式|1|14814814|14814814|12345678|12345678|1.2" << "";
        QTest::newRow("cost of 21 digits") << 1e20 << 1.0 << "150" << ""
                                           << "「大料」會使成本超過 15 位數，無法選取";
        QTest::newRow("cost past single precision") << 1e300 << 10.0 << "150" << ""
                                                    << "「大料」會使成本超過 15 位數，無法選取";
        QTest::newRow("price past the limit") << 99999999999999.0 << 20.0 << "150" << ""
                                              << "「大料」會使單價超過 15 位數，無法選取";
        QTest::newRow("合計 past the limit") << 500000000000000.0 << 1.0 << "600000000000000" << ""
                                            << "「大料」會使報價單的金額合計超過 15 位數，無法選取";
    }
    void vocabularyPicksStayWithinTheLimit()
    {
        QFETCH(double, cost);
        QFETCH(double, ratio);
        QFETCH(QString, firstPrice);
        QFETCH(QString, picked);
        QFETCH(QString, message);
        open();
        QVERIFY(Shared.MainDb.insertRow("t2w", {QStringLiteral("木作"), QStringLiteral("大料"), 9, QStringLiteral("式"), cost, ratio},
                                        IgnoreDbError));
        startLine();
        type(QStringLiteral("木地板"));
        typeNumber(1, LineCol::Qty, "1");
        typeNumber(1, LineCol::Price, firstPrice);
        press(2, LineCol::Item);
        QVERIFY(w->T->isVisible());
        const QList<GridRow> before = drive(*w).doc().hfgQ;
        QTest::mouseClick(w->c, Qt::LeftButton);
        QVERIFY(w->Ls->isVisible());
        const auto found = w->Ls->findItems(QStringLiteral("大料"), Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        DialogScript script;
        if (!message.isEmpty())
            script.expectMessage(message).withIcon(Dialogs::Icon::Warning);
        QTest::mouseClick(w->Ls->viewport(), Qt::LeftButton, {}, w->Ls->visualItemRect(found.first()).center());
        QVERIFY(script.verify());
        if (message.isEmpty())
            QCOMPARE(line(2), picked);
        else
            QCOMPARE(drive(*w).doc().hfgQ, before);
        ExactSum amounts;
        for (int row = 1; row <= 2; ++row) {
            for (int c : {LineCol::Qty, LineCol::Price, LineCol::Amount, LineCol::Cost, LineCol::CostTotal})
                QVERIFY2(FigureFits(drive(*w).doc().GTxM(row, c)), qPrintable(line(row)));
            amounts.add(ReadNumber(drive(*w).doc().GTxM(row, LineCol::Amount)));
        }
        QCOMPARE(w->lbSumT->text(), NumberText(amounts.value()));
    }

    // A detail whose add-on takes the cost past 15 digits is refused: the line goes back to
    // how the editor found it.
    void detailPickStaysWithinTheLimit()
    {
        open();
        QVERIFY(Shared.MainDb.insertRow("w2d", {QStringLiteral("木地板"), QStringLiteral("金箔"), 1e20, 2}, IgnoreDbError));
        startLine();
        key(Qt::Key_Escape);
        pickItem(1, QStringLiteral("木地板"));
        const QString picked = line(1);
        QCOMPARE(picked, QStringLiteral("木地板||坪|1|1300|1300|1000|1000|1.3"));
        press(1, LineCol::Spec);
        QVERIFY(w->cbD->isVisible());
        const int index = w->cbD->findText(QStringLiteral("金箔"));
        QVERIFY(index >= 0);
        DialogScript script;
        script.expectMessage(QStringLiteral("「金箔」會使成本超過 15 位數，無法選取")).withIcon(Dialogs::Icon::Warning);
        w->cbD->setCurrentIndex(index);
        emit w->cbD->activated(index);
        QVERIFY(script.verify());
        QCOMPARE(line(1), picked);
        QCOMPARE(w->cbD->currentText(), QString());
        QCOMPARE(w->lbSumT->text(), QStringLiteral("1300"));
    }

    // Enter in the area and kind picker confirms as 確定 does; the tree's menu opens from
    // the keyboard.
    void pickerAndTreeMenuByKeys()
    {
        open();
        treePress("Ｑ", Qt::RightButton);
        w->mTV->hide();
        w->mAddA->trigger();
        QCOMPARE(QApplication::focusWidget(), w->lstAK);
        key(Qt::Key_Down);   // past "???..." to 客廳
        key(Qt::Key_Return);
        QVERIFY(w->tv->node(P("Ｑ.客廳")));
        QVERIFY(!w->lstAK->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->tv);
        QCOMPARE(w->txtCn->text(), QStringLiteral("新客戶"));

        for (auto [k, modifiers] : {std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                                    std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()}}) {
            treePress(P("Ｑ.客廳"), Qt::LeftButton);
            QVERIFY(!w->mTV->isVisible());
            key(k, modifiers);
            QVERIFY(w->mTV->isVisible());
            QVERIFY(!w->mAddA->isEnabled());   // the menu of 客廳: kinds only
            QVERIFY(w->mAddT->isEnabled());
            w->mTV->hide();
        }
    }

    // The quotation date is taken when the calendar closes, not at each step of the
    // picker's date; the quotation number keeps the date it was made from.
    void dateTakenWhenTheCalendarCloses()
    {
        open();
        const QString today = QuoteDate(QDate::currentDate());
        const QString number = w->txtNo->text();
        QCOMPARE(w->txtQD->text(), today);
        QTest::mouseClick(w->DTP, Qt::LeftButton);
        QWidget *calendar = w->DTP->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        key(Qt::Key_Escape);              // closed without a choice
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->DTP);
        key(Qt::Key_Up);                  // the picker steps its date by keys...
        QVERIFY(w->DTP->date() != QDate::currentDate());
        QTest::qWait(50);
        QCOMPARE(w->txtQD->text(), today);   // ...and the quotation date waits
        const QDate stepped = w->DTP->date();

        QTest::mouseClick(w->DTP, Qt::LeftButton);
        QTRY_VERIFY(calendar->isVisible());
        key(Qt::Key_Right);               // the next day in the calendar
        QCOMPARE(w->txtQD->text(), today);
        key(Qt::Key_Return);              // chosen: the calendar closes
        QTRY_VERIFY(!calendar->isVisible());
        QTRY_COMPARE(w->txtQD->text(), QuoteDate(stepped.addDays(1)));
        QCOMPARE(w->txtNo->text(), number);
    }

    // 報價日期 by keys: F4 and Alt+Down open the calendar on the quotation's date, Enter
    // takes the day the arrows moved to, Esc leaves the date as it was; one Tab leaves
    // the picker.
    void dateByKeys_data()
    {
        QTest::addColumn<int>("openKey");
        QTest::addColumn<int>("rights");   // days moved with the Right arrow
        QTest::addColumn<bool>("take");
        for (int k : {int(Qt::Key_F4), int(Qt::Key_Down)}) {
            const char *how = k == Qt::Key_F4 ? "F4" : "Alt+Down";
            QTest::addRow("%s, Esc", how) << k << 0 << false;
            QTest::addRow("%s, moved, Esc", how) << k << 3 << false;
            QTest::addRow("%s, moved, Enter", how) << k << 3 << true;
        }
    }
    void dateByKeys()
    {
        QFETCH(int, openKey);
        QFETCH(int, rights);
        QFETCH(bool, take);
        open();
        const QDate today = QDate::currentDate();
        w->DTP->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w->DTP);
        QCalendarWidget *calendar = w->DTP->calendarWidget();
        key(Qt::Key(openKey), openKey == Qt::Key_Down ? Qt::AltModifier : Qt::NoModifier);
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), today);
        for (int i = 0; i < rights; ++i)
            key(Qt::Key_Right);
        QCOMPARE(calendar->selectedDate(), today.addDays(rights));
        key(take ? Qt::Key_Return : Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(w->txtQD->text(), QuoteDate(take ? today.addDays(rights) : today));
        QCOMPARE(w->DTP->date(), take ? today.addDays(rights) : today);
        QTRY_COMPARE(QApplication::focusWidget(), w->DTP);
        key(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != w->DTP);
    }
};

VOSK_TEST_MAIN(TestEditWindow)
#include "test_edit_window.moc"
