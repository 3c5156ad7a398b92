/*
 * Checks the shared helpers: stroke-count buckets for names, both at fixed boundary characters and
 * by walking Big5 in code order; splitting of ';'-joined pairs and phone text; era date parsing;
 * rights bit text; thousands grouping; WaitSeconds; and HasExcel's dependence on an environment
 * variable. Most checks are data-driven slots whose _data companion supplies rows fetched by
 * column name.
 */
#include "TestSupport.h"

#include "common/Helpers.h"
#include "platform/textfile/TextFile.h"

#include <QElapsedTimer>
#include <QTimer>

class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    void strokeBuckets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bucket");
        // Buckets are two-digit strings from "01" to "30", with "33" past the table. Latin
        // letters, digits, punctuation and empty text all give "01".
        QTest::newRow("first boundary") << QStringLiteral("乙") << "01";
        QTest::newRow("one stroke") << QStringLiteral("一") << "01";
        QTest::newRow("between 乙 and 又") << QStringLiteral("人") << "02";
        QTest::newRow("4 strokes") << QStringLiteral("木") << "04";
        QTest::newRow("8 strokes") << QStringLiteral("林") << "08";
        QTest::newRow("11 strokes") << QStringLiteral("陳") << "11";
        QTest::newRow("last boundary") << QStringLiteral("鸞") << "30";
        QTest::newRow("beyond the table") << QStringLiteral("齉") << "33";
        // 鸞 alone gives "30" but 鸞鳥 gives "33", so the whole text is compared with the boundaries,
        // not only its first character.
        QTest::newRow("whole text compared") << QStringLiteral("鸞鳥") << "33";
        QTest::newRow("latin upper") << "A" << "01";
        QTest::newRow("latin lower") << "z" << "01";
        QTest::newRow("fullwidth latin") << QStringLiteral("Ｚ") << "01";
        QTest::newRow("digit") << "7" << "01";
        QTest::newRow("punctuation") << "(" << "01";
        QTest::newRow("empty") << "" << "01";
    }
    void strokeBuckets()
    {
        QFETCH(QString, text);
        QFETCH(QString, bucket);
        QCOMPARE(GetStrokeBucket(text), bucket);
    }

    // Each boundary answers its own position, so the 30 are ascending in the collation.
    void strokeBoundariesAscend()
    {
        const QString boundaries = QStringLiteral(
            "乙又才王立阡阬非香鬼麻黑鼠齊齒龜齋鼬嚨齡齧龔黴齲黌驢黷鸚鸛鸞");
        // Index k expects bucket k + 1 padded to two digits: 乙 at k = 0 gives "01", and 鸞 at k =
        // 29 gives "30". These are the same characters that close each group in strokeGroups_data.
        for (int k = 0; k < boundaries.size(); ++k)
            QCOMPARE(GetStrokeBucket(boundaries.mid(k, 1)), QStringLiteral("%1").arg(k + 1, 2, 10, QChar('0')));
    }

    // The first and the last character of every stroke group of Big5 level 1, and
    // 19-stroke characters that a radical order would put among the 20-stroke ones.
    void strokeGroups_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bucket");
        const char *groups[][2] = {
            {"一", "乙"}, {"丁", "又"}, {"三", "才"}, {"丑", "王"}, {"丙", "立"}, {"丞", "阡"},
            {"串", "阬"}, {"並", "非"}, {"亟", "香"}, {"乘", "鬼"}, {"乾", "麻"}, {"傢", "黑"},
            {"亂", "鼠"}, {"僧", "齊"}, {"億", "齒"}, {"儒", "龜"}, {"優", "齋"}, {"叢", "鼬"},
            {"儳", "嚨"}, {"嚷", "齡"}, {"儷", "齧"}, {"儼", "龔"}, {"囌", "黴"}, {"囑", "齲"},
            {"廳", "黌"}, {"灤", "驢"}, {"驥", "黷"}, {"豔", "鸚"}, {"爨", "鸛"}, {"鸞", "鸞"}};
        // For each of the 30 groups, both its first and its last character must land in bucket k +
        // 1.
        for (int k = 0; k < 30; ++k) {
            const QString bucket = QStringLiteral("%1").arg(k + 1, 2, 10, QChar('0'));
            QTest::addRow("first of %d", k + 1) << QString::fromUtf8(groups[k][0]) << bucket;
            QTest::addRow("last of %d", k + 1) << QString::fromUtf8(groups[k][1]) << bucket;
        }
        // 19-stroke characters that must stay in "19".
        for (const char *c : {"羅", "關", "譚", "龐", "壞", "懷", "爆", "簽"})
            QTest::addRow("%s", c) << QString::fromUtf8(c) << "19";
        QTest::newRow("32 strokes") << QStringLiteral("籲") << "33";

        // Big5 level 2 has its own stroke groups, from 2 strokes up; beyond 30 is "33".
        const char *level2[][2] = {
            {"乂", "厂"}, {"万", "彳"}, {"丏", "爿"}, {"丱", "阞"}, {"伎", "阣"}, {"佖", "阭"},
            {"丳", "陃"}, {"俍", "陎"}, {"倞", "鬯"}, {"乿", "馗"}, {"傛", "黹"}, {"亃", "黽"},
            {"僦", "麧"}, {"僿", "鼐"}, {"儜", "鼽"}, {"儦", "龠"}, {"儱", "齕"}, {"儴", "齘"},
            {"匷", "龑"}, {"儺", "龒"}, {"亹", "龢"}, {"儽", "齯"}, {"囓", "齶"}, {"囔", "齹"},
            {"圞", "龤"}, {"灨", "齈"}, {"戇", "鸙"}, {"爩", "麷"}, {"癵", "鸝"}};
        // The level2 table starts at 2 strokes, so entry k - 2 holds group k. Its 29 entries cover
        // buckets "02" to "30".
        for (int k = 2; k <= 30; ++k) {
            const QString bucket = QStringLiteral("%1").arg(k, 2, 10, QChar('0'));
            QTest::addRow("level 2 first of %d", k) << QString::fromUtf8(level2[k - 2][0]) << bucket;
            QTest::addRow("level 2 last of %d", k) << QString::fromUtf8(level2[k - 2][1]) << bucket;
        }
        // A 19-stroke first character followed by more text still gives "19".
        QTest::newRow("瀧, level 2, 19 strokes") << QStringLiteral("瀧川工程") << "19";
        QTest::newRow("level 2, 31 strokes") << QStringLiteral("灩") << "33";
        // 厂 alone closes group 2, but 厂房 sorts after it and gives "03".
        QTest::newRow("level 2 boundary and more text") << QStringLiteral("厂房") << "03";

        // Beyond Big5: the collation's stroke data, a character beyond the basic plane whole.
        QTest::newRow("simplified") << QStringLiteral("关") << "06";
        QTest::newRow("code page 950 addition") << QStringLiteral("碁") << "13";
        // The surrogate pair counts as one character, so this text falls in "11".
        QTest::newRow("beyond the basic plane") << QStringLiteral("𠝹仔") << "11";
    }
    void strokeGroups()
    {
        QFETCH(QString, text);
        QFETCH(QString, bucket);
        QCOMPARE(GetStrokeBucket(text), bucket);
    }

    // Big5 levels 1 and 2 are each in stroke order: walking one in code order, the bucket
    // never drops.
    void strokeBucketsFollowBig5_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstBucket");
        QTest::newRow("level 1") << 0xA440 << 0xC67E << 5401 << "01";
        QTest::newRow("level 2") << 0xC940 << 0xF9D5 << 7652 << "02";
    }
    void strokeBucketsFollowBig5()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, count);
        QFETCH(QString, firstBucket);
        QString previous = firstBucket;
        int characters = 0;
        // Walks lead bytes from the high byte of from to that of to, and trail bytes from 0x40 to
        // 0xFE. Codes with a trail byte above 0x7E and below 0xA1 are skipped, and so are codes
        // outside [from, to].
        for (int lead = from >> 8; lead <= to >> 8; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const int code = lead << 8 | trail;
                if ((trail > 0x7E && trail < 0xA1) || code < from || code > to)
                    continue;
                const char bytes[] = {char(lead), char(trail)};
                const QString c = TextFile::fromCp950(QByteArray(bytes, 2));
                // Each two-byte code must decode to exactly one QChar.
                QCOMPARE(c.size(), 1);
                const QString bucket = GetStrokeBucket(c);
                // Buckets are compared as strings; the two-digit padding makes that order the same
                // as numeric order.
                QVERIFY2(bucket >= previous, qPrintable(QStringLiteral("%1 (%2) gives %3 after %4")
                                                            .arg(c, QString::number(code, 16), bucket, previous)));
                previous = bucket;
                ++characters;
            }
        }
        // The walk must meet exactly count characters and end in "33".
        QCOMPARE(characters, count);
        QCOMPARE(previous, QStringLiteral("33"));
    }

    void pairFields_data()
    {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("asText");
        // The text splits at the first ';'. Without one, first is empty and the whole text is
        // second. PairAsText shows each ';' as a space, so a;b;c becomes a b c.
        QTest::newRow("two semicolons") << "a;b;c" << "a" << "b;c" << "a b c";
        QTest::newRow("no semicolon") << "abc" << "" << "abc" << "abc";
        QTest::newRow("leading") << ";x" << "" << "x" << " x";
        QTest::newRow("trailing") << "x;" << "x" << "" << "x ";
        QTest::newRow("empty") << "" << "" << "" << "";
        QTest::newRow("city and address") << QStringLiteral("台北市;中山路1號") << QStringLiteral("台北市")
                                          << QStringLiteral("中山路1號") << QStringLiteral("台北市 中山路1號");
    }
    void pairFields()
    {
        QFETCH(QString, pair);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, asText);
        QCOMPARE(PairFirst(pair), first);
        QCOMPARE(PairSecond(pair), second);
        QCOMPARE(PairAsText(pair), asText);
    }

    void phoneText_data()
    {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<QString>("printed");
        QTest::newRow("area code and number") << "02;27231234" << "02 27231234";
        QTest::newRow("with a dash") << "049;2222-3333" << "049 2222-3333";
        // A blank number part prints nothing even when an area code is present. Text without ';'
        // prints as it is.
        QTest::newRow("area code alone") << "02;" << "";
        QTest::newRow("area code and blanks") << "02;  " << "";
        QTest::newRow("number alone") << ";27231234" << "27231234";
        QTest::newRow("an old text without a pair") << "0227231234" << "0227231234";
        QTest::newRow("nothing") << "" << "";
    }
    void phoneText()
    {
        QFETCH(QString, pair);
        QFETCH(QString, printed);
        QCOMPARE(PhoneText(pair), printed);
    }

    // Era dates as the record boxes write them and as documents hold them.
    void rocDateValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // Year plus 1911: 91 gives 2002 and 110 gives 2021. Blanks around the text are ignored. An
        // empty text, month 13, a signed part or only two parts give a null QDate.
        QTest::newRow("record box") << "91/9/5" << QDate(2002, 9, 5);
        QTest::newRow("document") << "110/01/05" << QDate(2021, 1, 5);
        QTest::newRow("blanks around") << " 115/12/15 " << QDate(2026, 12, 15);
        QTest::newRow("empty box") << "" << QDate();
        QTest::newRow("no month 13") << "110/13/01" << QDate();
        QTest::newRow("signed part") << "110/+1/05" << QDate();
        QTest::newRow("two parts") << "110/01" << QDate();
    }
    void rocDateValue()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(RocDateValue(text), date);
    }

    void rightsText_data()
    {
        QTest::addColumn<int>("rights");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "000000000000";
        // Bit 0 comes first and there are at least twelve digits: 5 sets bits 0 and 2, giving
        // 101000000000. 4096 adds a thirteenth digit.
        QTest::newRow("1") << 1 << "100000000000";
        QTest::newRow("5") << 5 << "101000000000";
        QTest::newRow("2048") << 2048 << "000000000001";
        QTest::newRow("4095") << 4095 << "111111111111";
        QTest::newRow("4096 keeps bit 12") << 4096 << "0000000000001";
    }
    void rightsText()
    {
        QFETCH(int, rights);
        QFETCH(QString, text);
        // The value is passed as qint16.
        QCOMPARE(RightsText(qint16(rights)), text);
    }

    void groupThousands_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("1000") << "1000" << "1,000";
        QTest::newRow("999") << "999" << "999";
        QTest::newRow("12") << "12" << "12";
        QTest::newRow("100000") << "100000" << "100,000";
        QTest::newRow("seven digits") << "1234567" << "1,234,567";
        QTest::newRow("empty") << "" << "";
        // Only the integer part is grouped, and the sign stays outside the groups, so -123 gets no
        // comma while -1234 becomes -1,234.
        QTest::newRow("negative, short lead") << "-1234" << "-1,234";
        QTest::newRow("negative, whole groups") << "-123" << "-123";
        QTest::newRow("negative, six digits") << "-123456" << "-123,456";
        QTest::newRow("fraction") << "1234.5" << "1,234.5";
        QTest::newRow("long fraction untouched") << "1234567.8125" << "1,234,567.8125";
        QTest::newRow("small fraction") << "0.125" << "0.125";
        QTest::newRow("negative with fraction") << "-98765.25" << "-98,765.25";
    }
    void groupThousands()
    {
        QFETCH(QString, number);
        QFETCH(QString, grouped);
        QCOMPARE(GroupThousands(number), grouped);
    }

    void waitSecondsKeepsEventsRunning()
    {
        bool fired = false;
        // The 50 ms timer can only fire if WaitSeconds keeps processing events during its 0.3 s
        // wait.
        QTimer::singleShot(50, [&] { fired = true; });
        QElapsedTimer t;
        t.start();
        WaitSeconds(0.3f);
        QVERIFY(fired);
        QVERIFY(t.elapsed() >= 300);
        QVERIFY(t.elapsed() < 5000);   // not a day
        t.restart();
        // A negative wait must return well within a second.
        WaitSeconds(-1.0f);
        QVERIFY(t.elapsed() < 1000);
    }

    void hasExcelFollowsTheSettings()
    {
        const QByteArray old = qgetenv("VOSK_SPREADSHEET");
        // "none" gives false, "sh" gives true, and a path to no file gives false.
        qputenv("VOSK_SPREADSHEET", "none");
        QVERIFY(!HasExcel());
        qputenv("VOSK_SPREADSHEET", "sh");
        QVERIFY(HasExcel());
        qputenv("VOSK_SPREADSHEET", "/no/such/spreadsheet");
        QVERIFY(!HasExcel());
        // isNull separates an unset variable from one set to empty, so the environment is put back
        // as it was.
        if (old.isNull())
            qunsetenv("VOSK_SPREADSHEET");
        else
            qputenv("VOSK_SPREADSHEET", old);
    }
};

VOSK_TEST_MAIN(TestHelpers)
#include "test_helpers.moc"
