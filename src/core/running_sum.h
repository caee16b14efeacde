// One step of the running sum: sum + term added in the extended format
// (rounded to a 64-bit significand), then rounded to double (ties to even).
// A double that would be infinite, a magnitude of 2^1024 - 2^970 or more,
// throws Failure(FloatingPointOverflow): no infinity ever leaves this step.
//
//   addTerm(-5.99e307, 2^1024) -> about 1.198e308 (the term alone is beyond double)
//   addTerm(DBL_MAX, DBL_MAX)  -> throws "Floating point overflow"
#pragma once

#include "extended.h"
#include "failure.h"

#include <bit>
#include <cstdint>

namespace serie {

namespace detail {
// The rare way out of addTerm, kept out of line so that it stays a branch.
[[gnu::noinline, gnu::cold]] double settleSum(double exact);
} // namespace detail

inline double addTerm(double sum, Extended term)
{
    // The extended addition decides. A plain double addition of the term
    // rounded to double almost always gives the same bits, and is quick:
    // when the two agree, as the branch predicts, the next step goes on from
    // the quick one and nothing waits for the trip through the extended
    // format, which then only costs throughput, never latency.
    const double quick = sum + roundToDouble(term);
    const double exact = roundToDouble(add(toExtended(sum), term));
    if (std::bit_cast<std::uint64_t>(quick) != std::bit_cast<std::uint64_t>(exact)
        || std::isinf(exact)) [[unlikely]]
        return detail::settleSum(exact);
    return quick;
}

} // namespace serie
