#pragma once
// The tree control: nodes by collection index (1 = the first node added) and by key,
// full paths joined by "‧", first child / next sibling, adding under a parent or
// before a sibling. Only the user's press or keyboard move reports a node
// (nodeActivated); selecting a node by code reports nothing.
#include <QTreeWidget>

class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr QChar PathSeparator = QChar(0x2027);

    explicit TreeView(QWidget *parent = nullptr);
    ~TreeView() override;

    // Adds a node as the last child of `parentKey` (a top-level node when it is empty).
    QTreeWidgetItem *add(const QString &parentKey, const QString &key, const QString &text);
    // Adds a node in front of the node `siblingKey`, under the same parent.
    QTreeWidgetItem *addBefore(const QString &siblingKey, const QString &key, const QString &text);
    // Removes a node with its subtree.
    void remove(const QString &key);
    void clearNodes();

    QTreeWidgetItem *node(const QString &key) const { return byKey_.value(key); }
    QTreeWidgetItem *node(int index) const;     // 1-based, 0 or out of range: nullptr
    int index(const QTreeWidgetItem *item) const;
    int nodeCount() const { return int(order_.size()); }

    static QString key(const QTreeWidgetItem *item);
    static QString text(const QTreeWidgetItem *item);
    // The texts from the top-level node down, joined by "‧".
    static QString fullPath(const QTreeWidgetItem *item);
    static QTreeWidgetItem *firstChild(const QTreeWidgetItem *item);
    static QTreeWidgetItem *nextSibling(const QTreeWidgetItem *item);

    QTreeWidgetItem *selectedNode() const { return currentItem(); }
    // Selects a node by code: nothing is reported.
    void select(const QString &key);

signals:
    // The user pressed a node (any button) or moved to one with the keyboard.
    void nodeActivated(QTreeWidgetItem *item, Qt::MouseButton button);
    // The user pressed the tree (any button), before nodeActivated.
    void pressed(Qt::MouseButton button);
    // The menu key or Shift+F10, with the current node.
    void menuKeyPressed(QTreeWidgetItem *item);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTreeWidgetItem *make(const QString &key, const QString &text);
    void forget(QTreeWidgetItem *item);

    QHash<QString, QTreeWidgetItem *> byKey_;
    QList<QTreeWidgetItem *> order_;
};
