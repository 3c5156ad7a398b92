// The program's start and end as a user feels them, offscreen, on an installed program
// folder: from starting the process to the login window painted, and from Esc at the
// login to the process ended. The program runs unchanged; a preloaded probe reports the
// paint and presses Esc. Median of 10 runs after one run that installs the folder.
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <ctime>

namespace {

long long now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

long long probeTime(const QString &log, const QString &what)
{
    const auto m = QRegularExpression(QStringLiteral("probe %1 (\\d+)").arg(what)).match(log);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VOSK_HOME"), home.path());
    env.insert(QStringLiteral("VOSK_SUPER_PASSWORD"), QStringLiteral("bench-only"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(STARTUP_PROBE));

    QList<double> login, exit;
    for (int run = 0; run <= 10; ++run) {
        QProcess p;
        p.setProcessEnvironment(env);
        const long long start = now();
        p.start(QStringLiteral(VOSK3_PROGRAM), {});
        if (!p.waitForFinished(60000)) {
            out << "the program did not end\n";
            p.kill();
            return 1;
        }
        const long long end = now();
        const QString log = QString::fromLocal8Bit(p.readAllStandardError());
        const long long shown = probeTime(log, QStringLiteral("shown"));
        const long long esc = probeTime(log, QStringLiteral("esc"));
        if (shown < 0 || esc < 0 || p.exitCode() != 0) {
            out << "run " << run << ": no login window or no clean end (exit code "
                << p.exitCode() << ")\n" << log;
            return 1;
        }
        const double loginMs = (shown - start) / 1e6, exitMs = (end - esc) / 1e6;
        out << "run " << run << (run == 0 ? " (installs the folder)" : "") << ": login "
            << loginMs << " ms, exit " << exitMs << " ms\n";
        if (run > 0) {
            login << loginMs;
            exit << exitMs;
        }
    }
    out << "RESULT startup login_ms=" << median(login) << " exit_ms=" << median(exit)
        << " login_limit_ms=250 exit_limit_ms=200\n";
    return 0;
}
