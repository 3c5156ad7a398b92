#pragma once
// How the spreadsheet program lays a wrapped text out in a cell, so that the print can make
// a row tall enough before the spreadsheet draws it (a text too tall for its row is drawn
// from the row's foot up, its first lines cut off). Laid out as LibreOffice Calc lays it
// out, as its printed pages show: a column's width from the digit width of the workbook's
// font, each character at its own advance (no kerning), a character the font lacks at the
// measures of the face drawn for it, lines broken after blanks, between CJK characters and
// after a hyphen, a word longer than the line broken where it reaches the edge.
// Where the spreadsheet's rules are not known for certain (most punctuation beside CJK text)
// a line is broken at the earliest place it might be, and the widths and heights keep a
// margin: a row may come out a line taller than needed, never a line short.
// Measures are kept by font and character. Needs a running QGuiApplication (the fonts).
#include <QFont>
#include <QList>
#include <QString>

namespace CellText {

// The width in points of a column `characters` wide in a workbook whose font is `font`.
double columnPoints(double characters, const QFont &font);

struct Wrapped {
    QList<int> lineStarts;        // where each line starts in the text: 0, then each break
    double firstLineHeight = 0;   // points a row needs for the first line
    double lineHeight = 0;        // points each further line takes (the tallest one's)

    int lines() const { return int(lineStarts.size()); }
    // The height in points of a row that shows `lines` lines of the text.
    double height(int lines) const;
    // How many lines a row of `points` shows; at least one.
    int linesIn(double points) const;
};

// `text` in `font` wrapped in a column `columnPoints` wide; a line break of the text
// ("\n", "\r\n" or "\r") starts a new line. An empty text is one empty line.
Wrapped wrap(const QString &text, const QFont &font, double columnPoints);

} // namespace CellText
