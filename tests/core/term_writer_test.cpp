// The term writer against the terms formatted one by one, over the ranges
// where its groups of a thousand exponents start, change their shared digits
// or grow by a digit, and in pieces as the command's stream asks for them.
#include "core/term_writer.h"
#include "reference/plain_power_sum.h"
#include "support/by_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Range {
    const char* name;
    const char* base;
    std::uint32_t first;
    std::uint32_t last;
};

std::ostream& operator<<(std::ostream& out, const Range& r) { return out << r.name; }

class TermWriterRanges : public testing::TestWithParam<Range> { };

TEST_P(TermWriterRanges, SameTextAsTermByTermAndNothingPastIt)
{
    const Range& r = GetParam();
    const std::string want = serie::reference::plainSeriesText(r.base, r.first, r.last);
    std::vector<char> out(want.size() + 64, '#');
    serie::TermWriter writer(r.base);
    const char* end = writer.write(r.first, r.last, out.data());
    ASSERT_EQ(static_cast<std::size_t>(end - out.data()), want.size());
    EXPECT_EQ(std::string(out.data(), want.size()), want);
    EXPECT_EQ(out[want.size()], '#');
}

// The same writer in pieces that start and end anywhere: what one call
// leaves in its group's text must not leak into the next.
TEST_P(TermWriterRanges, InPiecesTheSameText)
{
    const Range& r = GetParam();
    const std::string want = serie::reference::plainSeriesText(r.base, r.first, r.last);
    std::string got;
    std::vector<char> out(want.size() + 64);
    serie::TermWriter writer(r.base);
    std::uint32_t step = 1;
    for (std::uint64_t first = r.first; first <= r.last; step = step * 7 % 2999 + 1) {
        const auto last = static_cast<std::uint32_t>(std::min<std::uint64_t>(first + step, r.last));
        const char* end = writer.write(static_cast<std::uint32_t>(first), last, out.data());
        got.append(out.data(), static_cast<std::size_t>(end - out.data()));
        first = std::uint64_t { last } + 1;
    }
    EXPECT_EQ(got, want);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Groups, TermWriterRanges,
    testing::Values(
        Range { "FirstTerm", "2.50", 1, 1 },
        Range { "BeforeAnyGroup", "-0.50", 1, 999 },
        Range { "FirstGroups", "1.00", 1, 3500 },
        Range { "UnalignedStartAndEnd", "1.00", 1234, 5678 },
        Range { "ExponentGrowsToFiveDigits", "1.00", 8000, 11999 },
        Range { "TwoSharedDigitsChange", "3.14", 18000, 21999 },
        Range { "NinesRollOverToSevenDigits", "1.00", 998000, 1001999 },
        Range { "LongestBase", "-1.23456789012345E-300", 1, 4000 },
        Range { "TenDigitExponents", "1.00", 1999997000, 2000001999 },
        Range { "LargestExponents", "-1.00", 2147480000, 2147483647 }),
    byName);
// clang-format on

} // namespace
