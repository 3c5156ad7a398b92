/*
 * Table-driven Qt tests for the number helpers of common/Numbers.h. ReadNumber takes the leading
 * number out of free text, and IsNumber says whether a whole text is a number. NumberText writes a
 * double to at most 15 significant digits. ExactSum adds and removes values without rounding until
 * value() is asked for. RoundTo and RoundProduct round half to even, and the typed-figure helpers
 * read, rewrite, split and size figures. Each _data slot adds named columns and rows; QtTest then
 * runs the slot of the same name without the suffix once per row, and that slot fetches each
 * column by name.
 */
#include "TestSupport.h"

#include "common/Numbers.h"

#include <QRandomGenerator>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Reading stops at the first character that cannot continue a number, so the percent sign
        // after 5 is ignored rather than scaling the value.
        QTest::newRow("percent") << "5%" << 5.0;
        // Text with no number in it reads as 0 rather than failing, so through ReadNumber an empty
        // cell and a written zero look the same.
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("no number") << "abc" << 0.0;
        // A comma is not taken as a group separator: "-1,000" stops after "-1", and the stored
        // figure in the last row reads only its first group.
        QTest::newRow("grouped stops at comma") << "-1,000" << -1.0;
        // Blanks, tabs and line feeds are dropped even between digits, so "1 000" joins to 1000
        // and "\t1\n2" to 12.
        QTest::newRow("blanks inside") << "1 000" << 1000.0;
        QTest::newRow("tabs and line feeds") << "\t1\n2" << 12.0;
        QTest::newRow("leading blanks and plus") << "  +7.5元" << 7.5;
        // A sign may stand apart from its digits by blanks.
        QTest::newRow("sign then blank") << "- 5" << -5.0;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        // Only the first point counts; the second ends the number at 1.2.
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("exponent") << "1E3" << 1000.0;
        QTest::newRow("negative exponent") << "2.5e-2" << 0.025;
        QTest::newRow("exponent with sign") << "1E+15" << 1e15;
        // An exponent letter, or a letter and sign, with no digit after it is dropped, and the
        // mantissa stands alone: "3E" and "3e-x" both give 3.
        QTest::newRow("exponent letter without digits") << "3E" << 3.0;
        QTest::newRow("exponent sign without digits") << "3e-x" << 3.0;
        QTest::newRow("unit after") << "30坪" << 30.0;
        // A value past the double range reads as 0, not as infinity.
        QTest::newRow("out of range") << "1E999" << 0.0;
        // The figures a person sees: full width, and nothing for what shows nothing.
        QTest::newRow("full-width figures") << "－１２．５" << -12.5;
        QTest::newRow("ideographic blank") << "　7" << 7.0;
        // A control character, a zero-width space and a byte-order mark are all skipped, before
        // the digits or between them.
        QTest::newRow("control character before") << QStringLiteral("\x01") + "5%" << 5.0;
        QTest::newRow("zero-width space inside") << "1\u200B000" << 1000.0;
        QTest::newRow("byte-order mark before") << "\uFEFF42" << 42.0;
        QTest::newRow("grouped stored figure reads its first group") << "1,000,000" << 1.0;
    }
    void reads()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE on doubles allows a tiny relative difference, so these rows do not pin the
        // exact bits the way exactSum does.
        QCOMPARE(ReadNumber(text), value);
    }

    // IsNumber is true only when the whole text, blanks around it aside, is one plain number.
    // Whatever ReadNumber would stop at or pass over makes it false: a percent sign, a comma, an
    // inner blank, full-width digits, a control character.
    void tellsNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("whole") << "5" << true;
        QTest::newRow("fraction") << "0.05" << true;
        QTest::newRow("negative, blanks around") << " -1.5 " << true;
        QTest::newRow("exponent") << "1e3" << true;
        QTest::newRow("percent") << "5%" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("grouped") << "1,000" << false;
        QTest::newRow("blank inside") << "1 000" << false;
        QTest::newRow("point alone") << "." << false;
        QTest::newRow("text") << "abc" << false;
        // The exponent form that writesWithoutExponent later spells out still counts as a number
        // here.
        QTest::newRow("exponent form of a single") << "1.234568E+07" << true;
        QTest::newRow("full-width") << "１２" << false;
        QTest::newRow("control character") << QStringLiteral("\x01") + "5" << false;
        // Ideographic blanks around the figure are trimmed like ASCII ones, though full-width
        // digits are refused.
        QTest::newRow("ideographic blanks around") << "　5　" << true;
    }
    void tellsNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(IsNumber(text), number);
    }

    void writes_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1050.0 << "1050";
        QTest::newRow("fraction") << 617.25 << "617.25";
        QTest::newRow("negative") << -500.0 << "-500";
        QTest::newRow("zero") << 0.0 << "0";
        // Minus zero is written without a sign.
        QTest::newRow("minus zero") << -0.0 << "0";
        QTest::newRow("fifteen digits") << 123456789012345.0 << "123456789012345";
        // Fifteen whole digits are still written out, but from 1e15 up the exponent form is used,
        // with a sign and at least two exponent digits.
        QTest::newRow("from 1E15 exponent") << 1e15 << "1E+15";
        QTest::newRow("large exponent") << 1.5e20 << "1.5E+20";
        // 0.1 + 0.2 is 0.30000000000000004 as a double; cutting it to 15 significant digits leaves
        // "0.3". The product 3 * 33.33 is cut the same way to "99.99".
        QTest::newRow("binary noise cut") << 0.1 + 0.2 << "0.3";
        QTest::newRow("product") << 3 * 33.33 << "99.99";
        // One third shows exactly 15 significant threes, which is the digit count every other row
        // stays within.
        QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("small decimal") << 0.0001 << "0.0001";
        // 0.0001 is still written plainly, but 0.00001 switches to the exponent form, "1E-05".
        QTest::newRow("small exponent") << 0.00001 << "1E-05";
        QTest::newRow("tiny") << 1.5e-7 << "1.5E-07";
        QTest::newRow("no separators") << 1234567.0 << "1234567";
    }
    void writes()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberText(value), text);
    }

    // The expected sums are compared bit for bit, so each row states the one double that correct
    // rounding of the exact total gives.
    void exactSum_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("sum");
        const double big = 9007199254740992.0;   // 2^53: the next doubles are 2 apart
        const double max = std::numeric_limits<double>::max();
        const double tiny = std::numeric_limits<double>::denorm_min();
        QTest::newRow("nothing") << QList<double>{} << 0.0;
        QTest::newRow("whole amounts") << QList<double>{1200, 3500, -700} << 4000.0;
        // Plain left-to-right doubles would give 1e16 + 1 = 1e16, because the spacing there is 2,
        // and then 0. ExactSum keeps the 1.
        QTest::newRow("a value lost between two large ones")
            << QList<double>{1e16, 1, -1e16} << 1.0;
        QTest::newRow("cancelling decimals") << QList<double>{0.1, 0.2, -0.1, -0.2} << 0.0;
        // The exact total of the two stored doubles is rounded once, and that gives
        // 0.30000000000000004, the same as the plain sum here.
        QTest::newRow("exact then rounded once") << QList<double>{0.1, 0.2} << 0.30000000000000004;
        // big + 1 lies exactly halfway between big and big + 2; the tie goes to big, whose last
        // mantissa bit is even. In the next row, big + 3 lies between big + 2 and big + 4 and goes
        // up to big + 4.
        QTest::newRow("tie goes to even, down") << QList<double>{big, 1} << big;
        QTest::newRow("tie goes to even, up") << QList<double>{big + 2, 1} << big + 4;
        // 1e-300 lifts the exact total just above the tie, so it rounds up to big + 2; rounding
        // sees every added bit, however far below the others.
        QTest::newRow("above the tie") << QList<double>{big, 1, 1e-300} << big + 2;
        // In the negative mirror, the magnitude big + 1 - 1e-300 lies just below the tie and
        // rounds to -big.
        QTest::newRow("below the tie, negative") << QList<double>{-big, -1, 1e-300} << -big;
        // Subnormals add exactly: three times denorm_min is itself a double.
        QTest::newRow("subnormals") << QList<double>{tiny, tiny, tiny} << 3 * tiny;
        // max + max overflows a double on the way, yet the exact total comes back to max once -max
        // is added, so only the final value can overflow.
        QTest::newRow("beyond the range on the way") << QList<double>{max, max, -max} << max;
        // A final total past the range gives infinity of its own sign: -max - max/2 = -1.5 max
        // gives minus infinity.
        QTest::newRow("beyond the range") << QList<double>{max, max}
                                          << std::numeric_limits<double>::infinity();
        QTest::newRow("negative beyond the range") << QList<double>{-max, -max / 2}
                                                   << -std::numeric_limits<double>::infinity();
    }
    void exactSum()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, sum);
        ExactSum s;
        for (double v : values)
            s.add(v);
        // bit_cast compares the raw bits: this tells +0 from -0 (the "nothing" and cancelling rows
        // must give +0) and allows none of the slack QCOMPARE gives doubles.
        QCOMPARE(std::bit_cast<quint64>(s.value()), std::bit_cast<quint64>(sum));
    }

    // Values taken out again leave no trace, whatever came in between and in what order.
    void exactSumForgetsRemovedValues()
    {
        // A fixed seed makes every run draw the same 5000 values.
        QRandomGenerator rng(7);
        QList<double> kept, gone;
        for (int i = 0; i < 5000; ++i) {
            // bounded(-30, 30) gives exponents from -30 to 29, so the values span about sixty
            // decades, where plain double sums would lose the small ones.
            const double magnitude = std::pow(10.0, rng.bounded(-30, 30));
            (rng.bounded(2) ? kept : gone) << (rng.generateDouble() - 0.5) * magnitude;
        }
        // all takes both lists and then has the gone values removed; only takes the kept values
        // alone.
        ExactSum all, only;
        for (double v : kept)
            only.add(v);
        // The lists are interleaved, with gone values in order and kept values from the back, so
        // all adds the kept values in a different order and mixed with others.
        for (qsizetype i = 0; i < std::max(kept.size(), gone.size()); ++i) {
            if (i < gone.size())
                all.add(gone[i]);
            if (i < kept.size())
                all.add(kept[kept.size() - 1 - i]);
        }
        // The removals come in a shuffled order, unlike the additions.
        std::shuffle(gone.begin(), gone.end(), std::mt19937(3));
        for (double v : gone)
            all.remove(v);
        // Bit equality proves that remove undoes add exactly, whatever the order and whatever else
        // was added in between.
        QCOMPARE(std::bit_cast<quint64>(all.value()), std::bit_cast<quint64>(only.value()));
    }

    // Sums of whole numbers, as the amounts of a view are, come out as the plain
    // left-to-right sum gives them.
    void exactSumOfWholeNumbersIsThePlainSum()
    {
        QRandomGenerator rng(11);
        ExactSum s;
        double plain = 0;
        for (int i = 0; i < 100000; ++i) {
            // Values run from -5,000,000 up to below 50,000,000. After 100000 of them any partial
            // sum stays under 5e12, far below 2^53, so every plain addition is exact and both
            // totals must agree.
            const double v = double(rng.bounded(-5000000, 50000000));
            s.add(v);
            plain += v;
        }
        QCOMPARE(s.value(), plain);
    }

    void roundsHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("text");
        // Exact halves go to the even neighbour: 2.5 and 0.5 go down, while 3.5 and 1.5 go up, and
        // -2.5 goes to -2.
        QTest::newRow("2.5") << 2.5 << 0 << "2";
        QTest::newRow("3.5") << 3.5 << 0 << "4";
        QTest::newRow("-2.5") << -2.5 << 0 << "-2";
        QTest::newRow("0.5") << 0.5 << 0 << "0";
        QTest::newRow("1.5") << 1.5 << 0 << "2";
        // -0.4 rounds toward zero from below, and the text must still carry no minus sign.
        QTest::newRow("-0.4 not minus zero") << -0.4 << 0 << "0";
        // 0.125 and 0.375 are held exactly in binary, so they are true ties at two places, going
        // to 0.12 and 0.38.
        QTest::newRow("0.125") << 0.125 << 2 << "0.12";
        QTest::newRow("0.375") << 0.375 << 2 << "0.38";
        // 1.015 is stored a little below itself, and 1.015 * 100 stays below 101.5.
        QTest::newRow("203/200") << 203.0 / 200 << 2 << "1.01";
        QTest::newRow("100/3") << 100.0 / 3 << 2 << "33.33";
        // A value just above the half rounds up.
        QTest::newRow("not a half") << 2.5000001 << 0 << "3";
        // Rounded to three places this gives 1.430, written "1.43" because NumberText drops
        // trailing zeros.
        QTest::newRow("three places") << 1.43000003099442 << 3 << "1.43";
    }
    void roundsHalfEven()
    {
        QFETCH(double, value);
        QFETCH(int, places);
        QFETCH(QString, text);
        // The rounded value is checked through NumberText, so binary noise left in the rounded
        // double does not show.
        QCOMPARE(NumberText(RoundTo(value, places)), text);
    }

    // Money is a product rounded whole; a half is decided on the figures as written,
    // whichever side of it the product of the two doubles falls.
    void roundsProductsInDecimal_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QString>("text");
        // In decimal 100300 × 0.035 = 3510.5, a tie that goes to the even 3510, though the product
        // of the two doubles falls above the half. Likewise 31500 × 0.047 = 1480.5 gives 1480, and
        // 750 × 0.014 = 10.5 gives 10.
        QTest::newRow("3.5% of 100,300 (binary above the half)") << 100300.0 << 0.035 << "3510";
        QTest::newRow("4.7% of 31,500") << 31500.0 << 0.047 << "1480";
        QTest::newRow("1.4% of 750") << 750.0 << 0.014 << "10";
        // 250 × 0.014 = 3.5 goes up to the even 4, and 120 × 0.0125 = 1.5 goes up to 2, while
        // 100040 × 0.0125 = 1250.5 goes down to 1250.
        QTest::newRow("1.4% of 250") << 250.0 << 0.014 << "4";
        QTest::newRow("1.25% of 100,040") << 100040.0 << 0.0125 << "1250";
        QTest::newRow("1.25% of 120") << 120.0 << 0.0125 << "2";
        // 0.05 × 10010 = 500.5 goes to 500, 0.07 × 150 = 10.5 goes to 10, and 1.15 × 10 = 11.5
        // goes to 12.
        QTest::newRow("5% of 10,010") << 0.05 << 10010.0 << "500";
        QTest::newRow("7% of 150 (binary above the half)") << 0.07 << 150.0 << "10";
        QTest::newRow("1.15 x 10") << 1.15 << 10.0 << "12";
        QTest::newRow("negative half") << -2.5 << 1.0 << "-2";
        // 100301 × 0.035 = 3510.535 is past the half and gives 3511.
        QTest::newRow("not a half") << 100301.0 << 0.035 << "3511";
        QTest::newRow("whole product") << 8.5 << 1500.0 << "12750";
        // 32.5 × 1500.5 = 48766.25 rounds down to 48766.
        QTest::newRow("area times price") << 32.5 << 1500.5 << "48766";
        QTest::newRow("tiny") << 1e-20 << 3.0 << "0";
        QTest::newRow("zero") << 0.0 << 0.035 << "0";
        // The product 1.5e15 is past the plain range of NumberText, so it comes out in the
        // exponent form.
        QTest::newRow("large") << 3e15 << 0.5 << "1.5E+15";
    }
    void roundsProductsInDecimal()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QString, text);
        QCOMPARE(NumberText(RoundProduct(a, b)), text);
        // Both argument orders must give the same text, so RoundProduct cannot depend on which
        // factor comes first.
        QCOMPARE(NumberText(RoundProduct(b, a)), text);
    }

    // A number as typed into a box: read as meant, or not at all.
    void readsTypedNumbers_data()
    {
        // ReadTypedNumber gives nullopt for anything it will not take whole, where ReadNumber
        // would read a leading part or return 0.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("value");   // "-" when not a number
        QTest::newRow("plain") << "1500" << false << "1500";
        // Commas are taken only in groups of three before the point, so "1,50" and "1.500,5" are
        // refused.
        QTest::newRow("grouped") << "1,500" << false << "1500";
        QTest::newRow("full-width digits") << "１５００" << false << "1500";
        QTest::newRow("full-width grouped") << "１，５００．５" << false << "1500.5";
        QTest::newRow("grouped decimals") << "1,500.5" << false << "1500.5";
        QTest::newRow("negative grouped") << "-1,500.5" << false << "-1500.5";
        QTest::newRow("full-width minus") << "－１５００" << false << "-1500";
        QTest::newRow("blanks around") << "  1,234,567 " << false << "1234567";
        QTest::newRow("ideographic blank") << "　1500" << false << "1500";
        // When percent is allowed, a trailing percent sign, full-width or after a blank, divides
        // by 100: 4.7% gives 0.047. When it is not allowed the same text is refused.
        QTest::newRow("percent") << "4.7%" << true << "0.047";
        QTest::newRow("full-width percent") << "４．７％" << true << "0.047";
        QTest::newRow("percent with blank") << "3.5 %" << true << "0.035";
        QTest::newRow("percent refused") << "4.7%" << false << "-";
        // A plain fraction stays as typed even when percent is allowed; only a written sign
        // divides.
        QTest::newRow("fraction kept") << "0.047" << true << "0.047";
        QTest::newRow("exponent") << "1E+15" << false << "1E+15";
        QTest::newRow("leading point") << ".5" << false << "0.5";
        QTest::newRow("groups of two") << "1,50" << false << "-";
        QTest::newRow("group after point") << "1.500,5" << false << "-";
        QTest::newRow("letters") << "abc" << false << "-";
        // A unit after the number is refused, where ReadNumber gave 30.
        QTest::newRow("number with unit") << "30坪" << false << "-";
        QTest::newRow("empty") << "" << false << "-";
        QTest::newRow("sign alone") << "-" << false << "-";
        QTest::newRow("percent alone") << "%" << true << "-";
        QTest::newRow("two points") << "1.2.3" << false << "-";
        // Invisible characters are skipped as in ReadNumber, but an inner blank or line break
        // makes the entry refused instead of being joined.
        QTest::newRow("control character before") << QStringLiteral("\x01") + "5%" << true << "0.05";
        QTest::newRow("zero-width space inside") << "1\u200B500" << false << "1500";
        QTest::newRow("blank inside") << "1 500" << false << "-";
        QTest::newRow("line inside") << "1\n500" << false << "-";
        QTest::newRow("small") << "0.00001" << false << "1E-05";
        QTest::newRow("small exponent") << "1.5E-07" << false << "1.5E-07";
        // An exponent with more digits than an int holds is refused, as is a value past the double
        // range.
        QTest::newRow("exponent past an int") << "1e99999999999" << false << "-";
        QTest::newRow("out of range") << "1e400" << false << "-";
    }
    void readsTypedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, percent);
        QFETCH(QString, value);
        const std::optional<double> read = ReadTypedNumber(text, percent);
        // A refusal is shown as "-" and a value as its NumberText, so each row compares texts.
        QCOMPARE(read ? NumberText(*read) : QStringLiteral("-"), value);
    }

    // The same number with its own digits, as a stored figure is mended to.
    void typedNumberText_data()
    {
        // TypedNumberText drops the grouping commas, full-width forms, invisible characters and
        // the blanks and line ends around the figure. It keeps the sign, trailing zeros and
        // exponent as written, and returns nullopt for what ReadTypedNumber would refuse.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");   // "-" when not a number
        QTest::newRow("grouped") << "1,000,000" << "1000000";
        QTest::newRow("grouped, negative, decimals") << "-1,500.25" << "-1500.25";
        QTest::newRow("full-width") << "１，５００．５" << "1500.5";
        QTest::newRow("control character before") << QStringLiteral("\x01") + "5" << "5";
        QTest::newRow("line end after") << " 12 \r\n" << "12";
        QTest::newRow("plain stays") << "12.50" << "12.50";
        QTest::newRow("sign as written") << "+5" << "+5";
        QTest::newRow("exponent as written") << "1.234568E+07" << "1.234568E+07";
        // Twenty digits come back whole, so the text is rebuilt from its characters, not through a
        // double that would lose digits.
        QTest::newRow("20 digits, kept whole") << "12,345,678,901,234,567,890" << "12345678901234567890";
        QTest::newRow("groups of two") << "1,50" << "-";
        QTest::newRow("percent") << "5%" << "-";
        QTest::newRow("unit") << "3元" << "-";
        QTest::newRow("empty") << "" << "-";
    }
    void typedNumberText()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(TypedNumberText(text).value_or("-"), plain);
    }

    void writesWithoutExponent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        // The mantissa digits are shifted by the exponent: 1.234568 × 10^7 gives 12345680, and 1.5
        // × 10^-7 gives 0.00000015.
        QTest::newRow("a single as an older file wrote it") << "1.234568E+07" << "12345680";
        QTest::newRow("small") << "1.5E-07" << "0.00000015";
        QTest::newRow("rate") << "1E-05" << "0.00001";
        QTest::newRow("lower-case, point inside") << "12.5e-1" << "1.25";
        QTest::newRow("negative") << "-2.5E+03" << "-2500";
        QTest::newRow("plus sign") << "+1E2" << "100";
        QTest::newRow("no exponent") << "1500" << "1500";
        // Text that is not a number comes back unchanged, and so do "1E-300" and an exponent past
        // any double, which are not written out.
        QTest::newRow("not a number") << "3E元" << "3E元";
        QTest::newRow("too long written out") << "1E-300" << "1E-300";
        // A zero mantissa gives a bare "0", whatever the exponent.
        QTest::newRow("zero") << "0E+05" << "0";
        QTest::newRow("exponent past any double") << "1E99999999999999999999" << "1E99999999999999999999";
    }
    void writesWithoutExponent()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(WithoutExponent(text), plain);
        // The second check makes sure the rewritten text reads to the same value as the original.
        QCOMPARE(ReadNumber(WithoutExponent(text)), ReadNumber(text));
    }

    void splitsPercent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("percent");
        // SplitPercent gives the trimmed text before a final percent sign, ASCII or full-width,
        // and whether there was one; invisible characters before the figure are dropped too.
        QTest::newRow("percent") << "5%" << "5" << true;
        QTest::newRow("full-width") << "５％" << "5" << true;
        QTest::newRow("blanks") << " 4.7 % " << "4.7" << true;
        QTest::newRow("control character before") << QStringLiteral("\x01") + "5%" << "5" << true;
        QTest::newRow("none") << "0.05" << "0.05" << false;
        // A sign alone leaves empty text with the flag set.
        QTest::newRow("sign alone") << "%" << "" << true;
        // Only the last sign is taken off; one before it stays in the number text.
        QTest::newRow("only the last") << "5%%" << "5%" << true;
    }
    void splitsPercent()
    {
        QFETCH(QString, text);
        QFETCH(QString, number);
        QFETCH(bool, percent);
        QCOMPARE(SplitPercent(text), std::make_pair(number, percent));
    }

    // The figures shown in full and added exactly: 15 significant digits below 10^15,
    // with or without an exponent.
    void figureFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        // Empty text, and text with no number, fit, since there is nothing to show.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("no number") << "abc" << true;
        QTest::newRow("15 nines") << "999999999999999" << true;
        QTest::newRow("16 digits") << "1000000000000000" << false;
        QTest::newRow("20 digits") << "12345678901234567890" << false;
        QTest::newRow("200 nines") << QString(200, '9') << false;
        QTest::newRow("15 digits with a point") << "12345678901234.5" << true;
        QTest::newRow("16 significant digits") << "1234567890123.456" << false;
        // Leading zeros, and trailing zeros after the point, are not counted as significant
        // digits.
        QTest::newRow("zeros around do not count") << "000123.4500000000000000" << true;
        QTest::newRow("small, 15 digits") << "0.000123456789012345" << true;
        QTest::newRow("small, 16 digits") << "0.0001234567890123456" << false;
        // Only significant digits count, not how far from the point they stand, so one digit at
        // 10^-17 fits.
        QTest::newRow("tiny, one digit") << "0.00000000000000001" << true;
        QTest::newRow("negative") << "-999999999999999" << true;
        QTest::newRow("full-width") << "１２３４５" << true;
        QTest::newRow("exponent past the limit") << "1E+40" << false;
        // 10^15 itself does not fit: the limit is strictly below it.
        QTest::newRow("exponent at the limit") << "1E+15" << false;
        QTest::newRow("exponent below the limit") << "9.99999999999999E+14" << true;
        QTest::newRow("a single as an older file wrote it") << "1.234568E+07" << true;
        QTest::newRow("small exponent") << "1.5E-07" << true;
        QTest::newRow("rate written small") << "1E-05" << true;
        QTest::newRow("exponent with 16 digits") << "1.234567890123456E+03" << false;
        // An exponent letter with no digits is passed over, as ReadNumber does, leaving "12",
        // which fits.
        QTest::newRow("letter without exponent digits") << "12e" << true;
        // Overflow and not-a-number texts never fit, and neither do values past the double range
        // such as 1.8e308 or 1E999.
        QTest::newRow("overflow text") << "INF" << false;
        QTest::newRow("negative overflow text") << "-INF" << false;
        QTest::newRow("not a number text") << "nan" << false;
        QTest::newRow("stored 1.8e308") << "1.8e308" << false;
        QTest::newRow("past a double") << "1E999" << false;
    }
    void figureFits()
    {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        QCOMPARE(FigureFits(text), fits);
    }
};

VOSK_TEST_MAIN(TestNumbers)
#include "test_numbers.moc"
