#pragma once
// The small grids of the program (rights, record lists, vocabulary): a matrix of cell
// texts where row 0 (and any further fixed rows) is the header, with per-cell colours,
// alignment, merged header cells, sorting and row moves. Header rows are ordinary rows
// of the table, so TextMatrix reaches them like any other cell; while the rows are
// scrolled, a copy of the header rows stays at the top. Tab and Ctrl+Tab (with Shift, back)
// leave the grid for the window's next control; its current cell is framed while it has
// the focus. The keys keep to the data rows: a grid that gets the focus by keys starts on a
// data cell, and the arrows, page keys, Home/End and typed letters never make a header row
// current (a click on it still does). The Menu key and Shift+F10 press the current cell as
// the right button does, and where the grid's click acts, Space and Enter as the left.
#include <QColor>
#include <QTableWidget>

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);

    int Rows() const { return rowCount(); }
    void setRows(int rows);
    int Cols() const { return columnCount(); }
    void setCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int rows);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int cols);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    // The current cell.
    int Row() const { return currentRow(); }
    int Col() const { return currentColumn(); }
    void setCurrentCell(int row, int col);

    // Width in pixels; 0 hides the column.
    void setColWidth(int col, int width);
    int colWidth(int col) const;

    void setCellBackColor(int row, int col, const QColor &color);
    QColor cellBackColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor &color);
    QColor cellForeColor(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    bool cellFontBold(int row, int col) const;
    void setCellAlignment(int row, int col, Qt::Alignment alignment);
    Qt::Alignment cellAlignment(int row, int col) const;

    // Merges runs of equal, non-empty neighbouring texts of a row into one cell.
    void mergeEqualNeighbours(int row);
    // Empties every cell, header rows included, drops colours, merges and the like.
    void clearAll();

    // Sorts the rows below the fixed rows by the texts of a column, in the locale's order.
    void sortRows(int col, Qt::SortOrder order = Qt::AscendingOrder);
    // Moves a row to another position (the rows between shift by one).
    void setRowPosition(int row, int position);

    // The cell under the mouse pointer at the last mouse event, or the cell the keys
    // pressed; -1 outside the cells.
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }

    // Whether a right click makes the cell under the pointer current (the default).
    void setRightClickSelects(bool selects) { rightClickSelects_ = selects; }

    // Where a pop-up for the last press opens, on screen: at the pointer for a press of the
    // mouse, at the current cell for the Menu key, Shift+F10, Space or Enter.
    QPoint pressPoint() const { return pressPoint_; }

    // Whether Space and Enter press the current cell as the left button does; for the grids
    // whose click acts (off by default, so that Enter reaches a dialog's default button).
    void setClickByKeys(bool on) { clickByKeys_ = on; }

    // The press of a key on the current cell, reported as the mouse's press there is; also
    // for a cell editor over the grid that hands it the pop-up keys.
    void pressByKey(Qt::MouseButton button);

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // A typed text goes to the next data row that starts with it, never to a heading row.
    void keyboardSearch(const QString &search) override;

signals:
    // A left click on a cell, with the cell under the pointer.
    void cellClick(int row, int col);
    // Any button pressed over the grid, with the cell under the pointer (-1 outside
    // the cells), after the grid has handled the press; also the keys that press a cell.
    void mouseDown(Qt::MouseButton button, int row, int col);
    // The row the keys put the current cell on: another row by the arrows, page keys,
    // Home/End or a typed letter, or the current row when Tab brings the focus in. A click
    // reports itself by cellClick.
    void keyedRow(int row, int col);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    // The keys move among the data rows: only code makes a heading row current.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableWidgetItem *cell(int row, int col);
    void fillItems();
    void styleFixedCell(int row, int col);
    void trackMouse(const QPoint &pos);
    int firstDataCol() const;
    int headerHeight() const;
    void placeHeader();
    void copyHeaderSpans();

    int fixedRows_ = 1;
    int fixedCols_ = 0;
    int mouseRow_ = -1;
    int mouseCol_ = -1;
    bool rightClickSelects_ = true;
    bool clickByKeys_ = false;
    QPoint pressPoint_;
    // The header rows over the top of the scrolled rows: a second view of the same cells.
    QTableView *header_ = nullptr;
};
