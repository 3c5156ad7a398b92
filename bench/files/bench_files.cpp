// Opening and saving a 10,000-line quotation (200 leaves: 20 areas of 10 kinds, 50
// lines each) through the quotation window's commands, as the user runs them: the first
// (cold) run in the process and the median of the runs after it. Side by side with it, a
// document whose one tree path is 10,000 levels deep, with names of 9 characters: its
// open, its leaf shown, its save and its close against the flat document's, and the peak
// memory of each.
#include "platform/dialogs/Dialogs.h"
#include "quotation/editor/QuoteTree.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "quotation/files/QuoteDocument.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

// Builds 20 areas × 10 kinds = 200 leaf paths, each listed once in treePaths and given 50 lines,
// so the window should show 10,000 lines after opening. Qty cycles 1..17 and the money columns are
// derived from it: for i = 20, qty is 20 % 17 + 1 = 4, amount 4 × 1350 = 5400 and cost total 4 ×
// 1000 = 4000. Only every fifth line (i % 5 == 0) gets a remark.
QuoteDocument bigDocument()
{
    QuoteDocument d;
    d.customer = QStringLiteral("林先生");
    d.project = QStringLiteral("林宅裝修");
    d.date = QStringLiteral("113/05/12");
    for (int a = 0; a < 20; ++a) {
        for (int k = 0; k < 10; ++k) {
            const QString path = RootName + PathSeparator + QStringLiteral("區域%1").arg(a)
                + PathSeparator + QStringLiteral("工種%1").arg(k);
            d.treePaths << path;
            for (int i = 0; i < 50; ++i) {
                GridRow r = emptyGridRow();
                r[LineCol::Path] = path;
                r[LineCol::Item] = QStringLiteral("油漆工程 %1").arg(i);
                r[LineCol::Spec] = QStringLiteral("乳膠漆 二底二度");
                r[LineCol::Unit] = QStringLiteral("坪");
                r[LineCol::Qty] = QString::number(i % 17 + 1);
                r[LineCol::Price] = QStringLiteral("1350");
                r[LineCol::Amount] = QString::number((i % 17 + 1) * 1350);
                r[LineCol::Cost] = QStringLiteral("1000");
                r[LineCol::CostTotal] = QString::number((i % 17 + 1) * 1000);
                r[LineCol::Ratio] = QStringLiteral("1.35");
                r[LineCol::Remark] = i % 5 ? QString() : QStringLiteral("含批土");
                r[LineCol::VocabItem] = r[LineCol::Item];
                d.lines << r;
            }
        }
    }
    return d;
}

// A single path of `levels` nested nodes with one line at its end, so the tree holds the root plus
// `levels` nodes (10,001 for 10,000). Each level name pads its number to six digits between two
// characters on each side, e.g. level 42 gives 000042 inside a 9-character name.
QuoteDocument deepDocument(int levels)
{
    QuoteDocument d;
    QString path = RootName;
    for (int i = 0; i < levels; ++i)
        path += PathSeparator + QStringLiteral("木作%1層").arg(i, 6, 10, QLatin1Char('0'));
    d.treePaths << path;
    GridRow r = emptyGridRow();
    r[LineCol::Path] = path;
    r[LineCol::Item] = QStringLiteral("深處");
    d.lines << r;
    return d;
}

// Takes the list by value so the sort leaves the caller's list alone. For an even count it returns
// the upper of the two middle values: 10 runs give index 5, the sixth fastest.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Runs {
    // cold is the first run of the process, median the median of all runs after it.
    double cold = 0, median = 0;
};

