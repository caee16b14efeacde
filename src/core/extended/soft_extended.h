// The x87 80-bit extended format computed with integer arithmetic only, so
// that every processor gives the bits an x87 unit gives: a 64-bit significand
// with an explicit integer bit, a 15-bit exponent biased by 16383, a sign.
//
// Values are stored in the x87 encoding itself (exponent field 0: subnormal
// or zero, integer bit clear; 0x7FFF: infinity or NaN). Every result is the
// exact result rounded once to nearest, ties to even, as an x87 unit with
// 64-bit precision control and all exceptions masked produces it:
//
//   multiply(1 + 2^-32, 1 + 2^-32) -> 1 + 2^-31 (the 2^-64 is a tie, kept even)
//   add(2^64, 1) -> 2^64                 add(x, -x) -> +0    add(-0, -0) -> -0
//   multiply(2^-16000, 2^-400) -> 2^-16400, subnormal, exact
//   multiply(2^16000, 2^400) -> +infinity (overflow; the caller checks)
//   extendedToDouble(1 + 2^-53) -> 1.0      extendedToDouble(2^1024 - 2^970) -> +infinity
//   extendedToDouble(2^-1075 + 2^-1140) -> 2^-1074 (double subnormal)
//
// Overflow gives an infinity and underflow a subnormal or a signed zero,
// quietly: no flag, no trap, no exception. Infinities and NaNs are accepted
// as operands and give what the x87 unit gives (0 x infinity and
// infinity - infinity give its "indefinite" NaN), but the program itself
// never produces a NaN. Never allocates, never throws, thread-safe.
#pragma once

#include "core/extended/wide_integer.h"

#include <bit>
#include <cstdint>

namespace serie {

class SoftExtended {
public:
    static constexpr int kExponentBias = 16383;
    static constexpr std::uint16_t kMaxExponentField = 0x7FFF;
    static constexpr std::uint64_t kIntegerBit = std::uint64_t { 1 } << 63;

    // +0.
    constexpr SoftExtended() noexcept = default;

    // Exact: every double is an extended value. Not explicit, so that an
    // integer constant initialises it as it initialises a long double.
    constexpr SoftExtended(double x) noexcept;
    constexpr SoftExtended(int x) noexcept
        : SoftExtended(static_cast<double>(x))
    {
    }
    // A long double would be narrowed to double on the way in without a
    // word; where it is the x87 format, softExtendedFromLongDouble keeps
    // every bit.
    SoftExtended(long double) = delete;

    // The raw fields, as the x87 unit stores them in memory.
    static constexpr SoftExtended fromFields(
        bool negative, std::uint16_t exponentField, std::uint64_t significand) noexcept
    {
        SoftExtended e;
        e.significand_ = significand;
        e.signExponent_ = static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | exponentField);
        return e;
    }

    constexpr bool negative() const noexcept { return (signExponent_ & 0x8000u) != 0; }
    constexpr std::uint16_t exponentField() const noexcept { return signExponent_ & 0x7FFFu; }
    constexpr std::uint64_t significand() const noexcept { return significand_; }

    constexpr bool isInfinity() const noexcept
    {
        return exponentField() == kMaxExponentField && significand_ == kIntegerBit;
    }
    constexpr bool isNaN() const noexcept
    {
        return exponentField() == kMaxExponentField && significand_ != kIntegerBit;
    }

private:
    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

inline SoftExtended multiply(SoftExtended a, SoftExtended b) noexcept;
inline SoftExtended add(SoftExtended a, SoftExtended b) noexcept;

// To the nearest double, ties to even, subnormal doubles included; a
// magnitude of 2^1024 - 2^970 or more gives an infinity of the same sign.
inline double extendedToDouble(SoftExtended x) noexcept;

// The same encoding, sign, exponent and significand; unlike a numeric
// comparison it tells -0 from +0. For checking results bit for bit.
constexpr bool identical(SoftExtended a, SoftExtended b) noexcept
{
    return a.negative() == b.negative() && a.exponentField() == b.exponentField()
        && a.significand() == b.significand();
}

#if defined(__x86_64__) || defined(__i386__)
#define SERIE_LONG_DOUBLE_IS_X87 1
#endif

#ifdef SERIE_LONG_DOUBLE_IS_X87
// Where long double is the x87 format (x86-64, i386): the same ten bytes,
// both ways, so that tests can put the x87 unit and models computed in long
// double beside it.
long double toLongDouble(SoftExtended x) noexcept;
SoftExtended softExtendedFromLongDouble(long double x) noexcept;
#endif

constexpr SoftExtended::SoftExtended(double x) noexcept
{
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const bool negative = (bits >> 63) != 0;
    const auto exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t { 1 } << 52) - 1);
    // Double exponent field e maps to e - 1023 + 16383 for normal numbers.
    constexpr int kRebias = kExponentBias - 1023;
    if (exponent == 0x7FF) {
        // Infinity, or a NaN made quiet as the x87 unit loads it.
        const std::uint64_t nanBits = fraction == 0 ? 0 : (fraction << 11) | (kIntegerBit >> 1);
        *this = fromFields(negative, kMaxExponentField, kIntegerBit | nanBits);
    } else if (exponent != 0) {
        *this = fromFields(negative, static_cast<std::uint16_t>(exponent + kRebias),
            kIntegerBit | (fraction << 11));
    } else if (fraction == 0) {
        *this = fromFields(negative, 0, 0);
    } else {
        // A subnormal double is a normal extended value: shift its leading
        // one up to the integer bit and lower the exponent by as much.
        const int shift = std::countl_zero(fraction);
        *this = fromFields(
            negative, static_cast<std::uint16_t>(1 + kRebias + 11 - shift), fraction << shift);
    }
}

