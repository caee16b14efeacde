// Whether the running sum leaves the double range within its first n steps,
// told from X and n alone, without a pass over the terms; only a sum that
// comes within a hair of the limit is left to the exact pass.
//
// Let b = |X| > 1, M = b + b^2 + ... + b^n = b (b^n - 1) / (b - 1), and F_j
// the exact partial sums. The largest |F_j| for j <= n is
//   X > 1:  F_n = M;
//   X < -1: between P- = b (b^n - 1) / (b + 1) (|F_n| is at least that) and
//           P+ = b (b^n + 1) / (b + 1) (no |F_j| is more).
// The steps' roundings keep every computed partial sum within E of the
// exact one: a power X^i by power()'s products errs by at most (i - 1)
// roundings of 2^-64 of its size, and a step rounds the sum by at most
// 2^-64 + 2^-53 of it, which the later steps carry on; summed over the
// steps,
//   X > 1:  E <= e M, e = n 2^-63 + 2^-52 b / (b - 1);
//   X < -1: E <= e P-, e = (n 2^-63 + 2^-51) (b + 1) / (b - 1).
// A step overflows when its sum reaches 2^1024 - 2^970, so the answer is
//   Never   when ln(largest) + e < 1024 ln 2 - m   (largest: M, or P+),
//   Certain when ln(smallest) - 2e > 1024 ln 2 + m (smallest: M, or P-),
//   Unknown in the band between, where only the steps can tell.
// The margin m = 2^-36 covers the 2^-54 between 2^1024 and the limit and the
// logarithms' own error: near the limit every quantity below is under 750,
// so even in double precision (long double on 32-bit ARM) they err by less
// than 2^-40. The band is narrow: for X = 2 it holds only n = 1023, whose
// M = 2^1024 - 2 lies 2^-54 beyond the limit; for X just above 1 it is
// about 10^-9 wide in ln M, a step or none. Worked examples, with the
// distance ln(largest or smallest) - 1024 ln 2 and e:
//
//   X = 2, n = 1022:          -0.693, e 5.6e-16  -> Never   (F = 8.99e307)
//   X = 2, n = 1023:           0 (2^-1023 short), -> Unknown (the steps overflow)
//   X = 2, n = 1024:          +0.693             -> Certain
//   X = 2 - 2^-52, n = 1023:  -1.1e-13, within m -> Unknown (the steps do not overflow)
//   X = -2, n = 1024:         -0.405 (P+), e 1.7e-15 -> Never (F = 1.198e308)
//   X = -2, n = 1025:         +0.288 (P-)        -> Certain
//   X = 1.5, n = 1747:        -0.337             -> Never   (F = 1.284e308)
//   X = 1.5, n = 1748:        +0.069             -> Certain
//   X = 1.0000001, n = 10^9:  -593.7, e 2.3e-9   -> Never
//   X = -1.0000001, n = 10^9: -610.5 (P+), e 2.2e-3 -> Never
//   X = 1.0001, n = 2^31 - 1: +214037            -> Certain
//
// |X| <= 1 is Never: no sum of at most 2^31 terms of magnitude 1 or less can
// reach the limit. Never allocates, never throws.
#pragma once

#include <cstdint>

namespace serie {

enum class Overflow { Never, Certain, Unknown };

// X finite, steps in 0..2147483647 (0 steps: Never).
Overflow overflowWithin(double x, std::uint32_t steps) noexcept;

} // namespace serie
