// Writing a whole text to a descriptor, whatever kind of descriptor it is.
#pragma once

#include <string_view>

namespace serie {

// Writes every byte of `text` to `descriptor`, in as many writes as it takes.
// A write cut short by a signal (EINTR) is made again; a descriptor left
// non-blocking by whoever handed it over (EAGAIN: a pipe whose reader is
// slower) is waited on with poll() until it takes more, for as long as the
// reader needs, as a blocking one would be. Async-signal-safe: only write()
// and poll(), no allocation.
//
//   writeAll(1, "2.50^1\n")           -> true
//   writeAll(1, ...) into /dev/full   -> false, errno ENOSPC
//   writeAll(1, ...) into a closed pipe, SIGPIPE ignored -> false, errno EPIPE
//
// Returns false, with errno from the write or the poll that failed, when a
// write fails otherwise or takes nothing; the bytes before it have gone out.
bool writeAll(int descriptor, std::string_view text) noexcept;

} // namespace serie
