/*
 * Builds the SQL behind the record windows from three fixed table descriptions: record numbers per
 * name prefix, locked inserts and edits, lists by prefix, category and vendor link, vendor link
 * sets, a search across columns and the printable columns. A number comes from NumberPrefix, then
 * the highest stored number found through MAX, then NextRecordNumber. AddRecord repeats that
 * inside its write lock when the number it was given is already stored. Each writer holds one
 * WriteLock for its whole read, check and write sequence and reports through a local DbError that
 * is copied out. Prefixes and typed texts reach LIKE as bound parameters, escaped with the
 * backslash that likeClause declares as the ESCAPE character.
 */
#include "records/RecordLogic.h"

#include "common/Helpers.h"
#include "common/ListMerge.h"

#include <algorithm>

static const QString Customers = QStringLiteral("客戶");

const RecordTable &RecordTable::customers()
{
    // A function-local static built on the first call and returned by reference, so every caller
    // shares one description; customers and vendors have no column that the search skips.
    static const RecordTable t{Customers, QStringLiteral("客戶編號"), QStringLiteral("客戶名稱"),
                               {QStringLiteral("客戶編號"), QStringLiteral("客戶名稱"),
                                QStringLiteral("公司地址"), QStringLiteral("電話1"),
                                QStringLiteral("連絡人"), QStringLiteral("連絡人大哥大")},
                               {}};
    return t;
}

const RecordTable &RecordTable::vendors()
{
    static const RecordTable t{QStringLiteral("廠商"), QStringLiteral("廠商編號"),
                               QStringLiteral("廠商名稱"),
                               {QStringLiteral("廠商編號"), QStringLiteral("廠商名稱"),
                                QStringLiteral("公司地址"), QStringLiteral("電話1"),
                                QStringLiteral("連絡人"), QStringLiteral("連絡人大哥大")},
                               {}};
    return t;
}

const RecordTable &RecordTable::staff()
{
    // Staff differ from the other two tables: the name column is 中文姓名, the list has five columns,
    // and 權限 and pass are never searched.
    static const RecordTable t{QStringLiteral("員工"), QStringLiteral("員工編號"),
                               QStringLiteral("中文姓名"),
                               {QStringLiteral("員工編號"), QStringLiteral("中文姓名"),
                                QStringLiteral("地址"), QStringLiteral("住家電話"),
                                QStringLiteral("行動電話")},
                               {QStringLiteral("權限"), QStringLiteral("pass")}};
    return t;
}

const RecordTable &RecordTable::bySubject(int subject)
{
    // Any subject other than 2 or 3, zero and negative ones included, falls back to customers.
    return subject == 2 ? vendors() : subject == 3 ? staff() : customers();
}

QString RocDate(const QDate &date)
{
    // arg is given no field width, so the month and day carry no leading zero; a year before 1912
    // gives an era year of zero or less.
    return QStringLiteral("%1/%2/%3").arg(date.year() - 1911).arg(date.month()).arg(date.day());
}

QString NumberPrefix(const QString &name)
{
    if (name.isEmpty())
        return QString();
    // Only the first character decides, so "apple" and "Apple" both give "A".
    const QChar u = name.at(0).toUpper();
    if (u >= QLatin1Char('A') && u <= QLatin1Char('Z'))
        return QString(u);
    // The whole first character: one beyond the basic plane is a surrogate pair.
    const bool pair = name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate();
    // Digits, CJK and letters outside A-Z after upper-casing all reach GetStrokeBucket.
    return GetStrokeBucket(name.left(pair ? 2 : 1));
}

// A prefix's sequences in the order given: "001" to "999", then "A00" to "Z99". A letter
// sorts after every digit, so the numbers of a prefix keep their length and sort as text
// in the order they were given.
static constexpr int LastSequence = 999 + 26 * 100;

// Maps a sequence from 1 to LastSequence (3599) to three characters: 7 gives "007", 1000 gives
// "A00", 1234 gives past 234 and so "C34", and 3599 gives "Z99".
static QString sequenceText(int n)
{
    if (n <= 999)
        return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
    const int past = n - 1000;
    return QChar(u'A' + past / 100) + QStringLiteral("%1").arg(past % 100, 2, 10, QLatin1Char('0'));
}

