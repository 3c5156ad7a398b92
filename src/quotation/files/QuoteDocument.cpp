#include "quotation/files/QuoteDocument.h"

#include "platform/textfile/TextFile.h"
#include "quotation/editor/QuoteTree.h"

#include <QFile>
#include <QStringTokenizer>

namespace {

const QString TitleSection = QStringLiteral("[Title]");
const QString TreeSection = QStringLiteral("[Tree]");
const QString GridSection = QStringLiteral("[Grid]");
const QString RemarksSection = QStringLiteral("[PageEndPs]");
const QString FeesSection = QStringLiteral("[D&L]");

// A value must not break the line layout: a line break inside it would start a new
// line, and its line's separator a new field, and both would shift everything after
// it on reading. Line breaks become blanks and the separator its full-width form,
// which code page 950 holds as well.
QString lineValue(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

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
        if (atEnd())
            return std::nullopt;
        return lines_[next_++];
    }
    bool nextIs(const QString &text) { return next() == text; }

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

// Every line is to be shown at a leaf of the quotation's tree under its root "Ｑ", where
// it is seen, totalled, printed and counted. A line whose path the tree section lacks
// brings its leaf back, after the others: earlier versions of the program kept the lines
// of a deleted leaf and saved them. A line that no leaf could show (under another root,
// without a path, at a node with children) refuses the file: it would be saved back
// unseen. A row without a path and without text is the empty line of a new document.
bool placeLines(QuoteDocument *doc)
{
    QuoteTree tree;
    for (const QString &path : doc->treePaths) {
        if (!pathWithin(path, RootName))
            return false;
        tree.ensurePath(path);
    }
    // A leaf's rows follow each other: its path is looked up once per run of rows.
    bool added = false;
    QString previous;
    for (const GridRow &row : doc->lines) {
        const QString &path = row[LineCol::Path];
        if (path.isEmpty()) {
            if (!rowBlank(row))
                return false;
            continue;
        }
        if (path == previous)
            continue;
        previous = path;
        if (!pathWithin(path, RootName) || path.count(PathSeparator) > MaxTreeDepth)
            return false;
        if (!tree.find(path)) {
            tree.ensurePath(path);
            added = true;
        }
    }
    previous.clear();
    for (const GridRow &row : doc->lines) {
        const QString &path = row[LineCol::Path];
        if (path.isEmpty() || path == previous)
            continue;
        previous = path;
        if (!tree.find(path)->isLeaf())
            return false;
    }
    if (added)
        doc->treePaths = tree.leafPaths();
    return true;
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

bool readQuoteDocument(const QStringList &lines, QuoteDocument *doc)
{
    LineReader in(lines);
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

    if (!in.nextIs(TitleSection))
        return false;
    for (QString *h : {&doc->customer, &doc->project, &doc->salesperson, &doc->category,
                       &doc->number, &doc->address, &doc->date})
        *h = in.next().value_or(QString());
    in.next();   // the line after the header, whatever it holds
    if (!in.nextIs(TreeSection))
        return false;

    doc->treePaths.clear();
    while (const auto line = in.next()) {
        if (line->isEmpty())
            break;
        if (line->count(PathSeparator) > MaxTreeDepth)
            return false;
        doc->treePaths << *line;
    }
    if (!in.nextIs(GridSection))
        return false;

    doc->lines.clear();
    bool remarksFollow = false;
    while (const auto line = in.next()) {
        if (line->isEmpty())
            break;
        // A grid closed by the next section's heading: the page end follows at once.
        if (*line == RemarksSection) {
            remarksFollow = true;
            break;
        }
        doc->lines << gridRow(*line, gridSeparator,
                              doc->lines.isEmpty() ? GridRow() : doc->lines.last());
    }
    if (!placeLines(doc))
        return false;
    if (!remarksFollow && !in.nextIs(RemarksSection))
        return true;   // no page end: it stays as given

    PageEnd &pe = doc->pageEnd;
    pe.remarks.resize(5);
    for (int i = 0; i < 5 && !in.atEnd(); ++i)
        pe.remarks[i] = *in.next();
    while (const auto line = in.next())
        if (*line == FeesSection)
            break;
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

LoadResult loadQuoteDocument(const QString &path, QuoteDocument *doc, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return LoadResult::Unreadable;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return LoadResult::Unreadable;
    }
    // Bytes that are no text would be read garbled, and saved over the original.
    const std::optional<QString> text = TextFile::decodeTextStrict(bytes, error);
    if (!text)
        return LoadResult::NotADocument;
    return readQuoteDocument(documentLines(*text), doc)
        ? LoadResult::Loaded
        : LoadResult::NotADocument;
}
