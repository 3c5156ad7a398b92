// Every editable box with a list acts on an entry only when the user chooses it from the
// list: text typed into the box, even an entry's text, does what typing does and no more,
// whether the box is then left by Tab, Enter or a click elsewhere.
#include "../support/QuoteWindowDriver.h"
#include "../support/QuoteWindowFixture.h"
#include "../support/TestSupport.h"

#include "platform/grid/FlexGrid.h"
#include "platform/tree/TreeView.h"
#include "quotation/editor/LineGrid.h"
#include "quotation/editor/frmPe.h"
#include "records/frmCus.h"
#include "records/frmPrv.h"
#include "records/frmSta.h"
#include "vocabulary/frmEng.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>
#include <memory>

using Dialogs::Answer;

static QString P(const QString &dotted)
{
    return QString(dotted).replace(QLatin1Char('.'), QChar(0x2027));
}

static void exec(const char *sql)
{
    DbError e;
    QVERIFY2(Shared.MainDb.execute(QString::fromUtf8(sql), {}, &e), qPrintable(e.description));
}

// Two number prefixes, two categories, a crew and a material in every record list.
static void addRecords()
{
    exec(R"(INSERT INTO "客戶" ("客戶編號", "客戶名稱", "type") VALUES
            ('01001', '甲公司', '住宅'), ('01002', '乙公司', '住宅'),
            ('02001', '丙公司', '商業'), ('02002', '丁公司', '商業'))");
    exec(R"(DELETE FROM "Ctp")");
    exec(R"(INSERT INTO "Ctp" ("tp_id", "tp") VALUES (1, '住宅'), (2, '商業'))");
    exec(R"(INSERT INTO "廠商" ("廠商編號", "廠商名稱", "type", "施工供應") VALUES
            ('01001', '甲工程', '木作', 1), ('01002', '乙工程', '木作', 1), ('02001', '丙工程', '泥作', 1))");
    exec(R"(DELETE FROM "Ptp")");
    exec(R"(INSERT INTO "Ptp" ("tp_id", "tp") VALUES (1, '木作'), (2, '泥作'))");
    exec(R"(DELETE FROM "工班")");
    exec(R"(INSERT INTO "工班" ("w_id", "工班") VALUES (1, '木工'), (2, '泥水'))");
    exec(R"(DELETE FROM "材料")");
    exec(R"(INSERT INTO "材料" ("p_id", "材料") VALUES (1, '角料'), (2, '磁磚'))");
    exec(R"(INSERT INTO "商vs工" ("廠商名稱", "工") VALUES ('丙工程', '泥水'))");
    exec(R"(INSERT INTO "商vs料" ("廠商名稱", "料") VALUES ('丙工程', '磁磚'))");
    exec(R"(INSERT INTO "員工" ("員工編號", "中文姓名") VALUES
            ('01001', '王小明'), ('01002', '李小華'), ('02001', '陳大同'))");
}

// A work item with a detail, units, ratios (and tax rates), remarks and two categories.
static void addVocabulary()
{
    exec(R"(INSERT INTO "別" ("k_id", "k") VALUES (1, '住宅'), (2, '商業'))");
    exec(R"(INSERT INTO "k2a" ("k", "a", "sort") VALUES ('住宅', '客廳', 1), ('住宅', '臥室', 2), ('商業', '櫃檯', 1))");
    exec(R"(INSERT INTO "種" ("t_id", "t") VALUES (1, '木作'))");
    exec(R"(INSERT INTO "t2w" ("t", "w", "sort", "u", "c", "s") VALUES ('木作', '木地板', 1, '坪', 1000, 1.3))");
    exec(R"(INSERT INTO "w2d" ("w", "d", "c", "sort") VALUES ('木地板', '超耐磨', 200, 1))");
    exec(R"(DELETE FROM "u")");
    exec(R"(INSERT INTO "u" ("sort", "u") VALUES (1, '坪'), (2, '尺'))");
    exec(R"(DELETE FROM "sc")");
    exec(R"(INSERT INTO "sc" ("sort", "sc") VALUES (1, '0.05'), (2, '5'))");
    exec(R"(DELETE FROM "Qps")");
    exec(R"(INSERT INTO "Qps" ("sort", "ps") VALUES (1, '含工帶料'), (2, '另計'))");
}

