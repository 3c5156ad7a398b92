#pragma once
#include "platform/workbook/CellRange.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace workbook_detail {
struct WorkbookData;
struct SheetPart;
}

// One worksheet of an open Workbook. A handle: cheap to copy; a handle of a missing
// workbook or sheet is invalid and every call on it fails. No call throws: each
// returns whether it was done, so a print routine can go on after a refused statement.
// Rows and columns are 1-based. A cell's style is kept when its value changes.
class Worksheet {
public:
    enum class Alignment { General, Left, Center, Right };

    Worksheet() = default;
    bool isValid() const { return sheet_ != nullptr; }
    QString name() const;

    // The value as text: a number as its text, rich text as its runs joined, empty as "".
    QString text(int row, int column, bool *ok = nullptr) const;
    // The text exactly as given (blanks and tabs kept, "=..." stays text); "" empties the cell.
    bool setText(int row, int column, const QString &text);
    // A numeric cell; the cell's number format stays.
    bool setNumber(int row, int column, double value);
    // A database value: null empties the cell, numbers become numbers, the rest text.
    bool setValue(int row, int column, const QVariant &value);
    bool clear(int row, int column);

    // Copies values, every cell's style (blank cells included) and the merged areas that
    // lie inside the source to the rectangle whose top-left cell is destination.
    bool copyRange(const CellRange &source, const CellRange &destination);
    // The same copy `copies` times straight below the range, each under the one before
    // (a print's page blocks), in one pass: the sheet's merges are looked at once, not
    // once per copy. False when a copy would pass the sheet's last row (it is not made).
    bool copyRangeDown(const CellRange &source, int copies);
    // Inserts whole rows before `row`; everything from there down moves down (cells,
    // heights, merges, page breaks, defined names). New rows take the format of the row above.
    bool insertRows(int row, int count = 1);
    // Joins the range into one cell that shows the top-left cell's value and style; merges
    // it cuts into are undone. A text then spans the range without the inner borders.
    bool mergeCells(const CellRange &range);

    // The format's limit for a row's height, in points.
    static constexpr double MaxRowHeight = 409;
    // Height in points; the sheet's default for a row without its own height.
    double rowHeight(int row, bool *ok = nullptr) const;
    bool setRowHeight(int row, double points);
    // Raises the row's height so that the wrapped texts of its cells show every line, up to
    // MaxRowHeight: each text is laid out in its cell's font and column width as the
    // spreadsheet wraps it (CellText). Needs a running QGuiApplication (the fonts); false
    // without one.
    bool fitRowHeight(int row);
    // The height in points a row needs to show `text` wrapped in the cell (its font and
    // column), which may pass MaxRowHeight; 0 for an empty text and without a
    // QGuiApplication.
    double wrappedTextHeight(int row, int column, const QString &text) const;
    // `text` cut where its lines break into pieces that each show whole, wrapped in the
    // cell, in a row `points` high; a line break where a piece ends is left out. The text
    // whole without a QGuiApplication.
    QStringList splitWrappedText(int row, int column, const QString &text, double points) const;
    // Height in points of the rows one printed page holds, from the sheet's paper (its size
    // number or its own width and height), margins and scale.
    double pageRowsHeight() const;

    // The last row with a cell that holds a value; 0 for a sheet without any.
    int lastRowWithValue() const;
    // The cells that print: the range replaces the sheet's print area, if it had one.
    bool setPrintArea(const CellRange &range);

    // Manual page breaks before the cell: above its row, left of its column.
    bool addHorizontalPageBreak(int row);
    bool addVerticalPageBreak(int column);
    // Breaks above each row, the break list counted once.
    bool addHorizontalPageBreaks(const QList<int> &rows);

    // Style changes of one property; every other property of the cell's style stays.
    bool setHorizontalAlignment(int row, int column, Alignment alignment);
    bool setNumberFormat(int row, int column, const QString &format);
    bool setBold(int row, int column, bool bold = true);
    // A text longer than the column's width wraps onto further lines of the cell.
    bool setWrapText(int row, int column, bool wrap = true);
    // Thin borders in the automatic colour around every cell of the range.
    bool setThinBorders(const CellRange &range);

private:
    friend class Workbook;
    Worksheet(std::shared_ptr<workbook_detail::WorkbookData> data, workbook_detail::SheetPart *sheet)
        : data_(std::move(data)), sheet_(sheet) {}
    template <typename F> bool changeStyle(int row, int column, F change);
    std::shared_ptr<workbook_detail::WorkbookData> data_;
    workbook_detail::SheetPart *sheet_ = nullptr;
};
