// Opens one template in a process of its own, so that a template that costs too much fails
// its test instead of taking the machine's memory: the process takes memory as the program
// does, runs under an address-space limit (where the sanitizers allow one), and its peak
// memory is its own.
//   template_probe TEMPLATE OUT     fills it as a print does (the header scan, page blocks,
//                                   the save) and saves it as OUT
//   template_probe --print TEMPLATE OUT  the quotation window's 區域首頁(估價) print of a
//                                   1,000-line quotation into it, in a new program folder;
//                                   the printed workbook is copied to OUT
// Prints "opened", "printed" or "refused <reason>", then
// "peak <KB> cpu <milliseconds> sanitized <0|1>" (a sanitized build takes more memory and
// time for the same work). The time is the processor's, which a busy machine hardly changes.
#include "QuoteWindowDriver.h"
#include "common/Password.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/workbook/Workbook.h"
#include "quotation/editor/frmQ.h"
#include "shell/Memory.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PROBE_NO_LIMIT
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define PROBE_NO_LIMIT
#endif
#endif

namespace {

// The process's peak resident memory. Not getrusage's: that one keeps the peak of the
// process that started this program.
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

long cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return long(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 + long(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

QString fill(const QString &templatePath, const QString &out)
{
    Workbook wb;
    QString reason;
    if (!wb.open(templatePath, &reason))
        return QStringLiteral("refused ") + reason;
    // The header scan and fill, a few page blocks and the save.
    for (int position = 1; position <= wb.sheetCount(); ++position) {
        Worksheet ws = wb.sheet(position);
        for (int row = 1; row <= 40; ++row)
            for (int column = 1; column <= 20; ++column)
                if (const QString text = ws.text(row, column); text.contains(QLatin1Char('@')))
                    ws.setText(row, column, text);
        ws.copyRangeDown(CellRange(1, 1, 39, 10), 20);
        ws.setText(1, 1, QStringLiteral("報價單"));
    }
    return wb.saveAs(out) ? QStringLiteral("opened") : QStringLiteral("unsaved");
}

// 10 areas of 5 kinds, 20 lines each.
QList<GridRow> quotationLines(QuoteModel &doc)
{
    QList<GridRow> rows;
    for (int a = 1; a <= 10; ++a) {
        QuoteNode *area = doc.tree.addChild(doc.tree.root(), QStringLiteral("區域%1").arg(a));
        for (int k = 1; k <= 5; ++k) {
            QuoteNode *kind = doc.tree.addChild(area, QStringLiteral("工種%1").arg(k));
            for (int i = 1; i <= 20; ++i) {
                GridRow r = emptyGridRow();
                r[LineCol::Path] = kind->path();
                r[LineCol::Item] = QStringLiteral("木作天花板 %1").arg(i);
                r[LineCol::Unit] = QStringLiteral("坪");
                r[LineCol::Qty] = QString::number(i % 7 + 1);
                r[LineCol::Price] = QStringLiteral("1500");
                r[LineCol::Amount] = QString::number((i % 7 + 1) * 1500);
                r[LineCol::VocabItem] = r[LineCol::Item];
                rows << r;
            }
        }
    }
    return rows;
}

// The print as a user starts it; its outcome as the first line of the report says it.
QString print(const QString &templatePath, const QString &out)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    qputenv("VOSK_HOME", home.toUtf8());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("VOSK_SPREADSHEET", "true");   // a program that shows nothing
    useLeastPasswordHashCostForTests(true);
    QString error;
    if (!ProgramFolder::install(home, QStringLiteral("probe-only"), &error) || !OpenMainDb())
        return QStringLiteral("no program folder ") + error;
    Shared.UserRights = 0x0FFF;
    QString told;
    Dialogs::setHandler([&](const Dialogs::Request &r) {
        if (r.kind == Dialogs::Kind::OpenFile)
            return Dialogs::Reply{Dialogs::Answer::Ok, templatePath};
        told = QString(r.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return Dialogs::Reply{Dialogs::Answer::Ok, QString()};
    });
    QString outcome;
    {
        frmQ w;
        drive(w).doc().hfgB.setRows(quotationLines(drive(w).doc()));
        drive(w).doc().ShownPath = QStringLiteral("OpenFile");
        w.ShowNode(drive(w).doc().tree.root());
        w.mPa->trigger();
        const QString written = drive(w).LastWorkbookPath();
        outcome = !told.isEmpty() ? QStringLiteral("refused ") + told
            : written.isEmpty()   ? QStringLiteral("unsaved")
                                  : QStringLiteral("printed");
        // The workbook outlives the program folder: the test reads it.
        QFile::remove(out);
        if (!written.isEmpty())
            QFile::copy(written, out);
    }
    Shared.MainDb.close();
    return outcome;
}

} // namespace

int main(int argc, char **argv)
{
    SetUpMemory();   // as the program does
#ifndef PROBE_NO_LIMIT
    const rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const bool printing = QByteArray(argv[1]) == "--print";
    if (printing && argc < 4)
        return 2;
    const QString outcome = printing ? print(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]))
                                     : fill(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
#ifdef PROBE_NO_LIMIT
    const int sanitized = 1;
#else
    const int sanitized = 0;
#endif
    std::printf("%s\npeak %ld cpu %ld sanitized %d\n", outcome.toUtf8().constData(), peakKb(), cpuMs(), sanitized);
    return 0;
}
