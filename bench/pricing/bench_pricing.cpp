// One keystroke's work in a number editor on views of 100 and 10,000 lines, as the
// quotation window does it: the cell written, the line recomputed, the changed cells
// passed to the grid's model (which keeps the totals), the total labels' texts. Then the
// page end's computation. Then the quotation window itself, with 30,000 work items under
// one kind: a click on a leaf of that kind (against a kind of ten items), opening the
// item list, and a keystroke in the 單價 editor, each sent to the window's controls.
#include "platform/dialogs/Dialogs.h"
#include "platform/tree/TreeView.h"
#include "quotation/editor/PageEnd.h"
#include "quotation/editor/Pricing.h"
#include "quotation/editor/QuoteLinesModel.h"
#include "quotation/editor/frmPe.h"
#include "quotation/editor/frmQ.h"
#include "quotation/files/QuoteDocument.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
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

// work receives the run's index, so it can vary its input from run to run.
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
    // The index is taken from the sorted times: 2000 runs give index 1980, and 20,000 runs give
    // 19,800.
    f.worstMs = ms[int(runs * 0.99)];   // 99th percentile: one slow tick is the machine's
    return f;
}

void sendClick(QWidget *w, const QPoint &at)
{
    const QPointF global = w->mapToGlobal(QPointF(at));
    // The press carries the left button both as the cause and as held; the release carries it only
    // as the cause. sendEvent delivers both synchronously, so the widget has handled the click
    // when this returns.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, {}, {});
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

void sendKey(QWidget *w, Qt::Key key, const QString &text)
{
    // No modifiers; the text goes with the key so that an editor inserts it.
    QKeyEvent press(QEvent::KeyPress, key, {}, text);
    QKeyEvent release(QEvent::KeyRelease, key, {}, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// Ten areas, each with the kinds 木作 and 油漆, 50 lines per leaf.
QuoteDocument tenAreas()
{
    QuoteDocument d;
    for (int a = 0; a < 10; ++a) {
        for (const QString kind : {QStringLiteral("木作"), QStringLiteral("油漆")}) {
            const QString path = RootName + PathSeparator + QStringLiteral("區域%1").arg(a)
                + PathSeparator + kind;
            d.treePaths << path;
            // makeView(50) is called once per leaf, so every leaf holds the same 50 items; r is a
            // copy, so setting its path does not touch the generated list. 20 leaves give 1,000
            // lines.
            for (GridRow r : makeView(50)) {
                r[LineCol::Path] = path;
                d.lines << r;
            }
        }
    }
    return d;
}

struct WindowFigures {
    Figures bigKindClick, smallKindClick, listOpen, keystroke;
    int items = 0;
};

// The quotation window in a fresh program folder; false when it cannot be set up.
bool measureWindow(WindowFigures &f, QTextStream &out)
{
    QTemporaryDir dir;
    qputenv("VOSK_HOME", dir.path().toUtf8());
    QString error;
    if (!ProgramFolder::install(dir.path(), QStringLiteral("bench-only"), &error) || !OpenMainDb()) {
        out << "cannot install a program folder: " << error << "\n";
        return false;
    }
    Shared.UserRights = 0x0FFF;
    QList<QVariantList> items;
    for (int i = 0; i < 30000; ++i)
        items << QVariantList{QStringLiteral("木作"), QStringLiteral("木作項目%1").arg(i), i, QStringLiteral("尺"), 100 + i % 50, 1.3};
    for (int i = 0; i < 10; ++i)
        items << QVariantList{QStringLiteral("油漆"), QStringLiteral("油漆項目%1").arg(i), i, QStringLiteral("坪"), 300, 1.2};
    DbError e;
    const QString document = dir.filePath(QStringLiteral("ten.vsk"));
    WriteLock tx(Shared.MainDb, &e);
    // The old rows are deleted and the new ones inserted under one write lock and committed
    // together; any failing step, or the document failing to save, ends the measurement.
    if (!tx.isHeld() || !Shared.MainDb.execute(QStringLiteral("DELETE FROM t2w"), {}, &e)
        || !Shared.MainDb.executeEach(QStringLiteral("INSERT INTO t2w (t, w, sort, u, c, s) VALUES (?, ?, ?, ?, ?, ?)"),
                                      items, &e)
        || !tx.commit(&e) || !saveQuoteDocument(document, tenAreas())) {
        out << "cannot write the vocabulary or the document: " << e.description << "\n";
        return false;
    }
    Dialogs::setHandler([&](const Dialogs::Request &r) -> Dialogs::Reply {
        if (r.kind == Dialogs::Kind::OpenFile)
            return {Dialogs::Answer::Ok, document};
        // Every dialog other than Open is answered No.
        return {Dialogs::Answer::No, {}};
    });
    {
        frmQ w;
        w.show();
        w.mOpen_Click();
        w.tv->expandAll();
        QApplication::processEvents();
        auto leaf = [&](int area, const QString &kind) {
            return w.tv->node(RootName + PathSeparator + QStringLiteral("區域%1").arg(area) + PathSeparator + kind);
        };
        // Clicks on leaves of the two kinds in turn, so that both see the same machine.
        QList<double> big, small;
        QElapsedTimer t;
        // 81 clicks: index 0 only warms up, then even indices go to the 木作 leaves and odd ones to
        // the 油漆 leaves, 40 each. For i = 5 the leaf is area 5 / 2 % 10 = 2, kind 油漆.
        for (int i = 0; i < 81; ++i) {
            QTreeWidgetItem *item = leaf(i / 2 % 10, i % 2 ? QStringLiteral("油漆") : QStringLiteral("木作"));
            t.start();
            sendClick(w.tv->viewport(), w.tv->visualItemRect(item).center());
            // Included in the time, so work queued by the click counts.
            QApplication::processEvents();
            if (i > 0)   // the first click warms up
                (i % 2 ? small : big) << t.nsecsElapsed() / 1e6;
        }
        auto figures = [](QList<double> ms) {
            std::sort(ms.begin(), ms.end());
            Figures f;
            for (double m : ms)
                f.meanMs += m / ms.size();
            // Unlike measure, worst here is the slowest run, not the 99th percentile.
            f.worstMs = ms.last();
            return f;
        };
        f.bigKindClick = figures(big);
        f.smallKindClick = figures(small);

        // The item list opened on the 品名 of a 木作 leaf, each time after a tree click.
        auto cell = [&](int row, int col) {
            // Rows are counted from 1, the model's from 0.
            return w.hfgQ->visualRect(w.hfgQ->model()->index(row - 1, col)).center();
        };
        QList<double> opens;
        for (int i = 0; i < 10; ++i) {
            sendClick(w.tv->viewport(), w.tv->visualItemRect(leaf(i, QStringLiteral("木作"))).center());
            sendClick(w.hfgQ->viewport(), cell(1, LineCol::Item));
            t.start();
            // The button click is timed, together with the events it queues.
            w.c->click();
            QApplication::processEvents();
            opens << t.nsecsElapsed() / 1e6;
            f.items = w.Ls->count();
        }
        std::sort(opens.begin(), opens.end());
        // Holds the median, opens[5] of the 10 sorted times, even though the field is called
        // meanMs.
        f.listOpen.meanMs = opens[opens.size() / 2];
        f.listOpen.worstMs = opens.last();

        // Keystrokes in the 單價 editor of a 50-line leaf: a digit, then Backspace.
        sendClick(w.tv->viewport(), w.tv->visualItemRect(leaf(3, QStringLiteral("木作"))).center());
        sendClick(w.hfgQ->viewport(), cell(7, LineCol::Price));
        // Even runs type the digit i % 10, which is always even, and odd runs delete it with
        // Backspace, so the editor's text is back to its start after each pair.
        f.keystroke = measure(2000, [&](int i) {
            if (i % 2)
                sendKey(w.txt, Qt::Key_Backspace, QStringLiteral("\b"));
            else
                sendKey(w.txt, Qt::Key(Qt::Key_0 + i % 10), QString::number(i % 10));
        });
        // The window is destroyed at the end of this scope, before the dialog handler is cleared
        // and the shared state reset.
        w.hide();
    }
    Dialogs::setHandler({});
    Shared = SharedState{};
    // Succeeds only when the last list opening held exactly 30,000 items.
    return f.items == 30000;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const CalcModes modes;
    // Cycled as the successive texts of an editor while typing 1502.5.
    const QStringList typed{"1", "15", "150", "1502", "1502.5"};
    // volatile, so that the compiler must keep the results of the measured calls.
    volatile qsizetype sink = 0;

    auto keystroke = [&](int lines) {
        // A fresh document and model for each size, so the 100-line and 10,000-line runs share no
        // state.
        QuoteModel doc;
        doc.hfgQ = makeView(lines);
        QuoteLinesModel model(&doc);
        model.refresh();
        return measure(20000, [&](int i) {
            // Rows are counted from 1 and spread by a step of 37: with 100 lines, run 3 writes row
            // 1 + 111 % 100 = 12.
            const int row = 1 + (i * 37) % lines;
            model.setCell(row, LineCol::Price, typed[i % typed.size()]);
            model.recalcRow(row, LineCol::Price, modes);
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
    // Two fees set, a discount added, and four sums cycled below, so the computation sees varying
    // input.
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
    // The fee values are put in once; each run only changes the sum and recomputes.
    panel.setValues(pe);
    const Figures shown = measure(2000, [&](int i) {
        panel.setSum(sums[i % sums.size()]);
        panel.CalcPageEnd();
    });

    // Milliseconds are multiplied by 1000 to print microseconds.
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
    WindowFigures win;
    // Reached only after the pure measurements have been printed, so those appear even when the
    // window cannot be set up.
    if (!measureWindow(win, out)) {
        out << "the window could not be measured (items in the list: " << win.items << ")\n";
        return 1;
    }
    out << "window, tree click on a leaf of a kind with 30000 items: mean " << win.bigKindClick.meanMs
        << " ms, worst " << win.bigKindClick.worstMs << " ms; with 10 items: mean "
        << win.smallKindClick.meanMs << " ms (ratio " << win.bigKindClick.meanMs / win.smallKindClick.meanMs
        << ")\n";
    out << "window, item list opened with 30000 items: median " << win.listOpen.meanMs << " ms, worst "
        << win.listOpen.worstMs << " ms\n";
    out << "window, keystroke in the 單價 editor (50-line leaf): mean " << win.keystroke.meanMs * 1000
        << " us, p99 " << win.keystroke.worstMs * 1000 << " us\n";
    // The limits at the end of the RESULT line are only printed; nothing here compares the figures
    // with them.
    out << "RESULT pricing keystroke_100_ms=" << k100.meanMs << " keystroke_10000_ms="
        << k10k.meanMs << " keystroke_10000_p99_ms=" << k10k.worstMs
        << " keystroke_ratio=" << k10k.meanMs / k100.meanMs
        << " full_totals_10000_ms=" << full.meanMs << " calcpageend_ms=" << calc.meanMs
        << " panel_calcpageend_ms=" << shown.meanMs << " window_tree_click_ms=" << win.bigKindClick.meanMs
        << " window_tree_click_worst_ms=" << win.bigKindClick.worstMs
        << " window_tree_click_ratio=" << win.bigKindClick.meanMs / win.smallKindClick.meanMs
        << " window_list_open_ms=" << win.listOpen.meanMs << " window_keystroke_ms=" << win.keystroke.meanMs
        << " window_keystroke_p99_ms=" << win.keystroke.worstMs
        << " limit_ms=0.1 ratio_limit=2 tree_click_limit_ms=20\n";
    return 0;
}
