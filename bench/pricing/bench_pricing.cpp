// One keystroke's work in a number editor on views of 100 and 10,000 lines, as the
// quotation window does it: the cell written, the line recomputed, the changed cells
// passed to the grid's model (which keeps the totals), the total labels' texts. Then the
// page end's computation.
#include "quotation/editor/PageEnd.h"
#include "quotation/editor/Pricing.h"
#include "quotation/editor/QuoteLinesModel.h"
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

    auto keystroke = [&](int lines) {
        QuoteModel doc;
        doc.hfgQ = makeView(lines);
        QuoteLinesModel model(&doc);
        model.refresh();
        return measure(20000, [&](int i) {
            const int row = 1 + (i * 37) % lines;
            doc.SetCellText(row, LineCol::Price, typed[i % typed.size()]);
            model.cellChanged(row, LineCol::Price);
            RecalcAfterEdit(doc.hfgQ[row - 1], LineCol::Price, modes);
            for (int col = LineCol::Price; col <= LineCol::Ratio; ++col)
                model.cellChanged(row, col);
            const ViewTotals t = UpdateViewTotals(model.sums(), {});
            sink = sink + t.sum.size();
        });
    };
    const Figures k100 = keystroke(100);
    const Figures k10k = keystroke(10000);

    // The whole sum of a 10,000-line view, as showing a view runs it.
    const QList<GridRow> view10k = makeView(10000);
    const Figures full = measure(200, [&](int) {
        const ViewTotals t = UpdateViewTotals(view10k, {});
        sink = sink + t.sum.size();
    });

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

    out << "keystroke, 100 lines: mean " << k100.meanMs * 1000 << " us, p99 "
        << k100.worstMs * 1000 << " us\n";
    out << "keystroke, 10000 lines: mean " << k10k.meanMs * 1000 << " us, p99 "
        << k10k.worstMs * 1000 << " us (ratio to 100 lines " << k10k.meanMs / k100.meanMs
        << ")\n";
    out << "UpdateViewTotals over 10000 lines (showing a view): mean " << full.meanMs
        << " ms\n";
    out << "CalcPageEnd (pure pass): mean " << calc.meanMs * 1000 << " us, p99 "
        << calc.worstMs * 1000 << " us\n";
    out << "CalcPageEnd through the panel: mean " << shown.meanMs * 1000 << " us, p99 "
        << shown.worstMs * 1000 << " us\n";
    out << "RESULT pricing keystroke_100_ms=" << k100.meanMs << " keystroke_10000_ms="
        << k10k.meanMs << " keystroke_10000_p99_ms=" << k10k.worstMs
        << " keystroke_ratio=" << k10k.meanMs / k100.meanMs
        << " full_totals_10000_ms=" << full.meanMs << " calcpageend_ms=" << calc.meanMs
        << " panel_calcpageend_ms=" << shown.meanMs << " limit_ms=0.1 ratio_limit=2\n";
    return 0;
}
