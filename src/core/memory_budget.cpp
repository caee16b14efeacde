#include "core/memory_budget.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace serie {
namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();
// Left for everything else the process and the window still need.
constexpr std::uint64_t kReserve = std::uint64_t { 64 } << 20;

// Reads a small file into `buffer` and returns its text; empty on failure.
std::string_view readSmallFile(const char* path, char* buffer, std::size_t size) noexcept
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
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

// The first number after `key` in `text`, or kUnlimited.
std::uint64_t numberAfter(std::string_view text, std::string_view key) noexcept
{
    const auto at = text.find(key);
    if (at == std::string_view::npos)
        return kUnlimited;
    const char* p = text.data() + at + key.size();
    const char* end = text.data() + text.size();
    while (p != end && (*p == ' ' || *p == '\t'))
        ++p;
    std::uint64_t value = 0;
    if (std::from_chars(p, end, value).ec != std::errc())
        return kUnlimited;
    return value;
}

std::uint64_t availableToTheSystem() noexcept
{
    char buffer[4096];
    const std::uint64_t kib
        = numberAfter(readSmallFile("/proc/meminfo", buffer, sizeof buffer), "MemAvailable:");
    return kib == kUnlimited ? kUnlimited : kib * 1024;
}

std::uint64_t roomUnderLimits() noexcept
{
    char buffer[256];
    const std::string_view statm = readSmallFile("/proc/self/statm", buffer, sizeof buffer);
    // statm: size resident shared text lib data dt, in pages
    std::uint64_t fields[7] = {};
    const char* p = statm.data();
    const char* end = p + statm.size();
    for (auto& field : fields) {
        while (p != end && *p == ' ')
            ++p;
        p = std::from_chars(p, end, field).ptr;
    }
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    std::uint64_t room = kUnlimited;
    const auto limitRoom = [&](int resource, std::uint64_t used) {
        rlimit limit {};
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            room = std::min(room, limit.rlim_cur > used ? limit.rlim_cur - used : 0);
    };
    limitRoom(RLIMIT_AS, fields[0] * page);
    limitRoom(RLIMIT_DATA, fields[5] * page);
    return room;
}

std::uint64_t roomInCgroup() noexcept
{
    char buffer[4096];
    const std::string_view cgroups = readSmallFile("/proc/self/cgroup", buffer, sizeof buffer - 1);
    std::uint64_t room = kUnlimited;
    std::size_t lineStart = 0;
    while (lineStart < cgroups.size()) {
        std::size_t lineEnd = cgroups.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = cgroups.size();
        const std::string_view line = cgroups.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // "0::/path" (unified) or "N:memory:/path" (the memory controller)
        const bool unified = line.starts_with("0::");
        const auto controller = line.find(":memory:");
        if (!unified && controller == std::string_view::npos)
            continue;
        const std::string_view path = unified ? line.substr(3) : line.substr(controller + 8);
        const char* limitName = unified ? "/memory.max" : "/memory.limit_in_bytes";
        const char* usageName = unified ? "/memory.current" : "/memory.usage_in_bytes";
        const char* root = unified ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
        char file[512];
        if (std::strlen(root) + path.size() + 32 > sizeof file)
            continue;
        char value[64];
        const auto readNumber = [&](const char* name) {
            std::size_t n = std::strlen(root);
            std::memcpy(file, root, n);
            std::memcpy(file + n, path.data(), path.size());
            n += path.size();
            std::memcpy(file + n, name, std::strlen(name) + 1);
            const std::string_view text = readSmallFile(file, value, sizeof value);
            std::uint64_t number = kUnlimited;
            if (!text.empty()
                && std::from_chars(text.data(), text.data() + text.size(), number).ec
                    != std::errc())
                number = kUnlimited; // "max"
            return number;
        };
        const std::uint64_t limit = readNumber(limitName);
        const std::uint64_t usage = readNumber(usageName);
        if (limit != kUnlimited && usage != kUnlimited)
            room = std::min(room, limit > usage ? limit - usage : 0);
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
        return kUnlimited;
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
    if (room == kUnlimited)
        return room;
    return room > kReserve ? room - kReserve : 0;
}

} // namespace serie
