// The program driven by the keyboard alone: every grid and list of every window lets Tab
// go, every grid's pop-up and click is reached by keys, a customer is picked and handed to
// the quotation window by keys, Ctrl+Y redoes in the text boxes whatever the desktop's key
// scheme.
#include "../support/QuoteWindowFixture.h"
#include "../support/TestSupport.h"

#include "quotation/files/frmCal.h"
#include "quotation/workbooks/frmXlSet.h"
#include "records/frmCus.h"
#include "records/frmPrt.h"
#include "records/frmPsel.h"
#include "records/frmPrv.h"
#include "records/frmSta.h"
#include "records/frmWP.h"
#include "shell/frmSet.h"
#include "vocabulary/frmAddw.h"
#include "vocabulary/frmEm.h"
#include "vocabulary/frmEng.h"

#include "../support/QuoteWindowDriver.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/KeyedRows.h"
#include "platform/tree/TreeView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCursor>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QGroupBox>
#include <QTabWidget>

#include <functional>
#include <memory>

static void addCustomer(const QString &number, const QString &name, const QString &site)
{
    QVariantList row{number, name, name.left(1), QString(), QString(), QString(), QString(), site};
    while (row.size() < 35)
        row << QString();
    DbError e;
    QVERIFY2(Shared.MainDb.insertRow("客戶", row, &e), qPrintable(e.description));
}

static bool inside(const QWidget *w, const QWidget *view)
{
    return w && (w == view || view->isAncestorOf(w));
}

static void showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Swallows one key before the box it is sent to sees it: a box whose own key bindings do
// not know the key, as Qt's boxes do not know Ctrl+Y under a Linux desktop.
// How many pixels of two pictures of one size differ plainly, not by a shade.
static int plainDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (qAbs(p.red() - q.red()) + qAbs(p.green() - q.green()) + qAbs(p.blue() - q.blue()) > 96)
                ++count;
        }
    return count;
}

class KeyUnknownToBox : public QObject {
public:
    KeyUnknownToBox(QObject *box, QKeyCombination key) : key_(key) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        return static_cast<QKeyEvent *>(event)->keyCombination() == key_;
    }

private:
    QKeyCombination key_;
};

static void addLeafVocabulary()
{
    const Database &db = Shared.MainDb;
    QVERIFY(db.execute(R"(INSERT INTO "別" ("k_id", "k") VALUES (1, '住宅'))", {}, IgnoreDbError));
    QVERIFY(db.execute(R"(INSERT INTO "k2a" ("k", "a", "sort") VALUES ('住宅', '客廳', 1))", {}, IgnoreDbError));
    QVERIFY(db.execute(R"(INSERT INTO "種" ("t_id", "t") VALUES (1, '木作'))", {}, IgnoreDbError));
}

static void treePress(frmQ *q, const QString &key, Qt::MouseButton button)
{
    QTreeWidgetItem *item = q->tv->node(key);
    QVERIFY2(item, qPrintable(key));
    QTest::mouseClick(q->tv->viewport(), button, {}, q->tv->visualItemRect(item).center());
}

// The tree's pop-up command under the node `key`, with one name picked from its list.
static void addNodes(frmQ *q, const QString &key, QAction *command, const QString &name)
{
    treePress(q, key, Qt::RightButton);
    q->mTV->hide();
    command->trigger();
    q->lstAK->findItems(name, Qt::MatchExactly).first()->setSelected(true);
    q->mADakO->trigger();
}

// Adds the leaf 客廳‧木作 by the tree's pop-up commands and shows its lines.
static void showLeaf(frmQ *q)
{
    addNodes(q, QStringLiteral("Ｑ"), q->mAddA, QStringLiteral("客廳"));
    addNodes(q, QStringLiteral("Ｑ‧客廳"), q->mAddT, QStringLiteral("木作"));
    treePress(q, QStringLiteral("Ｑ‧客廳‧木作"), Qt::LeftButton);
}

// The pop-up that keys opened: the active pop-up, standing at the view's current cell,
// not where the mouse pointer rests.
static void verifyPopupAtCell(QMenu *menu, const QAbstractItemView *view)
{
    QTRY_COMPARE(QApplication::activePopupWidget(), menu);
    const QPoint cell = cellPopupPoint(view, view->currentIndex());
    QVERIFY2((menu->pos() - cell).manhattanLength() <= 4,
             qPrintable(QStringLiteral("the pop-up at %1,%2, the cell at %3,%4")
                            .arg(menu->pos().x()).arg(menu->pos().y()).arg(cell.x()).arg(cell.y())));
}

// Down through the open pop-up to the entry, and Enter.
static void chooseByKeys(QMenu *menu, QAction *action)
{
    QCOMPARE(QApplication::activePopupWidget(), menu);
    for (int i = 0; i < 20 && menu->activeAction() != action; ++i)
        keyIntoFocus(Qt::Key_Down);
    QCOMPARE(menu->activeAction(), action);
    keyIntoFocus(Qt::Key_Return);
    QVERIFY(!menu->isVisible());
}

