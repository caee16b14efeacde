// The text of the expanded series, "2.50^1 + 2.50^2 + 2.50^3", written into
// one block of exactly its length, and the length itself in closed form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

    // Bytes past the end that writers may scribble on, so that every term is
    // written with a few fixed-size stores instead of exact-length copies.
    static constexpr std::size_t kSlack = 64;

private:
    char* data_;
    std::size_t size_;
    std::size_t mapped_; // 0 when the block came from the heap
};

// The exact length of the text of n terms whose base text is `baseLength`
// characters long: n bases, n "^", the exponents' digits, n - 1 " + ".
std::uint64_t seriesTextLength(std::size_t baseLength, std::uint32_t n) noexcept;

// Writes the terms one after another: "<base>^1", then " + <base>^i" for
// i = 2, 3, ... Each term is a few fixed-size copies: the join and the base,
// the exponent's digits but the last (which change once in ten terms), and
// the last digit. The digits count up in place, without a division.
// Callers keep the output position in a local, so that it can stay in a
// register: stored in the writer it would go through memory at every term.
class TermWriter {
public:
    // `base` at most 22 characters; the text needs SeriesText::kSlack spare bytes.
    explicit TermWriter(std::string_view base) noexcept;

    char* writeFirst(char* out) noexcept
    {
        std::memcpy(out, term_ + kJoinLength, sizeof term_ - kJoinLength);
        out += termLength_ - kJoinLength;
        *out++ = lastDigit_;
        return out;
    }

    char* writeNext(char* out) noexcept
    {
        if (++lastDigit_ > '9') [[unlikely]] {
            lastDigit_ = '0';
            countUpLeadingDigits();
        }
        // Whole fixed-size copies; what they write past each piece is
        // overwritten by the next piece or lands in the slack.
        std::memcpy(out, term_, sizeof term_);
        out += termLength_;
        std::memcpy(out, leading_, sizeof leading_);
        out += leadingCount_;
        *out++ = lastDigit_;
        return out;
    }

private:
    static constexpr std::size_t kJoinLength = 3;
    void countUpLeadingDigits() noexcept;

    char term_[32]; // " + <base>^"
    std::size_t termLength_;
    char leading_[16]; // the exponent's digits but the last, left-aligned
    std::size_t leadingCount_ = 0;
    char lastDigit_ = '1';
};

} // namespace serie
