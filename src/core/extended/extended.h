// The extended format that every power and every sum step is computed in:
// a 64-bit significand, a 15-bit exponent, round to nearest, ties to even.
// On x86-64 that is exactly `long double` (the x87 format), the fastest way
// to it. Elsewhere long double is another format (a 128-bit quad on aarch64
// and s390x, a plain double on 32-bit ARM) that would silently change
// digits, so there the core computes with SoftExtended, which gives the x87
// bits on any processor. i386 takes SoftExtended too, although its long
// double is the x87 format: its compilers keep doubles in x87 registers
// with excess precision and round them to double only when they happen to
// be stored, while SoftExtended's extendedToDouble rounds exactly where the
// calculation says. Defining SERIE_PORTABLE_EXTENDED (the CMake option of
// that name) takes SoftExtended on x86-64 too, so that it can be tested
// against the x87 unit.
//
// The rest of the core touches the format only through toExtended, multiply,
// add and extendedToDouble. For tests: identical(a, b) compares encodings, and
// where long double is the x87 format toLongDouble and fromLongDouble carry
// the same bits to and from long double, whichever type the build selected.
#pragma once

#include <cmath>
#include <cstring>
#include <limits>

#if defined(__x86_64__) && !defined(SERIE_PORTABLE_EXTENDED)
#define SERIE_EXTENDED_IS_LONG_DOUBLE 1
#else
#include "core/extended/soft_extended.h"
#endif

namespace serie {

#ifdef SERIE_EXTENDED_IS_LONG_DOUBLE

static_assert(std::numeric_limits<long double>::digits == 64
        && std::numeric_limits<long double>::max_exponent == 16384,
    "serie needs long double to be the x87 80-bit extended format");

using Extended = long double;

inline Extended toExtended(double x) noexcept { return x; }
inline Extended multiply(Extended a, Extended b) noexcept { return a * b; }
inline Extended add(Extended a, Extended b) noexcept { return a + b; }

// Rounds to the nearest double, ties to even. Overflow gives an infinity:
// callers check, because a silent infinity must never reach a text.
inline double extendedToDouble(Extended x) noexcept { return static_cast<double>(x); }

// The x87 format's ten bytes; the rest of a long double is padding.
inline bool identical(Extended a, Extended b) noexcept { return std::memcmp(&a, &b, 10) == 0; }

inline long double toLongDouble(Extended x) noexcept { return x; }
inline Extended fromLongDouble(long double x) noexcept { return x; }

#else

// multiply, add and extendedToDouble (overflow to an infinity, which callers
// check) come with SoftExtended.
using Extended = SoftExtended;

inline Extended toExtended(double x) noexcept { return SoftExtended(x); }

// identical and, where long double is the x87 format, toLongDouble come
// with SoftExtended too.
#ifdef SERIE_LONG_DOUBLE_IS_X87
inline Extended fromLongDouble(long double x) noexcept { return softExtendedFromLongDouble(x); }
#endif

#endif

} // namespace serie
