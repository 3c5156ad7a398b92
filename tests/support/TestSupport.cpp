/*
 * Shared test helpers: a dialog hook that fails any dialog no test scripted, a DialogScript that
 * answers dialogs in queued order and checks each request's kind, text and optional caption, icon,
 * buttons and default, and a folder fixture that installs a fresh program folder under a temporary
 * VOSK_HOME and restores the old value and a blank shared state at the end. Both dialog paths also
 * fail a dialog shown while the program holds locks. OtherCopyLock holds the database's write lock
 * on a connection of its own, and runCopiesAtOnce starts several copies of the test program
 * together.
 */
#include "TestSupport.h"

#include "platform/database/Database.h"

#include "common/Password.h"
#include "platform/keys/FocusMarks.h"
#include "platform/keys/LineBreaks.h"
#include "platform/keys/TextKeys.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QInputMethodEvent>
#include <QLocale>
#include <QProcess>
#include <sqlite3.h>

// kinds is indexed by the kind's integer value, so its five names must keep the order and count of
// Dialogs::Kind.
static QString describe(const Dialogs::Request &r)
{
    static const char *kinds[] = {"message", "input", "open file", "save file", "folder"};
    return QStringLiteral("%1 dialog \"%2\" (caption \"%3\")")
        .arg(QLatin1String(kinds[int(r.kind)]), r.text, r.caption);
}

// Run for every dialog, scripted or not, so a test fails even when the dialog was expected and
// answered.
void failIfLocked(const Dialogs::Request &r)
{
    if (!r.locksHeld.isEmpty())
        QTest::qFail(qPrintable(describe(r) + " is shown while the program holds the lock of "
                                + r.locksHeld.join(QStringLiteral(", ")) + ": other copies wait for the user"),
                     __FILE__, __LINE__);
}

void initTestEnvironment()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::Taiwan));
    // As the program does at start-up.
    installTextKeys();
    installFocusMarks();
    installLineBreaks();
    // Hashes at the least cost: no test but the password's own measures what one costs.
    useLeastPasswordHashCostForTests(true);
    // No test may ever block on a real dialog.
    Dialogs::setHandler([](const Dialogs::Request &r) {
        failIfLocked(r);
        QTest::qFail(qPrintable("unexpected " + describe(r)), __FILE__, __LINE__);
        // The failure is only recorded; the asking code gets Cancel and goes on down its cancel
        // path.
        return Dialogs::Reply{Dialogs::Answer::Cancel, QString()};
    });
}

DialogScript::DialogScript()
{
    Dialogs::setHandler([this](const Dialogs::Request &r) { return answer(r); });
}

DialogScript::~DialogScript()
{
    // Leftover expectations of a script never verified fail here; the failing handler then comes
    // back, so later dialogs fail again.
    if (!verified_ && !queue_.isEmpty())
        verify();
    initTestEnvironment();
}

// The returned reference lets callers chain the with setters; it points into q, so it is used at
// once, before anything else is appended.
static ExpectedDialog &push(QList<ExpectedDialog> &q, Dialogs::Kind kind, const QString &text,
                            Dialogs::Answer answer, const QString &reply)
{
    ExpectedDialog e;
    e.kind = kind;
    e.text = text;
    e.reply = {answer, reply};
    q.append(e);
    return q.last();
}

ExpectedDialog &DialogScript::expectMessage(const QString &text, Dialogs::Answer answer)
{
    return push(queue_, Dialogs::Kind::Message, text, answer, QString());
}

ExpectedDialog &DialogScript::expectInput(const QString &prompt, const QString &reply, bool cancel)
{
    return push(queue_, Dialogs::Kind::Input, prompt,
                cancel ? Dialogs::Answer::Cancel : Dialogs::Answer::Ok, reply);
}

static Dialogs::Answer fileAnswer(const QString &path)
{
    // An empty path scripts a cancelled file dialog.
    return path.isEmpty() ? Dialogs::Answer::Cancel : Dialogs::Answer::Ok;
}

ExpectedDialog &DialogScript::expectOpenFile(const QString &path)
{
    return push(queue_, Dialogs::Kind::OpenFile, QString(), fileAnswer(path), path);
}

