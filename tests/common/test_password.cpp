/*
 * Tests hashing and checking of passwords from common/Password.h. useLeastPasswordHashCostForTests
 * switches the cost at which new hashes are made, and each stored hash states its own cost, so
 * verification works whatever cost is in force. A stored text that is not a hash is compared with
 * the typed text as plain text, except when it is empty or a broken hash form.
 */
#include "TestSupport.h"

#include "common/Password.h"

class TestPassword : public QObject {
    Q_OBJECT
private slots:
    // The program's hashes are made at the interactive cost; the tests' own at the least
    // cost. A hash of either cost verifies whichever cost new hashes are made with.
    void hashThenVerify_data()
    {
        QTest::addColumn<bool>("least");
        QTest::addColumn<QString>("cost");   // as the stored value states it
        // The cost is checked as the m, t and p parameter section of the stored text.
        QTest::newRow("the program's cost") << false << "$m=65536,t=2,p=1$";
        QTest::newRow("the tests' least cost") << true << "$m=8,t=1,p=1$";
    }
    void hashThenVerify()
    {
        QFETCH(bool, least);
        QFETCH(QString, cost);
        useLeastPasswordHashCostForTests(least);
        const QString hash = hashPassword(QStringLiteral("Secret-密碼1"));
        QVERIFY(isPasswordHash(hash));
        QVERIFY2(hash.contains(cost), qPrintable(hash));
        // The stored value must not contain the password itself.
        QVERIFY(!hash.contains(QStringLiteral("Secret")));
        // The unusable hash is made at the cost in force too.
        QVERIFY(unusablePasswordHash().contains(cost));
        for (const bool verifyingLeast : {false, true}) {
            useLeastPasswordHashCostForTests(verifyingLeast);
            QVERIFY(verifyPassword(QStringLiteral("Secret-密碼1"), hash));
            QVERIFY(!verifyPassword(QStringLiteral("secret-密碼1"), hash));
            // An empty password never verifies, and the unusable hash verifies nothing, not even
            // an empty password.
            QVERIFY(!verifyPassword(QString(), hash));
            QVERIFY(!verifyPassword(QString(), unusablePasswordHash()));
        }
        // Salted: the same password never gives the same stored value twice.
        useLeastPasswordHashCostForTests(least);
        QVERIFY(hashPassword(QStringLiteral("Secret-密碼1")) != hash);
        // The least cost is set again at the end, so the slots after this one hash at it.
        useLeastPasswordHashCostForTests(true);
    }

    void legacyPlainText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("verifies");
        QTest::newRow("same") << "abc123" << "abc123" << true;
        QTest::newRow("case differs") << "ABC123" << "abc123" << false;
        QTest::newRow("prefix only") << "abc" << "abc123" << false;
        QTest::newRow("trailing blank") << "abc123 " << "abc123" << false;
        // An empty stored value never verifies, not even against an empty typed password.
        QTest::newRow("empty stored, empty typed") << "" << "" << false;
        QTest::newRow("empty stored") << "abc" << "" << false;
        // Text that starts like a hash but is broken is not compared as plain text, so typing it
        // back does not verify.
        QTest::newRow("broken hash form") << "$argon2id$x" << "$argon2id$x" << false;
    }
    void legacyPlainText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, verifies);
        QCOMPARE(verifyPassword(typed, stored), verifies);
    }
};

VOSK_TEST_MAIN(TestPassword)
#include "test_password.moc"
