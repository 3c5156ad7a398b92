// 區域首頁(估價) of a 5,000-line quotation (10 areas of 5 kinds, 100 lines each;
// `bench/run print LINES` for another multiple of 50), through the window's own print
// routine: commit, statistics, numbering, the layout and the save. Each round is a process
// of its own that opens the quotation file and prints twice: the first print of the process
// (the statistics table filled, the template read for the first time) and a later one.
// Beside each round, the workbook benchmark's peer, openpyxl (../workbook/fill_openpyxl.py),
// fills the same template with the same cells: the page blocks the print made, then every
// value the print wrote, then saves. Then the same print of ten times the lines, to show
// how its time grows with the quotation.
#include "platform/dialogs/Dialogs.h"
#include "platform/workbook/Workbook.h"
#include "quotation/editor/frmQ.h"
#include "quotation/files/QuoteDocument.h"
#include "QuoteWindowDriver.h"
#include "quotation/workbooks/XlLayout.h"
#include "shell/Memory.h"
#include "shell/OpenMainDb.h"
#include "shell/PrintSettings.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Areas = 10, Kinds = 5;

QuoteDocument buildDocument(int perLeaf)
{
    QuoteDocument d;
    for (int a = 0; a < Areas; ++a) {
        for (int k = 0; k < Kinds; ++k) {
            const QString path = RootName + PathSeparator + QStringLiteral("區域%1").arg(a + 1) + PathSeparator
                + QStringLiteral("工種%1").arg(k + 1);
            d.treePaths << path;
            for (int i = 0; i < perLeaf; ++i) {
                GridRow r = emptyGridRow();
                r[LineCol::Path] = path;
                r[LineCol::Item] = QStringLiteral("木作天花板 %1").arg(i + 1);
                r[LineCol::Spec] = QStringLiteral(" 120x60cm");
                r[LineCol::Unit] = QStringLiteral("坪");
                r[LineCol::Qty] = QString::number(i % 7 + 1);
                r[LineCol::Price] = QStringLiteral("1500");
                r[LineCol::Amount] = QString::number((i % 7 + 1) * 1500);
                r[LineCol::Cost] = QStringLiteral("1000");
                r[LineCol::CostTotal] = QString::number((i % 7 + 1) * 1000);
                r[LineCol::Ratio] = QStringLiteral("1.5");
                r[LineCol::Remark] = QStringLiteral("備註");
                r[LineCol::VocabItem] = r[LineCol::Item];
                d.lines << r;
            }
        }
    }
    return d;
}

// The cells the print wrote, for the peer: every value of the front and detail sheets
// (numbers as numbers), the page block and how many copies of it the detail sheet holds.
QJsonObject writtenCells(const QString &printed, const XlSettings &s)
{
    Workbook wb;
    if (!wb.open(printed))
        return {};
    const int right = s.blockRightColumn();
    QJsonObject sheets;
    int lastDetailRow = 0;
    for (int position = 1; position <= 2; ++position) {
        const Worksheet ws = wb.sheet(position);
        QJsonArray cells;
        // Values end where a whole page block of rows holds none.
        for (int row = 1, empty = 0; empty < s.blockHeight(); ++row) {
            bool any = false;
            for (int column = 1; column <= right; ++column) {
                const QString text = ws.text(row, column);
                if (text.isEmpty())
                    continue;
                bool numeric = false;
                const double number = text.toDouble(&numeric);
                cells.append(QJsonArray{row, column, numeric ? QJsonValue(number) : QJsonValue(text)});
                any = true;
                if (position == 2)
                    lastDetailRow = row;
            }
            empty = any ? 0 : empty + 1;
        }
        sheets[QString::number(position)] = cells;
    }
    return {{QStringLiteral("sheets"), sheets},
            {QStringLiteral("block"), QJsonArray{s.blockTop, s.blockBottom, right}},
            {QStringLiteral("copies"), (lastDetailRow - s.blockTop) / s.blockHeight()}};
}

