// The failure of a series whose text does not fit in the memory the system
// can give. The text runs out at the step after the last whole term that
// fits; an overflow of the sum at an earlier step is the failure the user
// sees instead, as it would have come first in a machine with room enough.
// Decided mostly from logarithms, so that n = 2147483647 fails at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace serie {

// Always throws Failure: FloatingPointOverflow when the sum passes the double
// range within the terms that fit in `room` bytes, OutOfMemory otherwise.
[[noreturn]] void failForMemory(
    double x, std::uint32_t n, std::size_t baseLength, std::uint64_t room);

} // namespace serie
