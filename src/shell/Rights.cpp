/*
 * Maps the twelve-bit rights value to the toolbar's permissions and to the rights grid's star
 * cells and back, and stores grid changes. SaveRights takes the write lock, reads the rows with
 * ReadStaffRights, refuses rows changed since the grid read them, and only then updates and
 * commits.
 */
#include "shell/Rights.h"

#include "common/Helpers.h"

#include <algorithm>

ToolbarRights ToolbarRightsFor(qint16 rights)
{
    const QString t = RightsText(rights);
    // any looks at `count` characters from the 1-based position `from`. Customers reads positions
    // 4 and 5, which RightsStars shows in columns 5 and 6, its edit and view rights.
    auto any = [&](int from, int count) { return t.mid(from - 1, count).contains('1'); };
    ToolbarRights r;
    r.quotation = any(3, 1);
    r.customers = any(4, 2);
    r.vendors = any(6, 2);
    r.staff = any(8, 2);
    r.vocabulary = any(10, 2);
    r.settings = any(12, 1);
    return r;
}

QStringList RightsStars(qint16 rights)
{
    const QString t = RightsText(rights);
    QStringList cells;
    for (int c = 2; c <= 13; ++c)
        cells << (t.at(c - 2) == '1' ? RightsStar : QString());
    return cells;
}

qint16 RightsFromStars(const QStringList &cells)
{
    // Cell i adds bit i. Cells after the twelfth are ignored and missing ones count as empty:
    // stars in cells 0 and 3 give 1 + 8 = 9.
    int value = 0;
    for (int i = 0; i < 12 && i < cells.size(); ++i)
        if (cells[i] == RightsStar)
            value += 1 << i;
    return qint16(value);
}

QStringList RightsClick(QStringList cells, int col)
{
    // Pads or cuts to twelve cells so that at(c) stays in range. A column outside 2 to 13 returns
    // the cells unchanged.
    cells.resize(12);
    auto at = [&](int c) -> QString & { return cells[c - 2]; };
    auto toggle = [&](int c) { at(c) = at(c) == RightsStar ? QString() : RightsStar; };
    if (col < 2 || col > 13)
        return cells;
    // Columns 2 to 4 and 13 are single rights and just toggle. Columns 5 to 12 pair up, odd for
    // edit and even for view. Clicking an empty column 7 stars 7 and 8, and clicking 8 while 7 is
    // starred leaves 8 starred.
    if (col <= 4 || col == 13) {
        toggle(col);
    } else if (col % 2 == 1) {   // an edit right: granting it grants the view right too
        if (at(col) == RightsStar) {
            at(col).clear();
        } else {
            at(col) = RightsStar;
            at(col + 1) = RightsStar;
        }
    } else if (at(col - 1) == RightsStar) {   // a view right under a granted edit right
        at(col) = RightsStar;
    } else {
        toggle(col);
    }
    return cells;
}

QList<StaffRights> ReadStaffRights(const Database &db, DbError *error)
{
    Recordset rs = db.query(
        QStringLiteral("SELECT \"中文姓名\", \"權限\" FROM \"員工\" ORDER BY \"員工編號\""), {}, error);
    QList<StaffRights> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.append({rs.text(0), rs.text(1)});
    return rows;
}

bool SaveRights(const Database &db, const QList<RightsChange> &changes, QStringList *changedElsewhere,
                QList<StaffRights> *stored, DbError *error)
{
    DbError e;
    QStringList elsewhere;
    QList<StaffRights> now;
    const auto store = [&] {
        // Taken before the first read: what is compared below stays as read until the commit.
        WriteLock lock(db, &e);
        if (!lock.isHeld())
            return false;
        now = ReadStaffRights(db, &e);
        if (e)
            return false;
        for (const RightsChange &c : changes) {
            // Names are compared as the database compares them, without regard to case.
            const auto row = std::find_if(now.cbegin(), now.cend(), [&](const StaffRights &r) {
                return r.name.compare(c.name, Qt::CaseInsensitive) == 0;
            });
            // A row is refused only when it is gone, or when it is stored as neither the value
            // read nor the value being stored. Another copy that stored the same value is no
            // conflict.
            if (row == now.cend() || (row->stored != c.read && row->stored != QString::number(c.value)))
                elsewhere << c.name;
        }
        if (!elsewhere.isEmpty()) {
            e = {DbErrors::RecordChanged, QStringLiteral("資料已被刪除或變更。")};
            return false;
        }
        for (const RightsChange &c : changes)
            if (!db.executeOneRow(QStringLiteral("UPDATE \"員工\" SET \"權限\" = ? WHERE \"中文姓名\" = ?"),
                                  {int(c.value), c.name}, &e))
                return false;
        if (!lock.commit(&e))
            return false;
        // Mirrors the committed values into the rows read under the lock, so *stored shows them
        // without a second read.
        for (StaffRights &r : now)
            for (const RightsChange &c : changes)
                if (r.name.compare(c.name, Qt::CaseInsensitive) == 0)
                    r.stored = QString::number(c.value);
        return true;
    };
    const bool ok = store();
    if (!ok && elsewhere.isEmpty())
        now.clear();
    if (changedElsewhere)
        *changedElsewhere = elsewhere;
    if (stored)
        *stored = now;
    if (error)
        *error = ok ? DbError{} : e;
    return ok;
}