// The pointer rests over the view's first cell, away from where the keys act.
static void pointerAtFirstCell(const QAbstractItemView *view)
{
    QCursor::setPos(view->viewport()->mapToGlobal(view->visualRect(view->model()->index(0, 0)).center()));
}

static QStringList firstColumn(const QList<QStringList> &table)
{
    QStringList out;
    for (const QStringList &row : table)
        out << row.value(0);
    return out;
}

class TestKeyboard : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    QuoteWindowFixture quote;

    // The window of a data row, shown and active; the quotation window's lives in `quote`.
    QWidget *openWindow(const QString &name)
    {
        QWidget *w = nullptr;
        if (name == QLatin1String("frmQ")) {
            fx.reset();
            quote.open(4095);
            return quote.w.get();
        }
        if (name == QLatin1String("frmCus"))
            w = new frmCus;
        else if (name == QLatin1String("frmSta"))
            w = new frmSta;
        else if (name == QLatin1String("frmPrv"))
            w = new frmPrv;
        else if (name == QLatin1String("frmPrt"))
            w = new frmPrt;
        else if (name == QLatin1String("frmWP"))
            w = new frmWP;
        else if (name == QLatin1String("frmEng"))
            w = new frmEng;
        else if (name == QLatin1String("frmEm"))
            w = new frmEm;
        else if (name == QLatin1String("frmAddw"))
            w = new frmAddw;
        else if (name == QLatin1String("frmSet"))
            w = new frmSet;
        else if (name == QLatin1String("frmCal"))
            w = new frmCal;
        else if (name == QLatin1String("frmXlSet"))
            w = new frmXlSet;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(w);
        return w;
    }

