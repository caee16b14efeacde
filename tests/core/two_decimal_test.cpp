/*
 * Runs the shared example tables through twoDecimals, one suite per table, then checks that the
 * process locale has no influence and that the length bound is both respected and reached.
 */
#include "core/two_decimal.h"
#include "examples/two_decimal_examples.h"
#include "support/by_name.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using serie::examples::TwoDecimalExample;

class TwoDecimal : public testing::TestWithParam<TwoDecimalExample> { };

TEST_P(TwoDecimal, WritesTheValue)
{
    const TwoDecimalExample& row = GetParam();
    EXPECT_EQ(serie::twoDecimals(row.value, row.separator), row.text);
}

INSTANTIATE_TEST_SUITE_P(ThirdDecimalTies, TwoDecimal,
    testing::ValuesIn(serie::examples::kTwoDecimalThirdDecimalTies), byName);
INSTANTIATE_TEST_SUITE_P(
    Fixed, TwoDecimal, testing::ValuesIn(serie::examples::kTwoDecimalFixed), byName);
INSTANTIATE_TEST_SUITE_P(
    ExponentForm, TwoDecimal, testing::ValuesIn(serie::examples::kTwoDecimalExponentForm), byName);
INSTANTIATE_TEST_SUITE_P(
    CommaSeparator, TwoDecimal, testing::ValuesIn(serie::examples::kTwoDecimalComma), byName);

TEST(TwoDecimalSeparator, IgnoresTheProcessLocale)
{
    // German uses a decimal comma, so formatting that followed the locale would give "24,38" here.
    // A null return means the locale was not changed, so skipping leaves nothing to restore.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(serie::twoDecimals(24.375, '.'), "24.38");
    EXPECT_EQ(serie::twoDecimals(1.5e20, '.'), "1.5E20");
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_ALL, "C");
}

TEST(TwoDecimalLength, NeverExceedsTheBound)
{
    for (double v : { -999999999999999872.0, -DBL_MAX, -1e17 - 0.5, -123456789012345678.0 }) {
        char out[serie::kTwoDecimalMaxLength];
        EXPECT_LE(serie::formatTwoDecimals(v, '.', out), serie::kTwoDecimalMaxLength) << v;
    }
    // This value reaches the bound exactly, so the constant cannot be larger than needed.
    EXPECT_EQ(serie::twoDecimals(-999999999999999872.0, '.').size(), serie::kTwoDecimalMaxLength);
}

} // namespace
