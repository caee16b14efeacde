#include "core/two_decimal.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char* name;
    double value;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const FormatCase& c) { return out << c.name; }

class TwoDecimal : public testing::TestWithParam<FormatCase> { };

TEST_P(TwoDecimal, WritesTheValue)
{
    EXPECT_EQ(serie::twoDecimals(GetParam().value, '.'), GetParam().text);
}

const auto byName = [](const auto& info) { return std::string(info.param.name); };

// clang-format off
INSTANTIATE_TEST_SUITE_P(ThirdDecimalTies, TwoDecimal,
    testing::Values(
        FormatCase { "EighthUp", 0.125, "0.13" },
        FormatCase { "ThreeEighthsUp", 0.375, "0.38" },
        FormatCase { "NegativeTieAwayFromZero", -0.125, "-0.13" },
        FormatCase { "SumTie", 24.375, "24.38" },
        FormatCase { "StoredBelowTie", 1.005, "1.00" },
        FormatCase { "StoredBelowTie2", 2.675, "2.67" },
        FormatCase { "StoredAboveTie", 0.005, "0.01" },
        FormatCase { "EighteenDigitsReachTie", 1000.005, "1000.01" },
        FormatCase { "TieAtSixteenDigitsGoesEven", 1e15 + 0.125, "1000000000000000.12" },
        FormatCase { "NoTieAtSixteenDigits", 1e15 + 0.375, "1000000000000000.38" },
        FormatCase { "TieAtEighteenthDigitEven", 1.000003814697265625, "1.00" }),
    byName);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fixed, TwoDecimal,
    testing::Values(
        FormatCase { "TwoAndAHalf", 2.5, "2.50" },
        FormatCase { "Integer", 3.0, "3.00" },
        FormatCase { "Rounded", 123456.789, "123456.79" },
        FormatCase { "CarryIntoNewDigit", 9.995, "9.99" },
        FormatCase { "CarryThroughNines", 99.9951, "100.00" },
        FormatCase { "SmallNegativeIsUnsignedZero", -0.004, "0.00" },
        FormatCase { "MinusZero", -0.0, "0.00" },
        FormatCase { "Zero", 0.0, "0.00" },
        FormatCase { "SmallestSubnormal", 4.9406564584124654e-324, "0.00" },
        FormatCase { "JustBelowHalfCent", 0.00499999999999, "0.00" },
        FormatCase { "BelowThousandth", 0.0009, "0.00" },
        FormatCase { "Hundredth", 0.01, "0.01" },
        FormatCase { "LargestBelow1e18", 999999999999999872.0, "999999999999999872.00" },
        FormatCase { "Negative", -1.5, "-1.50" }),
    byName);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(ExponentForm, TwoDecimal,
    testing::Values(
        FormatCase { "TenToEighteen", 1e18, "1E18" },
        FormatCase { "OneAndAHalf", 1.5e20, "1.5E20" },
        FormatCase { "Negative", -2.5e30, "-2.5E30" },
        FormatCase { "FifteenDigits", 1001001001001001000.0, "1.001001001001E18" },
        FormatCase { "LargestDouble", DBL_MAX, "1.79769313486232E308" },
        FormatCase { "LargestNegative", -DBL_MAX, "-1.79769313486232E308" },
        FormatCase { "CarryOutOfFirstDigit", 9.999999999999999e20, "1E21" }),
    byName);
// clang-format on

TEST(TwoDecimalSeparator, UsesTheGivenSeparator)
{
    EXPECT_EQ(serie::twoDecimals(24.375, ','), "24,38");
    EXPECT_EQ(serie::twoDecimals(0.125, ','), "0,13");
    EXPECT_EQ(serie::twoDecimals(-2.5e30, ','), "-2,5E30");
}

TEST(TwoDecimalSeparator, IgnoresTheProcessLocale)
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(serie::twoDecimals(24.375, '.'), "24.38");
    EXPECT_EQ(serie::twoDecimals(1.5e20, '.'), "1.5E20");
    std::setlocale(LC_ALL, "C");
}

TEST(TwoDecimalLength, NeverExceedsTheBound)
{
    for (double v : { -999999999999999872.0, -DBL_MAX, -1e17 - 0.5, -123456789012345678.0 }) {
        char out[serie::kTwoDecimalMaxLength];
        EXPECT_LE(serie::formatTwoDecimals(v, '.', out), serie::kTwoDecimalMaxLength) << v;
    }
    EXPECT_EQ(serie::twoDecimals(-999999999999999872.0, '.').size(), serie::kTwoDecimalMaxLength);
}

} // namespace
