// The models must reproduce the worked examples before their verdicts on the
// core mean anything. The conversions' examples are the ones the core's own
// tests use (tests/examples).
#include "reference/models.h"

#include "examples/integer_text_examples.h"
#include "examples/real_text_examples.h"
#include "examples/two_decimal_examples.h"
#include "support/by_name.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace serie::model {
namespace {

// Stricter than ==, which treats -0.0 and 0.0 as equal, so a conversion that loses the sign of
// zero is caught.
bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

using examples::IntegerExample;
using examples::RealExample;
using examples::TwoDecimalExample;

class ModelRealText : public testing::TestWithParam<RealExample> { };

TEST_P(ModelRealText, WorkedExample)
{
    const RealExample& row = GetParam();
    const std::optional<double> value = realFromText(row.text, row.separator);
    // Both sides must agree on whether the text is a number before either is dereferenced; past
    // this point, a value on one side means a value on both.
    ASSERT_EQ(value.has_value(), row.value.has_value()) << '"' << row.text << '"';
    if (value) {
        EXPECT_TRUE(sameBits(*value, *row.value)) << '"' << row.text << "\" gave " << *value;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ModelRealText, testing::ValuesIn(examples::kRealForms), byName);
INSTANTIATE_TEST_SUITE_P(Range, ModelRealText, testing::ValuesIn(examples::kRealRange), byName);
INSTANTIATE_TEST_SUITE_P(
    Rounding, ModelRealText, testing::ValuesIn(examples::kRealRounding), byName);
INSTANTIATE_TEST_SUITE_P(PowerOfTenRoundedOnce, ModelRealText,
    testing::ValuesIn(examples::kRealPowerOfTenRoundedOnce), byName);

class ModelIntegerText : public testing::TestWithParam<IntegerExample> { };

TEST_P(ModelIntegerText, WorkedExample)
{
    const IntegerExample& row = GetParam();
    // Integers have only one zero, so plain equality is enough here, without a comparison of bits.
    EXPECT_EQ(integerFromText(row.text), row.value) << '"' << row.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Decimal, ModelIntegerText, testing::ValuesIn(examples::kIntegerDecimal), byName);
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ModelIntegerText, testing::ValuesIn(examples::kIntegerHexadecimal), byName);

class ModelTwoDecimals : public testing::TestWithParam<TwoDecimalExample> { };

TEST_P(ModelTwoDecimals, WorkedExample)
{
    const TwoDecimalExample& row = GetParam();
    EXPECT_EQ(twoDecimalText(row.value, row.separator), row.text) << row.value;
}

INSTANTIATE_TEST_SUITE_P(ThirdDecimalTies, ModelTwoDecimals,
    testing::ValuesIn(examples::kTwoDecimalThirdDecimalTies), byName);
INSTANTIATE_TEST_SUITE_P(
    Fixed, ModelTwoDecimals, testing::ValuesIn(examples::kTwoDecimalFixed), byName);
INSTANTIATE_TEST_SUITE_P(
    ExponentForm, ModelTwoDecimals, testing::ValuesIn(examples::kTwoDecimalExponentForm), byName);
INSTANTIATE_TEST_SUITE_P(
    CommaSeparator, ModelTwoDecimals, testing::ValuesIn(examples::kTwoDecimalComma), byName);

// One worked evaluation, with the expected result line and, where it is short enough to spell out,
// the series text.
struct SeriesRow {
    const char* name;
    double x;
    std::uint32_t n;
    const char* series; // nullptr: not checked
    const char* result;
};

const SeriesRow kSeriesRows[] = {
    { "tie in the sum", 2.5, 3, "2.50^1 + 2.50^2 + 2.50^3", "F(X) = 24.38" },
    { "one term", 3, 1, "3.00^1", "F(X) = 3.00" },
    { "powers of two", 2, 10, nullptr, "F(X) = 2046.00" },
    { "negative base", -1.5, 4, "-1.50^1 + -1.50^2 + -1.50^3 + -1.50^4", "F(X) = 2.44" },
    { "negative tie", -0.5, 3, "-0.50^1 + -0.50^2 + -0.50^3", "F(X) = -0.38" },
    { "halves", 0.5, 5, "0.50^1 + 0.50^2 + 0.50^3 + 0.50^4 + 0.50^5", "F(X) = 0.97" },
    { "zero", 0, 3, "0.00^1 + 0.00^2 + 0.00^3", "F(X) = 0.00" },
    { "minus one, even", -1, 4, "-1.00^1 + -1.00^2 + -1.00^3 + -1.00^4", "F(X) = 0.00" },
    { "minus one, odd", -1, 5, nullptr, "F(X) = -1.00" },
    { "terms rounded, sum not", 0.999, 3, "1.00^1 + 1.00^2 + 1.00^3", "F(X) = 2.99" },
    { "below the tie", 1.005, 2, "1.00^1 + 1.00^2", "F(X) = 2.02" },
    { "negative rounds to zero", -0.001, 1, "0.00^1", "F(X) = 0.00" },
    { "thousands", 1000, 5, nullptr, "F(X) = 1001001001001000.00" },
    { "thousands in exponent form", 1000, 6, nullptr, "F(X) = 1.001001001001E18" },
    { "exponent form terms", 1e18, 2, "1E18^1 + 1E18^2", "F(X) = 1E36" },
    { "last before overflow, 2", 2, 1022, nullptr, "F(X) = 8.98846567431158E307" },
    { "term beyond double, -2", -2, 1024, nullptr, "F(X) = 1.19846208990821E308" },
    { "last before overflow, 10", 10, 308, nullptr, "F(X) = 1.11111111111111E308" },
    { "last before overflow, 1.5", 1.5, 1747, nullptr, "F(X) = 1.28395802184374E308" },
    { "last before overflow, 1e308", 1e308, 1, nullptr, "F(X) = 1E308" },
};

TEST(ModelSeries, DocumentedExamples)
{
    for (const SeriesRow& row : kSeriesRows) {
        SCOPED_TRACE(row.name);
        const SeriesOutcome outcome = series(row.x, row.n, '.');
        // Not fatal, so a row that overflows unexpectedly still reports its text and result as
        // well.
        EXPECT_FALSE(outcome.overflowStep.has_value());
        // Tests the pointer, not the text: a null entry leaves only the result line to compare.
        if (row.series) {
            EXPECT_EQ(outcome.series, row.series);
        }
        EXPECT_EQ(outcome.result, row.result);
    }
}

struct OverflowRow {
    const char* name;
    double x;
    // The first step whose rounded sum leaves the double range, one more than the last n that
    // succeeds.
    std::uint32_t firstFailing;
};

const OverflowRow kOverflowRows[] = {
    { "2", 2, 1023 },
    { "-2", -2, 1025 },
    { "10", 10, 309 },
    { "1.5", 1.5, 1748 },
    { "1e308", 1e308, 2 },
};

TEST(ModelSeries, DocumentedOverflowSteps)
{
    for (const OverflowRow& row : kOverflowRows) {
        SCOPED_TRACE(row.name);
        // The model is run five steps too far on purpose. For 2 it is asked for 1028 terms and
        // must still name step 1023, so neither the requested n nor a later step may replace the
        // first failure.
        EXPECT_EQ(series(row.x, row.firstFailing + 5, '.').overflowStep, row.firstFailing);
    }
}

TEST(ModelPower, ExtendedProducts)
{
    // The expected values are long doubles, and the cases from 2^1024 on need the x87 extended
    // format, with its 64-bit significand and wider exponent range. 2.5^3 = 15.625 is exact.
    EXPECT_EQ(extendedPower(2.5, 3), 15.625L);
    EXPECT_EQ(extendedPower(-2, 1024), std::ldexp(1.0L, 1024));
    EXPECT_TRUE(std::signbit(extendedPower(-0.0, 5)));
    // Both factors are widened before multiplying, so the product is rounded once to extended
    // precision. Multiplying doubles first would round to 53 bits and give another value.
    EXPECT_EQ(extendedPower(0.1, 2), static_cast<long double>(0.1) * static_cast<long double>(0.1));
    // 1e-6000 is far below the smallest extended subnormal, 2^-16445 or about 3.6e-4951, so the
    // result is zero and not an error.
    EXPECT_EQ(extendedPower(1e-300, 20), 0.0L) << "quiet underflow below the extended range";
    EXPECT_EQ(extendedPower(0x1p-1000, 16), std::ldexp(1.0L, -16000)) << "extended normal";
    // 1.5^16 x 2^-16448 is 82.105... units of the smallest subnormal, 2^-16445.
    EXPECT_EQ(extendedPower(0x1.8p-1028, 16), std::ldexp(82.0L, -16445)) << "subnormal";
}

TEST(ModelSum, OverflowThreshold)
{
    // The midpoint between DBL_MAX, which is 2^1024 - 2^971, and 2^1024. Rounding to even takes
    // the tie upwards, so the midpoint itself already overflows. It needs 54 significant bits, one
    // more than a double has, hence the long double arithmetic.
    const long double threshold = std::ldexp(1.0L, 1024) - std::ldexp(1.0L, 970);
    EXPECT_EQ(sumStep(0.0, threshold), std::nullopt);
    // The long double just below the midpoint is nearer to DBL_MAX and must round down to it.
    EXPECT_EQ(sumStep(0.0, std::nextafter(threshold, 0.0L)), DBL_MAX);
    EXPECT_EQ(sumStep(DBL_MAX, DBL_MAX), std::nullopt);
    // The term alone is beyond the double range, but the sum is about 1.2e308 and fits. Overflow
    // is decided on the rounded sum, not on the term, which is what lets -2 get through step 1024.
    EXPECT_EQ(sumStep(-5.99e307, std::ldexp(1.0L, 1024)).has_value(), true);
    EXPECT_FALSE(std::signbit(*sumStep(0.0, -0.0L))) << "+0 + -0 is +0";
}

} // namespace
} // namespace serie::model