// The inverse of sequenceText: "c34" gives 1000 + 2 * 100 + 34 = 1234, while "042" fails the
// letter test and gives 42 through toInt.
static int sequenceNumber(const QString &text)
{
    const QString s = text.toUpper();
    const QChar first = s.isEmpty() ? QChar() : s.at(0);
    bool ok = false;
    const int last = s.mid(1).toInt(&ok);
    // A text of another length, such as "A5", falls to toInt, which returns 0 for it, so the next
    // number would be 1.
    if (s.size() == 3 && ok && first >= QLatin1Char('A') && first <= QLatin1Char('Z'))
        return 1000 + (first.unicode() - u'A') * 100 + last;
    return s.toInt();
}

QString NextRecordNumber(const QString &prefix, const QString &highest)
{
    // Only the text after the prefix is read. With prefix "C", "C042" gives "C043", "C999" gives
    // 1000 and so "CA00", and "CZ99" gives 3600, which is past LastSequence and yields the empty
    // result.
    const int next = highest.isEmpty() ? 1 : sequenceNumber(highest.mid(prefix.size())) + 1;
    return next <= LastSequence ? prefix + sequenceText(next) : QString();
}

QString NumbersUsedUpText(const QString &prefix)
{
    // The message names the first and last numbers of the prefix, for example C001 to CZ99.
    return QStringLiteral("以「") + prefix + QStringLiteral("」開頭的編號已全部用完（") + prefix
        + sequenceText(1) + QStringLiteral(" 至 ") + prefix + sequenceText(LastSequence)
        + QStringLiteral("），無法為新資料編號。");
}

// "prefix%" with the LIKE wildcards of the prefix itself taken literally.
static QString escapeLike(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // A backslash goes before %, _ and the backslash itself, matching the ESCAPE in
        // likeClause: "5_%" becomes "5\_\%".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

static QString likeClause(const QString &column)
{
    return sqlName(column) + QStringLiteral(" LIKE ? ESCAPE '\\'");
}

QString AssignRecordNumber(const Database &db, const RecordTable &t, const QString &name,
                           DbError *error)
{
    const QString prefix = NumberPrefix(name);
    // An empty name yields no prefix and an empty number, and the database is never queried.
    if (prefix.isEmpty())
        return QString();
    const QString num = sqlName(t.numberColumn);
    const QVariantList pattern{escapeLike(prefix) + QLatin1Char('%')};
    // MAX over the text column finds the highest number because a prefix's numbers share one
    // length and letters sort after digits. The escaped pattern makes a prefix holding % or _
    // match only itself.
    Recordset rs = db.query(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3")
                                .arg(num, sqlName(t.table), likeClause(t.numberColumn)),
                            pattern, error);
    // eof covers the case where no row comes back; an empty highest makes NextRecordNumber start
    // at 001.
    const QString highest = rs.eof() ? QString() : rs.text(0);
    return NextRecordNumber(prefix, highest);
}

bool ReadRecordTexts(const Database &db, const RecordTable &t, const QStringList &columns,
                     const QString &name, QStringList *texts, DbError *error)
{
    // A local error is used so that *error is always overwritten, and cleared on success. texts is
    // cleared only once a row is found, so a failed read leaves the caller's list untouched.
    DbError e;
    const Recordset rs = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                      .arg(columns.join(QStringLiteral(", ")), sqlName(t.table),
                                           sqlName(t.nameColumn)),
                                  {name}, &e);
    if (error)
        *error = e;
    if (e || rs.eof())
        return false;
    texts->clear();
    // One text per selected field, in the order of the columns, so the list can be compared item
    // by item with a read made earlier.
    for (int i = 0; i < rs.fieldCount(); ++i)
        *texts << rs.text(i);
    return true;
}

