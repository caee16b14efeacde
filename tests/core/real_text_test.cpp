#include "core/real_text.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

struct RealCase {
    const char* name;
    std::string text;
    char separator;
    std::optional<double> expected; // nullopt: the real warning
};

std::ostream& operator<<(std::ostream& out, const RealCase& c)
{
    return out << c.name << " [" << c.text << "]";
}

class RealText : public testing::TestWithParam<RealCase> { };

TEST_P(RealText, AcceptsExactlyTheGrammarWithTheRightBits)
{
    const RealCase& c = GetParam();
    const auto value = serie::parseReal(c.text, c.separator);
    ASSERT_EQ(value.has_value(), c.expected.has_value()) << "text [" << c.text << "]";
    if (value) { // bits, so that -0 and 0 differ
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(*c.expected))
            << "text [" << c.text << "] gave " << *value;
    }
}

constexpr auto none = std::nullopt;
const auto byName = [](const auto& info) { return std::string(info.param.name); };

// clang-format off
INSTANTIATE_TEST_SUITE_P(Forms, RealText,
    testing::Values(
        RealCase { "Plain", "3.14", '.', 3.14 },
        RealCase { "BlanksAround", " -2.5 ", '.', -2.5 },
        RealCase { "NoIntegerDigits", "+.5", '.', 0.5 },
        RealCase { "NoFractionDigits", "5.", '.', 5.0 },
        RealCase { "SeparatorAlone", ".", '.', 0.0 },
        RealCase { "MinusZero", "-0", '.', -0.0 },
        RealCase { "MinusSeparator", "-.", '.', -0.0 },
        RealCase { "Exponent", "1e5", '.', 1e5 },
        RealCase { "ExponentSigned", "1E+05", '.', 1e5 },
        RealCase { "ExponentLeadingZeros", "1E0005", '.', 1e5 },
        RealCase { "ExponentEmpty", "1E", '.', 1.0 },
        RealCase { "ExponentSignOnly", "1e+", '.', 1.0 },
        RealCase { "ExponentMinusOnly", "2.5e-", '.', 2.5 },
        RealCase { "CommaSeparator", "1,5", ',', 1.5 },
        RealCase { "CommaSeparatorRejectsPoint", "1.5", ',', none },
        RealCase { "PointSeparatorRejectsComma", "1,5", '.', none },
        RealCase { "ThousandsSeparator", "1,000.5", '.', none },
        RealCase { "BlankBeforeExponent", "1 E5", '.', none },
        RealCase { "BlankInExponent", "1E 5", '.', none },
        RealCase { "BlankAfterSign", "- 5", '.', none },
        RealCase { "TwoSigns", "+-5", '.', none },
        RealCase { "TwoMinus", "--5", '.', none },
        RealCase { "TabIsNoBlank", "\t5", '.', none },
        RealCase { "TrailingTab", "5\t", '.', none },
        RealCase { "Infinity", "INF", '.', none },
        RealCase { "NotANumber", "NAN", '.', none },
        RealCase { "Hexadecimal", "0x10", '.', none },
        RealCase { "DollarHex", "$10", '.', none },
        RealCase { "ExponentWithoutMantissa", "E5", '.', none },
        RealCase { "Empty", "", '.', none },
        RealCase { "BlanksOnly", " ", '.', none },
        RealCase { "SignOnly", "-", '.', none },
        RealCase { "TwoSeparators", "1.2.3", '.', none },
        RealCase { "EmbeddedNul", std::string("1\0", 2), '.', none }),
    byName);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Range, RealText,
    testing::Values(
        RealCase { "Large", "1E308", '.', 1e308 },
        RealCase { "RoundsDownToLargest", "1.7976931348623158E308", '.', DBL_MAX },
        RealCase { "RoundsUpBeyondLargest", "1.7976931348623159E308", '.', none },
        RealCase { "BeyondDouble", "1E309", '.', none },
        RealCase { "BeyondDoubleNegative", "-1E309", '.', none },
        RealCase { "BeyondDouble500", "1E500", '.', none },
        RealCase { "BeyondExtended", "1E4999", '.', none },
        RealCase { "ZeroWithHugeExponent", "0E4999", '.', 0.0 },
        RealCase { "Subnormal", "1E-310", '.', 1e-310 },
        RealCase { "SmallestSubnormal", "4.9406564584124654E-324", '.', 4.9406564584124654E-324 },
        RealCase { "BelowHalfSmallestSubnormal", "2.4E-324", '.', 0.0 },
        RealCase { "Underflow", "1E-400", '.', 0.0 },
        RealCase { "UnderflowNegative", "-1E-400", '.', -0.0 },
        RealCase { "UnderflowDeep", "1E-4999", '.', 0.0 },
        RealCase { "ExponentDigitAfter500", "1E5000", '.', none },
        RealCase { "NegativeExponentDigitAfter500", "1E-5000", '.', none },
        RealCase { "ExponentFiveDigits", "1E49999", '.', none },
        RealCase { "ExponentStopsAt500", "1E0500", '.', none }),
    byName);
