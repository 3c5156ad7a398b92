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

// Writes every staff row's rights (by 中文姓名) in one transaction; a row deleted
// meanwhile fails the whole save (3167) and nothing is stored.
bool SaveRights(const Database &db, const QList<QPair<QString, qint16>> &rows, DbError *error);
