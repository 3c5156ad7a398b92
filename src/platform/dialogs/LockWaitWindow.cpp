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

// "（已等候 N 秒）" under the reason.
QString waitedText(qint64 seconds)
{
    return QStringLiteral("（已等候 %1 秒）").arg(seconds);
}

// The small window of one wait: the reason, the time waited so far and 取消. Only Esc, the
// close box or a click on 取消 cancels: the button takes no focus, so that a Space or
// Enter typed on as the window appears does not press it.
class WaitWindow : public QDialog {
public:
    WaitWindow(const QString &file, QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("LockWaitWindow"));
        setWindowTitle(Dialogs::AppTitle);
        setWindowModality(Qt::ApplicationModal);
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        auto *layout = new QVBoxLayout(this);
        // Sized to its whole text once, the count's widest included: the window never
        // cuts a line, with or without a window manager.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        auto *reason = new QLabel(LockWait::waitingText(file), this);
        reason->setObjectName(QStringLiteral("lbWait"));
        layout->addWidget(reason);
        waited_ = new QLabel(this);
        waited_->setObjectName(QStringLiteral("lbWaited"));
        waited_->setMinimumWidth(waited_->fontMetrics().horizontalAdvance(waitedText(99999)));
        layout->addWidget(waited_);
        auto *cancel = new QPushButton(QStringLiteral("取消"), this);
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        cancel->setFocusPolicy(Qt::NoFocus);
        cancel->setAutoDefault(false);
        layout->addWidget(cancel, 0, Qt::AlignHCenter);
        connect(cancel, &QPushButton::clicked, this, &WaitWindow::reject);
        showWaited(0);
    }

    void showWaited(qint64 ms) { waited_->setText(waitedText(ms / 1000)); }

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
    QLabel *waited_;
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
