/*
 * Reads a report layout from a small line-based text file and the report's values from database
 * tables, then draws the report page by page in millimetres on a painter, a printer, a PDF file or
 * a print preview. A layout is parsed into two bands (header and footer), a table of columns and a
 * notes block; read fills ReportData with named fields for placeholders, the table's rows and the
 * notes' lines. render draws each page as the header, the column titles and a slice of rows, then
 * the notes on the last row page or on one page after it, then the footer. fitText shrinks or
 * wraps each cell's text to fit its box. toPdf writes through a side file that replaces the target
 * only when complete, and preview keeps copies of the layout and data for the dialog's repaints.
 */
#include "platform/report/Report.h"

#include "platform/database/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/textfile/OwnerOnly.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// One word of a layout line; quoted tells a text in quotes from a bare word, so parse can demand
// quotes where a title or text is expected, even one that looks like a number or keyword.
struct Token {
    QString text;
    bool quoted = false;
};

// Splits a line at blanks into tokens; a # at the start of a token ends the line as a comment,
// while inside a bare word it is kept. Inside quotes a backslash takes the next character as it
// is, so \" gives a quote. A line ending inside quotes fails with error set. Example: margins 15
// 10 15 10 # mm gives five bare tokens.
bool tokenize(const QString &line, QList<Token> *tokens, QString *error)
{
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        if (line[i] == QLatin1Char('#'))
            break;
        Token t;
        if (line[i] == QLatin1Char('"')) {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const QChar c = line[i++];
                if (c == QLatin1Char('\\') && i < line.size()) {
                    t.text += line[i++];
                } else if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                } else {
                    t.text += c;
                }
            }
            if (!closed) {
                *error = QStringLiteral("未結束的引號");
                return false;
            }
        } else {
            while (i < line.size() && !line[i].isSpace())
                t.text += line[i++];
        }
        *tokens << t;
    }
    return true;
}

// Maps left, center or right to a horizontal alignment; any other word leaves align unchanged and
// returns false, which parse takes as a bad value.
bool alignment(const QString &word, Qt::Alignment *align)
{
    if (word == QLatin1String("left"))
        *align = Qt::AlignLeft;
    else if (word == QLatin1String("center"))
        *align = Qt::AlignHCenter;
    else if (word == QLatin1String("right"))
        *align = Qt::AlignRight;
    else
        return false;
    return true;
}

// Only A3 and Letter are told apart; any other name, A4 included, gives A4.
QPageSize pageSizeOf(const ReportLayout &layout)
{
    if (layout.pageSize == QLatin1String("A3"))
        return QPageSize(QPageSize::A3);
    if (layout.pageSize == QLatin1String("Letter"))
        return QPageSize(QPageSize::Letter);
    return QPageSize(QPageSize::A4);
}

// The printable area in millimetres.
QSizeF contentSize(const ReportLayout &layout)
{
    QSizeF page = pageSizeOf(layout).size(QPageSize::Millimeter);
    if (layout.landscape)
        page.transpose();
    // margins hold left, top, right, bottom, the order pageLayoutOf hands to QMarginsF; an A4
    // portrait page with 10 mm on each side leaves 190 by 277 mm.
    return {page.width() - layout.margins[0] - layout.margins[2],
            page.height() - layout.margins[1] - layout.margins[3]};
}

// Pages the rows take, at least one even with no rows: 25 rows at 10 a page give (25 + 9) / 10 =
// 3.
int rowPages(const ReportLayout &layout, const ReportData &data)
{
    const int rpp = qMax(1, layout.rowsPerPage);
    return qMax(1, int((data.rows.size() + rpp - 1) / rpp));
}

// Lines the notes take: one per note plus one for the title, none without notes.
int noteLines(const ReportData &data) { return data.notes.isEmpty() ? 0 : int(data.notes.size()) + 1; }

