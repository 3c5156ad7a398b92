#include "quotation/files/QuoteDocument.h"

#include "platform/textfile/TextFile.h"
#include "quotation/editor/QuoteTree.h"

#include <QStringTokenizer>
#include <algorithm>

namespace {

const QString TitleSection = QStringLiteral("[Title]");
const QString TreeSection = QStringLiteral("[Tree]");
const QString GridSection = QStringLiteral("[Grid]");
const QString RemarksSection = QStringLiteral("[PageEndPs]");
const QString FeesSection = QStringLiteral("[D&L]");

// A value stays on its line: a carriage return would end the line, so a line break that
// holds one (CR LF, or a CR alone) is written as a line feed, which the reader keeps
// inside its line, as it keeps one a cell already holds.
QString lineValue(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString value = text;
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return value;
}

// A value must not break its line into fields either: its line's separator becomes the
// full-width form, which code page 950 holds as well.
QString fieldValue(const QString &text, QChar separator)
{
    QString value = lineValue(text);
    value.replace(separator, QChar(separator.unicode() - 0x20 + 0xFF00));
    return value;
}

QString joinFields(const QStringList &fields, QChar separator)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields)
        out << fieldValue(f, separator);
    return out.join(separator);
}

QString checkText(Qt::CheckState state)
{
    return QString::number(state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0);
}

QString feeLine(const FeeLine &fee)
{
    return joinFields({fee.title, fee.byTotal ? QStringLiteral("True") : QStringLiteral("False"),
                       fee.base, fee.factor, fee.fee},
                      QLatin1Char(','));
}

// The fields of a line; an empty line has none.
QStringList fieldsOf(const QString &line, QChar separator)
{
    return line.isEmpty() ? QStringList() : line.split(separator);
}

// A truth word, or a number (0 false, any other true); nullopt for anything else.
std::optional<bool> truthValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (ok)
        return n != 0;
    return std::nullopt;
}

std::optional<Qt::CheckState> checkState(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 2)
        return std::nullopt;
    return n == 1 ? Qt::Checked : n == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

void readFeeLine(const QString &line, FeeLine *fee)
{
    const QStringList f = fieldsOf(line, QLatin1Char(','));
    if (f.size() > 0)
        fee->title = f[0];
    if (f.size() > 1)
        if (const auto byTotal = truthValue(f[1]))
            fee->byTotal = *byTotal;
    if (f.size() > 2)
        fee->base = f[2];
    if (f.size() > 3)
        fee->factor = f[3];
    if (f.size() > 4)
        fee->fee = f[4];
}

// A line's fields. Texts repeat down a quotation (the leaf path of a block, units,
// prices, ratios) and the vocabulary item is mostly the item name: a field equal to the
// one above it, or to the item name, shares that text instead of holding a copy.
GridRow gridRow(const QString &line, QChar separator, const GridRow &above)
{
    GridRow row = emptyGridRow();
    int k = LineCol::Path;
    for (const QStringView field : QStringTokenizer(line, separator)) {
        if (k >= LineCol::Count)
            break;
        if (field.isEmpty())
            ;
        else if (k == LineCol::VocabItem && field == row[LineCol::Item])
            row[k] = row[LineCol::Item];
        else if (k < above.size() && field == above[k])
            row[k] = above[k];
        else
            row[k] = field.toString();
        ++k;
    }
    return row;
}

// Reads the lines one by one; past the end it reports the end instead of a line.
class LineReader {
public:
    explicit LineReader(const QStringList &lines) : lines_(lines) {}
    bool atEnd() const { return next_ >= lines_.size(); }
    std::optional<QString> next()
    {
        // Past the end the count goes on, so that a refusal names the line expected.
        if (atEnd()) {
            ++next_;
            return std::nullopt;
        }
        return lines_[next_++];
    }
    // The number of the line next() gives, from 1.
    qsizetype lineNumber() const { return next_ + 1; }

private:
    const QStringList &lines_;
    qsizetype next_ = 0;
};

bool rowBlank(const GridRow &row)
{
    for (int c = LineCol::Item; c < LineCol::Count; ++c)
        if (!row.value(c).isEmpty())
            return false;
    return true;
}

