// Shows the vocabulary window over a sample vocabulary in a temporary program folder:
// show_vocabulary [TAB | em]
#include "ShowSupport.h"

#include "shell/SharedState.h"
#include "vocabulary/frmEm.h"
#include "vocabulary/frmEng.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ShowFolder folder;
    if (!folder.ok())
        return 1;
    // The vocabulary is emptied first, so only the sample rows below appear in the window.
    folder.clearVocabulary();
    const Database &db = Shared.MainDb;
    db.execute(QStringLiteral("INSERT INTO \"別\" VALUES (1, '住宅'), (2, '商業空間'), (3, '辦公室')"), {}, IgnoreDbError);
    // Adds 27 areas, 區域1 to 區域27, all under 住宅, with sort values 1 to 27.
    for (int i = 1; i <= 27; ++i)
        db.execute(QStringLiteral("INSERT INTO k2a VALUES ('住宅', ?, ?)"), {QStringLiteral("區域%1").arg(i), i}, IgnoreDbError);
    db.execute(QStringLiteral("INSERT INTO \"種\" VALUES (1, '木作工程'), (2, '油漆工程'), (3, '水電工程')"), {}, IgnoreDbError);
    db.execute(QStringLiteral("INSERT INTO t2w VALUES ('木作工程', '天花板 平釘', 2, '坪', 3200, 1.3), "
                              "('木作工程', '隔間牆 雙面封板', 3, '尺', 1800, 1.25), "
                              "('木作工程', '系統櫃', 4, '尺', 5200, 1.2)"), {}, IgnoreDbError);
    // Adds two details, both under 天花板 平釘, which the t2w rows above define.
    db.execute(QStringLiteral("INSERT INTO w2d VALUES ('天花板 平釘', '矽酸鈣板', 300, 2), ('天花板 平釘', '造型', 800, 3)"), {}, IgnoreDbError);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("0");
    if (mode == QLatin1String("em")) {
        Shared.EmListKind = QStringLiteral("k");
        frmEm em;
        em.LsM->setCurrentRow(1);
        // A zero-delay timer clicks cmdEdit once em.exec() has started its event loop, with row 1
        // current.
        QTimer::singleShot(0, em.cmdEdit, &QPushButton::click);
        return em.exec();
    }
    frmEng w;
    w.show();
    // toInt gives 0 for anything that is not a number, so the default or an unknown word shows the
    // first tab.
    w.Tab1->setCurrentIndex(mode.toInt());
    return app.exec();
}
