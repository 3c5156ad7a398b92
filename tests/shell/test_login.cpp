// The login window driven as a user: names and passwords typed, Enter and the buttons.
#include "ShellTestSupport.h"
#include "TestSupport.h"

#include "shell/Config.h"
#include "shell/frmLogin.h"
#include "shell/frmMenu.h"

#include <QLineEdit>
#include <QPushButton>

using Dialogs::Answer;
using Dialogs::Icon;

static const QString WrongLogin = QStringLiteral("使用者名稱或密碼錯誤，請重新輸入!");

class TestLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> fx;
    std::unique_ptr<EndProgramSpy> ended;

    frmLogin *openLogin()
    {
        auto *w = new frmLogin;
        if (!w->Form_Load())
            return nullptr;
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return nullptr;
        return w;
    }

    // Types the name, Enter, the password, Enter: as a user logs in. The window starts
    // in the name box, and after a failure goes back to it with the name selected.
    void typeLogin(frmLogin *w, const QString &name, const QString &password)
    {
        QCOMPARE(QApplication::focusWidget(), w->txtUserName);
        QCOMPARE(w->txtUserName->selectedText(), w->txtUserName->text());
        typeIntoFocus(name);
        keyIntoFocus(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->txtPassword);
        typeIntoFocus(password);
        keyIntoFocus(Qt::Key_Return);
    }

