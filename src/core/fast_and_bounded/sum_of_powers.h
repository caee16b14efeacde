// The running sum X^1 + X^2 + ... + X^n, each power by power()'s
// products and each step by addTerm, with the same bits as the plain loop
// but much faster for large n.
//
// Exponents are taken in blocks that share all bits above the lowest few.
// X^i multiplies the squares of X for the set bits of i, lowest bit first;
// the product of the low bits is the same for every block, so it is made
// once, and within a block the remaining factors are the same for every
// term: no branch depends on the term, and consecutive terms are
// independent of each other, so only the running sum is a chain.
#pragma once

#include "core/fast_and_bounded/extended_pair.h"
#include "core/fast_and_bounded/pair_block_x87.h"
#include "core/power.h"
#include "core/running_sum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace serie::detail {

// Larger blocks leave fewer factors per term, but each entry of their table
// of low products costs about as much to make as a term. From 4096 terms on
// the table holds between a sixteenth and an eighth of them, and at most
// 2^16 entries (1 MiB), where it still sits in the cache.
inline unsigned lowBitsFor(std::uint32_t n) noexcept
{
    return std::clamp(static_cast<int>(std::bit_width(n)) - 4, 8, 16);
}

// The blocks of the sum itself. It reads its table in order, which the
// processor fetches ahead, so the table need not stay in the cache, and a
// larger one leaves fewer factors per term: from 2^14 steps on it holds
// between a sixty-fourth and a thirty-second of the steps, at most 2^18
// entries (4 MiB). A converging X takes steps only until its terms have
// fallen below 2^-64 of the first, after 64 ln 2 / -ln|X| of them, so the
// table is sized for twice that many: a sum that is over early does not
// make a large table first. Any size gives the same bits.
inline unsigned sumLowBitsFor(double x, std::uint32_t n) noexcept
{
    std::uint32_t steps = n;
    const double magnitude = std::fabs(x);
    if (magnitude < 1.0) {
        const double fallen = 64.0 * std::numbers::ln2 / -std::log(magnitude);
        if (fallen < n / 2.0)
            steps = static_cast<std::uint32_t>(fallen) * 2 + 1;
    }
    return std::clamp(static_cast<int>(std::bit_width(steps)) - 6, 8, 18);
}

// True when no term of magnitude up to `bound` can change `sum` any more:
// sum + term, rounded to 64 bits and then to double, gives sum back. For
// |X| < 1 every later term is at most the square that leads its block, so
// once that holds the rest of the sum is known.
inline bool cannotChange(double sum, Extended bound) noexcept
{
    if (sum == 0.0)
        return false;
    // |term| <= 2^(e - 60) keeps sum + term within a quarter of the gap to
    // the next double, even after the rounding to 64 bits.
    const double limit = std::ldexp(1.0, std::ilogb(sum) - 60);
    return std::fabs(extendedToDouble(bound)) * 2 + DBL_TRUE_MIN <= limit;
}

inline Extended load(const Extended& value) noexcept { return value; }
inline Extended load(const ExtendedPair& pair) noexcept { return fromPair(pair); }

// X^low for every low part of a block, by power()'s products in its order:
// the highest bit's product comes last. Kept as pairs when every one splits.
struct LowPowers {
    std::vector<ExtendedPair> pairs; // empty when some power does not split
    std::vector<Extended> values; // used only then

    LowPowers(const PowerTable& squares, std::uint32_t block)
        : pairs(block)
    {
        if (fill(squares, pairs))
            return;
        pairs = {};
        values.resize(block);
        fill(squares, values);
    }

private:
    static bool store(Extended value, ExtendedPair& to) noexcept { return toPair(value, to); }
    static bool store(Extended value, Extended& to) noexcept
    {
        to = value;
        return true;
    }

    template <class Value> static bool fill(const PowerTable& squares, std::vector<Value>& table)
    {
        Extended one = 1;
        if (!store(one, table[0]))
            return false;
        for (std::uint32_t low = 1; low < table.size(); ++low) {
            const auto top = static_cast<unsigned>(std::bit_width(low)) - 1;
            if (!store(multiply(load(table[low - (1u << top)]), squares.square(top)), table[low]))
                return false;
        }
        return true;
    }
};

// Steps first .. last, the terms lowPart[i & mask] times the block's
// factors. With the factor count fixed at compile time the products unroll
// and the factors can stay in registers (the x87 unit's stack is the
// exception: pair_block_x87.h does the commonest case there). Unchecked:
// returns an infinite or NaN sum when the double range was left on the way.
template <std::size_t Count, class Low, class Factor>
double sumBlock(const Low* lowPart, std::uint32_t mask, const Factor* blockFactors,
    std::size_t factorCount, std::uint32_t first, std::uint32_t last, double sum)
{
    std::array<Factor, Count == 0 ? 1 : Count> factors;
    for (std::size_t f = 0; f < Count; ++f)
        factors[f] = blockFactors[f];
    const Low* low = lowPart + (first & mask);
    for (std::uint32_t i = first;; ++i, ++low) {
        Extended term = load(*low);
        if constexpr (Count > 0) {
            for (std::size_t f = 0; f < Count; ++f)
                term = multiply(term, load(factors[f]));
        } else {
            for (std::size_t f = 0; f < factorCount; ++f)
                term = multiply(term, load(blockFactors[f]));
        }
        sum = addTermUnchecked(sum, term);
        if (i == last)
            return sum;
    }
}

