#include "quotation/files/StatTable.h"

#include "common/Numbers.h"
#include "quotation/editor/PageEnd.h"
#include "quotation/editor/QuoteTree.h"

static const QString StatTable = QStringLiteral("統計");

static QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

// A numeric cell as stored: the number its text begins with; an empty cell has no
// value, so that a line holding only a name prints no zeros (sums count it as 0).
static QVariant cellNumber(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(ReadNumber(text));
}

bool FillStatTable(const Database &statsDb, const QList<GridRow> &rootView, DbError *error)
{
    // The table is rebuilt from the document before every use: its commits need not wait
    // for the disk (a crash of the program loses nothing; of the machine, the last fill).
    // An engine without the setting refuses it and writes as before.
    statsDb.execute(QStringLiteral("PRAGMA synchronous = OFF"), {}, IgnoreDbError);
    WriteLock t(statsDb, error);
    if (!t.isHeld())
        return false;
    // The table's indexes are dropped and built again once all rows are in: cheaper than
    // keeping them up to date row by row.
    DbError e;
    const Recordset indexes = statsDb.query(
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
        {StatTable}, &e);
    if (e) {
        if (error)
            *error = e;
        return false;
    }
    for (const QVariantList &index : indexes.rows())
        if (!statsDb.execute(QStringLiteral("DROP INDEX %1").arg(sqlName(index.value(0).toString())), {}, error))
            return false;
    if (!statsDb.execute(QStringLiteral("DELETE FROM %1").arg(sqlName(StatTable)), {}, error))
        return false;
    const QString insert = QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(sqlName(StatTable));
    QString path;
    QVariant area = nullText(), kind = nullText();
    int block = 0;
    // One prepared statement for all rows, each row's values made as it is written: a
    // print of thousands of lines waits on this.
    const bool inserted = statsDb.executeEach(insert, rootView.size(), [&](qsizetype i, QVariantList &values) {
        const GridRow &row = rootView[i];
        const QString rowPath = row.value(LineCol::Path);
        if (!rowPath.isEmpty()) {
            path = rowPath;
            ++block;
            // The first two levels below the root, once per block.
            const QStringList parts = path.split(PathSeparator);
            area = parts.size() > 1 ? QVariant(parts[1]) : nullText();
            kind = parts.size() > 2 ? QVariant(parts[2]) : nullText();
        }
        values << path;
        for (int col = LineCol::Item; col <= LineCol::Remark; ++col) {
            const QString text = row.value(col);
            if (col == LineCol::Amount && !text.isEmpty())
                values << WholeMoney(text);   // every print adds the 金額 the window shows
            else if (col >= LineCol::Qty && col <= LineCol::Ratio)
                values << cellNumber(text);
            else
                values << text;
        }
        values << area << kind << block << int(i + 1);
    }, error);
    if (!inserted)
        return false;
    for (const QVariantList &index : indexes.rows())
        if (!statsDb.execute(index.value(1).toString(), {}, error))
            return false;
    return t.commit(error);
}

bool IsEmptyPrintLine(const QVariantList &row, bool itemsCarryArea)
{
    auto text = [&row](int i) { return i < row.size() ? row[i].toString() : QString(); };
    QString item = text(1);
    // The lines of the root itself carry no area in front of their items.
    const bool inArea = text(0).contains(PathSeparator);
    if (itemsCarryArea && inArea && row.size() > 11 && !row[11].isNull() && item.startsWith(text(11)))
        item = item.mid(text(11).size());
    if (!item.isEmpty() || !text(2).isEmpty() || !text(3).isEmpty() || !text(10).isEmpty())
        return false;
    for (int i = 4; i <= 8 && i < row.size(); ++i)
        if (row[i].toDouble() != 0)
            return false;
    return true;
}

QString PathWithoutArea(const QString &path, const QString &area)
{
    // Only the first level is the area: a deeper level that merely ends with the area's
    // name keeps its name.
    QStringList parts = path.split(PathSeparator);
    if (parts.size() > 2 && parts[1] == area)
        parts.removeAt(1);
    return parts.join(PathSeparator);
}

QString PathWithAreaInnermost(const QString &path, const QString &area)
{
    return PathWithoutArea(path, area) + PathSeparator + area;
}

QString StatGroupColumn(bool byKind)
{
    return byKind ? QStringLiteral("COALESCE(\"T\", \"AoT\", NULLIF(\"tre\", ''))")
                  : QStringLiteral("COALESCE(\"AoT\", NULLIF(\"tre\", ''))");
}

QStringList PrintHeadingLevels(const QString &path)
{
    QStringList parts = path.split(PathSeparator);
    if (parts.size() == 1 && !path.isEmpty())
        parts << path;
    return parts;
}

