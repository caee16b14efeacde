// An extended value kept as two doubles whose exact sum it is. Loading the
// ten-byte x87 format from memory is a microcoded sequence on some
// processors, slow enough to set the pace of a loop that does little else;
// a pair loads with two plain loads and one addition, which is exact because
// the sum is representable. Most values split that way: the high double is
// the value rounded to double, the low one the remaining 11 bits or fewer.
// Values beyond the double range, and values so small that their last bits
// fall below the smallest subnormal double, do not, and neither does -0
// (hi + lo gives +0): toPair says so, and such values stay as they are.
//
//   toPair(0.1L) -> { 0.1, 0.1L - 0.1 }   toPair(2^1024) -> no pair
#pragma once

#include "core/extended/extended.h"

#include <cmath>

namespace serie {

struct ExtendedPair {
    double high;
    double low;
};

inline Extended fromPair(const ExtendedPair& pair) noexcept
{
    return add(toExtended(pair.high), toExtended(pair.low));
}

// True, with `pair` filled in, when fromPair gives back exactly `value`.
inline bool toPair(Extended value, ExtendedPair& pair) noexcept
{
    const double high = extendedToDouble(value);
    if (!std::isfinite(high))
        return false;
    pair = { high, extendedToDouble(add(value, toExtended(-high))) };
    return identical(fromPair(pair), value);
}

} // namespace serie
