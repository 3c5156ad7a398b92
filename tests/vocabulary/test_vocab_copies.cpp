// Two copies of the program on one main database store the vocabulary at the same moment,
// round after round: each page's 套用 (areas, work items, add-ons, the pick lists stored at
// close, the order of the kind list) and 加入詞庫 of the same lines with costs of their own.
// None is refused: each store waits its turn. Both copies' changes are stored, and each
// item name is stored once per kind, with an order number of its own. The copies are
// separate processes: this program started again with VOSK_COPY set.
#include "TestSupport.h"

#include "quotation/editor/LineGrid.h"
#include "quotation/editor/VocabularyAppend.h"
#include "platform/dialogs/LockWaitWindow.h"
#include "platform/grid/FlexGrid.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"
#include "vocabulary/Vocabulary.h"
#include "vocabulary/frmEng.h"

#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <QProcess>
#include <QSet>

namespace {

constexpr int Copies = 2;
constexpr int Rounds = 6;
constexpr int AddedLines = 60;
const QString Category = QStringLiteral("住宅");
const QString Kind = QStringLiteral("木作");
const QString Item = QStringLiteral("木門");

QString mark(const char *what, int copy, int round)
{
    return QStringLiteral("%1%2-%3").arg(QString::fromUtf8(what)).arg(copy).arg(round);
}

// The lines of a quotation leaf that 加入詞庫 adds: 項目001 ... with the copy's own cost.
QList<GridRow> addedLines(int copy)
{
    QList<GridRow> view;
    for (int i = 1; i <= AddedLines; ++i) {
        GridRow row = emptyGridRow();
        row[LineCol::Item] = QStringLiteral("項目%1").arg(i, 3, 10, QLatin1Char('0'));
        row[LineCol::Unit] = QStringLiteral("式");
        row[LineCol::Cost] = QString::number(copy == 1 ? 100 : 120);
        view << row;
    }
    return view;
}

QStringList column(const QString &sql, const QVariantList &params = {})
{
    QStringList values;
    for (const QStringList &row : readTable(sql, params))
        values << row.value(0);
    return values;
}

} // namespace

// One copy: stores every page, round after round, as its windows' 套用 store them (the
// list as the window read it, and the list as it shows it with this copy's entry added).
class CopyStores : public QObject {
    Q_OBJECT

private slots:
    void storesItsChanges()
    {
        const int n = qEnvironmentVariableIntValue("VOSK_COPY");
        const QString home = ProgramFolder::path();
        QVERIFY(OpenMainDb());
        const Database &db = Shared.MainDb;
        QFile ready(QStringLiteral("%1/ready%2").arg(home).arg(n));
        QVERIFY(ready.open(QIODevice::WriteOnly));
        ready.close();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home + QStringLiteral("/go")), 60000);

        for (int round = 1; round <= Rounds; ++round) {
            DbError e;
            QStringList kept;
            const QStringList areas = ReadAreas(db, Category, &e);
            QVERIFY2(StoreAreas(db, Category, areas, areas + QStringList{mark("區", n, round)}, true, &kept, &e),
                     qPrintable(e.description));

            const QList<WorkItemRow> items = ReadWorkItems(db, Kind, &e);
            QVERIFY2(StoreWorkItems(db, Kind, items, items + QList<WorkItemRow>{{mark("項", n, round), "式", "10", "1.2"}},
                                    {}, &kept, &e),
                     qPrintable(e.description));

            const QList<AddOnRow> addOns = ReadAddOns(db, Item, &e);
            QVERIFY2(StoreAddOns(db, Item, addOns, addOns + QList<AddOnRow>{{mark("加成", n, round), "5"}}, &kept, &e),
                     qPrintable(e.description));

            QList<QStringList> lists;
            for (const LookupListDef &def : LookupLists())
                lists << ReadColumn(db, def.table, def.valueColumn, def.orderColumn, &e);
            QList<QStringList> shown = lists;
            shown[0] << mark("單位", n, round);
            QVERIFY2(StoreLookupLists(db, lists, shown, &kept, &e), qPrintable(e.description));

            const NameListDef kinds = NameList(QStringLiteral("t"));
            const QStringList order = ReadColumn(db, kinds.table, kinds.nameColumn, kinds.orderColumn, &e);
            QStringList moved = order;
            MoveEntry(moved, int(moved.size()) - 1, -1);
            QVERIFY2(SaveListOrder(db, kinds, order, moved, &kept, &e), qPrintable(e.description));

            const VocabularyAppendResult added = AppendItemsToVocabulary(db, Kind, addedLines(n));
            QVERIFY2(added.ok && !added.cancelled, qPrintable(added.error));
            QCOMPARE(added.appended + added.present.size(), AddedLines);
        }
    }
};

