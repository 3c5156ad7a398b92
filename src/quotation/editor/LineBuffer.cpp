/*
 * Stores the lines as a std::list of blocks, one per run of rows with one path, with index_
 * pointing each path at its first block and runs_ counting its blocks. Every change keeps index_,
 * runs_, dataRows_ and rowCount_ in step, and reindex repairs index_ after a path's indexed block
 * goes. Stored rows keep columns 0 and 1 blank; rows() writes the path back into the copies it
 * hands out.
 */
#include "quotation/editor/LineBuffer.h"
#include "quotation/editor/QuoteTree.h"

#include "common/Numbers.h"

// Pads or cuts a row to LineCol::Count cells and blanks the selector and path, since the block's
// path stands for column 1.
static GridRow normalized(GridRow row)
{
    row.resize(LineCol::Count);
    if (!row[LineCol::Selector].isEmpty())
        row[LineCol::Selector].clear();
    if (!row[LineCol::Path].isEmpty())
        row[LineCol::Path].clear();
    return row;
}

const QList<GridRow> *LineBuffer::block(const QString &path) const
{
    auto it = index_.constFind(path);
    return it == index_.constEnd() ? nullptr : &(*it)->rows;
}

// Runs after a path's indexed block is erased: with no run left the count entry goes too;
// otherwise index_ points at the first remaining run, found by scanning from the front.
void LineBuffer::reindex(const QString &path)
{
    index_.remove(path);
    if (runs_.value(path) == 0) {
        runs_.remove(path);
        return;
    }
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
        if (it->path == path) {
            index_.insert(path, it);
            return;
        }
}

void LineBuffer::append(const QString &path, QList<GridRow> rows)
{
    for (GridRow &r : rows)
        r = normalized(std::move(r));
    dataRows_ += int(rows.size());
    blocks_.push_back(Block{path, std::move(rows)});
    // A later run of the same path leaves index_ on the earlier block, so hasBlock and block name
    // the first run.
    if (!index_.contains(path))
        index_.insert(path, std::prev(blocks_.end()));
    ++runs_[path];
    rowCount_ = qMax(1, dataRows_);
}

void LineBuffer::store(const QString &path, const QList<GridRow> &rows)
{
    auto it = index_.find(path);
    // Only the indexed first run is erased; list iterators held in index_ for other paths stay
    // valid.
    if (it != index_.end()) {
        Iter block = *it;
        dataRows_ -= int(block->rows.size());
        blocks_.erase(block);
        --runs_[path];
        reindex(path);
    }
    if (rows.isEmpty()) {
        rowCount_ = qMax(1, dataRows_);
        return;
    }
    append(path, rows);
}

void LineBuffer::removeBlock(const QString &path)
{
    // Each pass erases the first remaining run, so a path with several runs loops once per run.
    while (hasBlock(path))
        store(path, {});
}

int LineBuffer::removeWithin(const QString &path)
{
    const int before = dataRows_;
    QStringList gone;
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        if (pathWithin(it->path, path)) {
            dataRows_ -= int(it->rows.size());
            gone << it->path;
            it = blocks_.erase(it);
        } else {
            ++it;
        }
    }
    for (const QString &p : gone) {
        runs_.remove(p);
        index_.remove(p);
    }
    rowCount_ = qMax(1, dataRows_);
    return before - dataRows_;
}

void LineBuffer::renamePath(const QString &from, const QString &to)
{
    if (from == to || !hasBlock(from))
        return;
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
        if (it->path != from)
            continue;
        it->path = to;
        // Runs of `from` join any runs `to` already had; reindex at the end points `to` at its
        // first run in buffer order.
        if (!index_.contains(to))
            index_.insert(to, it);
        ++runs_[to];
    }
    index_.remove(from);
    runs_.remove(from);
    reindex(to);
}

QList<GridRow> LineBuffer::rows() const
{
    QList<GridRow> out;
    out.reserve(rowCount_);
    for (const Block &b : blocks_)
        for (GridRow r : b.rows) {
            r[LineCol::Path] = b.path;
            out << r;
        }
    if (out.isEmpty())
        out << emptyGridRow();
    return out;
}

void LineBuffer::clear()
{
    blocks_.clear();
    index_.clear();
    runs_.clear();
    dataRows_ = 0;
    rowCount_ = 1;
}

void LineBuffer::setRows(const QList<GridRow> &rows)
{
    clear();
    // A lone row with an empty path and all cells empty is the empty buffer, so nothing is stored.
    if (rows.size() == 1 && rows[0].value(LineCol::Path).isEmpty()) {
        bool blank = true;
        for (const QString &cell : rows[0])
            blank = blank && cell.isEmpty();
        if (blank)
            return;
    }
    QList<GridRow> run;
    QString runPath;
    for (const GridRow &r : rows) {
        const QString p = r.value(LineCol::Path);
        // Rows gather until the path changes; e.g. paths A, A, B, A make three blocks, and A gets
        // two runs.
        if (!run.isEmpty() && p != runPath) {
            append(runPath, std::move(run));
            run.clear();
        }
        runPath = p;
        run << r;
    }
    if (!run.isEmpty())
        append(runPath, std::move(run));
}

QStringList LineBuffer::blockPaths() const
{
    QStringList out;
    for (const Block &b : blocks_)
        out << b.path;
    return out;
}

double LineBuffer::amountTotal(const QString &except) const
{
    // Whole amounts: the sum of whole numbers is exact in a double.
    double total = 0;
    for (const Block &b : blocks_)
        if (b.path != except)
            for (const GridRow &r : b.rows)
                total += RoundTo(ReadNumber(r.value(LineCol::Amount)), 0);
    return total;
}
