#include "TestSupport.h"

#include "Umask.h"
#include "WriteFailures.h"
#include "platform/textfile/TextFile.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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

    // 造字: the user-defined blocks of code page 950 hold the firms' rare name characters.
    // Windows maps them row by row onto the Private Use Area; every code reads as its own
    // character and writes back as the same two bytes.
    void userDefinedCharactersRoundTrip()
    {
        struct Block {
            int firstLead, lastLead;
            char16_t first;
        };
        const Block blocks[] = {{0xFA, 0xFE, 0xE000}, {0x8E, 0xA0, 0xE311}, {0x81, 0x8D, 0xEEB8}};
        char16_t expected = 0xE000;
        int codes = 0;
        for (const Block &b : blocks) {
            QCOMPARE(expected, b.first);   // the blocks follow each other without a gap
            for (int lead = b.firstLead; lead <= b.lastLead; ++lead)
                for (int trail = 0x40; trail <= 0xFE; ++trail) {
                    if (trail > 0x7E && trail < 0xA1)
                        continue;
                    const char code[] = {char(lead), char(trail)};
                    const QByteArray bytes(code, 2);
                    const QString c = TextFile::fromCp950(bytes);
                    QVERIFY2(c == QString(QChar(expected)),
                             qPrintable(QString::number(lead << 8 | trail, 16) + " -> " + c));
                    QCOMPARE(TextFile::toCp950(c).value_or(QByteArray()), bytes);
                    ++expected;
                    ++codes;
                }
        }
        QCOMPARE(codes, 37 * 157);
        QCOMPARE(int(expected), 0xF6B0 + 1);
        // Next to ordinary characters, in a line as a document holds it.
        const QByteArray line = QByteArray("\xA4\xFD\xFA\x40\xB0\x4F No.5 \x81\x40\x8D\xFE\xFE\xFE\r\n");
        const std::optional<QString> text = TextFile::decodeTextStrict(line);
        QVERIFY(text.has_value());
        QCOMPARE(*text, QString::fromUtf16(u"王\uE000記 No.5 \uEEB8\uF6B0\uE310\r\n"));
        QCOMPARE(TextFile::encodeLines({text->chopped(2)}), line);
        // The system's table goes on where the blocks end (C6A1-C8FE, U+F6B1-U+F848);
        // the Private Use Area beyond has no code page 950 form.
        QCOMPARE(TextFile::toCp950(QString(QChar(0xF6B1))).value_or(QByteArray()), QByteArray("\xC6\xA1"));
        QVERIFY(!TextFile::toCp950(QString(QChar(0xF849))).has_value());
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

    // A line that is no text is left out, never read with U+FFFD, whatever the rest of
    // the file is; the first such line is named.
    void damagedLinesAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("damaged");
        const QByteArray big5 = *TextFile::toCp950(QStringLiteral("客廳\r\n臥室\r\n"));
        QTest::newRow("whole") << big5 << QStringList{"客廳", "臥室"} << 0;
        QTest::newRow("big5, second line damaged")
            << big5.left(6) + "\xFF\x80\r\n" + big5.mid(6) << QStringList{"客廳", "臥室"} << 2;
        QTest::newRow("big5, cut in the last character") << big5.chopped(3) << QStringList{"客廳"} << 2;
        QTest::newRow("utf-8 with mark, first line damaged")
            << QByteArray("\xEF\xBB\xBF\xE5\xAE\r\n") + QStringLiteral("臥室\r\n王宅\n").toUtf8()
            << QStringList{"臥室", "王宅"} << 1;
        QTest::newRow("lines of big5 and of utf-8")
            << big5 + QStringLiteral("王宅\r\n").toUtf8() << QStringList{"客廳", "臥室", "王宅"} << 0;
    }
    void damagedLinesAreLeftOut()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(int, damaged);
        int got = -1;
        QCOMPARE(TextFile::decodeLines(bytes, &got), lines);
        QCOMPARE(got, damaged);
        // In place, the damaged line keeps its number for a reader of numbered lines.
        const QList<std::optional<QString>> inPlace = TextFile::decodeLinesInPlace(bytes);
        QStringList kept;
        for (qsizetype i = 0; i < inPlace.size(); ++i) {
            QCOMPARE(inPlace[i].has_value(), i + 1 != damaged);
            if (inPlace[i])
                kept << *inPlace[i];
        }
        QCOMPARE(kept, lines);
        QTemporaryDir dir;
        QFile f(dir.filePath("Of.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QStringList read;
        QString error;
        QCOMPARE(TextFile::readLines(f.fileName(), &read, &error), damaged == 0);
        QCOMPARE(read, lines);
        QCOMPARE(error, damaged ? QStringLiteral("第 %1 行不是 Big5 (CP950) 也不是 UTF-8 文字。").arg(damaged) : QString());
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
        // A marked file with a damaged byte would read with U+FFFD, and a save would
        // write that over the original.
        QTest::newRow("utf-8 with mark, damaged")
            << QByteArray("\xEF\xBB\xBF") + doc.toUtf8().replace("林", "\xE6\x9E") << false << QString();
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

    // The reason tells the user which line of a damaged file is at fault.
    void undecodableTextTellsWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("utf-8 with mark, damaged on line 3")
            << QByteArray("\xEF\xBB\xBF" "0n\r\n[Title]\r\n\xE6\x9E\xE5\xAE\x85\r\n")
            << QStringLiteral("檔案標明為 UTF-8 文字，但第 3 行有不是 UTF-8 的位元組。");
        QTest::newRow("neither") << QByteArray("0n\r\n\xFF\xFE\x80")
                                 << QStringLiteral("檔案不是 Big5 (CP950) 也不是 UTF-8 文字 (見第 2 行)。");
        // Each line text, but Big5 and UTF-8 mixed: the first line that is not Big5.
        QTest::newRow("big5 and utf-8 lines")
            << *TextFile::toCp950(QStringLiteral("0n\r\n[Title]\r\n林先生\r\n")) + QStringLiteral("王宅\r\n").toUtf8()
            << QStringLiteral("檔案不是 Big5 (CP950) 也不是 UTF-8 文字 (見第 4 行)。");
    }
    void undecodableTextTellsWhy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QString got;
        QVERIFY(!TextFile::decodeTextStrict(bytes, &got).has_value());
        QCOMPARE(got, reason);
    }

    // A new file is its owner's alone whatever the umask; a replaced one keeps the
    // permissions its owner gave it.
    void writtenFilesAreTheOwnersAlone()
    {
        QTemporaryDir dir;
        const UmaskScope open(0);
        const QString path = dir.filePath("Mdbpath.ini");
        QVERIFY(TextFile::writeLines(path, {"a"}));
        QCOMPARE(modeOf(QFile::encodeName(path)), mode_t(0600));
        QVERIFY(TextFile::writeLines(dir.filePath("王宅.vsk"), {QStringLiteral("客廳 😀")}));   // UTF-8
        QCOMPARE(modeOf(QFile::encodeName(dir.filePath("王宅.vsk"))), mode_t(0600));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(TextFile::writeLines(path, {"b"}));
        QCOMPARE(modeOf(QFile::encodeName(path)), mode_t(0640));
    }

    // What stops a read or a write is said in the user's words, from what the file system
    // shows; the system's own texts ("file to open is a directory") are English.
    void failuresSayWhy_data()
    {
        QTest::addColumn<QString>("name");   // inside a temporary folder that holds the folder "dir"
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QString>("reason");   // %1: the temporary folder
        QTest::newRow("read a missing file") << "x.ini" << false << QStringLiteral("找不到這個檔案。");
        QTest::newRow("read a folder") << "dir" << false << QStringLiteral("這是一個資料夾，不是檔案。");
        QTest::newRow("write over a folder") << "dir" << true << QStringLiteral("這是一個資料夾，不是檔案。");
        QTest::newRow("write into a missing folder")
            << "none/x.ini" << true << QStringLiteral("資料夾 %1/none 不存在。");
    }
    void failuresSayWhy()
    {
        QFETCH(QString, name);
        QFETCH(bool, writing);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("dir"));
        const QString path = dir.filePath(name);
        QString error;
        if (writing) {
            QVERIFY(!TextFile::writeLines(path, {"a"}, &error));
        } else {
            QStringList lines;
            QVERIFY(!TextFile::readLines(path, &lines, &error));
            QList<std::optional<QString>> inPlace;
            QString inPlaceError;
            QVERIFY(!TextFile::readLinesInPlace(path, &inPlace, &inPlaceError));
            QCOMPARE(inPlaceError, error);
        }
        QCOMPARE(error, reason.arg(dir.path()));
    }

    // A write that cannot store every byte fails, tells why, and leaves the old file as
    // it was, byte for byte, with no stray file beside it.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("reason");   // how it begins; %1: the folder
        QTest::newRow("no space mid-write") << int(WriteFailure::NoSpaceMidWrite)
                                            << QStringLiteral("只寫入 100 個位元組，應寫入 ");
        // The file-size limit that stands in for a full disk says so itself.
        QTest::newRow("no space at 0 bytes") << int(WriteFailure::NoSpaceAtStart)
                                             << QStringLiteral("檔案超過系統允許的大小。");
        QTest::newRow("read-only file") << int(WriteFailure::ReadOnlyTarget) << QStringLiteral("檔案是唯讀的。");
        QTest::newRow("unwritable folder") << int(WriteFailure::UnwritableFolder)
                                           << QStringLiteral("資料夾 %1 是唯讀的，或沒有寫入的權限。");
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(int, failure);
        QFETCH(QString, reason);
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
        QVERIFY2(error.startsWith(reason.arg(folder)), qPrintable(error));
        QVERIFY(number != 0);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ini"});
        // Once the cause is gone the same write goes through.
        QVERIFY(TextFile::writeLines(path, longer));
    }

    // A guarded write replaces the file only while it holds what the writer last saw: a
    // file someone else saved since is left as it is, and told with what it holds now.
    void replacesOnlyTheFileSeen_data()
    {
        QTest::addColumn<QByteArray>("meanwhile");   // the file at the write; "-" removed
        QTest::addColumn<bool>("written");
        QTest::newRow("untouched") << QByteArray("seen\r\n") << true;
        QTest::newRow("saved by another copy") << QByteArray("theirs\r\n") << false;
        QTest::newRow("one byte longer") << QByteArray("seen\r\n\r\n") << false;
        QTest::newRow("emptied") << QByteArray() << false;
        QTest::newRow("removed") << QByteArray("-") << true;
    }
    void replacesOnlyTheFileSeen()
    {
        QFETCH(QByteArray, meanwhile);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath("報價.vsk");
        const TextFile::FileStamp seen = TextFile::stampOf("seen\r\n");
        QFile::remove(path);
        if (meanwhile != "-") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(meanwhile) == meanwhile.size());
        }
        TextFile::FileStamp now;
        QString error;
        const TextFile::Replaced result = TextFile::replaceLines(path, {"mine"}, &seen, &now, &error);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        if (written) {
            QCOMPARE(result, TextFile::Replaced::Written);
            QCOMPARE(after, QByteArray("mine\r\n"));
        } else {
            QCOMPARE(result, TextFile::Replaced::ChangedMeanwhile);
            QCOMPARE(after, meanwhile);
        }
        QCOMPARE(now, TextFile::stampOf(after));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"報價.vsk"});   // no temporary left
    }

    // Another copy of the program, in the middle of its save, holds the file's lock: the
    // write waits for it, and then compares with what that copy left, not with the file it
    // replaced. The other copy is a process of its own.
    void waitsForAnotherCopysSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.vsk");
        QVERIFY(TextFile::writeLines(path, {"seen"}));
        const TextFile::FileStamp seen = TextFile::stampOf("seen\r\n");
        const QByteArray name = QFile::encodeName(path);
        const QByteArray theirs = QFile::encodeName(path + ".theirs");
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t other = ::fork();
        QVERIFY(other >= 0);
        if (other == 0) {   // the other copy: only system calls until it ends
            const int held = ::open(name.constData(), O_RDWR);
            struct flock l = {};
            l.l_type = F_WRLCK;
            l.l_whence = SEEK_SET;
            const char locked = ::fcntl(held, F_OFD_SETLK, &l) == 0 ? 'L' : 'F';
            (void)!::write(ready[1], &locked, 1);
            ::usleep(300 * 1000);
            const int t = ::open(theirs.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            (void)!::write(t, "theirs\r\n", 8);
            ::close(t);
            ::rename(theirs.constData(), name.constData());
            ::_exit(0);   // lets the lock go
        }
        ::close(ready[1]);
        char locked = 0;
        QCOMPARE(::read(ready[0], &locked, 1), ssize_t(1));
        ::close(ready[0]);
        QCOMPARE(locked, 'L');
        QElapsedTimer waited;
        waited.start();
        TextFile::FileStamp now;
        const TextFile::Replaced result = TextFile::replaceLines(path, {"mine"}, &seen, &now);
        int status = 0;
        ::waitpid(other, &status, 0);
        QVERIFY(waited.elapsed() >= 250);
        QCOMPARE(result, TextFile::Replaced::ChangedMeanwhile);
        QCOMPARE(now, TextFile::stampOf("theirs\r\n"));
        QStringList lines;
        QVERIFY(TextFile::readLines(path, &lines));
        QCOMPARE(lines, QStringList{"theirs"});
    }

    // A lock that is not let go fails the write with a word, and leaves the file.
    void aLockNeverFreedFailsTheWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.vsk");
        QVERIFY(TextFile::writeLines(path, {"seen"}));
        const TextFile::FileStamp seen = TextFile::stampOf("seen\r\n");
        const int held = ::open(QFile::encodeName(path).constData(), O_RDWR);
        struct flock l = {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        QCOMPARE(::fcntl(held, F_OFD_SETLK, &l), 0);
        QString error;
        int number = 0;
        QCOMPARE(TextFile::replaceLines(path, {"mine"}, &seen, nullptr, &error, &number), TextFile::Replaced::Failed);
        ::close(held);
        QCOMPARE(error, QStringLiteral("另一個程式正在儲存這個檔案，請稍後再試。"));
        QVERIFY(number != 0);
        QStringList lines;
        QVERIFY(TextFile::readLines(path, &lines));
        QCOMPARE(lines, QStringList{"seen"});
    }
};

VOSK_TEST_MAIN(TestTextFile)
#include "test_textfile.moc"
