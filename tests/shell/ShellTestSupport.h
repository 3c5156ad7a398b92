#pragma once
// What the shell's tests share: staff rows, the program's end seen instead of done,
// the windows a test left open, and files made read-only.
#include "TestSupport.h"
#include "common/Password.h"
#include "shell/EndProgram.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QtTest>
#include <QPointer>
#include <QProcess>
#include <QWidget>
#include <unistd.h>

// Adds a staff row; the password is stored as given (hash it for a hashed password).
inline void addStaff(const QString &number, const QString &name, const QString &login,
                     const QVariant &pass, const QVariant &rights)
{
    DbError e;
    const bool ok = Shared.MainDb.execute(
        QStringLiteral("INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\", \"pass\", \"權限\") "
                       "VALUES (?, ?, ?, ?, ?)"),
        {number, name, login, pass, rights}, &e);
    QVERIFY2(ok, qPrintable(e.description));
}

// Counts EndProgram calls instead of leaving the event loop.
struct EndProgramSpy {
    int count = 0;
    EndProgramSpy() { setEndProgramHandler([this] { ++count; }); }
    ~EndProgramSpy() { setEndProgramHandler({}); }
};

template <class W> W *findWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<W *>(w); t && !t->testAttribute(Qt::WA_WState_Hidden))
            return t;
    return nullptr;
}

// Deletes every top-level window a test left behind.
inline void closeAllWindows()
{
    // Deleting one window can delete others (a window's own pop-ups and editors).
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            windows << w;
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Makes a file or folder read-only for this process: its write permissions go, and for
// root, who writes through permissions, it is made immutable. Undone when it goes.
class ReadOnly {
public:
    explicit ReadOnly(const QString &path) : path_(path), perms_(QFile::permissions(path))
    {
        QFile::setPermissions(path, perms_ & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup
                                               | QFile::WriteOther));
        if (geteuid() == 0)
            immutable_ = QProcess::execute("chattr", {"+i", path}) == 0;
    }
    ~ReadOnly()
    {
        if (immutable_)
            QProcess::execute("chattr", {"-i", path_});
        QFile::setPermissions(path_, perms_);
    }
    bool ok() const { return geteuid() != 0 || immutable_; }

private:
    QString path_;
    QFile::Permissions perms_;
    bool immutable_ = false;
};
