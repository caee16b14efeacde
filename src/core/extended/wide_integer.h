// The 128-bit unsigned integer that the portable extended type computes its
// exact products and sums in, with only the operations it needs.
//
// Uint128Parts is built from two 64-bit halves and, for the product, from
// 32-bit quarters, so it compiles for every target; Uint128Native wraps the
// compiler's unsigned __int128 where there is one (64-bit targets). Both give
// the same results bit for bit: Wide128 is the native one where it exists,
// because it is faster, and the halves elsewhere (32-bit ARM, i386).
//
//   product(2^64 - 1, 2^64 - 1)    -> high 0xFFFFFFFFFFFFFFFE, low 1
//   product(2^32, 2^32)            -> high 1, low 0
//   Wide128(1, 0) >> 1             -> high 0, low 2^63
//   Wide128(0, 1) << 127           -> high 2^63, low 0
//   Wide128(1, 0) - Wide128(0, 1)  -> high 0, low 2^64 - 1
//
// Shift counts are 0..127. Addition and subtraction wrap modulo 2^128.
// constexpr and noexcept throughout.
#pragma once

#include <bit>
#include <cstdint>

namespace serie {

class Uint128Parts {
public:
    constexpr Uint128Parts() noexcept = default;
    constexpr Uint128Parts(std::uint64_t high, std::uint64_t low) noexcept
        : high_(high)
        , low_(low)
    {
    }

    // The full product, from the four products of the 32-bit quarters: each
    // fits 64 bits, and so does the sum of the middle column's three 32-bit
    // pieces, whose carry goes into the high half.
    static constexpr Uint128Parts product(std::uint64_t a, std::uint64_t b) noexcept
    {
        const auto a0 = static_cast<std::uint32_t>(a);
        const auto a1 = static_cast<std::uint32_t>(a >> 32);
        const auto b0 = static_cast<std::uint32_t>(b);
        const auto b1 = static_cast<std::uint32_t>(b >> 32);
        const std::uint64_t p00 = std::uint64_t { a0 } * b0;
        const std::uint64_t p01 = std::uint64_t { a0 } * b1;
        const std::uint64_t p10 = std::uint64_t { a1 } * b0;
        const std::uint64_t p11 = std::uint64_t { a1 } * b1;
        const std::uint64_t middle
            = (p00 >> 32) + static_cast<std::uint32_t>(p01) + static_cast<std::uint32_t>(p10);
        return { p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
            (middle << 32) | static_cast<std::uint32_t>(p00) };
    }

    constexpr std::uint64_t high() const noexcept { return high_; }
    constexpr std::uint64_t low() const noexcept { return low_; }
    constexpr bool isZero() const noexcept { return (high_ | low_) == 0; }
    friend constexpr bool operator==(const Uint128Parts&, const Uint128Parts&) = default;

    // 128 for zero.
    constexpr int countLeadingZeros() const noexcept
    {
        return high_ != 0 ? std::countl_zero(high_) : 64 + std::countl_zero(low_);
    }

    friend constexpr Uint128Parts operator<<(Uint128Parts x, int count) noexcept
    {
        if (count == 0)
            return x;
        if (count >= 64)
            return { x.low_ << (count - 64), 0 };
        return { (x.high_ << count) | (x.low_ >> (64 - count)), x.low_ << count };
    }

    friend constexpr Uint128Parts operator>>(Uint128Parts x, int count) noexcept
    {
        if (count == 0)
            return x;
        if (count >= 64)
            return { 0, x.high_ >> (count - 64) };
        return { x.high_ >> count, (x.low_ >> count) | (x.high_ << (64 - count)) };
    }

    friend constexpr Uint128Parts operator+(Uint128Parts a, Uint128Parts b) noexcept
    {
        const std::uint64_t low = a.low_ + b.low_;
        const std::uint64_t carry = low < a.low_ ? 1 : 0;
        return { a.high_ + b.high_ + carry, low };
    }

    friend constexpr Uint128Parts operator-(Uint128Parts a, Uint128Parts b) noexcept
    {
        const std::uint64_t borrow = a.low_ < b.low_ ? 1 : 0;
        return { a.high_ - b.high_ - borrow, a.low_ - b.low_ };
    }

private:
    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__)

#define SERIE_HAS_NATIVE_UINT128 1

class Uint128Native {
public:
    constexpr Uint128Native() noexcept = default;
    constexpr Uint128Native(std::uint64_t high, std::uint64_t low) noexcept
        : value_((static_cast<unsigned __int128>(high) << 64) | low)
    {
    }

    static constexpr Uint128Native product(std::uint64_t a, std::uint64_t b) noexcept
    {
        return Uint128Native(static_cast<unsigned __int128>(a) * b);
    }

    constexpr std::uint64_t high() const noexcept
    {
        return static_cast<std::uint64_t>(value_ >> 64);
    }
    constexpr std::uint64_t low() const noexcept { return static_cast<std::uint64_t>(value_); }
    constexpr bool isZero() const noexcept { return value_ == 0; }

    constexpr int countLeadingZeros() const noexcept
    {
        return high() != 0 ? std::countl_zero(high()) : 64 + std::countl_zero(low());
    }

    friend constexpr Uint128Native operator<<(Uint128Native x, int count) noexcept
    {
        return Uint128Native(x.value_ << count);
    }
    friend constexpr Uint128Native operator>>(Uint128Native x, int count) noexcept
    {
        return Uint128Native(x.value_ >> count);
    }
    friend constexpr Uint128Native operator+(Uint128Native a, Uint128Native b) noexcept
    {
        return Uint128Native(a.value_ + b.value_);
    }
    friend constexpr Uint128Native operator-(Uint128Native a, Uint128Native b) noexcept
    {
        return Uint128Native(a.value_ - b.value_);
    }

private:
    constexpr explicit Uint128Native(unsigned __int128 value) noexcept
        : value_(value)
    {
    }

    unsigned __int128 value_ = 0;
};

using Wide128 = Uint128Native;

#else

using Wide128 = Uint128Parts;

#endif

} // namespace serie
