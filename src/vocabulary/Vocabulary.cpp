/*
 * Reads and stores the word lists: the lookup lists, the two name lists with their child rows,
 * areas, work items and their add-ons. Each store runs inside underWriteLock and rereads the rows
 * as stored within the lock. It merges those rows with the rows as loaded and as edited through
 * MergeList, then deletes and rewrites the whole set in order. All of a store's statements take
 * effect or none do. The merge's kept entries are handed back through kept and cleared when a
 * store fails.
 */
#include "vocabulary/Vocabulary.h"

#include "common/ListMerge.h"
#include "common/Numbers.h"

const QList<LookupListDef> &LookupLists()
{
    // Entry i describes list i as passed to StoreLookupLists: a table, two column names, and the
    // caption that prefixes that list's kept values.
    static const QList<LookupListDef> lists = {
        {"u", "sort", "u", QStringLiteral("單位：")},
        {QStringLiteral("行業"), "sort", QStringLiteral("行"), QStringLiteral("行業別：")},
        {QStringLiteral("地區"), "sort", QStringLiteral("地"), QStringLiteral("地區性：")},
        {QStringLiteral("收款"), "sort", QStringLiteral("收"), QStringLiteral("收款方式：")},
        {QStringLiteral("付款"), "sort", QStringLiteral("付"), QStringLiteral("付款方式：")},
        {"ps", "sort", "ps", QStringLiteral("頁尾備註：")},
        {QStringLiteral("工班"), "w_id", QStringLiteral("工班"), QStringLiteral("工班：")},
        {QStringLiteral("材料"), "p_id", QStringLiteral("材料"), QStringLiteral("供應材料：")},
        {QStringLiteral("案"), "sort", QStringLiteral("案"), QStringLiteral("工程案名：")},
        {"Ctp", "tp_id", "tp", QStringLiteral("客戶分類：")},
        {"Ptp", "tp_id", "tp", QStringLiteral("廠商分類：")},
        {"Qps", "sort", "ps", QStringLiteral("報價單項備註：")},
        {"sc", "sort", "sc", QStringLiteral("比例：")},
    };
    return lists;
}

NameListDef NameList(const QString &kind)
{
    // Only "t" selects the 種 list, whose child table is t2w; any other kind selects the 別 list
    // with k2a.
    if (kind == QLatin1String("t"))
        return {QStringLiteral("種"), "t", "t_id", "t2w"};
    return {QStringLiteral("別"), "k", "k_id", "k2a"};
}

double CellNumber(const QString &text)
{
    // Text that ReadTypedNumber cannot read counts as 0.
    return ReadTypedNumber(text).value_or(0.0);
}

QStringList ReadColumn(const Database &db, const QString &table, const QString &valueColumn,
                       const QString &orderColumn, DbError *error)
{
    // Table and column names go in as text through sqlName because they cannot be bound
    // parameters; only values are bound, as in the queries below.
    const Recordset rs = db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                      .arg(sqlName(valueColumn), sqlName(table), sqlName(orderColumn)),
                                  {}, error);
    QStringList values;
    for (const QVariantList &row : rs.rows())
        values << row.value(0).toString();
    return values;
}

QStringList ReadAreas(const Database &db, const QString &category, DbError *error)
{
    const Recordset rs = db.query(
        QStringLiteral("SELECT \"a\" FROM \"k2a\" WHERE \"k\" = ? ORDER BY \"sort\""), {category}, error);
    QStringList areas;
    for (const QVariantList &row : rs.rows())
        areas << row.value(0).toString();
    return areas;
}

QList<WorkItemRow> ReadWorkItems(const Database &db, const QString &kind, DbError *error)
{
    Recordset rs = db.query(QStringLiteral("SELECT \"w\", \"u\", \"c\", \"s\" FROM \"t2w\" "
                                           "WHERE \"t\" = ? ORDER BY \"sort\""),
                            {kind}, error);
    QList<WorkItemRow> items;
    for (; !rs.eof(); rs.moveNext())
        items << WorkItemRow{rs.text(0), rs.text(1), rs.text(2), rs.text(3)};
    return items;
}

QList<AddOnRow> ReadAddOns(const Database &db, const QString &item, DbError *error)
{
    Recordset rs = db.query(
        QStringLiteral("SELECT \"d\", \"c\" FROM \"w2d\" WHERE \"w\" = ? ORDER BY \"sort\""), {item}, error);
    QList<AddOnRow> addOns;
    for (; !rs.eof(); rs.moveNext())
        addOns << AddOnRow{rs.text(0), rs.text(1)};
    return addOns;
}

void DropTrailingEmpty(QStringList &list)
{
    // Only one trailing empty entry is dropped, and empty entries elsewhere stay.
    if (!list.isEmpty() && list.last().isEmpty())
        list.removeLast();
}

bool MoveEntry(QStringList &list, int i, int delta)
{
    const int j = i + delta;
    // Both indexes must be in range: moving entry 0 up (delta -1) gives j = -1, so the call
    // returns false and the list is unchanged.
    if (i < 0 || i >= list.size() || j < 0 || j >= list.size())
        return false;
    list.swapItemsAt(i, j);
    return true;
}

