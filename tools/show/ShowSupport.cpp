/*
 * Sets up a throwaway program for the launchers. ShowFolder applies the locale, font and keys,
 * installs a program folder in its temporary directory and opens the main database, and records
 * whether that worked in ok_. sampleLine builds grid rows, and addLeaves mirrors document paths
 * into a window's tree view.
 */
#include "ShowSupport.h"

#include "platform/keys/FocusMarks.h"
#include "platform/keys/TextKeys.h"
#include "platform/tree/TreeView.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

ShowFolder::ShowFolder()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::Taiwan));
    // The program's own font and keys, as it sets them at start-up.
    QApplication::setFont(QFont(QStringLiteral("AR PL UMing TW"), 9));
    installTextKeys();
    installFocusMarks();
    qputenv("VOSK_HOME", dir_.path().toUtf8());
    QString error;
    // OpenMainDb runs only if the install succeeded, because of the && short-circuit.
    ok_ = ProgramFolder::install(dir_.path(), QStringLiteral("show-only"), &error) && OpenMainDb();
    Shared.UserRights = 0x0FFF;
    Shared.CurrentUserName = QStringLiteral("王小明");
}

void ShowFolder::clearVocabulary()
{
    for (const char *table : {"別", "種", "k2a", "t2w", "w2d"})
        Shared.MainDb.execute(QStringLiteral("DELETE FROM %1").arg(sqlName(QString::fromUtf8(table))), {}, IgnoreDbError);
}

GridRow sampleLine(const QString &path, const QStringList &cells)
{
    GridRow r = emptyGridRow();
    r[LineCol::Path] = path;
    // Cells fill consecutive columns starting at Item; any columns past them keep the values
    // emptyGridRow gave.
    for (int i = 0; i < cells.size(); ++i)
        r[LineCol::Item + i] = cells[i];
    return r;
}

void addLeaves(frmQ &w, const QStringList &leaves)
{
    for (const QString &leaf : leaves) {
        QuoteNode *node = drive(w).doc().tree.ensurePath(RootName + PathSeparator + leaf);
        QList<QuoteNode *> missing;   // from the top down
        // Climbs from the leaf to the first node already in the view; prepending keeps parents
        // first, so after 客廳‧木作 has been added, adding 客廳‧油漆 adds only 油漆.
        for (QuoteNode *m = node; m && !w.tv->node(m->path()); m = m->parent)
            missing.prepend(m);
        for (QuoteNode *m : missing)
            w.tv->add(w.tv->node(m->parent->path()), m->name);
    }
}
