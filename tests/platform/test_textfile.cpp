#include "TestSupport.h"

#include "platform/textfile/TextFile.h"

#include <QFile>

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

    void missingFileReportsFailure()
    {
        QStringList lines;
        QString error;
        QVERIFY(!TextFile::readLines("/nonexistent/x.ini", &lines, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!TextFile::writeLines("/nonexistent/x.ini", {"a"}, &error));
    }
};

VOSK_TEST_MAIN(TestTextFile)
#include "test_textfile.moc"
