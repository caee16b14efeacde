// The sum of X^1 ... X^n and the series' text: the one way every
// calculation, whatever its n (1 included), is made. For short series the
// sum comes first and then the text; for long ones a second thread writes
// the text while this one sums, so that neither waits for the other, and
// this one helps with the rest of the text once its sum is done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace serie {

// `out` has room for the text of n terms of `base`. Throws
// Failure(FloatingPointOverflow) like the running sum; the text is then
// incomplete.
double sumAndWrite(double x, std::uint32_t n, std::string_view base, char* out);

// The largest block sumAndStream hands out: small enough to stay in the
// cache between its writing and its leaving, large enough that a system
// call per block costs next to nothing.
inline constexpr std::size_t kStreamBlock = std::size_t { 256 } << 10;

// The same sum, with the text handed to `write` in blocks of at most
// kStreamBlock bytes as it is made, through one buffer of that size whatever
// n is. Whether the sum can overflow is told first from X and n
// (overflow_bound.h): a certain overflow throws at once; a sum that cannot
// overflow lets the first block leave at once while a second thread sums;
// only in the narrow band between is the sum made first, in a pass that
// only sums, so that an overflow throws before the first block.
// A false return from `write` ends the stream: no more blocks, nothing
// returned. Throws Failure(FloatingPointOverflow) before any block, or
// std::bad_alloc for the buffer or the sum's tables.
std::optional<double> sumAndStream(double x, std::uint32_t n, std::string_view base,
    const std::function<bool(std::string_view)>& write);

} // namespace serie