// The process's peak memory is measured per document: the peak is reset before its runs.
void resetPeakMemory()
{
    // Writing to this Linux file resets the process's VmHWM; when it cannot be opened nothing is
    // reset and the peak covers the whole process so far.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double peakMemoryMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Reads the line shaped like "VmHWM:   204800 kB": after the six-character label, the first
    // field is kilobytes, so 204800 gives 200 MB. Returns 0 when the file or the line is missing.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

Runs runsOf(const QList<double> &ms)
{
    // With 11 runs the median is taken over the 10 after the cold one (index 5); with 5 runs over
    // 4 (index 2).
    return {ms.first(), median(ms.mid(1))};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    // The program folder is placed in the temporary directory before it is installed, so the bench
    // never touches a real one; the directory and the files written into it are removed when dir
    // goes out of scope.
    qputenv("VOSK_HOME", dir.path().toUtf8());
    QString error;
    if (!ProgramFolder::install(dir.path(), QStringLiteral("bench-only"), &error) || !OpenMainDb()) {
        out << "cannot install a program folder: " << error << "\n";
        return 1;
    }
    // Rights are set after the database opens and before the window is made.
    Shared.UserRights = 0x0FFF;

    const QString big = dir.filePath(QStringLiteral("big.vsk"));
    const QString deep = dir.filePath(QStringLiteral("deep.vsk"));
    const QString saved = dir.filePath(QStringLiteral("saved.vsk"));
    // Both documents are written before the window exists; failure to write either stops with exit
    // code 1.
    if (!saveQuoteDocument(big, bigDocument()) || !saveQuoteDocument(deep, deepDocument(10000))) {
        out << "cannot write the documents\n";
        return 1;
    }

    // The user's answers: the file to open or save as, and No to "是否存檔?".
    QString openPath;
    QStringList unexpected;
    // openPath is captured by reference, so each call to rounds changes which file Open returns.
    // Every save goes to the same saved.vsk. Any other message is answered Ok and recorded, and a
    // non-empty record makes the run fail.
    Dialogs::setHandler([&](const Dialogs::Request &r) -> Dialogs::Reply {
        if (r.kind == Dialogs::Kind::OpenFile)
            return {Dialogs::Answer::Ok, openPath};
        if (r.kind == Dialogs::Kind::SaveFile)
            return {Dialogs::Answer::Ok, saved};
        if (r.text == QStringLiteral("是否存檔?"))
            return {Dialogs::Answer::No, {}};
        unexpected << r.text;
        return {Dialogs::Answer::Ok, {}};
    });

    frmQ w;
    w.show();
    // Lets the window finish showing before the first timed open, so the cold run does not include
    // the window's own setup.
    QApplication::processEvents();

    // One document's rounds: opened, its deepest leaf shown, saved, closed (a new
    // document), each timed.
    struct Figures {
        Runs open, show, save, close;
        double peakMb = 0;
        qsizetype lines = 0;
        int nodes = 0;
    };
    auto rounds = [&](const QString &path, int runs) {
        openPath = path;
        Figures f;
        QList<double> open, show, save, close;
        QElapsedTimer t;
        // Records the milliseconds since the last start and restarts the timer, so consecutive
        // laps time consecutive steps without a gap.
        auto lap = [&t](QList<double> &into) { into << t.nsecsElapsed() / 1e6; t.start(); };
        resetPeakMemory();
        for (int i = 0; i < runs; ++i) {
            t.start();
            w.mOpen_Click();
            lap(open);
            // These counts are taken outside the timed steps and keep only the last run's values.
            f.lines = drive(w).doc().hfgQ.size();
            f.nodes = drive(w).doc().tree.count();
            QuoteNode *leaf = drive(w).doc().tree.root();
            // Follows the last child at each level: in the deep document it reaches the single
            // leaf 10,000 levels down; in the flat one, the last kind of the last area.
            while (!leaf->isLeaf())
                leaf = leaf->children.back().get();
            // Restarted here so that the counting and the walk to the leaf are not timed as part
            // of showing it.
            t.start();
            w.ShowNode(leaf);
            lap(show);
            w.mSaveF_Click();
            lap(save);
            // Save and close laps chain straight on from the show lap.
            w.mNew_Click();
            lap(close);
        }
        // Read after all runs, so it is the peak since the reset at the start of this document's
        // rounds.
        f.peakMb = peakMemoryMb();
        f.open = runsOf(open);
        f.show = runsOf(show);
        f.save = runsOf(save);
        f.close = runsOf(close);
        return f;
    };
    const Figures flat = rounds(big, 11);
    // The flat document runs first; the reset before the deep rounds keeps its peak from counting
    // toward the deep one's.
    const Figures deepest = rounds(deep, 5);

    // Expects 10,000 lines from the flat document and the root plus 10,000 levels from the deep
    // one.
    if (!unexpected.isEmpty() || flat.lines != 10000 || deepest.nodes != 10001) {
        out << "unexpected: " << unexpected.join(" / ") << ", lines shown " << flat.lines
            << ", nodes of the deep document " << deepest.nodes << "\n";
        return 1;
    }
    auto report = [&out](const char *what, const Figures &f) {
        out << what << ": open cold " << f.open.cold << " ms, median " << f.open.median
            << " ms; leaf shown " << f.show.median << " ms; save " << f.save.median
            << " ms; close " << f.close.median << " ms; peak memory " << f.peakMb << " MB\n";
    };
    report("10000 lines, 200 leaves", flat);
    report("a path 10000 levels deep, 9-character names", deepest);
    // The limits in the report and RESULT lines are only printed; nothing here checks them.
    const double deepRatio = deepest.open.median / flat.open.median;
    out << "deep open / flat open: " << deepRatio << " (at most 5); deep peak memory at most 300 MB;"
        << " cold open at most 80 ms\n";
    out << "RESULT files open_cold_ms=" << flat.open.cold << " open_ms=" << flat.open.median
        << " save_ms=" << flat.save.median << " close_ms=" << flat.close.median
        << " peak_mb=" << flat.peakMb << " deep_open_ms=" << deepest.open.median
        << " deep_show_ms=" << deepest.show.median << " deep_save_ms=" << deepest.save.median
        << " deep_close_ms=" << deepest.close.median << " deep_peak_mb=" << deepest.peakMb
        << " deep_open_ratio=" << deepRatio << " deep_open_ratio_limit=5"
        << " deep_peak_limit_mb=300 open_cold_limit_ms=80\n";
    Shared = SharedState{}; // close the databases while Qt is still there
    return 0;
}
