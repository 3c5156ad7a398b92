#include "quotation/editor/QuoteModel.h"

static bool rowBlank(const GridRow &row)
{
    for (int c = LineCol::Item; c < LineCol::Count && c < row.size(); ++c)
        if (!row[c].isEmpty())
            return false;
    return true;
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
    return hfgQ.size() > 1 || !GTxM(1, LineCol::Item).isEmpty();
}

void QuoteModel::TrimEmptyRows()
{
    ViewHasLines = false;
    while (hfgQ.size() > 1 && rowBlank(hfgQ.last()))
        hfgQ.removeLast();
    ViewHasLines = !rowBlank(hfgQ.last());
}

void QuoteModel::StoreViewLines(const QString &leafPath)
{
    hfgB.store(leafPath, hfgQ);
}

bool QuoteModel::ShowNode(QuoteNode *node)
{
    ViewHasLines = false;
    SelectedKey = SelectedPath = SelectedIndexKey = node->key;
    const bool rebuild = node->key != ShownPath;
    if (rebuild) {
        if (SelectedIsLeaf) {
            TrimEmptyRows();
            // An emptied leaf loses its block, so deleted lines do not come back.
            if (ViewHasLines)
                StoreViewLines(ShownPath);
            else
                hfgB.removeBlock(ShownPath);
        }
        clearView();
        LstNd(node);
    }
    SelectedIsLeaf = node->isLeaf();
    ShownPath = node->key;
    return rebuild;
}

bool QuoteModel::CommitView()
{
    return ShowNode(tree.root());
}

void QuoteModel::LstNd(const QuoteNode *node)
{
    if (!node->isLeaf()) {
        for (const auto &c : node->children)
            LstNd(c.get());
        return;
    }
    const QList<GridRow> *rows = hfgB.block(node->key);
    if (!rows || rows->isEmpty())
        return;
    const bool fresh = hfgQ.size() == 1 && hfgQ[0].value(LineCol::Path).isEmpty()
        && hfgQ[0].value(LineCol::Item).isEmpty();
    if (fresh)
        hfgQ.clear();
    const qsizetype first = hfgQ.size();
    hfgQ.reserve(first + rows->size());
    hfgQ += *rows;                       // shared rows: no copy until a cell changes
    hfgQ[first][LineCol::Path] = node->key;
}

QuoteNode *QuoteModel::GetL(const QuoteNode *from, const QString &path) const
{
    if (!from)
        return nullptr;
    for (const auto &c : from->children) {
        if (c->key == path)
            return c.get();
        if (QuoteNode *found = GetL(c.get(), path))
            return found;
    }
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
    if (SelectedIsLeaf && viewHoldsLines() && moveLines) {
        hfgB.renamePath(s->key, first->key);
    } else {
        // S becomes an inner node: a block it kept from an emptied view would be
        // saved but never shown again.
        if (SelectedIsLeaf)
            hfgB.removeBlock(s->key);
        clearView();
    }
    if (tree.count() == 2 && forKinds)
        KindsOnly = true;
    for (int i = 1; i < names.size(); ++i)
        tree.addChild(s, names[i]);
    ShownPath = first->key;
    SelectedIndexKey = first->key;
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
    const QString path = s->key;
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
