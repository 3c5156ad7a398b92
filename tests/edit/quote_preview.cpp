// Shows the quotation window over a sample program folder, for looking at it: a leaf
// 客廳‧木作 is shown and the 品名 editor of its first line is open, so that a line can
// be typed from the keyboard alone. quote_preview [RIGHTS]
#include "TestSupport.h"

#include "platform/tree/TreeView.h"
#include "quotation/editor/frmQ.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTableView>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::Taiwan));
    ProgramFolderFixture fx;
    if (!fx.ok())
        return 1;
    Dialogs::setHandler([](const Dialogs::Request &) { return Dialogs::Reply{Dialogs::Answer::No, {}}; });
    const Database &db = Shared.MainDb;
    db.execute(QStringLiteral("INSERT INTO \"別\" VALUES (1, '住宅')"));
    db.execute(QStringLiteral("INSERT INTO k2a VALUES ('住宅', '客廳', 1)"));
    db.execute(QStringLiteral("INSERT INTO \"種\" VALUES (1, '木作')"));
    db.execute(QStringLiteral("INSERT INTO t2w VALUES ('木作', '木地板', 1, '坪', 1000, 1.3)"));
    Shared.UserRights = qint16(argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 4095);
    Shared.CurrentUserName = QStringLiteral("王小明");

    frmQ w;
    w.showMaximized();
    QTimer::singleShot(300, &w, [&w] {
        // The tree as a user builds it with the tree menu: an area, then a kind.
        for (const auto &[key, command, name] :
             {std::tuple{QStringLiteral("Ｑ"), w.mAddA, QStringLiteral("客廳")},
              std::tuple{QStringLiteral("Ｑ‧客廳"), w.mAddT, QStringLiteral("木作")}}) {
            w.ShowNode(w.doc.tree.find(key));
            w.tv->select(key);
            command->trigger();
            w.lstAK->findItems(name, Qt::MatchExactly).first()->setSelected(true);
            w.mADakO->trigger();
        }
        // The press on 品名 of the first line.
        w.activateWindow();
        const QModelIndex cell = w.hfgQ->model()->index(0, 2);
        QTest::mouseClick(w.hfgQ->viewport(), Qt::LeftButton, {}, w.hfgQ->visualRect(cell).center());
    });
    return app.exec();
}
