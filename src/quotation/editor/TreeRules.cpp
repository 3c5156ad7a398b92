/*
 * Works out, from a node's depth and the tree's state, which entries the tree's context menu
 * enables, and builds the name picker's list from a vocabulary.
 */
#include "quotation/editor/TreeRules.h"
#include "quotation/editor/QuoteModel.h"

#include <QSet>

TreeMenuState TreeMenuEnabling(int depth, bool kindsOnly, bool rootAlone, bool insA, bool insT)
{
    TreeMenuState m;
    const bool root = depth == 0;
    m.mDelN = m.mInsN = !root;
    if (root) {
        m.mAddA = !kindsOnly;
        // At the root, kinds can still be added to an empty tree even when areas could be too.
        m.mAddT = kindsOnly || rootAlone;
        m.mInsA = insA;
        m.mInsT = insT;
    } else {
        m.mAddA = false;
        m.mAddT = true;
        // An area can be inserted only beside a first-level node, and only while the tree does not
        // hold kinds alone.
        m.mInsA = depth == 1 && !kindsOnly;
        m.mInsT = depth > 1 || kindsOnly;
    }
    m.mCal = !rootAlone;
    m.mCalA = m.mCal && !kindsOnly;
    return m;
}

QStringList PickerCandidates(const QStringList &vocabulary, const QStringList &taken,
                             bool addMode)
{
    QStringList out;
    if (addMode)
        out << PickerTypeOwn;
    QSet<QString> seen(taken.begin(), taken.end());
    for (const QString &name : vocabulary) {
        // With no siblings given, nameProblem refuses only names that are invalid in themselves;
        // duplicates are left to `seen`.
        if (name.isEmpty() || seen.contains(name) || !nameProblem(name, {}).isEmpty())
            continue;
        seen.insert(name);
        out << name;
    }
    return out;
}
