// Settings files with a damaged line (bytes that are neither Big5 nor UTF-8), met by the
// windows that read them: the user is told once, and no file is written back with
// replacement characters.
#include "ShellTestSupport.h"

#include "platform/textfile/TextFile.h"
#include "quotation/editor/frmQ.h"
#include "shell/OpenMainDb.h"
#include "shell/frmMenu.h"

#include <QDir>
#include <QFile>

using Dialogs::Answer;
using Dialogs::Icon;

enum Round { QuotationWindow, Toolbar, FolderFile };

static QByteArray big5(const QString &text)
{
    return *TextFile::toCp950(text);
}

static QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
        // The folder file names no folder: the user is asked for it, and the answer is written.
        QTest::newRow("Mdbpath.ini") << "Mdbpath.ini" << QByteArray("/data\r\n/tpl") + damaged + "\r\n/doc\r\n"
                                     << int(FolderFile) << line2 << QByteArray("%1\r\n%1\r\n%1\r\n");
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
};

VOSK_TEST_MAIN(TestSettingsFiles)
#include "test_settings_files.moc"
