// The extended format that every power and every sum step is computed in:
// a 64-bit significand, a 15-bit exponent, round to nearest, ties to even.
// On x86-64 that is exactly `long double` (the x87 format); the build refuses
// any other target rather than silently producing different digits.
#pragma once

#include <cmath>
#include <limits>

namespace serie {

static_assert(std::numeric_limits<long double>::digits == 64
        && std::numeric_limits<long double>::max_exponent == 16384,
    "serie needs long double to be the x87 80-bit extended format");

using Extended = long double;

inline Extended toExtended(double x) noexcept { return x; }
inline Extended multiply(Extended a, Extended b) noexcept { return a * b; }
inline Extended add(Extended a, Extended b) noexcept { return a + b; }

// Rounds to the nearest double, ties to even. Overflow gives an infinity:
// callers check, because a silent infinity must never reach a text.
inline double roundToDouble(Extended x) noexcept { return static_cast<double>(x); }

} // namespace serie
