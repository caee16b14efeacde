// The command's stream against the window's text: the same bytes for large
// n, in blocks of bounded size, and an early end when the reader goes away.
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

// Both ways of streaming (a second thread summing while |X| <= 1, the sum
// first otherwise), around the thread's threshold and with exponents of up
// to eight digits.
// clang-format off
INSTANTIATE_TEST_SUITE_P(InMemoryAndStreamed, LargeStream,
    testing::Values(
        StreamCase { "OneBelowTwoThreads", 1, (1u << 18) - 1 },
        StreamCase { "OneAtTwoThreads", 1, 1u << 18 },
        StreamCase { "HalfConverges", 0.5, 1000000 },
        StreamCase { "MinusOneAlternates", -1, 2000000 },
        StreamCase { "NearlyOneSumsFirst", 1.0000001, 1000000 },
        StreamCase { "MinusNearlyOneSumsFirst", -1.0000001, 500000 },
        StreamCase { "OneTenMillion", 1, 10000000 }),
    byName);
// clang-format on

// A reader that goes away: no block after the refused one, nothing
// returned; with a second thread summing 2^31 - 1 terms, that sum is
// abandoned rather than finished.
TEST(StreamEnd, RefusedBlockEndsTheStream)
{
    for (const auto& [x, n] :
        { std::pair { 1.0, 2147483647u }, { -1.0, 2147483647u }, { 1.0000001, 200000u } }) {
        int calls = 0;
        const auto result = serie::streamSeries(x, n, '.', [&calls](std::string_view) {
            ++calls;
            return calls < 3;
        });
        EXPECT_FALSE(result.has_value()) << x;
        EXPECT_EQ(calls, 3) << x;
    }
}

} // namespace
