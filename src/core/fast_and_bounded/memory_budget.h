// How many bytes one new block may take before the system runs out: the
// smallest of the memory the kernel reports available, the room left under
// the process's address-space and data limits, the room left in its memory
// cgroup and, in a 32-bit process, the largest block of addresses free.
// Asking first lets a calculation fail with "Out of memory" at once, instead
// of being killed by the kernel or swapping the machine to a halt halfway
// through filling a block the kernel promised lazily. Reads /proc and /sys
// with plain system calls; allocates nothing.
#pragma once

#include <cstdint>

namespace serie {

std::uint64_t obtainableMemory() noexcept;

} // namespace serie