// The editable boxes whose entries act when chosen.
static const char *const Boxes[] = {"customers 編號", "customers 分類", "vendors 編號", "vendors 工班",
                                    "vendors 材料", "vendors 分類", "staff 編號", "規格", "單位", "備註",
                                    "稅率", "vocabulary 工程類別"};

class TestListChoices : public QObject {
    Q_OBJECT

    QuoteWindowFixture quote;
    std::unique_ptr<ProgramFolderFixture> fx;   // the record and vocabulary windows' folder
    std::unique_ptr<QWidget> window;

    // One box met with an entry's text typed into it.
    struct Scene {
        QComboBox *box = nullptr;
        QString entry;             // typed, or chosen from the list
        QWidget *elsewhere = nullptr;
        QPoint at;                 // where a click on `elsewhere` lands
        std::function<QString()> state;   // what a choice of the entry changes
        QWidget *other = nullptr;  // a control that takes the focus from the box (`elsewhere` unless set)
        QString chosen;            // that, after the choice (the record lists: how it begins)
        QString refusal;           // the refusal that leaving the typed entry brings, if any
    };

    static void showActive(QWidget *w)
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    // The numbers the list shows and the record the window shows.
    static QString listed(RecordForm *f)
    {
        QStringList numbers;
        for (int r = 1; r < f->HFG->rowCount(); ++r)
            numbers << f->HFG->TextMatrix(r, 1);
        return numbers.join(',') + '|' + f->selectedName();
    }

    template <typename Form>
    Scene recordScene(QComboBox *(*which)(Form *), const QString &entry, const QString &chosen)
    {
        fx = std::make_unique<ProgramFolderFixture>();
        [&] { QVERIFY2(fx->ok(), qPrintable(fx->error())); }();
        Shared.UserRights = 4095;
        Shared.CurrentUserName = QStringLiteral("王小明");
        Shared.PickMode = false;
        addRecords();
        auto *f = new Form;
        window.reset(f);
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(f);
        f->HFG->setCurrentCell(2, 1);   // the 01 records listed, the second framed
        Scene s;
        s.box = which(f);
        s.entry = entry;
        s.elsewhere = f->HFG->viewport();
        s.at = f->HFG->visualItemRect(f->HFG->item(2, 1)).center();
        s.state = [f] { return listed(f); };
        s.chosen = chosen;
        return s;
    }

    // The quotation window with a line 木地板 costing 777 in 客廳‧木作, the editor of
    // `col` open on it.
    Scene quoteScene(int col, const QString &entry, const QString &chosen)
    {
        quote.open(0x0FFF, addVocabulary);
        frmQ *w = quote.w.get();
        auto addNode = [w](const QString &key, QAction *command, const QString &name) {
            QTreeWidgetItem *item = w->tv->node(key);
            QTest::mouseClick(w->tv->viewport(), Qt::RightButton, {}, w->tv->visualItemRect(item).center());
            w->mTV->hide();
            command->trigger();
            w->lstAK->findItems(name, Qt::MatchExactly).first()->setSelected(true);
            w->mADakO->trigger();
        };
        addNode(QStringLiteral("Ｑ"), w->mAddA, QStringLiteral("客廳"));
        addNode(P("Ｑ.客廳"), w->mAddT, QStringLiteral("木作"));
        QTreeWidgetItem *leaf = w->tv->node(P("Ｑ.客廳.木作"));
        QTest::mouseClick(w->tv->viewport(), Qt::LeftButton, {}, w->tv->visualItemRect(leaf).center());
        press(LineCol::Item);
        QTest::mouseClick(w->c, Qt::LeftButton);
        QListWidgetItem *item = w->Ls->findItems(QStringLiteral("木地板"), Qt::MatchExactly).value(0);
        [&] { QVERIFY(item); }();
        if (!item)
            return {};
        QTest::mouseClick(w->Ls->viewport(), Qt::LeftButton, {}, w->Ls->visualItemRect(item).center());
        press(LineCol::Cost);
        typeIntoFocus(QStringLiteral("777"));
        press(col);
        Scene s;
        s.box = qobject_cast<QComboBox *>(QApplication::focusWidget());
        s.entry = entry;
        s.elsewhere = w->hfgQ->viewport();
        s.at = cell(LineCol::Qty);
        s.state = [w] {
            QStringList cells;
            for (int c = LineCol::Item; c <= LineCol::Remark; ++c)
                cells << drive(*w).doc().GTxM(1, c);
            return cells.join('|') + '|' + w->lbSumT->text();
        };
        s.chosen = chosen;
        return s;
    }

