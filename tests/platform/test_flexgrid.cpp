// The small grid: cells, header rows, merging, sorting, row moves and the cell under the
// pointer.
#include "TestSupport.h"

#include "platform/grid/FlexGrid.h"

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
};

VOSK_TEST_MAIN(TestFlexGrid)
#include "test_flexgrid.moc"
