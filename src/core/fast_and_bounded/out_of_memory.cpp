#include "core/fast_and_bounded/out_of_memory.h"

#include "core/failure.h"
#include "core/fast_and_bounded/overflow_bound.h"
#include "core/fast_and_bounded/sum_of_powers.h"
#include "core/series_length.h"

namespace serie {
namespace {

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
