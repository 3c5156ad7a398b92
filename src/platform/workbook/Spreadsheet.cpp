#include "platform/workbook/Spreadsheet.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// A program that ends with a failure within this time of its start has not shown the
// workbook; one that ends later was closed by the user.
constexpr int EarlyExitMs = 1500;

const QString XlsxType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

// The words of a command line as a shell splits them: blanks part words; within single
// quotes every character stands for itself; within double quotes and outside quotes a
// backslash takes the next character as it is.
QStringList shellWords(const QString &line)
{
    QStringList words;
    QString word;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quote == QLatin1Char('\'') && c != quote) {
            word += c;
        } else if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
        } else if (!quote.isNull() && c == quote) {
            quote = QChar();
        } else if (quote.isNull() && (c == QLatin1Char('\'') || c == QLatin1Char('"'))) {
            quote = c;
            inWord = true;
        } else if (quote.isNull() && c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

// The key = value lines of one group of a desktop-entry style file.
QList<QPair<QString, QString>> groupEntries(const QString &file, const QString &group)
{
    QList<QPair<QString, QString>> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QTextStream in(&f);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inGroup && eq > 0 && !line.startsWith(QLatin1Char('#')))
            out.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return out;
}

QString entryValue(const QString &file, const QString &key)
{
    for (const auto &[k, v] : groupEntries(file, QStringLiteral("Desktop Entry")))
        if (k == key)
            return v;
    return {};
}

// The Exec line of a desktop file as a command whose program exists; "%f" for the file.
QStringList desktopCommand(const QString &desktopId)
{
    const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    if (file.isEmpty() || entryValue(file, QStringLiteral("Hidden")) == QLatin1String("true"))
        return {};
    QStringList args = QProcess::splitCommand(entryValue(file, QStringLiteral("Exec")));
    if (args.isEmpty() || QStandardPaths::findExecutable(args.first()).isEmpty())
        return {};
    args.first() = QStandardPaths::findExecutable(args.first());
    QStringList out;
    bool fileCode = false;
    for (const QString &a : args) {
        if (a == QLatin1String("%f") || a == QLatin1String("%F") || a == QLatin1String("%u")
            || a == QLatin1String("%U")) {
            out << QStringLiteral("%f");
            fileCode = true;
        } else if (!(a.size() == 2 && a.startsWith(QLatin1Char('%')))) {
            out << a;   // other field codes (%i %c %k ...) are left out
        }
    }
    if (!fileCode)
        out << QStringLiteral("%f");
    return out;
}

// The desktop's handler: the default of a mimeapps.list, else the first desktop file
// that lists the type.
QStringList desktopHandler()
{
    QStringList lists;
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists << dir + QStringLiteral("/mimeapps.list");
    const QStringList appDirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &dir : appDirs)
        lists << dir + QStringLiteral("/mimeapps.list");
    for (const QString &list : lists)
        for (const auto &[type, ids] : groupEntries(list, QStringLiteral("Default Applications")))
            if (type == XlsxType)
                for (const QString &id : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                    if (const QStringList c = desktopCommand(id.trimmed()); !c.isEmpty())
                        return c;
    for (const QString &dir : appDirs)
        for (const QString &name : QDir(dir).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name))
            if (entryValue(dir + QLatin1Char('/') + name, QStringLiteral("MimeType"))
                    .split(QLatin1Char(';')).contains(XlsxType))
                if (const QStringList c = desktopCommand(name); !c.isEmpty())
                    return c;
    return {};
}

}   // namespace

QStringList Spreadsheet::command()
{
    const QString named = qEnvironmentVariable("VOSK_SPREADSHEET");
    if (!named.isEmpty()) {
        if (named == QLatin1String("none"))
            return {};
        // A program's path as it stands (blanks and all), else a program with arguments,
        // split as a shell splits quoted words; no shell runs it.
        if (const QString program = QStandardPaths::findExecutable(named); !program.isEmpty())
            return {program, QStringLiteral("%f")};
        QStringList args = shellWords(named);
        const QString program = args.isEmpty() ? QString() : QStandardPaths::findExecutable(args.first());
        if (program.isEmpty())
            return {};
        args.first() = program;
        if (args.filter(QStringLiteral("%f")).isEmpty())
            args << QStringLiteral("%f");
        return args;
    }
    if (const QStringList handler = desktopHandler(); !handler.isEmpty())
        return handler;
    // LibreOffice installed without a desktop file that lists .xlsx (the flavour without
    // windows, an installation of its own): one that cannot show the workbook fails at its
    // start, and the user is told where the workbook is.
    if (const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice")); !office.isEmpty())
        return {office, QStringLiteral("--calc"), QStringLiteral("%f")};
    return {};
}

bool Spreadsheet::available()
{
    return !command().isEmpty();
}

bool Spreadsheet::open(const QString &path, std::function<void()> failed)
{
    QStringList args = command();
    if (args.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // Deleting the object would end the program, so it is kept until the program ends;
    // the program may outlive this one.
    static auto *running = new QList<QProcess *>;   // never freed: it outlives the exit
    auto *process = new QProcess;
    *running << process;
    auto done = [process] {
        running->removeOne(process);
        process->deleteLater();
    };
    process->setProgram(args.takeFirst());
    process->setArguments(args.replaceInStrings(QStringLiteral("%f"), QFileInfo(path).absoluteFilePath()));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Nothing waits here: the program's own signals tell its failure when it happens.
    QObject::connect(process, &QProcess::errorOccurred, process, [failed, done](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        if (failed)
            failed();
        done();
    });
    const QDeadlineTimer early(EarlyExitMs);
    QObject::connect(process, &QProcess::finished, process,
                     [failed, done, early](int code, QProcess::ExitStatus status) {
        // Ending at once with success is handing the file on to a running instance.
        if ((status != QProcess::NormalExit || code != 0) && !early.hasExpired() && failed)
            failed();
        done();
    });
    process->start();
    return true;
}
