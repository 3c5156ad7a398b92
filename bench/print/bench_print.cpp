// One click of 區域首頁(估價) on a 5,000-line quotation (10 areas of 5 kinds, 100 lines
// each), through the window's own print routine: commit, statistics, numbering, the
// layout and the save. Beside it, the workbook layer alone writing the same 5,000 lines
// into the same template (page blocks copied, cells written, saved): the rest of the
// print should cost no more than the layer does.
#include "platform/dialogs/Dialogs.h"
#include "platform/workbook/Workbook.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Areas = 10, Kinds = 5, PerLeaf = 100;
constexpr int Lines = Areas * Kinds * PerLeaf;

QList<GridRow> buildDocument(QuoteModel &doc)
{
    QList<GridRow> rows;
    for (int a = 0; a < Areas; ++a) {
        QuoteNode *area = doc.tree.addChild(doc.tree.root(), QStringLiteral("區域%1").arg(a + 1));
        for (int k = 0; k < Kinds; ++k) {
            QuoteNode *kind = doc.tree.addChild(area, QStringLiteral("工種%1").arg(k + 1));
            for (int i = 0; i < PerLeaf; ++i) {
                GridRow r = emptyGridRow();
                r[LineCol::Path] = kind->key;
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

// The workbook layer alone: the same lines into the detail sheet, a block per 30 lines.
qint64 layerOnly(const QString &templatePath, const QList<GridRow> &rows, const QString &output)
{
    constexpr int Top = 1, Bottom = 39, PerPage = 30, StartRow = 8, Height = Bottom - Top + 1;
    QElapsedTimer t;
    t.start();
    Workbook wb;
    if (!wb.open(templatePath))
        return -1;
    Worksheet ws = wb.sheet(2);
    ws.addVerticalPageBreak(CellRange::columnNumber(QStringLiteral("K")));
    const int copies = int(rows.size()) / PerPage;
    for (int i = 1; i <= copies; ++i) {
        ws.copyRange(CellRange(Top, 1, Bottom, 7), CellRange(Top + i * Height, 1));
        ws.addHorizontalPageBreak(Top + i * Height);
        for (int j = Top; j <= Bottom; ++j)
            ws.setRowHeight(j + i * Height, ws.rowHeight(j));
    }
    int row = 0, count = 0;
    for (const GridRow &r : rows) {
        const int at = StartRow + row;
        ws.setNumber(at, 1, count + 1);
        ws.setText(at, 2, r[LineCol::Item] + r[LineCol::Spec]);
        ws.setText(at, 3, r[LineCol::Unit]);
        ws.setNumber(at, 4, r[LineCol::Qty].toDouble());
        ws.setNumber(at, 5, r[LineCol::Price].toDouble());
        ws.setNumber(at, 6, r[LineCol::Amount].toDouble());
        ws.setText(at, 7, r[LineCol::Remark]);
        ++count;
        row += count % PerPage == 0 ? Height - PerPage + 1 : 1;
    }
    return wb.saveAs(output) ? t.elapsed() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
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

    const int rounds = 5;
    std::vector<qint64> whole, layer;
    QString written;
    for (int round = 0; round < rounds; ++round) {
        frmQ w;
        const QList<GridRow> rows = buildDocument(drive(w).doc());
        drive(w).doc().hfgB.setRows(rows);
        drive(w).doc().ShownPath = QStringLiteral("OpenFile");
        w.ShowNode(drive(w).doc().tree.find(QStringLiteral("Ｑ‧區域1‧工種1")));   // a leaf, as a user would have it
        QElapsedTimer t;
        t.start();
        w.mPa->trigger();
        whole.push_back(t.elapsed());
        written = drive(w).LastWorkbookPath();
        layer.push_back(layerOnly(templatePath, rows, dir.filePath(QStringLiteral("layer.xlsx"))));
        std::printf("round %d: print %lld ms, layer alone %lld ms\n", round + 1, whole.back(), layer.back());
        std::fflush(stdout);
    }
    Workbook check;
    if (written.isEmpty() || !check.open(written)) {
        std::fprintf(stderr, "the print wrote no workbook\n");
        Shared.MainDb.close();
        return 1;
    }
    std::sort(whole.begin(), whole.end());
    std::sort(layer.begin(), layer.end());
    const qint64 e = whole[rounds / 2], l = layer[rounds / 2];
    std::printf("median of %d rounds, %d lines\n", rounds, Lines);
    std::printf("RESULT print end_to_end_ms=%lld layer_ms=%lld ratio=%.2f\n", e, l,
                double(e) / double(std::max<qint64>(l, 1)));
    Shared.MainDb.close();   // before the application's end
    return 0;
}