// A fault that refuses the file, at a line from 1; line 0 for none.
struct Refusal {
    qsizetype line = 0;
    QString fault;
};

// A heading that a lone line feed joined to a neighbouring line.
bool joinedHeading(const QString &line, const QString &heading)
{
    return line != heading && line.contains(QLatin1Char('\n'))
        && line.split(QLatin1Char('\n')).contains(heading);
}

// Every line is to be shown at a leaf of the quotation's tree under its root "Ｑ", where
// it is seen, totalled, printed and counted. A line whose path the tree section lacks
// brings its leaf back, after the others: earlier versions of the program kept the lines
// of a deleted leaf and saved them. A line that no leaf could show (under another root,
// without a path, at a node with children) refuses the file: it would be saved back
// unseen. A row without a path and without text is the empty line of a new document.
// The tree's paths stand from line `treeLine`, the rows from line `gridLine`.
Refusal placeLines(QuoteDocument *doc, qsizetype treeLine, qsizetype gridLine)
{
    const QString outsideRoot = QStringLiteral("的階層不在「%1」之下。").arg(RootName);
    QuoteTree tree;
    for (qsizetype i = 0; i < doc->treePaths.size(); ++i) {
        if (!pathWithin(doc->treePaths[i], RootName))
            return {treeLine + i, outsideRoot};
        tree.ensurePath(doc->treePaths[i]);
    }
    // A leaf's rows follow each other: its path is looked up once per run of rows.
    bool added = false;
    QString previous;
    for (qsizetype i = 0; i < doc->lines.size(); ++i) {
        const GridRow &row = doc->lines[i];
        const QString &path = row[LineCol::Path];
        if (path.isEmpty()) {
            if (!rowBlank(row))
                return {gridLine + i, QStringLiteral("的明細沒有階層。")};
            continue;
        }
        if (path == previous)
            continue;
        previous = path;
        if (!pathWithin(path, RootName))
            return {gridLine + i, outsideRoot};
        if (!tree.find(path)) {
            tree.ensurePath(path);
            added = true;
        }
    }
    previous.clear();
    for (qsizetype i = 0; i < doc->lines.size(); ++i) {
        const QString &path = doc->lines[i][LineCol::Path];
        if (path.isEmpty() || path == previous)
            continue;
        previous = path;
        if (!tree.find(path)->isLeaf())
            return {gridLine + i, QStringLiteral("的明細所在的階層另有子階層，無法顯示。")};
    }
    if (added)
        doc->treePaths = tree.leafPaths();
    return {};
}

} // namespace

QStringList writeQuoteDocument(const QuoteDocument &doc)
{
    QStringList out;
    out << (doc.kindsOnly.value_or(false) ? QStringLiteral("1n") : QStringLiteral("0n"));
    out << TitleSection;
    for (const QString &h : {doc.customer, doc.project, doc.salesperson, doc.category, doc.number,
                             doc.address, doc.date})
        out << lineValue(h);
    out << QString() << TreeSection;
    if (doc.treePaths.isEmpty())
        out << RootName;
    for (const QString &path : doc.treePaths)
        out << lineValue(path);
    out << QString() << GridSection;
    const QList<GridRow> rows = doc.lines.isEmpty() ? QList<GridRow>{emptyGridRow()} : doc.lines;
    for (const GridRow &row : rows) {
        QStringList fields;
        for (int k = LineCol::Path; k < LineCol::Count; ++k)
            fields << row.value(k);
        out << joinFields(fields, QLatin1Char('|'));
    }
    out << QString() << RemarksSection;
    for (int i = 0; i < 5; ++i)
        out << lineValue(doc.pageEnd.remarks.value(i));
    out << QString() << FeesSection;
    const PageEnd &pe = doc.pageEnd;
    out << feeLine(pe.design) << feeLine(pe.supervision);
    out << joinFields({pe.total, pe.taxRate, pe.tax, pe.totalWithTax, pe.discount, pe.quoteTotal},
                      QLatin1Char(':'));
    out << QStringList{checkText(pe.design.included), checkText(pe.supervision.included),
                       checkText(pe.taxIncluded)}
               .join(QLatin1Char(','));
    return out;
}

