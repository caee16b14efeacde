/*
 * Writes a range of terms in three stretches: single terms up to a multiple of 1000, whole groups
 * copied from a cached text, then single terms for the rest. The cache stays in the object between
 * calls, so consecutive groups need only some digits patched. Each step returns the end of its
 * text, where the next one starts; the room at the output is not checked.
 */
#include "core/term_writer.h"

#include "core/series_length.h"

#include <cstring>

namespace serie {
namespace {

// The decimal digits of i, without leading zeros, at `out`; returns their count.
std::size_t writeDigits(std::uint32_t i, char* out) noexcept
{
    char reversed[10];
    std::size_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + i % 10);
        i /= 10;
    } while (i != 0);
    for (std::size_t k = 0; k < count; ++k)
        out[k] = reversed[count - 1 - k];
    return count;
}

} // namespace

TermWriter::TermWriter(std::string_view base) noexcept
    : baseLength_(base.size())
{
    static_assert(kSeriesJoin.size() == 3);
    // The copy is unchecked: a base over 22 characters would run past base_.
    std::memcpy(base_, base.data(), base.size());
}

char* TermWriter::writeOne(std::uint32_t i, char* out) const noexcept
{
    if (i > 1) {
        std::memcpy(out, kSeriesJoin.data(), kSeriesJoin.size());
        out += kSeriesJoin.size();
    }
    std::memcpy(out, base_, baseLength_);
    out += baseLength_;
    *out++ = '^';
    return out + writeDigits(i, out);
}

// Every term of the group in full: the join, the base, "^", the group's
// digits and the last three of the exponent.
void TermWriter::buildGroup() noexcept
{
    // Base "2.50" in group 12 gives 3 + 4 + 1 + 2 + 3 = 13.
    termLength_ = kSeriesJoin.size() + baseLength_ + 1 + groupDigitCount_ + 3;
    char* out = group_;
    for (std::uint32_t last = 0; last < kGroup; ++last) {
        std::memcpy(out, kSeriesJoin.data(), kSeriesJoin.size());
        out += kSeriesJoin.size();
        std::memcpy(out, base_, baseLength_);
        out += baseLength_;
        *out++ = '^';
        std::memcpy(out, groupDigits_, groupDigitCount_);
        out += groupDigitCount_;
        *out++ = static_cast<char>('0' + last / 100);
        *out++ = static_cast<char>('0' + last / 10 % 10);
        *out++ = static_cast<char>('0' + last % 10);
    }
}

char* TermWriter::writeGroup(std::uint32_t group, char* out) noexcept
{
    char digits[10];
    const std::size_t count = writeDigits(group, digits);
    // The stored count starts at 0 and writeDigits returns at least 1, so the first group is built
    // whole; later, a changed digit count, as from 9 to 10, shifts the layout.
    if (count != groupDigitCount_) {
        std::memcpy(groupDigits_, digits, count);
        groupDigitCount_ = count;
        buildGroup();
    } else {
        // Only the digits from the first that changed on are rewritten: one
        // in nine groups out of ten.
        std::size_t first = 0;
        while (first < count && digits[first] == groupDigits_[first])
            ++first;
        // From group 1299 to 1300, first is 1 and "300" is patched into each term; a repeated
        // group needs no patch.
        if (first < count) {
            std::memcpy(groupDigits_, digits, count);
            const std::size_t changed = count - first;
            char* at = group_ + kSeriesJoin.size() + baseLength_ + 1 + first;
            if (changed == 1) {
                const char digit = digits[count - 1];
                for (std::uint32_t term = 0; term < kGroup; ++term, at += termLength_)
                    *at = digit;
            } else {
                for (std::uint32_t term = 0; term < kGroup; ++term, at += termLength_)
                    std::memcpy(at, digits + first, changed);
            }
        }
    }
    const std::size_t length = termLength_ * kGroup;
    std::memcpy(out, group_, length);
    return out + length;
}

char* TermWriter::write(std::uint32_t first, std::uint32_t last, char* out) noexcept
{
    // For 998 to 3100: 998 and 999 singly, groups 1 and 2, then 3000 to 3100 singly.
    std::uint32_t i = first;
    while (i <= last && (i < kGroup || i % kGroup != 0))
        out = writeOne(i++, out);
    // After a group i can be last + 1, where the unsigned last - i would wrap, so i <= last is
    // tested first.
    while (i <= last && last - i >= kGroup - 1) {
        out = writeGroup(i / kGroup, out);
        i += kGroup;
    }
    while (i <= last)
        out = writeOne(i++, out);
    return out;
}

} // namespace serie
