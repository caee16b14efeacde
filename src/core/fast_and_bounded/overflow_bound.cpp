/*
 * Bounds the largest partial sum by closed formulas in logarithms, since b^n itself could
 * overflow. Each sign of x has its own bounds and error; whatever neither test settles is Unknown.
 */
#include "core/fast_and_bounded/overflow_bound.h"

#include <cmath>

namespace serie {

Overflow overflowWithin(double x, std::uint32_t steps) noexcept
{
    const long double b = std::fabs(static_cast<long double>(x));
    if (b <= 1 || steps == 0)
        return Overflow::Never;
    const long double logLimit = 1024 * std::log(2.0L);
    const long double margin = std::ldexp(1.0L, -36);
    // b - 1 is exact below 2 for any double b, so ln b keeps its digits there.
    const long double logB = b < 2 ? std::log1p(b - 1) : std::log(b);
    const long double logPower = steps * logB; // ln b^n
    // Uses b^n - 1 = b^n (1 - b^-n); expm1 keeps the digits when b^n is near 1. For x = 2 and 3
    // steps: ln 8 + ln(7/8) = ln 7, so logMagnitudes is ln 14, and 2 + 4 + 8 = 14.
    const long double logPowerLessOne = logPower + std::log(-std::expm1(-logPower)); // ln(b^n - 1)
    const long double logPowerPlusOne = logPower + std::log1p(std::exp(-logPower)); // ln(b^n + 1)
    const long double termsError = steps * std::ldexp(1.0L, -63);
    if (x > 0) {
        const long double logMagnitudes = logB + logPowerLessOne - std::log(b - 1); // ln M
        const long double error = termsError + std::ldexp(1.0L, -52) * b / (b - 1);
        if (logMagnitudes + error < logLimit - margin)
            return Overflow::Never;
        // Subtracting 2 * error stands in for adding ln(1 - error), which is no lower while error
        // is at most 0.5.
        if (error <= 0.5L && logMagnitudes - 2 * error > logLimit + margin)
            return Overflow::Certain;
        return Overflow::Unknown;
    }
    const long double error = (termsError + std::ldexp(1.0L, -51)) * (b + 1) / (b - 1);
    // For x = -2 and 3 steps the sums are -2, 2, -6: the upper bound is 2 * 9 / 3 = 6, the lower 2
    // * 7 / 3, about 4.67.
    const long double logUpper = logB + logPowerPlusOne - std::log(b + 1);
    const long double logLower = logB + logPowerLessOne - std::log(b + 1);
    if (logUpper + error < logLimit - margin)
        return Overflow::Never;
    if (error <= 0.5L && logLower - 2 * error > logLimit + margin)
        return Overflow::Certain;
    return Overflow::Unknown;
}

} // namespace serie
