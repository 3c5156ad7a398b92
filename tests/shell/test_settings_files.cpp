// Settings files with a damaged line (bytes that are neither Big5 nor UTF-8), met by the
// windows that read them: the user is told once, and no file is written back with
// replacement characters. Settings files that cannot be read or written are told in
// the program's words, never the system's English.
#include "ShellTestSupport.h"

#include "platform/textfile/TextFile.h"
#include "quotation/editor/frmQ.h"
#include "quotation/workbooks/frmXlSet.h"
#include "shell/OpenMainDb.h"
#include "shell/frmMenu.h"
#include "shell/frmSet.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using Dialogs::Answer;
using Dialogs::Icon;

enum Round { QuotationWindow, Toolbar, FolderFile };
enum Writer { QuotationCloses, AutoSaveApply, FoldersApply, FolderPrompt, PrintSettingsApply };

static QByteArray big5(const QString &text)
{
    return *TextFile::toCp950(text);
}

static QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// How a test writes line 2 or 3 of Mdbpath.ini.
enum FolderLine { Good, Damaged, Missing };

class TestSettingsFiles : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { closeAllWindows(); }

    void damagedSettingsFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("round");
        QTest::addColumn<QString>("told");      // %1: the file's path
        QTest::addColumn<QByteArray>("kept");   // the file after the round; empty: as it was
        const QString line1 = QStringLiteral("無法讀取 %1：第 1 行不是 Big5 (CP950) 也不是 UTF-8 文字。");
        const QString line2 = QStringLiteral("無法讀取 %1：第 2 行不是 Big5 (CP950) 也不是 UTF-8 文字。");
        const QString listTold = QStringLiteral("\r\n最近開啟的檔案清單略過了無法讀取的行。");
        const QByteArray damaged("\xFF\xFE\x80");
        QTest::newRow("Of.ini in Big5")
            << "Of.ini" << big5("/文件/甲.vsk\r\n/文件/") + damaged + big5("乙.vsk\r\n/文件/丙.vsk\r\n")
            << int(QuotationWindow) << line2 + listTold << big5("/文件/甲.vsk\r\n/文件/丙.vsk\r\n");
        QTest::newRow("Of.ini in UTF-8 with a mark")
            << "Of.ini"
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("/文件/甲.vsk\r\n").toUtf8() + "/\xE6\x96\r\n"
                   + QStringLiteral("/文件/丙.vsk\r\n").toUtf8()
            << int(QuotationWindow) << line2 + listTold << big5("/文件/甲.vsk\r\n/文件/丙.vsk\r\n");
        const QString printTold =
            QStringLiteral("\r\n列印改用預設的設定，檔案保持原樣，直到在列印設定中套用新的設定。");
        QTest::newRow("Xp.ini") << "Xp.ini" << QByteArray("10\r\n") + damaged + "B\r\nB2\r\nH40\r\n25\r\n"
                                << int(QuotationWindow) << line2 + printTold << QByteArray();
        QTest::newRow("fastP.ini") << "fastP.ini" << QByteArray("1\r\n") + damaged + "\r\n"
                                   << int(QuotationWindow) << line2 + printTold << QByteArray();
        QTest::newRow("auto.ini")
            << "auto.ini" << QByteArray("1\r\n") + damaged + "5\r\n" << int(Toolbar)
            << line2 + QStringLiteral("\r\n自動存檔暫不啟用，檔案保持原樣，直到在系統設定中套用新的設定。")
            << QByteArray();
        // The folder file names no database: the user is asked for it, and the answer is
        // written on all three lines.
        QTest::newRow("Mdbpath.ini") << "Mdbpath.ini" << QByteArray("/da") + damaged + "ta\r\n/tpl\r\n/doc\r\n"
                                     << int(FolderFile) << line1 << QByteArray("%1\r\n%1\r\n%1\r\n");
    }
    void damagedSettingsFiles()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(int, round);
        QFETCH(QString, told);
        QFETCH(QByteArray, kept);
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QString path = fx.file(file);
        const QString dbFolder = Shared.DbFolder;
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        told = told.arg(QDir::toNativeSeparators(path));
        Shared.UserRights = 0x0FFF;

        DialogScript script;
        switch (Round(round)) {
        case QuotationWindow:
            // Told at the first window's load only; each close writes the recent files.
            script.expectMessage(told).withIcon(Icon::Warning);
            for (int i = 0; i < 2; ++i) {
                script.expectMessage(QStringLiteral("是否儲存報價單 ?"), Answer::No);
                frmQ w;
                w.show();
                QVERIFY(QTest::qWaitForWindowExposed(&w));
                w.close();
            }
            break;
        case Toolbar:
            script.expectMessage(told).withIcon(Icon::Warning);
            for (int i = 0; i < 2; ++i) {
                auto *w = new frmMenu;
                w->show();
                QVERIFY(QTest::qWaitForWindowExposed(w));
                closeAllWindows();
            }
            QVERIFY(!Shared.AutoSaveOn);
            break;
        case FolderFile:
            script.expectInput(told + QStringLiteral("\n\n請輸入〔Vosk3.Mdb〕的路徑\n例如: C:\\vosk3"), dbFolder)
                .withCaption(QStringLiteral("Vosk3"));
            QVERIFY(OpenMainDb());
            QVERIFY(OpenMainDb());
            kept = QString::fromLatin1(kept).arg(dbFolder).toUtf8();
            break;
        }
        QVERIFY(script.verify());
        QCOMPARE(bytesOf(path), kept.isEmpty() ? bytes : kept);
        for (const QString &name : QDir(fx.path()).entryList({QStringLiteral("*.ini")}, QDir::Files))
            QVERIFY2(!bytesOf(fx.file(name)).contains("\xEF\xBF\xBD"), qPrintable(name));
        if (file == QLatin1String("Xp.ini"))
            QCOMPARE(Shared.XlStartRow, QStringLiteral("8"));
        if (file == QLatin1String("fastP.ini"))
            QVERIFY(!Shared.XlFixedHeader);
    }

    // A folder file whose database line opens the database keeps the folders it can
    // read: a damaged template or document line takes the folder a new program folder
    // has and is told once; the file keeps its bytes, the good line with them.
    // Line 2 or 3 of Mdbpath.ini that is no text, or that the file lacks, takes its default
    // and is told once; the good lines stay in use and the file as it was.
    void damagedFolderLineKeepsTheGoodOnes_data()
    {
        QTest::addColumn<int>("templatesLine");
        QTest::addColumn<int>("documentsLine");
        QTest::addColumn<bool>("lastLineEnded");
        QTest::addColumn<QString>("told");   // %1: the file, %2: the program folder
        const QString damaged = QStringLiteral("無法讀取 %1：第 %3 行不是 Big5 (CP950) 也不是 UTF-8 文字。\r\n");
        const QString missing = QStringLiteral("無法讀取 %1：沒有第 %3 行。\r\n");
        const QString templates = QStringLiteral("列印套表路徑改用預設的 %2/templates。\r\n");
        const QString documents = QStringLiteral("開存檔路徑改用預設的 %2/documents。\r\n");
        const QString kept = QStringLiteral("檔案保持原樣，直到在系統設定中套用新的路徑。");
        const auto at = [](QString text, const char *lines) { return text.replace("%3", QString::fromUtf8(lines)); };
        QTest::newRow("line 2 damaged") << int(Damaged) << int(Good) << true << at(damaged, "2") + templates + kept;
        QTest::newRow("line 3 damaged") << int(Good) << int(Damaged) << true << at(damaged, "3") + documents + kept;
        QTest::newRow("lines 2 and 3 damaged")
            << int(Damaged) << int(Damaged) << true << at(damaged, "2、3") + templates + documents + kept;
        QTest::newRow("no line 3") << int(Good) << int(Missing) << true << at(missing, "3") + documents + kept;
        QTest::newRow("no line 3, line 2 unended")
            << int(Good) << int(Missing) << false << at(missing, "3") + documents + kept;
        QTest::newRow("the database line alone")
            << int(Missing) << int(Missing) << true << at(missing, "2、3") + templates + documents + kept;
        QTest::newRow("the database line alone, unended")
            << int(Missing) << int(Missing) << false << at(missing, "2、3") + templates + documents + kept;
        QTest::newRow("line 2 damaged, no line 3")
            << int(Damaged) << int(Missing) << true << at(damaged, "2") + at(missing, "3") + templates + documents + kept;
    }
    void damagedFolderLineKeepsTheGoodOnes()
    {
        QFETCH(int, templatesLine);
        QFETCH(int, documentsLine);
        QFETCH(bool, lastLineEnded);
        QFETCH(QString, told);
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QString path = fx.file("Mdbpath.ini");
        const QString dbFolder = Shared.DbFolder;
        const QString firmTemplates = fx.file("公司範本");
        const QString firmDocuments = fx.file("報價單 No.5");
        const QByteArray damaged("\xFF\xFE\x80");
        QList<QByteArray> lines{big5(dbFolder)};
        if (templatesLine != Missing)
            lines << (templatesLine == Damaged ? big5("/公司") + damaged : big5(firmTemplates));
        if (documentsLine != Missing)
            lines << (documentsLine == Damaged ? damaged + big5("報價單") : big5(firmDocuments));
        const QByteArray bytes = lines.join("\r\n") + (lastLineEnded ? "\r\n" : "");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        Shared.MainDb = Database();

        // Every later opening of the database (each window's load) reads the file again,
        // silently.
        DialogScript script;
        script.expectMessage(told.arg(QDir::toNativeSeparators(path), fx.path())).withIcon(Icon::Warning);
        for (int i = 0; i < 3; ++i)
            QVERIFY(OpenMainDb());
        QVERIFY(script.verify());
        QVERIFY(Shared.MainDb.isOpen());
        QCOMPARE(Shared.DbFolder, dbFolder);
        QCOMPARE(Shared.TemplateFolder, templatesLine == Good ? firmTemplates : fx.file("templates"));
        QCOMPARE(Shared.DocFolder, documentsLine == Good ? firmDocuments : fx.file("documents"));
        QCOMPARE(bytesOf(path), bytes);
    }

    // A settings file that cannot be written (a read-only file, a folder in its place) is
    // told in the program's words with its path. What the program writes by itself at
    // every close is told once a run; a write the user asked for by a button is answered
    // at each press, and nothing is applied.
    void unwritableSettingsFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("folderInPlace");   // else a read-only file
        QTest::addColumn<int>("writer");
        QTest::addColumn<QStringList>("told");     // in order; %1: the file's path
        QTest::addColumn<int>("icon");
        const QString folder = QStringLiteral("這是一個資料夾，不是檔案。");
        const QString readOnly = QStringLiteral("檔案是唯讀的。");
        const QString unread = QStringLiteral("無法讀取 %1：");
        const QString unwritten = QStringLiteral("無法寫入 %1：");
        const QString listLost = QStringLiteral("\r\n最近開啟的檔案清單未能保存。");
        const int warning = int(Icon::Warning), critical = int(Icon::Critical);
        QTest::newRow("Of.ini read-only, three closes")
            << "Of.ini" << false << int(QuotationCloses) << QStringList{unwritten + readOnly + listLost} << warning;
        QTest::newRow("Of.ini a folder, three closes")
            << "Of.ini" << true << int(QuotationCloses)
            << QStringList{unread + folder + QStringLiteral("\r\n最近開啟的檔案清單是空的。"),
                           unwritten + folder + listLost}
            << warning;
        const QString autoSaveKept = QStringLiteral("\n自動存檔設定未套用。");
        QTest::newRow("auto.ini read-only, two applies")
            << "auto.ini" << false << int(AutoSaveApply)
            << QStringList{unwritten + readOnly + autoSaveKept, unwritten + readOnly + autoSaveKept} << critical;
        QTest::newRow("auto.ini a folder, two applies")
            << "auto.ini" << true << int(AutoSaveApply)
            << QStringList{unwritten + folder + autoSaveKept, unwritten + folder + autoSaveKept} << critical;
        const QString foldersKept = QStringLiteral("\n路徑未套用。");
        QTest::newRow("Mdbpath.ini read-only, two folder applies")
            << "Mdbpath.ini" << false << int(FoldersApply)
            << QStringList{unwritten + readOnly + foldersKept, unwritten + readOnly + foldersKept} << critical;
        // The folder file names no database: each opening asks for the folder, and the
        // answer that cannot be kept is told once.
        const QString prompt = QStringLiteral("\n\n請輸入〔Vosk3.Mdb〕的路徑\n例如: C:\\vosk3");
        QTest::newRow("Mdbpath.ini a folder, two prompts")
            << "Mdbpath.ini" << true << int(FolderPrompt)
            << QStringList{unread + folder + prompt,
                           unwritten + folder + QStringLiteral("\r\n下次開啟資料庫時會再詢問它的路徑。"),
                           unread + folder + prompt}
            << warning;
        const QString printKept = QStringLiteral("列印設定無法存檔\n%1");
        QTest::newRow("Xp.ini read-only, two applies")
            << "Xp.ini" << false << int(PrintSettingsApply) << QStringList{printKept, printKept} << warning;
        QTest::newRow("fastP.ini read-only, two applies")
            << "fastP.ini" << false << int(PrintSettingsApply) << QStringList{printKept, printKept} << warning;
    }
    void unwritableSettingsFiles()
    {
        QFETCH(QString, file);
        QFETCH(bool, folderInPlace);
        QFETCH(int, writer);
        QFETCH(QStringList, told);
        QFETCH(int, icon);
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QString path = fx.file(file);
        const QString dbFolder = Shared.DbFolder;
        const QByteArray before = bytesOf(path);
        std::optional<ReadOnly> readOnly;
        if (folderInPlace) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        } else {
            readOnly.emplace(path);
            if (!readOnly->ok())
                VOSK_SKIP_UNLESS_CI("this file system cannot make a file read-only for root");
        }
        Shared.UserRights = 0x0FFF;
        const bool autoSaveOn = Shared.AutoSaveOn;
        const QString templateFolder = Shared.TemplateFolder;

        DialogScript script;
        // The folder prompt is answered with the database folder.
        auto expect = [&](const QString &text) {
            const QString shown = text.arg(QDir::toNativeSeparators(path));
            if (text.contains(QStringLiteral("請輸入")))
                script.expectInput(shown, dbFolder);
            else
                script.expectMessage(shown).withIcon(Icon(icon));
        };
        switch (Writer(writer)) {
        case QuotationCloses:
            // Each close writes the recent files.
            for (int i = 0; i < 3; ++i) {
                if (i == 0 && told.size() > 1)
                    expect(told[0]);
                script.expectMessage(QStringLiteral("是否儲存報價單 ?"), Answer::No);
                if (i == 0)
                    expect(told.last());
                frmQ w;
                w.show();
                QVERIFY(QTest::qWaitForWindowExposed(&w));
                w.close();
            }
            break;
        case AutoSaveApply:
        case FoldersApply: {
            auto *w = new frmSet;
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            w->SSTab->setCurrentIndex(1);
            w->ckAutosv->setChecked(!autoSaveOn);
            w->txtPrpath->setText(fx.file("其他範本"));
            for (const QString &t : told) {
                expect(t);
                QTest::mouseClick(writer == AutoSaveApply ? w->Command5 : w->Command4, Qt::LeftButton);
            }
            break;
        }
        case FolderPrompt:
            for (const QString &t : told)
                expect(t);
            QVERIFY(OpenMainDb());
            QVERIFY(OpenMainDb());
            break;
        case PrintSettingsApply: {
            frmXlSet w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            for (const QString &t : told) {
                expect(t);
                QTest::mouseClick(w.Command1, Qt::LeftButton);
            }
            break;
        }
        }
        QVERIFY(script.verify());
        QCOMPARE(Shared.AutoSaveOn, autoSaveOn);
        QCOMPARE(Shared.TemplateFolder, writer == FolderPrompt ? QString() : templateFolder);
        QCOMPARE(Shared.DbFolder, dbFolder);
        QVERIFY(Shared.MainDb.isOpen());
        if (!folderInPlace)
            QCOMPARE(bytesOf(path), before);
        closeAllWindows();
    }
};

VOSK_TEST_MAIN(TestSettingsFiles)
#include "test_settings_files.moc"
