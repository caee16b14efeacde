#include "core/integer_text.h"

namespace serie {

int hexDigitValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

} // namespace

std::optional<std::int32_t> parseInteger(std::string_view text) noexcept
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    std::string_view rest = text.substr(pos);
    bool hex = false;
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        rest.remove_prefix(1);
        hex = true;
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        rest.remove_prefix(2);
        hex = true;
    }
    if (rest.empty())
        return std::nullopt;

    if (hex) {
        // Leading zeros are free; at most eight significant digits make the
        // 32-bit pattern, which is then read as two's complement.
        std::uint32_t pattern = 0;
        int significant = 0;
        for (char c : rest) {
            const int digit = hexDigitValue(c);
            if (digit < 0)
                return std::nullopt;
            if (significant > 0 || digit != 0) {
                if (++significant > 8)
                    return std::nullopt;
            }
            pattern = pattern << 4 | static_cast<std::uint32_t>(digit);
        }
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }

    // The magnitude may reach 2147483648 only when negative; stopping as soon
    // as it passes that bound keeps the arithmetic in range for any length.
    constexpr std::uint64_t limit = 2147483648u;
    std::uint64_t magnitude = 0;
    for (char c : rest) {
        if (!isDigit(c))
            return std::nullopt;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        if (magnitude > limit)
            return std::nullopt;
    }
    if (!negative && magnitude == limit)
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace serie
