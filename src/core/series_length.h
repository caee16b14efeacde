// The length of the expanded series' text in closed form, so that its block
// can be asked for once, at its exact size, before any term is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace serie {

// What joins two terms.
inline constexpr std::string_view kSeriesJoin = " + ";

// The exact length of the text of n terms whose base text is `baseLength`
// characters long: n bases, n "^", the exponents' digits, n - 1 " + ".
std::uint64_t seriesTextLength(std::size_t baseLength, std::uint32_t n) noexcept;

} // namespace serie
