#pragma once
// The line buffer hfgB: every line of the document, one contiguous block of rows per
// leaf, each row carrying its leaf path in column 1. Blocks are kept as a list in
// buffer order with an index by path, so finding, replacing or moving a leaf's block
// costs the block's own rows, not the whole buffer.
#include "quotation/editor/LineGrid.h"

#include <QHash>
#include <list>

class LineBuffer {
public:
    struct Block {
        QString path;
        // Columns 0-12 with columns 0 and 1 kept empty, so that a view can share the
        // rows; rows() writes the path into column 1 of every row.
        QList<GridRow> rows;
    };

    // getD: the buffer holds a block for the path (the first run of rows with it).
    bool hasBlock(const QString &path) const { return index_.contains(path); }
    // The rows of that block; nullptr when there is none.
    const QList<GridRow> *block(const QString &path) const;

    // StoreViewLines: the rows become the path's block at the end of the buffer. An
    // existing block is moved there and resized; the other blocks keep their order.
    void store(const QString &path, const QList<GridRow> &rows);
    // Removes every block of the path.
    void removeBlock(const QString &path);
    // Removes the blocks of the path and of every path below it; returns the rows removed.
    int removeWithin(const QString &path);
    // Gives every row of `from` the path `to` (a leaf receiving its first child).
    void renamePath(const QString &from, const QString &to);

    // True when the buffer is the empty buffer: one data row with an empty path.
    bool isEmpty() const { return blocks_.empty(); }
    int rowCount() const { return rowCount_; }   // data rows, at least 1
    // Every data row in buffer order; the empty buffer is one empty row.
    QList<GridRow> rows() const;
    // Replaces the content, e.g. by a document's rows in file order. Consecutive rows
    // with one path form a block; a single row without a path is the empty buffer.
    void setRows(const QList<GridRow> &rows);
    void clear();
    // The sum of the whole 金額 of every row outside the blocks of `except`.
    double amountTotal(const QString &except = {}) const;
    // The block paths in buffer order.
    QStringList blockPaths() const;

private:
    using Iter = std::list<Block>::iterator;
    void reindex(const QString &path);
    void append(const QString &path, QList<GridRow> rows);

    std::list<Block> blocks_;
    QHash<QString, Iter> index_;     // path -> its first block
    QHash<QString, int> runs_;       // path -> number of blocks (more than 1 only from files)
    int dataRows_ = 0;
    int rowCount_ = 1;
};
