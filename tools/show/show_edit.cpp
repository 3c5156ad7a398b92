// Opens the quotation window on a temporary program folder with a leaf of a few lines
// and an editor open on it, for a look at the editors (screenshots): "list" opens the
// item list under the 品名 box, "number" the number box on a 數量 cell.
#include "ShowSupport.h"

#include "platform/tree/TreeView.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("list");
    ShowFolder folder;
    if (!folder.ok())
        return 1;
    const QStringList items = {"木地板", "天花板", "木作櫃", "隔間牆", "踢腳板", "線板"};
    int sort = 0;
    for (const QString &item : items)
        Shared.MainDb.insertRow("t2w", {QStringLiteral("木作"), item, ++sort, QStringLiteral("坪"),
                                        1000 + 100 * sort, 1.3}, IgnoreDbError);

    frmQ w;
    const QString leaf = QStringLiteral("Ｑ‧客廳‧木作");
    QuoteNode *node = drive(w).doc().tree.ensurePath(leaf);
    w.tv->add(w.tv->add(w.tv->node(RootName), node->parent->name), node->name);
    w.tv->expandAll();
    w.showMaximized();

    QTimer::singleShot(300, &w, [&] {
        w.tv->select(leaf);
        w.ShowNode(node);
        auto press = [&](int row, int col) {
            const QModelIndex i = w.hfgQ->model()->index(row - 1, col);
            QMouseEvent e(QEvent::MouseButtonPress, w.hfgQ->visualRect(i).center(),
                          w.hfgQ->viewport()->mapToGlobal(w.hfgQ->visualRect(i).center()),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w.hfgQ->viewport(), &e);
        };
        auto pick = [&](int row, const QString &item) {
            press(row, LineCol::Item);
            w.c->click();
            emit w.Ls->itemClicked(w.Ls->findItems(item, Qt::MatchExactly).first());
        };
        pick(1, QStringLiteral("木地板"));
        pick(2, QStringLiteral("天花板"));
        pick(3, QStringLiteral("木作櫃"));
        if (what == QStringLiteral("number")) {
            press(2, LineCol::Qty);
            w.txt->setText(QStringLiteral("12"));
        } else {
            press(4, LineCol::Item);
            w.c->click();
        }
    });
    return app.exec();
}
