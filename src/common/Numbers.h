#pragma once
// Numbers in texts. Every cell, label and box of a quotation holds its numbers as text;
// this is the one place that reads them, writes them and rounds them, so that the
// screen, the saved file and every print agree to the last digit.
#include <QString>

#include <optional>

// The number a text begins with: blanks, tabs and line feeds are skipped wherever they
// stand, then an optional sign, digits with at most one ".", and an optional exponent,
// up to the first other character. A text that begins with no number reads 0, so "5%"
// reads 5, "-1,000" reads -1 and "1 000" reads 1000.
double ReadNumber(const QString &text);

// True when the whole text (surrounding blanks aside) is one number as ReadNumber reads
// it; "1,000", "5%" and "" are not.
bool IsNumber(const QString &text);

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

// A number as a person types it into a box: blanks around it; digits, sign, point,
// comma and "%" also in their full-width forms; "," grouping the whole part by threes
// ("1,500.5"); and, when `percent` is set, a trailing "%" that makes it a fraction
// ("4.7%" is 0.047). nullopt for any other text, the empty one among them ("abc",
// "1,50", "4.7%" without `percent`).
std::optional<double> ReadTypedNumber(const QString &text, bool percent = false);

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
