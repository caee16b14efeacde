/*
 * Checks whole evaluations: the series text and result line that evaluateSeries returns, and the
 * same bytes from streamSeries through a callback. One set of cases drives both routes, with
 * plainSeries giving the expected text and literals the expected sums. Further tests take the
 * first n that overflows for several bases and require a Failure from evaluateSeries, and from
 * streamSeries a Failure before its callback runs. The rest covers the separator, the closed form
 * for the text's length, and power against PowerTable on exactly known values.
 */
#include "core/failure.h"
#include "core/power.h"
#include "core/series.h"
#include "core/series_length.h"
#include "core/two_decimal.h"
#include "reference/plain_power_sum.h"
#include "support/by_name.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string plainSeries(double x, std::uint32_t n, char separator)
{
    return serie::reference::plainSeriesText(serie::twoDecimals(x, separator), 1, n);
}

struct CommandCase {
    const char* name;
    double x;
    std::uint32_t n;
    // The whole result line, prefix included, as a literal, so that the expected sum does not come
    // from the arithmetic being tested.
    const char* result;
};

std::ostream& operator<<(std::ostream& out, const CommandCase& c) { return out << c.name; }

class WholeCommand : public testing::TestWithParam<CommandCase> { };

TEST_P(WholeCommand, GivesTheSeriesAndTheSum)
{
    const CommandCase& c = GetParam();
    const serie::SeriesResult got = serie::evaluateSeries(c.x, c.n, '.');
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(got.series->view(), plainSeries(c.x, c.n, '.'));
}

