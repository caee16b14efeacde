#include "core/series.h"

#include "core/failure.h"
#include "core/fast_and_bounded/memory_budget.h"
#include "core/fast_and_bounded/out_of_memory.h"
#include "core/fast_and_bounded/overflow_bound.h"
#include "core/fast_and_bounded/sum_and_write.h"
#include "core/series_length.h"
#include "core/two_decimal.h"

#include <algorithm>
#include <limits>
#include <new>

namespace serie {
namespace {

std::string resultText(double sum, char separator)
{
    char digits[kTwoDecimalMaxLength];
    std::string text(kResultPrefix);
    text.append(digits, formatTwoDecimals(sum, separator, digits));
    return text;
}

} // namespace

SeriesResult evaluateSeries(double x, std::uint32_t n, char separator, std::uint64_t obtainable)
{
    // A 32-bit process cannot even name a block beyond its address space.
    obtainable = std::min<std::uint64_t>(obtainable, std::numeric_limits<std::size_t>::max());
    char baseDigits[kTwoDecimalMaxLength];
    const std::string_view base(baseDigits, formatTwoDecimals(x, separator, baseDigits));

    // The memory first: a text that cannot be had fails before any work.
    const std::uint64_t length = seriesTextLength(base.size(), n);
    if (length + SeriesText::kOverhead > obtainable) {
        const std::uint64_t room
            = obtainable > SeriesText::kOverhead ? obtainable - SeriesText::kOverhead : 0;
        failForMemory(x, n, base.size(), room);
    }
    // The whole text fits, so an overflow is the failure; where it is
    // certain, no text need be made first.
    if (overflowWithin(x, n) == Overflow::Certain)
        throw Failure(FailureKind::FloatingPointOverflow);

    try {
        auto series = std::make_shared<SeriesText>(static_cast<std::size_t>(length));
        const double sum = sumAndWrite(x, n, base, series->data());
        return SeriesResult { std::move(series), resultText(sum, separator), sum };
    } catch (const std::bad_alloc&) {
        throw Failure(FailureKind::OutOfMemory);
    }
}

std::optional<std::string> streamSeries(
    double x, std::uint32_t n, char separator, const TextBlockWriter& write)
{
    char baseDigits[kTwoDecimalMaxLength];
    const std::string_view base(baseDigits, formatTwoDecimals(x, separator, baseDigits));
    try {
        const std::optional<double> sum = sumAndStream(x, n, base, write);
        if (!sum)
            return std::nullopt;
        return resultText(*sum, separator);
    } catch (const std::bad_alloc&) {
        throw Failure(FailureKind::OutOfMemory);
    }
}

SeriesResult evaluateSeries(double x, std::uint32_t n, char separator)
{
    // Asking the system costs a few system calls; a text this small is simply
    // allocated, and a failure to allocate it is reported all the same.
    constexpr std::uint64_t askAbove = std::uint64_t { 16 } << 20;
    constexpr std::uint64_t plenty = ~std::uint64_t { 0 };
    const bool large = seriesTextLength(kTwoDecimalMaxLength, n) > askAbove;
    return evaluateSeries(x, n, separator, large ? obtainableMemory() : plenty);
}

} // namespace serie
