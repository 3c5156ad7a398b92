/*
 * Converts between cell names and CellRange rectangles. fromName splits a name at its colon and
 * reads each side through parseCorner, which gets the column number from columnNumber. A side that
 * gives only rows or only columns is widened to the sheet's limits. name() prints a range back
 * through cellName and columnName.
 */
#include "platform/workbook/CellRange.h"

namespace {

// One corner: optional "$", letters, optional "$", digits. Either part may be missing.
bool parseCorner(const QString &s, int *row, int *column)
{
    int i = 0;
    const int n = int(s.size());
    if (i < n && s[i] == '$')
        ++i;
    const int letterStart = i;
    // Only ASCII letters count as column letters, so a fullwidth or accented letter ends the
    // letters and then fails the digit check.
    while (i < n && s[i].isLetter() && s[i].unicode() < 128)
        ++i;
    const QString letters = s.mid(letterStart, i - letterStart);
    if (i < n && s[i] == '$')
        ++i;
    const QString digits = s.mid(i);
    *column = 0;
    *row = 0;
    if (!letters.isEmpty()) {
        *column = CellRange::columnNumber(letters);
        if (*column == 0)
            return false;
    }
    if (!digits.isEmpty()) {
        bool ok = false;
        for (QChar c : digits)
            if (!c.isDigit() || c.unicode() >= 128)
                return false;
        *row = digits.toInt(&ok);
        if (!ok || *row < 1 || *row > CellRange::MaxRows)
            return false;
    }
    // A corner with neither part, such as "$" or an empty side, fails; a missing part stays 0 for
    // fromName to widen.
    return *row != 0 || *column != 0;
}

} // namespace

int CellRange::columnNumber(const QString &letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            return 0;
        // Base 26 with no zero digit: "AA" is 1*26+1 = 27, and "XFD" is 24*676 + 6*26 + 4 = 16384,
        // the last column.
        n = n * 26 + (u - 'A' + 1);
    }
    return n <= MaxColumns ? n : 0;
}

QString CellRange::columnName(int column)
{
    if (column < 1 || column > MaxColumns)
        return {};
    QString s;
    while (column > 0) {
        // Subtracting 1 before each step lets 26 give "Z": 27 gives d = 0 ("A") and then column 1,
        // another "A", so "AA".
        const int d = (column - 1) % 26;
        s.prepend(QChar(u'A' + d));
        column = (column - 1) / 26;
    }
    return s;
}

QString CellRange::advanceColumn(const QString &letters, int n)
{
    const int c = columnNumber(letters);
    return c == 0 ? QString() : columnName(c + n);
}

QString CellRange::cellName(int row, int column)
{
    if (row < 1 || row > MaxRows)
        return {};
    const QString c = columnName(column);
    return c.isEmpty() ? QString() : c + QString::number(row);
}

CellRange CellRange::fromName(const QString &name)
{
    const QString s = name.trimmed();
    const qsizetype colon = s.indexOf(':');
    int r1, c1, r2, c2;
    if (colon < 0) {
        // A name without a colon needs both letters and digits, so "B" or "10" alone is invalid.
        if (!parseCorner(s, &r1, &c1) || r1 == 0 || c1 == 0)
            return {};
        return CellRange(r1, c1);
    }
    if (!parseCorner(s.left(colon), &r1, &c1) || !parseCorner(s.mid(colon + 1), &r2, &c2))
        return {};
    // "10:12" whole rows, "B:C" whole columns; a corner must be of the same kind.
    if ((r1 == 0) != (r2 == 0) || (c1 == 0) != (c2 == 0))
        return {};
    if (c1 == 0) {
        c1 = 1;
        c2 = MaxColumns;
    }
    if (r1 == 0) {
        r1 = 1;
        r2 = MaxRows;
    }
    // The corners may come in either order, so "C5:A1" gives the same range as "A1:C5".
    CellRange r(qMin(r1, r2), qMin(c1, c2), qMax(r1, r2), qMax(c1, c2));
    return r;
}

bool CellRange::isValid() const
{
    return top >= 1 && left >= 1 && top <= bottom && left <= right && bottom <= MaxRows
        && right <= MaxColumns;
}

QString CellRange::name() const
{
    if (!isValid())
        return {};
    if (top == bottom && left == right)
        return cellName(top, left);
    return cellName(top, left) + ':' + cellName(bottom, right);
}
