// Opens the quotation window on a temporary program folder with a small document, for a
// look at its layout (screenshots).
#include "platform/tree/TreeView.h"
#include "quotation/editor/frmQ.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QTemporaryDir>

// Puts the cells in the columns from LineCol::Item on, one after another, so every list below must
// follow that column order; columns not given keep their emptyGridRow value.
static GridRow line(const QString &path, const QStringList &cells)
{
    GridRow r = emptyGridRow();
    r[LineCol::Path] = path;
    for (int i = 0; i < cells.size(); ++i)
        r[LineCol::Item + i] = cells[i];
    return r;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The program folder goes into a temporary directory named by VOSK_HOME; without it and the
    // main database, no window opens.
    QTemporaryDir dir;
    qputenv("VOSK_HOME", dir.path().toUtf8());
    QString error;
    if (!ProgramFolder::install(dir.path(), QStringLiteral("show-only"), &error) || !OpenMainDb())
        return 1;
    Shared.UserRights = 0x0FFF;
    Shared.CurrentUserName = QStringLiteral("王小明");

    frmQ w;
    const QStringList leaves = {"客廳‧木作", "客廳‧油漆", "臥室‧油漆", "臥室‧水電"};
    QList<GridRow> rows;
    for (const QString &leaf : leaves) {
        QuoteNode *node = w.doc.tree.ensurePath(QStringLiteral("Ｑ‧") + leaf);
        QList<QuoteNode *> missing;   // from the top down
        // Walks up from the new node to the first node the tree view already holds, prepending
        // each one so parents are added before children. For 客廳‧油漆 only its own node is added,
        // because 客廳 came in with 客廳‧木作.
        for (QuoteNode *m = node; m && !w.tv->node(m->key); m = m->parent)
            missing.prepend(m);
        for (QuoteNode *m : missing)
            w.tv->add(m->parent->key, m->key, m->name);
    }
    const QString k1 = QStringLiteral("Ｑ‧客廳‧木作"), k2 = QStringLiteral("Ｑ‧客廳‧油漆"),
                  k3 = QStringLiteral("Ｑ‧臥室‧油漆");
    // 臥室‧水電 gets no line. Each amount is quantity times price, 8 × 4500 = 36000 for the cabinets.
    rows << line(k1, {"天花板", "平頂", "坪", "1", "3000", "3000", "2000", "2000", "1.5", "", "天花板"})
         << line(k1, {"木作櫃", "系統", "尺", "8", "4500", "36000", "3000", "24000", "1.5", "含門片", "木作櫃"})
         << line(k2, {"牆面", "乳膠漆", "坪", "12", "1000", "12000", "700", "8400", "1.43", "", "牆面"})
         << line(k3, {"牆面", "乳膠漆", "坪", "9", "1000", "9000", "700", "6300", "1.43", "含批土", "牆面"});
    w.doc.hfgB.setRows(rows);
    w.doc.ShownPath = QStringLiteral("OpenFile");
    w.CommitView();
    w.tv->expandAll();
    w.showMaximized();
    return app.exec();
}
