// The text of n to a signed 32-bit integer.
//
// Grammar, and nothing else: blanks (code 32 only), at most one sign, then
// either decimal digits, or one of the prefixes $ x X 0x 0X followed by hex
// digits; then the end of the text (not even a blank may follow).
// Decimal: any leading zeros, value within -2147483648..2147483647.
// Hexadecimal: any leading zeros, at most 8 digits after them; the digits are
// a 32-bit pattern read as two's complement, and "-" negates it modulo 2^32.
// No locale, no allocation, linear time, never throws.
//
//   parseInteger("  12")       -> 12         parseInteger("0002147483647") -> 2147483647
//   parseInteger("$1a")        -> 26         parseInteger("0X1a")          -> 26
//   parseInteger("$FFFFFFFF")  -> -1         parseInteger("-$FFFFFFFF")    -> 1
//   parseInteger("$80000000")  -> -2147483648
//   rejected: "12 ", "2147483648", "$100000000", "1.5", "", "+", "$", "0x",
//             "- 5", "00x10", "$G"
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace serie {

std::optional<std::int32_t> parseInteger(std::string_view text) noexcept;

// The value of one hexadecimal digit, whatever the locale: '7' -> 7,
// 'b' -> 11, 'F' -> 15; -1 for anything else ('g', ' ', 0x80).
int hexDigitValue(char c) noexcept;

} // namespace serie
