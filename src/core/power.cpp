/*
 * Computes integer powers in the extended format two ways that must agree bit for bit: a loop that
 * squares as it goes, and a table of squares filled once, then only read.
 */
#include "core/power.h"

#include <bit>

namespace serie {

Extended power(double x, std::uint32_t i) noexcept
{
    Extended result = 1;
    Extended b = toExtended(x);
    std::uint32_t k = i;
    for (;;) {
        const bool bit = k & 1u;
        k >>= 1;
        if (bit)
            result = multiply(result, b);
        if (k == 0)
            return result;
        b = multiply(b, b);
    }
}

PowerTable::PowerTable(double x) noexcept
{
    squares_[0] = toExtended(x);
    for (std::size_t j = 1; j < squares_.size(); ++j)
        squares_[j] = multiply(squares_[j - 1], squares_[j - 1]);
}

Extended PowerTable::operator()(std::uint32_t i) const noexcept
{
    // The same products as power(), in the same order: lowest bit first.
    Extended result = 1;
    // Bit 30 is the highest with a stored square, so i must stay below 2^31.
    for (std::size_t j = 0; i != 0; ++j, i >>= 1) {
        if (i & 1u)
            result = multiply(result, squares_[j]);
    }
    return result;
}

} // namespace serie
