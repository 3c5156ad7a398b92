// The record windows by keys alone: Tab and Enter go through a record in the order in
// which its form reads, the remarks boxes pass Tab on, the date pickers open, take and
// drop a day by keys, and the print chooser prints the option that is checked.
#include "../support/TestSupport.h"

#include "common/Helpers.h"
#include "platform/grid/FlexGrid.h"
#include "records/DatePicker.h"
#include "records/frmCus.h"
#include "records/frmPrt.h"
#include "records/frmPrv.h"
#include "records/frmPsel.h"
#include "records/frmSta.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The sample record of each window; its remarks already hold tabs, as records written by
// other tools may.
struct Sample {
    const char *table, *nameColumn, *name;
    QStringList textColumns;   // the multi-line boxes' columns
};

Sample sampleOf(const QString &which)
{
    if (which == "cus")
        return {"客戶", "客戶名稱", "甲設計", {"備註"}};
    if (which == "prv")
        return {"廠商", "廠商名稱", "乙工程", {"備註", "敘述"}};
    return {"員工", "中文姓名", "陳大文", {"備註"}};
}

void insertSamples()
{
    for (const QString &sql :
         {QStringLiteral("INSERT INTO \"客戶\" (\"客戶編號\", \"客戶名稱\", \"客戶代號\", \"登錄日期\", \"備註\") "
                         "VALUES ('01001', '甲設計', '甲設計', '80/5/17', '老客戶\t\t舊註')"),
          QStringLiteral("INSERT INTO \"廠商\" (\"廠商編號\", \"廠商名稱\", \"廠商代號\", \"登錄日期\", \"備註\", \"敘述\") "
                         "VALUES ('01001', '乙工程', '乙工程', '80/5/17', '\t備', '敘\t述')"),
          QStringLiteral("INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\", \"生日\", \"僱用日期\", \"備註\") "
                         "VALUES ('01001', '陳大文', 'david', '80/5/17', '80/5/17', '註\t記')")})
        QVERIFY(Shared.MainDb.execute(sql, {}, IgnoreDbError));
}

QString stored(const Sample &s, const QString &name, const QString &column)
{
    Recordset rs = Shared.MainDb.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                           .arg(sqlName(column), sqlName(s.table), sqlName(s.nameColumn)),
                                       {name}, IgnoreDbError);
    return rs.eof() ? QStringLiteral("<none>") : rs.text(0);
}

std::unique_ptr<RecordForm> openWindow(const QString &which)
{
    std::unique_ptr<RecordForm> w;
    if (which == "cus")
        w.reset(new frmCus);
    else if (which == "prv")
        w.reset(new frmPrv);
    else
        w.reset(new frmSta);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        return nullptr;
    return w;
}

// 新增, or the sample record opened by 修改.
void startEditing(RecordForm *w, bool adding)
{
    if (adding) {
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        return;
    }
    QVERIFY(w->HFG->Rows() > 1);
    QTest::mouseClick(w->HFG->viewport(), Qt::LeftButton, {},
                      w->HFG->visualItemRect(w->HFG->item(1, 2)).center());
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    QVERIFY(w->isEditing());
}