ExpectedDialog &DialogScript::expectSaveFile(const QString &path)
{
    return push(queue_, Dialogs::Kind::SaveFile, QString(), fileAnswer(path), path);
}

ExpectedDialog &DialogScript::expectFolder(const QString &path)
{
    return push(queue_, Dialogs::Kind::Folder, QString(), fileAnswer(path), path);
}

Dialogs::Reply DialogScript::answer(const Dialogs::Request &r)
{
    seen_.append(r);
    const Dialogs::Reply cancel{Dialogs::Answer::Cancel, QString()};
    failIfLocked(r);
    if (queue_.isEmpty()) {
        QTest::qFail(qPrintable("unexpected " + describe(r)), __FILE__, __LINE__);
        return cancel;
    }
    // Expectations are met strictly in order: the first queued one is taken whatever dialog comes.
    const ExpectedDialog e = queue_.takeFirst();
    QStringList wrong;
    if (e.kind != r.kind)
        wrong << "kind";
    // An empty expected text matches any text and, with textContains set, a part is enough;
    // caption, icon, buttons and default are checked only when set.
    if (!e.text.isEmpty() && (e.textContains ? !r.text.contains(e.text) : e.text != r.text))
        wrong << "text (expected \"" + e.text + "\")";
    if (e.caption && *e.caption != r.caption)
        wrong << "caption (expected \"" + *e.caption + "\")";
    if (e.icon && *e.icon != r.icon)
        wrong << "icon";
    if (e.buttons && *e.buttons != r.buttons)
        wrong << "buttons";
    if (e.defaultButton && *e.defaultButton != r.defaultButton)
        wrong << "default button";
    // On a mismatch the entry is already used up, and Cancel goes back instead of the scripted
    // reply.
    if (!wrong.isEmpty()) {
        QTest::qFail(qPrintable(describe(r) + " differs in " + wrong.join(", ")), __FILE__, __LINE__);
        return cancel;
    }
    return e.reply;
}

bool DialogScript::verify()
{
    // Set first so the destructor does not verify again; the clear drops leftovers so they are
    // reported once.
    verified_ = true;
    if (queue_.isEmpty())
        return true;
    QTest::qFail(qPrintable(QStringLiteral("%1 expected dialog(s) never shown, first: \"%2\"")
                                .arg(queue_.size())
                                .arg(queue_.first().text)),
                 __FILE__, __LINE__);
    queue_.clear();
    return false;
}

ProgramFolderFixture::ProgramFolderFixture()
{
    // The old VOSK_HOME is kept for the destructor; each fixture installs into its own temporary
    // folder and points VOSK_HOME there.
    oldHome_ = qgetenv("VOSK_HOME");
    Shared = SharedState{};
    home_ = dir_.path() + QStringLiteral("/vosk3");
    qputenv("VOSK_HOME", home_.toUtf8());
    // On a failed install the constructor stops before opening the database, with error_ holding
    // the reason.
    if (!ProgramFolder::install(home_, SuperPassword, &error_))
        return;
    ok_ = OpenMainDb();
    // Tests build the vocabulary they need; the starter vocabulary of a new firm would
    // only get in their way.
    for (const char *table : {"別", "種", "k2a", "t2w", "w2d"})
        ok_ = ok_ && Shared.MainDb.execute(QStringLiteral("DELETE FROM %1").arg(sqlName(QString::fromUtf8(table))), {}, IgnoreDbError);
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    Shared = SharedState{};
    // A null value means the variable was unset before, so it is removed rather than set empty.
    if (oldHome_.isNull())
        qunsetenv("VOSK_HOME");
    else
        qputenv("VOSK_HOME", oldHome_);
}

void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        // ASCII goes as key clicks; any other character goes as an input-method commit string.
        if (ch.unicode() < 128) {
            QTest::keyClicks(w, QString(ch));
        } else {
            QInputMethodEvent e;
            e.setCommitString(QString(ch));
            QApplication::sendEvent(w, &e);
        }
    }
}

void typeIntoFocus(const QString &text)
{
    for (const QChar ch : text) {
        // The focus is looked up per character, so a character that moves the focus sends the next
        // one to the new widget.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        typeText(focus, QString(ch));
    }
}

