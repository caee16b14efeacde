#include "core/write_all.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace serie {
namespace {

// Until the descriptor takes bytes again; false when it never will.
bool waitUntilWritable(int descriptor) noexcept
{
    pollfd watched { descriptor, POLLOUT, 0 };
    for (;;) {
        const int ready = ::poll(&watched, 1, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return false;
        // An error or a hang-up is what the next write reports, with its own
        // errno (EPIPE, EIO), so that one is tried too.
        return true;
    }
}

} // namespace

bool writeAll(int descriptor, std::string_view text) noexcept
{
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitUntilWritable(descriptor))
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace serie
