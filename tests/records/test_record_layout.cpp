// The record windows' layout in our fonts: the button row whole in simple mode, and the
// customer's address boxes wide enough to read an address.
#include "../support/TestSupport.h"

#include "platform/grid/FlexGrid.h"
#include "records/frmCus.h"
#include "records/frmPrv.h"
#include "records/frmSta.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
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

private slots:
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
};

VOSK_TEST_MAIN(TestRecordLayout)
#include "test_record_layout.moc"