void keyIntoFocus(Qt::Key k, Qt::KeyboardModifiers modifiers)
{
    // An open pop-up (a menu, a calendar) takes the keys, as it does from the user.
    QWidget *popup = QApplication::activePopupWidget();
    QWidget *focus = popup ? (popup->focusWidget() ? popup->focusWidget() : popup)
                           : QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, k, modifiers);
}

QList<QStringList> readTable(const QString &sql, const QVariantList &params)
{
    DbError e;
    const Recordset rs = Shared.MainDb.query(sql, params, &e);
    if (e) {
        QTest::qFail(qPrintable(QStringLiteral("%1: %2").arg(sql, e.description)), __FILE__, __LINE__);
        return {};
    }
    QList<QStringList> out;
    for (const QVariantList &r : rs.rows()) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << v.toString();
        out << cells;
    }
    return out;
}

void whenFileDialogShows(std::function<void(QFileDialog *)> user)
{
    // The timer has no parent: it polls every 10 ms until a visible file dialog is the active
    // modal widget, then stops and deletes itself, so each call serves one dialog.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, user] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        // The user's keys go where the dialog puts the focus once it is active.
        dlg->activateWindow();
        if (QTest::qWaitFor([dlg] { return QApplication::activeWindow() == dlg; }))
            user(dlg);
        // A dialog the callback left open is rejected so the test never waits on it.
        if (dlg->isVisible())
            dlg->reject();
    });
    poll->start(10);
}

OtherCopyLock::OtherCopyLock(const QString &file, bool take)
{
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        QTest::qFail(qPrintable("the other copy cannot open " + file), __FILE__, __LINE__);
    else if (take && !this->take())
        QTest::qFail(qPrintable("the other copy cannot lock " + file), __FILE__, __LINE__);
}

OtherCopyLock::~OtherCopyLock()
{
    release();
    sqlite3_close(db_);
}

bool OtherCopyLock::take(int waitMs)
{
    if (held_)
        return true;
    sqlite3_busy_timeout(db_, waitMs);
    // BEGIN IMMEDIATE takes the write lock at once, waiting up to waitMs for it through the busy
    // timeout; a second take while held returns true.
    held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    return held_;
}

bool OtherCopyLock::exec(const QString &sql)
{
    return sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void OtherCopyLock::release(bool commit)
{
    if (held_)
        sqlite3_exec(db_, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    held_ = false;
}

void runCopiesAtOnce(const ProgramFolderFixture &fx, int count)
{
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int n = 1; n <= count; ++n) {
        auto copy = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each copy runs this test program again with its number in VOSK_COPY and the fixture's
        // folder as VOSK_HOME.
        env.insert(QStringLiteral("VOSK_COPY"), QString::number(n));
        env.insert(QStringLiteral("VOSK_HOME"), fx.path());
        copy->setProcessEnvironment(env);
        copy->setProcessChannelMode(QProcess::MergedChannels);
        copy->start(QCoreApplication::applicationFilePath(), {});
        copies.push_back(std::move(copy));
    }
    auto allReady = [&] {
        for (int n = 1; n <= count; ++n)
            if (!QFile::exists(fx.file(QStringLiteral("ready%1").arg(n))))
                return false;
        return true;
    };
    // The go file is made only once every readyN file exists, so no copy is let go before all are
    // ready.
    QTRY_VERIFY_WITH_TIMEOUT(allReady(), 60000);
    QFile go(fx.file(QStringLiteral("go")));
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    for (int n = 1; n <= count; ++n) {
        QProcess *copy = copies[n - 1].get();
        // Each copy must end normally with code 0 within 200 s; its merged output is shown when it
        // does not.
        QVERIFY(copy->waitForFinished(200000));
        const QByteArray output = copy->readAll();
        QVERIFY2(copy->exitStatus() == QProcess::NormalExit && copy->exitCode() == 0,
                 qPrintable(QStringLiteral("copy %1:\n%2").arg(n).arg(QString::fromUtf8(output))));
    }
}

// Lock waits are capped at ms for the object's lifetime; the destructor passes -1 to capWaits.
LockWaitsCut::LockWaitsCut(int ms) { LockWait::capWaits(ms); }
LockWaitsCut::~LockWaitsCut() { LockWait::capWaits(-1); }
