/*
 * Tests ToChineseNumerals and ToChineseCapitals from common/ChineseNumerals.h, which write a
 * whole, non-negative number in Chinese numerals, in the plain set or the capital set. Each takes
 * a qint64, a double or a digit text, and gives nullopt, with a NumeralError when a pointer is
 * passed, for what it will not write. Every row checks that all argument forms agree on one text,
 * and each refusal is checked in both sets for the error it reports.
 */
#include "TestSupport.h"

#include "common/ChineseNumerals.h"

#include <cmath>

// A refusal shows as its own text in a failed comparison.
static QString shown(const std::optional<QString> &result)
{
    return result.value_or(QStringLiteral("<refused>"));
}

class TestNumerals : public QObject {
    Q_OBJECT
private slots:
    // The same number as an integer, a whole floating-point value and a digit text.
    void writesWholeNumbers_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("numerals");
        QTest::addColumn<QString>("capitals");
        // Each row is named after its number through %lld.
        auto row = [](qint64 n, const char *numerals, const char *capitals) {
            QTest::addRow("%lld", n) << n << QString::fromUtf8(numerals) << QString::fromUtf8(capitals);
        };
        // Zero gives the empty text in both sets, not a zero numeral.
        row(0, "", "");
        row(7, "七", "柒");
        // Ten keeps its leading one, "一十", and so does each ten in a larger number.
        row(10, "一十", "壹拾");
        row(15, "一十五", "壹拾伍");
        row(20, "二十", "貳拾");
        // Zeros inside a group write one 零, so 101 and 1010 each have a single 零.
        row(101, "一佰零一", "壹佰零壹");
        row(110, "一佰一十", "壹佰壹拾");
        row(1000, "一仟", "壹仟");
        row(1001, "一仟零一", "壹仟零壹");
        row(1010, "一仟零一十", "壹仟零壹拾");
        row(10000, "一萬", "壹萬");
        // A group below 萬 or 億 that lacks its thousands digit starts with 零 (10010, 100001,
        // 100000001). A group that starts with its thousands digit gets none (101000, 10001000,
        // 100001000).
        row(10010, "一萬零一十", "壹萬零壹拾");
        row(12345, "一萬二仟三佰四十五", "壹萬貳仟參佰肆拾伍");
        row(100000, "一十萬", "壹拾萬");
        row(100001, "一十萬零一", "壹拾萬零壹");
        row(101000, "一十萬一仟", "壹拾萬壹仟");
        row(1000000, "一佰萬", "壹佰萬");
        row(10001000, "一仟萬一仟", "壹仟萬壹仟");
        row(12345678, "一仟二佰三十四萬五仟六佰七十八", "壹仟貳佰參拾肆萬伍仟陸佰柒拾捌");
        row(100000000, "一億", "壹億");
        row(100000001, "一億零一", "壹億零壹");
        row(100001000, "一億一仟", "壹億壹仟");
        row(123456789, "一億二仟三佰四十五萬六仟七佰八十九", "壹億貳仟參佰肆拾伍萬陸仟柒佰捌拾玖");
        row(1000000000000, "一萬億", "壹萬億");
        row(10000000000000, "一十萬億", "壹拾萬億");
        row(12345678901234, "一十萬二萬三仟四佰五十六億七仟八佰九十萬一仟二佰三十四",
            "壹拾萬貳萬參仟肆佰伍拾陸億柒仟捌佰玖拾萬壹仟貳佰參拾肆");
        // The largest 17-digit number is the top of the range; an 18-digit number is refused as
        // out of range.
        row(99999999999999999, "九億九仟萬九佰萬九十萬九萬九仟九佰九十九億九仟九佰九十九萬九仟九佰九十九",
            "玖億玖仟萬玖佰萬玖拾萬玖萬玖仟玖佰玖拾玖億玖仟玖佰玖拾玖萬玖仟玖佰玖拾玖");
    }
    void writesWholeNumbers()
    {
        QFETCH(qint64, number);
        QFETCH(QString, numerals);
        QFETCH(QString, capitals);
        QCOMPARE(shown(ToChineseNumerals(number)), numerals);
        QCOMPARE(shown(ToChineseCapitals(number)), capitals);
        QCOMPARE(shown(ToChineseNumerals(QString::number(number))), numerals);
        QCOMPARE(shown(ToChineseCapitals(QString::number(number))), capitals);
        // Numbers from 2^53 up are checked only as integer and text, since a double may not hold
        // them exactly.
        if (number < (qint64(1) << 53)) {   // held exactly by a double
            QCOMPARE(shown(ToChineseNumerals(double(number))), numerals);
            QCOMPARE(shown(ToChineseCapitals(double(number))), capitals);
        }
    }

    // The largest doubles written without an exponent: 17 digits.
    void wholeDoubleOfSeventeenDigits()
    {
        // 99999999999999984 is the double just below 1e17; it and 1e16 must give the same text as
        // their digit strings, while 1e17 itself is refused.
        QCOMPARE(shown(ToChineseNumerals(1e16)), shown(ToChineseNumerals(QStringLiteral("10000000000000000"))));
        QCOMPARE(shown(ToChineseCapitals(99999999999999984.0)),
                 shown(ToChineseCapitals(QStringLiteral("99999999999999984"))));
    }

    void headingSerialsAsInt()
    {
        QCOMPARE(shown(ToChineseNumerals(3)), QStringLiteral("三"));
        QCOMPARE(shown(ToChineseCapitals(12)), QStringLiteral("壹拾貳"));
    }

    void digitTextKeepsOneLeadingZero()
    {
        // A digit text with leading zeros keeps one 零 for them, where an integer argument would
        // have none.
        QCOMPARE(shown(ToChineseNumerals(QStringLiteral("007"))), QStringLiteral("零七"));
        QCOMPARE(shown(ToChineseCapitals(QStringLiteral("007"))), QStringLiteral("零柒"));
    }

    void refusesWhatItCannotWrite_data()
    {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("why");
        QTest::newRow("negative integer") << QVariant(qint64(-5)) << "type mismatch";
        QTest::newRow("negative double") << QVariant(-5.0) << "type mismatch";
        QTest::newRow("negative text") << QVariant(QStringLiteral("-5")) << "type mismatch";
        QTest::newRow("fraction") << QVariant(1.5) << "type mismatch";
        QTest::newRow("fraction text") << QVariant(QStringLiteral("1.5")) << "type mismatch";
        QTest::newRow("exponent text") << QVariant(QStringLiteral("1E+20")) << "type mismatch";
        QTest::newRow("letter") << QVariant(QStringLiteral("12a")) << "type mismatch";
        QTest::newRow("not a number") << QVariant(std::nan("")) << "type mismatch";
        QTest::newRow("1E+20") << QVariant(1e20) << "type mismatch";
        QTest::newRow("1E+17") << QVariant(1e17) << "type mismatch";
        QTest::newRow("18 digits") << QVariant(qint64(100000000000000000)) << "out of range";
        QTest::newRow("18 digit text") << QVariant(QStringLiteral("123456789012345678")) << "out of range";
    }
    void refusesWhatItCannotWrite()
    {
        QFETCH(QVariant, argument);
        QFETCH(QString, why);
        for (const bool capitals : {false, true}) {
            // The error starts as the opposite of the expected reason in one of the two passes, so
            // a pass proves the function wrote its error and did not leave it as it was.
            NumeralError error = capitals ? NumeralError::TypeMismatch : NumeralError::OutOfRange;
            std::optional<QString> result;
            // The QVariant's stored type picks the overload, so the integer, double and text forms
            // are each tried with their own argument type.
            switch (argument.typeId()) {
            case QMetaType::LongLong:
                result = capitals ? ToChineseCapitals(argument.toLongLong(), &error)
                                  : ToChineseNumerals(argument.toLongLong(), &error);
                break;
            case QMetaType::Double:
                result = capitals ? ToChineseCapitals(argument.toDouble(), &error)
                                  : ToChineseNumerals(argument.toDouble(), &error);
                break;
            default:
                result = capitals ? ToChineseCapitals(argument.toString(), &error)
                                  : ToChineseNumerals(argument.toString(), &error);
            }
            QVERIFY(!result.has_value());
            QCOMPARE(error == NumeralError::TypeMismatch ? "type mismatch" : "out of range", why);
        }
    }
};

VOSK_TEST_MAIN(TestNumerals)
#include "test_numerals.moc"
