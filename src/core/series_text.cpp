/*
 * Owns the memory block of a series text: from the heap below 2 MiB, otherwise an anonymous
 * mapping aligned to 2 MiB. A nonzero mapped_ marks the second kind, and the destructor relies on
 * it to release the block the way it was obtained.
 */
#include "core/series_text.h"

#include "core/failure.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace serie {
namespace {

constexpr std::size_t kHugePage = std::size_t { 2 } << 20;

} // namespace

SeriesText::SeriesText(std::size_t size)
    : size_(size)
{
    if (size < kHugePage) {
        data_ = new (std::nothrow) char[size];
        if (data_ == nullptr)
            throw Failure(FailureKind::OutOfMemory);
        return;
    }
    // Map one huge page more than needed and trim both ends, which leaves a
    // block that starts and ends on a 2 MiB boundary.
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    // For a size of 3 MiB, rounded is 4 MiB and mapped 6 MiB; a region starting 0.5 MiB past a
    // boundary loses 1.5 MiB in front and 0.5 MiB behind.
    const std::size_t mapped = rounded + kHugePage;
    void* region
        = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        throw Failure(FailureKind::OutOfMemory);
    auto* start = static_cast<char*>(region);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    auto* aligned = start + ((kHugePage - address % kHugePage) % kHugePage);
    if (aligned != start)
        munmap(start, static_cast<std::size_t>(aligned - start));
    const std::size_t tail = mapped - static_cast<std::size_t>(aligned - start) - rounded;
    if (tail != 0)
        munmap(aligned + rounded, tail);
    // Only a hint, so its result is ignored: the block works with ordinary pages too.
    madvise(aligned, rounded, MADV_HUGEPAGE);
    data_ = aligned;
    mapped_ = rounded;
}

SeriesText::~SeriesText()
{
    if (mapped_ != 0)
        munmap(data_, mapped_);
    else
        delete[] data_;
}

} // namespace serie
