// The staff window's password panel as employees use it: whose password a user may
// change, and the row whose password is checked is the row that is written.
#include "../shell/ShellTestSupport.h"
#include "../support/TestSupport.h"

#include "common/Password.h"
#include "platform/grid/FlexGrid.h"
#include "records/frmSta.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

static QVariant storedPass(const QString &name)
{
    const Recordset rs = Shared.MainDb.query(
        QStringLiteral("SELECT \"pass\" FROM \"員工\" WHERE \"中文姓名\" = ?"), {name}, IgnoreDbError);
    return rs.field(0);
}

// The grid row that shows an employee.
static int rowOf(FlexGrid *grid, const QString &name)
{
    for (int r = 1; r < grid->rowCount(); ++r)
        if (grid->item(r, 2) && grid->item(r, 2)->text() == name)
            return r;
    return -1;
}

static void clickEmployee(frmSta &w, const QString &name)
{
    const int row = rowOf(w.HFG, name);
    QVERIFY2(row > 0, qPrintable(name));
    const QRect r = w.HFG->visualItemRect(w.HFG->item(row, 2));
    QTest::mouseClick(w.HFG->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(w.selectedName(), name);
}

static void click(QPushButton *b)
{
    QVERIFY2(b->isVisible(), qPrintable(b->text()));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types into the focused box after focusing it with a click, as a user does.
static void typeInto(QLineEdit *box, const QString &text)
{
    QVERIFY2(box->isVisible() && box->isEnabled(), qPrintable(box->objectName()));
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), box);
    keyIntoFocus(Qt::Key_A, Qt::ControlModifier);   // typed over what is there
    typeIntoFocus(text);
    QCOMPARE(box->text(), text);
}

class TestStaffWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Staff rights: bit 6 views the staff window, bit 7 edits it.
    static constexpr qint16 StaffView = 64;
    static constexpr qint16 StaffEdit = 64 | 128;

    void logInAs(const QString &name, qint16 rights)
    {
        Shared.CurrentUserName = name;
        Shared.CurrentPassword = storedPass(name).toString();
        Shared.UserRights = rights;
    }

    void showActive(QWidget *w)
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
        frmSta::state() = RecordState{};
        addStaff("01001", "甲", "amy", hashPassword("a-old"), StaffEdit);
        addStaff("01002", "乙", "bob", hashPassword("b-secret"), 4095);
        addStaff("01003", "丙", "carl", QVariant(), 0);   // no password yet
    }
    void cleanup() { fx.reset(); }

    // 甲 opens the panel on her own record, then starts adding and types 乙's name: the
    // panel closes, so 甲's old password can no longer replace 乙's.
    void panelClosesWhenAddingOrEditing_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("新增") << true;
        QTest::newRow("修改") << false;
    }
    void panelClosesWhenAddingOrEditing()
    {
        QFETCH(bool, adding);
        logInAs("甲", StaffEdit);
        const QVariant before = storedPass("乙");
        frmSta w;
        showActive(&w);
        clickEmployee(w, "甲");
        click(w.cmdPaSet);
        typeInto(w.txtOp, "a-old");
        click(adding ? w.cmdAdd : w.cmdEdit);
        QVERIFY(w.cmdPass->isHidden());
        QVERIFY(w.txtOp->isHidden());
        QVERIFY(w.txtOp->text().isEmpty());
        QVERIFY(!w.cmdPaSet->isHidden());
        if (adding) {
            typeInto(qobject_cast<QLineEdit *>(w.box("T2")), "乙");
            keyIntoFocus(Qt::Key_Tab);
            typeInto(qobject_cast<QLineEdit *>(w.box("T3")), "bob2");
            // 密碼設定 saves the new employee first; the name is taken.
            DialogScript script;
            script.expectMessage("員工姓名重複").withIcon(Dialogs::Icon::Warning);
            click(w.cmdPaSet);
            QVERIFY(script.verify());
            QVERIFY(w.cmdPass->isHidden());
        }
        QCOMPARE(storedPass("乙"), before);
    }

    // The old password is checked against the password stored now, not against the one
    // read when the record was loaded; a row deleted meanwhile is an error.
    void changeChecksTheStoredRow_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("changed meanwhile") << false;
        QTest::newRow("deleted meanwhile") << true;
    }
    void changeChecksTheStoredRow()
    {
        QFETCH(bool, deleted);
        logInAs("乙", 4095);
        frmSta w;
        showActive(&w);
        clickEmployee(w, "甲");
        click(w.cmdPaSet);
        // Meanwhile, at another desk:
        const QString newer = hashPassword("a-newer");
        QVERIFY(deleted ? Shared.MainDb.execute("DELETE FROM \"員工\" WHERE \"中文姓名\" = '甲'", {}, IgnoreDbError)
                        : Shared.MainDb.execute("UPDATE \"員工\" SET \"pass\" = ? WHERE \"中文姓名\" = '甲'",
                                                {newer}, IgnoreDbError));
        DialogScript script;
        if (deleted)
            script.expectMessage("密碼變更失敗，密碼未變更。\n").containing().withIcon(Dialogs::Icon::None);
        else
            script.expectMessage("密碼錯誤").withIcon(Dialogs::Icon::Warning);
        typeInto(w.txtOp, "a-old");
        typeInto(w.txtNp, "taken");
        typeInto(w.txtCp, "taken");
        click(w.cmdPass);
        QVERIFY(script.verify());
        if (deleted) {
            QVERIFY(script.seen().first().text.contains(QString::number(DbErrors::RecordDeleted)));
            QVERIFY(storedPass("甲").isNull());
        } else {
            QCOMPARE(storedPass("甲").toString(), newer);
        }
        QVERIFY(!w.txtOp->isHidden());
    }

    // A write the engine refuses (here: the database folder became read-only) is told
    // after our own line saying what failed, with the error's number; nothing is stored
    // and the window stays where it was.
    void engineErrorsSayWhatFailed_data()
    {
        QTest::addColumn<bool>("password");
        QTest::newRow("password change") << true;
        QTest::newRow("record save") << false;
    }
    void engineErrorsSayWhatFailed()
    {
        QFETCH(bool, password);
        logInAs("甲", StaffEdit);
        const QVariant before = storedPass("甲");
        frmSta w;
        showActive(&w);
        clickEmployee(w, "甲");
        click(password ? w.cmdPaSet : w.cmdEdit);
        ReadOnly readOnly(QFileInfo(Shared.MainDb.fileName()).absolutePath());
        if (!readOnly.ok())
            VOSK_SKIP_UNLESS_CI("this file system cannot make a folder read-only for root");
        DialogScript script;
        script.expectMessage(QString()).withIcon(Dialogs::Icon::None);
        if (password) {
            typeInto(w.txtOp, "a-old");
            typeInto(w.txtNp, "a-new");
            typeInto(w.txtCp, "a-new");
            click(w.cmdPass);
        } else {
            typeInto(qobject_cast<QLineEdit *>(w.box("T4")), "設計部");
            click(w.cmdY);
        }
        QVERIFY(script.verify());
        const QStringList shown = script.seen().first().text.split('\n');
        QCOMPARE(shown.size(), 2);
        if (password)
            QCOMPARE(shown[0], QStringLiteral("密碼變更失敗，密碼未變更。"));
        QVERIFY2(shown[0].contains(QStringLiteral("失敗")), qPrintable(shown[0]));
        QVERIFY2(shown[1].startsWith(QStringLiteral("錯誤 ")), qPrintable(shown[1]));
        QCOMPARE(storedPass("甲"), before);
        QCOMPARE(w.recordMode(), password ? QString() : QStringLiteral("EditF"));
    }

    // The new password is what the login will compare exactly: a confirmation that
    // differs only in letter case is refused, and so is an old password kept in plain text
    // typed in another case. Enter moves from box to box.
    void passwordsCompareExactly()
    {
        QVERIFY(Shared.MainDb.execute("UPDATE \"員工\" SET \"pass\" = 'Old1' WHERE \"中文姓名\" = '甲'", {}, IgnoreDbError));
        logInAs("甲", StaffEdit);
        frmSta w;
        showActive(&w);
        clickEmployee(w, "甲");
        click(w.cmdPaSet);
        auto attempt = [&](const QString &old, const QString &neu, const QString &confirm) {
            typeInto(w.txtOp, old);
            keyIntoFocus(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), w.txtNp);
            typeIntoFocus(neu);
            keyIntoFocus(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), w.txtCp);
            typeIntoFocus(confirm);
            click(w.cmdPass);
        };
        DialogScript script;
        script.expectMessage("新密碼與確定密碼不同").withIcon(Dialogs::Icon::Warning);
        attempt("Old1", "NEWPASS", "newpass");
        QVERIFY(script.verify());
        QCOMPARE(storedPass("甲").toString(), QStringLiteral("Old1"));
        QVERIFY(w.txtNp->text().isEmpty() && w.txtCp->text().isEmpty());

        script.expectMessage("密碼錯誤").withIcon(Dialogs::Icon::Warning);
        attempt("old1", "NEWPASS", "NEWPASS");
        QVERIFY(script.verify());
        QCOMPARE(storedPass("甲").toString(), QStringLiteral("Old1"));

        script.expectMessage("密碼變更完成\n下次請使用新密碼登入");
        attempt("Old1", "NEWPASS", "NEWPASS");
        QVERIFY(script.verify());
        const QString stored = storedPass("甲").toString();
        QVERIFY(verifyPassword("NEWPASS", stored));
        QVERIFY(!verifyPassword("newpass", stored));
    }

    // Whose password a user may change: their own always; another's, and the first
    // password of an account without one, only with the staff-edit right.
    void whoMayChange_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("rights");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("view only: account without a password") << "甲" << int(StaffView) << "丙" << "" << false;
        QTest::newRow("view only: another's account") << "甲" << int(StaffView) << "乙" << "b-secret" << false;
        QTest::newRow("view only: own account") << "甲" << int(StaffView) << "甲" << "a-old" << true;
        QTest::newRow("edit right: first password") << "甲" << int(StaffEdit) << "丙" << "" << true;
        QTest::newRow("edit right: another's account") << "甲" << int(StaffEdit) << "乙" << "b-secret" << true;
        QTest::newRow("super user: first password") << "" << 4095 << "丙" << "" << true;
    }
    void whoMayChange()
    {
        QFETCH(QString, user);
        QFETCH(int, rights);
        QFETCH(QString, employee);
        QFETCH(QString, oldPassword);
        QFETCH(bool, allowed);
        if (user.isEmpty()) {
            Shared.CurrentUserName.clear();
            Shared.UserRights = qint16(rights);
        } else {
            logInAs(user, qint16(rights));
        }
        const QVariant before = storedPass(employee);
        frmSta w;
        showActive(&w);
        clickEmployee(w, employee);
        DialogScript script;
        if (!allowed) {
            script.expectMessage("您沒有變更此員工密碼的權限。").withIcon(Dialogs::Icon::Warning);
            click(w.cmdPaSet);
            QVERIFY(script.verify());
            QVERIFY(w.cmdPass->isHidden());
            QCOMPARE(storedPass(employee), before);
            return;
        }
        script.expectMessage("密碼變更完成\n下次請使用新密碼登入");
        click(w.cmdPaSet);
        if (!oldPassword.isEmpty())
            typeInto(w.txtOp, oldPassword);
        typeInto(w.txtNp, "fresh-1");
        typeInto(w.txtCp, "fresh-1");
        click(w.cmdPass);
        QVERIFY(script.verify());
        QVERIFY(verifyPassword("fresh-1", storedPass(employee).toString()));
    }
};

VOSK_TEST_MAIN(TestStaffWindow)
#include "test_staff_window.moc"
