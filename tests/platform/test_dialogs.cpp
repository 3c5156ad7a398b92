// The file dialogs as the user meets them: the real Qt dialog, not the test seam. The
// program's filters ("All Files (*.*)|*.*|...") must list every file under All Files,
// and a name saved without the chosen entry's extension takes it.
#include "platform/dialogs/Dialogs.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {

const QString DocumentFilter =
    QStringLiteral("All Files (*.*)|*.*|維斯克 檔案(*.vsk)|*.vsk|Text Files(*.txt)|*.txt");

// While alive, the dialogs are the real ones; the test environment's seam comes back after.
struct RealDialogs {
    RealDialogs() { Dialogs::setHandler(nullptr); }
    ~RealDialogs() { initTestEnvironment(); }
};

// The names the dialog's list shows, once the folder has been read.
QStringList listed(QFileDialog *dlg)
{
    auto *view = dlg->findChild<QListView *>(QStringLiteral("listView"));
    if (!view)
        return {};
    QStringList names;
    const QAbstractItemModel *m = view->model();
    for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
        names << m->index(r, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}

void typeNameAndAccept(const QString &name)
{
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(edit);
    edit->selectAll();
    typeIntoFocus(name);
    keyIntoFocus(Qt::Key_Return);
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void savedNameTakesTheChosenExtension_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("維斯克 檔案") << DocumentFilter << 2 << "陳美玲住宅" << "陳美玲住宅.vsk";
        QTest::newRow("All Files adds none") << DocumentFilter << 1 << "陳美玲住宅" << "陳美玲住宅";
        QTest::newRow("Text Files") << DocumentFilter << 3 << "memo" << "memo.txt";
        QTest::newRow("its own extension stays") << DocumentFilter << 2 << "林宅.vsk" << "林宅.vsk";
        QTest::newRow("its own extension in capitals") << DocumentFilter << 2 << "林宅.VSK" << "林宅.VSK";
        // A dot in the name is no extension: the document must show under 維斯克 檔案.
        QTest::newRow("No.5 王宅") << DocumentFilter << 2 << "No.5 王宅" << "No.5 王宅.vsk";
        QTest::newRow("A.B 住宅") << DocumentFilter << 2 << "A.B 住宅" << "A.B 住宅.vsk";
        QTest::newRow("3.5F 陳宅") << DocumentFilter << 2 << "3.5F 陳宅" << "3.5F 陳宅.vsk";
        QTest::newRow("王宅v1.2") << DocumentFilter << 2 << "王宅v1.2" << "王宅v1.2.vsk";
        QTest::newRow("another entry's extension") << DocumentFilter << 2 << "林宅.txt" << "林宅.txt.vsk";
        QTest::newRow("dotted name under All Files") << DocumentFilter << 1 << "No.5 王宅" << "No.5 王宅";
        QTest::newRow("dotted workbook") << "MS Excel Files (*.xlsx)|*.xlsx" << 1 << "3.5F 陳宅" << "3.5F 陳宅.xlsx";
        QTest::newRow("a workbook") << "MS Excel Files (*.xlsx)|*.xlsx" << 1 << "報價" << "報價.xlsx";
        QTest::newRow("several patterns add none") << "Pictures|*.png;*.jpg" << 1 << "圖" << "圖";
    }
    void savedNameTakesTheChosenExtension()
    {
        QFETCH(QString, filter);
        QFETCH(int, filterIndex);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir dir;
        const RealDialogs real;
        bool shown = false;
        whenFileDialogShows([&](QFileDialog *dlg) {
            shown = true;
            QVERIFY(dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")));   // Qt's own dialog
            typeNameAndAccept(typed);
        });
        const QString path = Dialogs::saveFile(QString(), dir.path(), QString(), filter, filterIndex);
        QVERIFY(shown);
        QCOMPARE(path, dir.filePath(saved));
    }

    // The dialog asks before replacing the file that will really be written: the name
    // with the extension it takes, not the name as typed.
    void replacingAsksForTheCompletedName()
    {
        QTemporaryDir dir;
        QFile old(dir.filePath(QStringLiteral("No.5 王宅.vsk")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("0n\r\n");
        old.close();
        const RealDialogs real;
        QString asked;
        whenFileDialogShows([&](QFileDialog *) {
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box)
                    return;
                answer.stop();
                asked = box->text();
                box->button(QMessageBox::No)->click();
            });
            answer.start(10);
            typeNameAndAccept(QStringLiteral("No.5 王宅"));
        });
        QCOMPARE(Dialogs::saveFile(QString(), dir.path(), QString(), DocumentFilter, 2), QString());
        QVERIFY2(asked.contains(QStringLiteral("No.5 王宅.vsk")), qPrintable(asked));
    }

    // Choosing another entry in the dialog changes the extension a bare name takes.
    void changedEntryChangesTheExtension()
    {
        QTemporaryDir dir;
        const RealDialogs real;
        whenFileDialogShows([&](QFileDialog *dlg) {
            auto *types = dlg->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            QTest::keyClick(types, Qt::Key_Down);   // from 維斯克 檔案 to Text Files
            QCOMPARE(dlg->selectedNameFilter(), QStringLiteral("Text Files (*.txt)"));
            dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setFocus();
            typeNameAndAccept(QStringLiteral("陳美玲住宅"));
        });
        QCOMPARE(Dialogs::saveFile(QString(), dir.path(), QString(), DocumentFilter, 2),
                 dir.filePath(QStringLiteral("陳美玲住宅.txt")));
    }

    // A document saved without an extension is found again under All Files, and only there.
    void allFilesListsEveryFile()
    {
        QTemporaryDir dir;
        for (const char *name : {"陳美玲住宅", "林宅.vsk", "備忘.txt"}) {
            QFile f(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const RealDialogs real;
        QStringList underAll, underVsk;
        whenFileDialogShows([&](QFileDialog *dlg) {
            QTRY_COMPARE(listed(dlg).size(), 3);
            underAll = listed(dlg);
            dlg->selectNameFilter(dlg->nameFilters().at(1));
            QTRY_COMPARE(listed(dlg).size(), 1);
            underVsk = listed(dlg);
            dlg->selectNameFilter(dlg->nameFilters().at(0));
            QTRY_COMPARE(listed(dlg).size(), 3);
            typeNameAndAccept(QStringLiteral("陳美玲住宅"));
        });
        const QString path = Dialogs::openFile(QString(), dir.path(), QString(), DocumentFilter, 1);
        QCOMPARE(underAll, QStringList({"備忘.txt", "林宅.vsk", "陳美玲住宅"}));
        QCOMPARE(underVsk, QStringList{"林宅.vsk"});
        QCOMPARE(path, dir.filePath(QStringLiteral("陳美玲住宅")));
    }
};

VOSK_TEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
