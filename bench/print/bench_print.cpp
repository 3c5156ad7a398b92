// One click of 區域首頁(估價) on a 5,000-line quotation (10 areas of 5 kinds, 100 lines
// each; `bench/run print LINES` for another multiple of 50), through the window's own print
// routine: commit, statistics, numbering, the layout and the save. The first print of the
// run counts as one of the rounds. Beside it, the workbook benchmark's peer, openpyxl
// (../workbook/fill_openpyxl.py), fills the same template with the same cells: the page
// blocks the print made, then every value the print wrote, then saves. Then the same print
// of ten times the lines, to show how its time grows with the quotation.
#include "platform/dialogs/Dialogs.h"
#include "platform/workbook/Workbook.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "quotation/workbooks/XlLayout.h"
#include "shell/OpenMainDb.h"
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
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Areas = 10, Kinds = 5;

QList<GridRow> buildDocument(QuoteModel &doc, int perLeaf)
{
    QList<GridRow> rows;
    for (int a = 0; a < Areas; ++a) {
        QuoteNode *area = doc.tree.addChild(doc.tree.root(), QStringLiteral("區域%1").arg(a + 1));
        for (int k = 0; k < Kinds; ++k) {
            QuoteNode *kind = doc.tree.addChild(area, QStringLiteral("工種%1").arg(k + 1));
            for (int i = 0; i < perLeaf; ++i) {
                GridRow r = emptyGridRow();
                r[LineCol::Path] = kind->path();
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
                rows << r;
            }
        }
    }
    return rows;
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(QByteArray(argv[1]).toInt() / (Areas * Kinds), 1) * Areas * Kinds : 5000;
    QTemporaryDir dir;
    qputenv("VOSK_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("VOSK_SPREADSHEET", "true");   // a program that shows nothing: no window opens
    QString error;
    if (!ProgramFolder::install(dir.filePath(QStringLiteral("home")), QStringLiteral("bench-only"), &error)
        || !OpenMainDb()) {
        std::fprintf(stderr, "no program folder: %s\n", qPrintable(error));
        return 1;
    }
    Shared.UserRights = 0x0FFF;
    const QString templatePath = Shared.TemplateFolder + QStringLiteral("/PrintQ/報價單.xlsx");
    Dialogs::setHandler([&](const Dialogs::Request &r) {
        if (r.kind == Dialogs::Kind::OpenFile)
            return Dialogs::Reply{Dialogs::Answer::Ok, templatePath};
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return Dialogs::Reply{Dialogs::Answer::Ok, QString()};
    });

    // One print of the document of `lines` lines in a new window; its milliseconds, and
    // the path of the workbook it wrote.
    auto printOnce = [&](int lines, QString *written) {
        frmQ w;
        const QList<GridRow> rows = buildDocument(drive(w).doc(), lines / (Areas * Kinds));
        drive(w).doc().hfgB.setRows(rows);
        drive(w).doc().ShownPath = QStringLiteral("OpenFile");
        w.ShowNode(drive(w).doc().tree.find(QStringLiteral("Ｑ‧區域1‧工種1")));   // a leaf, as a user would have it
        QElapsedTimer t;
        t.start();
        w.mPa->trigger();
        const qint64 ms = t.elapsed();
        *written = drive(w).LastWorkbookPath();
        return ms;
    };

    const int rounds = 5;
    const QString cells = dir.filePath(QStringLiteral("cells.json"));
    std::vector<qint64> print, peer;
    for (int round = 0; round < rounds; ++round) {
        QString written;
        print.push_back(printOnce(lines, &written));
        if (round == 0) {
            const QJsonObject values = writtenCells(written, XlSettings::current());
            QFile f(cells);
            if (values.isEmpty() || !f.open(QIODevice::WriteOnly)) {
                std::fprintf(stderr, "the print wrote no workbook\n");
                Shared.MainDb.close();
                return 1;
            }
            f.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
            std::printf("the print wrote %lld front-page and %lld detail cells, %d page block copies\n",
                        qint64(values[QStringLiteral("sheets")][QStringLiteral("1")].toArray().size()),
                        qint64(values[QStringLiteral("sheets")][QStringLiteral("2")].toArray().size()),
                        values[QStringLiteral("copies")].toInt());
        }
        QFile::remove(written);
        peer.push_back(openpyxl(templatePath, cells, dir.filePath(QStringLiteral("openpyxl.xlsx"))));
        if (peer.back() < 0) {
            Shared.MainDb.close();
            return 1;
        }
        std::printf("round %d: print %lld ms%s, openpyxl %lld ms\n", round + 1, print.back(),
                    round == 0 ? " (the first print)" : "", peer.back());
        std::fflush(stdout);
    }
    const qint64 p = median(print), o = median(peer);
    std::printf("median of %d rounds, %d lines\n", rounds, lines);

    // Ten times the lines: the print alone (openpyxl would take minutes).
    const int large = lines * 10;
    std::vector<qint64> largePrint;
    for (int round = 0; round < 3; ++round) {
        QString written;
        largePrint.push_back(printOnce(large, &written));
        QFile::remove(written);
        std::printf("%d lines, round %d: print %lld ms\n", large, round + 1, largePrint.back());
        std::fflush(stdout);
    }
    const qint64 l = median(largePrint);
    std::printf("median of 3 rounds, %d lines: %.1f times the time of %d lines\n", large,
                double(l) / double(std::max<qint64>(p, 1)), lines);
    std::printf("RESULT print print_ms=%lld first_print_ms=%lld openpyxl_ms=%lld ratio=%.1f first_ratio=%.1f "
                "print_%d_ms=%lld growth_%d_to_%d=%.1f\n",
                p, print.front(), o, double(o) / double(std::max<qint64>(p, 1)),
                double(o) / double(std::max<qint64>(print.front(), 1)), large, l, lines, large,
                double(l) / double(std::max<qint64>(p, 1)));
    Shared.MainDb.close();   // before the application's end
    return 0;
}
