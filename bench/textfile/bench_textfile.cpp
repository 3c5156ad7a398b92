// Encoding and decoding 3.8 million characters of quotation lines in code page 950: a
// text with no user-defined character (造字), and the same text with one in every
// twentieth line. Median of 21 runs after a first one; the bytes must read back as the
// same text.
#include "platform/textfile/TextFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>

namespace {

QStringList quotationLines(int count, bool userCharacters)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line = QStringLiteral("Ｑ‧區域%1‧工種%2|油漆工程 %3|乳膠漆 二底二度|坪|%4|1350|%5|1000|%6|1.35|含批土|油漆工程 %3")
                           .arg(i / 500)
                           .arg(i / 50 % 10)
                           .arg(i % 50)
                           .arg(i % 17 + 1)
                           .arg((i % 17 + 1) * 1350)
                           .arg((i % 17 + 1) * 1000);
        if (userCharacters && i % 20 == 0)
            line += QChar(char16_t(0xE000 + i % 5809));
        lines << line;
    }
    return lines;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QString result = QStringLiteral("RESULT textfile");
    for (const bool user : {false, true}) {
        const QStringList lines = quotationLines(53500, user);
        qsizetype chars = 0;
        for (const QString &l : lines)
            chars += l.size() + 2;
        QList<double> encode, decode;
        QByteArray bytes;
        QStringList back;
        // Run 0 is timed but dropped, which leaves 21 runs whose median is at index 10.
        for (int run = 0; run < 22; ++run) {
            QElapsedTimer t;
            t.start();
            bytes = TextFile::encodeLines(lines);
            const double e = t.nsecsElapsed() / 1e6;
            t.start();
            back = TextFile::decodeLines(bytes);
            const double d = t.nsecsElapsed() / 1e6;
            if (run > 0) {
                encode << e;
                decode << d;
            }
        }
        // Only the last run is checked. The decoded lines must equal the input, and the bytes must
        // not begin with a UTF-8 byte order mark.
        if (back != lines || bytes.startsWith("\xEF\xBB\xBF")) {
            out << "the text did not come back in code page 950\n";
            return 1;
        }
        const char *what = user ? "with 造字" : "without 造字";
        out << chars << " characters " << what << ": write " << median(encode) << " ms, read "
            << median(decode) << " ms\n";
        // The prefix is empty for the first text and user_ for the second, giving write_ms and
        // read_ms, then user_write_ms and user_read_ms.
        const QString key = user ? QStringLiteral("user_") : QString();
        result += QStringLiteral(" %1write_ms=%2 %1read_ms=%3").arg(key).arg(median(encode)).arg(median(decode));
    }
    out << result << "\n";
    return 0;
}