bool AddRecord(const Database &db, const RecordTable &t, RecordValues record, QString *number,
               DbError *error)
{
    DbError e;
    const auto fail = [&] {
        if (error)
            *error = e;
        return false;
    };
    // The lock is held from the number check through to the commit, so two copies adding the same
    // number take turns and the second sees the first one's row.
    WriteLock tr(db, &e);
    if (!tr.isHeld())
        return fail();
    const qsizetype at = record.columns.indexOf(sqlName(t.numberColumn));
    QString given = at >= 0 ? record.values.at(at).toString() : QString();
    // This query runs even when the record has no number column; given is then empty and the test
    // below ignores the count.
    const Recordset taken = db.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                         .arg(sqlName(t.table), sqlName(t.numberColumn)),
                                     {given}, &e);
    if (e)
        return fail();
    // Only a taken number is replaced. If "C043" is already stored and the name starts with C, the
    // next free C number goes into the same slot of values.
    if (at >= 0 && taken.field(0).toInt() > 0) {
        const qsizetype nameAt = record.columns.indexOf(sqlName(t.nameColumn));
        const QString name = nameAt >= 0 ? record.values.at(nameAt).toString() : QString();
        given = AssignRecordNumber(db, t, name, &e);
        if (e)
            return fail();
        if (given.isEmpty()) {
            e = {-1, NumbersUsedUpText(NumberPrefix(name))};
            return fail();
        }
        // record was taken by value, so the caller's values keep their old number; the new one
        // reaches the caller through *number.
        record.values[at] = given;
    }
    QStringList marks;
    for (qsizetype i = 0; i < record.columns.size(); ++i)
        marks << QStringLiteral("?");
    if (!db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(sqlName(t.table), record.columns.join(QStringLiteral(", ")),
                             marks.join(QStringLiteral(", "))),
                    record.values, &e)
        || !tr.commit(&e))
        return fail();
    // *number receives the number as it came, its replacement, or an empty text when the record
    // has no number column.
    if (number)
        *number = given;
    if (error)
        *error = {};
    return true;
}

bool UpdateRecord(const Database &db, const RecordTable &t, const RecordValues &record,
                  const QString &name, const QStringList &read, DbError *error)
{
    DbError e;
    const auto fail = [&] {
        if (error)
            *error = e;
        return false;
    };
    WriteLock tr(db, &e);
    if (!tr.isHeld())
        return fail();
    QStringList now;
    // The row is read again inside the lock, so the comparison and the write see the same row.
    if (!ReadRecordTexts(db, t, record.columns, name, &now, &e)) {
        // When the query succeeds but finds no row, the named record is gone, and this is reported
        // as RecordDeleted.
        if (!e)
            e = {DbErrors::RecordDeleted, QStringLiteral("資料已被刪除或變更。")};
        return fail();
    }
    // Another copy's save since the edit began would be undone by this one.
    if (now != read) {
        e = {DbErrors::RecordChanged, QStringLiteral("資料已被刪除或變更。")};
        return fail();
    }
    QStringList sets;
    for (const QString &c : record.columns)
        sets << c + QStringLiteral(" = ?");
    // The name is appended after the SET values because it fills the WHERE placeholder, which
    // comes last.
    QVariantList values = record.values;
    values << name;
    if (!db.executeOneRow(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                              .arg(sqlName(t.table), sets.join(QStringLiteral(", ")), sqlName(t.nameColumn)),
                          values, &e)
        || !tr.commit(&e))
        return fail();
    if (error)
        *error = {};
    return true;
}

QStringList ListPrefixes()
{
    QStringList out;
    // The 33 two-digit prefixes come first, then the 26 letters, 59 prefixes in all.
    for (int i = 1; i <= 33; ++i)
        out << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    for (char c = 'A'; c <= 'Z'; ++c)
        out << QString(QLatin1Char(c));
    return out;
}

QString NextListPrefix(const QString &prefix)
{
    if (prefix.isEmpty())
        return QString();
    const QChar first = prefix.at(0);
    // Any first character at or above 'A' counts as a letter; "Z" in either case ends the list.
    if (first.unicode() >= 'A') {
        if (prefix.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0)
            return QString();
        return QString(QChar(first.unicode() + 1));
    }
    // Digit prefixes step by value: "05" gives "06", "09" gives "10" without padding, and "33"
    // gives "A".
    const int v = prefix.toInt();
    if (v < 9)
        return QStringLiteral("0%1").arg(v + 1);
    if (v < 33)
        return QString::number(v + 1);
    return QStringLiteral("A");
}