// clang-format on

// Correct rounding: ties in the decimal text go to the even double, and the
// hard cases of extended-then-double evaluation come out right.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rounding, RealText,
    testing::Values(
        RealCase { "TieToEvenDown", "9007199254740993", '.', 9007199254740992.0 },
        RealCase { "TieToEvenUp", "9007199254740995", '.', 9007199254740996.0 },
        RealCase { "JustAboveTie", "9007199254740993.0000000000000000000001", '.', 9007199254740994.0 },
        RealCase { "HardCase", "7.595606E-25", '.', 7.595606E-25 },
        RealCase { "Tenth", "0.1", '.', 0.1 },
        RealCase { "NineteenNines", "0.9999999999999999999", '.', 1.0 }),
    byName);
// clang-format on

// Up to 19 digits times or over a power of ten up to 10^22: both exact in a
// double, so a conversion may take one multiplication or division, but only
// one that rounds once. Rounded first to the x87 unit's 64 bits and then to
// 53, each of these comes out one unit off.
INSTANTIATE_TEST_SUITE_P(PowerOfTenRoundedOnce, RealText,
    testing::Values(RealCase { "TimesTenToThe5", "7091431314788835E5", '.', 0x1.338ab4070797dp+69 },
        RealCase { "TimesTenToThe9", "1855043112857907E9", '.', 0x1.88d216b1d0a07p+80 },
        RealCase { "TimesTenToThe14", "7594654626333196E14", '.', 0x1.32bee369379b3p+99 },
        RealCase { "OverTenToThe8", "857147301539570E-8", '.', 0x1.0594a207e1f1fp+23 },
        RealCase { "OverTenToThe15", "5110884610873764E-15", '.', 0x1.4718bbc45547bp+2 },
        RealCase { "OverTenToThe22", "6855946122666764E-22", '.', 0x1.701367f0a9b05p-21 }),
    byName);

TEST(RealTextLong, ManyDigitsAreReadExactly)
{
    // Mantissas far longer than any double needs: the value is still the
    // correctly rounded one, and a nonzero digit far beyond the kept digits
    // still decides a tie.
    const std::string zeros(1'000'000, '0');
    EXPECT_EQ(serie::parseReal(zeros + "7", '.'), std::optional(7.0));
    EXPECT_EQ(serie::parseReal("1." + zeros, '.'), std::optional(1.0));
    EXPECT_EQ(serie::parseReal("1" + std::string(4000, '0') + "E-4000", '.'), std::optional(1.0));
    EXPECT_EQ(serie::parseReal("9007199254740993." + zeros + "1", '.'),
        std::optional(9007199254740994.0));
    EXPECT_EQ(
        serie::parseReal("9007199254740993." + zeros, '.'), std::optional(9007199254740992.0));
    EXPECT_EQ(serie::parseReal("0." + zeros + "1E4999", '.'), std::optional(0.0));
    EXPECT_EQ(serie::parseReal("1" + zeros, '.'), std::nullopt);
    EXPECT_EQ(serie::parseReal(zeros + "x", '.'), std::nullopt);
}

TEST(RealTextLocale, IgnoresTheProcessLocale)
{
    // The C library's own conversions follow LC_NUMERIC; ours must not.
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (set == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(serie::parseReal("2.5", '.'), std::optional(2.5));
    EXPECT_EQ(serie::parseReal("2,5", '.'), std::nullopt);
    EXPECT_EQ(serie::parseReal("2,5", ','), std::optional(2.5));
    std::setlocale(LC_ALL, "C");
}

} // namespace
