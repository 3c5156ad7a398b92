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
    for (const GridRow &line : view) {
        const QString item = line.value(LineCol::Item);
        if (item.isEmpty())
            continue;
        // The check, the order number and the insert of one line together, under the write
        // lock: another copy adding the same names at the same moment waits its turn, then
        // finds them present, and takes the order numbers after these. Each line is stored
        // on its own, so a failure keeps the lines before it.
        DbError err;
        bool present = false;
        {
            WriteLock lock(db, &err);
            if (lock.isHeld())
                present = hasw(db, item, kind, &err);
            if (lock.isHeld() && !err && !present) {
                const Recordset rs = db.query(QStringLiteral("SELECT MAX(sort) FROM t2w WHERE t = ?"), {kind}, &err);
                // Order numbers are 16-bit in the vocabulary window.
                const int sort = std::min(rs.field(0).toInt() + 1, 32767);
                if (!err)
                    db.insertRow(QStringLiteral("t2w"),
                                 {kind, item, sort, line.value(LineCol::Unit), ReadNumber(line.value(LineCol::Cost)),
                                  ReadNumber(line.value(LineCol::Ratio))},
                                 &err);
            }
            if (lock.isHeld() && !err)
                lock.commit(&err);
        }
        if (err.cancelled()) {
            // 取消 while waiting for another copy: this line and the ones after are not
            // added, and nothing is told; the window shows what was added.
            result.cancelled = true;
            return result;
        }
        if (err) {
            result.ok = false;
            result.error = err.description;
            result.errorNumber = err.number;
            return result;
        }
        if (present)
            result.present.append(item);
        else
            ++result.appended;
    }
    return result;
}

QString AppendCountText(int appended)
{
    return QStringLiteral("總共加入%1筆").arg(appended);
}
