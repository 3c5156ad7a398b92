// Opening and saving a 10,000-line quotation (200 leaves: 20 areas of 10 kinds, 50
// lines each) through the quotation window's commands, as the user runs them: the first
// (cold) run in the process and the median of the runs after it. Also a document whose
// one tree path is 10,000 levels deep.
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
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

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

QuoteDocument deepDocument(int levels)
{
    QuoteDocument d;
    QString path = RootName;
    for (int i = 0; i < levels; ++i)
        path += PathSeparator + QString::number(i % 10);
    d.treePaths << path;
    GridRow r = emptyGridRow();
    r[LineCol::Path] = path;
    r[LineCol::Item] = QStringLiteral("深處");
    d.lines << r;
    return d;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Runs {
    double cold = 0, median = 0;
};

template <typename F>
Runs measure(int runs, F &&work)
{
    QElapsedTimer t;
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        t.start();
        work();
        ms << t.nsecsElapsed() / 1e6;
    }
    return {ms.first(), median(ms.mid(1))};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    qputenv("VOSK_HOME", dir.path().toUtf8());
    QString error;
    if (!ProgramFolder::install(dir.path(), QStringLiteral("bench-only"), &error) || !OpenMainDb()) {
        out << "cannot install a program folder: " << error << "\n";
        return 1;
    }
    Shared.UserRights = 0x0FFF;

    const QString big = dir.filePath(QStringLiteral("big.vsk"));
    const QString deep = dir.filePath(QStringLiteral("deep.vsk"));
    const QString saved = dir.filePath(QStringLiteral("saved.vsk"));
    if (!saveQuoteDocument(big, bigDocument()) || !saveQuoteDocument(deep, deepDocument(10000))) {
        out << "cannot write the documents\n";
        return 1;
    }

    // The user's answers: the file to open or save as, and No to "是否存檔?".
    QString openPath;
    QStringList unexpected;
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
    QApplication::processEvents();

    openPath = big;
    const Runs open = measure(11, [&] { w.mOpen_Click(); });
    const qsizetype lines = drive(w).doc().hfgQ.size();
    const Runs save = measure(11, [&] { w.mSaveF_Click(); });
    openPath = deep;
    const Runs openDeep = measure(3, [&] { w.mOpen_Click(); });
    const int deepNodes = drive(w).doc().tree.count();

    if (!unexpected.isEmpty() || lines != 10000 || deepNodes != 10001) {
        out << "unexpected: " << unexpected.join(" / ") << ", lines shown " << lines
            << ", nodes of the deep document " << deepNodes << "\n";
        return 1;
    }
    out << "open 10000 lines, 200 leaves: cold " << open.cold << " ms, median " << open.median
        << " ms\n";
    out << "save 10000 lines: cold " << save.cold << " ms, median " << save.median << " ms\n";
    out << "open a path 10000 levels deep: cold " << openDeep.cold << " ms, median "
        << openDeep.median << " ms\n";
    out << "RESULT files open_cold_ms=" << open.cold << " open_ms=" << open.median
        << " save_cold_ms=" << save.cold << " save_ms=" << save.median
        << " deep_open_cold_ms=" << openDeep.cold << " deep_open_ms=" << openDeep.median
        << " open_cold_limit_ms=80 deep_limit_ms=1000\n";
    Shared = SharedState{}; // close the databases while Qt is still there
    return 0;
}
