// The hand-written x87 block against the steps it stands for: each term
// X^low times the block's factors, lowest bit's first, then addTermUnchecked.
// Every factor count is taken, those that stay in registers and those that
// do not, and sums whose quick double addition is wrong and must give way to
// the exact step, by each of its loops: the quick one, the exact one alone,
// and the adaptive one that changes between them.
#include "core/fast_and_bounded/extended_pair.h"
#include "core/fast_and_bounded/pair_block_x87.h"
#include "core/power.h"
#include "core/running_sum.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using serie::ExtendedPair;

#ifdef SERIE_HAS_X87_PAIR_BLOCK
using serie::detail::PairLoop;
constexpr PairLoop kLoops[] = { PairLoop::Adaptive, PairLoop::Quick, PairLoop::Exact };

const char* nameOf(PairLoop loop)
{
    return loop == PairLoop::Adaptive ? "adaptive" : loop == PairLoop::Quick ? "quick" : "exact";
}

struct Steps {
    double sum;
    int exactTaken; // steps where the quick addition was not the exact one
};

Steps referenceSteps(
    const std::vector<ExtendedPair>& low, const std::vector<ExtendedPair>& factors, double sum)
{
    int exactTaken = 0;
    for (const ExtendedPair& pair : low) {
        serie::Extended term = serie::fromPair(pair);
        for (const ExtendedPair& factor : factors)
            term = serie::multiply(term, serie::fromPair(factor));
        const double quick = sum + serie::extendedToDouble(term);
        sum = serie::addTermUnchecked(sum, term);
        exactTaken += std::bit_cast<std::uint64_t>(quick) != std::bit_cast<std::uint64_t>(sum);
    }
    return { sum, exactTaken };
}

std::vector<ExtendedPair> pairsOf(
    const serie::PowerTable& powers, std::uint32_t from, std::uint32_t count, std::uint32_t step)
{
    std::vector<ExtendedPair> pairs;
    for (std::uint32_t k = 0; k < count; ++k) {
        ExtendedPair pair;
        if (serie::toPair(powers(from + k * step), pair))
            pairs.push_back(pair);
    }
    return pairs;
}
#endif

TEST(PairBlockX87, TakesTheSameStepsForEveryFactorCount)
{
#ifndef SERIE_HAS_X87_PAIR_BLOCK
    GTEST_SKIP() << "the block is written for the x87 unit only";
#else
    struct Case {
        double x;
        double startingSum;
    };
    // -0.9999999 from -0.5: terms near 1 that cancel against the sum, where
    // the term rounded to double first often gives the wrong sum.
    const Case cases[] = { { 1.0000001, 0.0 }, { -0.9999999, -0.5 }, { 0.3, 1e6 }, { -1.7, 0.0 },
        { 1.0 + 0x1p-40, -3.0 }, { 0.999, 0.0 } };
    int exactTaken = 0;
    for (const Case& c : cases) {
        const serie::PowerTable powers(c.x);
        const std::vector<ExtendedPair> low = pairsOf(powers, 1, 300, 1);
        for (std::uint32_t count = 0; count <= 12; ++count) {
            // Factors near 1 keep every product inside the double range.
            const std::vector<ExtendedPair> factors = pairsOf(powers, 3, count, 2);
            ASSERT_EQ(factors.size(), count);
            const Steps want = referenceSteps(low, factors, c.startingSum);
            for (const PairLoop loop : kLoops) {
                const double got = serie::detail::sumPairBlockX87(low.data(),
                    low.data() + low.size(), factors.data(), count, c.startingSum, loop);
                EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want.sum))
                    << "X = " << c.x << ", " << count << " factors, loop " << nameOf(loop) << ": "
                    << got << " vs " << want.sum;
            }
            exactTaken += want.exactTaken;
            // Each term alone, from a sum that cancels its double part: what
            // is left is the term's last bits, so the order of the products,
            // which the sum of many terms mostly hides, shows.
            for (std::size_t k = 0; k < low.size(); k += 37) {
                const std::vector<ExtendedPair> one { low[k] };
                const double cancel = -referenceSteps(one, factors, 0.0).sum;
                const double lastBits = referenceSteps(one, factors, cancel).sum;
                for (const PairLoop loop : kLoops) {
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(serie::detail::sumPairBlockX87(
                                  &low[k], &low[k] + 1, factors.data(), count, cancel, loop)),
                        std::bit_cast<std::uint64_t>(lastBits))
                        << "X = " << c.x << ", " << count << " factors, term " << k << ", loop "
                        << nameOf(loop);
                }
            }
        }
    }
    // Otherwise the way to the exact step would go untested.
    EXPECT_GT(exactTaken, 0);
#endif
}

// Blocks of many stretches, where the adaptive loop changes its way on the
// way: terms that cancel against the sum from the start (most guesses
// wrong, so the exact loop takes over, and tries the guesses again later),
// terms that never do, and terms that stop cancelling as they shrink.
TEST(PairBlockX87, ChangesItsWayWithinABlockWithTheSameBits)
{
#ifndef SERIE_HAS_X87_PAIR_BLOCK
    GTEST_SKIP() << "the block is written for the x87 unit only";
#else
    for (const auto& [x, startingSum] :
        { std::pair { -0.9999999, -0.5 }, { 1.0000001, 0.0 }, { -0.999, -0.5 } }) {
        const serie::PowerTable powers(x);
        const std::vector<ExtendedPair> low = pairsOf(powers, 1, 40000, 1);
        for (const std::uint32_t count : { 0u, 3u, 7u, 8u }) {
            const std::vector<ExtendedPair> factors = pairsOf(powers, 5, count, 2);
            const Steps want = referenceSteps(low, factors, startingSum);
            for (const PairLoop loop : kLoops) {
                const double got = serie::detail::sumPairBlockX87(
                    low.data(), low.data() + low.size(), factors.data(), count, startingSum, loop);
                EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want.sum))
                    << "X = " << x << ", " << count << " factors, loop " << nameOf(loop);
            }
        }
    }
#endif
}

} // namespace
