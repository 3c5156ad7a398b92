// The record windows' layout in our fonts: the button row whole in simple mode, the
// customer's address boxes wide enough to read an address, no box over a caption or out
// of its frame, the list headings whole and the pick lists' rows apart.
#include "../support/InkRows.h"
#include "../support/TestSupport.h"

#include "platform/grid/FlexGrid.h"
#include "records/frmCus.h"
#include "records/frmPrt.h"
#include "records/frmPrv.h"
#include "records/frmSta.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QStackedWidget>
#include <QTabWidget>

class TestRecordLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // The width a line box has for its text: inside its frame, margins and the two pixels
    // a line box keeps at each side.
    static int textRoom(const QLineEdit *box)
    {
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
        const QMargins m = box->textMargins();
        return box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).width() - m.left() - m.right() - 4;
    }

    static std::unique_ptr<RecordForm> open(const QString &which)
    {
        std::unique_ptr<RecordForm> w(which == "cus" ? static_cast<RecordForm *>(new frmCus)
                                      : which == "prv" ? static_cast<RecordForm *>(new frmPrv)
                                                       : static_cast<RecordForm *>(new frmSta));
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            w.reset();
        return w;
    }

    // What the user reads or types into on the record frame: captions, and boxes that are
    // not a part of another box (a combo's line, a picker's line).
    static QList<QWidget *> framedWidgets(RecordForm *w)
    {
        QList<QWidget *> out;
        for (QWidget *c : w->Frame1->findChildren<QWidget *>()) {
            QWidget *p = c->parentWidget();
            const bool part = qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p)
                || qobject_cast<QAbstractScrollArea *>(p) || (p && qobject_cast<QAbstractScrollArea *>(p->parentWidget()));
            const bool caption = qobject_cast<QLabel *>(c) && !qobject_cast<QLabel *>(c)->text().isEmpty();
            const bool box = qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c)
                || qobject_cast<QAbstractSpinBox *>(c) || qobject_cast<QPlainTextEdit *>(c)
                || qobject_cast<QListWidget *>(c) || qobject_cast<QAbstractButton *>(c);
            if (!part && (caption || box) && c->isVisibleTo(w))
                out << c;
        }
        return out;
    }
    // The tab page a widget lies on, if any.
    static QWidget *tabPage(QWidget *c)
    {
        for (; c && c->parentWidget(); c = c->parentWidget())
            if (qobject_cast<QStackedWidget *>(c->parentWidget()))
                return c;
        return nullptr;
    }
    static QRect inWindow(QWidget *c, RecordForm *w) { return QRect(c->mapTo(w, QPoint(0, 0)), c->size()); }
    // Where a caption's text is drawn, in the window.
    static QRect captionInWindow(QLabel *c, RecordForm *w)
    {
        const QSize text(c->fontMetrics().horizontalAdvance(c->text()), c->fontMetrics().height());
        const QRect r = QStyle::alignedRect(c->layoutDirection(), c->alignment(), text, c->contentsRect());
        return r.translated(c->mapTo(w, QPoint(0, 0)));
    }

