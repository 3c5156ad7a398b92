// Opens one template and fills it as a print does, in a process of its own, so that a
// template that costs too much fails its test instead of taking the machine's memory:
// the process runs under an address-space limit (where the sanitizers allow one).
// Prints "opened" or "refused <reason>", then "peak <KB> ms <milliseconds> sanitized <0|1>"
// (a sanitized build takes more memory and time for the same work).
#include "platform/workbook/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PROBE_NO_LIMIT
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define PROBE_NO_LIMIT
#endif
#endif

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

int main(int argc, char **argv)
{
#ifndef PROBE_NO_LIMIT
    const rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QElapsedTimer t;
    t.start();
    Workbook wb;
    QString reason;
    if (wb.open(QString::fromLocal8Bit(argv[1]), &reason)) {
        // The header scan and fill, a few page blocks and the save.
        for (int position = 1; position <= wb.sheetCount(); ++position) {
            Worksheet ws = wb.sheet(position);
            for (int row = 1; row <= 40; ++row)
                for (int column = 1; column <= 20; ++column)
                    if (const QString text = ws.text(row, column); text.contains(QLatin1Char('@')))
                        ws.setText(row, column, text);
            for (int i = 1; i <= 20; ++i)
                ws.copyRange(CellRange(1, 1, 39, 10), CellRange(1 + 39 * i, 1));
            ws.setText(1, 1, QStringLiteral("報價單"));
        }
        std::printf(wb.saveAs(QString::fromLocal8Bit(argv[2])) ? "opened\n" : "unsaved\n");
    } else {
        std::printf("refused %s\n", reason.toUtf8().constData());
    }
#ifdef PROBE_NO_LIMIT
    const int sanitized = 1;
#else
    const int sanitized = 0;
#endif
    std::printf("peak %ld ms %lld sanitized %d\n", peakKb(), qint64(t.elapsed()), sanitized);
    return 0;
}
