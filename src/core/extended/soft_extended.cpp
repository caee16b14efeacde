#include "core/extended/soft_extended.h"

#include <cstring>
#include <utility>

namespace serie {
namespace {

using soft_extended_detail::kHalf;
using soft_extended_detail::shiftRightSticky;
using soft_extended_detail::Wide;

constexpr std::uint64_t kQuietBit = SoftExtended::kIntegerBit >> 1;

// What the x87 unit returns for an invalid operation with masked traps.
constexpr SoftExtended kIndefinite = SoftExtended::fromFields(
    true, SoftExtended::kMaxExponentField, SoftExtended::kIntegerBit | kQuietBit);

// A finite value as significand x 2^(exponent - bias - 63). Subnormals
// take exponent 1, the scale their encoding stands for, so that one
// formula serves both kinds.
struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

Unpacked unpack(SoftExtended x) noexcept
{
    const int field = x.exponentField();
    return { x.negative(), field == 0 ? 1 : field, x.significand() };
}

SoftExtended zero(bool negative) noexcept { return SoftExtended::fromFields(negative, 0, 0); }

SoftExtended infinity(bool negative) noexcept
{
    return SoftExtended::fromFields(
        negative, SoftExtended::kMaxExponentField, SoftExtended::kIntegerBit);
}

// Rounds to 64 bits the value (m / 2^64) x 2^(exponent - bias - 63),
// where m has its leading one at bit 127. Below the normal range the
// value is first brought to the subnormal scale, so that it is rounded
// once, at the subnormal's last place.
SoftExtended roundAndPack(bool negative, int exponent, Wide m) noexcept
{
    if (exponent <= 0) {
        m = shiftRightSticky(m, 1 - exponent);
        exponent = 0;
    }
    auto significand = m.high();
    const std::uint64_t rest = m.low();
    if (rest > kHalf || (rest == kHalf && (significand & 1) != 0)) {
        ++significand;
        if (significand == 0) {
            significand = SoftExtended::kIntegerBit;
            ++exponent;
        }
    }
    // A subnormal that rounded up to the integer bit is the smallest normal.
    if (exponent == 0 && (significand & SoftExtended::kIntegerBit) != 0)
        exponent = 1;
    if (exponent >= SoftExtended::kMaxExponentField)
        return infinity(negative);
    return SoftExtended::fromFields(negative, static_cast<std::uint16_t>(exponent), significand);
}

SoftExtended normalizeAndPack(bool negative, int exponent, Wide m) noexcept
{
    const int shift = m.countLeadingZeros();
    return roundAndPack(negative, exponent - shift, m << shift);
}

SoftExtended quieted(SoftExtended nan) noexcept
{
    return SoftExtended::fromFields(
        nan.negative(), nan.exponentField(), nan.significand() | kQuietBit);
}

bool isSignaling(SoftExtended x) noexcept
{
    return x.isNaN() && (x.significand() & kQuietBit) == 0;
}

// The x87 rules: a single NaN operand comes back made quiet; of a quiet and
// a signaling one, the quiet one; of two alike, the one with the larger
// significand.
SoftExtended propagateNaN(SoftExtended a, SoftExtended b) noexcept
{
    if (!b.isNaN())
        return quieted(a);
    if (!a.isNaN())
        return quieted(b);
    if (isSignaling(a) != isSignaling(b))
        return isSignaling(a) ? b : a;
    if (a.significand() != b.significand())
        return quieted(a.significand() > b.significand() ? a : b);
    return quieted(a.negative() ? b : a);
}

bool isSpecial(SoftExtended x) noexcept
{
    return x.exponentField() == SoftExtended::kMaxExponentField;
}

SoftExtended multiplySpecial(SoftExtended a, SoftExtended b) noexcept
{
    if (a.isNaN() || b.isNaN())
        return propagateNaN(a, b);
    if (a.significand() == 0 || b.significand() == 0)
        return kIndefinite; // infinity x 0
    return infinity(a.negative() != b.negative());
}

SoftExtended addSpecial(SoftExtended a, SoftExtended b) noexcept
{
    if (a.isNaN() || b.isNaN())
        return propagateNaN(a, b);
    if (a.isInfinity() && b.isInfinity() && a.negative() != b.negative())
        return kIndefinite;
    return a.isInfinity() ? a : b;
}

bool magnitudeBelow(const Unpacked& a, const Unpacked& b) noexcept
{
    return a.exponent != b.exponent ? a.exponent < b.exponent : a.significand < b.significand;
}

} // namespace

SoftExtended soft_extended_detail::multiplyGeneral(SoftExtended a, SoftExtended b) noexcept
{
    if (isSpecial(a) || isSpecial(b)) [[unlikely]]
        return multiplySpecial(a, b);
    const Unpacked ua = unpack(a);
    const Unpacked ub = unpack(b);
    const bool negative = ua.negative != ub.negative;
    if (ua.significand == 0 || ub.significand == 0)
        return zero(negative);
    // The product of the significands is exact in 128 bits, scaled by
    // 2^(ea + eb - 2 bias - 126); with its leading one moved to bit 127 that
    // is the form roundAndPack takes with exponent ea + eb - bias + 1.
    const Wide product = Wide::product(ua.significand, ub.significand);
    return normalizeAndPack(
        negative, ua.exponent + ub.exponent - SoftExtended::kExponentBias + 1, product);
}

SoftExtended soft_extended_detail::addGeneral(SoftExtended a, SoftExtended b) noexcept
{
    if (isSpecial(a) || isSpecial(b)) [[unlikely]]
        return addSpecial(a, b);
    Unpacked large = unpack(a);
    Unpacked small = unpack(b);
    if (magnitudeBelow(large, small))
        std::swap(large, small);
    if (large.significand == 0) // both zero: -0 only from -0 + -0
        return zero(large.negative && small.negative);
    // The larger significand at bits 126..63 leaves a bit for the carry and
    // 63 bits below for the smaller one's shifted-out part; cancellation of
    // more than one bit only happens when nothing was shifted out.
    const Wide ml = Wide(0, large.significand) << 63;
    const Wide ms
        = shiftRightSticky(Wide(0, small.significand) << 63, large.exponent - small.exponent);
    const Wide sum = large.negative == small.negative ? ml + ms : ml - ms;
    if (sum.isZero())
        return zero(false);
    return normalizeAndPack(large.negative, large.exponent + 1, sum);
}

double soft_extended_detail::roundToDoubleGeneral(SoftExtended x) noexcept
{
    const std::uint64_t sign = x.negative() ? std::uint64_t { 1 } << 63 : 0;
    constexpr std::uint64_t kFractionMask = (std::uint64_t { 1 } << 52) - 1;
    constexpr std::uint64_t kInfinityBits = std::uint64_t { 0x7FF } << 52;
    if (isSpecial(x)) [[unlikely]] {
        // A NaN keeps the top of its significand, as the x87 store does.
        const std::uint64_t payload
            = x.isNaN() ? ((x.significand() | kQuietBit) >> 11) & kFractionMask : 0;
        return std::bit_cast<double>(sign | kInfinityBits | payload);
    }
    const Unpacked u = unpack(x);
    if (u.significand == 0)
        return std::bit_cast<double>(sign);
    const int shift = std::countl_zero(u.significand);
    int exponent = u.exponent - shift - SoftExtended::kExponentBias + 1023;
    if (exponent >= 0x7FF)
        return std::bit_cast<double>(sign | kInfinityBits);
    // 53 of the 64 bits stay, or fewer for a double subnormal, which then
    // takes the exponent field's scale of 1.
    int drop = 11;
    if (exponent < 1) {
        drop += 1 - exponent;
        exponent = 1;
    }
    const Wide m = shiftRightSticky(Wide(u.significand << shift, 0), drop);
    auto kept = m.high();
    const std::uint64_t rest = m.low();
    if (rest > kHalf || (rest == kHalf && (kept & 1) != 0))
        ++kept;
    // The kept bits include the leading one, so adding them to the exponent
    // field less one lets a carry of the rounding move into the exponent,
    // from subnormal to normal or from the largest double to infinity.
    const std::uint64_t bits = (static_cast<std::uint64_t>(exponent - 1) << 52) + kept;
    return std::bit_cast<double>(sign | bits);
}

#ifdef SERIE_LONG_DOUBLE_IS_X87

// The x87 memory format: the significand, then sign and exponent, both
// little-endian; the rest of a long double is padding.
long double toLongDouble(SoftExtended x) noexcept
{
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint64_t significand = x.significand();
    const auto signExponent
        = static_cast<std::uint16_t>((x.negative() ? 0x8000u : 0u) | x.exponentField());
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signExponent, 2);
    long double result;
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

SoftExtended softExtendedFromLongDouble(long double x) noexcept
{
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof bytes);
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signExponent, bytes + 8, 2);
    return SoftExtended::fromFields((signExponent & 0x8000u) != 0,
        static_cast<std::uint16_t>(signExponent & 0x7FFFu), significand);
}

#endif

} // namespace serie