private slots:
    void initTestCase()
    {
        // The program's own font (as main sets it), whose glyphs the layout must hold.
        QApplication::setFont(QFont(QStringLiteral("AR PL UMing TW"), 9));
    }

    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY(fx->ok());
        Shared.UserRights = 4095;
        frmCus::state() = RecordState{};
        frmSta::state() = RecordState{};
        // One record, so that opening a window lists it without a message.
        QVERIFY(Shared.MainDb.execute("INSERT INTO \"客戶\" (\"客戶編號\", \"客戶名稱\") VALUES ('01001', '甲')", {}, IgnoreDbError));
        QVERIFY(Shared.MainDb.execute("INSERT INTO \"廠商\" (\"廠商編號\", \"廠商名稱\") VALUES ('01001', '甲')", {}, IgnoreDbError));
        QVERIFY(Shared.MainDb.execute("INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\") VALUES ('01001', '甲')", {}, IgnoreDbError));
    }
    void cleanup() { fx.reset(); }

    void simpleModeShowsTheButtonRowWhole_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("customers") << "cus";
        QTest::newRow("vendors") << "prv";
        QTest::newRow("staff") << "sta";
    }
    void simpleModeShowsTheButtonRowWhole()
    {
        QFETCH(QString, which);
        const auto w = open(which);
        QVERIFY(w);
        QVERIFY(!w->isFullPage());
        // Nothing of the detail frame below the buttons.
        QVERIFY2(w->Frame1->y() >= w->height(), qPrintable(QStringLiteral("%1 %2").arg(w->Frame1->y()).arg(w->height())));
        for (QPushButton *b : {w->cmdAdd, w->cmdDel, w->Command1, w->Command3, w->Command2}) {
            QVERIFY2(w->rect().contains(b->geometry()), qPrintable(b->objectName()));
            QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()), qPrintable(b->objectName()));
        }
        // The full page and back: the same height as at the start.
        const int simple = w->height();
        QTest::mouseClick(w->HFG->viewport(), Qt::LeftButton, {},
                          w->HFG->visualItemRect(w->HFG->item(1, 2)).center());
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(w->isFullPage());
        QVERIFY(w->height() > simple);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(w->height(), simple);
        // The full page shows the whole frame.
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(w->rect().contains(w->Frame1->geometry()));
    }

    // The second box of a pair, on the full page, shows a ten-digit number after its area
    // code, or a usual street address after its city.
    void pairBoxesShowTheirTextWhole_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QStringList>("streets");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("customers") << "cus" << QStringList{"T5", "T7", "T8"}
                                   << QStringList{"T11", "T13", "T15", "T33", "T26"};
        QTest::newRow("vendors") << "prv" << QStringList{"T5", "T7"}
                                 << QStringList{"T11", "T13", "T15", "T19", "T22", "T33", "T26"};
        QTest::newRow("staff") << "sta" << QStringList{"T5"} << QStringList{"T11", "T18"};
    }
    void pairBoxesShowTheirTextWhole()
    {
        QFETCH(QString, which);
        QFETCH(QStringList, streets);
        QFETCH(QStringList, numbers);
        const auto w = open(which);
        QVERIFY(w);
        QTest::mouseClick(w->HFG->viewport(), Qt::LeftButton, {},
                          w->HFG->visualItemRect(w->HFG->item(1, 2)).center());
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(w->isFullPage());
        const auto check = [&](const QString &name, const QString &text) {
            auto *box = qobject_cast<QLineEdit *>(w->box(name));
            QVERIFY2(box, qPrintable(name));
            // A box on a tab page is looked at on its page, opened by a click on its tab.
            for (QWidget *p = box; p; p = p->parentWidget())
                if (auto *tabs = qobject_cast<QTabWidget *>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr)) {
                    QTabBar *bar = tabs->tabBar();
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(p)).center());
                    QCOMPARE(tabs->currentWidget(), p);
                }
            QVERIFY2(box->isVisible(), qPrintable(name));
            QVERIFY2(textRoom(box) >= box->fontMetrics().horizontalAdvance(text),
                     qPrintable(QStringLiteral("%1: %2 for %3").arg(name).arg(textRoom(box)).arg(text)));
        };
        for (const QString &n : streets)
            check(n, QStringLiteral("信義路五段 7 號"));
        for (const QString &n : numbers)
            check(n, QStringLiteral("0912345678"));
    }

    // The rows of the city drop-down are as tall as a city's name in our fonts, the
    // fallback font that draws the ideographs included.
    void cityDropDownRowsFitTheirGlyphs()
    {
        const auto w = open("cus");
        QVERIFY(w);
        auto *city = qobject_cast<QComboBox *>(w->box(QStringLiteral("cb1")));
        QVERIFY(city && city->count() > 0);
        for (int i = 0; i < city->count(); ++i)
            QVERIFY2(city->view()->sizeHintForRow(i) >= city->view()->fontMetrics().boundingRect(city->itemText(i)).height(),
                     qPrintable(city->itemText(i)));
    }

    void customerAddressBoxesReadable()
    {
        const auto w = open("cus");
        QVERIFY(w);
        QTest::mouseClick(w->HFG->viewport(), Qt::LeftButton, {},
                          w->HFG->visualItemRect(w->HFG->item(1, 2)).center());
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        for (const char *name : {"T5", "T7", "T8"}) {
            QWidget *box = w->box(QLatin1String(name));
            QVERIFY(box->isVisible());
            QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(QStringLiteral("信義路五段 7")),
                     name);
        }
    }

    // No box covers a caption and every box and caption lies inside its page or frame, in
    // both page modes, on every tab; each date box shows a whole date beside its picker.
    void boxesClearOfCaptionsInsideTheirFrames_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("fullPage");
        QTest::addColumn<QStringList>("datePairs");   // date box, its picker, ...
        const QHash<QString, QStringList> dates{
            {"cus", {"T34", "DTP1"}}, {"prv", {"T34", "DTP1"}}, {"sta", {"T13", "DTP1", "T14", "DTP2"}}};
        for (const char *which : {"cus", "prv", "sta"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 simple").arg(which))) << which << false << dates[which];
            QTest::newRow(qPrintable(QStringLiteral("%1 full page").arg(which))) << which << true << dates[which];
        }
    }
    void boxesClearOfCaptionsInsideTheirFrames()
    {
        QFETCH(QString, which);
        QFETCH(bool, fullPage);
        QFETCH(QStringList, datePairs);
        const auto w = open(which);
        QVERIFY(w);
        QTest::mouseClick(w->HFG->viewport(), Qt::LeftButton, {},
                          w->HFG->visualItemRect(w->HFG->item(1, 2)).center());
        if (fullPage)
            QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(w->isFullPage(), fullPage);
        // Every tab once shown, so that its page is laid out.
        for (QTabWidget *tabs : w->Frame1->findChildren<QTabWidget *>())
            for (int i = tabs->count() - 1; i >= 0; --i) {
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
            }
        const QList<QWidget *> shown = framedWidgets(w.get());
        QVERIFY(shown.size() > 20);
        for (QWidget *c : shown) {
            QWidget *frame = c->parentWidget();
            QVERIFY2(frame->contentsRect().contains(c->geometry()),
                     qPrintable(QStringLiteral("%1 out of %2").arg(c->objectName(), frame->objectName())));
            auto *caption = qobject_cast<QLabel *>(c);
            if (!caption)
                continue;
            for (QWidget *b : shown) {
                if (qobject_cast<QLabel *>(b))
                    continue;
                QWidget *page = tabPage(b);
                if (page && tabPage(c) && page != tabPage(c))
                    continue;
                QVERIFY2(!captionInWindow(caption, w.get()).intersects(inWindow(b, w.get())),
                         qPrintable(QStringLiteral("%1 over \"%2\"").arg(b->objectName(), caption->text())));
            }
        }
        // The longest date of our era, in the box's own (disabled) font, on the picker's row
        // and clear of it.
        const QString longDate = QStringLiteral("115/12/15");
        for (int i = 0; i + 1 < datePairs.size(); i += 2) {
            auto *date = qobject_cast<QLineEdit *>(w->box(datePairs[i]));
            auto *picker = w->Frame1->findChild<QAbstractSpinBox *>(datePairs[i + 1]);
            QVERIFY2(date && picker, qPrintable(datePairs[i]));
            QVERIFY2(shown.contains(date) && shown.contains(picker), qPrintable(datePairs[i]));
            QVERIFY2(textRoom(date) >= date->fontMetrics().horizontalAdvance(longDate),
                     qPrintable(QStringLiteral("%1: %2 for %3").arg(datePairs[i]).arg(textRoom(date))
                                    .arg(date->fontMetrics().horizontalAdvance(longDate))));
            const QRect d = inWindow(date, w.get()), p = inWindow(picker, w.get());
            QVERIFY2(!d.intersects(p) && p.left() > d.left() && p.top() < d.bottom() && d.top() < p.bottom(),
                     qPrintable(datePairs[i + 1]));
        }
        if (fullPage)
            QVERIFY(w->rect().contains(w->Frame1->geometry()));
    }

    // The list's headings show whole in their columns, "編 號" of the vendors' narrow
    // number column among them.
    void listHeadingsWhole_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("customers") << "cus";
        QTest::newRow("vendors") << "prv";
        QTest::newRow("staff") << "sta";
    }
    void listHeadingsWhole()
    {
        QFETCH(QString, which);
        const auto w = open(which);
        QVERIFY(w);
        const int margins = 2 * (w->HFG->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w->HFG) + 1);
        for (int c = 1; c < w->HFG->Cols(); ++c) {
            const QString heading = w->HFG->TextMatrix(0, c);
            QVERIFY2(w->HFG->columnWidth(c) - margins >= w->HFG->fontMetrics().horizontalAdvance(heading),
                     qPrintable(heading));
        }
        // And the listed records' numbers ("01001" was cut to "0100").
        QVERIFY(w->HFG->Rows() > 1);
        for (int r = 1; r < w->HFG->Rows(); ++r) {
            const QString number = w->HFG->TextMatrix(r, 1);
            QVERIFY2(w->HFG->columnWidth(1) - margins >= w->HFG->fontMetrics().horizontalAdvance(number),
                     qPrintable(number));
        }
    }

    // The rows of the pick lists stand apart in our fonts: no glyph touches the next row's
    // and the highlighted row's glyphs are whole.
    void pickListRowsStandClear_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("city drop-down") << "city";
        QTest::newRow("field list") << "fields";
    }
    void pickListRowsStandClear()
    {
        QFETCH(QString, list);
        if (list == "city") {
            const auto w = open("cus");
            QVERIFY(w);
            auto *city = qobject_cast<QComboBox *>(w->box(QStringLiteral("cb1")));
            QVERIFY(city && city->count() > 3);
            city->showPopup();
            QVERIFY(QTest::qWaitForWindowExposed(city->view()->window()));
            const QString problem = rowsInkProblem(city->view(), 1);
            city->hidePopup();
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        } else {
            Shared.PrintSubject = 1;
            frmPrt p;
            p.setFields({QStringLiteral("客戶編號"), QStringLiteral("客戶名稱"), QStringLiteral("負責人身分證號"),
                         QStringLiteral("負責人公司電話"), QStringLiteral("連絡人大哥大"), QStringLiteral("發票地址")});
            p.show();
            QVERIFY(QTest::qWaitForWindowExposed(&p));
            const QString problem = rowsInkProblem(p.lstOr, 1);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }
};

VOSK_TEST_MAIN(TestRecordLayout)
#include "test_record_layout.moc"
