#include "shell/OpenMainDb.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/textfile/TextFile.h"
#include "shell/Config.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QDir>

static const QString ProgramTitle = QStringLiteral("Vosk3");

static Database openAt(const QString &folder, DbError *error)
{
    return Database::open(folder + '/' + Config::MainDbFile, Config::mainDbPassword(), error);
}

static bool isNotFound(const DbError &e)
{
    return e.number == DbErrors::FileNotFound || e.number == DbErrors::DiskError
        || e.number == DbErrors::FolderNotFound;
}

bool OpenMainDb()
{
    const QString iniPath = ProgramFolder::file(QStringLiteral("Mdbpath.ini"));
    QStringList lines;
    const bool read = TextFile::readLines(iniPath, &lines);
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
    if (!read)
        e = DbError{DbErrors::FileNotFound, QStringLiteral("找不到檔案 '%1'。").arg(shownIni)};
    else if (!complete)
        e = DbError{DbErrors::FileNotFound, QStringLiteral("檔案 '%1' 少於三行。").arg(shownIni)};
    else
        db = openAt(Shared.DbFolder, &e);
    if (!db.isOpen() && isNotFound(e)) {
        const QString prompt = e.description + QStringLiteral("\n\n請輸入〔Vosk3.Mdb〕的路徑\n例如: C:\\vosk3");
        bool cancelled = false;
        const QString folder = Dialogs::inputBox(prompt, ProgramTitle, QString(), &cancelled);
        if (cancelled || folder.isEmpty()) {
            Dialogs::msgBox(QStringLiteral("找不到資料庫，無法繼續。"), Dialogs::Buttons::Ok,
                            Dialogs::Icon::Critical, Dialogs::AppTitle);
            return Shared.MainDb.isOpen();
        }
        Shared.DbFolder = folder;
        db = openAt(folder, &e);
        if (db.isOpen()) {
            QString err;
            if (!TextFile::writeLines(iniPath, {folder, folder, folder}, &err))
                Dialogs::msgBox(QStringLiteral("無法寫入 Mdbpath.ini：") + err, Dialogs::Buttons::Ok,
                                Dialogs::Icon::Warning);
        }
    }
    if (!db.isOpen()) {
        Dialogs::msgBox(QString::number(e.number) + '\n' + e.description, Dialogs::Buttons::Ok,
                        Dialogs::Icon::None, ProgramTitle);
        return Shared.MainDb.isOpen();
    }
    Shared.MainDb = db;
    return true;
}

bool EnsureProgramFolder()
{
    const QString folder = ProgramFolder::path();
    if (!ProgramFolder::needsInstall(folder))
        return true;
    QString password = qEnvironmentVariable("VOSK_SUPER_PASSWORD");
    while (password.isEmpty()) {
        bool cancelled = false;
        password = Dialogs::passwordBox(
            QStringLiteral("第一次啟動，將建立資料夾 %1。\n請設定系統管理者 (%2) 的密碼：")
                .arg(folder, Config::superUserId()),
            Dialogs::AppTitle, &cancelled);
        if (cancelled)
            return false;
    }
    QString error;
    if (!ProgramFolder::install(folder, password, &error)) {
        Dialogs::msgBox(QStringLiteral("無法建立程式資料夾：\n") + error, Dialogs::Buttons::Ok,
                        Dialogs::Icon::Critical);
        return false;
    }
    return true;
}
