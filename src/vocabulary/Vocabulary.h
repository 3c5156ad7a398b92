#pragma once
// The engineering vocabulary's tables: reading the lists in order and storing them.
// Every store rewrites a whole list (delete, then insert in list order) in one
// transaction; renames and deletes of a category or kind carry into k2a and t2w.
#include "platform/database/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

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
};
// A detail add-on as the grid shows it.
struct AddOnRow {
    QString d, c;
};

// The number a grid cell reads as, 0 when it does not read as a number.
double CellNumber(const QString &text);

// One column of a table in the order of another column.
QStringList ReadColumn(const Database &db, const QString &table, const QString &valueColumn,
                       const QString &orderColumn, DbError *error = nullptr);
QStringList ReadAreas(const Database &db, const QString &category, DbError *error = nullptr);
QList<WorkItemRow> ReadWorkItems(const Database &db, const QString &kind, DbError *error = nullptr);
QList<AddOnRow> ReadAddOns(const Database &db, const QString &item, DbError *error = nullptr);

// The areas of one category, sort 1..n. A trailing empty entry is left out.
bool StoreAreas(const Database &db, const QString &category, QStringList areas, DbError *error);
// The work items of one kind, sort 2..n+1. A trailing row without a name is left out.
// The add-ons of a removed item go with it unless an item of that name is still stored
// (items of one name share their add-ons).
bool StoreWorkItems(const Database &db, const QString &kind, QList<WorkItemRow> rows,
                    const QStringList &removedItems, DbError *error);
// The add-ons of one work item, sort 2..n+1. A trailing row without a detail is left out.
bool StoreAddOns(const Database &db, const QString &item, QList<AddOnRow> rows, DbError *error);
// All thirteen pick lists, 1..n each; a trailing empty value of a list is left out.
bool StoreLookupLists(const Database &db, QList<QStringList> lists, DbError *error);

// The category or kind list editor's writes.
bool AddListEntry(const Database &db, const NameListDef &list, const QString &name, int position,
                  DbError *error);
bool RenameListEntry(const Database &db, const NameListDef &list, const QString &from,
                     const QString &to, DbError *error);
// Deletes the entry with its areas or work items and numbers the rest 1..n.
bool DeleteListEntry(const Database &db, const NameListDef &list, const QString &name,
                     DbError *error);
bool SaveListOrder(const Database &db, const NameListDef &list, const QStringList &names,
                   DbError *error);

// Leaves out the last entry when it is empty (one entry at most).
void DropTrailingEmpty(QStringList &list);
// Exchanges entry i with its neighbour (delta -1 up, +1 down); false at either end.
bool MoveEntry(QStringList &list, int i, int delta);
