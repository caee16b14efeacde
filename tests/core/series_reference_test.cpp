// The evaluation takes shortcuts (the squares computed once, blocks of
// exponents, the tail of a converged sum skipped, the text written in fixed
// pieces, the memory asked for first); none of them may change a bit. The
// reference here is the plain loop: one power and one rounded addition per
// term, every term formatted and appended.
#include "core/failure.h"
#include "core/power.h"
#include "core/running_sum.h"
#include "core/series.h"
#include "core/series_length.h"
#include "core/two_decimal.h"
#include "reference/plain_power_sum.h"

#include <bit>
#include <cfloat>
#include <gtest/gtest.h>
#include <string>

namespace {

serie::reference::PlainSeries plainLoop(double x, std::uint32_t n)
{
    return serie::reference::plainSeries(
        n, serie::twoDecimals(x, '.'), [x](std::uint32_t i) { return serie::power(x, i); },
        serie::addTermUnchecked);
}

void expectSameAsPlainLoop(double x, std::uint32_t n)
{
    const serie::reference::PlainSeries want = plainLoop(x, n);
    try {
        const serie::SeriesResult got = serie::evaluateSeries(x, n, '.');
        ASSERT_EQ(want.overflowStep, 0u) << "X = " << x << ", n = " << n << " should overflow";
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got.sum), std::bit_cast<std::uint64_t>(want.sum))
            << "X = " << x << ", n = " << n << ": " << got.sum << " vs " << want.sum;
        EXPECT_TRUE(got.series->view() == want.text) << "X = " << x << ", n = " << n;
    } catch (const serie::Failure& failure) {
        EXPECT_EQ(failure.kind(), serie::FailureKind::FloatingPointOverflow);
        EXPECT_NE(want.overflowStep, 0u) << "X = " << x << ", n = " << n << " overflowed";
    }
}

TEST(SeriesMatchesPlainLoop, AcrossBasesAndBlockBoundaries)
{
    const double bases[]
        = { 1.0, -1.0, 0.5, -0.5, 2.5, -1.5, 0.999, -0.999, 1.0000001, -1.0000001, 0.9999999, 1.01,
              -1.001, 0.1, -0.7, 3.3e-10, 1e-300, -1e-310, DBL_TRUE_MIN, 1e18, 0.0, -0.0 };
    for (const double x : bases) {
        for (const std::uint32_t n :
            { 1u, 2u, 255u, 256u, 257u, 1000u, 65535u, 65536u, 65537u, 70001u })
            expectSameAsPlainLoop(x, n);
    }
}

// Long enough that the text is written by a second thread while the sum is
// worked out, including a sum that overflows while the text is being written.
// Where the sum is over at once (X = 1 and -1) or early (0.5), both threads
// write stretches of the text; past 10^6 one of them changes the exponents'
// width inside it.
TEST(SeriesMatchesPlainLoop, WithTheTextWrittenAlongside)
{
    for (const double x : { 1.0, -1.0, 1.0000001, -0.999, 0.5, 1.003, -1.003 })
        expectSameAsPlainLoop(x, 300000);
    expectSameAsPlainLoop(1.0, 1000001);
}

// A converging X sizes its blocks for the steps its terms need to fall out
// of reach (2 * 64 ln 2 / -ln|X|), not for n: in a series of 300000, X =
// 0.99 gets blocks of 256 and stops in one of its first, 0.999 blocks of
// 2048; 0.9997 and 0.99971 lie on either side of where n itself sizes them
// (64 ln 2 / -ln|X| = n / 2); 16383 and 16384 either side of the first
// larger block.
TEST(SeriesMatchesPlainLoop, WithBlocksSizedForTheStepsTaken)
{
    for (const double x : { 0.99, -0.99, 0.999, 0.9997, 0.99971, -0.9997, -0.99971, 1.0000001 }) {
        for (const std::uint32_t n : { 16383u, 16384u, 300000u })
            expectSameAsPlainLoop(x, n);
    }
}

TEST(SeriesMatchesPlainLoop, AtOverflowBoundaries)
{
    for (const auto& [x, last] : { std::pair { 2.0, 1022u }, { -2.0, 1024 }, { 10.0, 308 },
             { 1.5, 1747 }, { 1.01, 70000 }, { -1.01, 70000 } }) {
        for (const std::uint32_t n : { last - 1, last, last + 1, last + 2 })
            expectSameAsPlainLoop(x, n);
    }
}

// A sum that leaves the double range early in a long block, where the later
// terms of the block grow beyond even the extended range (infinite terms,
// and NaN sums for a negative X), and X near 16, whose low powers are all
// doubles but whose first block factor X^256 is not.
TEST(SeriesMatchesPlainLoop, OverflowEarlyInALongBlock)
{
    for (const double x : { 1e300, -1e300, 1e10, -1e10, 16.1, -16.1 }) {
        for (const std::uint32_t n : { 255u, 256u, 300u, 100000u, 300000u })
            expectSameAsPlainLoop(x, n);
    }
}

} // namespace