// The command's stream: the same bytes, however they are cut into blocks.
TEST_P(WholeCommand, StreamGivesTheSameBytes)
{
    const CommandCase& c = GetParam();
    std::string series;
    const auto result = serie::streamSeries(c.x, c.n, '.', [&series](std::string_view block) {
        // Blocks are appended as they arrive, so a lost, repeated or swapped one shows up as a
        // different text.
        series += block;
        return true;
    });
    // Must end the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.result);
    EXPECT_EQ(series, plainSeries(c.x, c.n, '.'));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(WorkedExamples, WholeCommand,
    testing::Values(
        CommandCase { "TwoAndAHalf", 2.5, 3, "F(X) = 24.38" },
        CommandCase { "SingleTerm", 3, 1, "F(X) = 3.00" },
        CommandCase { "PowersOfTwo", 2, 10, "F(X) = 2046.00" },
        CommandCase { "NegativeBase", -1.5, 4, "F(X) = 2.44" },
        CommandCase { "NegativeTieAwayFromZero", -0.5, 3, "F(X) = -0.38" },
        CommandCase { "Half", 0.5, 5, "F(X) = 0.97" },
        CommandCase { "Zero", 0, 3, "F(X) = 0.00" },
        CommandCase { "MinusZero", -0.0, 3, "F(X) = 0.00" },
        CommandCase { "MinusOneEven", -1, 4, "F(X) = 0.00" },
        CommandCase { "MinusOneOdd", -1, 5, "F(X) = -1.00" },
        CommandCase { "TermsRoundedSumNot", 0.999, 3, "F(X) = 2.99" },
        CommandCase { "StoredBelowTie", 1.005, 2, "F(X) = 2.02" },
        CommandCase { "TinyNegative", -0.001, 1, "F(X) = 0.00" },
        CommandCase { "ThousandFive", 1000, 5, "F(X) = 1001001001001000.00" },
        CommandCase { "ThousandSix", 1000, 6, "F(X) = 1.001001001001E18" },
        CommandCase { "ExponentFormTerms", 1e18, 2, "F(X) = 1E36" },
        CommandCase { "LongSeries", 1, 100000, "F(X) = 100000.00" },
        CommandCase { "ExponentDigitsRollOver", 0.5, 1001, "F(X) = 1.00" }),
    byName);
// clang-format on

// The last n that succeeds for each base; the next one must overflow.
// clang-format off
INSTANTIATE_TEST_SUITE_P(OverflowBoundaries, WholeCommand,
    testing::Values(
        CommandCase { "Two", 2, 1022, "F(X) = 8.98846567431158E307" },
        CommandCase { "MinusTwoLastTermBeyondDouble", -2, 1024, "F(X) = 1.19846208990821E308" },
        CommandCase { "Ten", 10, 308, "F(X) = 1.11111111111111E308" },
        CommandCase { "OneAndAHalf", 1.5, 1747, "F(X) = 1.28395802184374E308" },
        CommandCase { "TenTo308", 1e308, 1, "F(X) = 1E308" }),
    byName);
// clang-format on

TEST(SeriesOverflow, TheNextStepFailsWithOverflow)
{
    // Each n is one past the last success in OverflowBoundaries. For 2, the sum up to 1023 is
    // 2^1024 - 2, which rounds up out of the double range. For -2 the signs alternate, so the sum
    // at 1024 is only about 2^1024 * 2/3 and still fits, although its last term does not; 1025 is
    // the first to fail.
    for (const auto& [x, n] :
        { std::pair { 2.0, 1023 }, { -2.0, 1025 }, { 10.0, 309 }, { 1.5, 1748 }, { 1e308, 2 } }) {
        try {
            serie::evaluateSeries(x, n, '.');
            // Reached only when nothing was thrown. It is not fatal, so the remaining bases still
            // run.
            ADD_FAILURE() << "X = " << x << ", n = " << n << " did not fail";
        } catch (const serie::Failure& failure) {
            EXPECT_EQ(failure.kind(), serie::FailureKind::FloatingPointOverflow) << x;
            EXPECT_STREQ(failure.what(), "Floating point overflow");
        }
    }
}

TEST(SeriesOverflow, TheStreamWritesNothing)
{
    // The last two overflow only after many blocks' worth of terms.
    for (const auto& [x, n] : { std::pair { 2.0, 1023u }, { -2.0, 1025u }, { 1e308, 2u },
             { 1.001, 2000000u }, { -1.0001, 20000000u } }) {
        // Declared outside the try block so that it can still be read after the throw. The
        // callback accepts every block, so the flag can only stay false if no block was ever
        // offered.
        bool written = false;
        try {
            serie::streamSeries(x, n, '.', [&written](std::string_view) {
                written = true;
                return true;
            });
            ADD_FAILURE() << "X = " << x << ", n = " << n << " did not fail";
        } catch (const serie::Failure& failure) {
            EXPECT_EQ(failure.kind(), serie::FailureKind::FloatingPointOverflow) << x;
        }
        EXPECT_FALSE(written) << "X = " << x << ", n = " << n;
    }
}

TEST(SeriesSeparator, CommaInEveryTermAndTheSum)
{
    const serie::SeriesResult got = serie::evaluateSeries(2.5, 3, ',');
    EXPECT_EQ(got.series->view(), "2,50^1 + 2,50^2 + 2,50^3");
    EXPECT_EQ(got.result, "F(X) = 24,38");
}

TEST(SeriesLength, ClosedFormMatchesTheText)
{
    // The values sit on both sides of the points where exponents gain a digit. For "1.00" and n =
    // 10 the length is 8 * 10 - 3 + 11 = 88, the 11 being nine one-digit exponents and one of two
    // digits.
    for (std::uint32_t n : { 1, 9, 10, 11, 99, 100, 101, 12345 }) {
        for (double x : { 1.0, -0.5, 1e18, -999999999999999872.0 }) {
            const auto text = plainSeries(x, n, '.');
            EXPECT_EQ(serie::seriesTextLength(serie::twoDecimals(x, '.').size(), n), text.size())
                << "X = " << x << ", n = " << n;
        }
    }
    // The largest n: 8 characters a term for "1.00", "^" and the join, less
    // one join, plus 9 + 90*2 + ... + 9e8*9 + 1147483648*10 exponent digits;
    // it must not wrap in 32 bits.
    EXPECT_EQ(serie::seriesTextLength(4, 2147483647), 8ull * 2147483647 - 3 + 20363725369ull);
}

// Powers whose exact value the extended format holds, so that every order
// of products gives it; the reference model checks the rounded ones
// (tests/differential).
TEST(Power, ExactPowersFromPowerAndTable)
{
    // 3^20 is below 2^53, so the double literal is exact. Its square, 3^40, lies between 2^63 and
    // 2^64 and is odd, so it takes a full 64-bit significand and no double holds it.
    const serie::Extended threeTo20 = serie::toExtended(3486784401.0);
    struct Row {
        const char* name;
        double x;
        std::uint32_t i;
        serie::Extended expected;
    };
    // clang-format off
    const Row rows[] = {
        { "TwoAndAHalfCubed", 2.5, 3, serie::toExtended(15.625) },
        { "ThreeTo40NeedsAll64Bits", 3, 40, serie::multiply(threeTo20, threeTo20) },
        { "MinusTwoTo1023", -2, 1023, serie::toExtended(-0x1p1023) },
        { "HalfTo1074DoubleSubnormal", 0.5, 1074, serie::toExtended(0x1p-1074) },
        { "MinusOneToLargestOdd", -1, 2147483647, serie::toExtended(-1.0) },
        { "OneToLargest", 1, 2147483647, serie::toExtended(1.0) },
    };
    // clang-format on
    for (const Row& row : rows) {
        // One table serves a single base and is then asked by exponent; it has to agree with
        // power, which starts from the base on each call.
        const serie::PowerTable table(row.x);
        EXPECT_TRUE(serie::identical(serie::power(row.x, row.i), row.expected)) << row.name;
        EXPECT_TRUE(serie::identical(table(row.i), row.expected)) << row.name << " from the table";
    }
    // 2^1024 is too large for a double literal, so the expected value is built as a product in the
    // extended format.
    const serie::Extended twoTo512 = serie::toExtended(0x1p512);
    EXPECT_TRUE(serie::identical(serie::power(-2, 1024), serie::multiply(twoTo512, twoTo512)));
    // The sign bit is read directly because -0.0 == 0.0 holds: an odd power of minus zero keeps
    // the sign, an even one drops it.
    EXPECT_TRUE(std::signbit(serie::extendedToDouble(serie::power(-0.0, 5))));
    EXPECT_FALSE(std::signbit(serie::extendedToDouble(serie::power(-0.0, 4))));
}

} // namespace
