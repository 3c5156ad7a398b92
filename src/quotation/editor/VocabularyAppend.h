#pragma once
// Adding the item names of the lines in view to the vocabulary's work items (t2w) under
// the work kind shown, with each line's unit, cost and ratio.
#include "quotation/editor/LineGrid.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;
struct DbError;

// The work kind of a shown path: its last "‧" component.
QString KindOfPath(const QString &shownPath);

// The command is offered wherever lines are edited: a leaf below the root, whether it
// is a work kind (at any level) or an area. An area's name serves as the kind: the item
// list of a path looks up every name on it, so items stored under an area's name are
// offered again in that area's leaf.
bool VocabularyAppendOffered(const QString &shownPath, bool leafShown);

// The kind already has an item of exactly this name, case included (false with `error`
// set when the vocabulary cannot be read).
bool hasw(const Database &db, const QString &item, const QString &kind, DbError *error);

struct VocabularyAppendResult {
    QStringList present;   // names the kind already had, in line order, once per line
    int appended = 0;
    bool ok = true;        // false: a row could not be read or written (the rows before stay)
    bool cancelled = false;   // the user stopped a wait for another copy: the rows before stay
    QString error;         // the engine's number and text, as failureText shows them
    int errorNumber = 0;
};
// Appends every line with an item name that the kind does not have yet; order numbers
// follow the kind's highest (1 for a kind without items), at most 32767. Each line's check,
// order number and insert are done together under the write lock, so that two copies
// adding at once store each name once, with order numbers of their own.
VocabularyAppendResult AppendItemsToVocabulary(const Database &db, const QString &kind,
                                               const QList<GridRow> &view);

// The count label of frmAddw after a run: "總共加入3筆".
QString AppendCountText(int appended);