// Whether the notes fit under the rows of the last page.
bool notesFitLastPage(const ReportLayout &layout, const ReportData &data)
{
    const int rpp = qMax(1, layout.rowsPerPage);
    // Rows on the last row page: 25 rows at 10 a page leave 25 − 2 × 10 = 5.
    const int onLast = int(data.rows.size()) - (rowPages(layout, data) - 1) * rpp;
    // The same heights render uses: header, the titles row, these rows, a half-row gap, then the
    // notes' lines; the footer's height stays clear at the bottom.
    const double used = layout.header.height + layout.rowHeight * (1 + onLast + 0.5)
        + layout.rowHeight * noteLines(data);
    return used <= contentSize(layout).height() - layout.footer.height;
}

// Whether a cell's text is a number (as the report tables write them: "-1,234.5", "5%"),
// which must never wrap.
bool isNumber(const QString &text)
{
    // An optional sign, digits with thousands commas, optional decimals and a percent sign, blanks
    // allowed around; such text is only shrunk, never split over lines.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9][0-9,]*(\\.[0-9]+)?%?\\s*$"));
    return number.match(text).hasMatch();
}

QString chopTrailingBlanks(QString s)
{
    // Blanks left at the end of a wrapped line are dropped, so a right-aligned line ends flush at
    // the cell's edge.
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// Draws in millimetres from the top left of the page's content.
class PagePainter {
public:
    // scale_ is device pixels per millimetre from the device's vertical logical resolution: at
    // 1200 dpi, 1200 / 25.4 ≈ 47.2.
    PagePainter(QPainter *p, const ReportLayout &layout)
        : p_(p), scale_(p->device()->logicalDpiY() / 25.4),
          family_(Report::textFamily(layout.fontFamily)),
          size_(layout.fontSize)
    {
    }
    QRectF rect(const QRectF &mm) const
    {
        return {mm.x() * scale_, mm.y() * scale_, mm.width() * scale_, mm.height() * scale_};
    }
    QPointF point(const QPointF &mm) const { return mm * scale_; }
    double px(double mm) const { return mm * scale_; }

    QFont font(double size, bool bold) const
    {
        // Bold is the same face made bold by the font engine: a face with a real bold
        // would copy some ideographs as radicals.
        QFont f(family_);
        // A size of zero or less stands for the layout's font size; table cells and notes pass 0.
        f.setPointSizeF(size > 0 ? size : size_);
        f.setBold(bold);
        return f;
    }

    // A cell's text, fitted to the cell: a tab puts the part after it at the right edge.
    void text(const QRectF &mm, const QString &text, Qt::Alignment align, const QFont &font)
    {
        if (text.isEmpty())
            return;
        // One millimetre of padding on the left and right keeps text off the cell's lines.
        const QRectF r = rect(mm.adjusted(1, 0, -1, 0));
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (tab >= 0) {
            // both parts on one line, a millimetre apart at least
            const QString left = text.left(tab), right = text.mid(tab + 1);
            // Fitted without wrapping as one string with an ideographic space between the parts,
            // so the size chosen leaves at least that much room between them; both parts are then
            // drawn at that size, one flush left and one flush right.
            const Report::Fit fit = Report::fitText(left + QStringLiteral("\u3000") + right, font,
                                                    r.size(), p_->device(), false);
            QFont f(font);
            f.setPointSizeF(fit.pointSize);
            p_->setFont(f);
            draw(r, Qt::AlignLeft, left);
            draw(r, Qt::AlignRight, right);
            return;
        }
        // Numbers are only shrunk; other text may wrap.
        const Report::Fit fit = Report::fitText(text, font, r.size(), p_->device(), !isNumber(text));
        QFont f(font);
        f.setPointSizeF(fit.pointSize);
        p_->setFont(f);
        const double lineHeight = Report::linePitch(f, p_->device());
        // The block of lines is centred vertically: two lines of 60 px in a 150 px cell start 15
        // px below its top.
        double y = r.top() + (r.height() - lineHeight * fit.lines.size()) / 2;
        for (const QString &line : fit.lines) {
            draw(QRectF(r.left(), y, r.width(), lineHeight), align, chopTrailingBlanks(line));
            y += lineHeight;
        }
    }
    QPainter *painter() const { return p_; }

private:
    void draw(const QRectF &r, Qt::Alignment align, const QString &line)
    {
        // TextDontClip lets a glyph overhang the rectangle rather than be cut off; fitText has
        // already sized the text to the cell.
        p_->drawText(r, align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, line);
    }

    QPainter *p_;
    double scale_;
    QString family_;
    double size_;
};

// Draws a band's texts and lines shifted down by top millimetres, with placeholders expanded for
// this page; render draws the header at 0 and the footer at the content height less the footer's
// own height.
void drawBand(PagePainter &pp, const ReportLayout::Band &band, double top, const ReportData &data,
              int page, int pages)
{
    QPainter *p = pp.painter();
    for (const ReportLayout::Text &t : band.texts)
        pp.text(t.rect.translated(0, top), Report::expand(t.text, data, page, pages), t.align,
                pp.font(t.size, t.bold));
    for (const ReportLayout::Line &l : band.lines)
        p->drawLine(pp.point(l.from + QPointF(0, top)), pp.point(l.to + QPointF(0, top)));
}

// The layout's page size, orientation and margins for a printer, so its pages match contentSize.
QPageLayout pageLayoutOf(const ReportLayout &layout)
{
    return QPageLayout(pageSizeOf(layout), layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(layout.margins[0], layout.margins[1], layout.margins[2], layout.margins[3]),
                       QPageLayout::Millimeter);
}

} // namespace

