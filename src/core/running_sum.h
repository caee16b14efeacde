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

namespace serie {

inline double addTerm(double sum, Extended term)
{
    const double next = roundToDouble(add(toExtended(sum), term));
    if (std::isinf(next)) [[unlikely]]
        throw Failure(FailureKind::FloatingPointOverflow);
    return next;
}

} // namespace serie
