// The small grid: cells, header rows, merging, sorting, row moves, the cell under the
// pointer and the keys that press it; combo boxes that keep typed text.
#include "TestSupport.h"

#include "platform/grid/FlexGrid.h"
#include "platform/keys/ControlKeys.h"
#include "platform/grid/TypedText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>

class TestFlexGrid : public QObject {
    Q_OBJECT

    static QStringList column(const FlexGrid &g, int col)
    {
        QStringList s;
        for (int r = 0; r < g.Rows(); ++r)
            s << g.TextMatrix(r, col);
        return s;
    }

    // A grid of `rows` rows under `fixedRows` header rows, cells named by row and column,
    // shown beside a box that the focus can come from.
    struct Shown {
        QWidget window;
        QLineEdit *before = new QLineEdit(&window);
        FlexGrid *grid = new FlexGrid(&window);
        Shown(int fixedRows, int fixedCols, int rows)
        {
            grid->setCols(4);
            grid->setRows(fixedRows + rows);
            grid->setFixedRows(fixedRows);
            grid->setFixedCols(fixedCols);
            for (int r = 0; r < grid->Rows(); ++r)
                for (int c = 0; c < grid->Cols(); ++c)
                    grid->setTextMatrix(r, c, r < fixedRows ? QStringLiteral("Head%1").arg(c)
                                                            : QStringLiteral("%1-%2").arg(QChar(u'a' + r)).arg(c));
            grid->setGeometry(0, 30, 300, 200);
            window.resize(300, 240);
            window.show();
            window.activateWindow();
        }
    };

private slots:
    void cellsAndSizes()
    {
        FlexGrid g;
        g.setCols(3);
        g.setRows(4);
        QCOMPARE(g.Rows(), 4);
        QCOMPARE(g.Cols(), 3);
        g.setTextMatrix(0, 1, "標題");
        g.setTextMatrix(3, 2, "x");
        QCOMPARE(g.TextMatrix(0, 1), QStringLiteral("標題"));
        QCOMPARE(g.TextMatrix(3, 2), QStringLiteral("x"));
        QCOMPARE(g.TextMatrix(9, 9), QString());
        g.setTextMatrix(9, 9, "ignored");   // outside the grid: nothing happens
        g.setColWidth(0, 0);
        QCOMPARE(g.colWidth(0), 0);
        g.setColWidth(0, 40);
        QCOMPARE(g.colWidth(0), 40);
        g.setCurrentCell(2, 1);
        QCOMPARE(g.Row(), 2);
        QCOMPARE(g.Col(), 1);
        g.setRows(2);
        QCOMPARE(g.Rows(), 2);
        g.clearAll();
        QCOMPARE(g.TextMatrix(0, 1), QString());
    }

    void mergeEqualNeighbours()
    {
        FlexGrid g;
        g.setCols(6);
        g.setRows(2);
        const QStringList head = {"", "", "a", "a", "b", "a"};
        for (int c = 0; c < 6; ++c)
            g.setTextMatrix(0, c, head[c]);
        g.mergeEqualNeighbours(0);
        QCOMPARE(g.columnSpan(0, 0), 1);   // empty texts are not merged
        QCOMPARE(g.columnSpan(0, 2), 2);
        QCOMPARE(g.columnSpan(0, 4), 1);
        QCOMPARE(g.columnSpan(0, 5), 1);
    }

    void sortKeepsHeader()
    {
        FlexGrid g;
        g.setCols(2);
        g.setRows(5);
        const QStringList names = {"名稱", "10", "9", "b", "a"};
        for (int r = 0; r < 5; ++r) {
            g.setTextMatrix(r, 0, names[r]);
            g.setTextMatrix(r, 1, QString::number(r));
        }
        g.sortRows(0);
        QCOMPARE(column(g, 0), (QStringList{"名稱", "9", "10", "a", "b"}));
        QCOMPARE(column(g, 1), (QStringList{"0", "2", "1", "4", "3"}));
        g.sortRows(0, Qt::DescendingOrder);
        QCOMPARE(column(g, 0), (QStringList{"名稱", "b", "a", "10", "9"}));
    }