    QPoint cell(int col)
    {
        QTableView *grid = quote.w->hfgQ;
        const QModelIndex i = grid->model()->index(0, col);
        grid->scrollTo(i);
        return grid->visualRect(i).center();
    }
    void press(int col)
    {
        QTest::mouseClick(quote.w->hfgQ->viewport(), Qt::LeftButton, {}, cell(col));
    }

    // The page end over a 合計 of 15 digits (300,000,000,000 × 1,010), its tax at 5%.
    Scene taxScene()
    {
        Scene s = quoteScene(LineCol::Qty, QString(), QString());
        if (QTest::currentTestFailed())
            return {};
        frmQ *w = quote.w.get();
        typeIntoFocus(QStringLiteral("300000000000"));
        QTest::mouseClick(w->cmdPe, Qt::LeftButton);
        frmPe *pe = w->frmPe;
        [&] { QCOMPARE(pe->lbNtax->text(), QStringLiteral("303000000000000")); }();
        s.box = pe->cbTax;
        s.entry = QStringLiteral("500%");
        s.elsewhere = pe->txtOff;
        s.at = pe->txtOff->rect().center();
        s.state = [pe] { return QStringList{pe->lbNtax->text(), pe->lbTax->text(), pe->lbHtax->text(), pe->lbApr->text()}.join('|'); };
        s.chosen = QStringLiteral("303000000000000|15150000000000|318150000000000|318150000000000");
        s.refusal = QStringLiteral("「500%」會使稅金超過 15 位數，無法輸入");
        return s;
    }

