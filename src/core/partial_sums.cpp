/*
 * Consumes the partial sums that forEachPartialSum visits in step order, either condensing them
 * into columns of extremes or printing them as lines. In both functions the visitor keeps its
 * state in locals captured by reference. A stop request is noticed only between blocks of steps,
 * so a visitor can still be called after its consumer has refused more.
 */
#include "core/partial_sums.h"

#include "core/failure.h"
#include "core/fast_and_bounded/overflow_bound.h"

#include <charconv>
#include <cmath>
#include <string>

namespace serie {
namespace {

// The step that ends column `column` of `columns` over n steps.
std::uint32_t columnEnd(std::uint64_t column, std::uint32_t columns, std::uint32_t n)
{
    // The 64-bit column keeps the product from wrapping. For n = 10 and 3 columns the ends are 3,
    // 6 and 10; the last is always n.
    return static_cast<std::uint32_t>((column + 1) * n / columns);
}

} // namespace

std::optional<SumEnvelope> sumEnvelope(
    double x, std::uint32_t n, std::uint32_t columns, const std::function<bool()>& givenUp)
{
    // With 10 columns for n = 2 the first end would be 0, a step never visited, and no column
    // would ever close.
    columns = std::min(columns, n);
    SumEnvelope envelope { {}, 0.0 };
    envelope.columns.reserve(columns);
    EnvelopeColumn current { 1, columnEnd(0, columns, n), 1, 1, 0.0, 0.0 };
    const bool finished = forEachPartialSum(
        x, n,
        [&](std::uint32_t k, double sum) {
            // The first step seeds both extremes, so the initial 0.0 never counts; the strict
            // comparisons below keep the earliest step among equal sums.
            if (k == current.first) {
                current.least = current.greatest = sum;
                current.leastStep = current.greatestStep = k;
            } else if (sum < current.least) {
                current.least = sum;
                current.leastStep = k;
            } else if (sum > current.greatest) {
                current.greatest = sum;
                current.greatestStep = k;
            }
            if (k == current.last) {
                envelope.columns.push_back(current);
                current.first = k + 1;
                // After the push the size is the next column's index. Past the final column the
                // end lies beyond n, so no visit reaches it.
                current.last = columnEnd(envelope.columns.size(), columns, n);
            }
            envelope.lastSum = sum;
        },
        givenUp);
    if (!finished)
        return std::nullopt;
    return envelope;
}

bool streamPartialSums(
    double x, std::uint32_t n, const std::function<bool(std::string_view)>& write)
{
    // An overflow must leave nothing written: where X and n cannot tell,
    // the sum is taken first, as for the series.
    switch (overflowWithin(x, n)) {
    case Overflow::Certain:
        throw Failure(FailureKind::FloatingPointOverflow);
    case Overflow::Unknown:
        detail::sumOfPowers(x, n);
        break;
    case Overflow::Never:
        break;
    }
    // "2147483647 " and the longest shortest double, "-2.2250738585072014e-308".
    constexpr std::size_t longestLine = 11 + 24 + 1;
    constexpr std::size_t blockSize = std::size_t { 256 } << 10;
    std::string buffer(blockSize, '\0');
    char* const begin = buffer.data();
    char* const end = begin + blockSize;
    char* out = begin;
    bool written = true;
    forEachPartialSum(
        x, n,
        [&](std::uint32_t k, double sum) {
            if (!written) // the rest of the block, once the reader is gone
                return;
            out = std::to_chars(out, end, k).ptr;
            *out++ = ' ';
            out = std::to_chars(out, end, sum).ptr;
            *out++ = '\n';
            // Flushing while less than one longest line is free guarantees that the next line fits
            // whole, which is why the to_chars results above go unchecked.
            if (static_cast<std::size_t>(end - out) < longestLine) {
                written = write({ begin, static_cast<std::size_t>(out - begin) });
                out = begin;
            }
        },
        [&written] { return !written; });
    // Hands over the last, partly filled block; nothing is sent after a refusal, nor an empty
    // block when the final step has just flushed.
    if (written && out != begin)
        written = write({ begin, static_cast<std::size_t>(out - begin) });
    return written;
}

} // namespace serie
