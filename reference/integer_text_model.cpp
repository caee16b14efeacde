// The integer grammar, recognised in the order the grammar lists its parts,
// with the value accumulated in 64 bits so that the 32-bit limits are plain
// comparisons.
#include "reference/models.h"

namespace serie::model {
namespace {

// Gives 0 to 15, or -1 for any other character, which the caller takes as a rejection.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Returns the length of the hexadecimal prefix at the start of `rest`, or 0.
std::size_t hexPrefixLength(std::string_view rest)
{
    // A lone "0" or "012" matches no prefix and so stays decimal.
    if (rest.starts_with("0x") || rest.starts_with("0X"))
        return 2;
    if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X"))
        return 1;
    return 0;
}

std::optional<std::int32_t> decimal(std::string_view digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (char c : digits) {
        if (!isDecimalDigit(c))
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so the next product stays far inside 64 bits. The bound is one
        // above the largest positive value because -2147483648 is valid; the unsigned case is
        // turned away after the sign is applied.
        if (magnitude > 2147483648LL)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> hexadecimal(std::string_view digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t pattern = 0;
    int significantDigits = 0;
    for (char c : digits) {
        const int value = hexDigitValue(c);
        if (value < 0)
            return std::nullopt;
        // Leading zeros do not count towards the limit of eight digits: "$0000000001" is 1, while
        // "$100000000" has nine and is rejected.
        if (pattern != 0 || value != 0)
            ++significantDigits;
        if (significantDigits > 8)
            return std::nullopt;
        pattern = pattern * 16 + static_cast<std::uint64_t>(value);
    }
    std::uint32_t bits = static_cast<std::uint32_t>(pattern);
    // Unsigned subtraction wraps modulo 2^32, so no pattern overflows: FFFFFFFF becomes 1, and
    // 80000000 stays itself. Without a sign, FFFFFFFF reads as -1.
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

} // namespace

// Skips leading spaces only, not tabs, then takes at most one sign. A blank after the sign or
// after the digits reaches the digit loops and is rejected there.
std::optional<std::int32_t> integerFromText(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    const std::string_view rest = text.substr(pos);
    // A prefix length of 0 means decimal. A prefix with nothing after it, such as "$", leaves
    // empty digits and is rejected.
    if (const std::size_t prefix = hexPrefixLength(rest))
        return hexadecimal(rest.substr(prefix), negative);
    return decimal(rest, negative);
}

} // namespace serie::model
