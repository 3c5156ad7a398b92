// Preloaded into the program by bench_startup. When the application object exists it
// watches for the first paint of the login window; then it writes the time (monotonic
// clock, nanoseconds) to standard error as "probe shown NS", presses Esc in the focused
// box as a user would and writes "probe esc NS".
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

long long now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

class Probe : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (done_ || event->type() != QEvent::Paint
            || watched->objectName() != QLatin1String("frmLogin"))
            return false;
        done_ = true;
        std::fprintf(stderr, "probe shown %lld\n", now());
        QWidget *login = static_cast<QWidget *>(watched);
        QTimer::singleShot(0, login, [login] {
            QWidget *focus = QApplication::focusWidget();
            std::fprintf(stderr, "probe esc %lld\n", now());
            std::fflush(stderr);
            QTest::keyClick(focus ? focus : login, Qt::Key_Escape);
        });
        return false;
    }

private:
    bool done_ = false;
};

void install()
{
    qApp->installEventFilter(new Probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
