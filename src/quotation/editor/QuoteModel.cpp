#include "quotation/editor/QuoteModel.h"

#include <algorithm>

// A row is a line when any of its cells 2-12 is filled: the one rule for trimming a
// view, storing it and asking before a leaf's lines move into a new level.
static bool rowBlank(const GridRow &row)
{
    for (int c = LineCol::Item; c < LineCol::Count && c < row.size(); ++c)
        if (!row[c].isEmpty())
            return false;
    return true;
}

// Drops trailing blank rows (row 1 stays); true when the view is left holding a line.
static bool trimEmptyRows(QList<GridRow> &view)
{
    while (view.size() > 1 && rowBlank(view.last()))
        view.removeLast();
    return !rowBlank(view.last());
}

// StoreViewLines, as leaving a leaf's view does it: the trimmed view becomes the leaf's
// block, or an emptied leaf loses its block, so deleted lines do not come back.
// Returns whether the view held a line.
static bool storeLeafView(LineBuffer &buffer, QList<GridRow> &view, const QString &leafPath)
{
    const bool holdsLines = trimEmptyRows(view);
    if (holdsLines)
        buffer.store(leafPath, view);
    else
        buffer.removeBlock(leafPath);
    return holdsLines;
}

QuoteModel::QuoteModel()
{
    clearView();
}

void QuoteModel::clearView()
{
    hfgQ.clear();
    hfgQ << emptyGridRow();
}

void QuoteModel::reset()
{
    tree.clear();
    hfgB.clear();
    clearView();
    ShownPath = RootName;
    SelectedKey = SelectedPath = SelectedIndexKey = RootName;
    SelectedIsLeaf = false;
    ViewHasLines = false;
    KindsOnly = false;
}

QString QuoteModel::GTxM(int row, int col) const
{
    if (row < 1 || row > hfgQ.size())
        return {};
    return hfgQ[row - 1].value(col);
}

void QuoteModel::SetCellText(int row, int col, const QString &text)
{
    if (row < 1 || row > hfgQ.size() || col < 0 || col >= LineCol::Count)
        return;
    GridRow &r = hfgQ[row - 1];
    r.resize(LineCol::Count);
    r[col] = text;
}

bool QuoteModel::viewHoldsLines() const
{
    return std::any_of(hfgQ.cbegin(), hfgQ.cend(), [](const GridRow &r) { return !rowBlank(r); });
}

void QuoteModel::TrimEmptyRows()
{
    ViewHasLines = trimEmptyRows(hfgQ);
}

bool QuoteModel::ShowNode(QuoteNode *node)
{
    ViewHasLines = false;
    const QString path = node->path();
    SelectedKey = SelectedPath = SelectedIndexKey = path;
    const bool rebuild = path != ShownPath;
    if (rebuild) {
        if (SelectedIsLeaf)
            ViewHasLines = storeLeafView(hfgB, hfgQ, ShownPath);
        clearView();
        LstNd(node);
    }
    SelectedIsLeaf = node->isLeaf();
    ShownPath = path;
    return rebuild;
}

bool QuoteModel::CommitView()
{
    return ShowNode(tree.root());
}

QList<GridRow> QuoteModel::committedLines() const
{
    if (!SelectedIsLeaf || ShownPath == RootName)
        return hfgB.rows();   // CommitView would store nothing
    LineBuffer buffer;
    buffer.setRows(hfgB.rows());
    QList<GridRow> view = hfgQ;
    storeLeafView(buffer, view, ShownPath);
    return buffer.rows();
}

void QuoteModel::LstNd(const QuoteNode *node)
{
    walkTree(node, [this](const QuoteNode *leaf) {
        if (!leaf->isLeaf())
            return;
        const QString path = leaf->path();
        const QList<GridRow> *rows = hfgB.block(path);
        if (!rows || rows->isEmpty())
            return;
        const bool fresh = hfgQ.size() == 1 && hfgQ[0].value(LineCol::Path).isEmpty()
            && hfgQ[0].value(LineCol::Item).isEmpty();
        if (fresh)
            hfgQ.clear();
        const qsizetype first = hfgQ.size();
        hfgQ += *rows;                   // shared rows: no copy until a cell changes
        hfgQ[first][LineCol::Path] = path;
    });
}

QuoteNode *QuoteModel::GetL(const QuoteNode *from, const QString &path) const
{
    QuoteNode *node = from ? tree.find(path) : nullptr;
    if (node == from)
        return nullptr;
    for (const QuoteNode *above = node ? node->parent : nullptr; above; above = above->parent)
        if (above == from)
            return node;
    return nullptr;
}

QuoteNode *QuoteModel::addNodes(QuoteNode *s, const QStringList &names, bool forKinds,
                                bool moveLines)
{
    if (names.isEmpty())
        return nullptr;
    QuoteNode *first = tree.addChild(s, names.first());
    if (!first)
        return nullptr;
    const QString firstPath = first->path();
    if (SelectedIsLeaf && viewHoldsLines() && moveLines) {
        hfgB.renamePath(s->path(), firstPath);
    } else {
        // S becomes an inner node: a block it kept from an emptied view would be
        // saved but never shown again.
        if (SelectedIsLeaf)
            hfgB.removeBlock(s->path());
        clearView();
    }
    if (tree.count() == 2 && forKinds)
        KindsOnly = true;
    for (int i = 1; i < names.size(); ++i)
        tree.addChild(s, names[i]);
    ShownPath = firstPath;
    SelectedIndexKey = firstPath;
    SelectedIsLeaf = true;
    return first;
}

QList<QuoteNode *> QuoteModel::insertNodes(QuoteNode *s, const QStringList &names)
{
    QList<QuoteNode *> added;
    for (const QString &n : names)
        if (QuoteNode *node = tree.insertBefore(s, n))
            added << node;
    return added;
}

QuoteNode *QuoteModel::deleteNode(QuoteNode *s)
{
    if (!s || s->isRoot())
        return nullptr;
    QuoteNode *parent = s->parent;
    const QString path = s->path();
    const bool shownInside = pathWithin(ShownPath, path);
    const bool shownAbove = !shownInside && pathWithin(path, ShownPath);
    hfgB.removeWithin(path);
    tree.remove(s);
    if (tree.rootAlone())
        KindsOnly = false;
    if (shownInside) {
        // The view holds lines of removed leaves: drop them instead of storing them.
        SelectedIsLeaf = false;
        ShowNode(parent);
        return parent;
    }
    if (shownAbove) {
        QuoteNode *shown = tree.find(ShownPath);
        ShownPath.clear();               // rebuild without the removed lines
        ShowNode(shown);
        return shown;
    }
    return nullptr;
}

QString nameProblem(const QString &name, const QStringList &siblings)
{
    if (name.contains(PathSeparator) || name.contains(QLatin1Char('|')))
        return QStringLiteral("名稱不可含有「‧」或「|」，請重新輸入");
    if (siblings.contains(name))
        return QStringLiteral("「%1」已經存在，請輸入其他名稱").arg(name);
    return {};
}