    Scene vocabularyScene()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        [&] { QVERIFY2(fx->ok(), qPrintable(fx->error())); }();
        Shared.UserRights = 4095;
        addVocabulary();
        auto *w = new frmEng;
        window.reset(w);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(w);
        Scene s;
        s.box = w->cbK;
        s.entry = QStringLiteral("商業");
        s.elsewhere = w->hfgA[0]->viewport();
        s.at = w->hfgA[0]->visualItemRect(w->hfgA[0]->item(1, 0)).center();
        s.state = [w] { return w->areas().join(','); };
        s.chosen = QStringLiteral("櫃檯");
        return s;
    }

    // The quotation window's header: the project name box, the customer's name beside it.
    Scene projectScene()
    {
        quote.open(0x0FFF, addVocabulary);
        frmQ *w = quote.w.get();
        Scene s;
        s.box = w->cbEcn;
        s.other = w->txtCn;
        s.state = [w] { return w->cbEcn->currentText(); };
        return s;
    }

    // The vocabulary window's kinds, two of them, on their tab.
    Scene kindScene()
    {
        Scene s = vocabularyScene();
        if (QTest::currentTestFailed())
            return {};
        exec(R"(INSERT INTO "種" ("t_id", "t") VALUES (2, '油漆'))");
        auto *w = static_cast<frmEng *>(window.get());
        w->LoadKinds();
        w->Tab1->setCurrentIndex(1);
        s.box = w->cbT;
        s.other = w->hfgW;
        s.state = [w] {
            QStringList items;
            for (int r = 1; r < w->hfgW->rowCount(); ++r)
                items << w->hfgW->TextMatrix(r, 0);
            return items.join(',') + '|' + w->lbl2->text();
        };
        return s;
    }

    // A new customer's city, whose choice writes its area code into the telephone boxes.
    Scene cityScene()
    {
        Scene s = recordScene<frmCus>([](frmCus *f) { return f->Combo1; }, QString(), QString());
        if (QTest::currentTestFailed())
            return {};
        auto *f = static_cast<frmCus *>(window.get());
        QTest::mouseClick(f->cmdAdd, Qt::LeftButton);
        s.box = qobject_cast<QComboBox *>(f->box(QStringLiteral("cb1")));
        s.other = f->box(QStringLiteral("T5"));
        s.state = [f] { return f->boxText(QStringLiteral("cb1")) + '|' + f->boxText(QStringLiteral("T10")); };
        return s;
    }

    // A box without a choice handler whose entry goes into what is saved or printed.
    static Scene textScene(QComboBox *box, QWidget *other)
    {
        Scene s;
        s.box = box;
        s.other = other;
        s.state = [box] { return box->currentText(); };
        return s;
    }

    // The quotation window with staff, categories and page-end remarks to choose.
    frmQ *quoteWithLists()
    {
        quote.open(0x0FFF, [] {
            addVocabulary();
            addRecords();
            exec(R"(DELETE FROM "ps")");
            exec(R"(INSERT INTO "ps" ("sort", "ps") VALUES (1, '保固一年'), (2, '另計'))");
        });
        return quote.w.get();
    }

    Scene scene(const QString &name)
    {
        if (name == "負責業務" || name == "報價 工程類別") {
            frmQ *w = quoteWithLists();
            return textScene(name == "負責業務" ? w->cbSal : w->cbK, w->txtCn);
        }
        if (name == "頁尾備註") {
            frmQ *w = quoteWithLists();
            QTest::mouseClick(w->cmdPe, Qt::LeftButton);
            return textScene(w->frmPe->cbPe[0], w->frmPe->txtOff);
        }
        if (name == "customers 客戶類別") {
            Scene s = cityScene();
            if (!s.box)
                return {};
            auto *f = static_cast<frmCus *>(window.get());
            return textScene(qobject_cast<QComboBox *>(f->box(QStringLiteral("cbTp"))), s.other);
        }
        if (name == "工程案名")
            return projectScene();
        if (name == "vocabulary 工程種類")
            return kindScene();
        if (name == "customers 縣市")
            return cityScene();
        if (name == "customers 編號")
            return recordScene<frmCus>([](frmCus *f) { return f->Combo1; }, "02", "02001,02002|");
        if (name == "customers 分類")
            return recordScene<frmCus>([](frmCus *f) { return f->Combo2; }, "商業", "02001,02002|");
        if (name == "vendors 編號")
            return recordScene<frmPrv>([](frmPrv *f) { return f->Combo1; }, "02", "02001|");
        if (name == "vendors 工班")
            return recordScene<frmPrv>([](frmPrv *f) { return f->cbW; }, "泥水", "02001|");
        if (name == "vendors 材料")
            return recordScene<frmPrv>([](frmPrv *f) { return f->cbP; }, "磁磚", "02001|");
        if (name == "vendors 分類")
            return recordScene<frmPrv>([](frmPrv *f) { return f->Combo2; }, "泥作", "02001|");
        if (name == "staff 編號") {
            Scene s = recordScene<frmSta>([](frmSta *f) { return f->Combo1; }, "02", "02001|");
            // The staff window shows its prefix list on a right click on the number heading.
            auto *f = static_cast<frmSta *>(window.get());
            QTest::mouseClick(f->HFG->viewport(), Qt::RightButton, {}, f->HFG->visualItemRect(f->HFG->item(0, 1)).center());
            [&] { QVERIFY(s.box->isVisible()); }();
            return s;
        }
        if (name == "規格")
            return quoteScene(LineCol::Spec, "超耐磨", "木地板|超耐磨|坪|1|1560|1560|1200|1200|1.3||1560");
        if (name == "單位")
            return quoteScene(LineCol::Unit, "尺", "木地板||尺|1|1010|1010|777|777|1.3||1010");
        if (name == "備註")
            return quoteScene(LineCol::Remark, "另計", "木地板||坪|1|1010|1010|777|777|1.3|另計|1010");
        if (name == "稅率")
            return taxScene();
        if (name == "vocabulary 工程類別")
            return vocabularyScene();
        return {};
    }

    // Focus in the box and its text typed over.
    static void typeInto(QComboBox *box, const QString &text)
    {
        if (QApplication::focusWidget() != box) {
            QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), box);
        }
        box->lineEdit()->selectAll();
        typeIntoFocus(text);
        QCOMPARE(box->currentText(), text);
    }

    // One step of the wheel over the box, where the pointer would be: over its text, the
    // box's line edit. Sent as the system sends it, so that it goes on to the parents of
    // a widget that leaves it.
    static void wheelStep(QComboBox *box, int delta)
    {
        const QPoint centre = box->rect().center();
        QWidget *under = box->childAt(centre) ? box->childAt(centre) : box;
        const QPointF at = under->mapFrom(box, centre);
        QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        QApplication::instance()->notify(under, &wheel);
    }

