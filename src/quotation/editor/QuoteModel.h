#pragma once
// The quotation as it lives in memory: the tree of areas and work kinds, the line
// buffer hfgB and the view hfgQ with its state. The window mirrors this into its tree
// and grid widgets; nothing here knows about widgets.
#include "quotation/editor/LineBuffer.h"
#include "quotation/editor/QuoteTree.h"

class QuoteModel {
public:
    QuoteModel();

    QuoteTree tree;
    LineBuffer hfgB;
    // The view's data rows (data row r is hfgQ[r - 1]); never fewer than one.
    QList<GridRow> hfgQ;

    QString ShownPath = RootName;   // the caption of lbPath
    QString SelectedKey;            // node last passed to ShowNode (or read by a tree press)
    QString SelectedPath;
    QString SelectedIndexKey;       // the node SelectedIndex names (drill-down starts there)
    bool SelectedIsLeaf = false;    // the shown node was a leaf: its view is stored back
    bool ViewHasLines = false;
    bool KindsOnly = false;

    // Stores the leaf shown until now (its block, or no block when its view holds no
    // line) and fills the view for the node. Rebuilds only when the node's path differs
    // from the shown path; returns true when it did.
    bool ShowNode(QuoteNode *node);
    // ShowNode on the root: the buffer holds every line, the view shows them all.
    bool CommitView();
    // The buffer's rows as CommitView would leave them, with the view left as it is.
    QList<GridRow> committedLines() const;
    // Appends to the view the lines of every leaf at or below the node.
    void LstNd(const QuoteNode *node);
    bool getD(const QString &leafPath) const { return hfgB.hasBlock(leafPath); }
    // Drops trailing empty rows (data row 1 stays) and sets ViewHasLines.
    void TrimEmptyRows();
    // The node below `from` whose full path is `path`; nullptr when none (drill-down).
    QuoteNode *GetL(const QuoteNode *from, const QString &path) const;

    // View cells, rows from 1; a cell outside the view reads "".
    QString GTxM(int row, int col) const;
    void SetCellText(int row, int col, const QString &text);
    // One empty data row.
    void clearView();
    // The view holds a line: a row with any of its cells 2-12 filled.
    bool viewHoldsLines() const;

    // --- tree editing ---
    // Adds the names as children of S after its last child. The first name's node
    // becomes the shown node without a rebuild: when S is a leaf whose view holds lines
    // and `moveLines` is set, S's buffer rows take the new path and the view keeps them;
    // otherwise the view is cleared. A first node of kinds under the root alone sets
    // KindsOnly. Returns the first new node. The names must be valid and new (checked
    // by the caller through nameProblem).
    QuoteNode *addNodes(QuoteNode *s, const QStringList &names, bool forKinds, bool moveLines);
    // Inserts the names in front of S, in list order. Returns the new nodes.
    QList<QuoteNode *> insertNodes(QuoteNode *s, const QStringList &names);
    // Removes S with its subtree and the lines of its leaves. When the view showed S or
    // a node below it, S's parent is shown. Clears KindsOnly when the root is left alone.
    // Returns the node shown afterwards (the one the tree must select), or nullptr when
    // the shown node stays.
    QuoteNode *deleteNode(QuoteNode *s);

    // A new, empty area document: root alone, empty buffer and view, shown path "Ｑ".
    void reset();
};

// Whether a typed node name can be added among `siblings` (names already there):
// empty when it can, else the message that refuses it.
QString nameProblem(const QString &name, const QStringList &siblings);