// Reads the file as UTF-8 and parses it; error names the file, plus parse's message with the line
// number when a line is bad.
bool ReportLayout::load(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("找不到報表檔 %1").arg(path);
        return false;
    }
    QString why;
    if (!parse(QString::fromUtf8(f.readAll()), &why)) {
        *error = QStringLiteral("報表檔 %1 有誤: %2").arg(path, why);
        return false;
    }
    return true;
}

// Each non-empty line starts with a keyword. header and footer send later text and line lines to
// that band; table ends the band and opens column lines; notes ends both. Single values are
// overwritten, so the last page, margins, font, fields or table line wins, while texts, lines and
// columns are appended. A line that is unknown, out of place or of the wrong length fails as
// unrecognised; a number or word that does not read fails as a bad value; both give the 1-based
// line number. A table and at least one column are required at the end.
bool ReportLayout::parse(const QString &text, QString *error)
{
    Band *band = nullptr;
    bool inTable = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QList<Token> tk;
        QString why;
        auto fail = [&](const QString &what) {
            *error = QStringLiteral("第 %1 行: %2").arg(n + 1).arg(what);
            return false;
        };
        if (!tokenize(lines[n], &tk, &why))
            return fail(why);
        if (tk.isEmpty())
            continue;
        const QString word = tk[0].text;
        // tk.value gives an empty token past the end, which reads as no number and sets ok false.
        auto number = [&](int i, bool *ok) { return tk.value(i).text.toDouble(ok); };
        bool ok = true;
        if (word == QLatin1String("page") && tk.size() == 3
            && QStringList{"A4", "A3", "Letter"}.contains(tk[1].text)
            && QStringList{"portrait", "landscape"}.contains(tk[2].text)) {
            pageSize = tk[1].text;
            landscape = tk[2].text == QLatin1String("landscape");
        } else if (word == QLatin1String("margins") && tk.size() == 5) {
            // Left, top, right, bottom in millimetres; the loop stops at the first bad number.
            for (int i = 0; i < 4 && ok; ++i)
                margins[i] = number(i + 1, &ok);
        } else if (word == QLatin1String("font") && tk.size() == 3) {
            fontFamily = tk[1].text;
            fontSize = number(2, &ok);
        } else if (word == QLatin1String("fields") && tk.size() == 2) {
            fieldsTable = tk[1].text;
        } else if ((word == QLatin1String("header") || word == QLatin1String("footer")) && tk.size() == 2) {
            band = word == QLatin1String("header") ? &header : &footer;
            inTable = false;
            band->height = number(1, &ok);
        } else if (word == QLatin1String("text") && band && tk.size() >= 6 && tk.last().quoted) {
            Text t;
            bool ok2 = true, ok3 = true, ok4 = true;
            t.rect = QRectF(number(1, &ok), number(2, &ok2), number(3, &ok3), number(4, &ok4));
            ok = ok && ok2 && ok3 && ok4;
            for (int i = 5; i < tk.size() - 1 && ok; ++i) {
                const QString opt = tk[i].text;
                if (opt == QLatin1String("bold"))
                    t.bold = true;
                else if (opt.startsWith(QLatin1String("size=")))
                    t.size = opt.mid(5).toDouble(&ok);
                else
                    ok = alignment(opt, &t.align);
            }
            t.text = tk.last().text;
            band->texts << t;
        } else if (word == QLatin1String("line") && band && tk.size() == 5) {
            bool ok2 = true, ok3 = true, ok4 = true;
            band->lines << Line{QPointF(number(1, &ok), number(2, &ok2)),
                                QPointF(number(3, &ok3), number(4, &ok4))};
            ok = ok && ok2 && ok3 && ok4;
        } else if (word == QLatin1String("table") && tk.size() == 4) {
            band = nullptr;
            inTable = true;
            table = tk[1].text;
            rowsPerPage = tk[2].text.toInt(&ok);
            bool ok2 = true;
            rowHeight = number(3, &ok2);
            ok = ok && ok2 && rowsPerPage > 0 && rowHeight > 0;
        } else if (word == QLatin1String("column") && inTable && tk.size() >= 3 && tk[1].quoted) {
            Column c;
            c.title = tk[1].text;
            c.width = number(2, &ok);
            if (ok && tk.size() == 4)
                ok = alignment(tk[3].text, &c.align);
            else if (tk.size() > 4)
                ok = false;
            columns << c;
        } else if (word == QLatin1String("notes") && tk.size() >= 3 && tk[1].quoted) {
            band = nullptr;
            inTable = false;
            notesTitle = tk[1].text;
            notesTables.clear();
            for (int i = 2; i < tk.size(); ++i)
                notesTables << tk[i].text;
        } else {
            return fail(QStringLiteral("無法辨識「%1」").arg(lines[n].trimmed()));
        }
        if (!ok)
            return fail(QStringLiteral("數值有誤「%1」").arg(lines[n].trimmed()));
    }
    if (table.isEmpty() || columns.isEmpty()) {
        *error = QStringLiteral("沒有表格或欄位");
        return false;
    }
    return true;
}

