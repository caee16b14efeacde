// Shared by the tests of the portable extended type: exact construction of
// operands, comparison by encoding, readable printing, and the bridge to the
// x87 unit that serves as the reference where there is one.
#pragma once

#include "core/extended/soft_extended.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

// i386 included: its doubles go through the x87 unit too, but the results
// here are taken from memory, rounded once where they are stored.
#ifdef SERIE_LONG_DOUBLE_IS_X87
#define SERIE_TEST_HAS_X87 1
static_assert(std::numeric_limits<long double>::digits == 64);
#endif

namespace serie::test {

// sig x 2^pow2, exactly. Refuses (throws) a value the format cannot hold
// exactly, so that a table row never means something other than it says.
inline SoftExtended exact(std::uint64_t sig, int pow2, bool negative = false)
{
    if (sig == 0)
        return SoftExtended::fromFields(negative, 0, 0);
    const int lead = std::countl_zero(sig);
    sig <<= lead;
    pow2 -= lead;
    // sig now has its leading one at bit 63: value = sig x 2^(field - bias - 63).
    int field = pow2 + SoftExtended::kExponentBias + 63;
    if (field >= SoftExtended::kMaxExponentField)
        throw std::range_error("beyond the extended range");
    if (field < 1) {
        const int shift = 1 - field;
        if (shift >= 64 || (sig & ((std::uint64_t { 1 } << shift) - 1)) != 0)
            throw std::range_error("not exact as an extended subnormal");
        sig >>= shift;
        field = 0;
    }
    return SoftExtended::fromFields(negative, static_cast<std::uint16_t>(field), sig);
}

inline SoftExtended negated(SoftExtended x)
{
    return SoftExtended::fromFields(!x.negative(), x.exponentField(), x.significand());
}

inline constexpr std::uint64_t kAllOnes = ~std::uint64_t { 0 };
inline const SoftExtended kOne = exact(1, 0);
inline const SoftExtended kMinSubnormal = exact(1, -16445);
inline const SoftExtended kMinNormal = exact(1, -16382);
inline const SoftExtended kMaxFinite = exact(kAllOnes, 16384 - 64);
inline const SoftExtended kInfinity
    = SoftExtended::fromFields(false, SoftExtended::kMaxExponentField, SoftExtended::kIntegerBit);

// The encoding, compared whole: the sign of a zero and the payload of a NaN
// count.
struct Encoding {
    bool negative;
    std::uint16_t exponentField;
    std::uint64_t significand;
    friend bool operator==(const Encoding&, const Encoding&) = default;
};

inline Encoding encoding(SoftExtended x)
{
    return { x.negative(), x.exponentField(), x.significand() };
}

inline std::string describe(SoftExtended x)
{
    std::ostringstream out;
    out << (x.negative() ? "-" : "+") << "{field 0x" << std::hex << x.exponentField() << ", sig 0x"
        << std::setw(16) << std::setfill('0') << x.significand() << "}";
    if (x.exponentField() != SoftExtended::kMaxExponentField && x.significand() != 0) {
        // sig x 2^(field - bias - 63), subnormals at the scale of field 1.
        const int field = x.exponentField() == 0 ? 1 : x.exponentField();
        out << std::dec << " = 0x" << std::hex << x.significand() << "p" << std::dec
            << (field - SoftExtended::kExponentBias - 63);
    }
    return out.str();
}

inline std::string describe(double x)
{
    std::ostringstream out;
    out << std::hexfloat << x << " (bits 0x" << std::hex << std::bit_cast<std::uint64_t>(x) << ")";
    return out.str();
}

inline void PrintTo(const Encoding& e, std::ostream* out)
{
    *out << describe(SoftExtended::fromFields(e.negative, e.exponentField, e.significand));
}

inline std::uint64_t doubleBits(double x) { return std::bit_cast<std::uint64_t>(x); }

#ifdef SERIE_TEST_HAS_X87

inline SoftExtended fromLongDouble(long double x) { return softExtendedFromLongDouble(x); }

// The reference results. volatile keeps the compiler from folding or
// contracting: each is one x87 instruction on values from memory.
inline SoftExtended x87Multiply(SoftExtended a, SoftExtended b)
{
    volatile long double x = toLongDouble(a);
    volatile long double y = toLongDouble(b);
    return fromLongDouble(x * y);
}

inline SoftExtended x87Add(SoftExtended a, SoftExtended b)
{
    volatile long double x = toLongDouble(a);
    volatile long double y = toLongDouble(b);
    return fromLongDouble(x + y);
}

inline double x87ToDouble(SoftExtended a)
{
    volatile long double x = toLongDouble(a);
    return static_cast<double>(x);
}

inline SoftExtended x87FromDouble(double d)
{
    volatile double x = d;
    return fromLongDouble(static_cast<long double>(x));
}

#endif

} // namespace serie::test
