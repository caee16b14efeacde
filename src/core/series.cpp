#include "core/series.h"

#include "core/failure.h"
#include "core/power.h"
#include "core/running_sum.h"
#include "core/two_decimal.h"

#include <cmath>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace serie {
namespace {

constexpr std::size_t kHugePage = std::size_t { 2 } << 20;
constexpr std::string_view kJoin = " + ";

// The decimal digits of the exponent, counted up by one per term without
// a division per digit.
class ExponentDigits {
public:
    const char* data() const noexcept { return digits_ + kWidth - length_; }
    std::size_t size() const noexcept { return length_; }
    void increment() noexcept
    {
        std::size_t i = kWidth;
        while (i > kWidth - length_ && digits_[i - 1] == '9')
            digits_[--i] = '0';
        if (i == kWidth - length_) {
            digits_[--i] = '1';
            ++length_;
        } else {
            ++digits_[i - 1];
        }
    }

private:
    static constexpr std::size_t kWidth = 10;
    char digits_[kWidth] = { '0', '0', '0', '0', '0', '0', '0', '0', '0', '1' };
    std::size_t length_ = 1;
};

std::uint64_t exponentDigitsTotal(std::uint64_t n) noexcept
{
    std::uint64_t total = 0;
    std::uint64_t low = 1;
    for (std::uint64_t width = 1; low <= n; ++width, low *= 10) {
        const std::uint64_t high = std::min(n, low * 10 - 1);
        total += (high - low + 1) * width;
    }
    return total;
}

double sumOfPowers(double x, std::int32_t n)
{
    const PowerTable powers(x);
    double sum = 0.0;
    for (std::uint32_t i = 1; i <= static_cast<std::uint32_t>(n); ++i)
        sum = addTerm(sum, powers(i));
    return sum;
}

void writeSeries(std::string_view base, std::int32_t n, char* out) noexcept
{
    ExponentDigits exponent;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (i > 1) {
            std::memcpy(out, kJoin.data(), kJoin.size());
            out += kJoin.size();
            exponent.increment();
        }
        std::memcpy(out, base.data(), base.size());
        out += base.size();
        *out++ = '^';
        std::memcpy(out, exponent.data(), exponent.size());
        out += exponent.size();
    }
}

} // namespace

SeriesText::SeriesText(std::size_t size)
    : data_(nullptr)
    , size_(size)
    , allocated_(0)
{
    if (size < kHugePage) {
        data_ = new (std::nothrow) char[size == 0 ? 1 : size];
        if (data_ == nullptr)
            throw Failure(FailureKind::OutOfMemory);
        return;
    }
    // Whole huge pages, aligned to them: the kernel can back the block with
    // 2 MiB pages, so filling it faults once per 2 MiB instead of per 4 KiB.
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    const std::size_t mapped = rounded + kHugePage;
    void* region
        = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        throw Failure(FailureKind::OutOfMemory);
    auto* start = static_cast<char*>(region);
    auto* aligned = reinterpret_cast<char*>(
        (reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1));
    if (aligned != start)
        munmap(start, static_cast<std::size_t>(aligned - start));
    const std::size_t tail = mapped - static_cast<std::size_t>(aligned - start) - rounded;
    if (tail != 0)
        munmap(aligned + rounded, tail);
    madvise(aligned, rounded, MADV_HUGEPAGE);
    data_ = aligned;
    allocated_ = rounded;
}

SeriesText::~SeriesText()
{
    if (allocated_ != 0)
        munmap(data_, allocated_);
    else
        delete[] data_;
}

std::uint64_t seriesTextLength(std::size_t baseLength, std::int32_t n) noexcept
{
    const auto terms = static_cast<std::uint64_t>(n);
    return terms * (baseLength + 1) + exponentDigitsTotal(terms) + (terms - 1) * kJoin.size();
}

SeriesResult evaluateSeries(double x, std::int32_t n, char separator)
{
    try {
        char base[kTwoDecimalMaxLength];
        const std::string_view baseText(base, formatTwoDecimals(x, separator, base));

        const double sum = sumOfPowers(x, n);

        auto series = std::make_shared<SeriesText>(seriesTextLength(baseText.size(), n));
        writeSeries(baseText, n, series->data());

        char sumText[kTwoDecimalMaxLength];
        std::string result(kResultPrefix);
        result.append(sumText, formatTwoDecimals(sum, separator, sumText));
        return SeriesResult { std::move(series), std::move(result), sum };
    } catch (const std::bad_alloc&) {
        throw Failure(FailureKind::OutOfMemory);
    }
}

} // namespace serie