// Below: the operations inline, because every term of a series goes
// through several of them. Operands and results in the normal range take
// the short way here; zeros, subnormals, overflow, infinities and NaNs go to
// the general versions in soft_extended.cpp, which handle every case.
namespace soft_extended_detail {

using Wide = Wide128;
inline constexpr std::uint64_t kHalf = std::uint64_t { 1 } << 63;

SoftExtended multiplyGeneral(SoftExtended a, SoftExtended b) noexcept;
SoftExtended addGeneral(SoftExtended a, SoftExtended b) noexcept;
double roundToDoubleGeneral(SoftExtended x) noexcept;

// A finite, non-zero, normalised value: exponent field 1..0x7FFE with the
// integer bit set.
inline bool isNormal(SoftExtended x) noexcept
{
    return static_cast<unsigned>(x.exponentField()) - 1u < 0x7FFEu
        && (x.significand() & SoftExtended::kIntegerBit) != 0;
}

// Shifts right, folding every bit shifted out into the lowest bit: the
// rounding only needs to know that something non-zero was there, and
// the lowest bit lies far below the rounding position.
inline Wide shiftRightSticky(Wide m, int count) noexcept
{
    if (count <= 0)
        return m;
    if (count >= 128)
        return Wide(0, m.isZero() ? 0 : 1);
    const bool lost = !(m << (128 - count)).isZero();
    const Wide kept = m >> count;
    return Wide(kept.high(), kept.low() | (lost ? 1 : 0));
}

// Rounds (m / 2^64) x 2^(exponent - bias - 63), m with its leading one at
// bit 127, to 64 bits, when the result is certainly normal: exponent in
// 1..0x7FFD, so that even a carry of the rounding stays in range.
inline bool roundNormal(bool negative, int exponent, Wide m, SoftExtended& result) noexcept
{
    if (static_cast<unsigned>(exponent) - 1u >= 0x7FFDu)
        return false;
    auto significand = m.high();
    const std::uint64_t rest = m.low();
    if (rest > kHalf || (rest == kHalf && (significand & 1) != 0)) {
        if (++significand == 0) {
            significand = SoftExtended::kIntegerBit;
            ++exponent;
        }
    }
    result = SoftExtended::fromFields(negative, static_cast<std::uint16_t>(exponent), significand);
    return true;
}

} // namespace soft_extended_detail

inline SoftExtended multiply(SoftExtended a, SoftExtended b) noexcept
{
    using namespace soft_extended_detail;
    if (isNormal(a) && isNormal(b)) [[likely]] {
        // Both significands in [2^63, 2^64): the exact product has its
        // leading one at bit 126 or 127.
        Wide product = Wide::product(a.significand(), b.significand());
        int exponent = a.exponentField() + b.exponentField() - SoftExtended::kExponentBias;
        if ((product.high() >> 63) != 0)
            ++exponent;
        else
            product = product << 1;
        SoftExtended result;
        if (roundNormal(a.negative() != b.negative(), exponent, product, result))
            return result;
    }
    return multiplyGeneral(a, b);
}

inline SoftExtended add(SoftExtended a, SoftExtended b) noexcept
{
    using namespace soft_extended_detail;
    if (isNormal(a) && isNormal(b)) [[likely]] {
        const bool aSmaller = a.exponentField() != b.exponentField()
            ? a.exponentField() < b.exponentField()
            : a.significand() < b.significand();
        const SoftExtended large = aSmaller ? b : a;
        const SoftExtended small = aSmaller ? a : b;
        // The larger significand at bits 126..63 leaves a bit for the carry
        // and 63 bits below for the smaller one's shifted-out part;
        // cancellation of more than one bit only happens when nothing was
        // shifted out.
        const Wide ml = Wide(0, large.significand()) << 63;
        const Wide ms = shiftRightSticky(
            Wide(0, small.significand()) << 63, large.exponentField() - small.exponentField());
        const Wide sum = large.negative() == small.negative() ? ml + ms : ml - ms;
        if (!sum.isZero()) {
            const int shift = sum.countLeadingZeros();
            SoftExtended result;
            if (roundNormal(
                    large.negative(), large.exponentField() + 1 - shift, sum << shift, result))
                return result;
        }
    }
    return addGeneral(a, b);
}

inline double extendedToDouble(SoftExtended x) noexcept
{
    using namespace soft_extended_detail;
    // Double exponent field of a normal extended value; 1..0x7FE is the
    // normal double range, where 53 of the 64 bits stay.
    const int exponent = x.exponentField() - SoftExtended::kExponentBias + 1023;
    if (static_cast<unsigned>(exponent) - 1u < 0x7FEu
        && (x.significand() & SoftExtended::kIntegerBit) != 0) [[likely]] {
        std::uint64_t kept = x.significand() >> 11;
        const std::uint64_t rest = x.significand() & 0x7FF;
        if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0))
            ++kept;
        // The kept bits include the leading one: a carry of the rounding
        // moves into the exponent, up to infinity past the largest double.
        const std::uint64_t sign = x.negative() ? std::uint64_t { 1 } << 63 : 0;
        return std::bit_cast<double>(
            sign | ((static_cast<std::uint64_t>(exponent - 1) << 52) + kept));
    }
    return roundToDoubleGeneral(x);
}

} // namespace serie
