#pragma once
// Numbers in texts. Every cell, label and box of a quotation holds its numbers as text;
// this is the one place that reads them, writes them and rounds them, so that the
// screen, the saved file and every print agree to the last digit.
#include <QString>

#include <optional>
#include <utility>

// Every reading here takes a text's figures as a person sees them: the full-width forms
// ("１２．５", "％") as their ASCII characters, and characters that show nothing (control
// characters other than blanks, a zero-width space) as nothing.

// The number a text begins with: blanks, tabs, line ends and what shows nothing are
// skipped wherever they stand, then an optional sign, digits with at most one ".", and an
// optional exponent, up to the first other character. A text that begins with no number
// reads 0, so "5%" reads 5, "-1,000" reads -1 and "1 000" reads 1000. This is how cells,
// labels and stored figures count.
double ReadNumber(const QString &text);

// True when the whole text (surrounding blanks aside) is one number as ReadNumber reads
// it, written plainly: "1,000", "5%", "１２", "1 000" and "" are not.
bool IsNumber(const QString &text);

// The figures of a text as a person sees them (see above), in ASCII.
QString PlainFigures(const QString &text);

// A text as it is stored, each character that shows nothing written as its code
// ("\u0001"), so that a message quoting it shows what is there.
QString VisibleText(const QString &text);

// A text's figures without a trailing percent sign ("%" or "％"), blanks around dropped,
// and whether it had one: "5 %" is {"5", true}, "５" is {"5", false}.
std::pair<QString, bool> SplitPercent(const QString &text);

// A number written with an exponent, written out with the same digits and no exponent
// ("1.234568E+07" → "12345680", "1.5E-07" → "0.00000015"), for a box that takes digits
// and a point only; any other text as it is, and so is one whose plain form would be
// longer than 40 characters.
QString WithoutExponent(const QString &text);

// The figures the window and the prints show in full and add exactly: a figure fits
// when it has at most 15 significant digits and stays below 10^15, written plainly or
// with an exponent ("1.234568E+07", "1.5E-07" and "0.00001" fit; "1E+15" and
// "1234567890123.456" do not). A text that begins with no number counts 0 and fits,
// except what an overflow once wrote ("INF", "NAN"); one past the range of a double
// ("1E999") does not fit.
constexpr int FigureDigits = 15;
constexpr double FigureLimit = 1e15;
bool FigureFits(const QString &text);

// A computed double in the number text form: up to 15 significant digits, "." as the
// point, no separators, no trailing zeros, no point for a whole number, "-" when
// negative (never "-0"); from 1E+15 on and below 1E-04 in exponent form ("1E+15",
// "1.5E-07").
QString NumberText(double value);

// Round(x, n): x times 10^n, rounded to the nearest whole number with an exact half
// going to the even neighbour, divided by 10^n again. Round(2.5, 0) is 2, Round(0.125, 2)
// is 0.12.
double RoundTo(double value, int places);

// a × b rounded to a whole number, an exact half going to the even neighbour, the half
// decided on the product of a and b as written in the number text form: 100300 × 0.035
// is 3510.5 and gives 3510, though the product of the two doubles lies above the half.
double RoundProduct(double a, double b);

// A number as a person types it into a box, or as it was meant in a stored figure:
// blanks around it; "," grouping the whole part by threes ("1,500.5"); and, when
// `percent` is set, a trailing "%" that makes it a fraction ("4.7%" is 0.047). nullopt
// for any other text, the empty one among them ("abc", "1,50", "1 000", "4.7%" without
// `percent`).
std::optional<double> ReadTypedNumber(const QString &text, bool percent = false);
// The same number written plainly, with its own digits: groups, blanks around it,
// full-width forms and what shows nothing gone ("１，５００．５" → "1500.5"); a sign and an
// exponent as written. nullopt where ReadTypedNumber (without percent) reads none.
std::optional<QString> TypedNumberText(const QString &text);

// A sum of doubles kept exactly: every value is added as the binary number it is, over
// the whole range of doubles, and rounded once when the sum is read. A value taken out
// again leaves no trace, so a sum kept up to date through any sequence of additions and
// removals reads the same, to the last bit, as the values summed afresh in any order.
class ExactSum {
public:
    void add(double value);
    void remove(double value) { add(-value); }
    // The sum rounded to the nearest double (a tie to the even one); infinite when it
    // lies beyond the range of a double.
    double value() const;

private:
    // Limb i holds the bits 32 i to 32 i + 31 of the sum counted from 2^-1074, the last
    // limb with the sign; between carries each limb takes partial 32-bit sums.
    static constexpr int Limbs = 68;
    void carry();
    qint64 limbs_[Limbs] = {};
    int uncarried_ = 0;
};
