// The text of X to a double.
//
// Grammar, and nothing else: blanks (code 32 only), at most one sign, a
// mantissa of digits with at most one `separator` (either side may be empty,
// not both), optionally E or e with at most one sign and digits (none means
// 0), blanks, end of text. The exponent's digits are read until its value
// reaches 500; a digit after that rejects the text (so 1E0005 and 1E4999 are
// read, 1E5000 is not).
//
// The value is the correctly rounded double, ties to even. Beyond the double
// range the text is rejected; below it the result is subnormal or a zero
// with the text's sign. Locale-independent, no allocation, linear time in
// the length of the text, never throws.
//
//   parseReal("  -2.5 ", '.') -> -2.5       parseReal("+.5", '.')   -> 0.5
//   parseReal(".", '.')       -> 0.0        parseReal("-.", '.')    -> -0.0
//   parseReal("2.5e-", '.')   -> 2.5        parseReal("1E0005", '.') -> 100000
//   parseReal("1E-400", '.')  -> 0.0        parseReal("-1E-400", '.') -> -0.0
//   parseReal("1E-310", '.')  -> 1E-310 (subnormal)
//   parseReal("1.7976931348623158E308", '.') -> 1.7976931348623157E308
//   parseReal("1,5", ',')     -> 1.5
//   rejected: "1E309", "1E4999", "1E5000", "1,5" with '.', "1 E5", "+-5",
//             "INF", "0x10", "E5", "", "   "
#pragma once

#include <optional>
#include <string_view>

namespace serie {

std::optional<double> parseReal(std::string_view text, char separator) noexcept;

} // namespace serie
