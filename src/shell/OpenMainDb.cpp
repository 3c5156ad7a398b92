#include "shell/OpenMainDb.h"

#include "common/Password.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/textfile/TextFile.h"
#include "shell/Config.h"
#include "shell/ProgramFolder.h"
#include "shell/SettingsStore.h"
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

// Why Mdbpath.ini could not be read whole: the numbers of its lines that are no text.
static QString notTextReason(const QString &iniPath, const QStringList &lineNumbers)
{
    return ProgramFolder::unreadText(iniPath, QStringLiteral("第 %1 行不是 Big5 (CP950) 也不是 UTF-8 文字。")
                                                  .arg(lineNumbers.join(QStringLiteral("、"))));
}

// The three folders of Mdbpath.ini's lines. A line 2 or 3 that is no text, or that the
// file lacks, takes the folder a new program folder has, and `told` says so: the file
// keeps its bytes until the user applies the folders.
static QStringList foldersOf(const QList<std::optional<QString>> &lines, const QString &iniPath, QString *told)
{
    static const QString names[] = {QString(), QStringLiteral("列印套表路徑"), QStringLiteral("開存檔路徑")};
    told->clear();
    // A file that holds no line names no folder; the folder prompt follows.
    if (lines.isEmpty())
        return {QString(), QString(), QString()};
    const QStringList defaults = ProgramFolder::defaultFolders();
    QStringList folders{lines[0].value_or(QString())};
    QStringList damaged, missing, taken;
    for (int i = 1; i < 3; ++i) {
        if (i < lines.size() && lines[i]) {
            folders << *lines[i];
            continue;
        }
        folders << defaults[i];
        (i < lines.size() ? damaged : missing) << QString::number(i + 1);
        taken << QStringLiteral("%1改用預設的 %2。").arg(names[i], QDir::toNativeSeparators(defaults[i]));
    }
    QStringList reasons;
    if (!damaged.isEmpty())
        reasons << notTextReason(iniPath, damaged);
    if (!missing.isEmpty())
        reasons << ProgramFolder::unreadText(iniPath, QStringLiteral("沒有第 %1 行。").arg(missing.join(QStringLiteral("、"))));
    if (!reasons.isEmpty())
        *told = (reasons + taken).join(QStringLiteral("\r\n"))
            + QStringLiteral("\r\n檔案保持原樣，直到在系統設定中套用新的路徑。");
    return folders;
}

bool OpenMainDb()
{
    const QString iniPath = ProgramFolder::file(QStringLiteral("Mdbpath.ini"));
    const QString shownIni = QDir::toNativeSeparators(iniPath);
    QList<std::optional<QString>> lines;
    QString why;
    // Without its database line the folder file names no database: ask for the folder
    // as for a missing database, and write the file anew from the answer.
    DbError e;
    if (!QFileInfo::exists(iniPath))
        e = DbError{DbErrors::FileNotFound, QStringLiteral("找不到檔案 '%1'。").arg(shownIni)};
    else if (!TextFile::readLinesInPlace(iniPath, &lines, &why))
        e = DbError{DbErrors::FileNotFound, ProgramFolder::unreadText(iniPath, why)};
    else if (lines.isEmpty())
        e = DbError{DbErrors::FileNotFound, QStringLiteral("檔案 '%1' 是空的。").arg(shownIni)};
    else if (!lines[0])
        e = DbError{DbErrors::FileNotFound, notTextReason(iniPath, {QStringLiteral("1")})};
    QString damagedFolders;
    const QStringList folders = foldersOf(lines, iniPath, &damagedFolders);
    Shared.DbFolder = folders[0];
    Shared.TemplateFolder = folders[1];
    Shared.DocFolder = folders[2];

    Database db;
    if (!e)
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
        // The file is written whole from the answer, so a damaged line is gone with it.
        damagedFolders.clear();
        if (db.isOpen()) {
            const QString unwritten =
                ProgramFolder::writeSettings(QStringLiteral("Mdbpath.ini"), {folder, folder, folder});
            if (!unwritten.isEmpty())
                TellUnreadSettings(unwritten + QStringLiteral("\r\n下次開啟資料庫時會再詢問它的路徑。"));
        }
    }
    if (!db.isOpen()) {
        Dialogs::msgBox(DatabaseOpenFailureText(Shared.DbFolder + '/' + Config::MainDbFile, e),
                        Dialogs::Buttons::Ok, Dialogs::Icon::None, ProgramTitle);
        return Shared.MainDb.isOpen();
    }
    Shared.MainDb = db;
    TellUnreadSettings(damagedFolders);
    return true;
}

QString DatabaseOpenFailureText(const QString &file, const DbError &error)
{
    const QString shown = QDir::toNativeSeparators(file);
    // Another copy in the middle of a write (3260) is told by the error's own text, in the
    // program's words: which program holds the database, and to try again.
    QString what = QStringLiteral("無法開啟資料庫 %1。").arg(shown);
    if (error.number == DbErrors::CannotLock)
        what = QStringLiteral("無法開啟資料庫 %1：它所在的資料夾不能鎖定檔案，幾部電腦同時存檔會損毀資料庫。\n"
                              "請把資料庫放在支援檔案鎖定的共用資料夾，再設定 Mdbpath.ini 的資料庫路徑。")
                   .arg(shown);
    return Dialogs::failureText(what, error.number, error.description);
}

QString DatabaseWriteFailureText(const QString &file, const DbError &error, const QString &advice)
{
    const QFileInfo info(file);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    const QString what = error.number == DbErrors::InUse
        ? QStringLiteral("資料夾 %1 中的資料庫 %2 現在無法寫入。").arg(folder, info.fileName())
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