QStringList documentLines(const QString &text)
{
    const QChar end = text.contains(QLatin1Char('\r')) ? QLatin1Char('\r') : QLatin1Char('\n');
    QStringList lines = text.split(end);
    if (end == QLatin1Char('\r'))
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (lines[i].startsWith(QLatin1Char('\n')))
                lines[i].remove(0, 1);
    // The end of the last line is not the start of another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool readQuoteDocument(const QStringList &lines, QuoteDocument *doc, QString *reasonOut)
{
    LineReader in(lines);
    // The reason names the line. Another editor's lone line feeds join lines (only a
    // carriage return ends one), which is the likely cause when one stands before it.
    auto refuse = [&lines, reasonOut](const Refusal &r) {
        if (!reasonOut)
            return false;
        *reasonOut = QStringLiteral("第 %1 行%2").arg(r.line).arg(r.fault);
        for (qsizetype i = 0; i < r.line && i < lines.size(); ++i)
            if (lines[i].contains(QLatin1Char('\n'))) {
                *reasonOut += QStringLiteral("第 %1 行含有單獨的換行字元 (LF)：文件的每一行須以 CR LF "
                                             "結束，單獨的 LF 算在行內。")
                                  .arg(i + 1);
                break;
            }
        return false;
    };
    auto expected = [](const QString &heading, bool ended) {
        return ended ? QStringLiteral("應為「%1」，檔案卻已結束。").arg(heading)
                     : QStringLiteral("應為「%1」。").arg(heading);
    };
    // The next line must be the section heading.
    auto section = [&in, &refuse, &expected](const QString &heading) {
        const qsizetype line = in.lineNumber();
        const std::optional<QString> found = in.next();
        return found == heading || refuse({line, expected(heading, !found)});
    };
    QChar gridSeparator = QLatin1Char('|');
    const QString kind = in.next().value_or(QString());
    if (kind == QLatin1String("0n") || kind == QLatin1String("0"))
        doc->kindsOnly = false;
    else if (kind == QLatin1String("1n") || kind == QLatin1String("1"))
        doc->kindsOnly = true;
    else
        doc->kindsOnly = std::nullopt;
    if (kind == QLatin1String("0") || kind == QLatin1String("1"))
        gridSeparator = QLatin1Char(',');   // the older form

    if (!section(TitleSection))
        return false;
    for (QString *h : {&doc->customer, &doc->project, &doc->salesperson, &doc->category,
                       &doc->number, &doc->address, &doc->date})
        *h = in.next().value_or(QString());
    in.next();   // the line after the header, whatever it holds
    if (!section(TreeSection))
        return false;

    doc->treePaths.clear();
    const qsizetype treeLine = in.lineNumber();
    while (const auto line = in.next()) {
        if (line->isEmpty())
            break;
        doc->treePaths << *line;
    }
    if (!section(GridSection))
        return false;

    doc->lines.clear();
    const qsizetype gridLine = in.lineNumber();
    bool remarksFollow = false;
    while (const auto line = in.next()) {
        if (line->isEmpty())
            break;
        // A grid closed by the next section's heading: the page end follows at once.
        if (*line == RemarksSection) {
            remarksFollow = true;
            break;
        }
        // Fields past the twelfth are dropped; behind a line feed they are the next row.
        if (line->contains(QLatin1Char('\n')) && line->count(gridSeparator) > LineCol::Count - 2)
            return refuse({in.lineNumber() - 1, QStringLiteral("的明細多於 %1 欄。").arg(LineCol::Count - 1)});
        doc->lines << gridRow(*line, gridSeparator,
                              doc->lines.isEmpty() ? GridRow() : doc->lines.last());
    }
    if (const Refusal r = placeLines(doc, treeLine, gridLine); r.line > 0)
        return refuse(r);
    if (!remarksFollow) {
        const qsizetype at = in.lineNumber();
        const std::optional<QString> line = in.next();
        if (line && joinedHeading(*line, RemarksSection))
            return refuse({at, expected(RemarksSection, false)});
        if (line != RemarksSection)
            return true;   // no page end: it stays as given
    }

    PageEnd &pe = doc->pageEnd;
    pe.remarks.resize(5);
    for (int i = 0; i < 5 && !in.atEnd(); ++i)
        pe.remarks[i] = *in.next();
    while (const auto line = in.next()) {
        if (*line == FeesSection)
            break;
        if (joinedHeading(*line, FeesSection))
            return refuse({in.lineNumber() - 1, expected(FeesSection, false)});
    }
    if (const auto line = in.next())
        readFeeLine(*line, &pe.design);
    if (const auto line = in.next())
        readFeeLine(*line, &pe.supervision);
    if (const auto line = in.next()) {
        const QStringList f = fieldsOf(*line, QLatin1Char(':'));
        QString *totals[] = {&pe.total, &pe.taxRate, &pe.tax, &pe.totalWithTax, &pe.discount,
                             &pe.quoteTotal};
        for (int i = 0; i < 6 && i < f.size(); ++i)
            *totals[i] = f[i];
    }
    if (const auto line = in.next()) {
        const QStringList f = fieldsOf(*line, QLatin1Char(','));
        Qt::CheckState *states[] = {&pe.design.included, &pe.supervision.included,
                                    &pe.taxIncluded};
        for (int i = 0; i < 3 && i < f.size(); ++i)
            if (const auto s = checkState(f[i]))
                *states[i] = *s;
    }
    return true;
}

bool saveQuoteDocument(const QString &path, const QuoteDocument &doc, int *errorNumber,
                       QString *error)
{
    return TextFile::writeLines(path, writeQuoteDocument(doc), error, errorNumber);
}

TextFile::Replaced replaceQuoteDocument(const QString &path, const QuoteDocument &doc,
                                        const TextFile::FileStamp *expected, TextFile::FileStamp *now,
                                        int *errorNumber, QString *error)
{
    return TextFile::replaceLines(path, writeQuoteDocument(doc), expected, now, error, errorNumber);
}

LoadResult loadQuoteDocument(const QString &path, QuoteDocument *doc, QString *error,
                             TextFile::FileStamp *stamp)
{
    QByteArray bytes;
    if (!TextFile::readBytes(path, &bytes, error))
        return LoadResult::Unreadable;
    if (stamp)
        *stamp = TextFile::stampOf(bytes);
    // Bytes that are no text would be read garbled, and saved over the original.
    const std::optional<QString> text = TextFile::decodeTextStrict(bytes, error);
    if (!text)
        return LoadResult::NotADocument;
    return readQuoteDocument(documentLines(*text), doc, error)
        ? LoadResult::Loaded
        : LoadResult::NotADocument;
}

size_t workDigest(const QuoteDocument &doc)
{
    // The lines are fingerprinted block by block, each leaf's rows in their order: showing
    // a leaf moves its block to the end of the buffer, and the order of the blocks is no
    // one's work. Cell by cell, without writing the lines out: a quotation of 10,000 lines
    // is asked about at once.
    QList<size_t> blocks;
    size_t block = 0;
    const QString *blockPath = nullptr;
    for (const GridRow &row : doc.lines) {
        bool holdsWork = false;
        for (qsizetype c = LineCol::Path + 1; c < row.size() && !holdsWork; ++c)
            holdsWork = !row[c].isEmpty();
        if (!holdsWork)
            continue;
        const QString &path = row.at(LineCol::Path);
        if (!blockPath || *blockPath != path) {
            if (blockPath)
                blocks << block;
            blockPath = &path;
            block = qHash(path);
        }
        for (qsizetype c = LineCol::Path + 1; c < row.size(); ++c)
            block = qHash(row[c], block);
        block = qHash(row.size(), block);
    }
    if (blockPath)
        blocks << block;
    std::sort(blocks.begin(), blocks.end());

    QuoteDocument rest = doc;
    rest.lines.clear();
    size_t digest = 0;
    for (const QString &line : writeQuoteDocument(rest))
        digest = qHash(line, digest);
    for (size_t b : std::as_const(blocks))
        digest = qHash(b, digest);
    return digest;
}
