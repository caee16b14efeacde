// What each program of the project does first, before it creates anything:
// the standard descriptors held open and the descriptor limit raised.
#pragma once

#include <string_view>

namespace serie {

// In this order: raises the soft limit of open descriptors to the hard one;
// opens /dev/null on each of the descriptors 0, 1 and 2 that is closed (as
// `serie 2>&-` leaves 2), so that nothing the program creates later lands
// there (a socket made on 2 would take whatever a library writes to standard
// error as data of its own); then tells whether `needed` more descriptors can
// be opened: free numbers below the limit, the ones inherited open not
// counted. Where /dev/null cannot be opened, the root folder read-only stands
// in: it reads nothing, and every write to it fails, with no signal.
//
// Returns false, after one line on standard error, when there are too few:
//
//   serie: too few file descriptors: the limit (ulimit -n) is 12 and 9 of them are free; 64 are
//   needed
bool prepareDescriptors(std::string_view program, int needed) noexcept;

} // namespace serie
