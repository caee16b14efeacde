// The command when memory falls short of the text: a given budget, the
// address space of a 32-bit process, or the machine itself.
#include "core/failure.h"
#include "core/series.h"
#include "core/series_length.h"
#include "core/two_decimal.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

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
        std::uint32_t n;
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
        // Room for all 37.5 GB of text, and an overflow certain from X and n
        // alone: it fails at once, before the text is made.
        { "CertainOverflowWithRoomForAll", 1.0001, 2147483647, 2147483647,
            K::FloatingPointOverflow },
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
    for (const std::uint32_t n : { 200000000u, 250000000u, 300000000u }) {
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