namespace Report {

// Reads the fields table's current record into fields, keyed by lowercased field name for expand's
// placeholders; then the layout's table in rowid order, taking as many leading fields of each
// record as there are columns; then each notes table in rowid order, keeping first fields that are
// not empty. The first database error stops the reading and is returned as error, with data
// keeping what was read before it.
bool read(const ReportLayout &layout, const Database &db, ReportData *data, QString *error)
{
    DbError e;
    Recordset head = db.query(QStringLiteral("SELECT * FROM %1").arg(sqlName(layout.fieldsTable)), {}, &e);
    if (!e) {
        for (int i = 0; i < head.fieldCount(); ++i)
            data->fields.insert(head.fieldNames()[i].toLower(), head.text(i));
        Recordset rows = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(sqlName(layout.table)), {}, &e);
        for (; !e && !rows.eof(); rows.moveNext()) {
            QStringList row;
            for (int i = 0; i < layout.columns.size(); ++i)
                row << rows.text(i);
            data->rows << row;
        }
    }
    for (const QString &t : layout.notesTables) {
        if (e)
            break;
        Recordset notes = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(sqlName(t)), {}, &e);
        for (; !e && !notes.eof(); notes.moveNext())
            if (!notes.text(0).isEmpty())
                data->notes << notes.text(0);
    }
    if (e) {
        *error = e.description;
        return false;
    }
    return true;
}

