#include "quotation/editor/QuoteTree.h"

#include <algorithm>

QuoteNode::~QuoteNode()
{
    // Each node below is emptied of its children before it is freed, so no destructor
    // here runs inside another.
    std::vector<std::unique_ptr<QuoteNode>> doomed = std::move(children);
    while (!doomed.empty()) {
        std::unique_ptr<QuoteNode> node = std::move(doomed.back());
        doomed.pop_back();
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

int QuoteNode::childIndex() const
{
    if (!parent)
        return 0;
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

QString lndname(const QString &path)
{
    return path.mid(path.lastIndexOf(PathSeparator) + 1);
}

bool pathWithin(const QString &path, const QString &ancestor)
{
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
    root_ = std::make_unique<QuoteNode>();
    root_->name = RootName;
    root_->key = RootName;
    byKey_.clear();
    byKey_.insert(root_->key, root_.get());
    created_ = 0;
}

QuoteNode *QuoteTree::nodeAt(int index) const
{
    if (index < 1 || index > count())
        return nullptr;
    QList<QuoteNode *> nodes = byKey_.values();
    std::sort(nodes.begin(), nodes.end(),
              [](const QuoteNode *a, const QuoteNode *b) { return a->created < b->created; });
    return nodes[index - 1];
}

QuoteNode *QuoteTree::attach(QuoteNode *parent, int position, const QString &name)
{
    // A deep node's key is long: it is built with one copy and hashed once.
    QString key;
    key.reserve(parent->key.size() + 1 + name.size());
    key.append(parent->key).append(PathSeparator).append(name);
    const qsizetype before = byKey_.size();
    QuoteNode *&slot = byKey_[key];
    if (byKey_.size() == before)
        return nullptr;
    auto node = std::make_unique<QuoteNode>();
    node->name = name;
    node->key = key;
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
    if (!sibling->parent)
        return nullptr;
    return attach(sibling->parent, sibling->childIndex(), name);
}

void QuoteTree::forget(QuoteNode *node)
{
    walkTree(node, [this](const QuoteNode *n) { byKey_.remove(n->key); });
}

void QuoteTree::remove(QuoteNode *node)
{
    if (!node || !node->parent)
        return;
    forget(node);
    auto &siblings = node->parent->children;
    siblings.erase(siblings.begin() + node->childIndex());
}

QStringList QuoteTree::leafPaths() const
{
    QStringList out;
    walkTree(root_.get(), [&out](const QuoteNode *n) {
        if (n->isLeaf())
            out << n->key;
    });
    return out;
}

QuoteNode *QuoteTree::ensurePath(const QString &path)
{
    const QStringList names = path.split(PathSeparator);
    QuoteNode *node = root_.get();
    for (int i = 1; i < names.size(); ++i) {
        // Paths come depth first, so a node that exists is nearly always the last child:
        // found by its name, without building a key as long as the whole path above it.
        QuoteNode *next = nullptr;
        if (!node->children.empty() && node->children.back()->name == names[i])
            next = node->children.back().get();
        else if (!node->children.empty())
            next = find(node->key + PathSeparator + names[i]);
        node = next ? next : addChild(node, names[i]);
    }
    return node;
}
