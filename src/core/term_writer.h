// The terms of the expanded series written straight into their memory.
//
//   TermWriter("2.50").write(1, 3, out) writes "2.50^1 + 2.50^2 + 2.50^3"
//   TermWriter("2.50").write(4, 5, out) writes " + 2.50^4 + 2.50^5"
//
// Every term but the first (exponent 1) starts with " + ". From exponent
// 1000 on, the terms come in groups of a thousand exponents that share all
// digits but the last three: a group's text is kept whole in the cache, only
// the shared digits that changed since the last group are rewritten in it,
// and it is copied out in one piece. Per term that costs about a byte's
// store beyond the copy, so the text is made about as fast as the memory
// takes it. Writes exactly the text: nothing past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace serie {

class TermWriter {
public:
    // `base` at most 22 characters.
    explicit TermWriter(std::string_view base) noexcept;

    // The terms of exponents first..last, 1 <= first <= last <= 2147483647,
    // at `out`; returns the end of what was written.
    char* write(std::uint32_t first, std::uint32_t last, char* out) noexcept;

    static constexpr std::uint32_t kGroup = 1000;
    // " + ", a base of at most 22 characters, "^" and ten digits.
    static constexpr std::size_t kLongestTerm = 3 + 22 + 1 + 10;

private:
    char* writeOne(std::uint32_t i, char* out) const noexcept;
    char* writeGroup(std::uint32_t group, char* out) noexcept;
    void buildGroup() noexcept;

    char base_[22] = {};
    std::size_t baseLength_;
    // The text of the last group written: its number's digits, their count,
    // each term's length and the text itself.
    char groupDigits_[10] = {};
    std::size_t groupDigitCount_ = 0;
    std::size_t termLength_ = 0;
    char group_[kGroup * kLongestTerm];
};

} // namespace serie
