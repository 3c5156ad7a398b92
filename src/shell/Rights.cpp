#include "shell/Rights.h"

#include "common/Helpers.h"

ToolbarRights ToolbarRightsFor(qint16 rights)
{
    const QString t = RightsText(rights);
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
    int value = 0;
    for (int i = 0; i < 12 && i < cells.size(); ++i)
        if (cells[i] == RightsStar)
            value += 1 << i;
    return qint16(value);
}

QStringList RightsClick(QStringList cells, int col)
{
    cells.resize(12);
    auto at = [&](int c) -> QString & { return cells[c - 2]; };
    auto toggle = [&](int c) { at(c) = at(c) == RightsStar ? QString() : RightsStar; };
    if (col < 2 || col > 13)
        return cells;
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

bool SaveRights(const Database &db, const QList<QPair<QString, qint16>> &rows, DbError *error)
{
    Transaction t(db, error);
    if (!t.isActive())
        return false;
    for (const auto &[name, value] : rows)
        if (!db.executeOneRow(QStringLiteral("UPDATE \"員工\" SET \"權限\" = ? WHERE \"中文姓名\" = ?"),
                              {int(value), name}, error))
            return false;
    return t.commit(error);
}