// Row pages, plus one more when the notes do not fit under the last rows: 25 rows at 10 a page
// give 3, or 4 when the notes do not fit.
int pageCount(const ReportLayout &layout, const ReportData &data)
{
    return rowPages(layout, data) + (notesFitLastPage(layout, data) ? 0 : 1);
}

// Replaces each {name} of ASCII letters, digits and underscores, case ignored: {page} and {pages}
// by the page numbers, any other name by the field of that name, or nothing when no field has it.
// On page 2 of 3, Page {PAGE}/{pages} gives Page 2/3.
QString expand(const QString &text, const ReportData &data, int page, int pages)
{
    static const QRegularExpression field(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = field.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1).toLower();
        if (name == QLatin1String("page"))
            out += QString::number(page);
        else if (name == QLatin1String("pages"))
            out += QString::number(pages);
        else
            out += data.fields.value(name);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

QString fontFamily(const QString &wanted)
{
    if (QFontDatabase::hasFamily(wanted))
        return wanted;
    const QStringList standIns{QStringLiteral("Noto Serif CJK TC"), QStringLiteral("AR PL UMing TW"),
                               QStringLiteral("Noto Sans CJK TC")};
    auto hasBold = [](const QString &family) {
        const QStringList styles = QFontDatabase::styles(family);
        return std::any_of(styles.begin(), styles.end(),
                           [&](const QString &style) { return QFontDatabase::bold(family, style); });
    };
    for (const QString &f : standIns)
        if (QFontDatabase::hasFamily(f) && hasBold(f))
            return f;
    for (const QString &f : standIns)
        if (QFontDatabase::hasFamily(f))
            return f;
    return wanted;
}

// For text in cells and bands: the wanted family, else the listed Ming face even without a bold
// style, since bold is drawn by the font engine, else fontFamily's choice.
QString textFamily(const QString &wanted)
{
    if (QFontDatabase::hasFamily(wanted))
        return wanted;
    const QString ming = QStringLiteral("AR PL UMing TW");
    return QFontDatabase::hasFamily(ming) ? ming : fontFamily(wanted);
}

// Breaks text into lines no wider than width, at word boundaries where it can and anywhere where
// it must; each line is the substring the layout put on it. An empty list means some line still
// overflows.
static QStringList wrapped(const QString &text, const QFont &font, double width, const QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    bool fits = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        fits = fits && line.naturalTextWidth() <= width;
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return fits ? lines : QStringList();   // a character wider than the box: no wrap helps
}

// Line height in device pixels: the point size at the device's vertical resolution, times 1.15 for
// the space between lines; 10 pt at 1200 dpi gives 10 / 72 × 1200 × 1.15 ≈ 191.7.
double linePitch(const QFont &font, const QPaintDevice *device)
{
    return font.pointSizeF() / 72 * device->logicalDpiY() * 1.15;
}

// Returns the point size and lines that fit text into box, in device pixels. Empty text, an empty
// box or text that already fits comes back unchanged. Otherwise a one-line size is found first;
// with wrap, sizes from the font's own down in quarter points, while above that one-line size, are
// tried as two or more wrapped lines, and the first that fits wins over one shrunk line.
Fit fitText(const QString &text, const QFont &font, const QSizeF &box, const QPaintDevice *device, bool wrap)
{
    auto sized = [&font](double size) {
        QFont f(font);
        f.setPointSizeF(size);
        return f;
    };
    const double size = font.pointSizeF();
    if (text.isEmpty() || box.isEmpty())
        return {size, {text}};
    const double width = QFontMetricsF(font, device).horizontalAdvance(text);
    if (width <= box.width() && linePitch(font, device) <= box.height())
        return {size, {text}};

    // One line: set smaller by the overflow, then step down while the metrics (not quite
    // proportional to the size) still overflow.
    double single = size * qMin(box.width() / width, box.height() / linePitch(font, device));
    // Each step takes 3 % off; the loop ends at the first size that fits, or once the size is 0.1
    // pt or less.
    for (; single > 0.1; single *= 0.97) {
        const QFont f = sized(single);
        if (QFontMetricsF(f, device).horizontalAdvance(text) <= box.width() && linePitch(f, device) <= box.height())
            break;
    }
    if (wrap) {
        for (double s = size; s > single; s -= 0.25) {
            const QFont f = sized(s);
            const QStringList lines = wrapped(text, f, box.width(), device);
            // A single line is left to the one-line size, and an empty list from wrapped fails
            // here too; the lines' pitches must also fit the box's height.
            if (lines.size() > 1 && lines.size() * linePitch(f, device) <= box.height())
                return {s, lines};
        }
    }
    return {single, {text}};
}

// Draws every page in millimetres, calling newPage before each page after the first; a newPage
// that returns false stops the drawing, and render returns false.
bool render(const ReportLayout &layout, const ReportData &data, QPainter *painter,
            const std::function<bool()> &newPage)
{
    QPainter &p = *painter;
    PagePainter pp(&p, layout);
    const QSizeF content = contentSize(layout);
    const QPaintDevice *device = p.device();
    // When the device is smaller than the content at its resolution, the whole page is scaled down
    // evenly: a device 0.9 of the content's width and 0.95 of its height is drawn at 0.9.
    const double fit = qMin(device->width() / pp.px(content.width()), device->height() / pp.px(content.height()));
    if (fit < 0.999)
        p.scale(fit, fit);
    QPen pen = p.pen();
    // Cell boxes and band lines are 0.2 mm wide at any resolution.
    pen.setWidthF(pp.px(0.2));
    p.setPen(pen);

    const int pages = pageCount(layout, data);
    const int rpp = layout.rowsPerPage;
    const int rowPageCount = rowPages(layout, data);
    // The footer's top, above which the notes must stop.
    const double bottom = content.height() - layout.footer.height;
    double width = 0;
    for (const ReportLayout::Column &c : layout.columns)
        width += c.width;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1 && !newPage())
            return false;
        drawBand(pp, layout.header, 0, data, page, pages);
        double y = layout.header.height;
        if (page <= rowPageCount) {
            // the column titles, then the rows, each cell boxed
            const qsizetype first = qsizetype(page - 1) * rpp;
            const qsizetype end = qMin<qsizetype>(data.rows.size(), first + rpp);
            // r starts one before the page's first row, and that pass draws the column titles bold
            // and centred: page 2 at 10 a page with 25 rows draws the titles, then rows 10 to 19.
            for (qsizetype r = first - 1; r < end; ++r) {
                double x = 0;
                const bool titles = r < first;
                const QFont font = pp.font(0, titles);
                for (int c = 0; c < layout.columns.size(); ++c) {
                    const ReportLayout::Column &col = layout.columns[c];
                    const QRectF cell(x, y, col.width, layout.rowHeight);
                    p.drawRect(pp.rect(cell));
                    pp.text(cell, titles ? col.title : data.rows[r].value(c),
                            titles ? Qt::AlignHCenter : col.align, font);
                    x += col.width;
                }
                y += layout.rowHeight;
            }
            // Half a row between the table and the notes, as notesFitLastPage counts it.
            y += layout.rowHeight / 2;
        }
        // Notes go under the last rows when they fit there, otherwise on the page after; a page
        // past rowPageCount exists only as that extra page.
        const bool notesHere = !data.notes.isEmpty()
            && ((page == rowPageCount && notesFitLastPage(layout, data)) || page > rowPageCount);
        if (notesHere) {
            pp.text(QRectF(0, y, width, layout.rowHeight), layout.notesTitle, Qt::AlignLeft, pp.font(0, true));
            y += layout.rowHeight;
            for (const QString &note : data.notes) {
                // Notes that would run into the footer are left out.
                if (y + layout.rowHeight > bottom)
                    break;
                pp.text(QRectF(0, y, width, layout.rowHeight), note, Qt::AlignLeft, pp.font(0, false));
                y += layout.rowHeight;
            }
        }
        drawBand(pp, layout.footer, bottom, data, page, pages);
    }
    return true;
}