private slots:
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
        Shared.UserRights = 4095;
        Shared.CurrentUserName = QStringLiteral("王小明");
        Shared.PickMode = false;
        addCustomer(QStringLiteral("01001"), QStringLiteral("甲公司"), QStringLiteral("臺北市;信義路 1 號"));
        addCustomer(QStringLiteral("01002"), QStringLiteral("乙公司"), QStringLiteral("臺中市;工地路 5 號"));
        // The staff and vendor windows list by the first number prefix, which a record
        // must have.
        QVERIFY(Shared.MainDb.execute(R"(INSERT INTO "員工" ("員工編號", "中文姓名") VALUES ('01001', '王小明'))",
                                      {}, IgnoreDbError));
        QVariantList vendor{"01001", "甲工程", "甲"};
        while (vendor.size() < 38)
            vendor << QString();
        vendor[35] = 1;
        QVERIFY(Shared.MainDb.insertRow("廠商", vendor, IgnoreDbError));
    }
    void cleanup()
    {
        quote.close();
        fx.reset();
    }

    // Every grid and list that a window shows, on every page of its tabs: focused, Tab and
    // Shift+Tab (with Ctrl too) take the focus out of it with one press. The quotation
    // grid is met with no cell editor open.
    void tabLeavesEveryGridAndList_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("expected");   // views that must be among those met
        QTest::newRow("customers") << "frmCus" << QStringList{"HFG"};
        QTest::newRow("staff") << "frmSta" << QStringList{"HFG"};
        QTest::newRow("vendors") << "frmPrv" << QStringList{"HFG"};
        QTest::newRow("field list print") << "frmPrt" << QStringList{"lstTa", "lstOr"};
        QTest::newRow("vendor links") << "frmWP" << QStringList{"LsO", "LsNew", "LsAll"};
        QTest::newRow("vocabulary") << "frmEng" << QStringList{"hfgA0", "hfgW", "hfgD", "hfgS0"};
        QTest::newRow("pick-list editor") << "frmEm" << QStringList{"LsM"};
        QTest::newRow("items added") << "frmAddw" << QStringList{"lstW"};
        QTest::newRow("settings") << "frmSet" << QStringList{"hfgSec"};
        QTest::newRow("statistics") << "frmCal" << QStringList{"hfgC"};
        QTest::newRow("quotation") << "frmQ" << QStringList{"hfgQ"};
        // The item and area lists open under 品名: Tab and Shift+Tab close them back into
        // 品名, Ctrl+Tab and Ctrl+Shift+Tab leave the grid as from the grid itself.
        QTest::newRow("quotation item list") << "frmQ" << QStringList{"Ls"};
        QTest::newRow("quotation area list") << "frmQ" << QStringList{"LsA"};
    }
    void tabLeavesEveryGridAndList()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, expected);
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } presses[] = {
            {Qt::Key_Tab, {}},
            {Qt::Key_Backtab, Qt::ShiftModifier},
            {Qt::Key_Tab, Qt::ControlModifier},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        };
        if (expected == QStringList{"Ls"} || expected == QStringList{"LsA"}) {
            const bool areas = expected.first() == QLatin1String("LsA");
            fx.reset();
            quote.open(4095, [] {
                addLeafVocabulary();
                QVERIFY(Shared.MainDb.execute(R"(INSERT INTO "t2w" ("t", "w", "sort", "u", "c", "s") VALUES ('木作', '木地板', 1, '坪', 100, 1.2))",
                                              {}, IgnoreDbError));
            });
            frmQ *q = quote.w.get();
            showLeaf(q);
            if (areas)
                drive(*q).doc().KindsOnly = true;
            QListWidget *list = areas ? q->LsA : q->Ls;
            // Where Ctrl+Tab and Ctrl+Shift+Tab take the focus from the grid.
            QWidget *leftTo[2] = {nullptr, nullptr};
            for (int back = 0; back < 2; ++back) {
                q->hfgQ->setFocus(Qt::TabFocusReason);
                keyIntoFocus(back ? Qt::Key_Backtab : Qt::Key_Tab,
                             back ? Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) : Qt::ControlModifier);
                leftTo[back] = QApplication::focusWidget();
                QVERIFY(leftTo[back] && !inside(leftTo[back], q->hfgQ));
            }
            for (const auto &p : presses) {
                const QString where = QKeySequence(p.key | p.modifiers).toString();
                const QModelIndex item = q->hfgQ->model()->index(0, LineCol::Item);
                QTest::mouseClick(q->hfgQ->viewport(), Qt::LeftButton, {}, q->hfgQ->visualRect(item).center());
                QTest::mouseClick(areas ? q->ca : q->c, Qt::LeftButton);
                QVERIFY2(list->isVisible(), qPrintable(where));
                QCOMPARE(QApplication::focusWidget(), list);
                QTest::keyClick(list, p.key, p.modifiers);
                QVERIFY2(!list->isVisible(), qPrintable(where));
                if (p.modifiers & Qt::ControlModifier) {
                    QCOMPARE(QApplication::focusWidget(), leftTo[p.key == Qt::Key_Backtab ? 1 : 0]);
                    QVERIFY2(!q->T->isVisible(), qPrintable(where));
                } else {
                    QCOMPARE(QApplication::focusWidget(), q->T);
                }
            }
            return;
        }
        QWidget *w = openWindow(window);
        QVERIFY(w);
        std::unique_ptr<QWidget> owned(window == QLatin1String("frmQ") ? nullptr : w);

        // Each page of each tab control in turn; a window without tabs is one page.
        QList<std::pair<QTabWidget *, int>> pages{{nullptr, 0}};
        for (QTabWidget *tabs : w->findChildren<QTabWidget *>())
            for (int i = 0; i < tabs->count(); ++i)
                pages.append({tabs, i});
        QStringList met;
        for (const auto &[tabs, index] : pages) {
            if (tabs)
                tabs->setCurrentIndex(index);
            for (QAbstractItemView *view : w->findChildren<QAbstractItemView *>()) {
                if (!view->isVisible() || !view->isEnabled() || !(view->focusPolicy() & Qt::TabFocus))
                    continue;
                met << view->objectName();
                for (const auto &p : presses) {
                    view->setFocus(Qt::OtherFocusReason);
                    QCOMPARE(QApplication::focusWidget(), view);
                    QTest::keyClick(view, p.key, p.modifiers);
                    const QString where = QStringLiteral("%1 %2 %3").arg(view->objectName(),
                        QKeySequence(p.key | p.modifiers).toString(), QString::number(index));
                    QVERIFY2(QApplication::focusWidget(), qPrintable(where));
                    QVERIFY2(!inside(QApplication::focusWidget(), view), qPrintable(where));
                    QCOMPARE(QApplication::focusWidget()->window(), w->window());
                }
            }
        }
        for (const QString &name : expected)
            QVERIFY2(met.contains(name), qPrintable(name + " not met among " + met.join(' ')));
    }

    // Tab round every window, on every page of its tabs: each stop is a control that can
    // show the focus, never a bare frame or scroll area holding controls, and the round
    // comes back to where it began.
    void tabStopsOnlyOnControls_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *w : {"frmCus", "frmSta", "frmPrv", "frmPrt", "frmWP", "frmEng", "frmEm", "frmAddw",
                              "frmSet", "frmCal", "frmQ"})
            QTest::newRow(w) << w;
    }
    void tabStopsOnlyOnControls()
    {
        QFETCH(QString, window);
        QWidget *w = openWindow(window);
        QVERIFY(w);
        std::unique_ptr<QWidget> owned(window == QLatin1String("frmQ") ? nullptr : w);
        QList<std::pair<QTabWidget *, int>> pages{{nullptr, 0}};
        for (QTabWidget *tabs : w->findChildren<QTabWidget *>())
            for (int i = 0; i < tabs->count(); ++i)
                pages.append({tabs, i});
        for (const auto &[tabs, index] : pages) {
            if (tabs)
                tabs->setCurrentIndex(index);
            QWidget *first = nullptr;
            for (QWidget *c : w->findChildren<QWidget *>())
                if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && !c->focusProxy()
                    && !qobject_cast<QScrollArea *>(c)) {
                    first = c;
                    break;
                }
            QVERIFY(first);
            first->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(QApplication::focusWidget());
            first = QApplication::focusWidget();
            for (int guard = 0; guard < 200; ++guard) {
                keyIntoFocus(Qt::Key_Tab);
                QWidget *f = QApplication::focusWidget();
                QVERIFY(f);
                const bool bare = qobject_cast<QScrollArea *>(f) || f->metaObject() == &QWidget::staticMetaObject
                    || f->metaObject() == &QFrame::staticMetaObject || qobject_cast<QGroupBox *>(f);
                QVERIFY2(!bare, qPrintable(QStringLiteral("page %1: Tab stops on a %2 (%3)")
                                               .arg(index).arg(f->metaObject()->className(), f->objectName())));
                if (f == first)
                    break;
            }
            // and Tab goes round the whole window, back to where it began
            QVERIFY2(QApplication::focusWidget() == first, qPrintable(QStringLiteral("page %1: Tab never comes back to %2")
                                                                          .arg(index).arg(first->objectName())));
        }
    }

    // The vocabulary window's areas run on in a second column past twenty; Tab goes from
    // the first column to the second, as they read.
    void areaColumnsReadInOrder()
    {
        const QString category = QStringLiteral("住宅");
        QVERIFY(Shared.MainDb.execute(QStringLiteral("DELETE FROM \"別\""), {}, IgnoreDbError));
        QVERIFY(Shared.MainDb.execute(QStringLiteral("INSERT INTO \"別\" VALUES (1, ?)"), {category}, IgnoreDbError));
        for (int i = 1; i <= 27; ++i)
            QVERIFY(Shared.MainDb.execute(QStringLiteral("INSERT INTO k2a VALUES (?, ?, ?)"),
                                          {category, QStringLiteral("區域%1").arg(i), i}, IgnoreDbError));
        std::unique_ptr<QWidget> w(openWindow(QStringLiteral("frmEng")));
        QVERIFY(w);
        auto *second = w->findChild<FlexGrid *>(QStringLiteral("hfgA1"));
        QVERIFY(second && second->isVisible());
        auto *first = w->findChild<FlexGrid *>(QStringLiteral("hfgA0"));
        first->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), first);
        keyIntoFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second);
        keyIntoFocus(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), first);
    }

    // Tab goes through a window's controls as they read, line by line, and Shift+Tab back
    // the same way: 列印設定's spin buttons each right after its box; the pick lists by
    // the lines of their captions, 列印 at the end of the first.
    void tabFollowsReadingOrder_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("page");   // of the window's tabs; -1 without tabs
        QTest::addColumn<QStringList>("order");
        QTest::newRow("print settings") << "frmXlSet" << -1
            << QStringList{"txtLU", "txtRD", "Text3", "UpDown2", "txtRow", "UpDown1", "txtPr", "UpDown3", "ckf",
                           "Command1", "Command2"};
        QTest::newRow("pick lists") << "frmEng" << 2
            << QStringList{"hfgS0", "hfgS1", "hfgS2", "hfgS6", "hfgS3", "hfgS4", "cmdPo", "hfgS9", "hfgS10",
                           "hfgS11", "hfgS7", "hfgS5", "hfgS12", "hfgS8"};
    }
    void tabFollowsReadingOrder()
    {
        QFETCH(QString, window);
        QFETCH(int, page);
        QFETCH(QStringList, order);
        std::unique_ptr<QWidget> w(openWindow(window));
        QVERIFY(w);
        if (page >= 0)
            w->findChild<QTabWidget *>()->setCurrentIndex(page);
        auto *first = w->findChild<QWidget *>(order.first());
        QVERIFY(first && first->isVisible());
        first->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), first);
        QStringList forward{order.first()};
        for (qsizetype i = 1; i < order.size(); ++i) {
            keyIntoFocus(Qt::Key_Tab);
            forward << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(forward, order);
        QStringList back{order.last()};
        for (qsizetype i = 1; i < order.size(); ++i) {
            keyIntoFocus(Qt::Key_Backtab, Qt::ShiftModifier);
            back.prepend(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(back, order);
    }

    // From the quotation window by keys alone: Tab to 客戶名稱, Space opens the customer
    // window; the arrows choose 乙公司 in its list, Tab leads to 傳回報價單 and Space hands
    // the customer back to the header.
    void customerPickedByKeys()
    {
        fx.reset();
        quote.open(4095, [] {
            addCustomer(QStringLiteral("01001"), QStringLiteral("甲公司"), QStringLiteral("臺北市;信義路 1 號"));
            addCustomer(QStringLiteral("01002"), QStringLiteral("乙公司"), QStringLiteral("臺中市;工地路 5 號"));
        });
        frmQ *q = quote.w.get();
        for (int i = 0; i < 60 && QApplication::focusWidget() != q->cmdC; ++i)
            keyIntoFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), q->cmdC);

        bool handedBack = false;
        QTimer::singleShot(0, [&] {
            frmCus *c = frmCus::openWindow();
            QVERIFY(c);
            // A failed step leaves the window open: closing it ends the pick.
            auto closeOnFailure = qScopeGuard([c] { if (c->isVisible()) c->close(); });
            c->activateWindow();   // as the desktop does with a new window
            QTRY_VERIFY_WITH_TIMEOUT(c->isActiveWindow(), 2000);
            for (int i = 0; i < 80 && QApplication::focusWidget() != c->HFG; ++i)
                keyIntoFocus(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), c->HFG);
            // Up to the first customer, then down to 乙公司: each arrow loads its row.
            while (c->HFG->currentRow() != 1)
                keyIntoFocus(c->HFG->currentRow() > 1 ? Qt::Key_Up : Qt::Key_Down);
            while (c->HFG->TextMatrix(c->HFG->currentRow(), 2) != QStringLiteral("乙公司")
                   && c->HFG->currentRow() < c->HFG->rowCount() - 1)
                keyIntoFocus(Qt::Key_Down);
            QCOMPARE(c->HFG->TextMatrix(c->HFG->currentRow(), 2), QStringLiteral("乙公司"));
            for (int i = 0; i < 80 && QApplication::focusWidget() != c->cmd2Q; ++i)
                keyIntoFocus(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), c->cmd2Q);
            keyIntoFocus(Qt::Key_Space);
            handedBack = true;
        });
        keyIntoFocus(Qt::Key_Space);
        QVERIFY(handedBack);
        QVERIFY(!frmCus::openWindow() || !frmCus::openWindow()->isVisible());
        QCOMPARE(q->txtCn->text(), QStringLiteral("乙公司"));
        QCOMPARE(q->cbEcn->currentText(), QStringLiteral("乙公司"));
        QCOMPARE(q->txtAddr->text(), QStringLiteral("臺中市工地路 5 號"));
    }

    // Every grid whose pop-up or click acts, by keys alone. The Menu key and Shift+F10 open
    // the grid's pop-up at the current cell, for the row the keys highlighted (in the
    // quotation grid the rows of highlighted cells), and what is stored after 套用 is what
    // was highlighted; in the vocabulary's items, the row moved to by keys loads its
    // add-ons. Space and Enter do what a click does: a pick list opens its editor on the
    // row, a right is ticked with the one it includes.
    void gridCommandsByKeys_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (const char *grid : {"quotation lines", "areas", "work items", "add-ons"}) {
            QTest::newRow(QByteArray(grid) + ", Menu") << grid << int(Qt::Key_Menu) << 0;
            QTest::newRow(QByteArray(grid) + ", Shift+F10") << grid << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        }
        for (const char *grid : {"pick list", "rights"}) {
            QTest::newRow(QByteArray(grid) + ", Space") << grid << int(Qt::Key_Space) << 0;
            QTest::newRow(QByteArray(grid) + ", Enter") << grid << int(Qt::Key_Return) << 0;
        }
    }
    void gridCommandsByKeys()
    {
        QFETCH(QString, grid);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const auto press = [key, modifiers] { keyIntoFocus(Qt::Key(key), Qt::KeyboardModifiers(modifiers)); };
        const auto down = [](int times) {
            for (int i = 0; i < times; ++i)
                keyIntoFocus(Qt::Key_Down);
        };
        if (grid == QLatin1String("quotation lines")) {
            fx.reset();
            quote.open(4095, addLeafVocabulary);
            frmQ *q = quote.w.get();
            showLeaf(q);
            QList<GridRow> lines;
            for (int i = 1; i <= 5; ++i) {
                GridRow line = emptyGridRow();
                line[LineCol::Item] = QStringLiteral("品名%1").arg(i);
                lines << line;
            }
            drive(*q).setLines(lines);
            auto items = [q] {
                QStringList out;
                for (const GridRow &line : drive(*q).doc().hfgQ)
                    out << line[LineCol::Item];
                return out;
            };
            q->hfgQ->setFocus(Qt::TabFocusReason);
            keyIntoFocus(Qt::Key_Home, Qt::ControlModifier);
            down(1);
            for (int i = 0; i < 2; ++i)
                keyIntoFocus(Qt::Key_Down, Qt::ShiftModifier);   // 品名2 to 品名4
            pointerAtFirstCell(q->hfgQ);
            press();
            verifyPopupAtCell(q->mQ, q->hfgQ);
            chooseByKeys(q->mQ, q->mDelQ);
            QCOMPARE(items(), QStringList({"品名1", "品名5"}));
            // Nothing highlighted but the current cell: the commands take its line.
            keyIntoFocus(Qt::Key_Home, Qt::ControlModifier);
            press();
            chooseByKeys(q->mQ, q->mCpq);
            down(1);
            press();
            verifyPopupAtCell(q->mQ, q->hfgQ);
            chooseByKeys(q->mQ, q->mInsQcp);
            QCOMPARE(items(), QStringList({"品名1", "品名1", "品名5"}));
            return;
        }
        if (grid == QLatin1String("rights")) {
            std::unique_ptr<QWidget> owned(openWindow(QStringLiteral("frmSet")));
            auto *w = static_cast<frmSet *>(owned.get());
            w->hfgSec->setFocus(Qt::TabFocusReason);
            // The first right of the first staff member, not the headings.
            QCOMPARE(w->hfgSec->Row(), 2);
            QCOMPARE(w->hfgSec->Col(), 2);
            for (int i = 0; i < 3; ++i)
                keyIntoFocus(Qt::Key_Right);   // 客戶資料 編輯
            press();
            QCOMPARE(w->hfgSec->TextMatrix(2, 5), QStringLiteral("★"));
            QCOMPARE(w->hfgSec->TextMatrix(2, 6), QStringLiteral("★"));   // with 查詢
            QCOMPARE(w->hfgSec->TextMatrix(2, 2), QString());
            DialogScript script;
            script.expectMessage(QStringLiteral("所做的變更下次啟動才會生效"));
            w->Command2->setFocus(Qt::TabFocusReason);
            keyIntoFocus(Qt::Key_Space);
            QVERIFY(script.verify());
            QCOMPARE(readTable(QStringLiteral("SELECT \"權限\" FROM \"員工\" WHERE \"中文姓名\" = ?"),
                               {QStringLiteral("王小明")}),
                     QList<QStringList>{{QStringLiteral("24")}});
            return;
        }

        const Database &db = Shared.MainDb;
        QVERIFY(db.execute(R"(INSERT INTO "別" ("k_id", "k") VALUES (1, '住宅'))", {}, IgnoreDbError));
        int sort = 0;
        for (const char *area : {"玄關", "客廳", "餐廳", "廚房"})
            QVERIFY(db.execute(R"(INSERT INTO "k2a" ("k", "a", "sort") VALUES ('住宅', ?, ?))",
                               {QString::fromUtf8(area), ++sort}, IgnoreDbError));
        QVERIFY(db.execute(R"(INSERT INTO "種" ("t_id", "t") VALUES (1, '拆除'))", {}, IgnoreDbError));
        QVERIFY(db.execute(R"(INSERT INTO "種" ("t_id", "t") VALUES (2, '木作'))", {}, IgnoreDbError));
        for (const char *item : {"平頂天花板", "木作櫃", "隔間牆"})
            QVERIFY(db.execute(R"(INSERT INTO "t2w" ("t", "w", "sort", "u", "c", "s") VALUES ('木作', ?, ?, '坪', 3000, 1.4))",
                               {QString::fromUtf8(item), ++sort}, IgnoreDbError));
        for (const char *addOn : {"含門片", "內部抽屜"})
            QVERIFY(db.execute(R"(INSERT INTO "w2d" ("w", "d", "c", "sort") VALUES ('木作櫃', ?, 500, ?))",
                               {QString::fromUtf8(addOn), ++sort}, IgnoreDbError));
        std::unique_ptr<QWidget> owned(openWindow(QStringLiteral("frmEng")));
        auto *w = static_cast<frmEng *>(owned.get());
        DialogScript script;
        if (grid == QLatin1String("areas")) {
            const QString areasOf = QStringLiteral("SELECT \"a\" FROM \"k2a\" WHERE \"k\" = ? ORDER BY \"sort\"");
            QStringList expected = firstColumn(readTable(areasOf, {w->cbK->currentText()}));
            QVERIFY(expected.size() > 3);
            FlexGrid *g = w->hfgA[0];
            g->setFocus(Qt::TabFocusReason);
            QCOMPARE(g->Row(), 0);
            down(2);
            pointerAtFirstCell(g);
            press();
            verifyPopupAtCell(w->mA, g);
            script.expectMessage(QStringLiteral("確定刪除?"), Dialogs::Answer::Yes);
            chooseByKeys(w->mA, w->mDelA);
            press();
            chooseByKeys(w->mA, w->mAp);
            expected.removeAt(2);
            QCOMPARE(firstColumn(readTable(areasOf, {w->cbK->currentText()})), expected);
        } else if (grid == QLatin1String("work items") || grid == QLatin1String("add-ons")) {
            w->Tab1->setCurrentIndex(1);
            w->cbT->setCurrentIndex(w->cbT->findText(QStringLiteral("木作")));
            w->LoadWorkItems();
            const QString itemsOf = QStringLiteral("SELECT \"w\" FROM \"t2w\" WHERE \"t\" = ? ORDER BY \"sort\"");
            const QString addOnsOf = QStringLiteral("SELECT \"d\" FROM \"w2d\" WHERE \"w\" = ? ORDER BY \"sort\"");
            QStringList items = firstColumn(readTable(itemsOf, {QStringLiteral("木作")}));
            const int cabinet = int(items.indexOf(QStringLiteral("木作櫃")));
            QVERIFY(cabinet >= 0 && cabinet + 1 < items.size());
            w->hfgW->setFocus(Qt::TabFocusReason);
            QCOMPARE(w->hfgW->Row(), 1);
            QCOMPARE(w->lbl2->text(), items[0] + QStringLiteral(" 的"));
            down(cabinet);
            // The add-ons of the item the keys moved to.
            QCOMPARE(w->lbl2->text(), QStringLiteral("木作櫃 的"));
            QStringList addOns = firstColumn(readTable(addOnsOf, {QStringLiteral("木作櫃")}));
            QCOMPARE(addOns.size(), 2);
            QCOMPARE(w->hfgD->TextMatrix(1, 0), addOns[0]);
            QCOMPARE(w->hfgD->TextMatrix(2, 0), addOns[1]);
            if (grid == QLatin1String("work items")) {
                down(1);
                const QString next = items[cabinet + 1];
                QCOMPARE(w->lbl2->text(), next + QStringLiteral(" 的"));
                pointerAtFirstCell(w->hfgW);
                press();
                verifyPopupAtCell(w->mW, w->hfgW);
                script.expectMessage(QStringLiteral("確定刪除? 【%1】\r\n如刪除會將所有加成一並刪除").arg(next),
                                     Dialogs::Answer::Yes);
                chooseByKeys(w->mW, w->mDelW);
                press();
                chooseByKeys(w->mW, w->mWap);
                items.removeAt(cabinet + 1);
                QCOMPARE(firstColumn(readTable(itemsOf, {QStringLiteral("木作")})), items);
            } else {
                w->hfgD->setFocus(Qt::TabFocusReason);
                QCOMPARE(w->hfgD->Row(), 1);
                down(1);
                pointerAtFirstCell(w->hfgD);
                press();
                verifyPopupAtCell(w->mD, w->hfgD);
                script.expectMessage(QStringLiteral("確定刪除?"), Dialogs::Answer::Yes);
                chooseByKeys(w->mD, w->mDelD);
                press();
                chooseByKeys(w->mD, w->mDap);
                addOns.removeAt(1);
                QCOMPARE(firstColumn(readTable(addOnsOf, {QStringLiteral("木作櫃")})), addOns);
            }
        } else if (grid == QLatin1String("pick list")) {
            w->Tab1->setCurrentIndex(2);
            const QString units = QStringLiteral("SELECT \"u\" FROM \"u\" ORDER BY \"sort\"");
            QStringList expected = firstColumn(readTable(units));
            QVERIFY(expected.size() > 2);
            FlexGrid *g = w->hfgS[0];
            g->setFocus(Qt::TabFocusReason);
            QCOMPARE(g->Row(), 0);
            down(1);
            press();
            QVERIFY(w->txtS->isVisible());
            QCOMPARE(QApplication::focusWidget(), w->txtS);
            QCOMPARE(w->txtS->text(), expected[1]);
            QCOMPARE(w->txtS->geometry().center().y(),
                     g->viewport()->mapTo(w->txtS->parentWidget(), g->visualRect(g->model()->index(1, 0)).center()).y());
            typeIntoFocus(QStringLiteral("平方公尺"));
            owned->close();   // the pick lists are stored as the window closes
            expected[1] = QStringLiteral("平方公尺");
            QCOMPARE(firstColumn(readTable(units)), expected);
        }
        QVERIFY(script.verify());
    }

    // An option button with the focus shows a mark, also when the focus came by a click
    // or with the window; the grid's current cell looks different while the grid has the
    // focus.
    void focusIsVisible_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("option button") << "oPsel0";
        QTest::newRow("record list") << "HFG";
    }
    void focusIsVisible()
    {
        QFETCH(QString, control);
        std::unique_ptr<QWidget> w;
        QWidget *c = nullptr;
        QWidget *other = nullptr;
        if (control == QLatin1String("oPsel0")) {
            auto *p = new frmPsel;
            w.reset(p);
            c = p->oPsel0;
            other = p->cmdCancel;
        } else {
            auto *f = new frmCus;
            w.reset(f);
            c = f->HFG;
            other = f->Command1;
            f->HFG->setCurrentCell(1, 2);
        }
        showActive(w.get());
        // The option button as a whole; of the grid, its current cell alone (the grid's
        // frame shows the focus too, but not where in the grid it is).
        auto look = [c] {
            auto *grid = qobject_cast<QTableWidget *>(c);
            return grid ? grid->viewport()->grab(grid->visualItemRect(grid->currentItem())).toImage()
                        : c->grab().toImage();
        };
        other->setFocus(Qt::MouseFocusReason);
        QVERIFY(!c->hasFocus());
        const QImage without = look();
        c->setFocus(Qt::MouseFocusReason);
        QVERIFY(c->hasFocus());
        QVERIFY2(plainDifference(look(), without) >= 10, "no mark that stands out");
    }

    // Home in the quotation grid goes to the line's 品名, where Enter and F2 open its
    // editor; Ctrl+Home to the first line's.
    void homeGoesToTheItemColumn_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("opener");
        QTest::addColumn<int>("row");
        QTest::newRow("Home, F2") << 0 << int(Qt::Key_F2) << 2;
        QTest::newRow("Home, Enter") << 0 << int(Qt::Key_Return) << 2;
        QTest::newRow("Ctrl+Home, F2") << int(Qt::ControlModifier) << int(Qt::Key_F2) << 1;
    }
    void homeGoesToTheItemColumn()
    {
        QFETCH(int, modifiers);
        QFETCH(int, opener);
        QFETCH(int, row);
        fx.reset();
        quote.open(4095, addLeafVocabulary);
        frmQ *q = quote.w.get();
        showLeaf(q);
        // The first press grows the leaf's one line by ten; the second is on line 2.
        for (int line = 0; line < 2; ++line) {
            const QModelIndex qty = q->hfgQ->model()->index(line, LineCol::Qty);
            QTest::mouseClick(q->hfgQ->viewport(), Qt::LeftButton, {}, q->hfgQ->visualRect(qty).center());
            QCOMPARE(QApplication::focusWidget(), q->txt);
            keyIntoFocus(Qt::Key_Escape);
        }
        QCOMPARE(QApplication::focusWidget(), q->hfgQ);
        keyIntoFocus(Qt::Key_Home, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(q->hfgQ->currentIndex().column(), int(LineCol::Item));
        QCOMPARE(q->hfgQ->currentIndex().row() + 1, row);
        keyIntoFocus(Qt::Key(opener));
        QVERIFY(q->T->isVisible());
        QCOMPARE(QApplication::focusWidget(), q->T);
    }

    // Ctrl+Y redoes what Ctrl+Z undid in the number box, a one-line box and a multi-line
    // box, even where the box itself does not know the key (as under a Linux desktop);
    // Ctrl+Shift+Z keeps working.
    void redoByCtrlY_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("redoKey");
        QTest::addColumn<int>("redoModifiers");
        const int ctrl = int(Qt::ControlModifier), ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("number box Ctrl+Y") << "txt" << int(Qt::Key_Y) << ctrl;
        QTest::newRow("number box Ctrl+Shift+Z") << "txt" << int(Qt::Key_Z) << ctrlShift;
        QTest::newRow("item box Ctrl+Y") << "T" << int(Qt::Key_Y) << ctrl;
        QTest::newRow("address box Ctrl+Y") << "txtAddr" << int(Qt::Key_Y) << ctrl;
        QTest::newRow("remark box Ctrl+Y") << "cbPs" << int(Qt::Key_Y) << ctrl;
        QTest::newRow("customer remark Ctrl+Y") << "T35" << int(Qt::Key_Y) << ctrl;
    }
    void redoByCtrlY()
    {
        QFETCH(QString, box);
        QFETCH(int, redoKey);
        QFETCH(int, redoModifiers);
        std::unique_ptr<frmCus> customers;
        QWidget *target = nullptr;
        if (box == QLatin1String("T35")) {
            customers = std::make_unique<frmCus>();
            showActive(customers.get());
            QTest::mouseClick(customers->cmdAdd, Qt::LeftButton);
            target = customers->box(box);
        } else {
            fx.reset();
            quote.open(4095, addLeafVocabulary);
            frmQ *q = quote.w.get();
            target = q->findChild<QWidget *>(box);
            if (target != q->txtAddr) {
                // A cell editor opens on the first line of the leaf 客廳‧木作.
                showLeaf(q);
                const int col = box == QLatin1String("txt") ? LineCol::Qty
                    : box == QLatin1String("T")              ? LineCol::Item
                                                             : LineCol::Remark;
                const QModelIndex i = q->hfgQ->model()->index(0, col);
                QTest::mouseClick(q->hfgQ->viewport(), Qt::LeftButton, {}, q->hfgQ->visualRect(i).center());
            }
        }
        QVERIFY(target && target->isVisible());
        target->setFocus(Qt::MouseFocusReason);
        auto text = [target] {
            if (auto *cb = qobject_cast<QComboBox *>(target))
                return cb->currentText();
            if (auto *pt = qobject_cast<QPlainTextEdit *>(target))
                return pt->toPlainText();
            return qobject_cast<QLineEdit *>(target)->text();
        };
        keyIntoFocus(Qt::Key_End);
        const QString before = text();
        typeIntoFocus(QStringLiteral("12"));
        const QString typed = text();
        QCOMPARE(typed, before + QStringLiteral("12"));
        keyIntoFocus(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(), before);
        // Whatever box takes the keys: the line edit of a combo box, or the box itself.
        QWidget *keys = QApplication::focusWidget();
        KeyUnknownToBox unknown(keys, QKeyCombination(Qt::KeyboardModifiers(redoModifiers), Qt::Key(redoKey)));
        if (redoKey == Qt::Key_Z)
            keys->removeEventFilter(&unknown);   // Ctrl+Shift+Z is the box's own on every desktop
        keyIntoFocus(Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
        QCOMPARE(text(), typed);
    }
};

VOSK_TEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