static QString listSelect(const RecordTable &t)
{
    QStringList cols;
    for (const QString &c : t.listColumns)
        cols << sqlName(c);
    return QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), sqlName(t.table));
}

QVariantList ReadListRow(const Database &db, const RecordTable &t, const QString &name, DbError *error)
{
    const Recordset rs = db.query(listSelect(t) + QStringLiteral(" WHERE %1 = ?").arg(sqlName(t.nameColumn)),
                                  {name}, error);
    // value(0) gives an empty list when no row matches or the query fails.
    return rs.rows().value(0);
}

// By number and name; records without a number (written by other tools) come last.
static QString listOrder(const RecordTable &t)
{
    const QString number = sqlName(t.numberColumn);
    // The CASE puts NULL or empty numbers after every numbered row; inside each group rows are
    // ordered by number, then by name.
    return QStringLiteral(" ORDER BY CASE WHEN %1 IS NULL OR %1 = '' THEN 1 ELSE 0 END, %1, %2")
        .arg(number, sqlName(t.nameColumn));
}

RecordList ListRecordsByPrefix(const Database &db, const RecordTable &t, const QString &prefix,
                               DbError *error)
{
    RecordList out;
    QString p = prefix;
    // For example, starting at "07" with no records there, "08" is tried next, and if it has rows
    // out.prefix is "08". When the letters run out after "Z", out.prefix keeps the last prefix
    // tried and the rows are empty.
    for (;;) {
        out.prefix = p;
        // All records: those without a number too, which no pattern matches.
        out.rows = p.isEmpty() ? db.query(listSelect(t) + listOrder(t), {}, error)
                               : db.query(listSelect(t) + QStringLiteral(" WHERE ") + likeClause(t.numberColumn)
                                              + listOrder(t),
                                          {escapeLike(p) + QLatin1Char('%')}, error);
        // An error stops the loop only when the caller passes an error pointer; without one, a
        // failed query looks like an empty prefix and the loop moves on.
        if (out.found() || p.isEmpty() || (error && *error))
            break;
        p = NextListPrefix(p);
        if (p.isEmpty())
            break;
    }
    return out;
}

Recordset ListRecordsByCategory(const Database &db, const RecordTable &t, const QString &category,
                                DbError *error)
{
    return db.query(listSelect(t) + QStringLiteral(" WHERE \"type\" = ?") + listOrder(t),
                    {category}, error);
}

Recordset ListVendorsByLink(const Database &db, const QString &linkKind, const QString &item,
                            DbError *error)
{
    // Only "w" selects the crew link table; any other kind, not just "p", uses the material one.
    const bool crews = linkKind == QLatin1String("w");
    const QString link = crews ? QStringLiteral("商vs工") : QStringLiteral("商vs料");
    const QString col = crews ? QStringLiteral("工") : QStringLiteral("料");
    QStringList cols;
    for (const QString &c : RecordTable::vendors().listColumns)
        cols << QStringLiteral("v.") + sqlName(c);
    // The join is on vendor name, so a vendor linked twice to the item appears twice.
    return db.query(QStringLiteral("SELECT %1 FROM \"廠商\" v JOIN %2 l ON l.\"廠商名稱\" = v.\"廠商名稱\" "
                                   "WHERE l.%3 = ? ORDER BY v.\"廠商編號\"")
                        .arg(cols.join(QStringLiteral(", ")), sqlName(link), sqlName(col)),
                    {item}, error);
}