// Draws on the printer through a painter of its own; true only when the painter began, every page
// was drawn and the painter ended cleanly.
bool render(const ReportLayout &layout, const ReportData &data, QPrinter *printer)
{
    QPainter p;
    if (!p.begin(printer))
        return false;
    const bool drawn = render(layout, data, &p, [printer] { return printer->newPage(); });
    return p.end() && drawn;
}

// Loads the layout, then reads its data from db, stopping at the first failure with error set.
bool load(const QString &layoutFile, const Database &db, ReportLayout *layout, ReportData *data,
          QString *error)
{
    return layout->load(layoutFile, error) && read(*layout, db, data, error);
}

// As load, with the database opened from databaseFile for the reading.
static bool prepare(const QString &layoutFile, const QString &databaseFile, ReportLayout *layout,
                    ReportData *data, QString *error)
{
    if (!layout->load(layoutFile, error))
        return false;
    DbError e;
    const Database db = Database::open(databaseFile, QString(), &e);
    if (e) {
        *error = e.description;
        return false;
    }
    return read(*layout, db, data, error);
}

// Draws the report into a PDF file beside `pdfFile`, on pages laid out as given, and puts
// the file in its place only when complete: the painter began and ended cleanly, and the
// file ends with its end-of-file mark, which a full disk cuts off (the PDF painter still
// ends cleanly then). On failure the file that was there stays as it was. A printer of its
// own each time: the preview's printer, once its file failed, wrote nothing more.
static bool writePdf(const ReportLayout &layout, const ReportData &data, const QPageLayout &pageLayout,
                     const QString &pdfFile, QString *error)
{
    // The side file the report is drawn into, renamed onto pdfFile only once complete.
    const QString partial = pdfFile + QStringLiteral(".part");
    // The PDF painter would make the file with the umask's permissions; a report holds the
    // firm's prices and is its user's alone from the start. A replaced PDF keeps the
    // permissions its owner gave it.
    const QFileDevice::Permissions mode =
        QFileInfo(pdfFile).isFile() ? QFile::permissions(pdfFile) : OwnerOnly::File;
    // A side file left by an earlier failure is removed, since NewOnly below refuses an existing
    // file.
    QFile::remove(partial);
    bool rendered = false;
    // The file is made owner-only before the printer opens it, so the PDF written over it keeps
    // those permissions.
    if (QFile made(partial); made.open(QIODevice::NewOnly, OwnerOnly::File) && made.setPermissions(OwnerOnly::File)) {
        made.close();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(partial);
        printer.setPageLayout(pageLayout);
        rendered = render(layout, data, &printer);
    }
    // The side file takes the mode to keep before the rename, so a replaced PDF keeps its owner's
    // permissions.
    rendered = rendered && QFile::setPermissions(partial, mode);
    QFile written(partial);
    // The last 16 bytes, blanks trimmed, must end with the end-of-file mark; a file of 16 bytes or
    // less counts as incomplete.
    bool complete = rendered && written.open(QIODevice::ReadOnly) && written.size() > 16;
    complete = complete && written.seek(written.size() - 16)
        && written.readAll().trimmed().endsWith("%%EOF");
    written.close();
    // rename puts the side file in pdfFile's place in one step, so a reader sees either the old
    // file or the whole new one; on any failure the side file is removed.
    if (!complete
        || std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(pdfFile).constData()) != 0) {
        QFile::remove(partial);
        *error = QStringLiteral("無法寫入 %1").arg(pdfFile);
        return false;
    }
    return true;
}

