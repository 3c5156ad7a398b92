// The small grid: cells, header rows, merging, sorting, row moves and the cell under the
// pointer.
#include "TestSupport.h"

#include "platform/grid/FlexGrid.h"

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
};

VOSK_TEST_MAIN(TestFlexGrid)
#include "test_flexgrid.moc"
