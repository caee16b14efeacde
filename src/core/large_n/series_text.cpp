/*
 * Supplies the memory for the series' text, computes its length without writing it, and prepares
 * the pieces from which terms are copied. The length sizes the block; the writer's constructor
 * lays out the constant part of a term, and the exponent then counts up as characters, coming here
 * only when its last digit wraps.
 */
#include "core/large_n/series_text.h"

#include "core/failure.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace serie {
namespace {

constexpr std::size_t kHugePage = std::size_t { 2 } << 20;
constexpr std::string_view kJoin = " + ";

} // namespace

SeriesText::SeriesText(std::size_t size)
    : data_(nullptr)
    , size_(size)
    , mapped_(0)
{
    // The slack counts towards the choice: a size of 2097088 plus 64 reaches 2 MiB and is mapped.
    const std::size_t wanted = size + kSlack;
    if (wanted < kHugePage) {
        data_ = new (std::nothrow) char[wanted];
        if (data_ == nullptr)
            throw Failure(FailureKind::OutOfMemory);
        return;
    }
    // Map one huge page more than needed and trim both ends, which leaves a
    // block that starts and ends on a 2 MiB boundary.
    const std::size_t rounded = (wanted + kHugePage - 1) / kHugePage * kHugePage;
    const std::size_t mapped = rounded + kHugePage;
    void* region
        = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        throw Failure(FailureKind::OutOfMemory);
    auto* start = static_cast<char*>(region);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    // The outer remainder makes the step 0 for a region already aligned; the whole spare page is
    // then tail.
    auto* aligned = start + ((kHugePage - address % kHugePage) % kHugePage);
    if (aligned != start)
        munmap(start, static_cast<std::size_t>(aligned - start));
    const std::size_t tail = mapped - static_cast<std::size_t>(aligned - start) - rounded;
    if (tail != 0)
        munmap(aligned + rounded, tail);
    madvise(aligned, rounded, MADV_HUGEPAGE);
    data_ = aligned;
    // The destructor must unmap the rounded length, and nonzero also tells it not to use delete[].
    mapped_ = rounded;
}

SeriesText::~SeriesText()
{
    if (mapped_ != 0)
        munmap(data_, mapped_);
    else
        delete[] data_;
}

std::uint64_t seriesTextLength(std::size_t baseLength, std::uint32_t n) noexcept
{
    if (n == 0)
        return 0;
    std::uint64_t digits = 0;
    std::uint64_t low = 1;
    // For n = 12, width 1 gives 9 digits and width 2 gives 3 * 2, so 15.
    for (std::uint64_t width = 1; low <= n; ++width, low *= 10) {
        const std::uint64_t high = std::min<std::uint64_t>(n, low * 10 - 1);
        digits += (high - low + 1) * width;
    }
    return std::uint64_t { n } * (baseLength + 1) + digits
        + (std::uint64_t { n } - 1) * kJoin.size();
}

TermWriter::TermWriter(std::string_view base) noexcept
    : term_ {}
    , termLength_(kJoin.size() + base.size() + 1)
    , leading_ {}
{
    static_assert(kJoin.size() == kJoinLength);
    std::memcpy(term_, kJoin.data(), kJoin.size());
    std::memcpy(term_ + kJoin.size(), base.data(), base.size());
    term_[termLength_ - 1] = '^';
}

void TermWriter::countUpLeadingDigits() noexcept
{
    std::size_t i = leadingCount_;
    while (i > 0 && leading_[i - 1] == '9')
        leading_[--i] = '0';
    if (i > 0) {
        ++leading_[i - 1];
    } else { // 9...9 becomes 10...0, and no digit at all becomes 1
        // From 9 to 10 the count is still 0 and both stores hit the same byte, so the '1' must
        // come second.
        leading_[leadingCount_] = '0';
        leading_[0] = '1';
        ++leadingCount_;
    }
}

} // namespace serie
