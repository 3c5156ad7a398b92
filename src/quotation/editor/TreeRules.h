#pragma once
// What the tree's context menu and its name picker offer for a node.
#include <QString>
#include <QStringList>

struct TreeMenuState {
    bool mAddA = false, mAddT = false;   // 新增區域, 新增工種
    bool mInsN = false, mInsA = false, mInsT = false;
    bool mDelN = false;
    bool mCal = false, mCalA = false;
};

// The entries for a right press on a node at `depth` (0 the root). `rootAlone`: the tree
// holds the root only. `insA`/`insT`: the insert entries' states before the press, kept
// at the root where the insert menu is disabled anyway.
TreeMenuState TreeMenuEnabling(int depth, bool kindsOnly, bool rootAlone, bool insA = false,
                               bool insT = false);

inline const QString PickerTypeOwn = QStringLiteral("???...");

// The picker's list: "???..." first in add mode, then the vocabulary names in their
// order without the names already present (`taken`: the node's children in add mode,
// its siblings and itself in insert mode), without repeats and without names that
// cannot be node names.
QStringList PickerCandidates(const QStringList &vocabulary, const QStringList &taken,
                             bool addMode);
