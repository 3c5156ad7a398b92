// Fills a quotation's detail sheet with 5,000 lines (the page block copied once per
// further page of 30 lines, with page breaks and row heights) and saves it, through the
// workbook layer and, side by side, through openpyxl (fill_openpyxl.py).
#include "platform/workbook/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Lines = 5000;
constexpr int Top = 1, Bottom = 39, PerPage = 30, StartRow = 8;
constexpr int Height = Bottom - Top + 1;

bool fill(const QString &templatePath, const QString &output)
{
    Workbook wb;
    if (!wb.open(templatePath))
        return false;
    Worksheet ws = wb.sheet(2);
    ws.addVerticalPageBreak(CellRange::columnNumber(QStringLiteral("K")));
    // Lines / PerPage blocks follow the template's own block: 5000 / 30 = 166 copies, 167 blocks
    // for the 167 pages that 5,000 lines need. Thirty lines or fewer need no copy.
    const int copies = Lines > PerPage ? Lines / PerPage : 0;
    const CellRange block = CellRange::fromName(QStringLiteral("A1:G39"));
    for (int i = 1; i <= copies; ++i) {
        // Copy i starts at row 1 + i·39, so copy 1 starts at row 40. Each copy gets a page break
        // above it, and each of its rows takes the height of its template row.
        ws.copyRange(block, CellRange(Top + i * Height, 1));
        ws.addHorizontalPageBreak(Top + i * Height);
        for (int j = Top; j <= Bottom; ++j)
            ws.setRowHeight(j + i * Height, ws.rowHeight(j));
    }
    int row = 0, count = 0;
    for (int n = 1; n <= Lines; ++n) {
        const int at = StartRow + row;
        ws.setNumber(at, 1, n);
        ws.setText(at, 2, QStringLiteral("木作天花板 %1 120x60cm").arg(n));
        ws.setText(at, 3, QStringLiteral("式"));
        ws.setNumber(at, 4, 3);
        ws.setNumber(at, 5, 1500.5);
        ws.setNumber(at, 6, 4501.5);
        ws.setText(at, 7, QStringLiteral("備註"));
        ++count;
        row += count % PerPage == 0 ? Height - PerPage + 1 : 1;
    }
    return wb.saveAs(output);
}

QString python()
{
    // Debian's interpreter carries Debian's openpyxl.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("報價單.xlsx"));
    // The template is copied out of the resources into a file because the openpyxl script is given
    // the same path.
    if (!QFile::copy(QStringLiteral(":/install/templates/PrintQ/報價單.xlsx"), templatePath)) {
        std::fprintf(stderr, "no quotation template in the resources\n");
        return 1;
    }
    const QString script = QStringLiteral(VOSK_BENCH_SOURCE_DIR "/fill_openpyxl.py");
    const int rounds = 3;
    std::vector<qint64> layer, peer;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        if (!fill(templatePath, dir.filePath(QStringLiteral("layer.xlsx")))) {
            std::fprintf(stderr, "the layer failed\n");
            return 1;
        }
        layer.push_back(t.elapsed());

        QProcess p;
        // The script gets the template, its output path and the line count, and its time is
        // whatever it prints on standard output. The layer's time is measured here and includes
        // opening the template.
        p.start(python(), {script, templatePath, dir.filePath(QStringLiteral("openpyxl.xlsx")), QString::number(Lines)});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::fprintf(stderr, "openpyxl failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        peer.push_back(p.readAllStandardOutput().trimmed().toLongLong());
        std::printf("round %d: layer %lld ms, openpyxl %lld ms\n", r + 1, layer.back(), peer.back());
    }
    Workbook check;
    check.open(dir.filePath(QStringLiteral("layer.xlsx")));
    const QString last = check.sheet(2).text(StartRow + (Lines - 1) / PerPage * Height + (Lines - 1) % PerPage, 1);
    std::printf("last line number read back: %s\n", qPrintable(last));
    std::sort(layer.begin(), layer.end());
    std::sort(peer.begin(), peer.end());
    // With three rounds, index 1 is the median. The ratio divides by at least 1 ms, so a zero
    // layer time cannot divide by zero.
    const qint64 l = layer[rounds / 2], o = peer[rounds / 2];
    std::printf("median of %d rounds, %d lines, %d page copies\n", rounds, Lines, Lines / PerPage);
    std::printf("RESULT workbook layer_ms=%lld openpyxl_ms=%lld ratio=%.1f\n", l, o,
                double(o) / double(std::max<qint64>(l, 1)));
    return last == QString::number(Lines) ? 0 : 1;
}