// Reads the layout and database, then writes the PDF on pages set up as the layout gives; error
// tells why on failure.
bool toPdf(const QString &layoutFile, const QString &databaseFile, const QString &pdfFile,
           QString *error)
{
    ReportLayout layout;
    ReportData data;
    if (!prepare(layoutFile, databaseFile, &layout, &data, error))
        return false;
    return writePdf(layout, data, pageLayoutOf(layout), pdfFile, error);
}

namespace {

// The preview's printer lives exactly as long as the dialog: it is made before the dialog
// and freed after the dialog and its pages are gone.
struct PreviewPrinter {
    QPrinter owned{QPrinter::HighResolution};
};

// PreviewPrinter is the first base, so its printer is built before the dialog base takes its
// address and destroyed after that base.
class PreviewDialog : private PreviewPrinter, public QPrintPreviewDialog {
public:
    explicit PreviewDialog(QWidget *parent) : QPrintPreviewDialog(&owned, parent) {}
};

} // namespace

// Reads the layout and data from the files and opens a preview of them; it returns nullptr with
// error set when the reading fails.
QPrintPreviewDialog *preview(const QString &layoutFile, const QString &databaseFile,
                             QWidget *parent, QString *error)
{
    ReportLayout layout;
    ReportData data;
    if (!prepare(layoutFile, databaseFile, &layout, &data, error))
        return nullptr;
    return preview(layout, data, parent);
}

