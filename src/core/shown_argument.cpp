/*
 * Escapes byte by byte: each input byte gives one character or four.
 */
#include "core/shown_argument.h"

namespace serie {

std::string shownArgument(std::string_view argument)
{
    constexpr std::string_view hex = "0123456789abcdef";
    std::string shown;
    for (const char c : argument) {
        // A signed char would make bytes from 0x80 up index hex negatively.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= ' ' && byte < 0x7f && byte != '\\') {
            shown += c;
        } else {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 0xf];
        }
    }
    return shown;
}

} // namespace serie
