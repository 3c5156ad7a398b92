#include "shell/OpenMainDb.h"

#include "common/Password.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/textfile/TextFile.h"
#include "shell/Config.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QDir>
#include <QFileInfo>

static const QString ProgramTitle = QStringLiteral("Vosk3");

// A file that is not the firm's database is no better than a missing one: the user is
// asked for the folder that holds the right one.
static bool asksForFolder(const DbError &e)
{
    return e.number == DbErrors::FileNotFound || e.number == DbErrors::DiskError
        || e.number == DbErrors::FolderNotFound || e.number == ProgramFolder::NotMainDatabase;
}

bool OpenMainDb()
{
    const QString iniPath = ProgramFolder::file(QStringLiteral("Mdbpath.ini"));
    QStringList lines;
    const QString unread = ProgramFolder::readSettings(QStringLiteral("Mdbpath.ini"), &lines);
    const bool read = unread.isEmpty() && QFileInfo::exists(iniPath);
    // A line left out would move the next one into its place: the file names no folder.
    if (!unread.isEmpty())
        lines.clear();
    const bool complete = read && lines.size() >= 3;
    lines.resize(qMax(lines.size(), qsizetype(3)));
    Shared.DbFolder = lines[0];
    Shared.TemplateFolder = lines[1];
    Shared.DocFolder = lines[2];

    // Without its three lines the folder file names no database: ask for the folder
    // as for a missing database, and write the file anew from the answer.
    DbError e;
    Database db;
    const QString shownIni = QDir::toNativeSeparators(iniPath);
    if (!unread.isEmpty())
        e = DbError{DbErrors::FileNotFound, unread};
    else if (!read)
        e = DbError{DbErrors::FileNotFound, QStringLiteral("找不到檔案 '%1'。").arg(shownIni)};
    else if (!complete)
        e = DbError{DbErrors::FileNotFound, QStringLiteral("檔案 '%1' 少於三行。").arg(shownIni)};
    else
        db = ProgramFolder::openMainDatabase(Shared.DbFolder, &e);
    if (!db.isOpen() && asksForFolder(e)) {
        const QString prompt = e.description + QStringLiteral("\n\n請輸入〔Vosk3.Mdb〕的路徑\n例如: C:\\vosk3");
        bool cancelled = false;
        const QString folder = Dialogs::inputBox(prompt, ProgramTitle, QString(), &cancelled);
        if (cancelled || folder.isEmpty()) {
            Dialogs::msgBox(QStringLiteral("找不到資料庫，無法繼續。"), Dialogs::Buttons::Ok,
                            Dialogs::Icon::Critical, Dialogs::AppTitle);
            return Shared.MainDb.isOpen();
        }
        Shared.DbFolder = folder;
        db = ProgramFolder::openMainDatabase(folder, &e);
        if (db.isOpen()) {
            QString err;
            if (!TextFile::writeLines(iniPath, {folder, folder, folder}, &err))
                Dialogs::msgBox(QStringLiteral("無法寫入 Mdbpath.ini：") + err, Dialogs::Buttons::Ok,
                                Dialogs::Icon::Warning);
        }
    }
    if (!db.isOpen()) {
        Dialogs::msgBox(DatabaseOpenFailureText(Shared.DbFolder + '/' + Config::MainDbFile, e),
                        Dialogs::Buttons::Ok, Dialogs::Icon::None, ProgramTitle);
        return Shared.MainDb.isOpen();
    }
    Shared.MainDb = db;
    return true;
}

QString DatabaseOpenFailureText(const QString &file, const DbError &error)
{
    const QString shown = QDir::toNativeSeparators(file);
    const QString what = error.number == DbErrors::InUse
        ? QStringLiteral("資料庫 %1 正由其他程式使用中，請稍後再試。").arg(shown)
        : QStringLiteral("無法開啟資料庫 %1。").arg(shown);
    return Dialogs::failureText(what, error.number, error.description);
}

QString DatabaseWriteFailureText(const QString &file, const DbError &error, const QString &advice)
{
    const QFileInfo info(file);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    const QString what = error.number == DbErrors::InUse
        ? QStringLiteral("資料夾 %1 中的資料庫 %2 正由其他程式使用中，請稍後再試。").arg(folder, info.fileName())
        : QStringLiteral("資料夾 %1 中的資料庫 %2 無法寫入。\n").arg(folder, info.fileName()) + advice;
    return Dialogs::failureText(what, error.number, error.description);
}

bool CheckDatabasesWritable()
{
    QString file;
    DbError e;
    if (ProgramFolder::checkDatabasesWritable(Shared.MainDb, &file, &e))
        return true;
    Dialogs::msgBox(DatabaseWriteFailureText(
                        file, e, QStringLiteral("請確認此資料夾及其中的檔案可以寫入後，再啟動程式。")),
                    Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    return false;
}

// The super user's first password, typed twice so that a slip of the finger cannot lock
// the super user out. Empty when the user cancelled.
static QString askFirstSuperPassword(const QString &folder, bool *cancelled)
{
    const QString first = QStringLiteral("第一次啟動，將建立資料夾 %1。\n請設定系統管理者 (%2) 的密碼：")
                              .arg(folder, Config::superUserId());
    const QString again = QStringLiteral("請再輸入一次系統管理者 (%1) 的密碼：").arg(Config::superUserId());
    for (;;) {
        const QString password = Dialogs::passwordBox(first, Dialogs::AppTitle, cancelled);
        if (*cancelled)
            return QString();
        if (password.isEmpty()) {
            Dialogs::msgBox(QStringLiteral("系統管理者的密碼不可空白，請重新輸入。"), Dialogs::Buttons::Ok,
                            Dialogs::Icon::Warning);
            continue;
        }
        const QString confirmed = Dialogs::passwordBox(again, Dialogs::AppTitle, cancelled);
        if (*cancelled)
            return QString();
        if (samePassword(confirmed, password))
            return password;
        Dialogs::msgBox(QStringLiteral("兩次輸入的密碼不同，請重新輸入。"), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Warning);
    }
}

bool EnsureProgramFolder()
{
    const QString folder = ProgramFolder::path();
    if (!ProgramFolder::needsInstall(folder))
        return true;
    auto askPassword = [&]() -> std::optional<QString> {
        const QString fromEnvironment = qEnvironmentVariable("VOSK_SUPER_PASSWORD");
        if (!fromEnvironment.isEmpty())
            return fromEnvironment;
        bool cancelled = false;
        const QString password = askFirstSuperPassword(folder, &cancelled);
        if (cancelled)
            return std::nullopt;
        return password;
    };
    QString error;
    switch (ProgramFolder::installOnce(folder, askPassword, &error)) {
    case ProgramFolder::InstallResult::AlreadyInstalled:
    case ProgramFolder::InstallResult::Installed:
        return true;
    case ProgramFolder::InstallResult::Cancelled:
        return false;
    case ProgramFolder::InstallResult::Failed:
        break;
    }
    Dialogs::msgBox(QStringLiteral("無法建立程式資料夾：\n") + error, Dialogs::Buttons::Ok,
                    Dialogs::Icon::Critical);
    return false;
}
