// The record windows' layout in our fonts: the button row whole in simple mode, and the
// customer's address boxes wide enough to read an address.
#include "../support/TestSupport.h"

#include "platform/grid/FlexGrid.h"
#include "records/frmCus.h"
#include "records/frmPrv.h"
#include "records/frmSta.h"

#include <QLineEdit>
#include <QPushButton>

class TestRecordLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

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
