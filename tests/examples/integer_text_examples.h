// Worked examples of the integer text: the text and the 32-bit value it
// reads as, or none where the integer warning is given. The core and its
// reference model are both held to every row.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace serie::examples {

// One row of the tables below. The text is a std::string so that a row can be built by repetition,
// such as the million nines of HugeNumber; the tables are therefore const and not constexpr.
struct IntegerExample {
    // Unique only within its table: TrailingBlank stands in both the decimal and the hexadecimal
    // one.
    const char* name;
    std::string text;
    // Zero and negative numbers are values here, not warnings. Hexadecimal digits are a 32-bit
    // pattern to which the sign is then applied: "$FFFFFFFF" reads as -1 and "-$FFFFFFFF" as 1,
    // while a ninth digit is accepted only if the extra leading digits are zeros.
    std::optional<std::int32_t> value; // nullopt: the integer warning
};

// Prints the name and the text, so that a failing row can be told from its neighbours.
inline std::ostream& operator<<(std::ostream& out, const IntegerExample& e)
{
    return out << e.name << " [" << e.text << "]";
}

// Converts to an empty optional in a row's value and keeps the refused rows easy to spot.
inline constexpr auto kIntegerWarning = std::nullopt;
// Written as a subtraction because 2147483648 does not fit a 32-bit int: the literal would take a
// wider type before the minus applied.
inline constexpr std::int32_t kSmallestInteger = -2147483647 - 1;

// clang-format off
inline const IntegerExample kIntegerDecimal[] = {
    { "One", "1", 1 },
    { "LeadingBlank", " 12", 12 },
    { "LeadingBlanks", "  12", 12 },
    { "Plus", "+7", 7 },
    { "LeadingZeros", "007", 7 },
    { "Largest", "2147483647", 2147483647 },
    { "LargestLeadingZeros", "0002147483647", 2147483647 },
    { "Zero", "0", 0 },
    { "MinusZero", "-0", 0 },
    { "Negative", "-5", -5 },
    { "Smallest", "-2147483648", kSmallestInteger },
    { "OneBeyondLargest", "2147483648", kIntegerWarning },
    { "OneBelowSmallest", "-2147483649", kIntegerWarning },
    { "TenTimesLargest", "21474836470", kIntegerWarning },
    { "HugeNumber", std::string(1'000'000, '9'), kIntegerWarning },
    { "ManyLeadingZeros", std::string(1'000'000, '0') + "42", 42 },
    { "TrailingBlank", "12 ", kIntegerWarning },
    { "Fraction", "1.5", kIntegerWarning },
    { "Exponent", "1e3", kIntegerWarning },
    { "Grouping", "1,000", kIntegerWarning },
    { "Empty", "", kIntegerWarning },
    { "BlankOnly", " ", kIntegerWarning },
    { "BlanksOnly", "   ", kIntegerWarning },
    { "PlusOnly", "+", kIntegerWarning },
    { "MinusOnly", "-", kIntegerWarning },
    { "BlankAfterSign", "- 5", kIntegerWarning },
    { "TwoSigns", "+-5", kIntegerWarning },
    { "TabIsNoBlank", "\t5", kIntegerWarning },
};
// clang-format on

// clang-format off
inline const IntegerExample kIntegerHexadecimal[] = {
    { "Dollar", "$1a", 26 },
    { "LowerX", "x1A", 26 },
    { "UpperX", "X1a", 26 },
    { "ZeroLowerX", "0x1A", 26 },
    { "ZeroUpperX", "0X1a", 26 },
    { "Ten", "$A", 10 },
    { "LargestPattern", "$7FFFFFFF", 2147483647 },
    { "AllOnesIsMinusOne", "$FFFFFFFF", -1 },
    { "NegatedAllOnes", "-$FFFFFFFF", 1 },
    { "SignBitOnly", "$80000000", kSmallestInteger },
    { "NegatedSignBit", "-$80000000", kSmallestInteger },
    { "NegativeHex", "-0x10", -16 },
    { "LeadingZerosFree", "$000000001", 1 },
    { "ManyLeadingZerosFree", "$000000000000001", 1 },
    { "NineDigits", "$100000000", kIntegerWarning },
    { "DollarOnly", "$", kIntegerWarning },
    { "XOnly", "x", kIntegerWarning },
    { "ZeroXOnly", "0x", kIntegerWarning },
    { "BlankAfterPrefix", "$ 10", kIntegerWarning },
    { "DoubleZeroPrefix", "00x10", kIntegerWarning },
    { "NotAHexDigit", "$G", kIntegerWarning },
    { "TrailingBlank", "$10 ", kIntegerWarning },
};
// clang-format on

} // namespace serie::examples
