#include "quotation/editor/VocabularyAppend.h"

#include "common/Numbers.h"
#include "platform/database/Database.h"

#include <algorithm>

static const QChar PathSeparator(0x2027);

QString KindOfPath(const QString &shownPath)
{
    return shownPath.section(PathSeparator, -1);
}

bool VocabularyAppendOffered(const QString &shownPath, bool leafShown)
{
    return leafShown && shownPath.contains(PathSeparator);
}

bool hasw(const Database &db, const QString &item, const QString &kind, DbError *error)
{
    // The database finds candidates without regard to case; only an exact name counts.
    const Recordset rs =
        db.query(QStringLiteral("SELECT w FROM t2w WHERE t = ? AND w = ?"), {kind, item}, error);
    return std::any_of(rs.rows().begin(), rs.rows().end(),
                       [&](const QVariantList &row) { return row.value(0).toString() == item; });
}

VocabularyAppendResult AppendItemsToVocabulary(const Database &db, const QString &kind,
                                               const QList<GridRow> &view)
{
    VocabularyAppendResult result;
    DbError err;
    const auto failed = [&] {
        result.ok = false;
        result.error = err.description;
        result.errorNumber = err.number;
        return result;
    };
    const Recordset rs = db.query(QStringLiteral("SELECT MAX(sort) FROM t2w WHERE t = ?"), {kind}, &err);
    if (err)
        return failed();
    // Order numbers are 16-bit in the vocabulary window.
    int sort = std::min(rs.field(0).toInt() + 1, 32767);
    for (const GridRow &line : view) {
        const QString item = line.value(LineCol::Item);
        if (item.isEmpty())
            continue;
        const bool present = hasw(db, item, kind, &err);
        if (err)
            return failed();
        if (present) {
            result.present.append(item);
            continue;
        }
        if (!db.insertRow(QStringLiteral("t2w"),
                          {kind, item, sort, line.value(LineCol::Unit),
                           ReadNumber(line.value(LineCol::Cost)),
                           ReadNumber(line.value(LineCol::Ratio))},
                          &err))
            return failed();
        ++result.appended;
        sort = std::min(sort + 1, 32767);
    }
    return result;
}

QString AppendCountText(int appended)
{
    return QStringLiteral("總共加入%1筆").arg(appended);
}
