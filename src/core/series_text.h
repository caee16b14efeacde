// The block that holds the text of the expanded series,
// "2.50^1 + 2.50^2 + 2.50^3", at exactly its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace serie {

// One block of text of a fixed length, allocated once and never copied or
// grown. Large blocks are whole 2 MiB pages, aligned and advised for huge
// pages, so that filling them costs what the memory costs and no more.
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

    // What a block of `size` bytes may cost beyond them: the rounding up to
    // whole 2 MiB pages.
    static constexpr std::uint64_t kOverhead = std::uint64_t { 2 } << 20;

private:
    char* data_ = nullptr;
    std::size_t size_;
    std::size_t mapped_ = 0; // 0 when the block came from the heap
};

} // namespace serie
