// One step of the running sum: sum + term added in the extended format
// (rounded to a 64-bit significand), then rounded to double (ties to even).
// A double that would be infinite, a magnitude of 2^1024 - 2^970 or more,
// throws Failure(FloatingPointOverflow): no infinity ever leaves this step.
//
//   addTerm(-5.99e307, 2^1024) -> about 1.198e308 (the term alone is beyond double)
//   addTerm(DBL_MAX, DBL_MAX)  -> throws "Floating point overflow"
//
// addTermUnchecked is the same step without the check: a sum beyond the
// double range comes out infinite, and every later step keeps it infinite or
// NaN, so a loop can check once, with throwIfOverflowed, after many steps.
//
// addTerm is the definition each step of the fast sum is held to; the fast
// sum itself (fast_and_bounded/sum_of_powers.h) takes addTermUnchecked and
// checks once a block. tests/core/series_reference_test.cpp checks the
// evaluation bit for bit, overflow step included, against a plain loop of
// power() and addTermUnchecked() that stops at the first sum beyond double,
// the step addTerm would refuse.
#pragma once

#include "core/extended/extended.h"
#include "core/failure.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace serie {

namespace detail {
// The rare way out of the sum step, kept out of line so that it stays a
// branch: a conditional move would chain every step to the slow addition.
[[gnu::noinline, gnu::cold]] double takeExact(double exact) noexcept;
[[noreturn, gnu::cold]] void throwOverflow();
} // namespace detail

inline double addTermUnchecked(double sum, Extended term) noexcept
{
#if !defined(SERIE_EXTENDED_IS_LONG_DOUBLE) || FLT_EVAL_METHOD != 0
    // The portable type's addition: its term's products cost some 70 ns,
    // so the step's own latency (about 13 ns) hides behind them, and the
    // exact step alone is about 4% quicker than guessing it by a double
    // addition, whichever way the terms fall: no branch to go wrong where
    // the terms cancel. Where double arithmetic carries excess precision
    // (the x87 unit of i386, which takes the portable type too), a double
    // addition is not rounded to double until the compiler happens to store
    // it, so a guess could hand on more bits than a double has anyway.
    return extendedToDouble(add(toExtended(sum), term));
#else
    // The x87 unit's extended addition decides. A plain double addition of
    // the term rounded to double almost always gives the same bits, and is
    // quick: when the two agree, as the branch predicts, the next step goes
    // on from the quick one and nothing waits for the trip through the
    // extended format, which then only costs throughput, never latency.
    double chained = sum;
    // The x87 unit reads the sum from memory; without this the compiler
    // lets the double addition read the same stored copy, and the chain
    // then waits for a store and a load at every step.
    asm("" : "+x"(chained));
    const double quick = chained + extendedToDouble(term);
    const double exact = extendedToDouble(add(toExtended(sum), term));
    if (std::bit_cast<std::uint64_t>(quick) != std::bit_cast<std::uint64_t>(exact)) [[unlikely]]
        return detail::takeExact(exact);
    return quick;
#endif
}

inline void throwIfOverflowed(double sum)
{
    if (!std::isfinite(sum)) [[unlikely]]
        detail::throwOverflow();
}

inline double addTerm(double sum, Extended term)
{
    const double next = addTermUnchecked(sum, term);
    throwIfOverflowed(next);
    return next;
}

} // namespace serie