QPrintPreviewDialog *preview(const ReportLayout &layoutRead, const ReportData &dataRead, QWidget *parent)
{
    // The paint handler holds these copies, so the caller's layout and data may go away while the
    // dialog still repaints.
    auto layout = std::make_shared<const ReportLayout>(layoutRead);
    auto data = std::make_shared<const ReportData>(dataRead);
    auto *dialog = new PreviewDialog(parent);
    // Set once: what the user then sets up in the preview stays.
    dialog->printer()->setPageLayout(pageLayoutOf(*layout));
    dialog->setObjectName(QStringLiteral("ReportPreview"));
    // The dialog frees itself, and its printer with it, when closed; the returned pointer is good
    // only until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [layout, data](QPrinter *pr) {
                         // The pages of the preview itself are drawn through a painter of
                         // their own; a print to a file goes through the PDF painter.
                         const bool toFile = pr->outputFormat() == QPrinter::PdfFormat
                             && !pr->outputFileName().isEmpty() && pr->paintEngine()->type() == QPaintEngine::Pdf;
                         QString error;
                         // A print to a PDF file goes through writePdf at the page layout the user
                         // chose and replaces the file only when complete; anything else is drawn
                         // on the given printer.
                         if (toFile && !writePdf(*layout, *data, pr->pageLayout(), pr->outputFileName(), &error))
                             Dialogs::msgBox(Dialogs::failureText(QStringLiteral("報表未能存成 PDF 檔，原有的檔案未變更。"),
                                                                  0, error),
                                             Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
                         else if (!toFile && !render(*layout, *data, pr))
                             Dialogs::msgBox(QStringLiteral("無法列印"), Dialogs::Buttons::Ok,
                                             Dialogs::Icon::Critical);
                     });
    // The tool bar's buttons take no focus: Ctrl+P prints as its print button does, and its
    // print dialog, all keys, also writes the PDF.
    for (QAction *action : dialog->findChildren<QAction *>())
        if (action->text() == QPrintPreviewDialog::tr("Print"))
            action->setShortcut(QKeySequence::Print);
    const QRect screen = dialog->screen()->availableGeometry();
    // At most 900 pixels wide and nine tenths of the screen's available height: 1040 available
    // pixels give 936.
    dialog->resize(qMin(900, screen.width()), screen.height() * 9 / 10);
    // open shows the dialog window-modal and returns at once.
    dialog->open();
    return dialog;
}

} // namespace Report