// A stop of the Tab chain as the user sees it: the box, and the block of the form it lies
// in (a page, a tab page, the tab row, or a control standing alone in the record frame).
QRect onWindow(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

QWidget *blockOf(QWidget *w, QWidget *frame)
{
    for (QWidget *p = w; p && p != frame; p = p->parentWidget()) {
        if (qobject_cast<QTabBar *>(p))
            return p;
        QWidget *parent = p->parentWidget();
        if (parent == frame || qobject_cast<QStackedWidget *>(parent))
            return p;
    }
    return w;
}

// Where the next stop may lie in reading order: to the right on the same row, on the next
// row down in the same column, or at the top of the next column to the right. A field's
// boxes (a city and its street, an area code and its number) read as one.
struct Reading {
    QList<QRect> all;   // the stops (or blocks) that share the area being read

    QRect field(const QRect &r) const
    {
        QRect f = r;
        for (bool grown = true; grown;) {
            grown = false;
            for (const QRect &o : all)
                if (!f.contains(o) && qAbs(o.center().y() - f.center().y()) < 4 && qAbs(o.height() - r.height()) < 4
                    && (qAbs(o.left() - f.right()) < 10 || qAbs(f.left() - o.right()) < 10)) {
                    f = f.united(o);
                    grown = true;
                }
        }
        return f;
    }
    static bool overlapX(const QRect &a, const QRect &b) { return a.left() < b.right() && b.left() < a.right(); }

    QString step(const QRect &a, const QRect &b) const
    {
        const QRect fa = field(a), fb = field(b);
        if (qAbs(b.center().y() - a.center().y()) < qMin(a.height(), b.height()) / 2 + 2
            && b.left() >= a.right() - 2)
            return QString();   // to the right on the row
        if (b.top() >= a.bottom() - 2 && overlapX(fa, fb)) {
            for (const QRect &c : all)
                if (c != a && c != b && overlapX(c, fb) && c.top() >= a.bottom() - 2 && c.bottom() <= b.top() + 2)
                    return QStringLiteral("skips a row");
            return QString();   // down the column
        }
        if (b.top() < a.top() && fb.left() >= fa.right() - 2) {
            for (const QRect &c : all)
                if (c != b && overlapX(c, fb) && c.bottom() <= b.top() + 2)
                    return QStringLiteral("is not the top of its column");
            return QString();   // the next column
        }
        return QStringLiteral("is neither right, below nor the next column");
    }
};

// Every control of the record frame that Tab should reach now.
QList<QWidget *> expectedStops(QWidget *frame)
{
    QList<QWidget *> stops;
    for (QWidget *c : frame->findChildren<QWidget *>()) {
        if (!c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus) || c->focusProxy())
            continue;
        bool inner = false;
        for (QWidget *p = c->parentWidget(); p && p != frame; p = p->parentWidget())
            inner = inner || qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p)
                || qobject_cast<QPlainTextEdit *>(p) || qobject_cast<QTabBar *>(p);
        if (!inner && !qobject_cast<QTabWidget *>(c))
            stops << c;
    }
    return stops;
}

// The stops that Tab takes from the focus on, up to 取消.
QList<QWidget *> tabWalk(RecordForm *w)
{
    QList<QWidget *> walk{QApplication::focusWidget()};
    while (walk.size() < 120 && walk.last() != w->cmdN) {
        keyIntoFocus(Qt::Key_Tab);
        walk << QApplication::focusWidget();
        if (!walk.last() || !w->Frame1->isAncestorOf(walk.last()))
            break;
    }
    return walk;
}

QString nameOf(const QWidget *w)
{
    return w ? (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
             : QStringLiteral("nothing");
}

} // namespace

