#pragma once
// The quotation tree: areas and work kinds as named nodes under the root "Ｑ". A node's
// key is its full path, the names from the root down joined by "‧", so keys are
// unique and two children of one node never share a name. A node keeps only its own
// name and finds its path when asked: a tree costs memory and time linear in its depth.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

inline const QString RootName = QStringLiteral("Ｑ");
inline constexpr QChar PathSeparator = QChar(0x2027); // ‧

struct QuoteNode {
    QString name;
    QuoteNode *parent = nullptr;
    int created = 0;             // creation order: 0 the root, then 1, 2, ... as added
    std::vector<std::unique_ptr<QuoteNode>> children;

    QuoteNode() = default;
    QuoteNode(const QuoteNode &) = delete;
    QuoteNode &operator=(const QuoteNode &) = delete;
    ~QuoteNode();                // frees the subtree without one nested call per level

    bool isLeaf() const { return children.empty(); }
    bool isRoot() const { return parent == nullptr; }
    // The key: the names from the root down, joined by "‧".
    QString path() const;
    // Number of "‧" in the path: 0 for the root, 1 for the first level.
    int depth() const;
    QuoteNode *firstChild() const { return children.empty() ? nullptr : children.front().get(); }
    QuoteNode *nextSibling() const;
    int childIndex() const;      // position among the parent's children
};

// Visits `top` and every node below it, depth first, children in order. The walk keeps
// its own stack: how deep the tree nests is the document's to choose.
template <typename Visit>
void walkTree(const QuoteNode *top, Visit visit)
{
    std::vector<const QuoteNode *> pending{top};
    while (!pending.empty()) {
        const QuoteNode *node = pending.back();
        pending.pop_back();
        visit(node);
        for (auto c = node->children.rbegin(); c != node->children.rend(); ++c)
            pending.push_back(c->get());
    }
}

// True when `path` is `ancestor` or lies below it.
bool pathWithin(const QString &path, const QString &ancestor);

class QuoteTree {
public:
    QuoteTree();
    QuoteTree(const QuoteTree &) = delete;
    QuoteTree &operator=(const QuoteTree &) = delete;

    QuoteNode *root() const { return root_.get(); }
    // The node whose path is `path`; nullptr when none.
    QuoteNode *find(const QString &path) const;
    int count() const { return count_; }
    bool rootAlone() const { return root_->children.empty(); }
    // The node collection in creation order, 1-based (1 is the root), as the print
    // estimates name nodes; removed nodes leave no gap. nullptr past the end.
    QuoteNode *nodeAt(int index) const;

    // Adds a node after the parent's last child; nullptr when the key is taken.
    QuoteNode *addChild(QuoteNode *parent, const QString &name);
    // Adds a node in front of `sibling` (never the root); nullptr when the key is taken.
    QuoteNode *insertBefore(QuoteNode *sibling, const QString &name);
    // Removes a node with its subtree; the root stays.
    void remove(QuoteNode *node);
    // Back to the root alone.
    void clear();

    // Leaf paths depth first, children in order (the root alone gives "Ｑ").
    QStringList leafPaths() const;
    // Adds the nodes of a path that are not there yet ("Ｑ‧A‧B" adds A and B); the
    // path's first name is the root's. Returns the node of the whole path.
    QuoteNode *ensurePath(const QString &path);

private:
    QuoteNode *child(const QuoteNode *parent, const QString &name) const
    {
        return byName_.value({parent, name});
    }
    QuoteNode *attach(QuoteNode *parent, int position, const QString &name);
    void forget(QuoteNode *node);

    std::unique_ptr<QuoteNode> root_;
    // Every node but the root by its parent and its name.
    QHash<std::pair<const QuoteNode *, QString>, QuoteNode *> byName_;
    int count_ = 1;
    int created_ = 0;
};
