// The Calculate command's evaluation: the expanded series X^1 + ... + X^n as
// text, and F(X) written as "F(X) = " and the sum in two decimals.
//
//   evaluateSeries(2.5, 3, '.')  -> series "2.50^1 + 2.50^2 + 2.50^3", result "F(X) = 24.38"
//   evaluateSeries(-0.5, 3, '.') -> series "-0.50^1 + -0.50^2 + -0.50^3", result "F(X) = -0.38"
//   evaluateSeries(2.5, 3, ',')  -> series "2,50^1 + 2,50^2 + 2,50^3", result "F(X) = 24,38"
//   evaluateSeries(-2, 1025, '.') throws Failure "Floating point overflow"
//
// Each term is X in two decimals, "^" and the exponent; terms are joined by
// " + ". The sum starts at +0 and takes each power in turn (see power.h and
// running_sum.h). The texts are handed out only when every step succeeded.
// The series text is allocated once, at its exact length; when it cannot be
// had, Failure "Out of memory" is thrown, unless the sum overflows first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace serie {

// One block of text of a fixed length, allocated once and never copied.
// Large blocks are aligned and advised for huge pages, so that filling them
// costs what the memory costs and no more.
class SeriesText {
public:
    // Throws Failure(OutOfMemory) when the block cannot be had.
    explicit SeriesText(std::size_t size);
    ~SeriesText();
    SeriesText(const SeriesText&) = delete;
    SeriesText& operator=(const SeriesText&) = delete;

    const char* data() const noexcept { return data_; }
    char* data() noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    std::string_view view() const noexcept { return { data_, size_ }; }

private:
    char* data_;
    std::size_t size_;
    std::size_t allocated_;
};

struct SeriesResult {
    std::shared_ptr<const SeriesText> series; // becomes Label3's text
    std::string result; // becomes Label4's text
    double sum;
};

// x finite, n in 1..2147483647. Throws Failure (overflow or out of memory).
SeriesResult evaluateSeries(double x, std::int32_t n, char separator);

// The exact length of the series text of n terms whose base text is
// `baseLength` characters long.
std::uint64_t seriesTextLength(std::size_t baseLength, std::int32_t n) noexcept;

inline constexpr std::string_view kResultPrefix = "F(X) = ";

} // namespace serie
