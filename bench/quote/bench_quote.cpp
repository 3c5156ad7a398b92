// Speed of the quotation model on a large document: 200 leaves (20 areas of 10 kinds)
// and 50 lines per leaf, 10,000 lines. Measures showing one leaf after another, showing
// the root from a leaf, and CommitView; the same at a quarter of the lines shows how the
// cost grows.
#include "quotation/editor/QuoteModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

// Builds 20 areas of 10 kinds under the root and gives each kind linesPerLeaf lines whose Path is
// that kind's path. All lines go in through a single setRows call. Each amount is quantity times
// price: line i=4 has quantity 5, amount 6000 and cost total 4000. The root is shown last, so
// measure starts from the whole document.
static void build(QuoteModel &m, int linesPerLeaf)
{
    QList<GridRow> rows;
    for (int a = 0; a < 20; ++a) {
        QuoteNode *area = m.tree.addChild(m.tree.root(), QStringLiteral("區域%1").arg(a));
        for (int k = 0; k < 10; ++k) {
            QuoteNode *kind = m.tree.addChild(area, QStringLiteral("工種%1").arg(k));
            for (int i = 0; i < linesPerLeaf; ++i) {
                GridRow r = emptyGridRow();
                r[LineCol::Path] = kind->path();
                r[LineCol::Item] = QStringLiteral("品名%1").arg(i);
                r[LineCol::Spec] = QStringLiteral("規格");
                r[LineCol::Unit] = QStringLiteral("坪");
                r[LineCol::Qty] = QString::number(i + 1);
                r[LineCol::Price] = QStringLiteral("1200");
                r[LineCol::Amount] = QString::number((i + 1) * 1200);
                r[LineCol::Cost] = QStringLiteral("800");
                r[LineCol::CostTotal] = QString::number((i + 1) * 800);
                r[LineCol::Ratio] = QStringLiteral("1.5");
                r[LineCol::VocabItem] = r[LineCol::Item];
                rows << r;
            }
        }
    }
    m.hfgB.setRows(rows);
    m.ShownPath = QStringLiteral("OpenFile");
    m.ShowNode(m.tree.root());
}

// Takes the list by value, so sorting leaves the caller's list unchanged. With 15 rounds it
// returns index 7, the middle value; an empty list has no element to return.
static double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    double leafToLeaf, rootFromLeaf, commit;
    int lines;
};

static Figures measure(int linesPerLeaf)
{
    QuoteModel m;
    build(m, linesPerLeaf);
    const QStringList leaves = m.tree.leafPaths();
    QList<double> leaf, root, commit;
    QElapsedTimer t;
    for (int round = 0; round < 15; ++round) {
        // The two leaves move through the list in steps of 37 and 53. With the 200 leaves build
        // makes, round 1 picks leaves 37 and 64. Since 16·round+11 is odd, it is never a multiple
        // of 200, so a and b always differ.
        QuoteNode *a = m.tree.find(leaves[(round * 37) % leaves.size()]);
        QuoteNode *b = m.tree.find(leaves[(round * 53 + 11) % leaves.size()]);
        // The edit in a is stored before the timer starts, so the timed ShowNode(b) leaves a
        // changed leaf and only the switch itself is counted.
        m.ShowNode(a);
        m.SetCellText(3, LineCol::Qty, QString::number(round));   // an edit to store
        t.start();
        m.ShowNode(b);
        leaf << t.nsecsElapsed() / 1e6;

        m.SetCellText(2, LineCol::Qty, QString::number(round));
        t.start();
        m.ShowNode(m.tree.root());
        root << t.nsecsElapsed() / 1e6;

        // Back in leaf a with a new remark, so the timed CommitView has an edit in the shown leaf.
        m.ShowNode(a);
        m.SetCellText(1, LineCol::Remark, QString::number(round));
        t.start();
        m.CommitView();
        commit << t.nsecsElapsed() / 1e6;
    }
    // The line count comes from the model after the rounds, not from linesPerLeaf.
    return {median(leaf), median(root), median(commit), int(m.hfgB.rowCount())};
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Figures small = measure(12);   // 2,400 lines
    const Figures big = measure(50);     // 10,000 lines
    for (const Figures &f : {small, big})
        std::printf("%6d lines, 200 leaves: ShowNode leaf->leaf %.3f ms, ShowNode root %.3f ms, "
                    "CommitView %.3f ms\n", f.lines, f.leafToLeaf, f.rootFromLeaf, f.commit);
    // If the counts stay at 2,400 and 10,000, growth is 4.17; a root or commit ratio near it means
    // the cost grows in step with the lines.
    const double growth = double(big.lines) / small.lines;
    const double rootRatio = big.rootFromLeaf / small.rootFromLeaf;
    const double commitRatio = big.commit / small.commit;
    std::printf("lines x%.2f: root x%.2f, commit x%.2f\n", growth, rootRatio, commitRatio);
    std::printf("RESULT quote lines=%d leaf_ms=%.3f root_ms=%.3f commit_ms=%.3f "
                "lines_growth=%.2f root_growth=%.2f commit_growth=%.2f\n",
                big.lines, big.leafToLeaf, big.rootFromLeaf, big.commit, growth, rootRatio,
                commitRatio);
    return 0;
}
