#include "TestSupport.h"

#include "WriteFailures.h"
#include "platform/textfile/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    void encodesCodePage950_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("path separator") << QStringLiteral("‧") << QByteArray("\xA1\x45");
        QTest::newRow("tree root") << QStringLiteral("Ｑ") << QByteArray("\xA2\xDF");
        QTest::newRow("ascii") << QStringLiteral("A1") << QByteArray("A1");
        QTest::newRow("chinese") << QStringLiteral("客廳") << QByteArray("\xAB\xC8\xC6\x55");
    }
    void encodesCodePage950()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const auto cp = TextFile::toCp950(text);
        QVERIFY(cp.has_value());
        QCOMPARE(*cp, bytes);
        QCOMPARE(TextFile::fromCp950(bytes), text);
    }

    void writesCrLfInCodePage950()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        QVERIFY(TextFile::writeLines(path, {QStringLiteral("Ｑ‧客廳"), QString(), "8"}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xA2\xDF\xA1\x45\xAB\xC8\xC6\x55\r\n\r\n8\r\n"));
        QStringList lines;
        QVERIFY(TextFile::readLines(path, &lines));
        QCOMPARE(lines, (QStringList{QStringLiteral("Ｑ‧客廳"), QString(), "8"}));
    }

    void keepsTextOutsideBig5AsUtf8()
    {
        // 堃 is outside Big5; an emoji certainly is. Neither may be lost or replaced.
        QTemporaryDir dir;
        const QString path = dir.filePath("names.txt");
        const QStringList lines{QStringLiteral("王小堃"), QStringLiteral("客廳 😀"), "ok"};
        QVERIFY(!TextFile::toCp950(QStringLiteral("😀")).has_value());
        QVERIFY(TextFile::writeLines(path, lines));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("\xEF\xBB\xBF"));
        QStringList back;
        QVERIFY(TextFile::readLines(path, &back));
        QCOMPARE(back, lines);
    }

    void readsLineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("no end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nc\r\n") << QStringList{"", "", "c"};
        QTest::newRow("blanks kept") << QByteArray(" a \r\n") << QStringList{" a "};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void readsLineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(TextFile::decodeLines(bytes), lines);
    }

    // Big5 first, as the program writes; a file from another editor in UTF-8 without a
    // byte-order mark reads as UTF-8; bytes that are neither are no text.
    void decodesBig5OrUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isText");
        QTest::addColumn<QString>("text");
        const QString doc = QStringLiteral("0n\r\n[Title]\r\n林先生\r\nＱ‧客廳‧木作\r\n");
        QTest::newRow("big5") << *TextFile::toCp950(doc) << true << doc;
        QTest::newRow("utf-8 without mark") << doc.toUtf8() << true << doc;
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + doc.toUtf8() << true << doc;
        QTest::newRow("ascii") << QByteArray("[Grid]\r\n") << true << QStringLiteral("[Grid]\r\n");
        QTest::newRow("neither") << QByteArray("0n\r\n\xFF\xFE\x80\x0D\xC3") << false << QString();
        QTest::newRow("cut inside a character") << doc.toUtf8().left(doc.toUtf8().size() - 9) + "\xE5" << false
                                                 << QString();
    }
    void decodesBig5OrUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isText);
        QFETCH(QString, text);
        const std::optional<QString> got = TextFile::decodeTextStrict(bytes);
        QCOMPARE(got.has_value(), isText);
        if (isText)
            QCOMPARE(*got, text);
    }

    void missingFileReportsFailure()
    {
        QStringList lines;
        QString error;
        QVERIFY(!TextFile::readLines("/nonexistent/x.ini", &lines, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!TextFile::writeLines("/nonexistent/x.ini", {"a"}, &error));
    }

    // A write that cannot store every byte fails, tells why, and leaves the old file as
    // it was, byte for byte, with no stray file beside it.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("no space mid-write") << int(WriteFailure::NoSpaceMidWrite);
        QTest::newRow("no space at 0 bytes") << int(WriteFailure::NoSpaceAtStart);
        QTest::newRow("read-only file") << int(WriteFailure::ReadOnlyTarget);
        QTest::newRow("unwritable folder") << int(WriteFailure::UnwritableFolder);
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(int, failure);
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther);
        const QString folder = dir.filePath("docs");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/a.ini";
        QVERIFY(TextFile::writeLines(path, {"old", "lines"}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray old = f.readAll();
        f.close();

        const QStringList longer(200, QStringLiteral("新的內容一行"));
        QString error;
        int number = 0;
        bool written = true;
        {
            WriteFailureScope scope(WriteFailure(failure), folder, path, 100);
            written = TextFile::writeLines(path, longer, &error, &number);
        }
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QVERIFY(number != 0);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ini"});
        // Once the cause is gone the same write goes through.
        QVERIFY(TextFile::writeLines(path, longer));
    }
};

VOSK_TEST_MAIN(TestTextFile)
#include "test_textfile.moc"
