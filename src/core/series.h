// The Calculate command's evaluation: the expanded series X^1 + ... + X^n as
// text, and F(X) written as "F(X) = " and the sum in two decimals.
//
//   evaluateSeries(2.5, 3, '.')  -> series "2.50^1 + 2.50^2 + 2.50^3", result "F(X) = 24.38"
//   evaluateSeries(-0.5, 3, '.') -> series "-0.50^1 + -0.50^2 + -0.50^3", result "F(X) = -0.38"
//   evaluateSeries(2.5, 3, ',')  -> series "2,50^1 + 2,50^2 + 2,50^3", result "F(X) = 24,38"
//   evaluateSeries(-2, 1025, '.') throws Failure "Floating point overflow"
//   evaluateSeries(1, 2147483647, '.') throws Failure "Out of memory" at once
//     (about 37.5 GB of text) where the machine has less than that to give
//
// Each term is X in two decimals, "^" and the exponent; terms are joined by
// " + ". The sum starts at +0 and takes X^1, X^2, ... in turn, as power.h
// and running_sum.h define each step (what runs is the block sum of
// fast_and_bounded/sum_of_powers.h, with the same bits), failing at the first
// step whose sum is beyond the double range. The series text is allocated
// once at its exact length; when the system cannot give that much, the
// command fails with "Out of memory" at the step whose text would not fit,
// unless the sum overflowed at an earlier step. The texts are handed out
// only when every step succeeded.
#pragma once

#include "core/series_text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace serie {

struct SeriesResult {
    std::shared_ptr<const SeriesText> series; // becomes Label3's text
    std::string result; // becomes Label4's text
    double sum;
};

inline constexpr std::string_view kResultPrefix = "F(X) = ";

// x finite, n in 1..2147483647. Throws Failure (overflow or out of memory).
// n keeps this name and type down to each power: the validated input's n
// always fits, and a count that never goes below 1 needs no sign.
SeriesResult evaluateSeries(double x, std::uint32_t n, char separator);

// Like evaluateSeries, with the memory the system can give stated instead
// of asked for; for tests of the out-of-memory path.
SeriesResult evaluateSeries(double x, std::uint32_t n, char separator, std::uint64_t obtainable);

// The same texts for a command's output, with a memory use that does not
// depend on n: the series text goes to `write` in blocks as it is made, in
// order, and the result text is returned once the last block has left.
//
//   streamSeries(2.5, 3, '.', write) -> write("2.50^1 + 2.50^2 + 2.50^3"), "F(X) = 24.38"
//   streamSeries(-2, 1025, '.', write) throws Failure "Floating point overflow",
//     write never called
//   streamSeries(1, 2147483647, '.', write) -> about 37.5 GB through write,
//     256 KiB at a time, the first block at once
//
// Every block holds whole terms, at least one. When `write` returns false
// the stream ends there and nothing is returned. Throws
// Failure(FloatingPointOverflow) before the first block, and
// Failure(OutOfMemory) only when its buffer of 256 KiB or the sum's tables
// (at most 1 MiB) cannot be had.
using TextBlockWriter = std::function<bool(std::string_view block)>;
std::optional<std::string> streamSeries(
    double x, std::uint32_t n, char separator, const TextBlockWriter& write);

} // namespace serie