    void rowPosition()
    {
        FlexGrid g;
        g.setCols(1);
        g.setRows(4);
        for (int r = 0; r < 4; ++r)
            g.setTextMatrix(r, 0, QString::number(r));
        g.setCellBackColor(3, 0, Qt::red);
        g.setRowPosition(3, 1);
        QCOMPARE(column(g, 0), (QStringList{"0", "3", "1", "2"}));
        QCOMPARE(g.cellBackColor(1, 0), QColor(Qt::red));
        g.setRowPosition(1, 3);
        QCOMPARE(column(g, 0), (QStringList{"0", "1", "2", "3"}));
    }

    void styles()
    {
        FlexGrid g;
        g.setCols(2);
        g.setRows(2);
        g.setCellForeColor(1, 1, QColor(0, 0, 192));
        g.setCellFontBold(1, 1, true);
        g.setCellAlignment(1, 1, Qt::AlignCenter);
        QCOMPARE(g.cellForeColor(1, 1), QColor(0, 0, 192));
        QVERIFY(g.cellFontBold(1, 1));
        QVERIFY(!g.cellFontBold(1, 0));
        QCOMPARE(g.cellAlignment(1, 1), Qt::Alignment(Qt::AlignCenter));
    }

    void clickReportsCellUnderPointer()
    {
        FlexGrid g;
        g.setCols(3);
        g.setRows(3);
        g.resize(300, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy spy(&g, &FlexGrid::cellClick);
        const QRect r = g.visualRect(g.model()->index(2, 1));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).toInt(), 2);
        QCOMPARE(spy.first().at(1).toInt(), 1);
        QCOMPARE(g.MouseRow(), 2);
        QCOMPARE(g.MouseCol(), 1);
    }

    // Scrolled to the end, the top of the grid shows the header rows as they are at the
    // start, merged cells and all; a click there is a click on a header cell; moving
    // back up with the keys never leaves the current row under the header rows.
    void headerRowsStayInView_data()
    {
        QTest::addColumn<int>("fixedRows");
        QTest::newRow("one header row") << 1;
        QTest::newRow("two header rows, the first merged") << 2;
    }
    void headerRowsStayInView()
    {
        QFETCH(int, fixedRows);
        FlexGrid g;
        g.setCols(4);
        g.setRows(60);
        g.setFixedRows(fixedRows);
        for (int r = 0; r < g.Rows(); ++r)
            for (int c = 0; c < g.Cols(); ++c)
                g.setTextMatrix(r, c, r < fixedRows ? QStringLiteral("標題%1").arg(r) : QStringLiteral("%1-%2").arg(r).arg(c));
        if (fixedRows == 2)
            g.mergeEqualNeighbours(0);
        g.resize(300, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.setCurrentCell(fixedRows, 0);
        const int headerHeight = fixedRows * g.rowHeight(0);
        const QRect top(g.viewport()->geometry().topLeft(), QSize(g.viewport()->width(), headerHeight));
        const QImage atStart = g.grab(top).toImage();
        g.scrollToBottom();
        QVERIFY(g.verticalScrollBar()->value() > 0);
        QCOMPARE(g.grab(top).toImage(), atStart);

        // A click at the top, on whatever widget is there, reaches the header cell that
        // the same click reaches unscrolled.
        const QPoint point = top.topLeft() + QPoint(g.columnWidth(0) + 5, 3);
        QSignalSpy down(&g, &FlexGrid::mouseDown);
        const auto clickAtTop = [&] {
            QWidget *under = g.childAt(point);
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&g, point));
        };
        clickAtTop();
        QCOMPARE(g.MouseRow(), 0);
        g.scrollToTop();
        clickAtTop();
        QCOMPARE(down.size(), 2);
        QCOMPARE(down[0], down[1]);
        QCOMPARE(down[0][1].toInt(), 0);

        g.setCurrentCell(g.Rows() - 1, 0);
        g.setFocus();
        for (int r = g.Rows() - 2; r >= fixedRows; --r) {
            QTest::keyClick(&g, Qt::Key_Up);
            QCOMPARE(g.Row(), r);
            QVERIFY2(g.visualItemRect(g.item(r, 0)).top() >= headerHeight, qPrintable(QString::number(r)));
        }
    }

    // The keys keep to the data rows: reached by Tab the grid starts on its first data
    // cell (past a hidden column and the fixed columns), and no key moves above the first
    // data row, nor does a typed letter that the headings begin with.
    void keysKeepToDataRows_data()
    {
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<int>("fixedCols");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("typed");
        for (int fixed : {1, 2}) {
            const QByteArray rows = QByteArray::number(fixed) + " header rows, ";
            QTest::newRow(rows + "Up") << fixed << 0 << int(Qt::Key_Up) << 0 << "";
            QTest::newRow(rows + "PgUp") << fixed << 0 << int(Qt::Key_PageUp) << 0 << "";
            QTest::newRow(rows + "Ctrl+Home") << fixed << 0 << int(Qt::Key_Home) << int(Qt::ControlModifier) << "";
            QTest::newRow(rows + "typed letter") << fixed << 0 << 0 << 0 << "H";
        }
        QTest::newRow("2 fixed columns, Up") << 2 << 2 << int(Qt::Key_Up) << 0 << "";
    }
    void keysKeepToDataRows()
    {
        QFETCH(int, fixedRows);
        QFETCH(int, fixedCols);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, typed);
        Shown shown(fixedRows, fixedCols, 5);
        FlexGrid *g = shown.grid;
        g->setColWidth(0, 0);
        g->setCurrentCell(0, 0);   // as a window lays its grid out
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QSignalSpy moved(g, &FlexGrid::keyedRow);
        shown.before->setFocus();
        QTest::keyClick(shown.before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), g);
        QCOMPARE(g->Row(), fixedRows);
        QCOMPARE(g->Col(), qMax(fixedCols, 1));
        QCOMPARE(moved.size(), 1);   // the row a click would have loaded
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(g->Row(), fixedRows + 1);
        QCOMPARE(moved.size(), 2);
        if (typed.isEmpty()) {
            QTest::keyClick(g, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QTest::keyClick(g, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        } else {
            QTest::keyClicks(g, typed);
        }
        QCOMPARE(g->Row(), typed.isEmpty() ? fixedRows : fixedRows + 1);
        // A click on a heading still makes it current, as before.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 3)).center());
        QCOMPARE(g->Row(), 0);
    }

    // The Menu key and Shift+F10 press the current cell as the right button does, with the
    // pop-up's place at the cell; Space and Enter as the left button does where the grid's
    // click acts, and otherwise not at all (Enter is then left to the window's default
    // button).
    void keysPressTheCurrentCell_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("clickByKeys");
        QTest::addColumn<int>("button");   // 0: no press
        QTest::newRow("Menu") << int(Qt::Key_Menu) << 0 << false << int(Qt::RightButton);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << false << int(Qt::RightButton);
        QTest::newRow("F10 alone") << int(Qt::Key_F10) << 0 << true << 0;
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << true << int(Qt::LeftButton);
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << true << int(Qt::LeftButton);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << int(Qt::LeftButton);
        QTest::newRow("Enter, no click action") << int(Qt::Key_Return) << 0 << false << 0;
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << 0;
    }
    void keysPressTheCurrentCell()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, clickByKeys);
        QFETCH(int, button);
        Shown shown(1, 0, 5);
        FlexGrid *g = shown.grid;
        g->setClickByKeys(clickByKeys);
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        g->setFocus();
        g->setCurrentCell(3, 2);
        // The pointer rests elsewhere, over another cell.
        QTest::mouseMove(g->viewport(), g->visualRect(g->model()->index(1, 0)).center());
        QSignalSpy down(g, &FlexGrid::mouseDown);
        QSignalSpy click(g, &FlexGrid::cellClick);
        QTest::keyClick(g, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(down.size(), button ? 1 : 0);
        QCOMPARE(click.size(), button == Qt::LeftButton ? 1 : 0);
        QCOMPARE(g->Row(), 3);
        if (!button)
            return;
        QCOMPARE(down[0][0].value<Qt::MouseButton>(), Qt::MouseButton(button));
        QCOMPARE(down[0][1].toInt(), 3);
        QCOMPARE(down[0][2].toInt(), 2);
        const QRect cell = g->visualRect(g->model()->index(3, 2));
        QVERIFY(QRect(g->viewport()->mapToGlobal(cell.topLeft()), cell.size()).adjusted(-1, -1, 1, 1)
                    .contains(g->pressPoint()));
    }

    // The one Tab rule: which Tab a key is and which way it goes. Alt+Tab and Meta+Tab
    // belong to the desktop, with or without Shift or Ctrl; the grid keeps the focus.
    void tabKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("tab");   // TabKey
        QTest::addColumn<bool>("next");
        const int ctrl = int(Qt::ControlModifier), shift = int(Qt::ShiftModifier), alt = int(Qt::AltModifier),
                  meta = int(Qt::MetaModifier), none = int(TabKey::None);
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << int(TabKey::Tab) << true;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << shift << int(TabKey::Tab) << false;
        QTest::newRow("Backtab alone") << int(Qt::Key_Backtab) << 0 << int(TabKey::Tab) << false;
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << int(TabKey::ControlTab) << true;
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << (ctrl | shift) << int(TabKey::ControlTab) << false;
        QTest::newRow("Alt+Tab") << int(Qt::Key_Tab) << alt << none << true;
        QTest::newRow("Alt+Shift+Tab") << int(Qt::Key_Backtab) << (alt | shift) << none << true;
        QTest::newRow("Ctrl+Alt+Tab") << int(Qt::Key_Tab) << (ctrl | alt) << none << true;
        QTest::newRow("Meta+Tab") << int(Qt::Key_Tab) << meta << none << true;
        QTest::newRow("Meta+Shift+Tab") << int(Qt::Key_Backtab) << (meta | shift) << none << true;
        QTest::newRow("Ctrl+Meta+Tab") << int(Qt::Key_Tab) << (ctrl | meta) << none << true;
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << none << true;
    }
    void tabKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, tab);
        QFETCH(bool, next);
        const QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        bool way = true;
        QCOMPARE(int(tabKey(&press, &way)), tab);
        if (tab != int(TabKey::None))
            QCOMPARE(way, next);
        if (modifiers & Qt::AltModifier) {
            Shown shown(1, 0, 5);
            QVERIFY(QTest::qWaitForWindowActive(&shown.window));
            shown.grid->setFocus();
            QTest::keyClick(shown.grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(QApplication::focusWidget(), shown.grid);
        }
    }

    // Only the keys report a row change as theirs: the arrows within a row and a move by
    // code report nothing.
    void keyedRowOnlyByKeys()
    {
        Shown shown(1, 0, 5);
        FlexGrid *g = shown.grid;
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        g->setFocus();
        g->setCurrentCell(2, 0);
        QSignalSpy moved(g, &FlexGrid::keyedRow);
        QTest::keyClick(g, Qt::Key_Right);
        g->setCurrentCell(4, 1);
        QCOMPARE(moved.size(), 0);
        QTest::keyClick(g, Qt::Key_PageUp);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved[0][0].toInt(), 1);
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(moved.size(), 2);
        QCOMPARE(moved[1][0].toInt(), 5);
    }

    // An editable combo box that keeps typed text: Enter and leaving the box take no typed
    // text as a pick from the list, even one that matches an entry, add nothing to the
    // list and complete nothing.
    void typedTextStaysTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");   // 0: the focus leaves the box
        QTest::newRow("entry, Enter") << "Beta Co" << int(Qt::Key_Return);
        QTest::newRow("entry, keypad Enter") << "Beta Co" << int(Qt::Key_Enter);
        QTest::newRow("entry, focus leaves") << "Beta Co" << 0;
        QTest::newRow("entry's beginning, Enter") << "Be" << int(Qt::Key_Return);
        QTest::newRow("no entry, Enter") << "Gamma Co" << int(Qt::Key_Return);
    }
    void typedTextStaysTyped()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QWidget window;
        auto *combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("Alpha Co"), QStringLiteral("Beta Co")});
        keepTypedText(combo);
        auto *other = new QLineEdit(&window);
        other->move(0, 40);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        combo->setFocus();
        QSignalSpy picked(combo, &QComboBox::activated);
        QSignalSpy changed(combo, &QComboBox::currentIndexChanged);
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), typed);
        if (key)
            QTest::keyClick(combo->lineEdit(), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        else
            other->setFocus();
        QCOMPARE(combo->currentText(), typed);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(picked.size(), 0);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(combo->count(), 2);
    }

    // A list-choice handler runs for an entry picked from the open list or stepped to by
    // an arrow on the closed box, with that entry's index; never for typed text.
    void listChoiceRunsOnlyForAPick_data()
    {
        QTest::addColumn<QString>("typed");   // typed into the box first
        QTest::addColumn<QString>("act");     // what the user then does
        QTest::addColumn<int>("chosen");      // the index handed to the handler, -1: none
        QTest::newRow("entry typed, Enter") << "Beta Co" << "Enter" << -1;
        QTest::newRow("entry typed, Tab") << "Beta Co" << "Tab" << -1;
        QTest::newRow("entry typed, focus leaves") << "Beta Co" << "leave" << -1;
        QTest::newRow("entry typed in other case, Enter") << "beta co" << "Enter" << -1;
        QTest::newRow("entry picked in the open list") << "" << "list" << 1;
        QTest::newRow("first entry picked over typed text") << "Beta Co" << "list first" << 0;
        QTest::newRow("arrow on the closed box") << "" << "Down" << 1;
    }
    void listChoiceRunsOnlyForAPick()
    {
        QFETCH(QString, typed);
        QFETCH(QString, act);
        QFETCH(int, chosen);
        QWidget window;
        auto *combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("Alpha Co"), QStringLiteral("Beta Co")});
        QList<int> picks;
        onListChoice(combo, &window, [&picks](int index) { picks << index; });
        auto *other = new QLineEdit(&window);
        other->move(0, 40);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        combo->setFocus();
        if (!typed.isEmpty()) {
            combo->lineEdit()->clear();
            QTest::keyClicks(combo->lineEdit(), typed);
        }
        if (act == "Enter")
            QTest::keyClick(combo, Qt::Key_Return);
        else if (act == "Tab")
            QTest::keyClick(combo, Qt::Key_Tab);
        else if (act == "leave")
            other->setFocus();
        else if (act == "Down")
            QTest::keyClick(combo, Qt::Key_Down);
        else {
            combo->showPopup();
            QTRY_VERIFY(combo->view()->isVisible());
            combo->view()->setCurrentIndex(combo->model()->index(act == "list" ? 1 : 0, 0));
            QTest::keyClick(combo->view(), Qt::Key_Return);
            QTRY_VERIFY(!combo->view()->isVisible());
        }
        QCOMPARE(picks, chosen < 0 ? QList<int>{} : QList<int>{chosen});
        QCOMPARE(combo->currentText(), chosen < 0 ? typed : combo->itemText(chosen));
    }
};

VOSK_TEST_MAIN(TestFlexGrid)
#include "test_flexgrid.moc"
