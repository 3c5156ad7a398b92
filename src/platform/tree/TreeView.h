#pragma once
// The tree control: nodes by collection index (1 = the first node added) and by key,
// full paths joined by "‧", first child / next sibling, adding under a parent or
// before a sibling. A node's key is its full path, so siblings never share a text; it
// is found level by level, not kept, so that a deep tree costs memory linear in its
// depth. Only the user's press or keyboard move reports a node (nodeActivated);
// selecting a node by code reports nothing. Tab and Ctrl+Tab (with Shift, back) go on to
// the window's next control.
#include <QTreeWidget>

class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr QChar PathSeparator = QChar(0x2027);

    explicit TreeView(QWidget *parent = nullptr);
    ~TreeView() override;

    // Adds a node as the last child of `parent` (a top-level node when it is nullptr);
    // nullptr when a sibling has the text already.
    QTreeWidgetItem *add(QTreeWidgetItem *parent, const QString &text);
    // Adds a node in front of `sibling`, under the same parent; nullptr as add().
    QTreeWidgetItem *addBefore(QTreeWidgetItem *sibling, const QString &text);
    // Removes a node with its subtree.
    void remove(QTreeWidgetItem *item);
    void clearNodes();

    // The node whose key (full path) is `key`; nullptr when none.
    QTreeWidgetItem *node(const QString &key) const;
    QTreeWidgetItem *node(int index) const;     // 1-based, 0 or out of range: nullptr
    int index(const QTreeWidgetItem *item) const;
    int nodeCount() const { return int(order_.size()); }

    static QString text(const QTreeWidgetItem *item);
    // The key: the texts from the top-level node down, joined by "‧".
    static QString fullPath(const QTreeWidgetItem *item);
    static QTreeWidgetItem *firstChild(const QTreeWidgetItem *item);
    static QTreeWidgetItem *nextSibling(const QTreeWidgetItem *item);

    QTreeWidgetItem *selectedNode() const { return currentItem(); }
    // Selects a node by code: nothing is reported.
    void select(QTreeWidgetItem *item);
    void select(const QString &key) { select(node(key)); }

signals:
    // The user pressed a node (any button) or moved to one with the keyboard.
    void nodeActivated(QTreeWidgetItem *item, Qt::MouseButton button);
    // The user pressed the tree (any button), before nodeActivated.
    void pressed(Qt::MouseButton button);
    // The menu key or Shift+F10, with the current node.
    void menuKeyPressed(QTreeWidgetItem *item);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTreeWidgetItem *make(QTreeWidgetItem *parent, const QString &text);
    void forget(QTreeWidgetItem *item);

    // Every node by its parent (nullptr at the top) and its text.
    QHash<std::pair<const QTreeWidgetItem *, QString>, QTreeWidgetItem *> byName_;
    QList<QTreeWidgetItem *> order_;
};
