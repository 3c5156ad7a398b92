#include "platform/tree/TreeView.h"

#include "platform/keys/ControlKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QStringTokenizer>

#include <algorithm>

TreeView::TreeView(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::NoContextMenu);
}

QTreeWidgetItem *TreeView::make(QTreeWidgetItem *parent, const QString &text)
{
    const qsizetype before = byName_.size();
    QTreeWidgetItem *&slot = byName_[{parent, text}];
    if (byName_.size() == before)
        return nullptr;
    slot = new QTreeWidgetItem(QStringList{text});
    order_ << slot;
    return slot;
}

QTreeWidgetItem *TreeView::add(QTreeWidgetItem *parent, const QString &text)
{
    QTreeWidgetItem *item = make(parent, text);
    if (!item)
        return nullptr;
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

QTreeWidgetItem *TreeView::addBefore(QTreeWidgetItem *sibling, const QString &text)
{
    if (!sibling)
        return nullptr;
    QTreeWidgetItem *parent = sibling->parent();
    QTreeWidgetItem *item = make(parent, text);
    if (!item)
        return nullptr;
    if (parent)
        parent->insertChild(parent->indexOfChild(sibling), item);
    else
        insertTopLevelItem(indexOfTopLevelItem(sibling), item);
    return item;
}

TreeView::~TreeView()
{
    clearNodes();
}

// The walks over a subtree keep their own lists: a tree may nest deeper than the stack
// allows one call per level. The collection drops the subtree in one pass, not node by
// node through the whole list.
void TreeView::forget(QTreeWidgetItem *item)
{
    QSet<const QTreeWidgetItem *> gone;
    QList<QTreeWidgetItem *> pending{item};
    while (!pending.isEmpty()) {
        QTreeWidgetItem *i = pending.takeLast();
        byName_.remove({i->parent(), i->text(0)});
        gone.insert(i);
        for (int c = 0; c < i->childCount(); ++c)
            pending << i->child(c);
    }
    order_.removeIf([&gone](const QTreeWidgetItem *i) { return gone.contains(i); });
}

// Frees an item that is in no tree with its subtree: each item is emptied of its children
// first, so that no item's destructor deletes another. Taking children walks all that lies
// below them, so items are emptied from the bottom up.
static void freeItem(QTreeWidgetItem *top)
{
    QList<QTreeWidgetItem *> items{top};
    for (qsizetype i = 0; i < items.size(); ++i)
        for (int c = 0; c < items[i]->childCount(); ++c)
            items << items[i]->child(c);
    for (qsizetype i = items.size(); i-- > 0;)
        items[i]->takeChildren();
    qDeleteAll(items);
}

void TreeView::remove(QTreeWidgetItem *item)
{
    if (!item)
        return;
    forget(item);
    if (QTreeWidgetItem *parent = item->parent())
        parent->removeChild(item);
    else
        takeTopLevelItem(indexOfTopLevelItem(item));
    freeItem(item);
}

void TreeView::clearNodes()
{
    byName_.clear();
    order_.clear();
    for (int i = topLevelItemCount(); i-- > 0;)
        freeItem(takeTopLevelItem(i));
    clear();
}

QTreeWidgetItem *TreeView::node(int index) const
{
    return index >= 1 && index <= order_.size() ? order_[index - 1] : nullptr;
}

int TreeView::index(const QTreeWidgetItem *item) const
{
    return int(order_.indexOf(const_cast<QTreeWidgetItem *>(item))) + 1;
}

QTreeWidgetItem *TreeView::node(const QString &key) const
{
    QTreeWidgetItem *item = nullptr;
    for (const QStringView text : QStringTokenizer(key, PathSeparator)) {
        item = byName_.value({item, text.toString()});
        if (!item)
            return nullptr;
    }
    return item;
}

QString TreeView::text(const QTreeWidgetItem *item)
{
    return item ? item->text(0) : QString();
}

QString TreeView::fullPath(const QTreeWidgetItem *item)
{
    QStringList names;
    for (; item; item = item->parent())
        names << item->text(0);
    std::reverse(names.begin(), names.end());
    return names.join(PathSeparator);
}

QTreeWidgetItem *TreeView::firstChild(const QTreeWidgetItem *item)
{
    return item && item->childCount() ? item->child(0) : nullptr;
}

QTreeWidgetItem *TreeView::nextSibling(const QTreeWidgetItem *item)
{
    if (!item)
        return nullptr;
    if (QTreeWidgetItem *parent = item->parent()) {
        const int i = parent->indexOfChild(const_cast<QTreeWidgetItem *>(item));
        return parent->child(i + 1);
    }
    QTreeWidget *tree = item->treeWidget();
    return tree ? tree->topLevelItem(tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item)) + 1)
                : nullptr;
}

void TreeView::select(QTreeWidgetItem *item)
{
    if (item) {
        const QSignalBlocker block(this);
        setCurrentItem(item);
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab leave the tree as Tab and Shift+Tab do.
bool TreeView::event(QEvent *event)
{
    bool next = true;
    if (event->type() == QEvent::KeyPress && tabKey(static_cast<QKeyEvent *>(event), &next) == TabKey::ControlTab) {
        focusNextPrevChild(next);
        return true;
    }
    return QTreeWidget::event(event);
}

void TreeView::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->button());
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    // A right press selects the node under the pointer as a left press does, so that the
    // context menu always acts on the node the user sees selected and shown.
    if (event->button() == Qt::RightButton) {
        if (item)
            setCurrentItem(item);
    } else {
        QTreeWidget::mousePressEvent(event);
    }
    if (item && item == currentItem())
        emit nodeActivated(item, event->button());
    else if (event->button() == Qt::RightButton)
        emit nodeActivated(currentItem(), event->button());
}

void TreeView::keyPressEvent(QKeyEvent *event)
{
    if (isMenuKey(event)) {
        emit menuKeyPressed(currentItem());
        return;
    }
    QTreeWidgetItem *before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() && currentItem() != before)
        emit nodeActivated(currentItem(), Qt::NoButton);
}
