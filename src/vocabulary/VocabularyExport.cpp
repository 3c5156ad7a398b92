/*
 * Writes the vocabulary lists into template worksheets, with each template file found under the
 * program folder's Pother folder. The three group writers take recordsets already ordered by their
 * group key. They walk the rows once and start a new group, labelled through GroupLabel, each time
 * the key differs from the previous row's. WriteLookupLists runs its own query per pick list. It
 * writes each list into its own column from row 3 down and returns false as soon as a query
 * reports an error.
 */
#include "vocabulary/VocabularyExport.h"

#include "shell/ProgramFolder.h"
#include "vocabulary/Vocabulary.h"

QString VocabularyTemplatePath(const QString &baseName)
{
    return ProgramFolder::file(QStringLiteral("Pother/") + baseName + QStringLiteral(".xlsx"));
}

QString GroupLabel(const QString &key)
{
    return key + QStringLiteral("：");
}

// Groups start where the key differs from the previous row's, compared exactly.
void WriteCategoryAreas(const Recordset &rows, Worksheet &sheet)
{
    if (rows.rows().isEmpty())
        return;
    QString current = rows.rows().first().value(0).toString();
    // The first group's label is written before the loop, so the loop only has to handle changes
    // of key.
    sheet.setText(3, 1, GroupLabel(current));
    int column = 1;
    int row = 3;
    for (const QVariantList &r : rows.rows()) {
        const QString k = r.value(0).toString();
        // A key that comes back after another key starts a new column pair, so the rows must
        // arrive grouped by key. For example, rows (A,x),(A,y),(B,z) give "A：" at row 3 column 1
        // with x and y in column 2, then "B：" at row 3 column 3 with z in column 4.
        if (k != current) {
            column += 2;
            row = 3;
            sheet.setText(3, column, GroupLabel(k));
            current = k;
        }
        sheet.setValue(row, column + 1, r.value(1));
        ++row;
    }
}

void WriteKindItems(const Recordset &rows, Worksheet &sheet)
{
    // The title goes in before the empty check, so an empty recordset still yields a titled sheet.
    sheet.setText(1, 1, QStringLiteral("工程種類列表："));
    if (rows.rows().isEmpty())
        return;
    QString current = rows.rows().first().value(0).toString();
    sheet.setText(3, 1, GroupLabel(current));
    int row = 3;
    for (const QVariantList &r : rows.rows()) {
        const QString t = r.value(0).toString();
        if (t != current) {
            // The kind's label shares the row of its first item rather than taking a row of its
            // own.
            sheet.setText(row, 1, GroupLabel(t));
            current = t;
        }
        // Row fields 1 to 4 (w, u, c, s) land in sheet columns 2 to 5; column 1 holds only kind
        // labels.
        for (int f = 1; f <= 4; ++f)
            sheet.setValue(row, f + 1, r.value(f));
        ++row;
    }
}

void WriteItemAddOns(const Recordset &rows, Worksheet &sheet)
{
    if (rows.rows().isEmpty())
        return;
    const QVariantList &first = rows.rows().first();
    QString current = first.value(1).toString();
    sheet.setText(3, 1, GroupLabel(first.value(0).toString()));
    sheet.setText(3, 2, GroupLabel(current));
    int row = 3;
    for (const QVariantList &r : rows.rows()) {
        const QString w = r.value(1).toString();
        // A new group starts only when the item (field 1) changes; the kind label is rewritten
        // beside each new item label.
        if (w != current) {
            sheet.setText(row, 1, GroupLabel(r.value(0).toString()));
            sheet.setText(row, 2, GroupLabel(w));
            current = w;
        }
        sheet.setValue(row, 3, r.value(2));
        sheet.setValue(row, 4, r.value(3));
        ++row;
    }
}

bool WriteLookupLists(const Database &db, Worksheet &sheet, DbError *error)
{
    const QList<LookupListDef> &lists = LookupLists();
    // The ratios (the last list) are not part of this export.
    for (int i = 0; i + 1 < lists.size(); ++i) {
        const LookupListDef &l = lists[i];
        const Recordset rs = db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                          .arg(sqlName(l.valueColumn), sqlName(l.table), sqlName(l.orderColumn)),
                                      {}, error);
        // On a failed query the function returns at once, and the columns already written stay on
        // the sheet.
        if (error && *error)
            return false;
        int row = 3;
        for (const QVariantList &r : rs.rows())
            sheet.setValue(row++, i + 1, r.value(0));
    }
    return true;
}
