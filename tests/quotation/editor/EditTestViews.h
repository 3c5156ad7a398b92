#pragma once
// Small views for the editing tests, written as their item names: "A,B,,D" is four
// line rows, the third without a name. Every named row carries its name in the
// 規格, 備註 and hidden item columns as well, so moved and copied cells can be traced.
#include "quotation/editor/LineGrid.h"

#include <QList>
#include <QString>
#include <QStringList>

inline GridRow namedRow(const QString &name)
{
    GridRow row = emptyGridRow();
    if (name.isEmpty())
        return row;
    row[LineCol::Item] = name;
    row[LineCol::Spec] = name + "-size";
    row[LineCol::Remark] = name + "-note";
    row[LineCol::VocabItem] = name + "-w";
    return row;
}

inline QList<GridRow> makeView(const QString &names)
{
    QList<GridRow> view;
    for (const QString &n : names.split(','))
        view.append(namedRow(n));
    return view;
}

// The item names of the rows, joined by ",".
inline QString itemNames(const QList<GridRow> &view)
{
    QStringList names;
    for (const GridRow &row : view)
        names.append(row.value(LineCol::Item));
    return names.join(',');
}