// Runs the statements of one store under the write lock, taken before the first of them:
// what a store reads stays as read until it writes, and a store of another copy at the
// same moment waits its turn (shown; 取消 gives 3059 and changes nothing). Rolls back
// unless each statement and the commit succeed.
template <typename F> static bool underWriteLock(const Database &db, DbError *error, F statements)
{
    // The error record is local and copied out only on failure, so a successful store leaves
    // *error untouched, and error may be null.
    DbError e;
    WriteLock t(db, &e);
    // Each step runs only if the one before it succeeded: no statements run without the lock, and
    // no commit follows a failed statement.
    if (!t.isHeld() || !statements(&e) || !t.commit(&e)) {
        if (error)
            *error = e;
        return false;
    }
    return true;
}

// Refuses a store under a name that its list no longer holds.
static bool stillListed(const Database &db, const QString &table, const QString &column, const QString &name,
                        DbError *e)
{
    const Recordset rs = db.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(sqlName(table), sqlName(column)),
                                  {name}, e);
    if (*e)
        return false;
    // A query error returns first; a count of 0 means the name is gone, and the store fails with
    // RecordDeleted.
    if (rs.field(0).toInt() == 0) {
        *e = {DbErrors::RecordDeleted, QStringLiteral("資料已被刪除或變更。")};
        return false;
    }
    return true;
}

bool StoreAreas(const Database &db, const QString &category, const std::optional<QStringList> &loaded,
                QStringList areas, bool categoryListed, QStringList *kept, DbError *error)
{
    DropTrailingEmpty(areas);
    ListMerge<QString> m;
    const bool ok = underWriteLock(db, error, [&](DbError *e) {
        // The category's own entry is checked only when the caller says the category is listed.
        if (categoryListed && !stillListed(db, QStringLiteral("別"), "k", category, e))
            return false;
        const QStringList stored = ReadAreas(db, category, e);
        if (*e)
            return false;
        // Without a loaded list there is nothing to merge against, so the edited areas are written
        // as they are and nothing is kept.
        m = loaded ? MergeList(*loaded, stored, areas) : ListMerge<QString>{areas, {}};
        if (!db.execute(QStringLiteral("DELETE FROM \"k2a\" WHERE \"k\" = ?"), {category}, e))
            return false;
        // Sort numbers run 1, 2, 3 and so on, in merged order.
        for (int i = 0; i < m.rows.size(); ++i)
            if (!db.insertRow(QStringLiteral("k2a"), {category, m.rows[i], i + 1}, e))
                return false;
        return true;
    });
    if (kept)
        *kept = ok ? m.kept : QStringList();
    return ok;
}

bool StoreWorkItems(const Database &db, const QString &kind, const QList<WorkItemRow> &loaded,
                    QList<WorkItemRow> rows, const QStringList &removedItems, QStringList *kept, DbError *error)
{
    // A last row with no item name is dropped, as DropTrailingEmpty does for plain lists.
    if (!rows.isEmpty() && rows.last().w.isEmpty())
        rows.removeLast();
    ListMerge<WorkItemRow> m;
    const bool ok = underWriteLock(db, error, [&](DbError *e) {
        if (!stillListed(db, QStringLiteral("種"), "t", kind, e))
            return false;
        const QList<WorkItemRow> stored = ReadWorkItems(db, kind, e);
        if (*e)
            return false;
        m = MergeList(loaded, stored, rows);
        if (!db.execute(QStringLiteral("DELETE FROM \"t2w\" WHERE \"t\" = ?"), {kind}, e))
            return false;
        for (int r = 0; r < m.rows.size(); ++r) {
            const WorkItemRow &w = m.rows[r];
            // Work items are numbered from 2, and their c and s texts are stored as numbers.
            if (!db.insertRow(QStringLiteral("t2w"),
                              {kind, w.w, r + 2, w.u, CellNumber(w.c), CellNumber(w.s)}, e))
                return false;
        }
        // An item removed here but still held by this or another kind keeps its add-ons.
        for (const QString &name : removedItems)
            if (!db.execute(QStringLiteral("DELETE FROM \"w2d\" WHERE \"w\" = ? AND NOT EXISTS "
                                           "(SELECT 1 FROM \"t2w\" WHERE \"t2w\".\"w\" = \"w2d\".\"w\")"),
                            {name}, e))
                return false;
        return true;
    });
    // kept receives only the item names, and stays empty on failure.
    if (kept) {
        kept->clear();
        if (ok)
            for (const WorkItemRow &w : m.kept)
                *kept << w.w;
    }
    return ok;
}