QString python()
{
    // Debian's interpreter carries Debian's openpyxl.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}

// The peer's milliseconds for the job, -1 when it failed.
qint64 openpyxl(const QString &templatePath, const QString &cells, const QString &output)
{
    QProcess p;
    p.start(python(), {QStringLiteral(VOSK_BENCH_SOURCE_DIR "/../workbook/fill_openpyxl.py"), templatePath,
                       output, QStringLiteral("--cells"), cells});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "openpyxl failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return p.readAllStandardOutput().trimmed().toLongLong();
}

qint64 median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}


// One round, in a process of its own (bench_print --round DOCUMENT PRINTS OUT): opens the
// document through the window as a user does, shows a leaf and the window, then prints PRINTS times;
// prints the milliseconds of each print on one line and copies the first print's workbook
// to OUT.
int round(const QString &document, int prints, const QString &out)
{
    if (!OpenMainDb())
        return 1;
    Shared.UserRights = 0x0FFF;
    const QString templatePath = Shared.TemplateFolder + QStringLiteral("/PrintQ/報價單.xlsx");
    Dialogs::setHandler([&](const Dialogs::Request &r) {
        if (r.kind == Dialogs::Kind::OpenFile)
            return Dialogs::Reply{Dialogs::Answer::Ok, r.caption == QStringLiteral("輸出檔案") ? templatePath : document};
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return Dialogs::Reply{Dialogs::Answer::Ok, QString()};
    });
    QList<qint64> ms;
    {
        frmQ w;
        w.mOpen_Click();
        if (drive(w).doc().tree.count() <= Areas * Kinds) {
            std::fprintf(stderr, "the document did not open\n");
            return 1;
        }
        w.ShowNode(drive(w).doc().tree.find(QStringLiteral("Ｑ‧區域1‧工種1")));   // a leaf, as a user would have it
        // On the screen, as the user sees it before choosing the print: the window's layout
        // is made when it is shown, not by the print.
        w.showMaximized();
        QElapsedTimer shown;
        shown.start();
        while ((!w.windowHandle() || !w.windowHandle()->isExposed()) && shown.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();   // painted
        for (int i = 0; i < prints; ++i) {
            QElapsedTimer t;
            t.start();
            w.mPa->trigger();
            ms << t.elapsed();
            const QString written = drive(w).LastWorkbookPath();
            if (written.isEmpty()) {
                std::fprintf(stderr, "the print wrote no workbook\n");
                return 1;
            }
            if (i == 0) {
                QFile::remove(out);
                QFile::copy(written, out);
            }
            QFile::remove(written);
        }
    }
    for (const qint64 m : ms)
        std::printf("%lld ", m);
    std::printf("\n");
    Shared.MainDb.close();   // before the application's end
    return 0;
}

// The milliseconds of each print of one round, empty when it failed.
QList<qint64> runRound(const QString &document, int prints, const QString &out)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--round"), document, QString::number(prints), out});
    QList<qint64> ms;
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return ms;
    for (const QByteArray &m : p.readAllStandardOutput().trimmed().split(' '))
        ms << m.toLongLong();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    SetUpMemory();   // as the program does
    QApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--round")
        return round(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]));
    const int lines = argc > 1 ? std::max(QByteArray(argv[1]).toInt() / (Areas * Kinds), 1) * Areas * Kinds : 5000;
    QTemporaryDir dir;
    // The rounds inherit the program folder and where workbooks go.
    qputenv("VOSK_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("VOSK_SPREADSHEET", "true");   // a program that shows nothing: no window opens
    QString error;
    if (!ProgramFolder::install(dir.filePath(QStringLiteral("home")), QStringLiteral("bench-only"), &error)
        || !OpenMainDb() || !LoadPrintSettings().isEmpty()) {
        std::fprintf(stderr, "no program folder: %s\n", qPrintable(error));
        return 1;
    }
    const QString templatePath = dir.filePath(QStringLiteral("home/templates/PrintQ/報價單.xlsx"));
    const QString document = dir.filePath(QStringLiteral("quote.vsk"));
    const int large = lines * 10;
    const QString largeDocument = dir.filePath(QStringLiteral("quote-large.vsk"));
    if (!saveQuoteDocument(document, buildDocument(lines / (Areas * Kinds)))
        || !saveQuoteDocument(largeDocument, buildDocument(large / (Areas * Kinds)))) {
        std::fprintf(stderr, "cannot write the documents\n");
        return 1;
    }

    const int rounds = 5;
    const QString cells = dir.filePath(QStringLiteral("cells.json"));
    const QString written = dir.filePath(QStringLiteral("printed.xlsx"));
    std::vector<qint64> first, later, peer;
    std::vector<double> firstRatios, laterRatios;
    for (int r = 0; r < rounds; ++r) {
        const QList<qint64> ms = runRound(document, 2, written);
        if (ms.size() != 2) {
            Shared.MainDb.close();
            return 1;
        }
        first.push_back(ms[0]);
        later.push_back(ms[1]);
        if (r == 0) {
            const QJsonObject values = writtenCells(written, XlSettings::current());
            QFile f(cells);
            if (values.isEmpty() || !f.open(QIODevice::WriteOnly)) {
                std::fprintf(stderr, "the print wrote no workbook\n");
                return 1;
            }
            f.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
            std::printf("the print wrote %lld front-page and %lld detail cells, %d page block copies\n",
                        qint64(values[QStringLiteral("sheets")][QStringLiteral("1")].toArray().size()),
                        qint64(values[QStringLiteral("sheets")][QStringLiteral("2")].toArray().size()),
                        values[QStringLiteral("copies")].toInt());
        }
        peer.push_back(openpyxl(templatePath, cells, dir.filePath(QStringLiteral("openpyxl.xlsx"))));
        if (peer.back() < 0)
            return 1;
        firstRatios.push_back(double(peer.back()) / double(std::max<qint64>(first.back(), 1)));
        laterRatios.push_back(double(peer.back()) / double(std::max<qint64>(later.back(), 1)));
        std::printf("round %d: first print %lld ms, later print %lld ms, openpyxl %lld ms: %.1f and %.1f times as fast\n",
                    r + 1, first.back(), later.back(), peer.back(), firstRatios.back(), laterRatios.back());
        std::fflush(stdout);
    }
    const qint64 f = median(first), p = median(later), o = median(peer);
    std::printf("median of %d rounds, %d lines: first print %lld ms, later print %lld ms, openpyxl %lld ms\n",
                rounds, lines, f, p, o);
    std::printf("first print %.1f to %.1f times as fast as openpyxl, later print %.1f to %.1f\n",
                *std::min_element(firstRatios.begin(), firstRatios.end()),
                *std::max_element(firstRatios.begin(), firstRatios.end()),
                *std::min_element(laterRatios.begin(), laterRatios.end()),
                *std::max_element(laterRatios.begin(), laterRatios.end()));

    // Ten times the lines: the print alone (openpyxl would take minutes), the later prints
    // of one process.
    const QList<qint64> largeMs = runRound(largeDocument, 4, written);
    if (largeMs.size() != 4)
        return 1;
    const qint64 l = median(std::vector<qint64>(largeMs.begin() + 1, largeMs.end()));
    Shared.MainDb.close();   // before the application's end
    std::printf("%d lines: first print %lld ms, later prints %lld, %lld, %lld ms: %.1f times the time of %d lines\n",
                large, largeMs[0], largeMs[1], largeMs[2], largeMs[3], double(l) / double(std::max<qint64>(p, 1)), lines);
    std::printf("RESULT print print_ms=%lld first_print_ms=%lld openpyxl_ms=%lld ratio=%.1f first_ratio=%.1f "
                "first_ratio_min=%.1f print_%d_ms=%lld growth_%d_to_%d=%.1f\n",
                p, f, o, double(o) / double(std::max<qint64>(p, 1)), double(o) / double(std::max<qint64>(f, 1)),
                *std::min_element(firstRatios.begin(), firstRatios.end()), large, l, lines, large,
                double(l) / double(std::max<qint64>(p, 1)));
    return 0;
}
