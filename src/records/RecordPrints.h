#pragma once
// The record prints into spreadsheet templates: address labels three across, and lists of
// chosen columns. The cells are computed here; the windows open the template and show it.
#include "platform/database/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

class Worksheet;

struct SheetCell {
    int row = 0;
    int column = 0;
    QString text;
    bool operator==(const SheetCell &) const = default;
};

// The label template and the list templates in the program folder's Pother.
QString LabelTemplatePath();
QString FieldListTemplatePath(int subject);

// The four lines of every customer (subject 1) or vendor (2) label, in number order:
// label n at column n mod 3 + 1, rows 2 + 5 * (n div 3) and the three below. `numbers`,
// when given, gets each label's record number.
QList<SheetCell> LabelCells(const Database &db, int subject, DbError *error, QStringList *numbers = nullptr);

// A label that does not print whole: label n's line (0 to 3) is taller than a row can be,
// or (line -1) the label is taller than a page.
struct LabelNotWhole {
    int label = 0;
    int line = -1;
    bool operator==(const LabelNotWhole &) const = default;
};

// The label cells, each wrapping a text longer than its label's width onto a further line
// (its row made high enough) rather than cutting it. The pages break only between label
// rows, so that no label prints on two pages. Returns the labels that cannot print whole.
QList<LabelNotWhole> WriteLabels(Worksheet &sheet, const QList<SheetCell> &cells);

// The message naming the labels that do not print whole by their record numbers and fields.
QString LabelsNotWholeText(int subject, const QStringList &numbers, const QList<LabelNotWhole> &notWhole);

// The label rows (from 0) that start a printed page after the first: `firstRow` is the
// height of the sheet row above the labels, `labelRows` the height of each label row with
// its blank row, `page` what a page holds (all in points). None without a page height.
QList<int> LabelPageBreaks(double firstRow, const QList<double> &labelRows, double page);

// The chosen columns of every record of the subject's table, in number order, as texts
// with every ";" removed. The column names must be columns of the table.
QList<QStringList> FieldListRows(const Database &db, int subject, const QStringList &columns,
                                 DbError *error);

// The header row (row 2, bordered) and the records from row 3, a row each; a value longer
// than its column wraps within it (its row made high enough), and a value taller than a row
// can be, or a page, goes on in the rows below its record's row.
void WriteFieldList(Worksheet &sheet, const QStringList &columns, const QList<QStringList> &rows);