class TestVocabCopies : public QObject {
    Q_OBJECT

private slots:
    void copiesStoreAtTheSameMomentAndKeepEachOthersChanges()
    {
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const Database &db = Shared.MainDb;
        for (const QString &sql : {QStringLiteral("INSERT INTO \"別\" VALUES (1, '住宅')"),
                                   QStringLiteral("INSERT INTO \"種\" VALUES (1, '木作'), (2, '油漆'), (3, '水電')"),
                                   QStringLiteral("INSERT INTO t2w VALUES ('木作', '木門', 2, '樘', 100, 1.5)")})
            QVERIFY(db.execute(sql, {}, IgnoreDbError));

        runCopiesAtOnce(fx, Copies);
        if (QTest::currentTestFailed())
            return;

        // Every change of both copies is stored, once.
        const QStringList areas = column(QStringLiteral("SELECT a FROM k2a WHERE k = ?"), {Category});
        const QStringList items = column(QStringLiteral("SELECT w FROM t2w WHERE t = ?"), {Kind});
        const QStringList addOns = column(QStringLiteral("SELECT d FROM w2d WHERE w = ?"), {Item});
        const QStringList units = column(QStringLiteral("SELECT u FROM u"));
        for (int n = 1; n <= Copies; ++n)
            for (int round = 1; round <= Rounds; ++round) {
                QCOMPARE(areas.count(mark("區", n, round)), 1);
                QCOMPARE(items.count(mark("項", n, round)), 1);
                QCOMPARE(addOns.count(mark("加成", n, round)), 1);
                QCOMPARE(units.count(mark("單位", n, round)), 1);
            }
        // 加入詞庫: each name once in the kind, with one copy's cost, and order numbers of
        // its own; the kind's other items are all there.
        QCOMPARE(items.count(Item), 1);
        for (const QStringList &row : readTable(QStringLiteral("SELECT w, COUNT(*), MIN(c), MAX(c) FROM t2w "
                                                               "WHERE t = ? GROUP BY w"), {Kind})) {
            QVERIFY2(row.value(1) == "1", qPrintable(row.join(' ')));
            if (row.value(0).startsWith(QStringLiteral("項目")))
                QVERIFY2(row.value(2) == "100" || row.value(2) == "120", qPrintable(row.join(' ')));
        }
        QCOMPARE(items.size(), 1 + Copies * Rounds + AddedLines);
        const QStringList sorts = column(QStringLiteral("SELECT sort FROM t2w WHERE t = ?"), {Kind});
        QCOMPARE(QSet<QString>(sorts.cbegin(), sorts.cend()).size(), sorts.size());
        // The kind list was only reordered: its names are those it had.
        QStringList kinds = column(QStringLiteral("SELECT t FROM \"種\""));
        kinds.sort();
        QCOMPARE(kinds, (QStringList{QStringLiteral("木作"), QStringLiteral("水電"), QStringLiteral("油漆")}));
    }

    // A store that waits for another copy shows the wait; 取消 stops it with nothing told
    // and nothing stored: 套用 stays enabled with the changes on screen, and a close stays
    // open. Once the other copy is done, 套用 stores them.
    void aStoreWhoseWaitIsCancelledKeepsItsChanges()
    {
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const Database &db = Shared.MainDb;
        QVERIFY(db.execute(QStringLiteral("INSERT INTO \"別\" VALUES (1, '住宅')"), {}, IgnoreDbError));
        QVERIFY(db.execute(QStringLiteral("INSERT INTO k2a VALUES ('住宅', 'a1', 1), ('住宅', 'a2', 2)"), {}, IgnoreDbError));
        Shared.UserRights = 0x0FFF;
        auto *w = new frmEng;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QPointer<frmEng> alive(w);
        w->hfgA[0]->setCurrentCell(0, 0);
        QTest::mouseClick(w->cmdDnA, Qt::LeftButton);
        QVERIFY(w->cmAp->isEnabled());
        const QString stored = QStringLiteral("SELECT a FROM k2a WHERE k = ? ORDER BY sort");

        OtherCopyLock other(db.fileName());
        int cancels = 0;
        QTimer user;
        connect(&user, &QTimer::timeout, this, [&] {
            if (QDialog *wait = LockWaitWindow::shown(); wait && wait->isVisible() && !wait->property("pressed").toBool()) {
                wait->setProperty("pressed", true);
                ++cancels;
                QTest::mouseClick(wait->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
            }
        });
        user.start(20);
        {
            DialogScript script;   // nothing is told
            QTest::mouseClick(w->cmAp, Qt::LeftButton);
            QCOMPARE(cancels, 1);
            QVERIFY(w->cmAp->isEnabled());
            QCOMPARE(w->areas(), (QStringList{"a2", "a1"}));
            QCOMPARE(column(stored, {Category}), (QStringList{"a1", "a2"}));
            // The close stores the pick lists: cancelled, the window stays.
            w->close();
            QCOMPARE(cancels, 2);
            QVERIFY(alive && w->isVisible());
            QVERIFY(script.verify());
        }
        user.stop();
        other.release();
        QTest::mouseClick(w->cmAp, Qt::LeftButton);
        QVERIFY(!w->cmAp->isEnabled());
        QCOMPARE(column(stored, {Category}), (QStringList{"a2", "a1"}));
        w->close();
        QTRY_VERIFY(!alive);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    initTestEnvironment();
    QTEST_SET_MAIN_SOURCE_PATH
    int rc = 0;
    if (qEnvironmentVariableIsSet("VOSK_COPY")) {
        CopyStores copy;
        rc = QTest::qExec(&copy, argc, argv);
    } else {
        TestVocabCopies tc;
        rc = QTest::qExec(&tc, argc, argv);
    }
    Shared = SharedState{};
    return rc;
}

#include "test_vocab_copies.moc"
