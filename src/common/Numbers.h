#pragma once
// Numbers in texts. Every cell, label and box of a quotation holds its numbers as text;
// this is the one place that reads them, writes them and rounds them, so that the
// screen, the saved file and every print agree to the last digit.
#include <QString>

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

// The same for a single-precision value: 7 significant digits ("1.234568E+07").
QString SingleText(float value);

// Round(x, n): x times 10^n, rounded to the nearest whole number with an exact half
// going to the even neighbour, divided by 10^n again. Round(2.5, 0) is 2, Round(0.125, 2)
// is 0.12.
double RoundTo(double value, int places);
