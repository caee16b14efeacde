// X^i in the extended format, by binary exponentiation from the lowest bit:
//
//   result := 1, b := X
//   for each bit of i from the lowest: if set, result := result * b;
//                                      if higher bits remain, b := b * b
//
// Every product is rounded to a 64-bit significand; the result is not
// rounded to double. Tiny products become subnormal or zero quietly. The
// order of the products is part of the result's bits, so every way of
// computing a power in this program goes through this order.
//
// This is the definition the fast sum is held to, not the code that runs
// for each term: fast_and_bounded/sum_of_powers.h takes the same products
// in blocks. tests/core/series_reference_test.cpp checks the evaluation bit
// for bit against a plain loop of power() and addTermUnchecked() that stops
// at the first sum beyond double, and
// tests/differential checks power() and PowerTable against the MPFR model.
//
//   power(2.5, 3) -> 15.625   power(-2, 1024) -> 2^1024 (beyond double, fine here)
//   power(-0.0, 5) -> -0.0    power(0.1, 2) -> 0.1 * 0.1 rounded once to 64 bits
#pragma once

#include "core/extended/extended.h"

#include <array>
#include <cstdint>

namespace serie {

// i in 1..2147483647, the type of n along the series' whole path.
Extended power(double x, std::uint32_t i) noexcept;

// The squares X, X^2, X^4, ... computed once, so that many powers of the
// same X cost only their multiplications by set bits. Gives exactly power().
class PowerTable {
public:
    explicit PowerTable(double x) noexcept;
    Extended operator()(std::uint32_t i) const noexcept;
    // X^(2^j), for j in 0..30.
    Extended square(std::size_t j) const noexcept { return squares_[j]; }

private:
    std::array<Extended, 31> squares_;
};

} // namespace serie
