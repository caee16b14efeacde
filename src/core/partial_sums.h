// The steps of the sum: the partial sums S_k = X^1 + ... + X^k for k = 1..n,
// each the double that the sum Label4 shows the last of holds after step k
// (power.h's products, running_sum.h's step), bit for bit.
//
//   forEachPartialSum(0.5, 3, visit)  -> visit(1, 0.5), visit(2, 0.75), visit(3, 0.875)
//   forEachPartialSum(-1, 4, visit)   -> visit(1, -1), visit(2, +0), visit(3, -1), visit(4, +0)
//   forEachPartialSum(2, 1023, visit) -> visit(1, 2) ... visit(1022, 2^1023 - 2),
//                                        then throws Failure "Floating point overflow"
//
// The powers are taken in the blocks of the fast sum
// (fast_and_bounded/sum_of_powers.h): its table of low products, and the
// squares for the bits above them, multiplied in power()'s order. The sum
// itself keeps its own loops, which hand out only the last sum; this pass
// visits every step, so it costs a few nanoseconds a step more. Once a
// converging sum cannot change any more, the later steps are visited with
// that sum without being taken, as the fast sum skips them.
#pragma once

#include "core/fast_and_bounded/sum_of_powers.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace serie {

// visit(k, S_k) for k = 1..n in order, x finite, n in 1..2147483647.
// `givenUp` is asked once a block (at most 65536 steps); when it says true
// the pass ends there and returns false. Throws
// Failure(FloatingPointOverflow) at the first step whose sum is beyond the
// double range, which is never visited.
template <class Visit, class GivenUp = detail::RunToTheEnd>
bool forEachPartialSum(double x, std::uint32_t n, Visit&& visit, GivenUp givenUp = {})
{
    const PowerTable squares(x);
    const unsigned lowBits = detail::lowBitsFor(n);
    const std::uint32_t block = 1u << lowBits;
    const std::uint32_t mask = block - 1;
    const detail::LowPowers low(squares, block);
    const bool converges = std::fabs(x) < 1.0;
    double sum = 0.0;
    std::uint32_t k = 1;
    for (std::uint32_t high = 0; k <= n; ++high) {
        if (givenUp())
            return false;
        const auto last = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(n, (std::uint64_t { high } + 1) * block - 1));
        if (converges && high > 0
            && detail::cannotChange(sum, squares.square(lowBits + std::bit_width(high) - 1))) {
            for (; k <= last; ++k)
                visit(k, sum);
            continue;
        }
        // The factors as pairs of doubles where they split, as the fast sum
        // keeps them: loading the 80-bit format is slow on some processors.
        const detail::BlockFactors factors(squares, high, lowBits);
        const auto steps = [&](const auto* factor) {
            for (; k <= last; ++k) {
                Extended term
                    = low.pairs.empty() ? low.values[k & mask] : fromPair(low.pairs[k & mask]);
                for (std::size_t f = 0; f < factors.count; ++f)
                    term = multiply(term, detail::load(factor[f]));
                sum = addTerm(sum, term);
                visit(k, sum);
            }
        };
        if (factors.split)
            steps(factors.pairs.data());
        else
            steps(factors.values.data());
    }
    return true;
}

// The least and the greatest partial sum of the steps first..last, and
// where each was first reached.
struct EnvelopeColumn {
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t leastStep;
    std::uint32_t greatestStep;
    double least;
    double greatest;
};

struct SumEnvelope {
    std::vector<EnvelopeColumn> columns;
    double lastSum; // S_n, the sum Label4 shows
};

// The partial sums of X^1 .. X^n gathered, in one pass, into min(columns, n)
// columns of consecutive steps, as even as whole steps allow: column c holds
// steps floor(c n / W) + 1 .. floor((c + 1) n / W). The memory is that of
// the columns, whatever n.
//
//   sumEnvelope(-1, 4, 2)   -> { {1, 2, 1, 2, -1, 0}, {3, 4, 3, 4, -1, 0} }, lastSum +0
//   sumEnvelope(0.5, 2, 10) -> { {1, 1, 1, 1, 0.5, 0.5}, {2, 2, 2, 2, 0.75, 0.75} }
//
// columns >= 1. Returns nullopt when `givenUp` (asked once a block) said
// true; throws as forEachPartialSum does.
std::optional<SumEnvelope> sumEnvelope(
    double x, std::uint32_t n, std::uint32_t columns,
    const std::function<bool()>& givenUp = [] { return false; });

// The partial sums as lines "k S_k\n", S_k the shortest text that reads back
// as the same double, with "." whatever the locale ("1 0.5", "2 -1e+300",
// "4 0"), handed to `write` in blocks of whole lines of at most 256 KiB
// through one buffer, whatever n.
//
//   streamPartialSums(0.5, 3, write) -> write("1 0.5\n2 0.75\n3 0.875\n")
//
// An overflow throws Failure(FloatingPointOverflow) before any block: one
// that X and n make certain at once (overflow_bound.h), and in the narrow
// band where only the steps can tell, after a pass that only sums. A false
// return from `write` ends the stream and returns false.
bool streamPartialSums(
    double x, std::uint32_t n, const std::function<bool(std::string_view)>& write);

} // namespace serie
