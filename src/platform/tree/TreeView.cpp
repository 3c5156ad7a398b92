#include "platform/tree/TreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>

static constexpr int KeyRole = Qt::UserRole + 1;

TreeView::TreeView(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::NoContextMenu);
}

QTreeWidgetItem *TreeView::make(const QString &key, const QString &text)
{
    if (byKey_.contains(key))
        return nullptr;
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, KeyRole, key);
    byKey_.insert(key, item);
    order_ << item;
    return item;
}

QTreeWidgetItem *TreeView::add(const QString &parentKey, const QString &key, const QString &text)
{
    QTreeWidgetItem *parent = parentKey.isEmpty() ? nullptr : node(parentKey);
    if (!parentKey.isEmpty() && !parent)
        return nullptr;
    QTreeWidgetItem *item = make(key, text);
    if (!item)
        return nullptr;
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

QTreeWidgetItem *TreeView::addBefore(const QString &siblingKey, const QString &key,
                                     const QString &text)
{
    QTreeWidgetItem *sibling = node(siblingKey);
    if (!sibling)
        return nullptr;
    QTreeWidgetItem *item = make(key, text);
    if (!item)
        return nullptr;
    if (QTreeWidgetItem *parent = sibling->parent())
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
// allows one call per level.
void TreeView::forget(QTreeWidgetItem *item)
{
    QList<QTreeWidgetItem *> pending{item};
    while (!pending.isEmpty()) {
        QTreeWidgetItem *i = pending.takeLast();
        byKey_.remove(key(i));
        order_.removeOne(i);
        for (int c = 0; c < i->childCount(); ++c)
            pending << i->child(c);
    }
}

// Frees an item that is in no tree with its subtree: each item is emptied of its children
// first, so that no item's destructor deletes another.
static void freeItem(QTreeWidgetItem *top)
{
    QList<QTreeWidgetItem *> items{top};
    for (qsizetype i = 0; i < items.size(); ++i)
        items += items[i]->takeChildren();
    qDeleteAll(items);
}

void TreeView::remove(const QString &key)
{
    QTreeWidgetItem *item = node(key);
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
    byKey_.clear();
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

QString TreeView::key(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

QString TreeView::text(const QTreeWidgetItem *item)
{
    return item ? item->text(0) : QString();
}

QString TreeView::fullPath(const QTreeWidgetItem *item)
{
    QStringList names;
    for (; item; item = item->parent())
        names.prepend(item->text(0));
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

void TreeView::select(const QString &key)
{
    if (QTreeWidgetItem *item = node(key)) {
        const QSignalBlocker block(this);
        setCurrentItem(item);
    }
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
    if (event->key() == Qt::Key_Menu
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        emit menuKeyPressed(currentItem());
        return;
    }
    QTreeWidgetItem *before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() && currentItem() != before)
        emit nodeActivated(currentItem(), Qt::NoButton);
}
