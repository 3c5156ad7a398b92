// Shows the quotation window over a sample program folder, for looking at it: a leaf
// 客廳‧木作 is shown and the 品名 editor of its first line is open, so that a line can
// be typed from the keyboard alone. show_typing [RIGHTS]
#include "ShowSupport.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/tree/TreeView.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "shell/SharedState.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ShowFolder folder;
    if (!folder.ok())
        return 1;
    folder.clearVocabulary();
    Dialogs::setHandler([](const Dialogs::Request &) { return Dialogs::Reply{Dialogs::Answer::No, {}}; });
    const Database &db = Shared.MainDb;
    db.execute(QStringLiteral("INSERT INTO \"別\" VALUES (1, '住宅')"), {}, IgnoreDbError);
    db.execute(QStringLiteral("INSERT INTO k2a VALUES ('住宅', '客廳', 1)"), {}, IgnoreDbError);
    db.execute(QStringLiteral("INSERT INTO \"種\" VALUES (1, '木作')"), {}, IgnoreDbError);
    db.execute(QStringLiteral("INSERT INTO t2w VALUES ('木作', '木地板', 1, '坪', 1000, 1.3)"), {}, IgnoreDbError);
    if (argc > 1)
        Shared.UserRights = qint16(QString::fromLocal8Bit(argv[1]).toInt());

    frmQ w;
    w.showMaximized();
    QTimer::singleShot(300, &w, [&w] {
        // The tree as a user builds it with the tree menu: an area, then a kind.
        for (const auto &[key, command, name] :
             {std::tuple{QStringLiteral("Ｑ"), w.mAddA, QStringLiteral("客廳")},
              std::tuple{QStringLiteral("Ｑ‧客廳"), w.mAddT, QStringLiteral("木作")}}) {
            w.ShowNode(drive(w).doc().tree.find(key));
            w.tv->select(key);
            command->trigger();
            w.lstAK->findItems(name, Qt::MatchExactly).first()->setSelected(true);
            w.mADakO->trigger();
        }
        // The press on 品名 of the first line.
        w.activateWindow();
        const QModelIndex cell = w.hfgQ->model()->index(0, 2);
        const QPoint at = w.hfgQ->visualRect(cell).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, w.hfgQ->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.hfgQ->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w.hfgQ->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.hfgQ->viewport(), &release);
    });
    return app.exec();
}
