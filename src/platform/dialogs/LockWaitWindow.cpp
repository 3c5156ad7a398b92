#include "platform/dialogs/LockWaitWindow.h"

#include "platform/database/Database.h"
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPointer<QDialog> &current()
{
    static QPointer<QDialog> window;
    return window;
}

// The small window of one wait: the reason, the time waited so far and 取消. Closing it
// (the close box, Esc) is 取消 too.
class WaitWindow : public QDialog {
public:
    WaitWindow(const QString &file, QWidget *parent) : QDialog(parent), text_(LockWait::waitingText(file))
    {
        setObjectName(QStringLiteral("LockWaitWindow"));
        setWindowTitle(Dialogs::AppTitle);
        setWindowModality(Qt::ApplicationModal);
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        auto *layout = new QVBoxLayout(this);
        label_ = new QLabel(this);
        label_->setObjectName(QStringLiteral("lbWait"));
        label_->setWordWrap(true);
        label_->setMinimumWidth(360);
        layout->addWidget(label_);
        auto *cancel = new QPushButton(QStringLiteral("取消"), this);
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        cancel->setAutoDefault(false);
        layout->addWidget(cancel, 0, Qt::AlignHCenter);
        connect(cancel, &QPushButton::clicked, this, &WaitWindow::reject);
        showWaited(0);
    }

    void showWaited(qint64 ms)
    {
        const qint64 seconds = ms / 1000;
        label_->setText(seconds > 0 ? text_ + QStringLiteral("\n（已等候 %1 秒）").arg(seconds) : text_);
    }

    bool cancelled = false;
    QEventLoop *loop = nullptr;   // the wait's running loop, ended at once by 取消

    void reject() override
    {
        // The window stays until the wait ends; the lock is not asked for again.
        cancelled = true;
        if (loop)
            loop->quit();
    }

private:
    QString text_;
    QLabel *label_;
};

class ShownWait : public LockWait::Shown {
public:
    explicit ShownWait(const QString &file) : file_(file)
    {
        since_.start();
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~ShownWait() override
    {
        delete window_.data();
        QApplication::restoreOverrideCursor();
    }

    bool runFor(int ms) override
    {
        if (!window_ && since_.elapsed() >= LockWaitWindow::ShowAfterMs) {
            window_ = new WaitWindow(file_, QApplication::activeWindow());
            current() = window_;
            window_->show();
            window_->raise();
        }
        if (window_)
            window_->showWaited(since_.elapsed());
        QEventLoop loop;
        QTimer::singleShot(std::max(ms, 1), &loop, &QEventLoop::quit);
        if (window_)
            window_->loop = &loop;
        // Until the window shows, the windows repaint and timers run, but what the user
        // types or clicks waits: no other command starts in the middle of this one.
        loop.exec(window_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (!window_)
            return true;
        window_->loop = nullptr;
        return !window_->cancelled;
    }

private:
    QString file_;
    QElapsedTimer since_;
    QPointer<WaitWindow> window_;
};

} // namespace

namespace LockWaitWindow {

void install()
{
    LockWait::install([](const QString &file) -> std::unique_ptr<LockWait::Shown> {
        // A program without windows (a tool), or a wait off the windows' thread, waits as
        // the engine does.
        QCoreApplication *app = QCoreApplication::instance();
        if (!qobject_cast<QApplication *>(app) || QThread::currentThread() != app->thread())
            return nullptr;
        return std::make_unique<ShownWait>(file);
    });
}

QDialog *shown() { return current(); }

} // namespace LockWaitWindow
