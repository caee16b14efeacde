/*
 * Parses the text of the kernel's memory files and works out which cgroup files to read next.
 * Nothing is copied: the path cgroupMemoryFiles returns points into the line it was given, so that
 * buffer must outlive it. kNoLimit is the largest 64-bit value, so an unknown figure drops out
 * when the caller takes a minimum.
 */
#include "core/fast_and_bounded/memory_files.h"

#include <charconv>

namespace serie::memory_files {
namespace {

// std::from_chars skips no leading blanks itself. Line breaks stop the skipping, so an empty field
// cannot take a number from the next line.
const char* skipBlanks(const char* p, const char* end) noexcept
{
    while (p != end && (*p == ' ' || *p == '\t'))
        ++p;
    return p;
}

} // namespace

std::uint64_t availableBytes(std::string_view meminfo) noexcept
{
    constexpr std::string_view key = "MemAvailable:";
    std::size_t at = meminfo.find(key);
    // Only at the start of a line: no other field's name ends with the key,
    // but the check costs nothing.
    while (at != std::string_view::npos && at != 0 && meminfo[at - 1] != '\n')
        at = meminfo.find(key, at + 1);
    if (at == std::string_view::npos)
        return kNoLimit;
    const char* end = meminfo.data() + meminfo.size();
    const char* p = skipBlanks(meminfo.data() + at + key.size(), end);
    std::uint64_t kib = 0;
    const auto [after, error] = std::from_chars(p, end, kib);
    // Keeps the product from wrapping: the largest figure let through, 2^54 - 1, gives 2^64 -
    // 1024.
    if (error != std::errc() || kib > kNoLimit / 1024)
        return kNoLimit;
    return kib * 1024;
}

ProcessPages processPages(std::string_view statm) noexcept
{
    // size resident shared text lib data dt
    std::uint64_t fields[6] = {};
    const char* p = statm.data();
    const char* end = p + statm.size();
    for (auto& field : fields) {
        p = skipBlanks(p, end);
        const auto [after, error] = std::from_chars(p, end, field);
        // One unreadable field discards those before it, so the result is both figures or two
        // zeros.
        if (error != std::errc())
            return {};
        p = after;
    }
    return { fields[0], fields[5] };
}

std::optional<CgroupMemoryFiles> cgroupMemoryFiles(std::string_view line) noexcept
{
    if (line.starts_with("0::"))
        return CgroupMemoryFiles { "/sys/fs/cgroup", line.substr(3), "/memory.max",
            "/memory.current" };
    // "hierarchy:controller,controller:/path" under cgroup v1
    const auto first = line.find(':');
    // A missing first colon is passed on, because npos + 1 would wrap to 0 and search from the
    // start.
    const auto second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    std::string_view controllers = line.substr(first + 1, second - first - 1);
    while (!controllers.empty()) {
        const auto comma = controllers.find(',');
        // Whole names are compared; with no comma left, substr(0, npos) takes the last one.
        if (controllers.substr(0, comma) == "memory")
            return CgroupMemoryFiles { "/sys/fs/cgroup/memory", line.substr(second + 1),
                "/memory.limit_in_bytes", "/memory.usage_in_bytes" };
        if (comma == std::string_view::npos)
            break;
        controllers.remove_prefix(comma + 1);
    }
    return std::nullopt;
}

std::uint64_t cgroupNumber(std::string_view text) noexcept
{
    std::uint64_t number = 0;
    const auto [after, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Parsing stops at the first non-digit, so "12x" would otherwise pass as 12.
    if (error != std::errc() || (after != text.data() + text.size() && *after != '\n'))
        return kNoLimit;
    return number;
}

std::uint64_t roomBelow(std::uint64_t limit, std::uint64_t usage) noexcept
{
    // An unknown usage compared as a number would leave a room of 0.
    if (limit == kNoLimit || usage == kNoLimit)
        return kNoLimit;
    return limit > usage ? limit - usage : 0;
}

} // namespace serie::memory_files
