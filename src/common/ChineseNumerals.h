#pragma once
// Whole numbers written out in Chinese: ordinary numerals (一十五) for the level-2
// headings and capitals (壹拾伍) for the level-1 headings and the total in words.
// Zero gives an empty text. A number that cannot be written is refused: the result is
// empty (std::nullopt) and *error says why.
#include <QString>
#include <optional>

enum class NumeralError {
    TypeMismatch,   // not a whole non-negative number: a sign, a fraction, an exponent, a letter
    OutOfRange,     // more than 17 digits
};

// digits: a text made only of the digits 0-9; leading zeros are kept ("007" gives 零七).
std::optional<QString> ToChineseNumerals(const QString &digits, NumeralError *error = nullptr);
std::optional<QString> ToChineseNumerals(qint64 number, NumeralError *error = nullptr);
// A floating-point value must hold a whole number below 1E+17; a larger one is written
// with an exponent and refused as a type mismatch.
std::optional<QString> ToChineseNumerals(double number, NumeralError *error = nullptr);
inline std::optional<QString> ToChineseNumerals(int number, NumeralError *error = nullptr)
{
    return ToChineseNumerals(qint64(number), error);
}

std::optional<QString> ToChineseCapitals(const QString &digits, NumeralError *error = nullptr);
std::optional<QString> ToChineseCapitals(qint64 number, NumeralError *error = nullptr);
std::optional<QString> ToChineseCapitals(double number, NumeralError *error = nullptr);
inline std::optional<QString> ToChineseCapitals(int number, NumeralError *error = nullptr)
{
    return ToChineseCapitals(qint64(number), error);
}

// The total line of a printed quotation: the lead text, the whole amount in capitals
// (a negative amount, after a large discount, as 負 and its amount) and " 元整(含稅)" or
// " 元整(未稅)".
QString AmountInWords(const QString &lead, double wholeAmount, bool taxIncluded);