bool StoreVendorLinks(const Database &db, const QString &linkKind, const QString &vendor,
                      const QStringList &loaded, const QStringList &links, QStringList *kept,
                      DbError *error)
{
    const bool crews = linkKind == QLatin1String("w");
    const QString link = sqlName(crews ? QStringLiteral("商vs工") : QStringLiteral("商vs料"));
    const QString col = sqlName(crews ? QStringLiteral("工") : QStringLiteral("料"));
    DbError e;
    // The stored set is read and replaced under the write lock: another copy's store waits.
    WriteLock t(db, &e);
    // m is declared outside the lambda so that its kept list survives for the caller.
    ListMerge<QString> m;
    const auto write = [&] {
        const Recordset vendors =
            db.query(QStringLiteral("SELECT COUNT(*) FROM \"廠商\" WHERE \"廠商名稱\" = ?"), {vendor}, &e);
        if (e)
            return false;
        // A vendor deleted since it was loaded refuses the store with RecordDeleted before any
        // link row is touched.
        if (vendors.field(0).toInt() == 0) {
            e = {DbErrors::RecordDeleted, QStringLiteral("資料已被刪除或變更。")};
            return false;
        }
        const Recordset rs = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE \"廠商名稱\" = ?").arg(col, link),
                                      {vendor}, &e);
        if (e)
            return false;
        QStringList stored;
        for (const QVariantList &row : rs.rows())
            stored << row.value(0).toString();
        m = MergeList(loaded, stored, links);
        // The stored set is deleted and then rewritten in the order of m.rows, all under the same
        // lock.
        if (!db.execute(QStringLiteral("DELETE FROM %1 WHERE \"廠商名稱\" = ?").arg(link), {vendor}, &e))
            return false;
        for (const QString &item : m.rows)
            if (!db.execute(QStringLiteral("INSERT INTO %1 (\"廠商名稱\", %2) VALUES (?, ?)").arg(link, col),
                            {vendor, item}, &e))
                return false;
        return true;
    };
    // Short-circuiting means write runs only with the lock held, and commit only after write
    // succeeds.
    const bool ok = t.isHeld() && write() && t.commit(&e);
    if (error)
        *error = ok ? DbError{} : e;
    if (kept)
        *kept = ok ? m.kept : QStringList();
    return ok;
}

QString ContainsPattern(const QString &text)
{
    // "ab*c?" becomes "%ab%c_%" and "50%" becomes "%50\%%", matched with the backslash ESCAPE from
    // likeClause.
    QString out = QStringLiteral("%");
    for (const QChar c : text) {
        if (c == QLatin1Char('*'))
            out += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            out += QLatin1Char('_');
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + QString(c);
        else
            out += c;
    }
    return out + QLatin1Char('%');
}

QString SearchHit::text() const
{
    return QStringLiteral("在 (") + column + QStringLiteral(") 有  -->    ") + value;
}

// The grid's generic order: texts that read as numbers compare as numbers.
static bool nameBefore(const QString &a, const QString &b)
{
    // "9" sorts before "10" because both read as numbers; "9" against "A" compares as text.
    bool an = false, bn = false;
    const double x = a.toDouble(&an), y = b.toDouble(&bn);
    if (an && bn)
        return x < y;
    return a < b;
}

QList<SearchHit> SearchRecords(const Database &db, const RecordTable &t, const QString &text,
                               DbError *error)
{
    QList<SearchHit> hits;
    const QVariantList pattern{ContainsPattern(text)};
    // One query runs per column, in the order columnNames gives, so a record found under several
    // columns gets its hits column by column.
    for (const QString &column : db.columnNames(t.table)) {
        if (t.neverSearched.contains(column, Qt::CaseInsensitive))
            continue;
        Recordset rs = db.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                                    .arg(sqlName(t.nameColumn), sqlName(column), sqlName(t.table),
                                         likeClause(column)),
                                pattern, error);
        // On an error reported through error, the hits gathered so far come back unsorted.
        if (error && *error)
            return hits;
        for (; !rs.eof(); rs.moveNext())
            hits.append({rs.text(0), column, rs.text(1)});
    }
    // stable_sort keeps each name's hits in column order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const SearchHit &a, const SearchHit &b) { return nameBefore(a.name, b.name); });
    return hits;
}

QStringList PrintableColumns(const Database &db, int subject)
{
    const RecordTable &t = RecordTable::bySubject(subject);
    QStringList out;
    for (const QString &c : db.columnNames(t.table)) {
        // Staff drop pass in any case but 權限 only as written; the other tables drop "type" only in
        // that exact case.
        if (subject == 3 ? (c.compare(QLatin1String("pass"), Qt::CaseInsensitive) == 0
                            || c == QStringLiteral("權限"))
                         : c == QLatin1String("type"))
            continue;
        out << c;
    }
    return out;
}
