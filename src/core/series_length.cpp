/*
 * Sums the exponents' digits one width at a time, then adds the parts of fixed size.
 */
#include "core/series_length.h"

#include <algorithm>

namespace serie {

std::uint64_t seriesTextLength(std::size_t baseLength, std::uint32_t n) noexcept
{
    if (n == 0)
        return 0;
    std::uint64_t digits = 0;
    std::uint64_t low = 1;
    // For n = 12, nine one-digit and three two-digit exponents give 15. low can pass 32 bits,
    // hence the wider type.
    for (std::uint64_t width = 1; low <= n; ++width, low *= 10) {
        const std::uint64_t high = std::min<std::uint64_t>(n, low * 10 - 1);
        digits += (high - low + 1) * width;
    }
    return std::uint64_t { n } * (baseLength + 1) + digits
        + (std::uint64_t { n } - 1) * kSeriesJoin.size();
}

} // namespace serie
