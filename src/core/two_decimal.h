// A finite double as text with exactly two decimals (the pattern "0.00").
//
// 1. The exact value is rounded to 18 significant digits, ties to even.
// 2. Below 10^18 those digits are rounded at the second decimal, a first
//    dropped digit of 5 or more rounding away from zero; a zero has no sign.
// 3. From 10^18 on, the exponent form: the 18 digits cut to 15 (5 or more
//    rounds up), trailing zeros dropped, "E" and the decimal exponent.
// No grouping, no plus sign; `separator` stands between the integer digits
// and the decimals. Locale-independent, never fails, never allocates.
//
//   0.125 -> "0.13"   -0.125 -> "-0.13"   2.5 -> "2.50"   2.675 -> "2.67"
//   1000.005 -> "1000.01"   -0.004 -> "0.00"   -0.0 -> "0.00"
//   1e15 + 0.125 -> "1000000000000000.12"   999999999999999872 -> "999999999999999872.00"
//   1e18 -> "1E18"   -2.5e30 -> "-2.5E30"   DBL_MAX -> "1.79769313486232E308"
//   formatTwoDecimals(24.375, ',') -> "24,38"
#pragma once

#include <cstddef>
#include <string>

namespace serie {

// The longest text: a minus sign, 18 integer digits, the separator, 2 decimals.
inline constexpr std::size_t kTwoDecimalMaxLength = 22;

// Writes the text to `out` (room for kTwoDecimalMaxLength bytes, no NUL) and
// returns its length. `value` must be finite.
std::size_t formatTwoDecimals(double value, char separator, char* out) noexcept;

std::string twoDecimals(double value, char separator);

} // namespace serie
