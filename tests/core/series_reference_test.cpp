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

#include <bit>
#include <cfloat>
#include <gtest/gtest.h>
#include <string>

namespace {

struct Reference {
    std::string series;
    double sum = 0.0;
    std::int32_t overflowStep = 0; // 0: no overflow
};

Reference plainLoop(double x, std::int32_t n)
{
    Reference r;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (i > 1)
            r.series += " + ";
        r.series += serie::twoDecimals(x, '.') + "^" + std::to_string(i);
        try {
            r.sum = serie::addTerm(r.sum, serie::power(x, i));
        } catch (const serie::Failure&) {
            r.overflowStep = i;
            return r;
        }
    }
    return r;
}

void expectSameAsPlainLoop(double x, std::int32_t n)
{
    const Reference want = plainLoop(x, n);
    try {
        const serie::SeriesResult got = serie::evaluateSeries(x, n, '.');
        ASSERT_EQ(want.overflowStep, 0) << "X = " << x << ", n = " << n << " should overflow";
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got.sum), std::bit_cast<std::uint64_t>(want.sum))
            << "X = " << x << ", n = " << n << ": " << got.sum << " vs " << want.sum;
        EXPECT_TRUE(got.series->view() == want.series) << "X = " << x << ", n = " << n;
    } catch (const serie::Failure& failure) {
        EXPECT_EQ(failure.kind(), serie::FailureKind::FloatingPointOverflow);
        EXPECT_NE(want.overflowStep, 0) << "X = " << x << ", n = " << n << " overflowed";
    }
}

TEST(SeriesMatchesPlainLoop, AcrossBasesAndBlockBoundaries)
{
    const double bases[]
        = { 1.0, -1.0, 0.5, -0.5, 2.5, -1.5, 0.999, -0.999, 1.0000001, -1.0000001, 0.9999999, 1.01,
              -1.001, 0.1, -0.7, 3.3e-10, 1e-300, -1e-310, DBL_TRUE_MIN, 1e18, 0.0, -0.0 };
    for (const double x : bases) {
        for (const std::int32_t n : { 1, 2, 255, 256, 257, 1000, 65535, 65536, 65537, 70001 })
            expectSameAsPlainLoop(x, n);
    }
}

// Long enough that the text is written by a second thread while the sum is
// worked out, including a sum that overflows while the text is being written.
TEST(SeriesMatchesPlainLoop, WithTheTextWrittenAlongside)
{
    for (const double x : { 1.0, -1.0, 1.0000001, -0.999, 0.5, 1.003, -1.003 })
        expectSameAsPlainLoop(x, 300000);
}

TEST(SeriesMatchesPlainLoop, AtOverflowBoundaries)
{
    for (const auto& [x, last] : { std::pair { 2.0, 1022 }, { -2.0, 1024 }, { 10.0, 308 },
             { 1.5, 1747 }, { 1.01, 70000 }, { -1.01, 70000 } }) {
        for (const std::int32_t n : { last - 1, last, last + 1, last + 2 })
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
        for (const std::int32_t n : { 255, 256, 300, 100000, 300000 })
            expectSameAsPlainLoop(x, n);
    }
}

// With less memory than the text needs, the command fails with "Out of
// memory" at the step whose text no longer fits, unless the sum overflowed
// at an earlier step.
TEST(SeriesOutOfMemory, FailsAtTheStepWhoseTextDoesNotFit)
{
    const auto roomFor = [](std::size_t baseLength, std::uint32_t terms) {
        return serie::seriesTextLength(baseLength, terms) + serie::SeriesText::kOverhead;
    };
    struct Case {
        const char* name;
        double x;
        std::int32_t n;
        std::uint32_t termsThatFit;
        serie::FailureKind expected;
    };
    using K = serie::FailureKind;
    const Case cases[] = {
        { "NothingFits", 1.0, 1000, 0, K::OutOfMemory },
        { "SmallBase", 1.0, 2147483647, 1000000, K::OutOfMemory },
        { "TwoRunsOutBeforeOverflow", 2.0, 5000, 1022, K::OutOfMemory },
        { "TwoOverflowsAtTheLastFittingStep", 2.0, 5000, 1023, K::FloatingPointOverflow },
        { "TwoOverflowsLongBefore", 2.0, 5000, 4000, K::FloatingPointOverflow },
        { "MinusTwoRunsOut", -2.0, 5000, 1024, K::OutOfMemory },
        { "MinusTwoOverflows", -2.0, 5000, 1025, K::FloatingPointOverflow },
        { "TenOverflows", 10.0, 2147483647, 100000, K::FloatingPointOverflow },
        { "NearOneRunsOut", 1.0000001, 2147483647, 100000, K::OutOfMemory },
        { "BelowOneRunsOut", -0.5, 2147483647, 100000, K::OutOfMemory },
    };
    for (const Case& c : cases) {
        const std::size_t baseLength = serie::twoDecimals(c.x, '.').size();
        try {
            serie::evaluateSeries(c.x, c.n, '.', roomFor(baseLength, c.termsThatFit));
            ADD_FAILURE() << c.name << " did not fail";
        } catch (const serie::Failure& failure) {
            EXPECT_EQ(failure.kind(), c.expected) << c.name << ": " << failure.what();
        }
    }
    // Exactly enough memory is enough.
    EXPECT_EQ(serie::evaluateSeries(2.0, 1000, '.', roomFor(4, 1000)).series->size(),
        serie::seriesTextLength(4, 1000));
}

// Texts of 3.4 to 5.2 GB, more than a 32-bit process can address: there
// they fail as with too little memory, at the step whose text no longer
// fits, and for X = 2 the overflow at step 1023 comes long before that. A
// 64-bit process maps them, untouched, and the sum overflows all the same.
TEST(SeriesOutOfMemory, TextBeyondTheAddressSpace)
{
    for (const std::int32_t n : { 200000000, 250000000, 300000000 }) {
        try {
            serie::evaluateSeries(2.0, n, '.');
            ADD_FAILURE() << "X = 2, n = " << n << " did not fail";
        } catch (const serie::Failure& failure) {
            EXPECT_EQ(failure.kind(), serie::FailureKind::FloatingPointOverflow)
                << "X = 2, n = " << n << ": " << failure.what();
        }
    }
    if constexpr (sizeof(void*) < 8) {
        // Nothing overflows: the text cannot be had, though the machine
        // may well have the memory.
        try {
            serie::evaluateSeries(0.5, 300000000, '.');
            ADD_FAILURE() << "X = 0.5, n = 300000000 did not fail";
        } catch (const serie::Failure& failure) {
            EXPECT_EQ(failure.kind(), serie::FailureKind::OutOfMemory) << failure.what();
        }
    }
}

TEST(SeriesOutOfMemory, TheWholeRangeFailsAtOnceWhereMemoryIsShort)
{
    // About 37.5 GB of text: more than the test machines have.
    try {
        serie::evaluateSeries(1.0, 2147483647, '.', std::uint64_t { 16 } << 30);
        ADD_FAILURE() << "no failure";
    } catch (const serie::Failure& failure) {
        EXPECT_STREQ(failure.what(), "Out of memory");
    }
}

} // namespace
