// What the kernel's memory files say, read from their text, so that the
// reading can be checked against any machine's files. Each parser is total:
// a figure that is missing or not a number reads as kNoLimit, which the
// budget takes as "this source sets no bound". No allocation, never throws.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace serie::memory_files {

inline constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

// /proc/meminfo's MemAvailable, in bytes.
//
//   "MemTotal:  8000 kB\nMemAvailable:   2048 kB\n" -> 2097152
//   "MemTotal:  8000 kB\nMemFree:   2048 kB\n"      -> kNoLimit (kernels before 3.14)
std::uint64_t availableBytes(std::string_view meminfo) noexcept;

// /proc/self/statm's first and sixth fields: the whole address space and the
// data segment, in pages.
//
//   "5471 1187 913 7 0 370 0\n" -> { 5471, 370 }
struct ProcessPages {
    std::uint64_t size = 0;
    std::uint64_t data = 0;
};
ProcessPages processPages(std::string_view statm) noexcept;

// Where one line of /proc/self/cgroup keeps the memory controller's limit
// and usage; nothing for a line of another controller.
//
//   "0::/user.slice/app.scope"  -> /sys/fs/cgroup/user.slice/app.scope/memory.{max,current}
//   "9:memory:/docker/abc"      -> /sys/fs/cgroup/memory/docker/abc/memory.{limit,usage}_in_bytes
//   "4:cpu,cpuacct:/"           -> nothing
struct CgroupMemoryFiles {
    std::string_view root;
    std::string_view path;
    std::string_view limitName;
    std::string_view usageName;
};
std::optional<CgroupMemoryFiles> cgroupMemoryFiles(std::string_view line) noexcept;

// A cgroup limit or usage file's number; "max" (no limit) and anything else
// that is no number give kNoLimit.
//
//   "1073741824\n" -> 1073741824     "max\n" -> kNoLimit     "" -> kNoLimit
std::uint64_t cgroupNumber(std::string_view text) noexcept;

// The room that a limit leaves above a usage: 0 once the usage reaches it;
// kNoLimit when either is unknown.
std::uint64_t roomBelow(std::uint64_t limit, std::uint64_t usage) noexcept;

} // namespace serie::memory_files
