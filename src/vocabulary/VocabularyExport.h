#pragma once
// The vocabulary lists written into their template worksheets: categories with their
// areas, kinds with their work items, work items with their add-ons, and twelve pick lists.
#include "platform/database/Database.h"
#include "platform/workbook/Worksheet.h"

// Template base names in the program folder's Pother.
namespace VocabularyTemplates {
inline const QString Categories = QStringLiteral("工程類別");
inline const QString Kinds = QStringLiteral("工程種類");
inline const QString AddOns = QStringLiteral("細項加成");
inline const QString LookupLists = QStringLiteral("其他詞庫");
}
// The template file of a base name.
QString VocabularyTemplatePath(const QString &baseName);

// A group key as its label: the value and a full-width colon.
QString GroupLabel(const QString &key);

// Rows of Pk2a (k, a): a column pair per category, label at row 3, areas from row 3.
void WriteCategoryAreas(const Recordset &rows, Worksheet &sheet);
// Rows of Pt2w (t, w, u, c, s): one sheet row per item from row 3, the kind's label on
// the row of its first item.
void WriteKindItems(const Recordset &rows, Worksheet &sheet);
// Rows of Pt2w2d (t, w, d, c): one sheet row per add-on from row 3, the kind and item
// labels on the row of the item's first add-on.
void WriteItemAddOns(const Recordset &rows, Worksheet &sheet);
// Every pick list but the ratios, side by side from column A, row 3 down.
bool WriteLookupLists(const Database &db, Worksheet &sheet, DbError *error);
