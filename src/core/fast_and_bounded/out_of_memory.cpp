#include "core/fast_and_bounded/out_of_memory.h"

#include "core/failure.h"
#include "core/fast_and_bounded/sum_of_powers.h"
#include "core/series_length.h"

#include <cmath>

namespace serie {
namespace {

enum class Overflow { Never, Certain, Unknown };

// Whether the running sum passes the double range within its first `steps`
// steps, decided from the exact sums where the roundings cannot change the
// answer. Step j rounds by at most 2^-52 |F_j| <= 2^-52 |X|^j (and each term
// carries at most 61 roundings of 2^-64), so after any number of steps the
// sum is within 2^-51 (|X| + ... + |X|^steps) of the exact one.
Overflow overflowWithin(double x, std::uint32_t steps) noexcept
{
    const long double base = std::fabs(static_cast<long double>(x));
    if (base <= 1 || steps == 0)
        return Overflow::Never;
    constexpr long double margin = 1e-6L;
    const long double logMax = 1024 * std::log(2.0L); // where a double sum becomes infinite
    const long double logBase = std::log(base);
    const long double logPower = steps * logBase; // log |X|^steps
    // log (|X|^steps - 1) without forming |X|^steps
    const long double logPowerLessOne = logPower + std::log1p(-std::exp(-logPower));
    // The sum of the magnitudes |X| + ... + |X|^steps bounds every sum.
    const long double logMagnitudes = logBase + logPowerLessOne - std::log(base - 1);
    if (logMagnitudes < logMax - margin)
        return Overflow::Never;
    if (x > 0)
        return logMagnitudes > logMax + margin ? Overflow::Certain : Overflow::Unknown;
    // Alternating terms: |F(X)| >= |X| (|X|^steps - 1) / (|X| + 1), and the
    // roundings may have gone astray by 2^-51 of the magnitudes' sum, which is
    // (|X| + 1) / (|X| - 1) times that.
    const long double slack = std::ldexp(1.0L, -51) * (base + 1) / (base - 1);
    if (slack >= 0.5L)
        return Overflow::Unknown;
    const long double logLeast
        = logBase + logPowerLessOne - std::log(base + 1) + std::log1p(-slack);
    return logLeast > logMax + margin ? Overflow::Certain : Overflow::Unknown;
}

// The number of whole terms whose text fits in `bytes`.
std::uint32_t termsThatFit(std::size_t baseLength, std::uint32_t n, std::uint64_t bytes) noexcept
{
    std::uint32_t fits = 0; // invariant: fits terms fit, n + 1 do not
    std::uint32_t doesNot = n;
    while (doesNot - fits > 1) {
        const std::uint32_t middle = fits + (doesNot - fits) / 2;
        if (seriesTextLength(baseLength, middle) <= bytes)
            fits = middle;
        else
            doesNot = middle;
    }
    return fits;
}

} // namespace

void failForMemory(double x, std::uint32_t n, std::size_t baseLength, std::uint64_t room)
{
    const std::uint32_t fit = termsThatFit(baseLength, n, room);
    switch (overflowWithin(x, fit)) {
    case Overflow::Certain:
        throw Failure(FailureKind::FloatingPointOverflow);
    case Overflow::Unknown: // only the sum itself can tell
        detail::sumOfPowers(x, fit);
        break;
    case Overflow::Never:
        break;
    }
    throw Failure(FailureKind::OutOfMemory);
}

} // namespace serie
