#pragma once
#include <QString>

// A rectangle of worksheet cells, 1-based rows and columns, as the print routines name
// them: "A1", "g39", "A1:G39", "$A$1:$G$39" or whole rows "10:10".
class CellRange {
public:
    CellRange() = default;
    CellRange(int row, int column) : top(row), left(column), bottom(row), right(column) {}
    CellRange(int top, int left, int bottom, int right)
        : top(top), left(left), bottom(bottom), right(right) {}

    // An invalid range (isValid() false) when the name does not parse.
    static CellRange fromName(const QString &name);

    // Column letters: "A" = 1, "Z" = 26, "AA" = 27; 0 / "" when out of range.
    static int columnNumber(const QString &letters);
    static QString columnName(int column);
    // The column letters moved by n columns ("G" advanced by 4 is "K"); "" when off the sheet.
    static QString advanceColumn(const QString &letters, int n);
    static QString cellName(int row, int column);

    bool isValid() const;
    int rowCount() const { return bottom - top + 1; }
    int columnCount() const { return right - left + 1; }
    bool contains(int row, int column) const
    {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool intersects(const CellRange &o) const
    {
        return top <= o.bottom && o.top <= bottom && left <= o.right && o.left <= right;
    }
    QString name() const;   // "A1:G39", or "A1" for one cell
    bool operator==(const CellRange &) const = default;

    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};