private slots:
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
        ended = std::make_unique<EndProgramSpy>();
        addStaff("01", "王小明", "ming", hashPassword("pw1"), 24);
        addStaff("02", "李大華", "Hua", "plain", 5);            // kept from an older database
        addStaff("03", "陳空白", "empty", "", 1);               // no password set yet
        addStaff("04", "張大寫", "Twin", hashPassword("upper"), 8);
        addStaff("05", "張小寫", "twin", hashPassword("lower"), 16);
        addStaff("06", "林同名", Config::superUserId(), hashPassword("staffpw"), 2);
    }
    void cleanup()
    {
        closeAllWindows();
        ended.reset();
        fx.reset();
    }

    void login_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<int>("rights");
        QTest::addColumn<int>("hashChecks");   // what the attempt costs, whatever the name

        const QString su = Config::superUserId();
        const QString superPw = ProgramFolderFixture::SuperPassword;
        QTest::newRow("super user") << su << superPw << true << "" << 4095 << 1;
        QTest::newRow("super id in another case is a staff name") << su.toUpper() << superPw << false << "" << 0 << 1;
        QTest::newRow("super password case counts") << su << superPw.toLower() << false << "" << 0 << 1;
        QTest::newRow("staff, hashed") << "ming" << "pw1" << true << "王小明" << 24 << 1;
        QTest::newRow("staff, wrong password") << "ming" << "PW1" << false << "" << 0 << 1;
        QTest::newRow("staff name in another case") << "MING" << "pw1" << false << "" << 0 << 1;
        QTest::newRow("staff, plain-text password") << "Hua" << "plain" << true << "李大華" << 5 << 1;
        QTest::newRow("plain-text password case counts") << "Hua" << "Plain" << false << "" << 0 << 1;
        QTest::newRow("empty stored password never logs in") << "empty" << "" << false << "" << 0 << 1;
        QTest::newRow("names differing in case: upper") << "Twin" << "upper" << true << "張大寫" << 8 << 1;
        QTest::newRow("names differing in case: lower") << "twin" << "lower" << true << "張小寫" << 16 << 1;
        QTest::newRow("names differing in case: other's password") << "twin" << "upper" << false << "" << 0 << 1;
        // The super user's name is his alone: a staff row of that name (kept from an
        // older database; the staff window refuses the name) does not log in by it.
        QTest::newRow("staff named as the super user, staff password") << su << "staffpw" << false << "" << 0 << 1;
        QTest::newRow("unknown name") << "nobody" << "pw1" << false << "" << 0 << 1;
        QTest::newRow("unknown name, empty password") << "nobody" << "" << false << "" << 0 << 1;
    }
    void login()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, succeeds);
        QFETCH(QString, userName);
        QFETCH(int, rights);
        QFETCH(int, hashChecks);

        frmLogin *w = openLogin();
        QVERIFY(w);
        DialogScript script;
        if (!succeeds)
            script.expectMessage(WrongLogin).withCaption("登入").withIcon(Icon::Critical);
        const int checksBefore = passwordHashChecks();
        typeLogin(w, name, password);
        QVERIFY(script.verify());
        // A name that no row holds costs one hash check, as a real one does: the time a
        // refusal takes does not tell which login names exist.
        QCOMPARE(passwordHashChecks() - checksBefore, hashChecks);

        if (succeeds) {
            QVERIFY(findWindow<frmMenu>());
            QCOMPARE(int(Shared.UserRights), rights);
            QCOMPARE(Shared.CurrentUserName, userName);
            QTRY_VERIFY(!findWindow<frmLogin>());
        } else {
            QVERIFY(!findWindow<frmMenu>());
            QCOMPARE(int(Shared.UserRights), 0);
            QCOMPARE(w->LoginFailures, 1);
            // Both boxes keep their text; the name is selected for the next try.
            QCOMPARE(w->txtUserName->text(), name);
            QCOMPARE(w->txtPassword->text(), password);
            QCOMPARE(QApplication::focusWidget(), w->txtUserName);
            QCOMPARE(w->txtUserName->selectedText(), name);
        }
        QCOMPARE(ended->count, 0);
        QVERIFY(!Shared.SuperPassword.isEmpty());
    }

    // A password kept as plain text from an older database is stored hashed once it
    // has been typed right; a wrong one leaves it as it is.
    void plainTextPasswordIsStoredHashed_data()
    {
        QTest::addColumn<bool>("super");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("staff") << false << "plain" << true;
        QTest::newRow("staff, wrong case") << false << "PLAIN" << false;
        QTest::newRow("super user") << true << "plain" << true;
        QTest::newRow("super user, wrong case") << true << "Plain" << false;
    }
    void plainTextPasswordIsStoredHashed()
    {
        QFETCH(bool, super);
        QFETCH(QString, password);
        QFETCH(bool, succeeds);
        QVERIFY(Shared.MainDb.execute("UPDATE \"super\" SET \"super_pass\" = 'plain'", {}, IgnoreDbError));
        const QString sql = super ? "SELECT \"super_pass\" FROM \"super\""
                                  : "SELECT \"pass\" FROM \"員工\" WHERE \"英文姓名\" = 'Hua'";
        frmLogin *w = openLogin();
        QVERIFY(w);
        DialogScript script;
        if (!succeeds)
            script.expectMessage(WrongLogin);
        typeLogin(w, super ? Config::superUserId() : QStringLiteral("Hua"), password);
        QVERIFY(script.verify());
        const QString stored = Shared.MainDb.query(sql, {}, IgnoreDbError).text(0);
        if (!succeeds) {
            QCOMPARE(stored, QStringLiteral("plain"));
            return;
        }
        QVERIFY(isPasswordHash(stored));
        QVERIFY(verifyPassword("plain", stored));
        // The shared values hold the password as stored now.
        QCOMPARE(super ? Shared.SuperPassword : Shared.CurrentPassword, stored);
    }

    void enterInNameBoxNeverSubmits()
    {
        frmLogin *w = openLogin();
        QVERIFY(w);
        QTest::mouseClick(w->txtPassword, Qt::LeftButton);
        typeIntoFocus("old");
        QTest::mouseClick(w->txtUserName, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->txtUserName);
        typeIntoFocus("ming");
        keyIntoFocus(Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), w->txtPassword);
        QCOMPARE(w->txtPassword->selectedText(), QStringLiteral("old"));
        QVERIFY(!findWindow<frmMenu>());
    }

    void thirdFailureEndsProgram()
    {
        frmLogin *w = openLogin();
        QVERIFY(w);
        DialogScript script;
        script.expectMessage(WrongLogin);
        script.expectMessage(WrongLogin);
        script.expectMessage(WrongLogin);
        script.expectMessage("錯誤三次,結束系統").withCaption("Vosk III").withIcon(Icon::Critical);
        typeLogin(w, "ming", "x");
        typeLogin(w, Config::superUserId(), "x");
        QCOMPARE(ended->count, 0);
        typeLogin(w, "nobody", "x");
        QVERIFY(script.verify());
        QCOMPARE(ended->count, 1);
    }

    // The accounts unreadable (the staff table gone): the error is told, never as a
    // wrong password, and no failure is counted.
    void readErrorIsNotWrongPassword()
    {
        frmLogin *w = openLogin();
        QVERIFY(w);
        DbError e;
        QVERIFY(Shared.MainDb.execute("ALTER TABLE \"員工\" RENAME TO \"員工_old\"", {}, &e));
        DialogScript script;
        for (int i = 0; i < 3; ++i)
            script.expectMessage("無法讀取登入資料。").containing();
        for (int i = 0; i < 3; ++i)
            typeLogin(w, "ming", "pw1");
        QVERIFY(script.verify());
        for (const Dialogs::Request &r : script.seen())
            QVERIFY(!r.text.contains(WrongLogin));
        QCOMPARE(ended->count, 0);
    }

    void correctLoginAfterTwoFailures()
    {
        frmLogin *w = openLogin();
        QVERIFY(w);
        DialogScript script;
        script.expectMessage(WrongLogin);
        script.expectMessage(WrongLogin);
        typeLogin(w, "ming", "x");
        typeLogin(w, "ming", "y");
        typeLogin(w, "ming", "pw1");
        QVERIFY(script.verify());
        QVERIFY(findWindow<frmMenu>());
        QCOMPARE(ended->count, 0);
    }

    void okButtonLogsIn()
    {
        frmLogin *w = openLogin();
        QVERIFY(w);
        typeIntoFocus("ming");
        keyIntoFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->txtPassword);
        typeIntoFocus("pw1");
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        QVERIFY(findWindow<frmMenu>());
    }

    void cancelEscapeAndCloseEndProgram_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("cancel button") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }
    void cancelEscapeAndCloseEndProgram()
    {
        QFETCH(int, how);
        frmLogin *w = openLogin();
        QVERIFY(w);
        if (how == 0)
            QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
        else if (how == 1)
            keyIntoFocus(Qt::Key_Escape);
        else
            w->close();
        QCOMPARE(ended->count, 1);
        QVERIFY(!findWindow<frmMenu>());
    }

    // Without the super user's row the staff still log in; the user is told once.
    void missingSuperRow()
    {
        QVERIFY(Shared.MainDb.execute("DELETE FROM \"super\"", {}, IgnoreDbError));
        frmLogin *w = openLogin();
        QVERIFY(w);
        DialogScript script;
        script.expectMessage("資料庫中沒有系統管理者的資料，只能以員工身分登入。").withIcon(Icon::Warning);
        script.expectMessage(WrongLogin);
        typeLogin(w, Config::superUserId(), ProgramFolderFixture::SuperPassword);
        typeLogin(w, "ming", "pw1");
        QVERIFY(script.verify());
        QVERIFY(findWindow<frmMenu>());
        QCOMPARE(Shared.CurrentUserName, QStringLiteral("王小明"));
    }
};

VOSK_TEST_MAIN(TestLogin)
#include "test_login.moc"
