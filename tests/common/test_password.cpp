#include "TestSupport.h"

#include "common/Password.h"

class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void hashThenVerify()
    {
        const QString hash = hashPassword(QStringLiteral("Secret-密碼1"));
        QVERIFY(isPasswordHash(hash));
        QVERIFY(!hash.contains(QStringLiteral("Secret")));
        QVERIFY(verifyPassword(QStringLiteral("Secret-密碼1"), hash));
        QVERIFY(!verifyPassword(QStringLiteral("secret-密碼1"), hash));
        QVERIFY(!verifyPassword(QString(), hash));
        // Salted: the same password never gives the same stored value twice.
        QVERIFY(hashPassword(QStringLiteral("Secret-密碼1")) != hash);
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
        QTest::newRow("empty stored, empty typed") << "" << "" << false;
        QTest::newRow("empty stored") << "abc" << "" << false;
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
