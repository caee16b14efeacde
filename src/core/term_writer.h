// The terms of the expanded series written straight into their block.
#pragma once

#include "core/series_text.h"

#include <cstddef>
#include <cstring>
#include <string_view>

namespace serie {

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
