/*
 * Implements the node and tree operations. Nodes own their children through unique_ptr, and the
 * tree keeps byName_ beside those links, a hash from (parent, name) to node, so a path resolves
 * with one hash probe per name. attach is the only place nodes are made, so count_, created_ and
 * byName_ change together there, and forget undoes byName_ and count_ for a whole subtree before
 * remove frees it.
 */
#include "quotation/editor/QuoteTree.h"

#include <QStringTokenizer>

#include <algorithm>

QuoteNode::~QuoteNode()
{
    // Each node below is emptied of its children before it is freed, so no destructor
    // here runs inside another.
    std::vector<std::unique_ptr<QuoteNode>> doomed = std::move(children);
    while (!doomed.empty()) {
        std::unique_ptr<QuoteNode> node = std::move(doomed.back());
        doomed.pop_back();
        // The grandchildren go onto the stack before `node` is freed at the end of this pass, so
        // its own destructor finds no children and returns at once.
        for (auto &c : node->children)
            doomed.push_back(std::move(c));
        node->children.clear();
    }
}

int QuoteNode::depth() const
{
    int d = 0;
    for (const QuoteNode *n = parent; n; n = n->parent)
        ++d;
    return d;
}

QString QuoteNode::path() const
{
    // Starts at -1 because n names need n - 1 separators: "Ｑ" with child "A" gives -1 + 2 + 2 = 3,
    // the length of "Ｑ‧A".
    qsizetype size = -1;
    for (const QuoteNode *n = this; n; n = n->parent)
        size += n->name.size() + 1;
    QString out(size, Qt::Uninitialized);
    QChar *end = out.data() + size;
    // Fills the string from its end backward, putting a separator in front of every name but the
    // root's.
    for (const QuoteNode *n = this; n; n = n->parent) {
        end -= n->name.size();
        std::copy(n->name.cbegin(), n->name.cend(), end);
        if (n->parent)
            *--end = PathSeparator;
    }
    return out;
}

int QuoteNode::childIndex() const
{
    if (!parent)
        return 0;
    // A linear scan of the siblings, so childIndex, nextSibling, insertBefore and remove cost time
    // in the parent's child count.
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this)
            return int(i);
    return -1;
}

QuoteNode *QuoteNode::nextSibling() const
{
    if (!parent)
        return nullptr;
    const size_t next = size_t(childIndex()) + 1;
    return next < parent->children.size() ? parent->children[next].get() : nullptr;
}

bool pathWithin(const QString &path, const QString &ancestor)
{
    // The separator check keeps "Ｑ‧AB" from counting as below "Ｑ‧A".
    return path == ancestor
        || (path.size() > ancestor.size() && path.startsWith(ancestor)
            && path.at(ancestor.size()) == PathSeparator);
}

QuoteTree::QuoteTree()
{
    clear();
}

void QuoteTree::clear()
{
    // Replacing root_ frees the old tree through the node destructor's loop.
    root_ = std::make_unique<QuoteNode>();
    root_->name = RootName;
    byName_.clear();
    count_ = 1;
    // Reset so the nodes of the new tree number from 1 again in nodeAt.
    created_ = 0;
}

QuoteNode *QuoteTree::find(const QString &path) const
{
    QuoteNode *node = nullptr;
    for (const QStringView name : QStringTokenizer(path, PathSeparator)) {
        // The first name must be the root's; a path starting with any other name gives nullptr.
        if (!node)
            node = name == RootName ? root_.get() : nullptr;
        else
            node = child(node, name.toString());
        if (!node)
            return nullptr;
    }
    return node;
}

QuoteNode *QuoteTree::nodeAt(int index) const
{
    if (index < 1 || index > count())
        return nullptr;
    QList<QuoteNode *> nodes;
    nodes.reserve(count());
    walkTree(root(), [&nodes](const QuoteNode *n) { nodes << const_cast<QuoteNode *>(n); });
    // Sorted on every call: created values are unique and rise as nodes are added, so the root (0)
    // is index 1 and removed nodes simply drop out.
    std::sort(nodes.begin(), nodes.end(),
              [](const QuoteNode *a, const QuoteNode *b) { return a->created < b->created; });
    return nodes[index - 1];
}

QuoteNode *QuoteTree::attach(QuoteNode *parent, int position, const QString &name)
{
    const qsizetype before = byName_.size();
    // operator[] adds an empty slot for a new key; an unchanged size means the (parent, name) pair
    // was already there.
    QuoteNode *&slot = byName_[{parent, name}];
    if (byName_.size() == before)
        return nullptr;
    ++count_;
    auto node = std::make_unique<QuoteNode>();
    node->name = name;
    node->parent = parent;
    node->created = ++created_;
    slot = node.get();
    parent->children.insert(parent->children.begin() + position, std::move(node));
    return slot;
}

QuoteNode *QuoteTree::addChild(QuoteNode *parent, const QString &name)
{
    return attach(parent, int(parent->children.size()), name);
}

QuoteNode *QuoteTree::insertBefore(QuoteNode *sibling, const QString &name)
{
    // The root has no parent, so nothing can stand in front of it.
    if (!sibling->parent)
        return nullptr;
    return attach(sibling->parent, sibling->childIndex(), name);
}

void QuoteTree::forget(QuoteNode *node)
{
    // Runs before the erase in remove, while the subtree still exists; count_ falls by the
    // subtree's node count.
    walkTree(node, [this](const QuoteNode *n) {
        byName_.remove({n->parent, n->name});
        --count_;
    });
}

void QuoteTree::remove(QuoteNode *node)
{
    if (!node || !node->parent)
        return;
    forget(node);
    auto &siblings = node->parent->children;
    // Erasing the unique_ptr frees the node and its subtree; `node` must not be used after this.
    siblings.erase(siblings.begin() + node->childIndex());
}

QStringList QuoteTree::leafPaths() const
{
    QStringList out;
    walkTree(root_.get(), [&out](const QuoteNode *n) {
        if (n->isLeaf())
            out << n->path();
    });
    return out;
}

QuoteNode *QuoteTree::ensurePath(const QString &path)
{
    QuoteNode *node = nullptr;
    for (const QStringView name : QStringTokenizer(path, PathSeparator)) {
        if (!node) {
            // The first name is not compared with RootName; any first name stands for the root.
            node = root_.get();   // the first name is the root's
            continue;
        }
        const QString n = name.toString();
        QuoteNode *next = child(node, n);
        // Existing nodes are reused, so only the missing tail of the path is added.
        node = next ? next : addChild(node, n);
    }
    // Covers a path that yields no names at all.
    return node ? node : root_.get();
}
