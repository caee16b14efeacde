#include "core/process_start.h"

#include "core/write_all.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace serie {
namespace {

bool isOpen(int descriptor) noexcept
{
    return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF;
}

// The lowest free number is the one asked for, since those below it are open.
void openOn(int descriptor) noexcept
{
    int opened = ::open("/dev/null", O_RDWR | O_NOCTTY);
    if (opened < 0)
        opened = ::open("/", O_RDONLY | O_DIRECTORY);
    if (opened >= 0 && opened != descriptor) {
        ::dup2(opened, descriptor);
        ::close(opened);
    }
}

std::string number(std::uint64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

} // namespace

bool prepareDescriptors(std::string_view program, int needed) noexcept
{
    rlimit limit {};
    const bool limitKnown = ::getrlimit(RLIMIT_NOFILE, &limit) == 0;
    if (limitKnown && limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = raised.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    for (int descriptor = 0; descriptor <= STDERR_FILENO; ++descriptor) {
        if (!isOpen(descriptor))
            openOn(descriptor);
    }
    if (!limitKnown)
        return true;
    // Counting stops as soon as there are enough, so a limit in the millions
    // costs no more than a small one.
    int free = 0;
    for (rlim_t descriptor = 0;
         descriptor < limit.rlim_cur && descriptor <= INT32_MAX && free < needed; ++descriptor) {
        if (!isOpen(static_cast<int>(descriptor)))
            ++free;
    }
    if (free >= needed)
        return true;
    try {
        const std::string line = std::string(program)
            + ": too few file descriptors: the limit (ulimit -n) is " + number(limit.rlim_cur)
            + " and " + number(static_cast<std::uint64_t>(free)) + " of them are free; "
            + number(static_cast<std::uint64_t>(needed)) + " are needed\n";
        writeAll(STDERR_FILENO, line);
    } catch (...) {
        // Without memory for the line the exit code still says it.
    }
    return false;
}

} // namespace serie
