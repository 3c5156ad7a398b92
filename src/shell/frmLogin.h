#pragma once
// The login window: the super user or a staff member by login name and password;
// three failures end the program.
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QWidget {
    Q_OBJECT
public:
    // `splash` is the start-up window the login sits under and closes when it goes.
    explicit frmLogin(QWidget *splash = nullptr);

    // Places the window, opens the main database and clears the failure count; false
    // when the main database could not be opened or a database cannot be written.
    bool Form_Load();

    QLabel *Label1;
    QLineEdit *txtUserName;
    QLabel *Label2;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    int LoginFailures = 0;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();

    QPointer<QWidget> splash_;
    bool loggedIn_ = false;
    bool toldNoSuperRow_ = false;
};
