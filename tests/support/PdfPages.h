#pragma once
// Printed workbooks as a reader gets them: converted to PDF by LibreOffice, then read back
// with poppler's tools, page by page, each word with its box on the page (in points).
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace PdfPages {

// A tool's standard output; "" when it fails.
inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(240000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every workbook to a PDF of the same base name in `folder`, in one LibreOffice run with a
// profile of its own there.
inline bool convert(const QStringList &workbooks, const QString &folder)
{
    QProcess soffice;
    soffice.setWorkingDirectory(folder);
    soffice.start(QStringLiteral("soffice"),
                  QStringList{QStringLiteral("--headless"),
                              QStringLiteral("-env:UserInstallation=")
                                  + QUrl::fromLocalFile(folder + QStringLiteral("/profile")).toString(),
                              QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), folder}
                      + workbooks);
    return soffice.waitForFinished(280000) && soffice.exitCode() == 0;
}

inline int pageCount(const QString &file)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(run(QStringLiteral("pdfinfo"), {file})).captured(1).toInt();
}

// A page's text as laid out on it.
inline QString pageText(const QString &file, int page)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                             QString::number(page), QStringLiteral("-layout"), file, QStringLiteral("-")});
}

struct Word {
    QString text;
    QRectF box;
};

// The words of one page with their boxes.
inline QList<Word> words(const QString &file, int page)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page),
                                                           QStringLiteral("-l"), QString::number(page),
                                                           QStringLiteral("-bbox"), file, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Word> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out << Word{text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                 QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))};
    }
    return out;
}

// The median height of the words that match `pattern` on a page (0 when none does): the
// size at which such texts print.
inline double medianHeight(const QList<Word> &words, const QRegularExpression &pattern)
{
    QList<double> heights;
    for (const Word &w : words)
        if (pattern.match(w.text).hasMatch())
            heights << w.box.height();
    if (heights.isEmpty())
        return 0;
    std::sort(heights.begin(), heights.end());
    return heights[heights.size() / 2];
}

}   // namespace PdfPages
