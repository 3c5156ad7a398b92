#pragma once
// What every test program shares: a pinned zh_TW locale, a fresh program folder with a
// new main database, and scripted dialogs, so that no test can block on a dialog.
#include "platform/dialogs/Dialogs.h"
#include "shell/SharedState.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

// One expected dialog and the user's answer. Empty text/caption match anything; the
// optional fields are checked only when set.
struct ExpectedDialog {
    Dialogs::Kind kind = Dialogs::Kind::Message;
    QString text;
    Dialogs::Reply reply;
    std::optional<QString> caption;
    std::optional<Dialogs::Icon> icon;
    std::optional<Dialogs::Buttons> buttons;
    std::optional<Dialogs::Answer> defaultButton;
    bool textContains = false;   // text need only appear in the request's text

    ExpectedDialog &withCaption(const QString &c) { caption = c; return *this; }
    ExpectedDialog &withIcon(Dialogs::Icon i) { icon = i; return *this; }
    ExpectedDialog &withButtons(Dialogs::Buttons b) { buttons = b; return *this; }
    ExpectedDialog &withDefault(Dialogs::Answer a) { defaultButton = a; return *this; }
    ExpectedDialog &containing() { textContains = true; return *this; }
};

// Answers the program's dialogs from a queue of expectations, in order. A dialog that
// was not expected, or that differs from the expectation, fails the running test and
// is answered Cancel. Expectations left over when the script ends fail it too.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();

    ExpectedDialog &expectMessage(const QString &text, Dialogs::Answer answer = Dialogs::Answer::Ok);
    ExpectedDialog &expectInput(const QString &prompt, const QString &reply, bool cancel = false);
    ExpectedDialog &expectOpenFile(const QString &path);   // "" cancels
    ExpectedDialog &expectSaveFile(const QString &path);   // "" cancels
    ExpectedDialog &expectFolder(const QString &path);     // "" cancels

    // Every request seen so far, answered or not.
    const QList<Dialogs::Request> &seen() const { return seen_; }
    int pending() const { return int(queue_.size()); }
    // True when every expectation was answered; fails the test otherwise.
    bool verify();

private:
    Dialogs::Reply answer(const Dialogs::Request &r);
    QList<ExpectedDialog> queue_;
    QList<Dialogs::Request> seen_;
    bool verified_ = false;
};

// A fresh program folder (VOSK_HOME) in a temporary folder, installed as on a first
// start, with the main database opened into the shared state. The shared state is
// reset before and after.
class ProgramFolderFixture {
public:
    static inline const QString SuperPassword = QStringLiteral("Super-Secret1");

    ProgramFolderFixture();
    ~ProgramFolderFixture();
    bool ok() const { return ok_; }
    QString path() const { return home_; }
    QString file(const QString &name) const { return home_ + '/' + name; }
    QString error() const { return error_; }

private:
    QTemporaryDir dir_;
    QString home_;
    QByteArray oldHome_;
    bool ok_ = false;
    QString error_;
};

void initTestEnvironment();

struct sqlite3;
// Another copy of the program holding a database's write lock (BEGIN IMMEDIATE), on a
// connection of its own: the program's check for locks it holds itself does not count it.
class OtherCopyLock {
public:
    // Takes the lock at once unless `take` is false.
    explicit OtherCopyLock(const QString &file, bool take = true);
    ~OtherCopyLock();   // rolls back what it holds
    OtherCopyLock(const OtherCopyLock &) = delete;
    OtherCopyLock &operator=(const OtherCopyLock &) = delete;
    // Takes the lock, waiting up to `waitMs`; false when another holder kept it.
    bool take(int waitMs = 0);
    bool held() const { return held_; }
    // Runs statements on the connection (inside the lock when held).
    bool exec(const QString &sql);
    // Ends the transaction: its writes stored (commit) or taken back.
    void release(bool commit = false);

private:
    sqlite3 *db_ = nullptr;
    bool held_ = false;
};

// Runs `count` copies of this test program, each a process of its own on the fixture's
// program folder with VOSK_COPY set to its number (1…), and lets them go together: a copy
// writes "ready<n>" into the folder when set up and waits for "go". Fails the running test
// unless every copy ends well.
void runCopiesAtOnce(const ProgramFolderFixture &fx, int count);

// Caps every wait for another copy's lock at `ms` while this lives (a test that lets a
// wait run out quickly).
class LockWaitsCut {
public:
    explicit LockWaitsCut(int ms);
    ~LockWaitsCut();
};
// Fails the running test when the dialog was asked for while the program held a database
// lock (every handler of the program's dialogs calls it).
void failIfLocked(const Dialogs::Request &r);

// The rows a query of the main database returns, every cell as text. A query that fails
// fails the running test (and gives no rows): an unread table is no empty table.
QList<QStringList> readTable(const QString &sql, const QVariantList &params = {});

// Skips a test whose check this machine cannot make (a tool not installed, root's
// permissions); under CI (the variable CI set) it fails instead, so that CI never passes
// without the check.
#define VOSK_SKIP_UNLESS_CI(reason)                                                  \
    do {                                                                             \
        if (qEnvironmentVariableIsSet("CI"))                                         \
            QFAIL(reason);                                                           \
        QSKIP(reason);                                                               \
    } while (false)

// QTEST_MAIN with the locale pinned to zh_TW and no real dialogs.
#define VOSK_TEST_MAIN(TestClass)                                                    \
    int main(int argc, char *argv[])                                                \
    {                                                                                \
        QApplication app(argc, argv);                                                \
        initTestEnvironment();                                                       \
        TestClass tc;                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                   \
        const int rc = QTest::qExec(&tc, argc, argv);                                \
        Shared = SharedState{}; /* close the databases while Qt is still there */    \
        return rc;                                                                   \
    }

// Types a text as a user does: Latin keys one by one, Chinese through the input method.
void typeText(QWidget *w, const QString &text);
// The same with every key sent where a user's key goes: to the widget that has the focus
// when the key is typed (keyIntoFocus: to an open pop-up first).
void typeIntoFocus(const QString &text);
void keyIntoFocus(Qt::Key k, Qt::KeyboardModifiers modifiers = {});

// Runs `user` on the real file dialog once it is the active modal window (with the
// scripted dialogs switched off); a dialog still open afterwards is cancelled, so that a
// failed check never leaves the test waiting.
void whenFileDialogShows(std::function<void(QFileDialog *)> user);