class TestRecordKeys : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY(fx->ok());
        Shared.UserRights = 4095;
        frmCus::state() = RecordState{};
        frmSta::state() = RecordState{};
        insertSamples();
    }
    void cleanup() { fx.reset(); }

    // From the first box, Tab goes through every box of the record in the order in which
    // the form reads, each box once, to 確定; Enter in a box moves on as Tab does. Text
    // typed in a remarks box after Tab led there holds no tab, Shift+Tab leaves the box
    // backwards, and a record saved by keys keeps the tabs it was stored with.
    void tabReadsTheFormToOk_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<int>("tab");            // the vendor window's tab page, or -1
        QTest::addColumn<QStringList>("enterStays");
        for (bool adding : {true, false}) {
            const char *mode = adding ? "新增" : "修改";
            QTest::addRow("customers, %s", mode) << "cus" << adding << -1 << QStringList();
            QTest::addRow("staff, %s", mode) << "sta" << adding << -1 << QStringList();
            for (int tab = 0; tab < 4; ++tab)
                QTest::addRow("vendors, %s, tab %d", mode, tab)
                    << "prv" << adding << tab << QStringList{"T38", "T39"};
        }
    }
    void tabReadsTheFormToOk()
    {
        QFETCH(QString, which);
        QFETCH(bool, adding);
        QFETCH(int, tab);
        QFETCH(QStringList, enterStays);
        const Sample sample = sampleOf(which);
        const auto w = openWindow(which);
        QVERIFY(w);
        startEditing(w.get(), adding);
        if (tab >= 0) {
            auto *tabs = w->findChild<QTabWidget *>("SSTab1");
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
            QCOMPARE(tabs->currentIndex(), tab);
        }
        QWidget *first = w->box(adding ? "T2" : "T3");
        first->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), first);

        QList<QWidget *> walk = tabWalk(w.get());
        QVERIFY2(walk.last() == w->cmdN, qPrintable("Tab ends on " + nameOf(walk.last())));
        QVERIFY(walk.contains(w->cmdY));
        for (QWidget *c : expectedStops(w->Frame1))
            QVERIFY2(walk.contains(c), qPrintable(nameOf(c) + " never reached"));
        QCOMPARE(QSet<QWidget *>(walk.begin(), walk.end()).size(), walk.size());

        // The reading order, from where the boxes lie: within a block between its boxes,
        // from block to block between the blocks.
        QHash<QWidget *, QList<QRect>> inBlock;
        QList<QRect> blocks;
        for (QWidget *s : walk) {
            QWidget *b = blockOf(s, w->Frame1);
            inBlock[b] << onWindow(s);
            if (!blocks.contains(onWindow(b)))
                blocks << onWindow(b);
        }
        for (qsizetype i = 1; i < walk.size(); ++i) {
            QWidget *a = walk[i - 1], *b = walk[i];
            QWidget *ba = blockOf(a, w->Frame1), *bb = blockOf(b, w->Frame1);
            const QString fault = ba == bb ? Reading{inBlock[ba]}.step(onWindow(a), onWindow(b))
                                           : Reading{blocks}.step(onWindow(ba), onWindow(bb));
            QVERIFY2(fault.isEmpty(), qPrintable(nameOf(a) + " → " + nameOf(b) + ": " + nameOf(b) + " " + fault));
        }

        // Enter follows the same order, but in the boxes that keep it.
        for (qsizetype i = 0; i + 1 < walk.size(); ++i) {
            QWidget *s = walk[i];
            if (!qobject_cast<QLineEdit *>(s) && !qobject_cast<QComboBox *>(s))
                continue;
            s->setFocus(Qt::TabFocusReason);
            keyIntoFocus(Qt::Key_Return);
            QWidget *expected = enterStays.contains(s->objectName()) ? s : walk[i + 1];
            QVERIFY2(QApplication::focusWidget() == expected,
                     qPrintable("Enter in " + nameOf(s) + " goes to " + nameOf(QApplication::focusWidget())));
        }

        // A record typed by keys: the names, and a word in each remarks box that Tab leads to.
        const QString name = adding ? QStringLiteral("鍵盤輸入") : QString::fromUtf8(sample.name);
        QHash<QString, QString> before;
        for (const QString &c : sample.textColumns)
            before[c] = stored(sample, QString::fromUtf8(sample.name), c);
        first->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), first);
        QStringList typedIn;
        for (int guard = 0; QApplication::focusWidget() != w->cmdY && guard < 120; ++guard) {
            QWidget *f = QApplication::focusWidget();
            if (adding && (f == w->box("T2") || (which == "sta" && f == w->box("T3"))))
                typeIntoFocus(f == w->box("T2") ? name : QStringLiteral("kb"));
            if (auto *text = qobject_cast<QPlainTextEdit *>(f)) {
                if (!adding)
                    QVERIFY(text->toPlainText().contains('\t'));   // shown as stored
                keyIntoFocus(Qt::Key_Tab, Qt::ShiftModifier);
                QCOMPARE(QApplication::focusWidget(), walk[walk.indexOf(f) - 1]);
                keyIntoFocus(Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), f);
                typeIntoFocus(QStringLiteral("abc"));
                typedIn << f->objectName();
            }
            keyIntoFocus(Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), w->cmdY);
        QVERIFY(!typedIn.isEmpty() || tab == 0 || tab == 1);   // those tabs hold no remarks
        keyIntoFocus(Qt::Key_Space);
        QVERIFY(!w->isEditing());
        for (const QString &c : sample.textColumns) {
            const QString text = stored(sample, name, c);
            if (typedIn.contains(c == "敘述" ? "T40" : which == "sta" ? "T19" : "T35"))
                QVERIFY2(text.contains("abc"), qPrintable(c + ": " + text));
            QCOMPARE(text.count('\t'), adding ? 0 : before[c].count('\t'));
        }
    }

    // The vendor window's tab row is a stop of the Tab chain: from it the arrows choose a
    // page, and Tab goes on into that page's boxes; so every box of every page is reached
    // by keys alone.
    void tabReachesEveryVendorPage_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("新增") << true;
        QTest::newRow("修改") << false;
    }
    void tabReachesEveryVendorPage()
    {
        QFETCH(bool, adding);
        // A vendor of both kinds: its crew and material lists show on the last page.
        QVERIFY(Shared.MainDb.execute(QStringLiteral("UPDATE \"廠商\" SET \"施工供應\" = '3'"), {}, IgnoreDbError));
        const auto w = openWindow("prv");
        QVERIFY(w);
        startEditing(w.get(), adding);
        auto *tabs = w->findChild<QTabWidget *>("SSTab1");
        QTabBar *bar = tabs->tabBar();
        QWidget *first = w->box(adding ? "T2" : "T3");
        first->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), first);

        // Round the window by Tab to the tab row, a page chosen there by the arrows, and on.
        QSet<QWidget *> reached;
        for (int page = 0; page <= tabs->count(); ++page) {
            for (int guard = 0; guard < 200 && QApplication::focusWidget() != bar; ++guard) {
                keyIntoFocus(Qt::Key_Tab);
                reached << QApplication::focusWidget();
            }
            QVERIFY2(QApplication::focusWidget() == bar, "Tab never reaches the tab row");
            if (page == tabs->count())
                break;
            while (tabs->currentIndex() != page)
                keyIntoFocus(tabs->currentIndex() < page ? Qt::Key_Right : Qt::Key_Left);
            keyIntoFocus(Qt::Key_Tab);
            reached << QApplication::focusWidget();
        }
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            const QList<QWidget *> stops = expectedStops(tabs->widget(page));
            QVERIFY(!stops.isEmpty());
            for (QWidget *c : stops)
                QVERIFY2(reached.contains(c), qPrintable(nameOf(c) + " on " + tabs->tabText(page) + " never reached"));
        }
    }

    // The list above the record: from the search box, Tab goes along the top row, into
    // the list, then along the button row (傳回報價單 included when a quotation picks
    // a customer) and back to the search box, each control once, in reading order.
    void tabReadsTheListRow_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("picking");
        QTest::newRow("customers") << "cus" << false;
        QTest::newRow("customers, picked for a quotation") << "cus" << true;
        QTest::newRow("vendors") << "prv" << false;
        QTest::newRow("staff") << "sta" << false;
    }
    void tabReadsTheListRow()
    {
        QFETCH(QString, which);
        QFETCH(bool, picking);
        Shared.PickMode = picking;
        const auto w = openWindow(which);
        Shared.PickMode = false;
        QVERIFY(w);
        QVERIFY(!w->isFullPage());
        QList<QWidget *> controls;
        for (QWidget *c : w->findChildren<QWidget *>())
            if (c->parentWidget() == w.get() && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus))
                controls << c;
        std::sort(controls.begin(), controls.end(), [](QWidget *a, QWidget *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        QVERIFY(controls.size() > 5);
        controls.first()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(QApplication::focusWidget());
        QWidget *first = QApplication::focusWidget();
        QList<QWidget *> walk{controls.first()};
        for (int guard = 0; guard < 60; ++guard) {
            keyIntoFocus(Qt::Key_Tab);
            QWidget *f = QApplication::focusWidget();
            if (f == first)
                break;
            QVERIFY2(f && f->isVisible() && w->rect().contains(onWindow(f)),
                     qPrintable("Tab stops on " + nameOf(f) + ", out of sight"));
            walk << f;
        }
        QCOMPARE(QApplication::focusWidget(), first);
        keyIntoFocus(Qt::Key_Tab, Qt::ShiftModifier);   // backwards, over the record too
        QCOMPARE(QApplication::focusWidget(), walk.last());
        keyIntoFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
        for (QWidget *c : controls)
            QVERIFY2(walk.contains(c), qPrintable(nameOf(c) + " never reached"));
        QCOMPARE(walk.size(), controls.size());
        QList<QRect> all;
        for (QWidget *c : controls)
            all << onWindow(c);
        for (qsizetype i = 1; i < walk.size(); ++i) {
            const QString fault = Reading{all}.step(onWindow(walk[i - 1]), onWindow(walk[i]));
            QVERIFY2(fault.isEmpty(), qPrintable(nameOf(walk[i - 1]) + " → " + nameOf(walk[i]) + ": " + fault));
        }
    }

    // A record browsed on the full page: Tab from 修改 goes round the whole window, through
    // the list's controls, and comes back to 修改; it is never held among the record's pages.
    void tabGoesRoundTheFullPage_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("customers") << "cus";
        QTest::newRow("vendors") << "prv";
        QTest::newRow("staff") << "sta";
    }
    void tabGoesRoundTheFullPage()
    {
        QFETCH(QString, which);
        const auto w = openWindow(which);
        QVERIFY(w);
        QTest::mouseClick(w->HFG->viewport(), Qt::LeftButton, {},
                          w->HFG->visualItemRect(w->HFG->item(1, 2)).center());
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(w->isFullPage());
        QVERIFY(w->cmdEdit->isVisible());
        w->cmdEdit->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w->cmdEdit);
        QSet<QWidget *> seen;
        for (int guard = 0; guard < 150; ++guard) {
            keyIntoFocus(Qt::Key_Tab);
            if (QApplication::focusWidget() == w->cmdEdit)
                break;
            seen << QApplication::focusWidget();
        }
        QCOMPARE(QApplication::focusWidget(), w->cmdEdit);
        for (QWidget *c : {static_cast<QWidget *>(w->HFG), static_cast<QWidget *>(w->cmdAdd),
                           static_cast<QWidget *>(w->Command2)})
            QVERIFY2(seen.contains(c), qPrintable(nameOf(c) + " never reached"));
    }

    // New lines in the multi-line boxes: Ctrl+Enter makes one in each; Enter makes one in
    // the customer and vendor boxes and moves on from the staff remarks. Tab moves on from
    // every one of them.
    void newLinesInMultiLineBoxes_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("enterMovesOn");
        QTest::newRow("customers 備註") << "cus" << "T35" << -1 << false;
        QTest::newRow("vendors 備註") << "prv" << "T35" << 2 << false;
        QTest::newRow("vendors 敘述") << "prv" << "T40" << 3 << false;
        QTest::newRow("staff 備註") << "sta" << "T19" << -1 << true;
    }
    void newLinesInMultiLineBoxes()
    {
        QFETCH(QString, which);
        QFETCH(QString, box);
        QFETCH(int, tab);
        QFETCH(bool, enterMovesOn);
        const auto w = openWindow(which);
        QVERIFY(w);
        startEditing(w.get(), true);
        if (tab >= 0)
            w->findChild<QTabWidget *>("SSTab1")->setCurrentIndex(tab);
        auto *text = qobject_cast<QPlainTextEdit *>(w->box(box));
        QVERIFY(text && text->isVisible() && text->isEnabled());
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, text->viewport()->rect().center());
        QCOMPARE(QApplication::focusWidget(), text);
        typeIntoFocus("a");
        keyIntoFocus(Qt::Key_Return, Qt::ControlModifier);
        typeIntoFocus("b");
        keyIntoFocus(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget() != text, enterMovesOn);
        if (!enterMovesOn) {
            typeIntoFocus("c");
            keyIntoFocus(Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != text);
        }
        QCOMPARE(text->toPlainText(), enterMovesOn ? QString("a\nb") : QString("a\nb\nc"));
    }

    // Enter in the print chooser prints the option that is checked, whichever has the
    // focus; the arrows check the option they move to; with none checked nothing prints.
    void enterInPrintChooser_data()
    {
        // Tab enters the two options once, as option buttons do; the arrows move between them.
        QTest::addColumn<QStringList>("keys");   // pressed before Enter, from 列印標籤
        QTest::addColumn<QString>("prints");     // "", "labels" or "report"
        QTest::newRow("列印標籤 focused, none checked") << QStringList{} << "";
        QTest::newRow("Right checks 列印報表") << QStringList{"Right"} << "report";
        QTest::newRow("Down checks 列印報表") << QStringList{"Down"} << "report";
        QTest::newRow("Up checks 列印報表") << QStringList{"Up"} << "report";
        QTest::newRow("Right, Left check 列印標籤") << QStringList{"Right", "Left"} << "labels";
        QTest::newRow("Space checks 列印標籤") << QStringList{"Space"} << "labels";
        QTest::newRow("列印標籤 checked, 下一步 focused") << QStringList{"Space", "Tab"} << "labels";
        QTest::newRow("列印報表 checked, back from 下一步") << QStringList{"Right", "Tab", "Backtab"} << "report";
    }
    void enterInPrintChooser()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, prints);
        const QByteArray spreadsheet = qgetenv("VOSK_SPREADSHEET");
        qputenv("VOSK_SPREADSHEET", "none");   // labels then end in this message
        auto restore = qScopeGuard([&] { qputenv("VOSK_SPREADSHEET", spreadsheet); });
        const auto w = openWindow("cus");
        QVERIFY(w);
        DialogScript script;
        if (prints == "labels")
            script.expectMessage(QStringLiteral("系統偵測無 Excel\n無法列印"));
        QString printed;
        bool keptOpen = false;
        QTimer::singleShot(0, [&] {
            auto *chooser = qobject_cast<frmPsel *>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            auto closeAfter = qScopeGuard([chooser] { if (chooser->isVisible()) chooser->reject(); });
            QTRY_COMPARE(QApplication::focusWidget(), chooser->oPsel0);
            const QHash<QString, Qt::Key> named{{"Tab", Qt::Key_Tab}, {"Backtab", Qt::Key_Backtab},
                                                {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right},
                                                {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down}, {"Space", Qt::Key_Space}};
            for (const QString &k : keys)
                keyIntoFocus(named.value(k), k == "Backtab" ? Qt::ShiftModifier : Qt::NoModifier);
            QTimer report;
            connect(&report, &QTimer::timeout, chooser, [&] {
                if (auto *fields = qobject_cast<frmPrt *>(QApplication::activeModalWidget())) {
                    printed = "report";
                    fields->reject();
                }
            });
            report.start(10);
            keyIntoFocus(Qt::Key_Return);
            keptOpen = chooser->isVisible();
        });
        QTest::mouseClick(w->cmdPp, Qt::LeftButton);
        for (const Dialogs::Request &r : script.seen())
            if (r.text.startsWith(QStringLiteral("系統偵測無 Excel")))
                printed = "labels";
        QVERIFY(script.verify());
        QCOMPARE(printed, prints);
        QCOMPARE(keptOpen, prints.isEmpty());   // a choice is still to be made
    }

    // F4 and Alt+Down open a date picker's calendar on its box's date (today for an empty
    // box); the arrows move the day, Enter takes it and Esc closes the calendar leaving the
    // box as it was. Tab then goes on from the picker at once.
    void datePickerByKeys_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("dateBox");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<int>("openKey");
        QTest::addColumn<int>("rights");   // days moved with the Right arrow
        QTest::addColumn<bool>("take");
        const struct { const char *which, *picker, *box, *caption; } pickers[] = {
            {"cus", "DTP1", "T34", "customers 登錄日期"}, {"prv", "DTP1", "T34", "vendors 登錄日期"},
            {"sta", "DTP1", "T13", "staff 生日"}, {"sta", "DTP2", "T14", "staff 僱用日期"}};
        for (const auto &p : pickers)
            for (int key : {int(Qt::Key_F4), int(Qt::Key_Down)})
                for (bool filled : {false, true}) {
                    const char *how = key == Qt::Key_F4 ? "F4" : "Alt+Down";
                    const char *box = filled ? "filled" : "empty";
                    QTest::addRow("%s, %s, %s, Esc", p.caption, how, box) << p.which << p.picker << p.box << filled << key << 0 << false;
                    QTest::addRow("%s, %s, %s, moved, Esc", p.caption, how, box) << p.which << p.picker << p.box << filled << key << 2 << false;
                    QTest::addRow("%s, %s, %s, moved, Enter", p.caption, how, box) << p.which << p.picker << p.box << filled << key << 2 << true;
                }
    }
    void datePickerByKeys()
    {
        QFETCH(QString, which);
        QFETCH(QString, picker);
        QFETCH(QString, dateBox);
        QFETCH(bool, filled);
        QFETCH(int, openKey);
        QFETCH(int, rights);
        QFETCH(bool, take);
        const auto w = openWindow(which);
        QVERIFY(w);
        startEditing(w.get(), !filled);
        const QString before = w->boxText(dateBox);
        QCOMPARE(before, filled ? QString("80/5/17") : QString());
        const QDate shown = filled ? QDate(1991, 5, 17) : QDate::currentDate();

        auto *p = w->findChild<DatePicker *>(picker);
        QVERIFY(p && p->isVisible() && p->isEnabled());
        p->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), p);
        QCalendarWidget *calendar = p->calendarWidget();
        keyIntoFocus(Qt::Key(openKey), openKey == Qt::Key_Down ? Qt::AltModifier : Qt::NoModifier);
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), shown);
        for (int i = 0; i < rights; ++i)
            keyIntoFocus(Qt::Key_Right);
        QCOMPARE(calendar->selectedDate(), shown.addDays(rights));
        keyIntoFocus(take ? Qt::Key_Return : Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
        const QString after = take ? RocDate(shown.addDays(rights)) : before;
        QCOMPARE(w->boxText(dateBox), after);
        QCOMPARE(p->date(), take ? shown.addDays(rights) : shown);   // where it opens next

        // One Tab leaves the picker, one Shift+Tab comes back to it.
        QTRY_COMPARE(QApplication::focusWidget(), p);
        keyIntoFocus(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != p);
        keyIntoFocus(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), p);
        keyIntoFocus(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget() != p);
        QCOMPARE(w->boxText(dateBox), after);
    }
};

VOSK_TEST_MAIN(TestRecordKeys)
#include "test_record_keys.moc"
