#include "core/integer_text.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct IntegerCase {
    const char* name;
    std::string text;
    std::optional<std::int32_t> expected; // nullopt: the integer warning
};

std::ostream& operator<<(std::ostream& out, const IntegerCase& c)
{
    return out << c.name << " [" << c.text << "]";
}

class IntegerText : public testing::TestWithParam<IntegerCase> { };

TEST_P(IntegerText, AcceptsExactlyTheGrammar)
{
    const IntegerCase& c = GetParam();
    EXPECT_EQ(serie::parseInteger(c.text), c.expected) << "text [" << c.text << "]";
}

constexpr auto none = std::nullopt;
const auto byName = [](const auto& info) { return std::string(info.param.name); };
constexpr std::int32_t kMin = -2147483647 - 1;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Decimal, IntegerText,
    testing::Values(
        IntegerCase { "One", "1", 1 },
        IntegerCase { "LeadingBlanks", " 12", 12 },
        IntegerCase { "Plus", "+7", 7 },
        IntegerCase { "LeadingZeros", "007", 7 },
        IntegerCase { "Largest", "2147483647", 2147483647 },
        IntegerCase { "LargestLeadingZeros", "0002147483647", 2147483647 },
        IntegerCase { "Zero", "0", 0 },
        IntegerCase { "MinusZero", "-0", 0 },
        IntegerCase { "Negative", "-5", -5 },
        IntegerCase { "Smallest", "-2147483648", kMin },
        IntegerCase { "OneBeyondLargest", "2147483648", none },
        IntegerCase { "OneBelowSmallest", "-2147483649", none },
        IntegerCase { "TenTimesLargest", "21474836470", none },
        IntegerCase { "HugeNumber", std::string(1'000'000, '9'), none },
        IntegerCase { "ManyLeadingZeros", std::string(1'000'000, '0') + "42", 42 },
        IntegerCase { "TrailingBlank", "12 ", none },
        IntegerCase { "Fraction", "1.5", none },
        IntegerCase { "Exponent", "1e3", none },
        IntegerCase { "Grouping", "1,000", none },
        IntegerCase { "Empty", "", none },
        IntegerCase { "BlanksOnly", " ", none },
        IntegerCase { "PlusOnly", "+", none },
        IntegerCase { "MinusOnly", "-", none },
        IntegerCase { "BlankAfterSign", "- 5", none },
        IntegerCase { "TwoSigns", "+-5", none },
        IntegerCase { "TabIsNoBlank", "\t5", none }),
    byName);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Hexadecimal, IntegerText,
    testing::Values(
        IntegerCase { "Dollar", "$1a", 26 },
        IntegerCase { "LowerX", "x1A", 26 },
        IntegerCase { "UpperX", "X1a", 26 },
        IntegerCase { "ZeroLowerX", "0x1A", 26 },
        IntegerCase { "ZeroUpperX", "0X1a", 26 },
        IntegerCase { "Ten", "$A", 10 },
        IntegerCase { "LargestPattern", "$7FFFFFFF", 2147483647 },
        IntegerCase { "AllOnesIsMinusOne", "$FFFFFFFF", -1 },
        IntegerCase { "NegatedAllOnes", "-$FFFFFFFF", 1 },
        IntegerCase { "SignBitOnly", "$80000000", kMin },
        IntegerCase { "NegatedSignBit", "-$80000000", kMin },
        IntegerCase { "NegativeHex", "-0x10", -16 },
        IntegerCase { "LeadingZerosFree", "$000000001", 1 },
        IntegerCase { "NineDigits", "$100000000", none },
        IntegerCase { "DollarOnly", "$", none },
        IntegerCase { "XOnly", "x", none },
        IntegerCase { "ZeroXOnly", "0x", none },
        IntegerCase { "BlankAfterPrefix", "$ 10", none },
        IntegerCase { "DoubleZeroPrefix", "00x10", none },
        IntegerCase { "NotAHexDigit", "$G", none },
        IntegerCase { "TrailingBlank", "$10 ", none }),
    byName);
// clang-format on

} // namespace
