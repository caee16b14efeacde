// The command's stream against the window's text: the same bytes for large
// n, in blocks of bounded size, and an early end when the reader goes away.
#include "core/failure.h"
#include "core/fast_and_bounded/sum_and_write.h"
#include "core/series.h"
#include "support/by_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace {

// FNV-1a: enough to tell two texts of hundreds of megabytes apart without
// keeping a second copy.
struct Checksum {
    std::uint64_t hash = 0xcbf29ce484222325u;
    std::uint64_t length = 0;

    void add(std::string_view text)
    {
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
        length += text.size();
    }
};

struct StreamCase {
    const char* name;
    double x;
    std::uint32_t n;
};

std::ostream& operator<<(std::ostream& out, const StreamCase& c) { return out << c.name; }

class LargeStream : public testing::TestWithParam<StreamCase> { };

TEST_P(LargeStream, SameLengthChecksumAndResultAsTheTextInMemory)
{
    const StreamCase& c = GetParam();
    const serie::SeriesResult whole = serie::evaluateSeries(c.x, c.n, '.');
    Checksum want;
    want.add(whole.series->view());

    Checksum got;
    std::size_t blocks = 0;
    std::size_t largest = 0;
    const auto result = serie::streamSeries(c.x, c.n, '.', [&](std::string_view block) {
        EXPECT_FALSE(block.empty());
        got.add(block);
        ++blocks;
        largest = std::max(largest, block.size());
        return true;
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, whole.result);
    EXPECT_EQ(got.length, want.length);
    EXPECT_EQ(got.hash, want.hash);
    EXPECT_LE(largest, serie::kStreamBlock);
    EXPECT_GE(blocks, want.length / serie::kStreamBlock);
}

// Both ways of streaming (a second thread summing where the sum cannot
// overflow, the sum first for short series), around the thread's threshold
// and with exponents of up to eight digits; beyond 1 in magnitude too.
// clang-format off
INSTANTIATE_TEST_SUITE_P(InMemoryAndStreamed, LargeStream,
    testing::Values(
        StreamCase { "OneBelowTwoThreads", 1, (1u << 18) - 1 },
        StreamCase { "OneAtTwoThreads", 1, 1u << 18 },
        StreamCase { "HalfConverges", 0.5, 1000000 },
        StreamCase { "MinusOneAlternates", -1, 2000000 },
        StreamCase { "NearlyOneSumsAlongside", 1.0000001, 1000000 },
        StreamCase { "MinusNearlyOneSumsAlongside", -1.0000001, 500000 },
        StreamCase { "BeyondOneShortSumsFirst", 1.0001, (1u << 18) - 1 },
        StreamCase { "OneTenMillion", 1, 10000000 }),
    byName);
// clang-format on

// A reader that goes away: no block after the refused one, nothing
// returned; with a second thread summing 2^31 - 1 or 10^9 terms, that sum is
// abandoned rather than finished, also beyond 1 in magnitude, where the sum
// certainly stays inside the double range.
TEST(StreamEnd, RefusedBlockEndsTheStream)
{
    for (const auto& [x, n] : { std::pair { 1.0, 2147483647u }, { -1.0, 2147483647u },
             { 1.0000001, 200000u }, { 1.0000001, 1000000000u }, { -1.0000001, 1000000000u } }) {
        int calls = 0;
        const auto result = serie::streamSeries(x, n, '.', [&calls](std::string_view) {
            ++calls;
            return calls < 3;
        });
        EXPECT_FALSE(result.has_value()) << x;
        EXPECT_EQ(calls, 3) << x;
    }
}

// A sum that certainly leaves the double range fails before any block,
// without a pass over its terms; one in the narrow band only after its pass.
TEST(StreamEnd, OverflowBeforeAnyBlock)
{
    for (const auto& [x, n] : { std::pair { 1.0001, 2147483647u }, { 2.0, 1023u }, { -2.0, 1025u },
             { -1.01, 2147483647u } }) {
        int calls = 0;
        try {
            serie::streamSeries(x, n, '.', [&calls](std::string_view) {
                ++calls;
                return true;
            });
            ADD_FAILURE() << x << ", " << n << " did not fail";
        } catch (const serie::Failure& failure) {
            EXPECT_EQ(failure.kind(), serie::FailureKind::FloatingPointOverflow) << x;
        }
        EXPECT_EQ(calls, 0) << x << ", " << n;
    }
}

} // namespace