template <class Low, class Factor>
double sumBlockOf(const Low* lowPart, std::uint32_t mask, const Factor* factors,
    std::size_t factorCount, std::uint32_t first, std::uint32_t last, double sum)
{
    switch (factorCount) {
    case 1:
        return sumBlock<1>(lowPart, mask, factors, 1, first, last, sum);
    case 2:
        return sumBlock<2>(lowPart, mask, factors, 2, first, last, sum);
    case 3:
        return sumBlock<3>(lowPart, mask, factors, 3, first, last, sum);
    case 4:
        return sumBlock<4>(lowPart, mask, factors, 4, first, last, sum);
    default: // the loop over a runtime count covers zero factors too
        return sumBlock<0>(lowPart, mask, factors, factorCount, first, last, sum);
    }
}

// The factors that every term of block `high` shares: the squares of X for
// the set bits of high, lowest first, and the same as pairs when every one
// of them splits.
struct BlockFactors {
    std::array<Extended, 32> values;
    std::array<ExtendedPair, 32> pairs;
    std::size_t count = 0;
    bool split = true;

    BlockFactors(const PowerTable& squares, std::uint32_t high, unsigned lowBits) noexcept
    {
        for (std::uint32_t bits = high, j = lowBits; bits != 0; bits >>= 1, ++j) {
            if (bits & 1u) {
                values[count] = squares.square(j);
                split = toPair(values[count], pairs[count]) && split;
                ++count;
            }
        }
    }
};

// Steps first .. last of one block, by the quickest loop that the kinds of
// its low powers and factors allow. Unchecked, as sumBlock.
inline double sumBlockOfPowers(const LowPowers& lowPowers, std::uint32_t mask,
    const BlockFactors& factors, std::uint32_t first, std::uint32_t last, double sum)
{
    if (lowPowers.pairs.empty())
        return sumBlockOf(
            lowPowers.values.data(), mask, factors.values.data(), factors.count, first, last, sum);
    if (!factors.split)
        return sumBlockOf(
            lowPowers.pairs.data(), mask, factors.values.data(), factors.count, first, last, sum);
#ifdef SERIE_HAS_X87_PAIR_BLOCK
    return sumPairBlockX87(lowPowers.pairs.data() + (first & mask),
        lowPowers.pairs.data() + (last & mask) + 1, factors.pairs.data(), factors.count, sum);
#else
    return sumBlockOf(
        lowPowers.pairs.data(), mask, factors.pairs.data(), factors.count, first, last, sum);
#endif
}

// Never gives up: the sum runs to step n.
struct RunToTheEnd {
    bool operator()() const noexcept { return false; }
};

// The sum of X^1 .. X^n. Throws
// Failure(FloatingPointOverflow) as addTerm does; the steps of the block in
// which the sum left the double range may have run on, unseen. `givenUp`
// is asked once a block (at most 65536 steps), so that a sum nobody waits
// for any more ends soon; what it then returns is a partial sum.
template <class GivenUp = RunToTheEnd>
double sumOfPowers(double x, std::uint32_t n, GivenUp givenUp = {})
{
    double sum = 0.0;
    std::uint32_t i = 1;
    if (std::fabs(x) == 1.0) {
        // Every product of 1 and -1 is exact, so every power is 1 or -1, and
        // every partial sum is a whole number far inside a double's 53 bits:
        // each step is exact, and the sum is known without taking them. Where
        // the terms cancel, an exact zero is +0, as the steps would give.
        return x > 0.0 ? static_cast<double>(n) : (n % 2 == 1 ? -1.0 : 0.0);
    }
    if (x != 0.0) { // zero terms leave +0 as it is
        const PowerTable squares(x);
        const unsigned lowBits = sumLowBitsFor(x, n);
        const std::uint32_t block = 1u << lowBits;
        const std::uint32_t mask = block - 1;
        const LowPowers lowPowers(squares, block);
        const bool converges = std::fabs(x) < 1.0;

        for (std::uint32_t high = 0; i <= n; ++high) {
            if (givenUp())
                return sum;
            if (converges && high > 0
                && cannotChange(sum, squares.square(lowBits + std::bit_width(high) - 1)))
                break;
            const auto last = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(n, (std::uint64_t { high } + 1) * block - 1));
            sum = sumBlockOfPowers(
                lowPowers, mask, BlockFactors(squares, high, lowBits), i, last, sum);
            // Past the double range the sum stays infinite or NaN: checking
            // once a block finds the overflow all the same.
            throwIfOverflowed(sum);
            i = last + 1;
        }
    }
    return sum;
}

} // namespace serie::detail
