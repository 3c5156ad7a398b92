// The quotation window's document commands driven as a user: saving, opening, save as,
// a new quotation with its save question, the recent entries and Of.ini, the autosave
// ticks, and saves that fail without losing the quotation.
#include "common/Numbers.h"
#include "platform/textfile/TextFile.h"
#include "platform/tree/TreeView.h"
#include "quotation/editor/frmPe.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "QuoteWindowFixture.h"
#include "quotation/files/QuoteDocument.h"
#include "shell/Config.h"
#include "shell/SharedState.h"
#include "TestSupport.h"
#include "WriteFailures.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>

using Dialogs::Answer;
using Dialogs::Buttons;
using Dialogs::Icon;

static QString P(const QString &dotted)
{
    return QString(dotted).replace(QLatin1Char('.'), QChar(0x2027));
}

// A document in the file's own words: tree paths and grid rows ("path|item|...").
// Writes a document's bytes as another program left them; false when it cannot.
static bool writeDocument(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A document's text as the program writes it: code page 950, or UTF-8 with a byte-order
// mark when a character does not fit.
static QByteArray documentText(const QStringList &lines)
{
    const QString text = lines.join("\r\n") + "\r\n";
    const std::optional<QByteArray> big5 = TextFile::toCp950(text);
    return big5 ? *big5 : "\xEF\xBB\xBF" + text.toUtf8();
}

static QByteArray documentBytes(const QStringList &tree, const QStringList &grid)
{
    QStringList lines = {"0n", "[Title]", "新客戶", "", "", "", "1100105_", "", "110/01/05", "", "[Tree]"};
    lines << tree << "" << "[Grid]" << grid << "";
    return documentText(lines);
}

// The same with a page end: the [D&L] lines (design fee, supervision fee, totals, check
// boxes) after five empty remarks.
static QByteArray documentBytes(const QStringList &tree, const QStringList &grid, const QStringList &feesAndTotals)
{
    QStringList lines = {"0n", "[Title]", "新客戶", "", "", "", "1100105_", "", "110/01/05", "", "[Tree]"};
    lines << tree << "" << "[Grid]" << grid << "" << "[PageEndPs]" << "" << "" << "" << "" << "" << ""
          << "[D&L]" << feesAndTotals;
    return documentText(lines);
}

static const QString Filter =
    QStringLiteral("All Files (*.*)|*.*|維斯克 檔案(*.vsk)|*.vsk|Text Files(*.txt)|*.txt");

class TestQuoteFilesWindow : public QObject {
    Q_OBJECT

    QuoteWindowFixture window;
    std::unique_ptr<ProgramFolderFixture> &fx = window.fx;
    std::unique_ptr<frmQ> &w = window.w;
    QString docs;   // the document folder

    void open()
    {
        window.open(0x0FFF);
        docs = window.useDocFolder();
    }

    void treePress(const QString &key, Qt::MouseButton button)
    {
        QTreeWidgetItem *item = w->tv->node(key);
        QVERIFY2(item, qPrintable(key));
        w->tv->scrollToItem(item);
        QTest::mouseClick(w->tv->viewport(), button, {}, w->tv->visualItemRect(item).center());
    }
    // The tree's menu on a node: 新增區域 or 新增工種, "???..." and the name typed.
    void addNode(const QString &parent, bool kind, const QString &name)
    {
        treePress(parent, Qt::RightButton);
        QVERIFY(w->mTV->isVisible());
        w->mTV->hide();
        (kind ? w->mAddT : w->mAddA)->trigger();
        QVERIFY(w->lstAK->isVisible());
        QListWidgetItem *typeOwn = w->lstAK->item(0);
        QCOMPARE(typeOwn->text(), QStringLiteral("???..."));
        QTest::mouseClick(w->lstAK->viewport(), Qt::LeftButton, {}, w->lstAK->visualItemRect(typeOwn).center());
        QTRY_VERIFY(w->mADakO->isEnabled());
        DialogScript script;
        script.expectInput(kind ? "請輸入名稱工種名稱" : "請輸入名稱區域名稱", name);
        w->mADakO->trigger();
        QVERIFY(script.verify());
    }
    void pressCell(int row, int col)
    {
        const QModelIndex i = w->hfgQ->model()->index(row - 1, col);
        w->hfgQ->scrollTo(i);
        QTest::mouseClick(w->hfgQ->viewport(), Qt::LeftButton, {}, w->hfgQ->visualRect(i).center());
    }
    // A line typed cell by cell into the shown leaf: item, 規格, unit, quantity, cost,
    // price and remark (the cost before the price, so that the price stays as typed).
    void typeLine(int row, const QStringList &cells)
    {
        const int cols[] = {LineCol::Item, LineCol::Spec, LineCol::Unit, LineCol::Qty,
                            LineCol::Cost, LineCol::Price, LineCol::Remark};
        for (int i = 0; i < cells.size(); ++i) {
            if (cells[i].isEmpty())
                continue;
            pressCell(row, cols[i]);
            typeIntoFocus(cells[i]);
        }
    }

    // A quotation with two areas, three leaves, four lines, header and page end, built
    // as the user builds it: the tree's menu, then lines typed into the grid.
    void fill(bool kindsOnly = false)
    {
        QStringList leaves;
        if (kindsOnly) {
            addNode(RootName, true, QStringLiteral("木作"));
            addNode(RootName, true, QStringLiteral("油漆"));
            leaves = {P("Ｑ.木作"), P("Ｑ.油漆")};
        } else {
            addNode(RootName, false, QStringLiteral("客廳"));
            addNode(RootName, false, QStringLiteral("臥室"));
            addNode(P("Ｑ.客廳"), true, QStringLiteral("木作"));
            addNode(P("Ｑ.客廳"), true, QStringLiteral("油漆"));
            addNode(P("Ｑ.臥室"), true, QStringLiteral("油漆"));
            leaves = {P("Ｑ.客廳.木作"), P("Ｑ.客廳.油漆"), P("Ｑ.臥室.油漆")};
        }
        QCOMPARE(drive(*w).doc().tree.leafPaths(), leaves);
        treePress(leaves[0], Qt::LeftButton);
        typeLine(1, {"天花板", "平頂", "坪", "1", "2000", "3000"});
        typeLine(2, {"木作櫃", "系統", "尺", "8", "3000", "4500", "含門片"});
        treePress(leaves[1], Qt::LeftButton);
        typeLine(1, {"牆面", "乳膠漆", "坪", "12", "700", "1000"});
        treePress(leaves.last(), Qt::LeftButton);
        typeLine(kindsOnly ? 2 : 1, {"牆面", "乳膠漆", "坪", "9", "700", "1000", "含批土"});
        w->CommitView();
        QCOMPARE(w->lbSumT->text(), QStringLiteral("60000"));
        w->txtCn->setText(QStringLiteral("林先生"));
        w->cbEcn->setEditText(QStringLiteral("林宅裝修"));
        w->cbSal->setEditText(QStringLiteral("王小明"));
        w->txtAddr->setText(QStringLiteral("台北市信義路一段1號"));
        PageEnd pe = w->frmPe->values();
        pe.remarks = {"工期約二十天", "", "保固一年", "", ""};
        pe.design = {Qt::Checked, "設計費", true, "60000", "0.1", "6000"};
        pe.supervision = {Qt::Unchecked, "監工費", false, "30", "1000", "30000"};
        pe.discount = "-500";
        w->frmPe->setValues(pe);   // outside an open: the totals are computed
    }

    struct Snapshot {
        QString title, file, customer, project, salesperson, address, number, date, path;
        QStringList leaves;
        QList<GridRow> lines;
        PageEnd pageEnd;
        bool kindsOnly;
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot() const
    {
        return {w->windowTitle(), drive(*w).DocFileName(), w->txtCn->text(), w->cbEcn->currentText(),
                w->cbSal->currentText(), w->txtAddr->text(), w->txtNo->text(), w->txtQD->text(),
                w->lbPath->text(), drive(*w).doc().tree.leafPaths(), drive(*w).doc().hfgB.rows(),
                w->frmPe->values(), drive(*w).doc().KindsOnly};
    }
    QStringList recent() const
    {
        QStringList out;
        for (QAction *a : w->mRF)
            if (a->isVisible())
                out << a->text();
        return out;
    }
    QStringList areaEntriesEnabled() const
    {
        QStringList out;
        for (QAction *a : w->AreaPrintEntries())
            out << (a->isEnabled() ? "1" : "0");
        return out;
    }
    QString savedAs(const QString &name)
    {
        const QString path = QDir::isAbsolutePath(name) ? name : docs + '/' + name;
        DialogScript script;
        script.expectSaveFile(path);
        w->mSaveAs->trigger();
        script.verify();
        return path;
    }

private slots:
    void cleanup()
    {
        window.close();
    }

    void saveThenOpenGivesTheSameWindow()
    {
        open();
        fill();
        const QString path = savedAs(QStringLiteral("林宅.vsk"));
        QCOMPARE(drive(*w).DocFileName(), path);
        QCOMPARE(w->windowTitle(), QStringLiteral("報價系統\t- ") + path);
        QCOMPARE(recent(), QStringList{path});
        const Snapshot saved = snapshot();
        QCOMPARE(saved.pageEnd.total, QStringLiteral("66000"));   // 合計 60000 and the design fee

        {   // a new quotation after the question, asked for a change made since the save
            w->txtAddr->setText(QStringLiteral("台北市信義路一段2號"));
            DialogScript script;
            script.expectMessage("是否存檔?", Answer::No)
                .withIcon(Icon::Question).withButtons(Buttons::YesNoCancel).withCaption("Vosk III");
            w->mNew->trigger();
            script.verify();
        }
        QCOMPARE(w->windowTitle(), QStringLiteral("報價系統\t- 新報價單"));
        QCOMPARE(drive(*w).doc().tree.leafPaths(), QStringList{RootName});
        QCOMPARE(drive(*w).doc().hfgB.rows(), QList<GridRow>{emptyGridRow()});
        QCOMPARE(w->txtCn->text(), QStringLiteral("新客戶"));
        QCOMPARE(w->cbSal->currentText(), QString());
        QCOMPARE(drive(*w).DocFileName(), QString());
        QCOMPARE(w->frmPe->values().remarks, QStringList(5));
        QCOMPARE(w->frmPe->txtOff->text(), QString());
        QCOMPARE(w->frmPe->cbTax->currentText(), QStringLiteral("5%"));

        Shared.MainDb.execute(
            R"(insert into "客戶" ("客戶名稱", "電話1", "公司傳真", "連絡人") values (?, ?, ?, ?))",
            {QStringLiteral("林先生"), QStringLiteral("02;27001234"), QStringLiteral("02;27005678"),
             QStringLiteral("林太太")}, IgnoreDbError);
        DialogScript script;
        script.expectOpenFile(path);
        w->mOpen->trigger();
        script.verify();
        const Dialogs::Request &asked = script.seen().first();
        QCOMPARE(asked.folder, docs);
        QCOMPARE(asked.filter, Filter);
        QCOMPARE(asked.filterIndex, 2);
        QCOMPARE(asked.defaultText, QString());

        QCOMPARE(snapshot(), saved);
        QCOMPARE(drive(*w).doc().hfgQ.size(), 4);
        QCOMPARE(w->tv->nodeCount(), 6);
        QVERIFY(w->tv->node(RootName)->isExpanded());
        QCOMPARE(TreeView::fullPath(w->tv->selectedNode()), RootName);
        QCOMPARE(w->lbCtel->text(), QStringLiteral("02 27001234"));
        QCOMPARE(w->lbConn->text(), QStringLiteral("林太太"));
        QCOMPARE(Shared.HeaderFax, QStringLiteral("02 27005678"));
        QCOMPARE(recent(), QStringList{path});
        QVERIFY(!w->frmPe->docLoading());

        // Reopened after the customer's record changed: the numbers show as they print,
        // and an area code alone is no number.
        const struct {
            const char *phone, *fax, *shownPhone, *shownFax;
        } pairs[] = {
            {"02;", "02;27005678", "", "02 27005678"},
            {"02;27001234", "037;", "02 27001234", ""},
            {";27001234", "", "27001234", ""},
        };
        for (const auto &p : pairs) {
            Shared.MainDb.execute(R"(update "客戶" set "電話1" = ?, "公司傳真" = ? where "客戶名稱" = ?)",
                                  {QString::fromUtf8(p.phone), QString::fromUtf8(p.fax), QStringLiteral("林先生")},
                                  IgnoreDbError);
            DialogScript again;   // the quotation as opened: nothing to ask
            w->mRF[0]->trigger();
            QVERIFY(again.verify());
            QCOMPARE(w->lbCtel->text(), QString::fromUtf8(p.shownPhone));
            QCOMPARE(Shared.HeaderPhone, QString::fromUtf8(p.shownPhone));
            QCOMPARE(Shared.HeaderFax, QString::fromUtf8(p.shownFax));
        }

        // saved again unchanged, the file keeps its bytes
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        savedAs(QStringLiteral("林宅.vsk"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void openingReplacesKindsOnlyAndCustomer()
    {
        open();
        fill(true);
        QCOMPARE(areaEntriesEnabled(), QStringList(8, "0"));
        const QString kinds = savedAs(QStringLiteral("工種.vsk"));
        {
            DialogScript script;   // saved: nothing to ask
            w->mNew->trigger();
            QVERIFY(script.verify());
        }
        QCOMPARE(areaEntriesEnabled(), QStringList(8, "1"));
        fill();
        w->lbCtel->setText("舊電話");
        w->lbConn->setText("舊聯絡人");
        const QString areas = savedAs(QStringLiteral("區域.vsk"));

        DialogScript script;
        w->mRF[1]->trigger();   // the kinds-only document, from the recent list
        script.verify();
        QCOMPARE(drive(*w).DocFileName(), kinds);
        QVERIFY(drive(*w).doc().KindsOnly);
        QCOMPARE(areaEntriesEnabled(), QStringList(8, "0"));
        QCOMPARE(w->lbCtel->text(), QString());   // no such customer
        QCOMPARE(w->lbConn->text(), QString());
        QCOMPARE(recent(), QStringList({kinds, areas}));

        // a kind line the program does not know keeps the state the window had
        QStringList lines;
        QVERIFY(TextFile::readLines(areas, &lines));
        lines[0] = "9";
        QVERIFY(TextFile::writeLines(areas, lines));
        w->mRF[1]->trigger();
        script.verify();
        QVERIFY(drive(*w).doc().KindsOnly);
        QCOMPARE(drive(*w).doc().tree.leafPaths().size(), 3);
    }

    void saveCommandStartsWhereTheDocumentIs()
    {
        open();
        fill();
        const QString path = docs + "/sub/甲.vsk";
        QDir().mkpath(docs + "/sub");
        DialogScript script;
        script.expectSaveFile(path);
        w->mSaveF->trigger();
        script.expectSaveFile(path);
        w->mSaveF->trigger();
        script.verify();
        QCOMPARE(script.seen()[0].folder, docs);
        QCOMPARE(script.seen()[0].defaultText, QString());
        QCOMPARE(script.seen()[0].filter, Filter);
        QCOMPARE(script.seen()[0].filterIndex, 2);
        QCOMPARE(script.seen()[1].folder, docs + "/sub");
        QCOMPARE(script.seen()[1].defaultText, QStringLiteral("甲.vsk"));
        QCOMPARE(drive(*w).DocFileName(), path);
        QVERIFY(QFile::exists(path));
    }

    void cancelledDialogsChangeNothing()
    {
        open();
        fill();
        const QString path = savedAs("a.vsk");
        w->txtAddr->setText(QStringLiteral("台北市信義路一段2號"));   // changed since the save
        const Snapshot before = snapshot();
        DialogScript script;
        script.expectSaveFile("");
        script.expectMessage("取消另存檔案").withIcon(Icon::None).withButtons(Buttons::Ok);
        w->mSaveAs->trigger();
        script.expectSaveFile("");
        script.expectMessage("取消存檔").withIcon(Icon::None);
        w->mSaveF->trigger();
        script.expectMessage("是否存檔?", Answer::No);
        script.expectOpenFile("");
        script.expectMessage("取消開啟檔案").withIcon(Icon::None);
        w->mOpen->trigger();
        script.expectMessage("是否存檔?", Answer::Cancel);
        w->mNew->trigger();
        script.expectMessage("是否存檔?", Answer::Cancel);
        w->mRF[0]->trigger();
        script.verify();
        QCOMPARE(snapshot(), before);
        QCOMPARE(recent(), QStringList{path});
        QVERIFY(!w->frmPe->docLoading());
        QVERIFY(!drive(*w).OpenFromRecent());
    }

    // A save that cannot write every byte changes nothing: the message with the error's
    // number and description, the file it was to replace byte for byte as it was, the
    // window still naming its own document.
    void failingSaveKeepsTheDocument_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("failure");   // -1: the folder is a file
        for (const char *command : {"save as", "save", "autosave"}) {
            const auto row = [&](const char *name, int failure) {
                QTest::addRow("%s, %s", command, name) << QString(command) << failure;
            };
            row("no space mid-write", int(WriteFailure::NoSpaceMidWrite));
            row("no space at 0 bytes", int(WriteFailure::NoSpaceAtStart));
            if (QByteArray(command) == "autosave")
                continue;
            row("read-only file", int(WriteFailure::ReadOnlyTarget));
            row("unwritable folder", int(WriteFailure::UnwritableFolder));
            row("folder is a file", -1);
        }
    }
    void failingSaveKeepsTheDocument()
    {
        QFETCH(QString, command);
        QFETCH(int, failure);
        open();
        fill();
        // Folders an ordinary user can reach: permissions are what the failures test.
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther);
        const QString folder = dir.filePath("docs");
        QVERIFY(QDir().mkpath(folder));
        Shared.DocFolder = folder;
        const QString other = command == "autosave" ? fx->file(Config::AutoSaveFile) : folder + "/other.vsk";
        if (command == "autosave") {
            Shared.AutoSaveInterval = 0;
            w->TimeSv_Timer();
        } else {
            savedAs(other);
        }
        const QString good = savedAs(folder + "/good.vsk");
        QFile f(other);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray otherBytes = f.readAll();
        f.close();
        w->txtCn->setText("改過的客戶");
        w->cbEcn->setEditText(QString(400, QChar(u'長')));   // longer than the file it replaces
        const Snapshot before = snapshot();
        const QStringList recentBefore = recent();

        DialogScript script;
        const QString target = failure < 0 ? good + "/cannot.vsk" : other;
        if (command != "autosave")
            script.expectSaveFile(target);
        script.expectMessage("存檔錯誤\r\n").containing().withIcon(Icon::None).withCaption("Vosk III");
        {
            std::optional<WriteFailureScope> scope;
            if (failure >= 0)
                scope.emplace(WriteFailure(failure), QFileInfo(other).path(), other, 100);
            if (command == "autosave")
                w->TimeSv_Timer();
            else
                (command == "save as" ? w->mSaveAs : w->mSaveF)->trigger();
        }
        QVERIFY(script.verify());
        QCOMPARE(snapshot(), before);
        QCOMPARE(drive(*w).DocFileName(), good);
        QCOMPARE(recent(), recentBefore);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), otherBytes);
        // The autosave adds that it tells a lasting failure once.
        const QStringList parts = script.seen().last().text.split("\r\n");
        QCOMPARE(parts.size(), command == "autosave" ? 4 : 3);
        QVERIFY(parts[1].toInt() != 0);
        QVERIFY(!parts[2].isEmpty());
        QCOMPARE(QDir(QFileInfo(other).path()).entryList(QDir::Files | QDir::Hidden).filter(".vsk").size(),
                 command == "autosave" ? 1 : 2);
    }

    // 另存新檔 through Qt's own dialog: a name typed without an extension, with 維斯克 檔案
    // chosen, is saved as a quotation file.
    void saveAsThroughTheRealDialog()
    {
        open();
        fill();
        Dialogs::setHandler(nullptr);
        whenFileDialogShows([](QFileDialog *dlg) {
            initTestEnvironment();   // the real dialog is up: any other one is a failure
            QCOMPARE(dlg->selectedNameFilter(), QStringLiteral("維斯克 檔案 (*.vsk)"));
            QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
            typeIntoFocus(QStringLiteral("陳美玲住宅"));
            keyIntoFocus(Qt::Key_Return);
        });
        w->mSaveAs->trigger();
        const QString path = docs + QStringLiteral("/陳美玲住宅.vsk");
        QCOMPARE(drive(*w).DocFileName(), path);
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(recent(), QStringList{path});
    }

    // Looking at the calendar changes nothing: only a day clicked, or Enter on a day,
    // re-dates the quotation.
    void calendarChangesTheDateOnlyWhenADayIsPicked()
    {
        open();
        fill();
        const QString path = savedAs("dated.vsk");
        QStringList lines;
        QVERIFY(TextFile::readLines(path, &lines));
        lines[8] = "110/01/05";
        QVERIFY(TextFile::writeLines(path, lines));
        DialogScript script;
        w->mRF[0]->trigger();
        QVERIFY(script.verify());
        QCOMPARE(w->txtQD->text(), QStringLiteral("110/01/05"));

        QCalendarWidget *calendar = w->DTP->calendarWidget();
        const QString number = w->txtNo->text();
        auto openCalendar = [&] {
            QTest::mouseClick(w->DTP, Qt::LeftButton, {}, QPoint(w->DTP->width() - 4, w->DTP->height() / 2));
            QTRY_VERIFY(calendar->isVisible());
        };
        openCalendar();
        QCOMPARE(calendar->selectedDate(), QDate(2021, 1, 5));   // the document's date
        keyIntoFocus(Qt::Key_Right);
        keyIntoFocus(Qt::Key_Right);
        QCOMPARE(calendar->selectedDate(), QDate(2021, 1, 7));
        keyIntoFocus(Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(w->txtQD->text(), QStringLiteral("110/01/05"));

        openCalendar();
        QCOMPARE(calendar->selectedDate(), QDate(2021, 1, 5));   // back to the quotation's date
        keyIntoFocus(Qt::Key_Down);
        // A click outside the calendar, on the window: through the window system, which
        // hands it to the open calendar.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                          w->lbPath->mapTo(w.get(), w->lbPath->rect().center()));
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(w->txtQD->text(), QStringLiteral("110/01/05"));

        openCalendar();
        QCOMPARE(calendar->selectedDate(), QDate(2021, 1, 5));
        auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(days);
        QModelIndex twentieth;
        for (int r = 0; r < days->model()->rowCount(); ++r)
            for (int c = 0; c < days->model()->columnCount(); ++c)
                if (days->model()->index(r, c).data().toString() == "20")
                    twentieth = days->model()->index(r, c);
        QVERIFY(twentieth.isValid());
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(twentieth).center());
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(w->txtQD->text(), QStringLiteral("110/01/20"));

        openCalendar();
        QCOMPARE(calendar->selectedDate(), QDate(2021, 1, 20));
        keyIntoFocus(Qt::Key_Right);
        keyIntoFocus(Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(w->txtQD->text(), QStringLiteral("110/01/21"));
        QCOMPARE(w->txtNo->text(), number);   // the number keeps the date it was made from

        savedAs("dated.vsk");
        QVERIFY(TextFile::readLines(path, &lines));
        QCOMPARE(lines[8], QStringLiteral("110/01/21"));

        // a new quotation: the calendar starts from its date, today
        DialogScript again;   // saved: nothing to ask
        w->mNew->trigger();
        QVERIFY(again.verify());
        QCOMPARE(w->DTP->date(), QDate::currentDate());
    }

    // A save asked for by 是 that fails or is cancelled stops the command that asked:
    // the window keeps its quotation.
    void unsavedAnswerYesKeepsTheDocument_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("cancel");
        for (const char *command : {"close", "new", "open"}) {
            QTest::addRow("%s, the save fails", command) << QString(command) << false;
            QTest::addRow("%s, the save is cancelled", command) << QString(command) << true;
        }
    }
    void unsavedAnswerYesKeepsTheDocument()
    {
        QFETCH(QString, command);
        QFETCH(bool, cancel);
        open();
        fill();
        const QString good = savedAs("good.vsk");
        w->txtCn->setText("改過的客戶");
        const Snapshot before = snapshot();
        DialogScript script;
        script.expectMessage(command == "close" ? "是否儲存報價單 ?" : "是否存檔?", Answer::Yes);
        if (cancel) {
            script.expectSaveFile("");
            script.expectMessage("取消另存檔案");
        } else {
            script.expectSaveFile(good + "/cannot.vsk");   // a folder that is a file
            script.expectMessage("存檔錯誤\r\n").containing();
        }
        (command == "close" ? w->mExit : command == "new" ? w->mNew : w->mOpen)->trigger();
        QVERIFY(script.verify());   // no open dialog after the failed save
        QVERIFY(w->isVisible());
        QCOMPARE(snapshot(), before);
        QCOMPARE(recent(), QStringList{good});
    }

    // Every line of an opened document is shown at a leaf and counted, or the file is
    // refused: a line whose leaf is missing from the tree section brings the leaf back;
    // a line without a path or at a node with children refuses the file, naming it.
    void everyLineIsShownOrTheFileRefused_data()
    {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<QStringList>("leaves");   // empty: refused
        QTest::addColumn<QString>("reason");       // of a refusal
        const QString atInner = QStringLiteral("的明細所在的階層另有子階層，無法顯示。");
        const QString wood = P("Ｑ.客廳.木作") + "|天花板|平頂|坪|1|3000|3000|2000|2000|1.5||";
        QTest::newRow("a leaf missing from the tree section")
            << QStringList{P("Ｑ.客廳.木作")}
            << QStringList{wood, P("Ｑ.臥室.油漆") + "|牆面|乳膠漆|坪|2|1000|2000|700|1400|1.43||"}
            << QStringList{P("Ｑ.客廳.木作"), P("Ｑ.臥室.油漆")} << QString();
        QTest::newRow("a missing leaf below a leaf without lines")
            << QStringList{P("Ｑ.客廳.木作"), P("Ｑ.臥室")}
            << QStringList{wood, P("Ｑ.臥室.油漆") + "|牆面|乳膠漆|坪|2|1000|2000|700|1400|1.43||"}
            << QStringList{P("Ｑ.客廳.木作"), P("Ｑ.臥室.油漆")} << QString();
        QTest::newRow("a line without a path")
            << QStringList{P("Ｑ.客廳.木作")} << QStringList{wood, "|牆面|乳膠漆|坪|2|1000|2000|700|1400|1.43||"}
            << QStringList() << QStringLiteral("第 16 行的明細沒有階層。");
        QTest::newRow("a line at an inner node")
            << QStringList{P("Ｑ.客廳.木作")} << QStringList{wood, P("Ｑ.客廳") + "|牆面|乳膠漆|坪|2|1000|2000|700|1400|1.43||"}
            << QStringList() << "第 16 行" + atInner;
        QTest::newRow("a line at the root of a tree with areas")
            << QStringList{P("Ｑ.客廳.木作")} << QStringList{wood, "Ｑ|牆面|乳膠漆|坪|2|1000|2000|700|1400|1.43||"}
            << QStringList() << "第 16 行" + atInner;
        QTest::newRow("a missing leaf below a leaf with lines")
            << QStringList{P("Ｑ.客廳")}
            << QStringList{P("Ｑ.客廳") + "|天花板|平頂|坪|1|3000|3000|2000|2000|1.5||",
                           P("Ｑ.客廳.油漆") + "|牆面|乳膠漆|坪|2|1000|2000|700|1400|1.43||"}
            << QStringList() << "第 15 行" + atInner;
    }
    void everyLineIsShownOrTheFileRefused()
    {
        QFETCH(QStringList, tree);
        QFETCH(QStringList, grid);
        QFETCH(QStringList, leaves);
        QFETCH(QString, reason);
        open();
        fill();
        savedAs("good.vsk");
        const Snapshot before = snapshot();
        const QString path = docs + "/lines.vsk";
        QVERIFY(writeDocument(path, documentBytes(tree, grid)));
        DialogScript script;
        script.expectOpenFile(path);
        if (leaves.isEmpty())
            script.expectMessage("開啟檔案錯誤\r\n" + reason).withIcon(Icon::Critical).withCaption("VoskIII");
        w->mOpen->trigger();
        QVERIFY(script.verify());
        if (leaves.isEmpty()) {
            QCOMPARE(snapshot(), before);
            return;
        }
        QCOMPARE(drive(*w).doc().tree.leafPaths(), leaves);
        for (const QString &leaf : leaves)
            QVERIFY(w->tv->node(leaf));
        // The root's view holds every line of the file, and every total counts them all.
        QCOMPARE(drive(*w).doc().hfgQ.size(), grid.size());
        QCOMPARE(w->lbSumT->text(), QStringLiteral("5000"));
        QCOMPARE(w->lbCsumT->text(), QStringLiteral("3400"));
        QVERIFY(drive(*w).FillStatTable());
        DbError error;
        const Recordset total = drive(*w).StatsDb().query(QStringLiteral("SELECT * FROM \"TOTAL\""), {}, &error);
        QCOMPARE(total.field(0).toDouble(), 5000.0);
        QCOMPARE(total.field(1).toDouble(), 3400.0);
        // each line at its own leaf
        for (const QString &row : grid) {
            const QString leaf = row.section('|', 0, 0);
            w->ShowNode(drive(*w).doc().tree.find(leaf));
            QCOMPARE(drive(*w).doc().GTxM(1, LineCol::Item), row.section('|', 1, 1));
        }
        // saved again, the file holds the leaves it now shows
        savedAs("lines.vsk");
        QStringList saved;
        QVERIFY(TextFile::readLines(path, &saved));
        QCOMPARE(saved.mid(11, leaves.size()), leaves);
    }

    // A document whose figures the window and the prints cannot show in full and add up
    // is told when it opens, and its lines stay as the file holds them.
    void figuresPastTheLimitAreToldOnOpen_data()
    {
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<QString>("problem");   // "" when nothing is told
        const QString leaf = P("Ｑ.客廳.油漆");
        QTest::newRow("a 金額 of 1.8e308") << QStringList{leaf + "|牆面|乳膠漆|坪|1|16000|1.8e308|||||"}
                                          << leaf + " 牆面 的金額「1.8e308」超過 15 位數";
        QTest::newRow("a 20-digit 單價") << QStringList{leaf + "|牆面|乳膠漆|坪|1|12345678901234567890|16000|||||"}
                                        << leaf + " 牆面 的單價「12345678901234567890」超過 15 位數";
        QTest::newRow("an overflow saved as INF") << QStringList{leaf + "|牆面|乳膠漆|坪|2|9|INF|||||"}
                                                 << leaf + " 牆面 的金額「INF」超過 15 位數";
        QTest::newRow("金額 adding up past")
            << QStringList{leaf + "|牆面|乳膠漆|坪|1|600000000000000|600000000000000|||||",
                           leaf + "|天花板|乳膠漆|坪|1|400000000000000|400000000000000|||||"}
            << "金額合計超過 15 位數";
        QTest::newRow("15 nines in all")
            << QStringList{leaf + "|牆面|乳膠漆|坪|1|600000000000000|600000000000000|||||",
                           leaf + "|天花板|乳膠漆|坪|1|399999999999999|399999999999999|||||"}
            << "";
    }
    void figuresPastTheLimitAreToldOnOpen()
    {
        QFETCH(QStringList, grid);
        QFETCH(QString, problem);
        open();
        const QString path = docs + "/figures.vsk";
        QVERIFY(writeDocument(path, documentBytes({P("Ｑ.客廳.油漆")}, grid)));
        DialogScript script;
        script.expectOpenFile(path);
        if (!problem.isEmpty())
            script.expectMessage("\n" + problem + "\n").containing().withIcon(Icon::Warning);
        w->mOpen->trigger();
        QVERIFY(script.verify());
        QCOMPARE(w->windowTitle().endsWith(path), true);
        for (int i = 0; i < grid.size(); ++i)
            QCOMPARE(drive(*w).doc().hfgQ[i].mid(2, 10).join('|'), grid[i].section('|', 1, 10));
        // saved again, every figure as the file held it
        savedAs("figures.vsk");
        QStringList saved;
        QVERIFY(TextFile::readLines(path, &saved));
        QCOMPARE(saved.mid(saved.indexOf("[Grid]") + 1, grid.size()), grid);
    }

    // Figures as older files hold them: an exponent form of up to 15 digits is an ordinary
    // figure (no message); one written with groups, full width or with a character that
    // shows nothing is read as meant, and 合計, the page end and the statistics every print
    // reads count it as it shows, and it is told with the number it counts as now; one that
    // reads no number whole stays and is told with what it counts as. Saved again, the file
    // holds what the window shows.
    void olderFiguresReadAsShown_data()
    {
        QTest::addColumn<QString>("grid");         // one line of the leaf
        QTest::addColumn<QStringList>("dl");        // the [D&L] lines
        QTest::addColumn<QString>("shown");        // 數量|單價|金額|成本|成本複計|比例 after the open
        QTest::addColumn<QString>("sum");           // 合計
        QTest::addColumn<QString>("tax");           // 稅金 at the rate the box shows
        QTest::addColumn<QStringList>("told");      // the lines of the message, none when quiet
        const QString leaf = P("Ｑ.客廳.木作");
        const QString ctl = QStringLiteral("\x01");
        const QString zws = QStringLiteral("\u200b");
        const QStringList plainDl{"設計費,True,,,", "監工費,True,,,", "0:5%:0:0::0", "0,0,1"};
        const QString rewritten = QStringLiteral("報價單有數字欄位寫有分位逗號、全形字或看不見的字元，已改為一般數字，"
                                                 "計算與列印以它顯示的數字為準：");
        QTest::newRow("picked costs as singles") << leaf + "|鋼構|H型鋼|噸|1|1.6E+07|1.6E+07|1.234568E+07|1.234568E+07|1.3||鋼構"
                                                 << plainDl << "1|1.6E+07|1.6E+07|1.234568E+07|1.234568E+07|1.3"
                                                 << "16000000" << "800000" << QStringList();
        QTest::newRow("small figures") << leaf + "|螺絲|不鏽鋼|支|3|0.00001|0|1.5E-07|4.5E-07|66.67||"
                                       << plainDl << "3|0.00001|0|1.5E-07|4.5E-07|66.67" << "0" << "0"
                                       << QStringList();
        QTest::newRow("grouped") << leaf + "|櫃|木作|式|1|1,000,000|1,000,000|800,000|800,000|1.25||"
                                 << plainDl << "1|1000000|1000000|800000|800000|1.25" << "1000000" << "50000"
                                 << QStringList{rewritten, leaf + " 櫃 的單價「1,000,000」以 1000000 計算",
                                                leaf + " 櫃 的金額「1,000,000」以 1000000 計算",
                                                leaf + " 櫃 的成本「800,000」以 800000 計算",
                                                leaf + " 櫃 的成本複計「800,000」以 800000 計算"};
        QTest::newRow("full-width") << leaf + "|櫃|木作|式|２|５００|１０００||||"
                                    << plainDl << "2|500|1000|||" << "1000" << "50"
                                    << QStringList{rewritten, leaf + " 櫃 的數量「２」以 2 計算",
                                                   leaf + " 櫃 的單價「５００」以 500 計算",
                                                   leaf + " 櫃 的金額「１０００」以 1000 計算"};
        QTest::newRow("control characters") << leaf + "|櫃|木作|式|1|" + ctl + "500|" + ctl + "500||||"
                                            << QStringList{"設計費,True,,,", "監工費,True,,,", "0:" + ctl + "5%:0:0::0", "0,0,1"}
                                            << "1|500|500|||" << "500" << "25"
                                            << QStringList{rewritten, leaf + " 櫃 的單價「\\u0001500」以 500 計算",
                                                           leaf + " 櫃 的金額「\\u0001500」以 500 計算"};
        QTest::newRow("signs and a zero-width space")
            << leaf + "|櫃|木作|式|1|-1,000|-1,000|2" + zws + "00|2" + zws + "00|" + QStringLiteral("－５") + "||"
            << plainDl << "1|-1000|-1000|200|200|-5" << "-1000" << "-50"
            << QStringList{rewritten, leaf + " 櫃 的單價「-1,000」以 -1000 計算", leaf + " 櫃 的金額「-1,000」以 -1000 計算",
                           leaf + " 櫃 的成本「2\\u200B00」以 200 計算", leaf + " 櫃 的成本複計「2\\u200B00」以 200 計算",
                           leaf + QStringLiteral(" 櫃 的比例「－５」以 -5 計算")};
        QTest::newRow("no number whole")
            << leaf + "|櫃|木作|式|1,50|300|3元|||約1.3||"
            << QStringList{"設計費,False,30坪,2000,", "監工費,True,,,", "0:5%:0:0:1,5:0", "1,0,1"}
            << "1,50|300|3元|||約1.3" << "3" << "3000"
            << QStringList{"報價單有數字欄位不是數字，計算與列印只取它開頭的數字：",
                           leaf + " 櫃 的數量「1,50」以 1 計算", leaf + " 櫃 的金額「3元」以 3 計算",
                           leaf + " 櫃 的比例「約1.3」以 0 計算", "設計費的坪數「30坪」以 30 計算",
                           "折扣「1,5」以 1 計算", "照檔案原樣保留，請修改後再列印或存檔"};
    }
    void olderFiguresReadAsShown()
    {
        QFETCH(QString, grid);
        QFETCH(QStringList, dl);
        QFETCH(QString, shown);
        QFETCH(QString, sum);
        QFETCH(QString, tax);
        QFETCH(QStringList, told);
        open();
        const QString path = docs + "/older.vsk";
        QVERIFY(writeDocument(path, documentBytes({P("Ｑ.客廳.木作")}, {grid}, dl)));
        DialogScript script;
        script.expectOpenFile(path);
        if (!told.isEmpty())
            script.expectMessage(told.join('\n')).withIcon(Icon::Warning);
        w->mOpen->trigger();
        QVERIFY(script.verify());
        QCOMPARE(drive(*w).doc().hfgQ[0].mid(LineCol::Qty, 6).join('|'), shown);
        QCOMPARE(w->lbSumT->text(), sum);
        // The page end counts 合計 and the rate as they show: 總價 is 合計 and the design fee.
        const frmPe &pe = *w->frmPe;
        QCOMPARE(pe.cbTax->currentText(), QStringLiteral("5%"));
        QCOMPARE(pe.lbTax->text(), tax);
        QCOMPARE(ReadNumber(pe.lbNtax->text()), ReadNumber(sum) + ReadNumber(pe.txtDt->text()));
        // What every print reads: the statistics of the lines.
        QVERIFY(drive(*w).FillStatTable());
        DbError error;
        const Recordset total = drive(*w).StatsDb().query(QStringLiteral("SELECT * FROM \"TOTAL\""), {}, &error);
        QCOMPARE(NumberText(total.field(0).toDouble()), sum);
        // Saved again, the file holds the figures as the window shows them.
        savedAs("older.vsk");
        QStringList saved;
        QVERIFY(TextFile::readLines(path, &saved));
        QCOMPARE(saved.value(saved.indexOf("[Grid]") + 1).section('|', 4, 9), shown);
    }

    // A picked cost as an older file wrote it edits as any figure: the number box shows it
    // in the digits it takes, and a key typed into it recomputes the line.
    void exponentFigureEditsInPlace()
    {
        open();
        const QString leaf = P("Ｑ.客廳.木作");
        const QString path = docs + "/single.vsk";
        QVERIFY(writeDocument(path, documentBytes({leaf}, {leaf + "|鋼構|H型鋼|噸|1|16049384|16049384|1.234568E+07|1.234568E+07|1.3||鋼構"})));
        DialogScript script;
        script.expectOpenFile(path);
        w->mOpen->trigger();
        w->ShowNode(drive(*w).doc().tree.find(leaf));
        pressCell(1, LineCol::Cost);
        QCOMPARE(QApplication::focusWidget(), w->txt);
        QCOMPARE(w->txt->text(), QStringLiteral("12345680"));
        keyIntoFocus(Qt::Key_End);
        keyIntoFocus(Qt::Key_Backspace);
        QVERIFY(script.verify());
        QCOMPARE(drive(*w).doc().hfgQ[0].mid(LineCol::Qty, 6).join('|'),
                 QStringLiteral("1|1604938|1604938|1234568|1234568|1.3"));
        QCOMPARE(w->lbSumT->text(), QStringLiteral("1604938"));
    }

    // A page end as an older version saved it: the panel shows the figures that count, in
    // the form its boxes keep, and adds up as shown.
    void storedPageEndAddsUpAsShown()
    {
        open();
        QuoteDocument d;
        d.treePaths = {P("Ｑ.客廳.木作")};
        GridRow line(LineCol::Count);
        line[LineCol::Path] = P("Ｑ.客廳.木作");
        line[LineCol::Item] = "櫃";
        line[LineCol::Unit] = "式";
        line[LineCol::Qty] = "1";
        line[LineCol::Price] = line[LineCol::Amount] = "10010";
        d.lines = {line};
        d.pageEnd.design = FeeLine{Qt::Checked, "設計費", false, "32.5", "1,500", "48750"};
        d.pageEnd.supervision = FeeLine{Qt::Checked, "管理費", true, "9999", "4.7%", "470"};
        d.pageEnd.discount = "-1.5";
        const QString path = docs + "/older.vsk";
        QVERIFY(saveQuoteDocument(path, d));
        DialogScript script;
        script.expectOpenFile(path);
        w->mOpen->trigger();
        QVERIFY(script.verify());
        const frmPe &pe = *w->frmPe;
        QCOMPARE(pe.txtdx->text(), QStringLiteral("1500"));
        QCOMPARE(pe.txtLp->text(), QStringLiteral("10010"));
        QCOMPARE(pe.txtlx->text(), QStringLiteral("0.047"));
        QCOMPARE(pe.txtOff->text(), QStringLiteral("-2"));
        QCOMPARE((QStringList{pe.txtDt->text(), pe.txtLt->text(), pe.lbNtax->text(), pe.lbTax->text(),
                              pe.lbHtax->text(), pe.lbApr->text()}),
                 (QStringList{"48750", "470", "59230", "2962", "62192", "62190"}));
        QCOMPARE(ReadNumber(pe.lbHtax->text()) + ReadNumber(pe.txtOff->text()), ReadNumber(pe.lbApr->text()));
    }

    void damagedFileLeavesTheWindow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");   // shown under 開啟檔案錯誤
        QTest::newRow("empty") << QByteArray() << QStringLiteral("第 2 行應為「[Title]」，檔案卻已結束。");
        QTest::newRow("no [Title]") << QByteArray("0n\r\n[Titel]\r\n") << QStringLiteral("第 2 行應為「[Title]」。");
        QTest::newRow("truncated in the tree")
            << *TextFile::toCp950("0n\r\n[Title]\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n\r\n[Tree]\r\nＱ‧甲\r\n")
            << QStringLiteral("第 14 行應為「[Grid]」，檔案卻已結束。");
        QTest::newRow("another root")
            << *TextFile::toCp950("0n\r\n[Title]\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n\r\n[Tree]\r\n"
                                  "Ｐ‧甲‧木作\r\n\r\n[Grid]\r\nＰ‧甲‧木作|天花板|||1|300|300||||\r\n\r\n")
            << QStringLiteral("第 12 行的階層不在「Ｑ」之下。");
        QByteArray junk;
        for (int i = 0; i < 3000; ++i)
            junk.append(char((i * 131 + 7) & 0xFF));
        QTest::newRow("binary") << junk << QStringLiteral("檔案不是 Big5 (CP950) 也不是 UTF-8 文字 (見第 1 行)。");
        // Another editor ended a line with a lone LF: the reader takes it as part of the line.
        QTest::newRow("[Title] ended by a lone LF")
            << *TextFile::toCp950("0n\r\n[Title]\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n\r\n[Tree]\r\nＱ‧甲\r\n")
            << QStringLiteral("第 2 行應為「[Title]」。第 2 行含有單獨的換行字元 (LF)：文件的每一行須以 CR LF "
                              "結束，單獨的 LF 算在行內。");
        // Read with U+FFFD in place of the damaged bytes, a save would write them over the
        // original: the document is refused instead.
        const QByteArray big5 = documentBytes({P("Ｑ.客廳.木作")}, {P("Ｑ.客廳.木作") + "|天花板|平頂|坪|1|2000|3000|||||"});
        const QByteArray damaged = "\xEF\xBB\xBF" + TextFile::decodeText(big5).toUtf8().replace("天花板", "天\xE8\x8A");
        QTest::newRow("utf-8 with mark, damaged")
            << damaged << QStringLiteral("檔案標明為 UTF-8 文字，但第 15 行有不是 UTF-8 的位元組。");
    }

    void damagedFileLeavesTheWindow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        open();
        fill();
        savedAs("good.vsk");
        const Snapshot before = snapshot();
        const QString bad = docs + "/bad.vsk";
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        DialogScript script;
        script.expectOpenFile(bad);
        script.expectMessage("開啟檔案錯誤\r\n" + reason)
            .withIcon(Icon::Critical)
            .withCaption("VoskIII");
        w->mOpen->trigger();
        script.verify();
        QCOMPARE(snapshot(), before);
        QVERIFY(!w->frmPe->docLoading());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    // A document another editor saved in UTF-8 without a byte-order mark opens as it
    // reads, and saving it again keeps its text.
    void utf8DocumentOpens()
    {
        open();
        fill();
        const QString good = savedAs("good.vsk");
        const Snapshot before = snapshot();
        QFile f(good);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = TextFile::decodeText(f.readAll());
        f.close();
        const QString utf8 = docs + "/utf8.vsk";
        QFile u(utf8);
        QVERIFY(u.open(QIODevice::WriteOnly));
        u.write(text.toUtf8());
        u.close();

        DialogScript script;
        script.expectOpenFile(utf8);
        w->mOpen->trigger();
        QVERIFY(script.verify());
        Snapshot after = snapshot();
        QCOMPARE(after.file, utf8);
        after.title = before.title;
        after.file = before.file;
        QCOMPARE(after, before);

        script.expectSaveFile(utf8);
        w->mSaveF->trigger();
        QVERIFY(script.verify());
        QVERIFY(u.open(QIODevice::ReadOnly));
        QCOMPARE(TextFile::decodeText(u.readAll()), text);
    }

    // 造字 in an old document: the user-defined codes of code page 950 open as characters
    // of their own, and a save writes the document back byte for byte.
    void userDefinedCharactersOpenAndSaveBack()
    {
        open();
        fill();
        const QString good = savedAs("good.vsk");
        QFile f(good);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        // 林先生 -> 林 and two 造字; 木作櫃 -> 木 造字 櫃 (the first and last user-defined codes)
        QVERIFY(bytes.contains(*TextFile::toCp950(QStringLiteral("林先生"))));
        bytes.replace(*TextFile::toCp950(QStringLiteral("林先生")), QByteArray("\xAA\x4C\xFA\x40\x8D\xFE"));
        bytes.replace(*TextFile::toCp950(QStringLiteral("木作櫃")), "\xA4\xEC\x81\x40" + *TextFile::toCp950(QStringLiteral("櫃")));
        const QString old = docs + "/No.5 王宅.vsk";
        QFile o(old);
        QVERIFY(o.open(QIODevice::WriteOnly));
        o.write(bytes);
        o.close();

        DialogScript script;
        script.expectOpenFile(old);
        w->mOpen->trigger();
        QVERIFY(script.verify());
        QCOMPARE(drive(*w).DocFileName(), old);
        QCOMPARE(w->txtCn->text(), QString::fromUtf16(u"林\uE000\uF6B0"));

        script.expectSaveFile(old);
        w->mSaveF->trigger();
        QVERIFY(script.verify());
        QVERIFY(o.open(QIODevice::ReadOnly));
        const QByteArray back = o.readAll();
        QCOMPARE(back.split('\n'), bytes.split('\n'));   // the line that differs, if one does
        QCOMPARE(back, bytes);

        treePress(P("Ｑ.客廳.木作"), Qt::LeftButton);
        QCOMPARE(drive(*w).doc().GTxM(2, LineCol::Item), QString::fromUtf16(u"木\uEEB8櫃"));
    }

    void recentEntriesAndOfIni()
    {
        open();
        fill();
        const QString a = savedAs("a.vsk"), b = savedAs("b.vsk"), c = savedAs("c.vsk");
        QCOMPARE(recent(), QStringList({c, b, a}));
        savedAs("b.vsk");
        QCOMPARE(recent(), QStringList({b, c, a}));

        // a recent entry whose file is gone
        QFile::remove(a);
        DialogScript script;
        script.expectMessage("檔案不存在").withIcon(Icon::Critical).withCaption("Vosk III");
        w->mRF[2]->trigger();
        QCOMPARE(recent(), QStringList({b, c, a}));
        QCOMPARE(drive(*w).DocFileName(), b);

        // Yes at the question saves under another name, then the chosen entry opens
        w->txtAddr->setText(QStringLiteral("台北市信義路一段2號"));
        const QString other = docs + "/other.vsk";
        script.expectMessage("是否存檔?", Answer::Yes);
        script.expectSaveFile(other);
        w->mRF[1]->trigger();
        script.verify();
        QCOMPARE(drive(*w).DocFileName(), c);
        QCOMPARE(recent(), QStringList({c, other, b, a}));

        script.expectMessage("是否儲存報價單 ?", Answer::No);
        w->mExit->trigger();
        script.verify();
        QVERIFY(!w->isVisible());
        QStringList stored;
        QVERIFY(TextFile::readLines(fx->file("Of.ini"), &stored));
        QCOMPARE(stored, QStringList({c, other, b, a}));

        // a list with the same path twice: the next entry hides the lower one
        QVERIFY(TextFile::writeLines(fx->file("Of.ini"), {a, b, a}));
        window.showWindow();
        QCOMPARE(recent(), QStringList({a, b, a}));
        fill();
        savedAs("d.vsk");
        QCOMPARE(recent(), QStringList({docs + "/d.vsk", a, b}));
    }

    // The recent list that cannot be written whole is reported, and Of.ini stays as it was.
    void failingRecentListWriteIsReported()
    {
        open();
        fill();
        savedAs("a.vsk");
        QFile f(fx->file("Of.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray old = f.readAll();
        f.close();
        DialogScript script;
        script.expectMessage("是否儲存報價單 ?", Answer::No);
        script.expectMessage(QStringLiteral("無法寫入 %1：").arg(QDir::toNativeSeparators(fx->file("Of.ini"))))
            .containing()
            .withIcon(Icon::Warning);
        {
            const FileSizeLimit full{0};
            w->close();
        }
        QVERIFY(script.verify());
        QVERIFY(script.seen().last().text.endsWith(QStringLiteral("最近開啟的檔案清單未能保存。")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        w.reset();   // closed already
    }

    void closeCancelledKeepsTheWindow()
    {
        open();
        DialogScript script;
        script.expectMessage("是否儲存報價單 ?", Answer::Cancel);
        w->mExit->trigger();
        script.verify();
        QVERIFY(w->isVisible());
    }

    // A box of the window or of its page-end panel, typed into as the user types.
    void typeInto(QWidget *box, const QString &text)
    {
        if (box->window() != w.get() || !box->isVisible()) {
            if (!w->frmPe->isVisible())
                QTest::mouseClick(w->cmdPe, Qt::LeftButton);
        }
        QVERIFY(box->isVisible());
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()));
        typeIntoFocus(text);
    }

    // 建立新檔, 開啟舊檔 and a recent entry ask "是否存檔?" exactly when the quotation holds
    // something the user made since it was begun, opened or saved; a quotation whose first
    // line has no 品名 is the user's work as well.
    void onlyTheUsersWorkIsAskedAbout_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("asked");
        const struct {
            const char *start;
            bool asked;
        } starts[] = {
            {"fresh", false},
            {"opened", false},
            {"opened, leaves shown", false},
            {"saved", false},
            {"first line unnamed", true},
            {"areas without lines", true},
            {"named line", true},
            {"header only", true},
            {"page end only", true},
            {"opened, then a line", true},
            {"saved, then the header", true},
        };
        for (const char *command : {"new", "open", "recent"})
            for (const auto &s : starts)
                QTest::addRow("%s, %s", s.start, command) << QString(s.start) << s.asked;
    }
    void onlyTheUsersWorkIsAskedAbout()
    {
        QFETCH(QString, start);
        QFETCH(bool, asked);
        const QString command = QString(QTest::currentDataTag()).section(", ", -1);
        QString stored, target;   // a document to start from, and the one the command opens
        window.open(0x0FFF, [&] {
            stored = fx->file("stored.vsk");
            target = fx->file("target.vsk");
            const QStringList grid = {P("Ｑ.客廳") + "|天花板|平頂|坪|1|3000|3000|2000|2000|1.5||",
                                      P("Ｑ.廚房") + "|壁櫃|||2|1000|2000||||"};
            QVERIFY(writeDocument(stored, documentBytes({P("Ｑ.客廳"), P("Ｑ.廚房")}, grid)));
            QVERIFY(writeDocument(target, documentBytes({P("Ｑ.臥室")}, {})));
            QVERIFY(TextFile::writeLines(fx->file("Of.ini"), {target}));
        });
        if (QTest::currentTestFailed())
            return;
        if (start.startsWith("opened")) {
            DialogScript script;
            script.expectOpenFile(stored);
            w->mOpen->trigger();
            QVERIFY(script.verify());
        }
        // Lines are typed at a leaf: the lone root takes none from the keyboard.
        auto leafWithLine = [&](const QStringList &cells) {
            addNode(RootName, false, QStringLiteral("客廳"));
            treePress(P("Ｑ.客廳"), Qt::LeftButton);
            typeLine(1, cells);
        };
        if (start.startsWith("saved")) {
            leafWithLine({"天花板", "", "", "2", "", "500"});
            savedAs(fx->file("saved.vsk"));
        }
        if (start == "first line unnamed")
            leafWithLine({"", "", "式", "2", "", "500"});
        if (start == "areas without lines") {
            addNode(RootName, false, QStringLiteral("客廳"));
            addNode(P("Ｑ.客廳"), true, QStringLiteral("木作"));
        }
        if (start == "named line")
            leafWithLine({"天花板"});
        if (start == "opened, leaves shown") {   // each shown leaf's lines go to the buffer's end
            treePress(P("Ｑ.客廳"), Qt::LeftButton);
            treePress(P("Ｑ.廚房"), Qt::LeftButton);
            treePress(P("Ｑ.客廳"), Qt::LeftButton);
        }
        if (start == "opened, then a line") {
            treePress(P("Ｑ.客廳"), Qt::LeftButton);
            typeLine(1, {"", "", "", "3"});
        }
        if (start == "header only" || start == "saved, then the header")
            typeInto(w->txtAddr, QStringLiteral("台北市"));
        if (start == "page end only")
            typeInto(w->frmPe->cbPe[0], QStringLiteral("工期二十天"));
        if (QTest::currentTestFailed())
            return;

        w->CommitView();   // as every command does before it asks
        const Snapshot before = snapshot();
        DialogScript script;
        if (asked)
            script.expectMessage("是否存檔?", Answer::Cancel).withIcon(Icon::Question).withButtons(Buttons::YesNoCancel);
        else if (command == "open")
            script.expectOpenFile(target);
        if (command == "new") {
            w->mNew->trigger();
        } else if (command == "open") {
            w->mOpen->trigger();
        } else {
            QAction *entry = nullptr;
            for (QAction *a : w->mRF)
                if (a->isVisible() && a->text() == target)
                    entry = a;
            QVERIFY(entry);
            entry->trigger();
        }
        QVERIFY(script.verify());
        if (asked) {   // 取消 keeps the quotation
            QCOMPARE(snapshot(), before);
            return;
        }
        QCOMPARE(drive(*w).DocFileName(), command == "new" ? QString() : target);
        QCOMPARE(drive(*w).doc().tree.leafPaths(), command == "new" ? QStringList{RootName} : QStringList{P("Ｑ.臥室")});
    }

    // Two copies of the program hold one document. A save over a file the other copy saved
    // since this one read or wrote it asks first, whichever command saves; the other
    // copy's save stays in the file unless the user says to overwrite it.
    void aSaveOverAnotherCopysSaveAsks_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("other");    // what the other copy did: "saved", "opened only"
        QTest::addColumn<int>("answer");       // to the question: 是, 否 (another name), 取消
        for (const char *command : {"save", "save as, the same name", "close"}) {
            QTest::addRow("%s, nobody else saved", command) << QString(command) << "opened only" << -1;
            QTest::addRow("%s, overwritten", command) << QString(command) << "saved" << int(Answer::Yes);
            QTest::addRow("%s, under another name", command) << QString(command) << "saved" << int(Answer::No);
            QTest::addRow("%s, cancelled", command) << QString(command) << "saved" << int(Answer::Cancel);
        }
    }
    void aSaveOverAnotherCopysSaveAsks()
    {
        QFETCH(QString, command);
        QFETCH(QString, other);
        QFETCH(int, answer);
        open();
        fill();
        const QString path = savedAs("共用.vsk");
        const QString elsewhere = docs + "/另存.vsk";

        // The other copy opens the document, and saves its own change.
        frmQ copy2;
        copy2.show();
        QVERIFY(QTest::qWaitForWindowExposed(&copy2));
        {
            DialogScript script;
            script.expectOpenFile(path);
            copy2.mOpen->trigger();
            QVERIFY(script.verify());
        }
        if (other == "saved") {
            copy2.txtAddr->setText(QStringLiteral("台北市 二號的地址"));
            DialogScript script;
            script.expectSaveFile(path);
            copy2.mSaveF->trigger();
            QVERIFY(script.verify());
        }
        QStringList theirs;
        QVERIFY(TextFile::readLines(path, &theirs));

        // This copy saves another change.
        w->txtAddr->setText(QStringLiteral("台北市 一號的地址"));
        const Snapshot before = snapshot();
        DialogScript script;
        if (command == "close")
            script.expectMessage("是否儲存報價單 ?", Answer::Yes);
        script.expectSaveFile(path);
        const QString question = QStringLiteral(
            "檔案「%1」在這個視窗開啟或上次儲存之後，已被其他程式或其他工作站儲存過。\n"
            "覆蓋它，對方儲存的內容就會遺失。\n\n"
            "是：仍然覆蓋\n否：另存新檔\n取消：不儲存，報價單留在視窗中").arg(path);
        if (answer >= 0)
            script.expectMessage(question, Answer(answer)).withIcon(Icon::Warning).withButtons(Buttons::YesNoCancel);
        if (answer == int(Answer::No))
            script.expectSaveFile(elsewhere);
        if (command == "save")
            w->mSaveF->trigger();
        else if (command == "close")
            w->close();
        else
            w->mSaveAs->trigger();
        QVERIFY(script.verify());
        if (answer >= 0)
            QCOMPARE(script.seen()[command == "close" ? 2 : 1].defaultButton, Answer::No);

        QStringList inFile;
        QVERIFY(TextFile::readLines(path, &inFile));
        const bool mineWritten = answer < 0 || answer == int(Answer::Yes);
        QCOMPARE(inFile[7], mineWritten ? QStringLiteral("台北市 一號的地址") : QStringLiteral("台北市 二號的地址"));
        if (!mineWritten)
            QCOMPARE(inFile, theirs);
        if (answer == int(Answer::No)) {
            QStringList saved;
            QVERIFY(TextFile::readLines(elsewhere, &saved));
            QCOMPARE(saved[7], QStringLiteral("台北市 一號的地址"));
        }
        QCOMPARE(w->isVisible(), command != "close" || answer == int(Answer::Cancel));
        if (answer == int(Answer::Cancel)) {
            QCOMPARE(snapshot(), before);   // the window keeps its quotation
            // Asked again at the next save: the file is still the other copy's.
            script.expectSaveFile(path);
            script.expectMessage(question, Answer::Yes);
            w->mSaveF->trigger();
            QVERIFY(script.verify());
        } else if (w->isVisible()) {
            QCOMPARE(drive(*w).DocFileName(), answer == int(Answer::No) ? elsewhere : path);
        }
        // Saved once more by this copy alone: no question.
        if (w->isVisible()) {
            w->txtAddr->setText(QStringLiteral("台北市 一號的新地址"));
            script.expectSaveFile(drive(*w).DocFileName());
            w->mSaveF->trigger();
            QVERIFY(script.verify());
        } else {
            w.reset();   // closed: nothing left to close
        }
        DialogScript closing;
        closing.expectMessage("是否儲存報價單 ?", Answer::No);
        copy2.close();
        QVERIFY(closing.verify());
    }

    void autosaveTicks_data()
    {
        QTest::addColumn<int>("interval");
        QTest::newRow("every tick") << 0;
        QTest::newRow("every third tick") << 2;
        QTest::newRow("negative") << -3;
    }

    void autosaveTicks()
    {
        QFETCH(int, interval);
        open();
        Shared.AutoSaveInterval = qint16(interval);
        fill();
        const QString path = savedAs("a.vsk");
        const QString autosave = fx->file(Config::AutoSaveFile);
        const int every = qMax(0, interval) + 1;
        w->ShowNode(drive(*w).doc().tree.find(P("Ｑ.客廳.木作")));   // the user works on a leaf
        for (int round = 0; round < 2; ++round) {
            QFile::remove(autosave);
            for (int tick = 1; tick < every; ++tick) {
                w->TimeSv_Timer();
                QVERIFY(!QFile::exists(autosave));
            }
            w->TimeSv_Timer();
            QVERIFY(QFile::exists(autosave));
            QCOMPARE(drive(*w).AutoSaveTicks(), qint16(0));
        }
        QCOMPARE(w->lbPath->text(), P("Ｑ.客廳.木作"));   // the autosave left the view alone
        QCOMPARE(drive(*w).DocFileName(), path);
        QCOMPARE(w->windowTitle(), QStringLiteral("報價系統\t- ") + path);
        QCOMPARE(recent(), QStringList{path});
        QCOMPARE(w->windowTitle().contains(Config::AutoSaveFile), false);
        // the autosave holds what a save of the same state writes
        QFile a(autosave), s(savedAs("now.vsk"));
        QVERIFY(a.open(QIODevice::ReadOnly) && s.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), s.readAll());
        QCOMPARE(recent().first(), s.fileName());

        // an open restarts the count
        if (every > 1) {
            w->TimeSv_Timer();
            DialogScript script;
            w->mRF[0]->trigger();
            script.verify();
            QCOMPARE(drive(*w).AutoSaveTicks(), qint16(0));
        }
    }

    void autosaveTimerRunsWhenSwitchedOn()
    {
        window.open(0x0FFF, [] { Shared.AutoSaveOn = true; });
        QVERIFY(w->TimeSv->isActive());
        QCOMPARE(w->TimeSv->interval(), 40000);
    }

    // A failing autosave tells the user once, saying so, not at every interval; once an
    // autosave writes its file again, the next failure is told again.
    void failingAutosaveTellsOnce()
    {
        open();
        Shared.AutoSaveInterval = 0;
        fill();
        const QString autosave = fx->file(Config::AutoSaveFile);
        QDir().mkpath(autosave);   // nothing can replace a folder
        const QString toldOnce = QStringLiteral("\r\n之後的自動存檔若仍失敗，不再提示，直到自動存檔再次成功。");
        {
            DialogScript script;
            script.expectMessage("存檔錯誤\r\n").containing().withIcon(Icon::None).withCaption("Vosk III");
            for (int tick = 0; tick < 3; ++tick)
                w->TimeSv_Timer();
            QVERIFY(script.verify());
            QVERIFY(script.seen().last().text.endsWith(toldOnce));
        }
        QVERIFY(QDir(autosave).removeRecursively());
        w->TimeSv_Timer();   // written: nothing to tell
        QVERIFY(QFileInfo(autosave).isFile());
        QVERIFY(QFile::remove(autosave));
        QDir().mkpath(autosave);
        {
            DialogScript script;
            script.expectMessage("存檔錯誤\r\n").containing();
            w->TimeSv_Timer();
            w->TimeSv_Timer();
            QVERIFY(script.verify());
        }
        QCOMPARE(drive(*w).doc().hfgB.rows().size(), 4);
        QCOMPARE(drive(*w).DocFileName(), QString());
    }

    void templatesAreReadOnlyAfterLoad()
    {
        open();
        const QFileInfo t(fx->file("templates/PrintQ"));
        QVERIFY(t.isDir());
        const QFileInfoList files = QDir(fx->file("templates/PrintQ")).entryInfoList(QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QFileInfo &f : files)
            QVERIFY(!(f.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
        for (const QFileInfo &f : QDir(fx->file("Pother")).entryInfoList(QDir::Files))
            QVERIFY(!(f.permissions() & QFile::WriteOwner));
    }
};

VOSK_TEST_MAIN(TestQuoteFilesWindow)
#include "test_quote_files_window.moc"
