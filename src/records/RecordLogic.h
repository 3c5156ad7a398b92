#pragma once
// The record windows' logic without widgets: the tables they keep, record numbers, the
// lists by number prefix, category and vendor link, the full-text search and the printed
// column lists. Every user value reaches the database as a bound parameter.
#include "platform/database/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One record table as its window and printers use it.
struct RecordTable {
    QString table;
    QString numberColumn;
    QString nameColumn;
    QStringList listColumns;     // grid columns 1..n of a list
    QStringList neverSearched;   // columns the search skips (compared without case)

    static const RecordTable &customers();
    static const RecordTable &vendors();
    static const RecordTable &staff();
    // By PrintSubject: 1 customers, 2 vendors, 3 staff; customers for anything else.
    static const RecordTable &bySubject(int subject);
};

// A date as the era year (year - 1911), month and day without leading zeros: "91/9/5".
QString RocDate(const QDate &date);

// The prefix a new record's number starts with: its first character in capitals when it is
// a letter A-Z, else that character's stroke bucket. Empty for an empty name.
QString NumberPrefix(const QString &name);
// The number after the highest stored number of the prefix ("" when none): prefix + the
// next sequence, "001" to "999" and then "A00" to "Z99", so that the numbers of a prefix
// keep their length and sort as text in the order given. Empty when the prefix has given
// its last number.
QString NextRecordNumber(const QString &prefix, const QString &highest);
// Why a name of the prefix gets no number.
QString NumbersUsedUpText(const QString &prefix);
// NumberPrefix and NextRecordNumber over the table's stored numbers.
QString AssignRecordNumber(const Database &db, const RecordTable &t, const QString &name,
                           DbError *error);

// A record's columns (SQL names in the window's order) and their values, as boxes give them
// or as the table holds them.
struct RecordValues {
    QStringList columns;
    QVariantList values;
};
// The stored values of the named record's columns as text (NULL as ""); false when no row
// bears the name.
bool ReadRecordTexts(const Database &db, const RecordTable &t, const QStringList &columns,
                     const QString &name, QStringList *texts, DbError *error);
// The named record's list columns (a list row's grid columns 1..n); empty when no row
// bears the name.
QVariantList ReadListRow(const Database &db, const RecordTable &t, const QString &name, DbError *error);
// Stores a new record in one write transaction, so that copies of the program saving at
// once take turns. Its number (the table's number column in `record`) is looked at there:
// when another copy stored it meanwhile, the record takes the next free number of the
// name's prefix, given back in *number (else *number is the number as it came).
bool AddRecord(const Database &db, const RecordTable &t, RecordValues record, QString *number,
               DbError *error);
// Stores an edited record over the row named `name` in one write transaction, when that
// row still holds `read` (the texts of `record`'s columns when the edit began). A row
// changed meanwhile refuses the save (RecordChanged), one deleted meanwhile too
// (RecordDeleted); nothing is written then.
bool UpdateRecord(const Database &db, const RecordTable &t, const RecordValues &record,
                  const QString &name, const QStringList &read, DbError *error);

// The list prefixes in browsing order: "01".."09", "10".."33", "A".."Z".
QStringList ListPrefixes();
// The prefix tried after `prefix`; "" after "Z" (the lists never wrap).
QString NextListPrefix(const QString &prefix);

// A list's rows: the list columns of the records, ordered by number and name.
struct RecordList {
    QString prefix;   // the prefix actually listed ("" for all records)
    Recordset rows;   // empty when nothing was found
    bool found() const { return rows.recordCount() > 0; }
};
// From `prefix` on, the first prefix with records ("" lists every record once, those
// without a number last).
RecordList ListRecordsByPrefix(const Database &db, const RecordTable &t, const QString &prefix,
                               DbError *error);
Recordset ListRecordsByCategory(const Database &db, const RecordTable &t, const QString &category,
                                DbError *error);
// Vendors linked to a work crew (kind "w") or a material ("p"), one row per link row.
Recordset ListVendorsByLink(const Database &db, const QString &linkKind, const QString &item,
                            DbError *error);
// Replaces a vendor's link set of one kind ("w" crews, "p" materials) by `links`, the set
// read as `loaded` and edited; links stored elsewhere meanwhile are kept after them and
// named in *kept. A vendor deleted meanwhile refuses the store (3167): nothing is written.
bool StoreVendorLinks(const Database &db, const QString &linkKind, const QString &vendor,
                      const QStringList &loaded, const QStringList &links, QStringList *kept,
                      DbError *error);

// A typed search text as a LIKE pattern found anywhere in a value: "*" and "?" keep their
// wildcard meaning; every other character stands for itself: "%" and "_", and "#" and "["
// too, so that names holding them ("3#樓", "[北區]") are found as typed.
QString ContainsPattern(const QString &text);

struct SearchHit {
    QString name;
    QString column;
    QString value;
    // "在 (column) 有  -->    value"
    QString text() const;
};
// Every column of the table but those never searched, in definition order; the hits sorted
// by name (names that read as numbers compare as numbers), a record's hits kept together.
QList<SearchHit> SearchRecords(const Database &db, const RecordTable &t, const QString &text,
                               DbError *error);

// The columns offered by the field-list printer: the table's columns in definition order
// without "type" (customers, vendors) or without "pass" and "權限" (staff, any case).
QStringList PrintableColumns(const Database &db, int subject);