bool NumberStatGroups(const Database &statsDb, qint16 flag, bool kindsOnly, qint16 printGrouping,
                      DbError *error)
{
    const bool byKind = !kindsOnly && flag == -1;
    const QString query = byKind ? QStringLiteral("T") : QStringLiteral("Aot");
    const QString column = StatGroupColumn(byKind);
    // Under the lock from the read of the groups on: the numbers are those of the rows read.
    WriteLock t(statsDb, error);
    if (!t.isHeld())
        return false;
    DbError e;
    Recordset groups = statsDb.query(QStringLiteral("SELECT * FROM %1").arg(sqlName(query)), {}, &e);
    if (e) {
        if (error)
            *error = e;
        return false;
    }
    if (groups.eof())
        return t.commit(error);

    const QString number = QStringLiteral("UPDATE %1 SET \"sn\" = ? WHERE %2 = ?")
                               .arg(sqlName(StatTable), column);
    QList<QVariantList> numbers;
    const int n = groups.recordCount();
    for (int d = 1; d <= n; ++d, groups.moveNext())
        numbers.append({d, groups.field(0)});
    if (!statsDb.executeEach(number, numbers, error))
        return false;

    if (printGrouping == 2 || printGrouping == 3) {
        Recordset rows = statsDb.query(
            QStringLiteral("SELECT rowid, \"tre\", \"Des\", \"AoT\" FROM %1 ORDER BY rowid").arg(sqlName(StatTable)),
            {}, &e);
        if (e) {
            if (error)
                *error = e;
            return false;
        }
        const QString update = QStringLiteral("UPDATE %1 SET \"tre\" = ?, \"Des\" = ? WHERE rowid = ?")
                                   .arg(sqlName(StatTable));
        QList<QVariantList> updates;
        for (; !rows.eof(); rows.moveNext()) {
            // The lines of the root itself stand in no area: their group keeps the root's
            // name as its path and its items their names.
            if (rows.field(3).isNull())
                continue;
            const QString path = rows.text(1);
            QString item = rows.text(2);
            const QString area = rows.text(3);
            QString newPath;
            if (printGrouping == 2) {
                newPath = PathWithoutArea(path, area);
                item = area + item;
            } else {
                newPath = PathWithAreaInnermost(path, area);
            }
            updates.append({newPath, item, rows.field(0)});
        }
        if (!statsDb.executeEach(update, updates, error))
            return false;
    }
    return t.commit(error);
}

static bool unnamed(const GridRow &row) { return row.value(LineCol::Item).isEmpty(); }

static bool blank(const GridRow &row)
{
    for (int c = LineCol::Item; c < LineCol::Count; ++c)
        if (!row.value(c).isEmpty())
            return false;
    return true;
}

// Moves the rows [first, end) with an empty item name behind the others, visiting them
// from the last one up and moving each to the last place. Entirely empty rows then go
// last of all, so that storing the leaf drops them as trailing empty rows.
static void moveDown(QList<GridRow> &view, qsizetype first, qsizetype end)
{
    for (auto moves : {unnamed, blank})
        for (qsizetype r = end - 1; r >= first; --r)
            if (moves(view[r]))
                view.move(r, end - 1);
}

void MoveUnnamedRowsDown(QList<GridRow> &view)
{
    qsizetype first = 0;
    while (first < view.size()) {
        qsizetype end = first + 1;
        while (end < view.size() && view[end].value(LineCol::Path).isEmpty())
            ++end;
        const QString path = view[first].value(LineCol::Path);
        moveDown(view, first, end);
        // The block's path stays on its first row.
        for (qsizetype r = first; r < end; ++r)
            if (view[r].size() > LineCol::Path)
                view[r][LineCol::Path] = r == first ? path : QString();
        first = end;
    }
}

namespace StatGrid {

QStringList headers(bool byKind)
{
    return {QString(), byKind ? KindHeader : AreaHeader, QStringLiteral("小 計"),
            QStringLiteral("成本複計"), QStringLiteral("毛 利"), QStringLiteral("平均比例"),
            QStringLiteral("佔總價比")};
}

QList<int> widths(bool noPriceRight, bool noCostRight)
{
    QList<int> w{500, 3000, 1200, 1200, 1200, 1200, 1100};
    if (noCostRight)
        for (int c : {3, 4, 5, 6})
            w[c] = 0;
    if (noPriceRight)
        for (int c : {2, 4, 5, 6})
            w[c] = 0;
    return w;
}

} // namespace StatGrid

QString ShareText(const QString &groupTotal, double priceTotal)
{
    if (priceTotal == 0.0)
        return {};
    const double share = RoundTo(ReadNumber(groupTotal) / priceTotal, 2);
    return NumberText(RoundTo(share * 100, 0)) + QLatin1Char('%');
}

// A value as the query gives it; numbers in the program's number text form.
static QString valueText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double)
        return NumberText(v.toDouble());
    return v.toString();
}

// An average ratio, which is a mean of many ratios: two decimals say all it means.
static QString ratioText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    return NumberText(RoundTo(v.toDouble(), 2));
}

StatGridRows BuildStatGridRows(const Recordset &total, const Recordset &groups)
{
    StatGridRows out;
    if (groups.recordCount() == 0) {
        out.rows << QStringList(StatGrid::Cols);
        return out;
    }
    double totals[4] = {};
    if (!total.eof())
        for (int i = 0; i < 4; ++i)
            totals[i] = total.field(i).toDouble();
    for (const QVariantList &g : groups.rows()) {
        QStringList row(StatGrid::Cols);
        for (int c = 1; c <= 4; ++c)
            row[c] = valueText(g.value(c - 1));
        row[5] = ratioText(g.value(4));
        row[6] = ShareText(row[2], totals[0]);
        out.rows << row;
    }
    QStringList sum(StatGrid::Cols);
    sum[1] = StatGrid::TotalCaption;
    for (int c = 2; c <= 4; ++c)
        sum[c] = NumberText(totals[c - 2]);
    sum[5] = ratioText(totals[3]);
    sum[6] = ShareText(sum[2], totals[0]);
    out.rows << sum;
    out.hasTotal = true;
    return out;
}
