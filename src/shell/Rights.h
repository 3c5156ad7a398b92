#pragma once
// The rights value: twelve bits, shown in the settings window's rights grid as stars in
// columns 2 to 13 (column c shows bit c - 2) and tested by the toolbar.
#include "platform/database/Database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

inline const QString RightsStar = QStringLiteral("★");

// Which toolbar windows the rights allow: a record or vocabulary window needs its edit
// or its view right, the quotation and settings windows their one right.
struct ToolbarRights {
    bool quotation = false;
    bool customers = false;
    bool vendors = false;
    bool staff = false;
    bool vocabulary = false;
    bool settings = false;
};
ToolbarRights ToolbarRightsFor(qint16 rights);

// The twelve cells of columns 2 to 13 for a rights value.
QStringList RightsStars(qint16 rights);
// The rights value of the twelve cells of columns 2 to 13.
qint16 RightsFromStars(const QStringList &cells);
// A click on column `col` of a staff row (`cells` holds columns 2 to 13): the cells
// afterwards. A granted edit right always keeps the view right beside it.
QStringList RightsClick(QStringList cells, int col);

// A staff member's rights as stored: 權限 as text ("" when empty, which grants nothing).
struct StaffRights {
    QString name;
    QString stored;
};
// Every staff member's rights, in the order of 員工編號.
QList<StaffRights> ReadStaffRights(const Database &db, DbError *error);

// A staff row whose stars the user changed: its rights as stored when the grid read them,
// and the value of its stars now.
struct RightsChange {
    QString name;
    QString read;
    qint16 value;
};
// Stores the changed rows, and only those, under the write lock: copies of the program
// storing at once take turns, and the rows they did not change keep what the others stored.
// A changed row that another copy changed (to another value) or deleted since it was read is
// not overwritten: nothing is stored, *changedElsewhere names those staff members and the
// error is RecordChanged. *stored gets every staff row as stored afterwards, read under the
// same lock (as it was on a refusal; empty after any other failure).
bool SaveRights(const Database &db, const QList<RightsChange> &changes, QStringList *changedElsewhere,
                QList<StaffRights> *stored, DbError *error);
