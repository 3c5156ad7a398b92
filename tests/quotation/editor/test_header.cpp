/*
 * Checks two header helpers with data-driven rows: ProjectName joins the customer and the typed
 * entry, and TakePickedCustomer moves a customer chosen in the shared state into the header being
 * edited. The pick test fills a SharedState as the picker leaves it, then compares the header
 * before and after the call.
 */
#include "TestSupport.h"

#include "quotation/editor/QuoteHeader.h"
#include "shell/SharedState.h"

class TestHeader : public QObject {
    Q_OBJECT
private slots:
    void projectName_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("project");
        QTest::newRow("entry E") << QStringLiteral("王小明") << QStringLiteral("住宅裝修") << QStringLiteral("王小明住宅裝修");
        QTest::newRow("entry F replaces E") << QStringLiteral("王小明") << QStringLiteral("店面") << QStringLiteral("王小明店面");
        // An empty customer adds nothing, so the project is the entry alone.
        QTest::newRow("no customer") << "" << QStringLiteral("店面") << QStringLiteral("店面");
    }
    void projectName()
    {
        QFETCH(QString, customer);
        QFETCH(QString, entry);
        QFETCH(QString, project);
        QCOMPARE(ProjectName(customer, entry), project);
    }

    void customerPick_data()
    {
        QTest::addColumn<bool>("done");
        QTest::newRow("handed back") << true;
        QTest::newRow("closed without a pick") << false;
    }
    void customerPick()
    {
        QFETCH(bool, done);
        SharedState shared;
        // PickDone false stands for a picker closed without a choice, so the header fields set
        // below must then be ignored.
        shared.PickDone = done;
        shared.HeaderCustomer = QStringLiteral("林大同");
        shared.HeaderAddress = QStringLiteral("台北市中山路1號");
        shared.HeaderPhone = QStringLiteral("0225551234");
        shared.HeaderFax = QStringLiteral("0225559999");
        shared.HeaderContact = QStringLiteral("林太太");
        const PickedHeader typed{QStringLiteral("新客戶"), QStringLiteral("typed project"),
                                 QStringLiteral("typed address"), QStringLiteral("x"), QStringLiteral("y")};
        PickedHeader header = typed;
        QCOMPARE(TakePickedCustomer(shared, header), done);
        if (!done) {
            // When nothing is handed back, every typed field stays as the user left it.
            QCOMPARE(header, typed);
            return;
        }
        // The project takes the customer's name, and the fax is not carried into the header.
        const PickedHeader picked{QStringLiteral("林大同"), QStringLiteral("林大同"),
                                  QStringLiteral("台北市中山路1號"), QStringLiteral("林太太"),
                                  QStringLiteral("0225551234")};
        QCOMPARE(header, picked);
    }
};

VOSK_TEST_MAIN(TestHeader)
#include "test_header.moc"
