// The vocabulary window and the list editor driven as a user: editing cells, 套用, the
// tab-change guard, renames with their cascade, a user without the edit right, the exports.
#include "InkRows.h"
#include "TestSupport.h"

#include "common/Twips.h"
#include "platform/grid/FlexGrid.h"
#include "platform/tree/TreeView.h"
#include "platform/workbook/Workbook.h"
#include "quotation/editor/LineGrid.h"
#include "quotation/editor/frmQ.h"
#include "vocabulary/frmEm.h"
#include "vocabulary/frmEng.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

using Dialogs::Answer;
using Dialogs::Icon;
using Rows = QList<QStringList>;

constexpr qint16 AllRights = 4095;
constexpr qint16 ViewOnly = 4095 & ~(1 << 9);

static void exec(const QString &sql, const QVariantList &params = {})
{
    DbError e;
    QVERIFY2(Shared.MainDb.execute(sql, params, &e), qPrintable(e.description));
}

static void click(FlexGrid *g, int row, int col, Qt::MouseButton button = Qt::LeftButton)
{
    const QRect r = g->visualRect(g->model()->index(row, col));
    QTest::mouseClick(g->viewport(), button, {}, r.center());
}

// A click on a tab of the window's tab row, as the user changes tabs.
static void clickTab(frmEng *w, int index)
{
    QTabBar *bar = w->Tab1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

static bool activate(QWidget *w)
{
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

static QStringList column(FlexGrid *g, int col, int from = 0)
{
    QStringList l;
    for (int r = from; r < g->Rows(); ++r)
        l << g->TextMatrix(r, col);
    return l;
}

static QStringList storedColumn(const QString &sql)
{
    QStringList l;
    for (const QStringList &r : readTable(sql))
        l << r.value(0);
    return l;
}

// Down through the open pop-up to the entry, and Enter.
static void chooseByKeys(QMenu *menu, QAction *action)
{
    QTRY_COMPARE(QApplication::activePopupWidget(), menu);
    for (int i = 0; i < 20 && menu->activeAction() != action; ++i)
        keyIntoFocus(Qt::Key_Down);
    QCOMPARE(menu->activeAction(), action);
    keyIntoFocus(Qt::Key_Return);
    QTRY_VERIFY(!menu->isVisible());
}

class TestVocabWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    frmEng *openEng(qint16 rights = AllRights)
    {
        Shared.UserRights = rights;
        auto *w = new frmEng;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return QTest::qWaitForWindowExposed(w) && activate(w) ? w : nullptr;
    }

    void addAreas(const QString &category, int n)
    {
        for (int i = 1; i <= n; ++i)
            exec("INSERT INTO k2a VALUES (?, ?, ?)", {category, QStringLiteral("a%1").arg(i), i});
    }

private slots:
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
        exec(QStringLiteral("INSERT INTO \"別\" VALUES (1, '住宅'), (2, '商業')"));
        exec(QStringLiteral("INSERT INTO \"種\" VALUES (1, '木作'), (2, '油漆')"));
        exec("INSERT INTO t2w VALUES ('木作', 'A', 2, '式', 100, 1.2), ('木作', 'B', 3, '尺', 50, 1)");
        exec("INSERT INTO w2d VALUES ('A', 'dA', 10, 2), ('B', 'dB', 20, 2)");
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmEng *>(w))
                w->close();
        fx.reset();
        qunsetenv("VOSK_SPREADSHEET");
    }

    void frameAndAreaGrids_data()
    {
        QTest::addColumn<int>("areas");
        QTest::addColumn<QList<int>>("rows");   // rows of each visible grid
        QTest::newRow("none: one empty row") << 0 << QList<int>{1};
        QTest::newRow("20: one full grid") << 20 << QList<int>{20};
        QTest::newRow("21: 20 and 1") << 21 << QList<int>{20, 1};
        QTest::newRow("40: two grids") << 40 << QList<int>{20, 20};
    }
    void frameAndAreaGrids()
    {
        QFETCH(int, areas);
        QFETCH(QList<int>, rows);
        addAreas(QStringLiteral("住宅"), areas);
        frmEng *w = openEng();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("工程資料"));
        QCOMPARE(w->size(), twipsSize(10950, 8100));
        QCOMPARE(w->Tab1->count(), 3);
        QCOMPARE(w->Tab1->tabText(1), QStringLiteral("工程種類 與 施工 、 加成"));
        QCOMPARE(w->cbK->currentText(), QStringLiteral("住宅"));
        int visible = 0;
        for (FlexGrid *g : w->hfgA)
            visible += g->isVisible() ? 1 : 0;
        QCOMPARE(visible, rows.size());
        const int width = twips(qRound(double(9750 - 120) / rows.size()));
        for (int g = 0; g < rows.size(); ++g) {
            QCOMPARE(w->hfgA[g]->Rows(), rows[g]);
            QCOMPARE(w->hfgA[g]->width(), width);
            // Below the frame's caption "區域地點：", which stays whole.
            QVERIFY(w->hfgA[g]->mapTo(w->fraA, QPoint(0, 0)).y() >= w->fraA->fontMetrics().height());
        }
        if (areas > 0)
            QCOMPARE(w->hfgA[rows.size() - 1]->TextMatrix(rows.last() - 1, 0), QStringLiteral("a%1").arg(areas));
    }

    void addAreaAndApply()
    {
        addAreas(QStringLiteral("住宅"), 20);
        frmEng *w = openEng();
        QVERIFY(w);
        click(w->hfgA[0], 3, 0, Qt::RightButton);
        QVERIFY(w->mA->isVisible());
        QVERIFY(!w->mAp->isEnabled());
        w->mA->hide();
        w->mAddA->trigger();
        // A full first grid: the new row opens a second grid and both share the frame.
        QVERIFY(w->hfgA[1]->isVisible());
        QCOMPARE(w->hfgA[0]->width(), twips(qRound((9750 - 120) / 2.0)));
        QVERIFY(w->txtA->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->txtA);
        typeIntoFocus(QStringLiteral("廚房"));
        QCOMPARE(w->hfgA[1]->TextMatrix(0, 0), QStringLiteral("廚房"));
        keyIntoFocus(Qt::Key_Return);   // Enter adds the next row
        QCOMPARE(w->hfgA[1]->Rows(), 2);
        QVERIFY(w->cmAp->isEnabled());
        QVERIFY(w->mAp->isEnabled());
        QTest::mouseClick(w->cmAp, Qt::LeftButton);
        QVERIFY(!w->cmAp->isEnabled());
        const Rows stored = readTable("SELECT a, sort FROM k2a WHERE k = '住宅' ORDER BY sort");
        QCOMPARE(stored.size(), 21);
        QCOMPARE(stored.last(), (QStringList{"廚房", "21"}));
    }

    void deleteAreaAcrossGrids()
    {
        addAreas(QStringLiteral("住宅"), 25);
        frmEng *w = openEng();
        QVERIFY(w);
        DialogScript script;
        script.expectMessage(QStringLiteral("確定刪除?"), Answer::Yes).withIcon(Icon::Question)
            .withButtons(Dialogs::Buttons::YesNo).withCaption(QStringLiteral("Vosk III"));
        click(w->hfgA[0], 4, 0, Qt::RightButton);
        w->mA->hide();
        w->mDelA->trigger();
        QCOMPARE(w->hfgA[0]->TextMatrix(4, 0), QStringLiteral("a6"));
        QCOMPARE(w->hfgA[0]->TextMatrix(19, 0), QStringLiteral("a21"));
        QCOMPARE(w->hfgA[1]->Rows(), 4);
        // Answering no leaves the grids and disables 套用, though a change waits.
        script.expectMessage(QStringLiteral("確定刪除?"), Answer::No);
        click(w->hfgA[1], 0, 0, Qt::RightButton);
        w->mA->hide();
        w->mDelA->trigger();
        QVERIFY(!w->cmAp->isEnabled());
        QCOMPARE(w->hfgA[1]->Rows(), 4);
        QVERIFY(script.verify());
        // Another change enables it again; 套用 stores what the grids show.
        w->hfgA[1]->setCurrentCell(0, 0);
        w->CurrentAreaGrid = 1;
        QTest::mouseClick(w->cmdUpA, Qt::LeftButton);
        QCOMPARE(w->hfgA[0]->TextMatrix(19, 0), QStringLiteral("a22"));
        QTest::mouseClick(w->cmAp, Qt::LeftButton);
        const Rows stored = readTable("SELECT a FROM k2a WHERE k = '住宅' ORDER BY sort");
        QCOMPARE(stored.size(), 24);
        QCOMPARE(stored[4], QStringList{"a6"});
        QCOMPARE(stored[19], QStringList{"a22"});
        QCOMPARE(stored[20], QStringList{"a21"});
    }

    void moveWithoutSelection()
    {
        frmEng *w = openEng();
        QVERIFY(w);
        DialogScript script;
        script.expectMessage(QStringLiteral("請先選取 再行調整順序")).withIcon(Icon::None);
        QTest::mouseClick(w->cmdDnA, Qt::LeftButton);
        QVERIFY(script.verify());
        QVERIFY(!w->cmAp->isEnabled());
    }

    void tabGuard_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("pending");
        QTest::newRow("yes applies") << int(Answer::Yes) << 1 << QStringList{"a1", "a2", "新"} << false;
        QTest::newRow("no drops") << int(Answer::No) << 1 << QStringList{"a1", "a2"} << false;
        QTest::newRow("cancel stays") << int(Answer::Cancel) << 0 << QStringList{"a1", "a2"} << true;
    }
    void tabGuard()
    {
        QFETCH(int, answer);
        QFETCH(int, tab);
        QFETCH(QStringList, stored);
        QFETCH(bool, pending);
        addAreas(QStringLiteral("住宅"), 2);
        frmEng *w = openEng();
        QVERIFY(w);
        w->mAddA->trigger();
        QCOMPARE(QApplication::focusWidget(), w->txtA);
        typeIntoFocus(QStringLiteral("新"));
        DialogScript script;
        script.expectMessage(QStringLiteral("正在編輯中\r\n是否套用?"), Answer(answer))
            .withButtons(Dialogs::Buttons::YesNoCancel).withIcon(Icon::Question)
            .withDefault(Answer::Yes).withCaption(QStringLiteral("Vosk III"));
        clickTab(w, 1);
        QVERIFY(script.verify());
        QCOMPARE(w->Tab1->currentIndex(), tab);
        QCOMPARE(w->cmAp->isEnabled(), pending);
        QStringList got;
        for (const QStringList &r : readTable("SELECT a FROM k2a WHERE k = '住宅' ORDER BY sort"))
            got << r[0];
        QCOMPARE(got, stored);
        if (pending) {
            QCOMPARE(w->areas().last(), QStringLiteral("新"));
        } else {
            // Without pending changes nothing is asked.
            clickTab(w, 2);
            clickTab(w, 0);
            QCOMPARE(w->Tab1->currentIndex(), 0);
        }
    }

    // Moving through the category box while area changes wait, by the arrows or a choice
    // from its list, asks as leaving the tab does: yes stores them under the category they were made in, no drops them, and
    // either way the category moved to shows its areas; cancel takes the move back with
    // the changes still waiting. Without changes waiting the arrows only move.
    void categoryMoveAsksBeforeDroppingAreas_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("move");             // a key, or "list": Alt+Down, Down, Enter
        QTest::addColumn<QString>("shown");            // the box afterwards
        QTest::addColumn<QStringList>("storedHome");   // 住宅's areas as stored
        QTest::newRow("down, yes") << int(Answer::Yes) << "Down" << "商業" << QStringList{"a1", "a2", "新"};
        QTest::newRow("down, no") << int(Answer::No) << "Down" << "商業" << QStringList{"a1", "a2"};
        QTest::newRow("down, cancel") << int(Answer::Cancel) << "Down" << "住宅" << QStringList{"a1", "a2"};
        QTest::newRow("page down, no") << int(Answer::No) << "PgDown" << "商業" << QStringList{"a1", "a2"};
        QTest::newRow("list, yes") << int(Answer::Yes) << "list" << "商業" << QStringList{"a1", "a2", "新"};
        QTest::newRow("list, cancel") << int(Answer::Cancel) << "list" << "住宅" << QStringList{"a1", "a2"};
    }
    void categoryMoveAsksBeforeDroppingAreas()
    {
        QFETCH(int, answer);
        QFETCH(QString, move);
        QFETCH(QString, shown);
        QFETCH(QStringList, storedHome);
        addAreas(QStringLiteral("住宅"), 2);
        exec("INSERT INTO k2a VALUES ('商業', '櫃檯', 1)");
        frmEng *w = openEng();
        QVERIFY(w);
        w->mAddA->trigger();
        typeIntoFocus(QStringLiteral("新"));
        QTest::mouseClick(w->cbK->lineEdit(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->cbK);

        DialogScript script;
        script.expectMessage(QStringLiteral("正在編輯中\r\n是否套用?"), Answer(answer))
            .withButtons(Dialogs::Buttons::YesNoCancel).withIcon(Icon::Question);
        if (move == QLatin1String("list")) {
            keyIntoFocus(Qt::Key_Down, Qt::AltModifier);
            QTRY_VERIFY(w->cbK->view()->isVisible());
            QCoreApplication::processEvents();   // as between a user's actions
            keyIntoFocus(Qt::Key_Down);
            keyIntoFocus(Qt::Key_Return);
            QTRY_VERIFY(!w->cbK->view()->isVisible());
        } else {
            keyIntoFocus(move == QLatin1String("Down") ? Qt::Key_Down : Qt::Key_PageDown);
        }
        QVERIFY(script.verify());
        QCOMPARE(w->cbK->currentText(), shown);
        QStringList stored;
        for (const QStringList &r : readTable("SELECT a FROM k2a WHERE k = '住宅' ORDER BY sort"))
            stored << r[0];
        QCOMPARE(stored, storedHome);
        if (Answer(answer) == Answer::Cancel) {
            QCOMPARE(w->areas(), (QStringList{"a1", "a2", "新"}));
            QVERIFY(w->cmAp->isEnabled());
            QCOMPARE(QApplication::focusWidget(), w->cbK);
            return;
        }
        QCOMPARE(w->areas(), QStringList{"櫃檯"});
        QVERIFY(!w->cmAp->isEnabled());
        // Nothing waits now: the arrows move on and back without a question.
        keyIntoFocus(Qt::Key_Up);
        QCOMPARE(w->cbK->currentText(), QStringLiteral("住宅"));
        QCOMPARE(w->areas(), storedHome);
    }

    void guardAsksWorkItemsThenAddOns()
    {
        frmEng *w = openEng();
        QVERIFY(w);
        clickTab(w, 1);
        click(w->hfgW, 1, 0);   // A: its add-ons show
        QCOMPARE(w->lbl2->text(), QStringLiteral("A 的"));
        QCOMPARE(w->hfgD->TextMatrix(1, 0), QStringLiteral("dA"));
        QTest::mouseClick(w->cmdDnW, Qt::LeftButton);   // moves A below B
        w->hfgD->setCurrentCell(1, 0);
        QTest::mouseClick(w->cmDnD, Qt::LeftButton);     // last add-on: beep, still pending
        QVERIFY(w->cmWp->isEnabled() && w->cmdP->isEnabled());
        DialogScript script;
        script.expectMessage(QStringLiteral("正在編輯中\r\n是否套用?"), Answer::Yes);
        script.expectMessage(QStringLiteral("正在編輯中\r\n是否套用?"), Answer::No);
        clickTab(w, 2);
        QVERIFY(script.verify());
        QCOMPARE(readTable("SELECT w, sort FROM t2w WHERE t = '木作' ORDER BY sort"),
                 (Rows{{"B", "2"}, {"A", "3"}}));
        QCOMPARE(readTable("SELECT d FROM w2d WHERE w = 'A'"), (Rows{{"dA"}}));
    }

    // Leaving what waits to be applied on the second tab asks, as leaving the tab does:
    // another kind in the kinds box (arrows, page keys, the list) while work-item changes
    // wait, or another work item's row (keys, a click) while the shown item's add-on
    // changes wait. Yes stores them where they were made and shows what was moved to, no
    // drops them and shows it, cancel takes the move back with the changes still waiting.
    void tabTwoMoveAsksBeforeDropping_data()
    {
        QTest::addColumn<bool>("itemRow");           // else the kinds box
        QTest::addColumn<int>("key");                // 0: a pick from the list, or a click; -1: 新增
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shown");          // the kind, or the item whose add-ons show
        QTest::addColumn<QStringList>("onScreen");   // its work items, or those add-ons
        QTest::addColumn<QStringList>("stored");     // 油漆's items, or A's add-ons, as stored
        const QStringList pq{"P", "Q"}, qp{"Q", "P"}, ab{"A", "B"}, none{""};
        const struct { const char *name; int key; QString to; QStringList items; } kinds[] = {
            {"kind down", Qt::Key_Down, "泥作", none},
            {"kind up", Qt::Key_Up, "木作", ab},
            {"kind page down", Qt::Key_PageDown, "泥作", none},
            {"kind pick", 0, "木作", ab},
        };
        for (const auto &k : kinds) {
            const QString name = QString::fromUtf8(k.name);
            QTest::newRow(qPrintable(name + ", yes")) << false << k.key << int(Answer::Yes) << k.to << k.items << qp;
            QTest::newRow(qPrintable(name + ", no")) << false << k.key << int(Answer::No) << k.to << k.items << pq;
            QTest::newRow(qPrintable(name + ", cancel")) << false << k.key << int(Answer::Cancel) << "油漆" << qp << pq;
        }
        const QStringList moved{"dA2", "dA"}, kept{"dA", "dA2"};
        for (const auto &[name, key] : {std::pair{"row down", int(Qt::Key_Down)}, std::pair{"row click", 0}}) {
            const QString n = QString::fromUtf8(name);
            QTest::newRow(qPrintable(n + ", yes")) << true << key << int(Answer::Yes) << "B 的" << QStringList{"dB"} << moved;
            QTest::newRow(qPrintable(n + ", no")) << true << key << int(Answer::No) << "B 的" << QStringList{"dB"} << kept;
            QTest::newRow(qPrintable(n + ", cancel")) << true << key << int(Answer::Cancel) << "A 的" << moved << kept;
        }
        // A new work item shows no add-ons: it leaves those of the item shown as well.
        QTest::newRow("new item, yes") << true << -1 << int(Answer::Yes) << "" << none << moved;
        QTest::newRow("new item, no") << true << -1 << int(Answer::No) << "" << none << kept;
        QTest::newRow("new item, cancel") << true << -1 << int(Answer::Cancel) << "A 的" << moved << kept;
    }
    void tabTwoMoveAsksBeforeDropping()
    {
        QFETCH(bool, itemRow);
        QFETCH(int, key);
        QFETCH(int, answer);
        QFETCH(QString, shown);
        QFETCH(QStringList, onScreen);
        QFETCH(QStringList, stored);
        exec(QStringLiteral("INSERT INTO \"種\" VALUES (3, '泥作')"));
        exec("INSERT INTO t2w VALUES ('油漆', 'P', 2, '式', 1, 1), ('油漆', 'Q', 3, '式', 2, 1)");
        exec("INSERT INTO w2d VALUES ('A', 'dA2', 11, 3)");
        frmEng *w = openEng();
        QVERIFY(w);
        clickTab(w, 1);
        const bool cancel = Answer(answer) == Answer::Cancel;
        DialogScript script;
        if (!itemRow) {
            // To 油漆 from the list, nothing waiting: no question.
            QTest::mouseClick(w->cbT, Qt::LeftButton);
            keyIntoFocus(Qt::Key_Down);
            keyIntoFocus(Qt::Key_Return);
            QCOMPARE(column(w->hfgW, 0, 1), (QStringList{"P", "Q"}));
            click(w->hfgW, 1, 0);
            QTest::mouseClick(w->cmdDnW, Qt::LeftButton);   // P below Q, waiting
            QVERIFY(w->cmWp->isEnabled());
            QTest::mouseClick(w->cbT, Qt::LeftButton);      // the list opens
            script.expectMessage(QStringLiteral("正在編輯中\r\n是否套用?"), Answer(answer))
                .withButtons(Dialogs::Buttons::YesNoCancel).withIcon(Icon::Question);
            if (key) {
                keyIntoFocus(Qt::Key_Escape);
                QCOMPARE(QApplication::focusWidget(), w->cbT);
                keyIntoFocus(Qt::Key(key));
            } else {
                keyIntoFocus(Qt::Key_Up);
                keyIntoFocus(Qt::Key_Return);
            }
            QVERIFY(script.verify());
            QCOMPARE(w->cbT->currentText(), shown);
            QCOMPARE(column(w->hfgW, 0, 1), onScreen);
            QCOMPARE(w->cmWp->isEnabled(), cancel);
            QStringList items;
            for (const QStringList &r : readTable("SELECT w FROM t2w WHERE t = '油漆' ORDER BY sort"))
                items << r[0];
            QCOMPARE(items, stored);
            if (cancel)
                QCOMPARE(QApplication::focusWidget(), w->cbT);
            return;
        }
        click(w->hfgW, 1, 0);   // A: its add-ons show
        w->hfgD->setCurrentCell(1, 0);
        QTest::mouseClick(w->cmDnD, Qt::LeftButton);   // dA below dA2, waiting
        QVERIFY(w->cmdP->isEnabled());
        click(w->hfgW, 1, 0);   // A again: its add-ons are those waiting, nothing asked
        QCOMPARE(column(w->hfgD, 0, 1), (QStringList{"dA2", "dA"}));
        script.expectMessage(QStringLiteral("正在編輯中\r\n是否套用?"), Answer(answer))
            .withButtons(Dialogs::Buttons::YesNoCancel).withIcon(Icon::Question);
        const bool newItem = key < 0;
        if (newItem) {
            click(w->hfgW, 1, 0, Qt::RightButton);
            QVERIFY(w->mW->isVisible());
            w->mW->hide();
            w->mAddW->trigger();
        } else if (key) {
            keyIntoFocus(Qt::Key(key));
        } else {
            click(w->hfgW, 2, 0);
        }
        QVERIFY(script.verify());
        QCOMPARE(w->lbl2->text(), shown);
        QCOMPARE(column(w->hfgD, 0, 1), onScreen);
        QCOMPARE(w->hfgW->currentRow(), cancel ? 1 : newItem ? 3 : 2);
        QCOMPARE(w->hfgW->Rows(), !cancel && newItem ? 4 : 3);
        QCOMPARE(w->cmdP->isEnabled(), cancel);
        QStringList addOns;
        for (const QStringList &r : readTable("SELECT d FROM w2d WHERE w = 'A' ORDER BY sort"))
            addOns << r[0];
        QCOMPARE(addOns, stored);
        if (cancel || newItem)
            return;
        // Nothing waits now: back to A without a question.
        keyIntoFocus(Qt::Key_Up);
        QCOMPARE(w->lbl2->text(), QStringLiteral("A 的"));
        QCOMPARE(column(w->hfgD, 0, 1), stored);
    }

    void modifyWorkItems()
    {
        frmEng *w = openEng();
        QVERIFY(w);
        clickTab(w, 1);
        QCOMPARE(column(w->hfgW, 0), (QStringList{"施工", "A", "B"}));
        QCOMPARE(column(w->hfgW, 2, 1), (QStringList{"100", "50"}));
        click(w->hfgW, 2, 0, Qt::RightButton);
        QVERIFY(w->mW->isVisible());
        w->mW->hide();
        w->mEditW->trigger();
        QVERIFY(!w->hfgD->isEnabled());
        click(w->hfgW, 2, 2);   // B's cost
        QVERIFY(w->txtW->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->txtW);
        typeIntoFocus(QStringLiteral("x2-5.5"));   // only digits and "." pass
        QCOMPARE(w->hfgW->TextMatrix(2, 2), QStringLiteral("25.5"));
        keyIntoFocus(Qt::Key_Backspace);
        QCOMPARE(w->hfgW->TextMatrix(2, 2), QStringLiteral("25."));
        for (int i = 0; i < 3; ++i)
            keyIntoFocus(Qt::Key_Backspace);
        QCOMPARE(w->txtW->text(), QString());
        QCOMPARE(w->hfgW->TextMatrix(2, 2), QStringLiteral("0"));   // an emptied number reads 0
        typeIntoFocus(QStringLiteral("75"));
        keyIntoFocus(Qt::Key_Return);
        QCOMPARE(w->EditCol, 3);
        QCOMPARE(QApplication::focusWidget(), w->txtW);
        keyIntoFocus(Qt::Key_Return);   // end of the row in modify mode: stays on the last row
        QCOMPARE(w->EditRow, 2);
        QCOMPARE(w->EditCol, 0);
        // Renaming an item with add-ons warns on every key.
        DialogScript script;
        script.expectMessage(QStringLiteral("此工種包含細項加成")).withIcon(Icon::Warning);
        QCOMPARE(QApplication::focusWidget(), w->txtW);
        keyIntoFocus(Qt::Key_C);
        QVERIFY(script.verify());
        QTest::mouseClick(w->cmWp, Qt::LeftButton);
        QCOMPARE(readTable("SELECT w, u, c, s, sort FROM t2w WHERE t = '木作' ORDER BY sort"),
                 (Rows{{"A", "式", "100", "1.2", "2"}, {"c", "尺", "75", "1", "3"}}));
        QVERIFY(w->hfgD->isEnabled());
        QVERIFY(!w->Editing);
    }

    void addWorkItemWalksCells()
    {
        exec("DELETE FROM t2w");
        frmEng *w = openEng();
        QVERIFY(w);
        clickTab(w, 1);
        QCOMPARE(w->hfgW->Rows(), 2);   // a kind without items shows one empty row
        click(w->hfgW, 1, 0, Qt::RightButton);
        w->mW->hide();
        w->mAddW->trigger();
        QCOMPARE(w->hfgW->Rows(), 2);   // the empty row is reused
        QCOMPARE(QApplication::focusWidget(), w->txtW);
        typeIntoFocus(QStringLiteral("隔間"));
        keyIntoFocus(Qt::Key_Return);
        QVERIFY(w->cbW->isVisible());
        QVERIFY(!w->txtW->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->cbW);
        typeIntoFocus(QStringLiteral("尺"));
        QCOMPARE(w->hfgW->TextMatrix(1, 1), QStringLiteral("尺"));
        keyIntoFocus(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->txtW);
        typeIntoFocus(QStringLiteral("1800"));
        keyIntoFocus(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("1.3"));
        keyIntoFocus(Qt::Key_Return);   // end of the row when adding: a new row
        QCOMPARE(w->hfgW->Rows(), 3);
        QCOMPARE(w->EditRow, 2);
        QTest::mouseClick(w->cmWp, Qt::LeftButton);
        QCOMPARE(readTable("SELECT t, w, sort, u, c, s FROM t2w"), (Rows{{"木作", "隔間", "2", "尺", "1800", "1.3"}}));
    }

    // Tab moves on as Enter does, also out of a number cell (a refused character once),
    // and Shift+Tab goes back one cell.
    void tabWalksCells()
    {
        exec("DELETE FROM t2w");
        frmEng *w = openEng();
        QVERIFY(w);
        w->Tab1->setCurrentIndex(1);
        click(w->hfgW, 1, 0, Qt::RightButton);
        w->mW->hide();
        w->mAddW->trigger();
        typeText(w->txtW, QStringLiteral("隔間"));
        QTest::keyClick(w->txtW, Qt::Key_Tab);
        QVERIFY(w->cbW->isVisible());
        w->cbW->setCurrentIndex(w->cbW->findText(QStringLiteral("尺")));
        QTest::keyClick(w->cbW->lineEdit(), Qt::Key_Tab);
        QCOMPARE(w->EditCol, 2);
        typeText(w->txtW, QStringLiteral("2"));
        QTest::keyClick(w->txtW, Qt::Key_Tab);
        typeText(w->txtW, QStringLiteral("9"));
        QCOMPARE(w->hfgW->TextMatrix(1, 2), QStringLiteral("2"));
        QCOMPARE(w->hfgW->TextMatrix(1, 3), QStringLiteral("9"));
        QTest::keyClick(w->txtW, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(w->EditCol, 2);
        QCOMPARE(w->txtW->text(), QStringLiteral("2"));
        QTest::keyClick(w->txtW, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(w->cbW->lineEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(w->EditCol, 0);
        QTest::keyClick(w->txtW, Qt::Key_Backtab, Qt::ShiftModifier);   // the row's first cell
        QCOMPARE(w->EditCol, 0);
        QCOMPARE(w->EditRow, 1);
        for (QWidget *editor : {static_cast<QWidget *>(w->txtW), static_cast<QWidget *>(w->cbW->lineEdit()),
                                static_cast<QWidget *>(w->txtW), static_cast<QWidget *>(w->txtW)})
            QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(w->hfgW->Rows(), 3);   // end of the row when adding: a new row
        QTest::mouseClick(w->cmWp, Qt::LeftButton);
        QCOMPARE(readTable("SELECT t, w, u, c, s FROM t2w"), (Rows{{"木作", "隔間", "尺", "2", "9"}}));
    }

    // An open editor of the work-item or add-on grid, by keys alone: Ctrl+Tab (with Shift,
    // back) leaves the grid for a control of the same page with the typed text in its cell
    // and nothing asked; the Menu key and Shift+F10 open the grid's pop-up at the cell;
    // Esc leaves the editor with the cell as it was when the editor opened; Tab then
    // leaves the grid, and 套用 reached by Tab stores the new row.
    void editorKeysFollowTheGridsRule_data()
    {
        QTest::addColumn<bool>("addOns");
        QTest::addColumn<bool>("back");   // Ctrl+Shift+Tab, else Ctrl+Tab
        QTest::addColumn<int>("menuKey");
        QTest::addColumn<int>("menuModifiers");
        const int menu = Qt::Key_Menu, f10 = Qt::Key_F10, shift = int(Qt::ShiftModifier);
        QTest::newRow("work items, Ctrl+Tab, Menu") << false << false << menu << 0;
        QTest::newRow("work items, Ctrl+Shift+Tab, Shift+F10") << false << true << f10 << shift;
        QTest::newRow("add-ons, Ctrl+Tab, Shift+F10") << true << false << f10 << shift;
        QTest::newRow("add-ons, Ctrl+Shift+Tab, Menu") << true << true << menu << 0;
    }
    void editorKeysFollowTheGridsRule()
    {
        QFETCH(bool, addOns);
        QFETCH(bool, back);
        QFETCH(int, menuKey);
        QFETCH(int, menuModifiers);
        frmEng *w = openEng();
        QVERIFY(w);
        DialogScript script;   // nothing is asked on the way
        w->Tab1->setCurrentIndex(1);
        QWidget *page = w->Tab1->widget(1);
        FlexGrid *grid = addOns ? w->hfgD : w->hfgW;
        QMenu *menu = addOns ? w->mD : w->mW;
        QLineEdit *editor = addOns ? w->txtD : w->txtW;
        QPushButton *apply = addOns ? w->cmdP : w->cmWp;
        const auto menuPress = [&] { keyIntoFocus(Qt::Key(menuKey), Qt::KeyboardModifiers(menuModifiers)); };
        w->hfgW->setFocus(Qt::TabFocusReason);
        QCOMPARE(w->lbl2->text(), QStringLiteral("A 的"));
        if (addOns)
            grid->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), grid);
        menuPress();
        chooseByKeys(menu, addOns ? w->mAddD : w->mAddW);
        const int row = grid->Rows() - 1;
        QCOMPARE(QApplication::focusWidget(), editor);
        typeIntoFocus(QStringLiteral("新項"));
        QCOMPARE(grid->TextMatrix(row, 0), QStringLiteral("新項"));

        keyIntoFocus(back ? Qt::Key_Backtab : Qt::Key_Tab,
                     back ? Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) : Qt::ControlModifier);
        QWidget *out = QApplication::focusWidget();
        QVERIFY(out && out != grid && out != editor && !grid->isAncestorOf(out));
        QVERIFY2(page->isAncestorOf(out), qPrintable(out->objectName()));
        QCOMPARE(w->Tab1->currentIndex(), 1);
        QVERIFY(!editor->isVisible());
        QCOMPARE(grid->TextMatrix(row, 0), QStringLiteral("新項"));
        QVERIFY(apply->isEnabled());

        // Back into the grid, the editor open again on the cell by Enter.
        keyIntoFocus(back ? Qt::Key_Tab : Qt::Key_Backtab, back ? Qt::KeyboardModifiers() : Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->Row(), row);
        keyIntoFocus(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(editor->text(), QStringLiteral("新項"));
        typeIntoFocus(QStringLiteral("錯"));   // over the selected text
        QCOMPARE(grid->TextMatrix(row, 0), QStringLiteral("錯"));
        menuPress();
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
        const QPoint cell = grid->viewport()->mapToGlobal(grid->visualRect(grid->model()->index(row, 0)).bottomLeft());
        QVERIFY((menu->pos() - cell).manhattanLength() <= 4);
        keyIntoFocus(Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(QApplication::focusWidget(), editor);
        keyIntoFocus(Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
        QCOMPARE(grid->TextMatrix(row, 0), QStringLiteral("新項"));
        QCOMPARE(QApplication::focusWidget(), grid);

        keyIntoFocus(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != grid && QApplication::focusWidget() != editor);
        for (int i = 0; i < 20 && QApplication::focusWidget() != apply; ++i)
            keyIntoFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), apply);
        QCOMPARE(w->Tab1->currentIndex(), 1);
        keyIntoFocus(Qt::Key_Space);
        QVERIFY(!apply->isEnabled());
        if (addOns)
            QCOMPARE(storedColumn("SELECT d FROM w2d WHERE w = 'A' ORDER BY sort"), (QStringList{"dA", "新項"}));
        else
            QCOMPARE(storedColumn("SELECT w FROM t2w WHERE t = '木作' ORDER BY sort"), (QStringList{"A", "B", "新項"}));
        QVERIFY(script.verify());
    }

    // The add-on pane names and shows the add-ons of the current work item as the keys
    // move, move rows, delete and add items and choose another kind; never those of an
    // item deleted.
    void addOnPaneFollowsTheCurrentItem()
    {
        exec("INSERT INTO t2w VALUES ('木作', 'C', 4, '式', 70, 1)");
        exec("INSERT INTO w2d VALUES ('C', 'dC', 30, 2)");
        frmEng *w = openEng();
        QVERIFY(w);
        w->Tab1->setCurrentIndex(1);
        DialogScript script;
        const auto pane = [w](const QString &title, const QStringList &addOns) {
            QCOMPARE(w->lbl2->text(), title);
            QCOMPARE(column(w->hfgD, 0, 1), addOns);
        };
        const auto deleteByKeys = [&](const QString &item) {
            script.expectMessage(QStringLiteral("確定刪除? 【%1】\r\n如刪除會將所有加成一並刪除").arg(item),
                                 Answer::Yes);
            keyIntoFocus(Qt::Key_Menu);
            chooseByKeys(w->mW, w->mDelW);
        };
        w->hfgW->setFocus(Qt::TabFocusReason);
        pane(QStringLiteral("A 的"), {"dA"});
        keyIntoFocus(Qt::Key_Down);
        pane(QStringLiteral("B 的"), {"dB"});
        // B down below C by its arrow button; the current row goes with B.
        keyIntoFocus(Qt::Key_Tab);
        keyIntoFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->cmdDnW);
        keyIntoFocus(Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), w->hfgW);
        QCOMPARE(column(w->hfgW, 0, 1), (QStringList{"A", "C", "B"}));
        QCOMPARE(w->hfgW->Row(), 3);
        pane(QStringLiteral("B 的"), {"dB"});
        deleteByKeys(QStringLiteral("B"));   // the last row: C above becomes current
        QCOMPARE(column(w->hfgW, 0, 1), (QStringList{"A", "C"}));
        pane(QStringLiteral("C 的"), {"dC"});
        keyIntoFocus(Qt::Key_Up);
        pane(QStringLiteral("A 的"), {"dA"});
        deleteByKeys(QStringLiteral("A"));   // the first row: C below moves up into it
        QCOMPARE(column(w->hfgW, 0, 1), (QStringList{"C"}));
        pane(QStringLiteral("C 的"), {"dC"});
        keyIntoFocus(Qt::Key_Menu);
        chooseByKeys(w->mW, w->mAddW);
        QCOMPARE(QApplication::focusWidget(), w->txtW);
        pane(QString(), {""});
        typeIntoFocus(QStringLiteral("D"));
        keyIntoFocus(Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), w->hfgW);
        keyIntoFocus(Qt::Key_Up);
        pane(QStringLiteral("C 的"), {"dC"});
        for (int i = 0; i < 10 && QApplication::focusWidget() != w->cmWp; ++i)
            keyIntoFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->cmWp);
        keyIntoFocus(Qt::Key_Space);
        QCOMPARE(storedColumn("SELECT w FROM t2w WHERE t = '木作' ORDER BY sort"), QStringList{"C"});
        QCOMPARE(storedColumn("SELECT w FROM w2d ORDER BY w"), QStringList{"C"});
        // Another kind: its first item's add-ons, none for a kind without items.
        w->cbT->setFocus(Qt::TabFocusReason);
        keyIntoFocus(Qt::Key_Down);
        QCOMPARE(w->cbT->currentText(), QStringLiteral("油漆"));
        pane(QString(), {""});
        keyIntoFocus(Qt::Key_Up);
        pane(QStringLiteral("C 的"), {"dC"});
        QVERIFY(script.verify());
    }

    // A store that fails at a tab change answered 是 is told, and the window stays on the
    // tab whose changes wait, 套用 enabled and the changes on screen; nothing is stored.
    // Once the database is free, the next change of tab stores them.
    void failedStoreAtTabChangeKeepsTheTab_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::newRow("areas") << "areas";
        QTest::newRow("work items") << "work items";
        QTest::newRow("add-ons") << "add-ons";
    }
    void failedStoreAtTabChangeKeepsTheTab()
    {
        QFETCH(QString, grid);
        addAreas(QStringLiteral("住宅"), 2);
        exec("INSERT INTO w2d VALUES ('A', 'dA2', 11, 3)");
        frmEng *w = openEng();
        QVERIFY(w);
        const int tab = grid == QLatin1String("areas") ? 0 : 1;
        QPushButton *apply = nullptr;
        std::function<QStringList()> shown;
        QString stored;
        if (tab == 0) {
            w->hfgA[0]->setCurrentCell(0, 0);
            QTest::mouseClick(w->cmdDnA, Qt::LeftButton);
            apply = w->cmAp;
            shown = [w] { return w->areas(); };
            stored = QStringLiteral("SELECT a FROM k2a WHERE k = '住宅' ORDER BY sort");
        } else {
            clickTab(w, 1);
            click(w->hfgW, 1, 0);
            if (grid == QLatin1String("work items")) {
                QTest::mouseClick(w->cmdDnW, Qt::LeftButton);
                apply = w->cmWp;
                shown = [w] { return column(w->hfgW, 0, 1); };
                stored = QStringLiteral("SELECT w FROM t2w WHERE t = '木作' ORDER BY sort");
            } else {
                w->hfgD->setCurrentCell(1, 0);
                QTest::mouseClick(w->cmDnD, Qt::LeftButton);
                apply = w->cmdP;
                shown = [w] { return column(w->hfgD, 0, 1); };
                stored = QStringLiteral("SELECT d FROM w2d WHERE w = 'A' ORDER BY sort");
            }
        }
        QVERIFY(apply->isEnabled());
        const QStringList changed = shown();
        const QStringList before = storedColumn(stored);
        QVERIFY(changed != before);

        // Another copy holds the database past the wait, which is cut short to keep the
        // test quick.
        {
            const LockWaitsCut cut(100);
            OtherCopyLock other(Shared.MainDb.fileName());
            DialogScript script;
            script.expectMessage(QStringLiteral("正在編輯中\r\n是否套用?"), Answer::Yes);
            script.expectMessage(QStringLiteral("資料儲存失敗，未儲存任何變更。\n錯誤 3260：") + InUseText())
                .withIcon(Icon::Critical);
            clickTab(w, 2);
            QVERIFY(script.verify());
        }
        QCOMPARE(w->Tab1->currentIndex(), tab);
        QVERIFY(apply->isEnabled());
        QCOMPARE(shown(), changed);
        QCOMPARE(storedColumn(stored), before);

        DialogScript script;
        script.expectMessage(QStringLiteral("正在編輯中\r\n是否套用?"), Answer::Yes);
        clickTab(w, 2);
        QVERIFY(script.verify());
        QCOMPARE(w->Tab1->currentIndex(), 2);
        QVERIFY(!apply->isEnabled());
        QCOMPARE(storedColumn(stored), changed);
    }

    // Whatever reloads the item list or keeps it after a failed store, the add-on pane shows
    // the add-ons of the item the grid highlights, and an add-on added there is stored
    // under that item's name as the list now stores it.
    void addOnPaneGoesWithTheHighlightedItem_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("highlighted");
        QTest::newRow("delete, 取消") << "delete, cancel" << "C";
        QTest::newRow("delete, 否 at the tab guard") << "delete, guard no" << "C";
        QTest::newRow("delete, 是 at the tab guard") << "delete, guard yes" << "C";
        QTest::newRow("delete, 套用") << "delete, apply" << "C";
        QTest::newRow("delete, add-on changes waiting, 取消") << "delete, add-ons, cancel" << "C";
        QTest::newRow("rename, 套用") << "rename, apply" << "B2";
        QTest::newRow("rename, 取消") << "rename, cancel" << "B";
        QTest::newRow("rename with add-on changes waiting, 套用") << "rename, add-ons, apply" << "B2";
        QTest::newRow("delete, failed 套用") << "delete, apply fails" << "C";
        QTest::newRow("delete, failed store at the tab guard") << "delete, guard yes fails" << "C";
    }
    void addOnPaneGoesWithTheHighlightedItem()
    {
        QFETCH(QString, action);
        QFETCH(QString, highlighted);
        exec("INSERT INTO t2w VALUES ('木作', 'C', 4, '式', 70, 1)");
        exec("INSERT INTO w2d VALUES ('C', 'dC', 30, 2)");
        frmEng *w = openEng();
        QVERIFY(w);
        clickTab(w, 1);
        DialogScript script;
        if (action.startsWith(QLatin1String("delete"))) {
            click(w->hfgW, 3, 0);   // C's add-ons show; B above it goes
            QCOMPARE(w->lbl2->text(), QStringLiteral("C 的"));
            script.expectMessage(QStringLiteral("確定刪除? 【B】\r\n如刪除會將所有加成一並刪除"), Answer::Yes);
            click(w->hfgW, 2, 0, Qt::RightButton);
            w->mW->hide();
            w->mDelW->trigger();
            if (action.contains(QLatin1String("add-ons"))) {   // a move at the edge: waiting, as shown
                w->hfgD->setCurrentCell(1, 0);
                QTest::mouseClick(w->cmDnD, Qt::LeftButton);
                QVERIFY(w->cmdP->isEnabled());
            }
        } else {
            click(w->hfgW, 2, 0);   // B's add-ons show
            if (action.contains(QLatin1String("add-ons"))) {   // stored under B before B is renamed
                w->hfgD->setCurrentCell(1, 0);
                QTest::mouseClick(w->cmDnD, Qt::LeftButton);
                script.expectMessage(QStringLiteral("正在編輯中\r\n是否套用?"), Answer::Yes);
            }
            click(w->hfgW, 2, 0, Qt::RightButton);
            w->mW->hide();
            w->mEditW->trigger();
            QVERIFY(!w->cmdP->isEnabled());
            click(w->hfgW, 2, 0);
            QCOMPARE(QApplication::focusWidget(), w->txtW);
            script.expectMessage(QStringLiteral("此工種包含細項加成")).withIcon(Icon::Warning);
            keyIntoFocus(Qt::Key_End);
            typeIntoFocus(QStringLiteral("2"));
            QCOMPARE(w->hfgW->TextMatrix(2, 0), QStringLiteral("B2"));
        }
        QVERIFY(script.verify());

        const bool fails = action.endsWith(QLatin1String("fails"));
        const bool guard = action.contains(QLatin1String("guard"));
        // Another copy holds the database past the wait, which is cut short to keep the
        // test quick.
        const LockWaitsCut cut(100);
        OtherCopyLock other(Shared.MainDb.fileName(), fails);
        if (guard)
            script.expectMessage(QStringLiteral("正在編輯中\r\n是否套用?"),
                                 action.contains(QLatin1String("no")) ? Answer::No : Answer::Yes);
        if (fails)
            script.expectMessage(QStringLiteral("資料儲存失敗，未儲存任何變更。\n錯誤 3260：") + InUseText());
        if (guard)
            clickTab(w, 2);
        else if (action.endsWith(QLatin1String("cancel")))
            QTest::mouseClick(w->Command4, Qt::LeftButton);
        else
            QTest::mouseClick(w->cmWp, Qt::LeftButton);
        QVERIFY(script.verify());
        other.release();
        if (guard && !fails)
            clickTab(w, 1);
        QCOMPARE(w->Tab1->currentIndex(), 1);
        QCOMPARE(w->cmWp->isEnabled(), fails);

        const int row = w->hfgW->currentRow();
        QCOMPARE(row >= 1 ? w->hfgW->TextMatrix(row, 0) : QString(), highlighted);
        QCOMPARE(w->lbl2->text(), highlighted + QStringLiteral(" 的"));
        const QString addOnsOf = QStringLiteral("SELECT d FROM w2d WHERE w = '%1' ORDER BY sort").arg(highlighted);
        QStringList stored = storedColumn(addOnsOf);
        QCOMPARE(column(w->hfgD, 0, 1), stored.isEmpty() ? QStringList{""} : stored);

        // An add-on added in the pane goes to that item.
        click(w->hfgD, 1, 0, Qt::RightButton);
        QVERIFY(w->mD->isVisible());
        w->mD->hide();
        w->mAddD->trigger();
        QCOMPARE(QApplication::focusWidget(), w->txtD);
        typeIntoFocus(QStringLiteral("加厚"));
        QTest::mouseClick(w->cmdP, Qt::LeftButton);
        QCOMPARE(storedColumn(addOnsOf), stored << QStringLiteral("加厚"));
        QCOMPARE(w->lbl2->text(), highlighted + QStringLiteral(" 的"));
    }

    void deleteWorkItemTakesAddOns_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::newRow("applied") << true;
        QTest::newRow("cancelled") << false;
    }
    void deleteWorkItemTakesAddOns()
    {
        QFETCH(bool, apply);
        frmEng *w = openEng();
        QVERIFY(w);
        clickTab(w, 1);
        DialogScript script;
        script.expectMessage(QStringLiteral("確定刪除? 【B】\r\n如刪除會將所有加成一並刪除"), Answer::Yes)
            .withIcon(Icon::Question).withButtons(Dialogs::Buttons::YesNo);
        click(w->hfgW, 2, 1, Qt::RightButton);
        w->mW->hide();
        w->mDelW->trigger();
        QVERIFY(script.verify());
        QCOMPARE(column(w->hfgW, 0), (QStringList{"施工", "A"}));
        QTest::mouseClick(apply ? w->cmWp : w->Command4, Qt::LeftButton);
        const Rows kept = apply ? Rows{{"A"}} : Rows{{"A"}, {"B"}};
        QCOMPARE(readTable("SELECT w FROM t2w ORDER BY sort"), kept);
        QCOMPARE(readTable("SELECT w FROM w2d ORDER BY w"), kept);
    }

    void addOns()
    {
        frmEng *w = openEng();
        QVERIFY(w);
        clickTab(w, 1);
        DialogScript script;
        script.expectMessage(QStringLiteral("請選取一施工項目")).withIcon(Icon::Warning)
            .withCaption(QStringLiteral("VoskIII"));
        click(w->hfgD, 1, 0, Qt::RightButton);
        QVERIFY(script.verify());
        QVERIFY(!w->mD->isVisible());
        click(w->hfgW, 1, 0);
        click(w->hfgD, 1, 0, Qt::RightButton);
        QVERIFY(w->mD->isVisible());
        w->mD->hide();
        w->mAddD->trigger();
        QVERIFY(!w->hfgW->isEnabled());
        QCOMPARE(w->EditRow, 2);
        QCOMPARE(QApplication::focusWidget(), w->txtD);
        typeIntoFocus(QStringLiteral("加厚"));
        keyIntoFocus(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->txtD);
        typeIntoFocus(QStringLiteral("35.5"));
        QTest::mouseClick(w->cmdP, Qt::LeftButton);
        QCOMPARE(readTable("SELECT d, c, sort FROM w2d WHERE w = 'A' ORDER BY sort"),
                 (Rows{{"dA", "10", "2"}, {"加厚", "35.5", "3"}}));
        QVERIFY(w->hfgW->isEnabled());
    }

    void pickListsStoredAtClose()
    {
        exec(QStringLiteral("DELETE FROM \"案\""));
        exec("DELETE FROM u");
        exec("INSERT INTO u VALUES (4, '式'), (9, '坪')");
        frmEng *w = openEng();
        QVERIFY(w);
        clickTab(w, 2);
        FlexGrid *projects = w->hfgS[8];
        QCOMPARE(projects->Rows(), 0);
        QTest::mouseClick(projects->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(projects->Rows(), 1);
        QVERIFY(w->txtS->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->txtS);
        typeIntoFocus(QStringLiteral(" 信義案 "));
        QCOMPARE(projects->TextMatrix(0, 0), QStringLiteral(" 信義案 "));
        // A click on a list whose last entry holds text adds an empty row at its end.
        click(w->hfgS[0], 0, 0);
        QCOMPARE(column(w->hfgS[0], 0), (QStringList{"式", "坪", ""}));
        w->close();
        QCOMPARE(readTable(QStringLiteral("SELECT sort, \"案\" FROM \"案\"")), (Rows{{"1", " 信義案 "}}));
        QCOMPARE(readTable("SELECT sort, u FROM u ORDER BY sort"), (Rows{{"1", "式"}, {"2", "坪"}}));
    }

    void withoutEditRight()
    {
        addAreas(QStringLiteral("住宅"), 3);
        const Rows before = readTable("SELECT * FROM u ORDER BY sort");
        frmEng *w = openEng(ViewOnly);
        QVERIFY(w);
        for (QWidget *b : std::initializer_list<QWidget *>{w->cmEdK, w->Command2, w->cmdUpA, w->cmdDnA, w->cmdUpW,
                                                           w->cmdDnW, w->cmUpD, w->cmDnD})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        for (QWidget *b : {w->cmdPrK, w->cmdPrt, w->cmdPrd, w->cmdPo})
            QVERIFY(b->isHidden());
        QCOMPARE(w->hfgA[0]->Rows(), 3);
        click(w->hfgA[0], 0, 0, Qt::RightButton);
        QVERIFY(!w->mA->isVisible());
        clickTab(w, 1);
        click(w->hfgW, 1, 0, Qt::RightButton);
        QVERIFY(!w->mW->isVisible());
        click(w->hfgD, 1, 0, Qt::RightButton);   // no warning either
        clickTab(w, 2);
        click(w->hfgS[0], 0, 0);
        QVERIFY(!w->txtS->isVisible());
        QCOMPARE(w->hfgS[0]->Rows(), before.size());
        w->close();
        QCOMPARE(readTable("SELECT * FROM u ORDER BY sort"), before);
    }

    void exportWithoutSpreadsheet()
    {
        qputenv("VOSK_SPREADSHEET", "none");
        frmEng *w = openEng();
        QVERIFY(w);
        DialogScript script;
        script.expectMessage(QStringLiteral("系統偵測無 Excel\r\n無法列印")).withIcon(Icon::Warning)
            .withCaption(QStringLiteral("Vosk III"));
        QTest::mouseClick(w->cmdPrK, Qt::LeftButton);
        QVERIFY(script.verify());
        QVERIFY(!w->ani->isVisible());
    }

    void exportWritesWorkbook()
    {
        QTemporaryDir cache;
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        qputenv("VOSK_SPREADSHEET", "true");   // a program that opens nothing
        addAreas(QStringLiteral("商業"), 2);
        frmEng *w = openEng();
        QVERIFY(w);
        QTest::mouseClick(w->cmdPrK, Qt::LeftButton);
        const QStringList files = QDir(Workbook::cacheFolder()).entryList({"*.xlsx"});
        QCOMPARE(files.size(), 1);
        Workbook book;
        QVERIFY(book.open(Workbook::cacheFolder() + '/' + files[0]));
        QCOMPARE(book.sheet(1).text(3, 1), QStringLiteral("商業："));
        QCOMPARE(book.sheet(1).text(4, 2), QStringLiteral("a2"));
        QVERIFY(!w->ani->isVisible());
        qunsetenv("XDG_CACHE_HOME");
    }

    // The quotation window adds its line's item 踢腳板 to 木作 while the vocabulary window,
    // which read 木作's items before, adds 門片 and applies: 踢腳板 stays, and the user is told.
    void quotationAddsWhileVocabularyOpen()
    {
        exec("INSERT INTO k2a VALUES ('住宅', '客廳', 1)");
        frmEng *eng = openEng();
        QVERIFY(eng);
        clickTab(eng, 1);
        QCOMPARE(column(eng->hfgW, 0, 1), (QStringList{"A", "B"}));

        auto q = std::make_unique<frmQ>();
        q->show();
        QVERIFY(QTest::qWaitForWindowExposed(q.get()));
        QVERIFY(activate(q.get()));
        auto treePress = [&](const QString &key, Qt::MouseButton button) {
            QTreeWidgetItem *item = q->tv->node(QString(key).replace('.', QChar(0x2027)));
            QVERIFY2(item, qPrintable(key));
            QTest::mouseClick(q->tv->viewport(), button, {}, q->tv->visualItemRect(item).center());
        };
        auto addNode = [&](const QString &key, QAction *command, const QString &name) {
            treePress(key, Qt::RightButton);
            q->mTV->hide();
            command->trigger();
            q->lstAK->findItems(name, Qt::MatchExactly).first()->setSelected(true);
            q->mADakO->trigger();
        };
        auto cell = [&](int row, int col) {
            return q->hfgQ->visualRect(q->hfgQ->model()->index(row - 1, col)).center();
        };
        addNode(QStringLiteral("Ｑ"), q->mAddA, QStringLiteral("客廳"));
        addNode(QStringLiteral("Ｑ.客廳"), q->mAddT, QStringLiteral("木作"));
        treePress(QStringLiteral("Ｑ.客廳.木作"), Qt::LeftButton);
        QTest::mouseClick(q->hfgQ->viewport(), Qt::LeftButton, {}, cell(1, LineCol::Item));
        typeIntoFocus(QStringLiteral("踢腳板"));
        keyIntoFocus(Qt::Key_Return);
        QTest::mouseClick(q->hfgQ->viewport(), Qt::RightButton, {}, cell(1, LineCol::Selector));
        QVERIFY(q->mQ->isVisible());
        q->mQ->hide();
        QVERIFY(q->mAdd2W->isEnabled());
        q->mAdd2W->trigger();
        QCOMPARE(readTable("SELECT w FROM t2w WHERE t = '木作' ORDER BY sort"), (Rows{{"A"}, {"B"}, {"踢腳板"}}));

        QVERIFY(activate(eng));
        click(eng->hfgW, 2, 0, Qt::RightButton);
        eng->mW->hide();
        eng->mAddW->trigger();
        QCOMPARE(QApplication::focusWidget(), eng->txtW);
        typeIntoFocus(QStringLiteral("門片"));
        DialogScript script;
        script.expectMessage(QStringLiteral("下列項目已由其他視窗或程式加入，已一併保留：\r\n踢腳板"))
            .withIcon(Icon::Information).withCaption(QStringLiteral("Vosk III"));
        QTest::mouseClick(eng->cmWp, Qt::LeftButton);
        QVERIFY(script.verify());
        QCOMPARE(readTable("SELECT w FROM t2w WHERE t = '木作' ORDER BY sort"),
                 (Rows{{"A"}, {"B"}, {"門片"}, {"踢腳板"}}));
        QCOMPARE(column(eng->hfgW, 0, 1), (QStringList{"A", "B", "門片", "踢腳板"}));
    }

    // Applies and the store at close when another copy of the program changed the list
    // meanwhile: what it added is kept and named; a list whose category it deleted is refused.
    void storesAfterAnotherCopy_data()
    {
        QTest::addColumn<QString>("store");     // areas, addOns, lists
        QTest::addColumn<QString>("other");     // SQL of the other copy
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sql");       // what is stored afterwards
        QTest::addColumn<Rows>("stored");
        const QString areas = "SELECT a FROM k2a WHERE k = '住宅' ORDER BY sort";
        QTest::newRow("areas: added elsewhere")
            << "areas" << "INSERT INTO k2a VALUES ('住宅', 'X', 5)"
            << "下列項目已由其他視窗或程式加入，已一併保留：\r\nX" << areas << Rows{{"a1"}, {"a2"}, {"新"}, {"X"}};
        QTest::newRow("areas: category deleted")
            << "areas" << QStringLiteral("DELETE FROM \"別\" WHERE k = '住宅'")
            << "資料儲存失敗，未儲存任何變更。\n錯誤 3167：資料已被刪除或變更。" << areas << Rows{{"a1"}, {"a2"}};
        QTest::newRow("add-ons: added elsewhere")
            << "addOns" << "INSERT INTO w2d VALUES ('A', 'X', 1, 9)"
            << "下列項目已由其他視窗或程式加入，已一併保留：\r\nX" << "SELECT d FROM w2d WHERE w = 'A' ORDER BY sort"
            << Rows{{"dA"}, {"新"}, {"X"}};
        QTest::newRow("pick lists: unit added elsewhere")
            << "lists" << "INSERT INTO u VALUES (99, 'X')"
            << "下列項目已由其他視窗或程式加入，已一併保留：\r\n單位：X" << "SELECT u FROM u ORDER BY sort"
            << Rows{{"式"}, {"新"}, {"X"}};
        QTest::newRow("pick lists: not edited here, nothing to tell")
            << "lists" << QStringLiteral("INSERT INTO \"案\" VALUES (99, 'X')") << ""
            << QStringLiteral("SELECT \"案\" FROM \"案\" WHERE \"案\" = 'X'") << Rows{{"X"}};
    }
    void storesAfterAnotherCopy()
    {
        QFETCH(QString, store);
        QFETCH(QString, other);
        QFETCH(QString, message);
        QFETCH(QString, sql);
        QFETCH(Rows, stored);
        addAreas(QStringLiteral("住宅"), 2);
        exec("DELETE FROM u");
        exec(QStringLiteral("INSERT INTO u VALUES (1, '式')"));
        frmEng *w = openEng();
        QVERIFY(w);
        if (store == "areas") {
            w->mAddA->trigger();
        } else if (store == "addOns") {
            clickTab(w, 1);
            click(w->hfgW, 1, 0);
            click(w->hfgD, 1, 0, Qt::RightButton);
            w->mD->hide();
            w->mAddD->trigger();
        } else {
            clickTab(w, 2);
            click(w->hfgS[8], 0, 0);   // the project list only looked at
            click(w->hfgS[0], 0, 0);   // adds an empty row to the units
            click(w->hfgS[0], 1, 0);
        }
        if (!message.isEmpty())
            typeIntoFocus(QStringLiteral("新"));
        DbError e;
        const Database otherCopy = Database::open(Shared.MainDb.fileName(), QString(), &e);
        QVERIFY2(otherCopy.execute(other, {}, &e), qPrintable(e.description));

        DialogScript script;
        if (!message.isEmpty())
            script.expectMessage(message);
        if (store == "areas")
            QTest::mouseClick(w->cmAp, Qt::LeftButton);
        else if (store == "addOns")
            QTest::mouseClick(w->cmdP, Qt::LeftButton);
        else
            w->close();
        QVERIFY(script.verify());
        QCOMPARE(readTable(sql), stored);
        if (store == "areas" && message.startsWith(QStringLiteral("資料儲存失敗"))) {
            QVERIFY(w->cmAp->isEnabled());   // the areas stay on screen, waiting
            QCOMPARE(w->areas().last(), QStringLiteral("新"));
        }
    }

    // At the window's default size the pick-list tab shows every caption and the 列印
    // button whole, each as wide as its text in our fonts.
    void listsTabShowsItsCaptionsWhole()
    {
        frmEng *w = openEng();
        QVERIFY(w);
        w->Tab1->setCurrentIndex(2);
        QWidget *page = w->Tab1->currentWidget();
        QList<QWidget *> captions;
        for (QLabel *l : page->findChildren<QLabel *>())
            captions << l;
        QCOMPARE(captions.size(), 13);
        captions << w->cmdPo;
        for (QWidget *c : captions) {
            const QString text = qobject_cast<QLabel *>(c) ? qobject_cast<QLabel *>(c)->text()
                                                           : w->cmdPo->text();
            QVERIFY2(page->rect().contains(c->geometry()), qPrintable(text));
            QVERIFY2(c->width() >= c->fontMetrics().horizontalAdvance(text), qPrintable(text));
            QVERIFY2(c->height() >= c->fontMetrics().height(), qPrintable(text));
            for (FlexGrid *g : w->hfgS)
                QVERIFY2(!g->geometry().intersects(c->geometry()), qPrintable(text));
        }
    }

    // Every entry of the pick lists shows whole in its list's column, 實際數量計價 among
    // the remarks of a quotation line.
    void listsTabShowsItsEntriesWhole()
    {
        frmEng *w = openEng();
        QVERIFY(w);
        w->Tab1->setCurrentIndex(2);
        bool remarkMet = false;
        for (FlexGrid *g : w->hfgS) {
            const int textRoom = g->colWidth(0) - 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
            QVERIFY(g->colWidth(0) <= g->viewport()->width());
            for (int r = 0; r < g->Rows(); ++r) {
                const QString text = g->TextMatrix(r, 0);
                remarkMet = remarkMet || text == QStringLiteral("實際數量計價");
                QVERIFY2(g->fontMetrics().horizontalAdvance(text) <= textRoom, qPrintable(text));
            }
        }
        QVERIFY(remarkMet);
    }

    // The first tab shows the category button and box whole on its page, the box clear of
    // the area frame below, and the frame whole too.
    void areasTabShowsTheCategoryRowWhole()
    {
        frmEng *w = openEng();
        QVERIFY(w);
        w->Tab1->setCurrentIndex(0);
        QWidget *page = w->Tab1->currentWidget();
        for (QWidget *c : {static_cast<QWidget *>(w->cmEdK), static_cast<QWidget *>(w->cbK),
                           static_cast<QWidget *>(w->cmdPrK)})
            QVERIFY2(page->rect().contains(c->geometry()), qPrintable(c->objectName()));
        QVERIFY(!w->fraA->geometry().intersects(w->cbK->geometry()));
        QVERIFY(page->rect().contains(w->fraA->geometry()));
    }

    // ------------------------------------------------------------ list editor
    // The list editor's rows are as tall as their text in our fonts, the fallback font
    // that draws the ideographs included.
    void listEditorRowsFitTheirGlyphs()
    {
        Shared.EmListKind = "k";
        frmEm em;
        em.show();
        QVERIFY(QTest::qWaitForWindowExposed(&em));
        QVERIFY(em.LsM->count() > 0);
        for (int i = 0; i < em.LsM->count(); ++i) {
            QListWidgetItem *item = em.LsM->item(i);
            QVERIFY2(em.LsM->visualItemRect(item).height() >= em.LsM->fontMetrics().boundingRect(item->text()).height(),
                     qPrintable(item->text()));
        }
        // Drawn in the program's own font, each row's ink keeps clear of its edges, the
        // highlighted row's too.
        const QFont before = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("AR PL UMing TW"), 9));
        frmEm drawn;
        drawn.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drawn));
        const QString problem = rowsInkProblem(drawn.LsM, 1);
        QApplication::setFont(before);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }


    // 新增 grows the editor by its entry frame: on a screen 600 pixels high the grown
    // window still lies on the screen, the entry frame within it, and so after 取消.
    void listEditorStaysOnASmallScreen()
    {
        Shared.EmListKind = "k";
        frmEm em;
        em.show();
        QVERIFY(QTest::qWaitForWindowExposed(&em));
        const QRect screen = em.screen()->availableGeometry();
        QVERIFY2(screen.height() <= 600, "the test runs on a small notebook's screen (small-screen.json)");
        QVERIFY(screen.contains(em.frameGeometry()));
        QTest::mouseClick(em.cmdNew, Qt::LeftButton);
        QVERIFY(em.fm->isVisible());
        QVERIFY2(screen.contains(em.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(em.frameGeometry().x()).arg(em.frameGeometry().y())
                                .arg(em.frameGeometry().width()).arg(em.frameGeometry().height())));
        for (QWidget *control : {static_cast<QWidget *>(em.txt), static_cast<QWidget *>(em.cmdY),
                                 static_cast<QWidget *>(em.cmdN)})
            QVERIFY2(em.rect().contains(QRect(control->mapTo(&em, QPoint(0, 0)), control->size())),
                     qPrintable(control->objectName()));
        QTest::mouseClick(em.cmdN, Qt::LeftButton);
        QVERIFY(em.fm->isHidden());
        QVERIFY(screen.contains(em.frameGeometry()));
    }

    void listEditorRenameCascades()
    {
        addAreas(QStringLiteral("住宅"), 2);
        Shared.EmListKind = "k";
        frmEm em;
        em.show();
        QVERIFY(activate(&em));
        QCOMPARE(em.windowTitle(), QStringLiteral("編輯 工程類別"));
        QCOMPARE(em.height(), twips(6465));
        QVERIFY(em.fm->isHidden());
        DialogScript script;
        script.expectMessage(QStringLiteral("請先選取")).withCaption(QStringLiteral("Vosk III"));
        QTest::mouseClick(em.cmdEdit, Qt::LeftButton);
        QVERIFY(script.verify());

        em.LsM->setCurrentRow(0);
        QTest::mouseClick(em.cmdEdit, Qt::LeftButton);
        QVERIFY(em.fm->isVisible());
        QCOMPARE(em.height(), twips(8130));
        QCOMPARE(em.lb1->text(), QStringLiteral("修改【住宅】成為："));
        QCOMPARE(QApplication::focusWidget(), em.txt);
        QCOMPARE(em.txt->selectedText(), QStringLiteral("住宅"));
        typeIntoFocus(QStringLiteral("住家"));   // replaces the selected name
        em.LsM->setCurrentRow(1);   // the entry named in the prompt is renamed all the same
        QTest::mouseClick(em.cmdY, Qt::LeftButton);
        QVERIFY(em.fm->isHidden());
        QCOMPARE(readTable(QStringLiteral("SELECT k_id, k FROM \"別\" ORDER BY k_id")), (Rows{{"1", "住家"}, {"2", "商業"}}));
        QCOMPARE(readTable("SELECT DISTINCT k FROM k2a"), (Rows{{"住家"}}));
    }

    // Esc in the entry box leaves the entry as 取消 does: the editor stays open with its
    // list as it was, an unsaved move included, and nothing typed is stored. Only the next
    // Esc closes the editor, storing the order.
    void listEditorEscLeavesTheEntry_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::newRow("adding") << false;
        QTest::newRow("renaming") << true;
    }
    void listEditorEscLeavesTheEntry()
    {
        QFETCH(bool, rename);
        Shared.EmListKind = "k";
        frmEm em;
        em.show();
        QVERIFY(activate(&em));
        em.LsM->setCurrentRow(0);
        QTest::mouseClick(em.cmdDn, Qt::LeftButton);   // 商業, 住宅 on screen, not yet stored
        const QStringList moved{"商業", "住宅"};
        QPushButton *opener = rename ? em.cmdEdit : em.cmdNew;
        QTest::mouseClick(opener, Qt::LeftButton);
        QVERIFY(em.fm->isVisible());
        QCOMPARE(QApplication::focusWidget(), em.txt);
        typeIntoFocus(QStringLiteral("住家"));
        keyIntoFocus(Qt::Key_Escape);

        QVERIFY(em.isVisible());
        QVERIFY(em.fm->isHidden());
        QCOMPARE(em.height(), twips(6465));
        QVERIFY(em.txt->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), opener);
        QStringList shown;
        for (int i = 0; i < em.LsM->count(); ++i)
            shown << em.LsM->item(i)->text();
        QCOMPARE(shown, moved);
        QCOMPARE(readTable(QStringLiteral("SELECT k_id, k FROM \"別\" ORDER BY k_id")), (Rows{{"1", "住宅"}, {"2", "商業"}}));

        keyIntoFocus(Qt::Key_Escape);
        QVERIFY(!em.isVisible());
        QCOMPARE(readTable(QStringLiteral("SELECT k_id, k FROM \"別\" ORDER BY k_id")), (Rows{{"1", "商業"}, {"2", "住宅"}}));
    }

    void listEditorAddDeleteMove()
    {
        Shared.EmListKind = "t";
        exec("INSERT INTO t2w (t, w, sort) VALUES ('油漆', 'p1', 2)");
        exec("INSERT INTO w2d VALUES ('p1', 'd', 1, 2)");
        frmEm em;
        em.show();
        QVERIFY(activate(&em));
        QCOMPARE(em.windowTitle(), QStringLiteral("編輯 工程種類"));
        QTest::mouseClick(em.cmdNew, Qt::LeftButton);
        QCOMPARE(em.lb2->text(), QStringLiteral(" 至   工程種類"));
        DialogScript script;
        script.expectMessage(QStringLiteral("請在空格中輸入 工程種類"));
        QTest::mouseClick(em.cmdY, Qt::LeftButton);
        QVERIFY(em.fm->isVisible());
        QCOMPARE(QApplication::focusWidget(), em.txt);
        typeIntoFocus(QStringLiteral("水電"));
        keyIntoFocus(Qt::Key_Return);
        QCOMPARE(readTable(QStringLiteral("SELECT t_id, t FROM \"種\" WHERE t = '水電'")), (Rows{{"3", "水電"}}));

        script.expectMessage(QStringLiteral("確定刪除【油漆】\r\n如果刪除會將所包含的施工一並刪除"), Answer::Yes)
            .withIcon(Icon::Question).withButtons(Dialogs::Buttons::YesNo);
        em.LsM->setCurrentRow(1);
        QTest::mouseClick(em.cmdDel, Qt::LeftButton);
        QCOMPARE(readTable(QStringLiteral("SELECT t_id, t FROM \"種\" ORDER BY t_id")), (Rows{{"1", "木作"}, {"2", "水電"}}));
        QCOMPARE(readTable("SELECT w FROM t2w WHERE t = '油漆'"), Rows{});
        QCOMPARE(readTable("SELECT w FROM w2d WHERE w = 'p1'"), (Rows{{"p1"}}));

        em.LsM->setCurrentRow(1);
        QTest::mouseClick(em.cmdUp, Qt::LeftButton);
        QCOMPARE(em.LsM->currentRow(), 0);
        QTest::mouseClick(em.cmdUp, Qt::LeftButton);   // first entry: a beep
        QCOMPARE(em.LsM->item(0)->text(), QStringLiteral("水電"));
        QVERIFY(script.verify());
        QTest::mouseClick(em.Command1, Qt::LeftButton);
        QCOMPARE(readTable(QStringLiteral("SELECT t_id, t FROM \"種\" ORDER BY t_id")), (Rows{{"1", "水電"}, {"2", "木作"}}));
    }

    // The list editor after another copy of the program changed the list: a rename or a
    // delete of an entry no longer stored fails and says so, keeping what was typed; the
    // order saved at close keeps what the other copy added.
    void listEditorAfterAnotherCopy_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("action");   // rename, delete, move
        QTest::addColumn<QString>("message");
        QTest::addColumn<Rows>("stored");
        const QString failed = QStringLiteral("資料儲存失敗，未儲存任何變更。\n錯誤 3167：資料已被刪除或變更。");
        QTest::newRow("rename an entry deleted elsewhere")
            << QStringLiteral("DELETE FROM \"別\" WHERE k = '住宅'") << "rename" << failed << Rows{{"2", "商業"}};
        QTest::newRow("delete an entry renamed elsewhere")
            << QStringLiteral("UPDATE \"別\" SET k = 'Q' WHERE k = '住宅'") << "delete" << failed
            << Rows{{"1", "Q"}, {"2", "商業"}};
        QTest::newRow("order saved after an entry added elsewhere")
            << QStringLiteral("INSERT INTO \"別\" VALUES (3, 'X')") << "move"
            << QStringLiteral("下列項目已由其他視窗或程式加入，已一併保留：\r\nX")
            << Rows{{"1", "商業"}, {"2", "住宅"}, {"3", "X"}};
    }
    void listEditorAfterAnotherCopy()
    {
        QFETCH(QString, other);
        QFETCH(QString, action);
        QFETCH(QString, message);
        QFETCH(Rows, stored);
        Shared.EmListKind = "k";
        auto em = std::make_unique<frmEm>();
        em->show();
        QVERIFY(activate(em.get()));
        DbError e;
        const Database otherCopy = Database::open(Shared.MainDb.fileName(), QString(), &e);
        QVERIFY2(otherCopy.execute(other, {}, &e), qPrintable(e.description));
        DialogScript script;
        if (action == "rename") {
            em->LsM->setCurrentRow(0);
            QTest::mouseClick(em->cmdEdit, Qt::LeftButton);
            typeIntoFocus(QStringLiteral("住家"));
            script.expectMessage(message);
            keyIntoFocus(Qt::Key_Return);
            QVERIFY(script.verify());
            QVERIFY(em->fm->isVisible());   // the entry frame stays open with the name typed
            QCOMPARE(em->txt->text(), QStringLiteral("住家"));
        } else if (action == "delete") {
            em->LsM->setCurrentRow(0);
            script.expectMessage(QStringLiteral("確定刪除【住宅】\r\n如果刪除會將所包含的區域一並刪除"), Answer::Yes);
            script.expectMessage(message);
            QTest::mouseClick(em->cmdDel, Qt::LeftButton);
            QVERIFY(script.verify());
            QCOMPARE(em->LsM->item(0)->text(), QStringLiteral("Q"));   // the list as stored now
        } else {
            em->LsM->setCurrentRow(1);
            QTest::mouseClick(em->cmdUp, Qt::LeftButton);
            script.expectMessage(message).withIcon(Icon::Information);
            QTest::mouseClick(em->Command1, Qt::LeftButton);
            QVERIFY(script.verify());
        }
        QCOMPARE(readTable(QStringLiteral("SELECT k_id, k FROM \"別\" ORDER BY k_id")), stored);
        if (action != "move") {
            DialogScript closing;   // the order save at close keeps the names and tells nothing
            em->close();
            Rows names;
            for (const QStringList &r : stored)
                names << QStringList{r[1]};
            QCOMPARE(readTable(QStringLiteral("SELECT k FROM \"別\" ORDER BY k_id")), names);
        }
    }

    // The vocabulary window reloads the kinds and the first kind's items after the editor.
    void vocabularyWindowReloadsAfterEditor()
    {
        frmEng *w = openEng();
        QVERIFY(w);
        clickTab(w, 1);
        w->cbT->setCurrentIndex(1);
        w->LoadWorkItems();
        QCOMPARE(w->hfgW->TextMatrix(1, 0), QString());
        QTimer::singleShot(0, [] {
            auto *em = qobject_cast<frmEm *>(QApplication::activeModalWidget());
            QVERIFY(em);
            QCOMPARE(Shared.EmListKind, QStringLiteral("t"));
            em->LsM->setCurrentRow(1);
            QTest::mouseClick(em->cmdUp, Qt::LeftButton);
            em->close();
        });
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(w->cbT->currentText(), QStringLiteral("油漆"));
        QCOMPARE(w->hfgW->TextMatrix(1, 0), QString());
        QCOMPARE(w->cbT->itemText(1), QStringLiteral("木作"));
    }

    // After the kind list's editor the window shows the first kind's items, and the add-on
    // pane the first of them, never an item of the kind shown before.
    void addOnPaneFollowsTheKindAfterEditor()
    {
        exec("INSERT INTO t2w VALUES ('油漆', 'P', 1, '式', 50, 1)");
        exec("INSERT INTO w2d VALUES ('P', 'dP', 20, 1)");
        frmEng *w = openEng();
        QVERIFY(w);
        clickTab(w, 1);
        QCOMPARE(w->cbT->currentText(), QStringLiteral("木作"));
        w->hfgW->setFocus(Qt::TabFocusReason);   // the first item, with its add-ons
        QCOMPARE(w->lbl2->text(), QStringLiteral("A 的"));
        QTimer::singleShot(0, [] {
            auto *em = qobject_cast<frmEm *>(QApplication::activeModalWidget());
            QVERIFY(em);
            em->LsM->setCurrentRow(1);
            QTest::mouseClick(em->cmdUp, Qt::LeftButton);
            em->close();
        });
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(w->cbT->currentText(), QStringLiteral("油漆"));
        QCOMPARE(column(w->hfgW, 0, 1), QStringList{"P"});
        QCOMPARE(w->lbl2->text(), QStringLiteral("P 的"));
        QCOMPARE(column(w->hfgD, 0, 1), QStringList{"dP"});
    }

    // 套用 stores the areas on screen, in screen order, under the name typed into cbK:
    // under a name other than the one loaded they replace what that name held, without a
    // message; the category loaded keeps its areas. Typing a listed name loads nothing
    // when the box is left; a choice from the list does.
    void areasStoredUnderTypedCategory_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("new name") << QStringLiteral("新類別");
        QTest::newRow("listed name") << QStringLiteral("商業");
        QTest::newRow("the loaded name again") << QStringLiteral("住宅");
    }
    void areasStoredUnderTypedCategory()
    {
        QFETCH(QString, typed);
        const QStringList home{"客廳", "餐廳", "主臥室", "次臥室", "廚房", "浴室", "陽台", "玄關", "和室"};
        for (int i = 0; i < home.size(); ++i)
            exec("INSERT INTO k2a VALUES (?, ?, ?)", {QStringLiteral("住宅"), home[i], i + 1});
        exec("INSERT INTO k2a VALUES (?, ?, ?), (?, ?, ?)",
             {QStringLiteral("商業"), QStringLiteral("櫃檯"), 1, QStringLiteral("商業"), QStringLiteral("展示區"), 2});
        frmEng *w = openEng();
        QVERIFY(w);
        QCOMPARE(w->areas(), home);

        click(w->hfgA[0], 8, 0, Qt::RightButton);
        w->mA->hide();
        w->mAddA->trigger();
        typeIntoFocus(QStringLiteral("書房"));
        QLineEdit *edit = w->cbK->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->cbK);   // the box, which hands its edit the keys
        keyIntoFocus(Qt::Key_A, Qt::ControlModifier);
        typeIntoFocus(typed);
        QCOMPARE(w->areas().last(), QStringLiteral("書房"));
        QTest::mouseClick(w->cmAp, Qt::LeftButton);   // the focus leaves the box for the button

        const QStringList shown = home + QStringList{"書房"};
        auto storedUnder = [](const QString &category) {
            QStringList areas;
            int sort = 0;
            for (const QStringList &r : readTable("SELECT a, sort FROM k2a WHERE k = ? ORDER BY sort", {category})) {
                areas << r[0];
                if (r[1].toInt() != ++sort)
                    areas << "<sort " + r[1] + ">";
            }
            return areas;
        };
        QCOMPARE(storedUnder(typed), shown);
        if (typed != QStringLiteral("住宅"))
            QCOMPARE(storedUnder(QStringLiteral("住宅")), home);
        QVERIFY(!w->cmAp->isEnabled());
        QCOMPARE(w->cbK->currentText(), typed);
        QCOMPARE(w->areas(), shown);
        QCOMPARE(w->cbK->count(), 2);   // the category list itself is the list editor's

        // A choice from the list shows that category's areas.
        QTest::mouseClick(w->cbK, Qt::LeftButton, {}, QPoint(w->cbK->width() - 5, w->cbK->height() / 2));
        QTRY_VERIFY(w->cbK->view()->isVisible());
        QCoreApplication::processEvents();   // as between a user's actions
        keyIntoFocus(Qt::Key_End);   // 商業
        keyIntoFocus(Qt::Key_Return);
        QTRY_VERIFY(!w->cbK->view()->isVisible());
        QCOMPARE(w->cbK->currentText(), QStringLiteral("商業"));
        QCOMPARE(w->areas(), storedUnder(QStringLiteral("商業")));
    }

    // A close whose store fails (another program holds the database past the wait) tells
    // the failure and keeps the window with its edits, unless the user chooses to leave
    // without them; the next close stores them. For the vocabulary window and the list
    // editor alike.
    void closeWhoseStoreFailsKeepsTheWindow_data()
    {
        QTest::addColumn<bool>("listEditor");
        QTest::addColumn<bool>("leave");   // the user's answer: leave without saving
        QTest::newRow("pick lists, kept and stored at the next close") << false << false;
        QTest::newRow("pick lists, left without saving") << false << true;
        QTest::newRow("list order, kept and stored at the next close") << true << false;
        QTest::newRow("list order, left without saving") << true << true;
    }
    void closeWhoseStoreFailsKeepsTheWindow()
    {
        QFETCH(bool, listEditor);
        QFETCH(bool, leave);
        exec("DELETE FROM u");
        exec(QStringLiteral("INSERT INTO u VALUES (1, '式'), (2, '才')"));
        const QString sql = listEditor ? QStringLiteral("SELECT k FROM \"別\" ORDER BY k_id")
                                       : QStringLiteral("SELECT u FROM u ORDER BY sort");
        const Rows before = readTable(sql);
        const Rows edited = listEditor ? Rows{{"商業"}, {"住宅"}} : Rows{{"式"}, {"才"}, {"坪"}};

        QPointer<QWidget> window;
        std::unique_ptr<frmEm> em;
        if (listEditor) {
            Shared.EmListKind = "k";
            em = std::make_unique<frmEm>();
            em->show();
            QVERIFY(activate(em.get()));
            em->LsM->setCurrentRow(1);
            QTest::mouseClick(em->cmdUp, Qt::LeftButton);
            window = em.get();
        } else {
            frmEng *w = openEng();
            QVERIFY(w);
            clickTab(w, 2);
            click(w->hfgS[0], 1, 0);   // adds an empty row at the end
            click(w->hfgS[0], 2, 0);
            typeIntoFocus(QStringLiteral("坪"));
            window = w;
        }
        auto shown = [&] {
            Rows rows;
            if (listEditor)
                for (int i = 0; i < em->LsM->count(); ++i)
                    rows << QStringList{em->LsM->item(i)->text()};
            else
                for (const QString &v : column(static_cast<frmEng *>(window.data())->hfgS[0], 0))
                    rows << QStringList{v};
            return rows;
        };
        QCOMPARE(shown(), edited);

        // Another copy holds the database past the wait, which is cut short to keep the
        // test quick.
        {
            const LockWaitsCut cut(100);
            OtherCopyLock other(Shared.MainDb.fileName());
            DialogScript script;
            script.expectMessage(QStringLiteral("資料儲存失敗，未儲存任何變更。\n錯誤 3260："), leave ? Answer::Yes : Answer::No)
                .containing().withIcon(Icon::Critical).withButtons(Dialogs::Buttons::YesNo).withDefault(Answer::No);
            if (listEditor)
                QTest::mouseClick(em->Command1, Qt::LeftButton);
            else
                window->close();
            QVERIFY(script.verify());
            QVERIFY(script.seen().first().text.endsWith(QStringLiteral("\n\n是否放棄變更並關閉視窗?")));
        }
        QCOMPARE(readTable(sql), before);
        if (leave) {
            QVERIFY(!window || !window->isVisible());
            return;
        }
        QVERIFY(window && window->isVisible());
        QCOMPARE(shown(), edited);

        if (listEditor)
            QTest::mouseClick(em->Command1, Qt::LeftButton);
        else
            window->close();
        QVERIFY(!window || !window->isVisible());
        QCOMPARE(readTable(sql), edited);
    }
};

VOSK_TEST_MAIN(TestVocabWindow)
#include "test_vocab_window.moc"
