/*
 * Runs the login window. The constructor builds the fields and buttons at fixed twip positions and
 * wires Enter and Escape. Form_Load places the window and opens and write-tests the main database.
 * cmdOK_Click checks the typed name and password against Shared.MainDb; on success it stores the
 * rights and user in Shared, opens the toolbar and closes. loggedIn_ tells closeEvent whether a
 * close ends the program.
 */
#include "shell/frmLogin.h"

#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/EndProgram.h"
#include "shell/Login.h"
#include "shell/OpenMainDb.h"
#include "shell/SharedState.h"
#include "shell/frmMenu.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

frmLogin::frmLogin(QWidget *splash)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint),
      splash_(splash)
{
    setObjectName(QStringLiteral("frmLogin"));
    // Closing deletes the window, so a closed login window is never shown again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("登入"));
    setFixedSize(twipsSize(3855, 1545));

    Label1 = new QLabel(QStringLiteral("使用者名稱(&U):"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(120, 210, 1500, 300));
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setGeometry(twipsRect(1650, 150, 2055, 360));
    // The buddy lets the label's &U mnemonic move focus to the name field; &P does the same for
    // the password below.
    Label1->setBuddy(txtUserName);

    Label2 = new QLabel(QStringLiteral("密碼(&P):"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(120, 630, 1500, 300));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setGeometry(twipsRect(1650, 570, 2055, 360));
    txtPassword->setEchoMode(QLineEdit::Password);
    Label2->setBuddy(txtPassword);

    cmdOK = new QPushButton(QStringLiteral("確定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(540, 1035, 1260, 390));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(2100, 1035, 1260, 390));
    for (QPushButton *b : {cmdOK, cmdCancel})
        b->setAutoDefault(false);

    // Enter moves from the name to the password, and there it logs in.
    connect(txtUserName, &QLineEdit::returnPressed, this, [this] {
        txtPassword->setFocus(Qt::TabFocusReason);
        txtPassword->selectAll();
    });
    connect(txtPassword, &QLineEdit::returnPressed, this, &frmLogin::cmdOK_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    // Escape clicks the cancel button, so it ends the program just as a click on Cancel does.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, cmdCancel, &QPushButton::click);
}

bool frmLogin::Form_Load()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The window sits under the splash window while that still exists, and is otherwise centred
    // vertically. It is centred horizontally on the primary screen either way.
    const int top = splash_ ? splash_->y() + splash_->height()
                            : screen.y() + (screen.height() - height()) / 2;
    move(screen.x() + (screen.width() - width()) / 2, top);
    LoginFailures = 0;
    // The write test runs only when the database opened.
    return OpenMainDb() && CheckDatabasesWritable();
}

void frmLogin::cmdOK_Click()
{
    const LoginResult r = CheckLogin(Shared.MainDb, txtUserName->text(), txtPassword->text());
    // A read error is no wrong password: it is told as it is and counts no failure.
    if (r.error) {
        Dialogs::msgBox(Dialogs::failureText(QStringLiteral("無法讀取登入資料。"), r.error.number,
                                             r.error.description),
                        Dialogs::Buttons::Ok, Dialogs::Icon::None, QString());
        txtUserName->setFocus();
        txtUserName->selectAll();
        return;
    }
    // Stored before the outcome is tested, so it is set on a failed login too.
    Shared.SuperPassword = r.superPassword;
    // The missing-row warning is shown once for this window, not at every attempt.
    if (!r.superRowFound && !toldNoSuperRow_) {
        toldNoSuperRow_ = true;
        Dialogs::msgBox(QStringLiteral("資料庫中沒有系統管理者的資料，只能以員工身分登入。"),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    }

    if (r.outcome == LoginResult::Failed) {
        Dialogs::msgBox(QStringLiteral("使用者名稱或密碼錯誤，請重新輸入!"), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Critical, QStringLiteral("登入"));
        txtUserName->setFocus();
        txtUserName->selectAll();
        // The count returns to zero only in Form_Load or on a success, and read errors never raise
        // it. So the third wrong try since then ends the program.
        if (++LoginFailures >= 3) {
            Dialogs::msgBox(QStringLiteral("錯誤三次,結束系統"), Dialogs::Buttons::Ok,
                            Dialogs::Icon::Critical);
            EndProgram();
        }
        return;
    }

    Shared.UserRights = r.rights;
    if (r.outcome == LoginResult::Staff) {
        Shared.CurrentUserName = r.staffName;
        Shared.CurrentPassword = r.staffPassword;
    }
    LoginFailures = 0;
    // Set before close(), so that closeEvent does not end the program.
    loggedIn_ = true;
    auto *menu = new frmMenu;
    menu->show();
    close();
}

void frmLogin::cmdCancel_Click()
{
    // Hidden first, so a close that follows finds the window invisible and does not call
    // EndProgram again.
    hide();
    EndProgram();
}

void frmLogin::closeEvent(QCloseEvent *event)
{
    // The close is never refused, and the splash goes with the login window.
    event->accept();
    if (splash_)
        splash_->close();
    // Closed with its close box: no window is left, so the program ends.
    if (!loggedIn_ && isVisible())
        EndProgram();
}
