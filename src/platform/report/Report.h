#pragma once
// The report prints: a report layout (the program's own readable definition, files such
// as pb.rpt and fp.rpt in the program folder) drawn over the tables of the report
// database with QPainter onto a printer, a PDF file or the preview window.
//
// The layout language, one statement a line, "#" starts a comment, texts in double
// quotes (\" and \\ escape), lengths in millimetres:
//
//   page A4|A3|Letter portrait|landscape
//   margins LEFT TOP RIGHT BOTTOM
//   font "FAMILY" POINTS                     the report's font
//   header HEIGHT / footer HEIGHT            starts the band drawn on every page
//     text X Y W H [left|center|right] [bold] [size=POINTS] "TEXT"
//     line X1 Y1 X2 Y2
//   table NAME ROWS-A-PAGE ROW-HEIGHT        the table's rows in the order written
//     column "TITLE" WIDTH [left|center|right]   one per table column, by position
//   notes "TITLE" TABLE...                   one-column tables printed after the rows
//
// In texts, {NAME} is the header table's column NAME (the first row of the table named
// by "fields TABLE", phead unless set), {page} the page number and {pages} the count.
// In a cell, a tab splits the text into a left and a right part.
//
// Nothing drawn is cut: a text too wide or too tall for its box is wrapped within the box
// or set smaller, whichever keeps it larger; a number is only ever set smaller.
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

class Database;
class QFont;
class QPaintDevice;
class QPainter;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

class ReportLayout {
public:
    struct Text {
        QRectF rect;
        Qt::Alignment align = Qt::AlignLeft;
        bool bold = false;
        double size = 0;    // 0: the report's font size
        QString text;
    };
    struct Line {
        QPointF from, to;
    };
    struct Band {
        double height = 0;
        QList<Text> texts;
        QList<Line> lines;
    };
    struct Column {
        QString title;
        double width = 0;
        Qt::Alignment align = Qt::AlignLeft;
    };

    bool load(const QString &path, QString *error);
    bool parse(const QString &text, QString *error);

    QString pageSize = QStringLiteral("A4");
    bool landscape = false;
    double margins[4] = {15, 15, 15, 15};   // left, top, right, bottom
    QString fontFamily = QStringLiteral("新細明體");
    double fontSize = 10;
    QString fieldsTable = QStringLiteral("phead");
    Band header, footer;
    QString table;
    int rowsPerPage = 30;
    double rowHeight = 7;
    QList<Column> columns;
    QString notesTitle;
    QStringList notesTables;
};

// What a report prints, read from the report database.
struct ReportData {
    QHash<QString, QString> fields;    // the header row by column name
    QList<QStringList> rows;           // the table's rows, by position
    QStringList notes;                 // the notes tables' texts, empty ones left out
};

namespace Report {

bool read(const ReportLayout &layout, const Database &db, ReportData *data, QString *error);
// The layout file and what it prints, read from the open database.
bool load(const QString &layoutFile, const Database &db, ReportLayout *layout, ReportData *data,
          QString *error);
// The number of pages the data takes.
int pageCount(const ReportLayout &layout, const ReportData &data);
// {NAME}, {page} and {pages} of a band text.
QString expand(const QString &text, const ReportData &data, int page, int pages);
// The family the report draws with: the layout's own where it is installed, else an
// installed Traditional-Chinese Ming face with a real bold.
QString fontFamily(const QString &wanted);
// The family the report draws with, bold text included: the layout's own where it is
// installed, else the Ming face that stands in for 新細明體, made bold by the font engine.
// The faces with a real bold draw some ideographs with the glyph of a radical of the same
// shape (工 and ⼯), and Qt's PDF writer names a shared glyph by its lowest code point, so
// text in them would copy and search as radicals; the stand-in has glyphs of its own for
// the ideographs.
QString textFamily(const QString &wanted);

// How a text is set in a box (device pixels): its point size and its lines.
struct Fit {
    double pointSize = 0;
    QStringList lines;
};
// The height of one line: the em square and a little, so that the glyphs of wrapped
// lines stay apart (the font's own line height has much air above and below).
double linePitch(const QFont &font, const QPaintDevice *device);
// The largest size up to the font's own at which the text fits the box, on one line or,
// when `wrap` is set, on as many lines as the box holds.
Fit fitText(const QString &text, const QFont &font, const QSizeF &box, const QPaintDevice *device,
            bool wrap);

// Draws every page with the painter, calling newPage between two pages. The layout's page
// is drawn at its size from the top left of the device, shrunk to fit a smaller one (a
// page set up otherwise in the preview). False when a new page could not be started.
bool render(const ReportLayout &layout, const ReportData &data, QPainter *painter,
            const std::function<bool()> &newPage);
// The same onto the printer, with the page set up as the printer has it. False when the
// painter did not start and end cleanly.
bool render(const ReportLayout &layout, const ReportData &data, QPrinter *printer);

// The report of a layout file over a database file, written to a PDF file.
bool toPdf(const QString &layoutFile, const QString &databaseFile, const QString &pdfFile,
           QString *error);
// The same shown in the preview window, which prints from there; it is not modal and
// deletes itself when closed. nullptr, with *error, when the report cannot be read.
QPrintPreviewDialog *preview(const QString &layoutFile, const QString &databaseFile,
                             QWidget *parent, QString *error);
// The same for a report read before: the preview, its print and its PDF show that data,
// whatever the database holds by then.
QPrintPreviewDialog *preview(const ReportLayout &layout, const ReportData &data, QWidget *parent);

} // namespace Report
