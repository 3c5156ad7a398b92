#pragma once
// The engineering vocabulary's tables: reading the lists in order and storing them.
// Every store rewrites a whole list (delete, then insert in list order) under the write
// lock, taken before its first statement: two copies storing at one moment store one after
// the other (the wait is shown; 取消 fails the store with 3059 and changes nothing).
// Renames and deletes of a category or kind carry into k2a and t2w.
// Another window or another copy of the program may have changed a list since the window
// read it: each store is given the list as read (`loaded`) and stores what MergeList
// gives, so that entries added elsewhere are kept after the edited ones (named in *kept).
#include "platform/database/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One of the thirteen short pick lists: its table, order column and value column, and
// the caption it has on the vocabulary window.
struct LookupListDef {
    QString table;
    QString orderColumn;
    QString valueColumn;
    QString caption;
};
// The thirteen pick lists in their list order (0 units ... 12 ratios).
const QList<LookupListDef> &LookupLists();

// The two ordered name lists, chosen by EmListKind: "k" categories, "t" kinds.
struct NameListDef {
    QString table;        // 別 / 種
    QString nameColumn;   // k / t
    QString orderColumn;  // k_id / t_id
    QString childTable;   // k2a / t2w
};
NameListDef NameList(const QString &kind);

// A work item as the grid shows it: texts of the four cells.
struct WorkItemRow {
    QString w, u, c, s;
    bool operator==(const WorkItemRow &) const = default;
};
// A detail add-on as the grid shows it.
struct AddOnRow {
    QString d, c;
    bool operator==(const AddOnRow &) const = default;
};

// The number a grid cell reads as, as typed ("1,500", full-width figures: ReadTypedNumber),
// 0 when it does not read as a number.
double CellNumber(const QString &text);

// One column of a table in the order of another column.
QStringList ReadColumn(const Database &db, const QString &table, const QString &valueColumn,
                       const QString &orderColumn, DbError *error);
QStringList ReadAreas(const Database &db, const QString &category, DbError *error);
QList<WorkItemRow> ReadWorkItems(const Database &db, const QString &kind, DbError *error);
QList<AddOnRow> ReadAddOns(const Database &db, const QString &item, DbError *error);

// The areas of one category, sort 1..n. A trailing empty entry is left out. Without
// `loaded` (the areas were read for another category) they replace what the category
// holds. With `categoryListed` (the name came from the stored list) a category deleted
// meanwhile refuses the store (3167) instead of leaving areas under no category.
bool StoreAreas(const Database &db, const QString &category, const std::optional<QStringList> &loaded,
                QStringList areas, bool categoryListed, QStringList *kept, DbError *error);
// The work items of one kind, sort 2..n+1. A trailing row without a name is left out.
// The add-ons of a removed item go with it unless an item of that name is still stored
// (items of one name share their add-ons). A kind deleted meanwhile refuses the store.
bool StoreWorkItems(const Database &db, const QString &kind, const QList<WorkItemRow> &loaded,
                    QList<WorkItemRow> rows, const QStringList &removedItems, QStringList *kept,
                    DbError *error);
// The add-ons of one work item, sort 2..n+1. A trailing row without a detail is left out.
bool StoreAddOns(const Database &db, const QString &item, const QList<AddOnRow> &loaded,
                 QList<AddOnRow> rows, QStringList *kept, DbError *error);
// All thirteen pick lists, 1..n each; a trailing empty value of a list is left out. A kept
// entry is named with its list's caption ("單位：坪").
bool StoreLookupLists(const Database &db, const QList<QStringList> &loaded, QList<QStringList> lists,
                      QStringList *kept, DbError *error);

// The category or kind list editor's writes. The rename and the delete touch the entry or
// fail with 3167 (deleted or renamed meanwhile).
bool AddListEntry(const Database &db, const NameListDef &list, const QString &name, int position,
                  DbError *error);
bool RenameListEntry(const Database &db, const NameListDef &list, const QString &from,
                     const QString &to, DbError *error);
// Deletes the entry with its areas or work items and numbers the rest 1..n.
bool DeleteListEntry(const Database &db, const NameListDef &list, const QString &name,
                     DbError *error);
// The order of the list as shown; entries deleted elsewhere meanwhile stay deleted.
bool SaveListOrder(const Database &db, const NameListDef &list, const QStringList &loaded,
                   const QStringList &names, QStringList *kept, DbError *error);

// Leaves out the last entry when it is empty (one entry at most).
void DropTrailingEmpty(QStringList &list);
// Exchanges entry i with its neighbour (delta -1 up, +1 down); false at either end.
bool MoveEntry(QStringList &list, int i, int delta);