private slots:
    void cleanup()
    {
        window.reset();
        fx.reset();
        quote.close();
    }

    // An entry's text typed, then the box left: nothing that a choice does happens; the
    // typed text shows as typed (a refused figure as it was, with every figure computed
    // from what the box shows).
    void typedEntryIsNoChoice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("leave");
        for (const char *leave : {"Tab", "Enter", "click"})
            for (const char *name : Boxes)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(name), leave)))
                    << QString::fromUtf8(name) << QString::fromLatin1(leave);
    }
    void typedEntryIsNoChoice()
    {
        QFETCH(QString, name);
        QFETCH(QString, leave);
        const Scene s = scene(name);
        QVERIFY(s.box);
        QSignalSpy chosen(s.box, &QComboBox::activated);
        typeInto(s.box, s.entry);
        const QString typed = s.state();

        const bool left = leave != "Enter";
        {
            DialogScript script;
            if (!s.refusal.isEmpty() && left)
                script.expectMessage(s.refusal).withIcon(Dialogs::Icon::Warning);
            if (leave == "Tab")
                keyIntoFocus(Qt::Key_Tab);
            else if (leave == "Enter")
                keyIntoFocus(Qt::Key_Return);
            else
                QTest::mouseClick(s.elsewhere, Qt::LeftButton, {}, s.at);
            QVERIFY(script.verify());
        }
        QCOMPARE(chosen.size(), 0);
        QCOMPARE(s.state(), typed);
        if (s.refusal.isEmpty() || !left) {
            QCOMPARE(s.box->currentText(), s.entry);
            if (s.refusal.isEmpty())
                return;
            // Enter leaves a typed rate alone; leaving the box then refuses it.
            DialogScript script;
            script.expectMessage(s.refusal).withIcon(Dialogs::Icon::Warning);
            keyIntoFocus(Qt::Key_Tab);
            QVERIFY(script.verify());
            QCOMPARE(chosen.size(), 0);
            QCOMPARE(s.state(), typed);
        }
        QCOMPARE(s.box->currentText(), QStringLiteral("5%"));   // the rate the totals are at
    }

    // The same entry chosen from the open list, by a click or by the arrows and Enter,
    // does what the choice does.
    void entryChosenFromTheListActs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("click");
        for (bool click : {true, false})
            for (const char *name : Boxes)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(name), click ? "click" : "keys")))
                    << QString::fromUtf8(name) << click;
    }
    void entryChosenFromTheListActs()
    {
        QFETCH(QString, name);
        QFETCH(bool, click);
        Scene s = scene(name);
        QVERIFY(s.box);
        if (name == "稅率") {   // 5% from the list over the same 合計
            s.entry = QStringLiteral("5%");
            quote.w->frmPe->cbTax->setEditText(QStringLiteral("10%"));
            quote.w->frmPe->CalcPageEnd();
        }
        QVERIFY(s.state() != s.chosen);
        const int index = s.box->findText(s.entry);
        QVERIFY2(index >= 0, qPrintable(s.entry));
        if (QApplication::focusWidget() != s.box)
            QTest::mouseClick(s.box->lineEdit(), Qt::LeftButton);
        s.box->showPopup();
        QAbstractItemView *list = s.box->view();
        QTRY_VERIFY(list->isVisible());
        const QModelIndex entry = list->model()->index(index, 0);
        if (click) {
            // The list takes no release as a pick until a double click's time has passed.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
        } else {
            list->setCurrentIndex(entry);
            keyIntoFocus(Qt::Key_Return);
        }
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(s.box->currentText(), s.entry);
        QVERIFY2(s.state().startsWith(s.chosen), qPrintable(s.state()));
    }

    // The wheel turned over a box that does not have the keyboard focus chooses nothing and
    // takes the focus from nowhere: it goes on to what lies under the box, so the page
    // scrolls. A box with the focus chooses the next entry by the wheel.
    void wheelChoosesOnlyWithTheFocus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("focused");
        QStringList names;
        for (const char *name : Boxes)
            names << QString::fromUtf8(name);
        names << "工程案名" << "vocabulary 工程種類" << "customers 縣市" << "負責業務" << "報價 工程類別" << "頁尾備註"
              << "customers 客戶類別";
        // The grid's cell editors hide as soon as another control is clicked: they meet the
        // wheel with the focus only.
        const QStringList editors = {"規格", "單位", "備註"};
        for (bool focused : {false, true})
            for (const QString &name : names)
                if (focused || !editors.contains(name))
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(name, focused ? "focused" : "not focused")))
                        << name << focused;
    }
    void wheelChoosesOnlyWithTheFocus()
    {
        QFETCH(QString, name);
        QFETCH(bool, focused);
        const Scene s = scene(name);
        QVERIFY(s.box);
        QVERIFY(s.box->count() >= 2 || (s.box->count() == 1 && s.box->currentIndex() < 0));
        QWidget *other = s.other ? s.other : s.elsewhere;
        if (focused) {
            if (QApplication::focusWidget() != s.box && s.box->isEditable()) {
                QTest::mouseClick(s.box->lineEdit(), Qt::LeftButton);
            } else if (QApplication::focusWidget() != s.box) {
                QTest::mouseClick(s.box, Qt::LeftButton);   // opens the list, which Esc closes
                QTRY_VERIFY(s.box->view()->isVisible());
                keyIntoFocus(Qt::Key_Escape);
                QTRY_VERIFY(!s.box->view()->isVisible());
            }
        } else {
            QTest::mouseClick(other, Qt::LeftButton, {}, s.other ? other->rect().center() : s.at);
        }
        QCOMPARE(s.box->hasFocus(), focused);
        QVERIFY(s.box->isVisible() && s.box->isEnabled());
        QWidget *focus = QApplication::focusWidget();
        const int index = s.box->currentIndex();
        const bool down = index < s.box->count() - 1;
        const int next = down ? index + 1 : index - 1;
        const QString before = s.state();
        const QString text = s.box->currentText();

        QSignalSpy chosen(s.box, &QComboBox::activated);
        int underneath = 0;   // wheel events the box's parent saw
        struct Counter : QObject {
            int *n;
            explicit Counter(int *count) : n(count) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Wheel)
                    ++*n;
                return false;
            }
        } parentWheel(&underneath);
        s.box->parentWidget()->installEventFilter(&parentWheel);
        DialogScript script;
        if (focused && !s.refusal.isEmpty() && s.box->itemText(next) == s.entry)
            script.expectMessage(s.refusal).withIcon(Dialogs::Icon::Warning);
        wheelStep(s.box, down ? -120 : 120);
        QVERIFY(script.verify());
        s.box->parentWidget()->removeEventFilter(&parentWheel);

        if (focused) {
            QCOMPARE(chosen.size(), 1);
            QCOMPARE(chosen.first().first().toInt(), next);
            QCOMPARE(underneath, 0);
        } else {
            QCOMPARE(QApplication::focusWidget(), focus);
            QCOMPARE(chosen.size(), 0);
            QCOMPARE(s.box->currentIndex(), index);
            QCOMPARE(s.box->currentText(), text);
            QCOMPARE(s.state(), before);
            QCOMPARE(underneath, 1);
        }
    }

    // A refused rate leaves the totals at the rate the box shows, also as saved and
    // opened again.
    void refusedRateIsSavedAtTheShownRate()
    {
        const Scene s = scene(QStringLiteral("稅率"));
        QVERIFY(s.box);
        const QString shown = s.state();
        QCOMPARE(shown, s.chosen);
        typeInto(s.box, s.entry);
        {
            DialogScript script;
            script.expectMessage(s.refusal).withIcon(Dialogs::Icon::Warning);
            keyIntoFocus(Qt::Key_Tab);
            QVERIFY(script.verify());
        }
        QCOMPARE(s.box->currentText(), QStringLiteral("5%"));
        QCOMPARE(s.state(), shown);
        const QString path = quote.useDocFolder() + QStringLiteral("/稅率.vsk");
        {
            DialogScript script;
            script.expectSaveFile(path);
            quote.w->mSaveAs->trigger();
            QVERIFY(script.verify());
        }
        quote.w->frmPe->setValues(PageEnd{});
        {
            DialogScript script;   // the panel holds what was saved: nothing to ask
            script.expectOpenFile(path);
            quote.w->mOpen->trigger();
            QVERIFY(script.verify());
        }
        QCOMPARE(quote.w->frmPe->cbTax->currentText(), QStringLiteral("5%"));
        QCOMPARE(s.state(), shown);
    }
};

VOSK_TEST_MAIN(TestListChoices)
#include "test_list_choices.moc"