bool StoreAddOns(const Database &db, const QString &item, const QList<AddOnRow> &loaded, QList<AddOnRow> rows,
                 QStringList *kept, DbError *error)
{
    if (!rows.isEmpty() && rows.last().d.isEmpty())
        rows.removeLast();
    ListMerge<AddOnRow> m;
    const bool ok = underWriteLock(db, error, [&](DbError *e) {
        const QList<AddOnRow> stored = ReadAddOns(db, item, e);
        if (*e)
            return false;
        m = MergeList(loaded, stored, rows);
        if (!db.execute(QStringLiteral("DELETE FROM \"w2d\" WHERE \"w\" = ?"), {item}, e))
            return false;
        for (int r = 0; r < m.rows.size(); ++r)
            if (!db.insertRow(QStringLiteral("w2d"), {item, m.rows[r].d, CellNumber(m.rows[r].c), r + 2}, e))
                return false;
        return true;
    });
    if (kept) {
        kept->clear();
        if (ok)
            for (const AddOnRow &a : m.kept)
                *kept << a.d;
    }
    return ok;
}

bool StoreLookupLists(const Database &db, const QList<QStringList> &loaded, QList<QStringList> lists,
                      QStringList *kept, DbError *error)
{
    const QList<LookupListDef> &defs = LookupLists();
    QStringList keptHere;
    const bool ok = underWriteLock(db, error, [&](DbError *e) {
        // The loop stops at the shorter of the definitions and the given lists, leaving any others
        // untouched; loaded.value(i) gives an empty list when fewer loaded lists were passed.
        for (int i = 0; i < defs.size() && i < lists.size(); ++i) {
            QStringList &values = lists[i];
            DropTrailingEmpty(values);
            const QStringList stored = ReadColumn(db, defs[i].table, defs[i].valueColumn, defs[i].orderColumn, e);
            if (*e)
                return false;
            const ListMerge<QString> m = MergeList(loaded.value(i), stored, values);
            for (const QString &value : m.kept)
                keptHere << defs[i].caption + value;
            // Each lookup table is emptied and rewritten as pairs of sort number and value.
            if (!db.execute(QStringLiteral("DELETE FROM %1").arg(sqlName(defs[i].table)), {}, e))
                return false;
            for (int r = 0; r < m.rows.size(); ++r)
                if (!db.insertRow(defs[i].table, {r + 1, m.rows[r]}, e))
                    return false;
        }
        // All lists share one lock, so a failure in any one of them rolls back every list.
        return true;
    });
    if (kept)
        *kept = ok ? keptHere : QStringList();
    return ok;
}

bool AddListEntry(const Database &db, const NameListDef &list, const QString &name, int position,
                  DbError *error)
{
    // The entry is inserted at the given sort number, and the other entries are not renumbered.
    return underWriteLock(db, error, [&](DbError *e) { return db.insertRow(list.table, {position, name}, e); });
}

bool RenameListEntry(const Database &db, const NameListDef &list, const QString &from,
                     const QString &to, DbError *error)
{
    return underWriteLock(db, error, [&](DbError *e) {
        const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?");
        // The entry is renamed through executeOneRow, then every child row under the old name is
        // renamed; under the lock both happen or neither does.
        return db.executeOneRow(sql.arg(sqlName(list.table), sqlName(list.nameColumn)), {to, from}, e)
            && db.execute(sql.arg(sqlName(list.childTable), sqlName(list.nameColumn)), {to, from}, e);
    });
}

static bool writeOrder(const Database &db, const NameListDef &list, const QStringList &names, DbError *e)
{
    // Empties the list's table and writes the names with sort numbers 1 to n.
    if (!db.execute(QStringLiteral("DELETE FROM %1").arg(sqlName(list.table)), {}, e))
        return false;
    for (int i = 0; i < names.size(); ++i)
        if (!db.insertRow(list.table, {i + 1, names[i]}, e))
            return false;
    return true;
}

bool DeleteListEntry(const Database &db, const NameListDef &list, const QString &name, DbError *error)
{
    return underWriteLock(db, error, [&](DbError *e) {
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?");
        // The entry and its child rows are deleted before the remaining names are renumbered.
        if (!db.executeOneRow(sql.arg(sqlName(list.table), sqlName(list.nameColumn)), {name}, e)
            || !db.execute(sql.arg(sqlName(list.childTable), sqlName(list.nameColumn)), {name}, e))
            return false;
        DbError readError;
        // The remaining names, read in their stored order, are renumbered from 1 to close the gap:
        // deleting B from A, B, C leaves A as 1 and C as 2.
        const QStringList rest = ReadColumn(db, list.table, list.nameColumn, list.orderColumn, &readError);
        if (readError) {
            *e = readError;
            return false;
        }
        return writeOrder(db, list, rest, e);
    });
}

bool SaveListOrder(const Database &db, const NameListDef &list, const QStringList &loaded,
                   const QStringList &names, QStringList *kept, DbError *error)
{
    ListMerge<QString> m;
    const bool ok = underWriteLock(db, error, [&](DbError *e) {
        const QStringList stored = ReadColumn(db, list.table, list.nameColumn, list.orderColumn, e);
        if (*e)
            return false;
        // The editor only moves names: one deleted or renamed elsewhere is not stored again.
        m = MergeList(loaded, stored, names);
        // Only the merged rows are written, renumbered from 1.
        return writeOrder(db, list, m.rows, e);
    });
    if (kept)
        *kept = ok ? m.kept : QStringList();
    return ok;
}
