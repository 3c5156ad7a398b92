// One keystroke's work in a number editor (the line recomputed, then the view's totals)
// on a large view, and the page end's computation.
#include "quotation/editor/PageEnd.h"
#include "quotation/editor/Pricing.h"
#include "quotation/editor/frmPe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>

namespace {

QList<GridRow> makeView(int lines)
{
    QList<GridRow> view;
    view.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        GridRow row = emptyGridRow();
        row[LineCol::Item] = QStringLiteral("油漆工程 %1").arg(i);
        row[LineCol::Unit] = QStringLiteral("坪");
        row[LineCol::Qty] = QString::number(1 + i % 17);
        row[LineCol::Cost] = QString::number(100 + i % 997) + ".25";
        row[LineCol::Ratio] = QStringLiteral("1.35");
        RecalcAfterPick(row);
        view << row;
    }
    return view;
}

struct Figures {
    double meanMs = 0, worstMs = 0;
};

template <typename F>
Figures measure(int runs, F &&work)
{
    QList<double> ms;
    ms.reserve(runs);
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        work(i);
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    Figures f;
    for (double m : ms)
        f.meanMs += m;
    f.meanMs /= runs;
    f.worstMs = ms[int(runs * 0.99)];   // 99th percentile: one slow tick is the machine's
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const CalcModes modes;
    const QStringList typed{"1", "15", "150", "1502", "1502.5"};
    volatile qsizetype sink = 0;

    auto keystroke = [&](QList<GridRow> &view) {
        return measure(2000, [&](int i) {
            GridRow &row = view[(i * 37) % view.size()];
            row[LineCol::Price] = typed[i % typed.size()];
            RecalcAfterEdit(row, LineCol::Price, modes);
            const ViewTotals t = UpdateViewTotals(view, {});
            sink = sink + t.sum.size();
        });
    };
    QList<GridRow> view2k = makeView(2000);
    QList<GridRow> view10k = makeView(10000);
    const Figures k2 = keystroke(view2k);
    const Figures k10 = keystroke(view10k);

    PageEnd pe;
    pe.design = FeeLine{Qt::Checked, "設計費", true, "1234567", "0.1", "123456.7"};
    pe.supervision = FeeLine{Qt::Checked, "監工費", false, "30", "2000", "60000"};
    pe.discount = "-1000";
    const QStringList sums{"1234567", "1234568", "999", "12345.5"};
    const Figures calc = measure(20000, [&](int i) {
        const PageEnd r = CalcPageEnd(pe, sums[i % sums.size()]);
        sink = sink + r.quoteTotal.size();
    });

    // The same through the panel, as a trigger runs it: read the controls, compute, show.
    frmPe panel;
    panel.setValues(pe);
    const Figures shown = measure(2000, [&](int i) {
        panel.setSum(sums[i % sums.size()]);
        panel.CalcPageEnd();
    });

    out << "keystroke (RecalcAfterEdit + UpdateViewTotals), 2000 lines: mean "
        << k2.meanMs << " ms, p99 " << k2.worstMs << " ms\n";
    out << "keystroke, 10000 lines: mean " << k10.meanMs << " ms, p99 " << k10.worstMs
        << " ms (ratio to 2000 lines " << k10.meanMs / k2.meanMs << ")\n";
    out << "CalcPageEnd (pure pass): mean " << calc.meanMs * 1000 << " us, p99 "
        << calc.worstMs * 1000 << " us\n";
    out << "CalcPageEnd through the panel: mean " << shown.meanMs * 1000 << " us, p99 "
        << shown.worstMs * 1000 << " us\n";
    out << "RESULT pricing keystroke_2000_ms=" << k2.meanMs << " keystroke_2000_p99_ms="
        << k2.worstMs << " keystroke_10000_ms=" << k10.meanMs
        << " calcpageend_ms=" << calc.meanMs << " panel_calcpageend_ms=" << shown.meanMs
        << " limit_ms=2\n";
    return 0;
}
