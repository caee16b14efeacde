#include "core/fast_and_bounded/memory_budget.h"

#include "core/fast_and_bounded/memory_files.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace serie {
namespace {

using memory_files::kNoLimit;

// Left for everything else the process and the window still need.
constexpr std::uint64_t kReserve = std::uint64_t { 64 } << 20;

// Reads a small file into `buffer` and returns its text; empty on failure.
// These are the kernel's own files, but a read that cannot block costs
// nothing more.
std::string_view readSmallFile(const char* path, char* buffer, std::size_t size) noexcept
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};
    std::size_t length = 0;
    while (length < size) {
        const ssize_t got = ::read(fd, buffer + length, size - length);
        if (got <= 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return { buffer, length };
}

std::uint64_t availableToTheSystem() noexcept
{
    char buffer[4096];
    return memory_files::availableBytes(readSmallFile("/proc/meminfo", buffer, sizeof buffer));
}

std::uint64_t roomUnderLimits() noexcept
{
    char buffer[256];
    const auto pages
        = memory_files::processPages(readSmallFile("/proc/self/statm", buffer, sizeof buffer));
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    std::uint64_t room = kNoLimit;
    const auto limitRoom = [&](int resource, std::uint64_t used) {
        rlimit limit {};
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            room = std::min(room, memory_files::roomBelow(limit.rlim_cur, used));
    };
    limitRoom(RLIMIT_AS, pages.size * page);
    limitRoom(RLIMIT_DATA, pages.data * page);
    return room;
}

std::uint64_t readCgroupNumber(
    const memory_files::CgroupMemoryFiles& files, std::string_view name) noexcept
{
    char path[512];
    const std::size_t length = files.root.size() + files.path.size() + name.size();
    if (length >= sizeof path)
        return kNoLimit;
    char* p = path;
    for (const std::string_view part : { files.root, files.path, name }) {
        std::memcpy(p, part.data(), part.size());
        p += part.size();
    }
    *p = '\0';
    char value[64];
    return memory_files::cgroupNumber(readSmallFile(path, value, sizeof value));
}

std::uint64_t roomInCgroup() noexcept
{
    char buffer[4096];
    std::string_view cgroups = readSmallFile("/proc/self/cgroup", buffer, sizeof buffer);
    std::uint64_t room = kNoLimit;
    while (!cgroups.empty()) {
        const std::size_t lineEnd = std::min(cgroups.find('\n'), cgroups.size());
        const auto files = memory_files::cgroupMemoryFiles(cgroups.substr(0, lineEnd));
        cgroups.remove_prefix(std::min(lineEnd + 1, cgroups.size()));
        if (files)
            room = std::min(room,
                memory_files::roomBelow(readCgroupNumber(*files, files->limitName),
                    readCgroupNumber(*files, files->usageName)));
    }
    return room;
}

// A 32-bit process runs out of addresses long before a machine of today
// runs out of memory: its 4 GiB at most hold the program, its libraries and
// stacks, in pieces. The largest single block it can map now, found by
// halving with reservations of address space alone (PROT_NONE, nothing
// committed), each given back at once. A 64-bit process has room to spare.
std::uint64_t largestMappableBlock() noexcept
{
    if constexpr (sizeof(void*) >= 8)
        return kNoLimit;
    constexpr std::uint64_t kPrecision = std::uint64_t { 1 } << 20;
    std::uint64_t fits = 0; // invariant: a block of `fits` bytes maps, one of `doesNot` does not
    std::uint64_t doesNot = std::uint64_t { std::numeric_limits<std::size_t>::max() } + 1;
    while (doesNot - fits > kPrecision) {
        const auto middle = static_cast<std::size_t>(fits + (doesNot - fits) / 2);
        void* block = ::mmap(
            nullptr, middle, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (block == MAP_FAILED) {
            doesNot = middle;
        } else {
            ::munmap(block, middle);
            fits = middle;
        }
    }
    return fits;
}

} // namespace

std::uint64_t obtainableMemory() noexcept
{
    const std::uint64_t room = std::min(
        { availableToTheSystem(), roomUnderLimits(), roomInCgroup(), largestMappableBlock() });
    if (room == kNoLimit)
        return room;
    return room > kReserve ? room - kReserve : 0;
}

} // namespace serie
