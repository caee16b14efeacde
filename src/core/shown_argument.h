// A command-line argument as a refusal shows it on a terminal: printable
// ASCII as it is, every other byte (escape sequences, broken or any UTF-8,
// the backslash itself) as \xHH, so that what is shown cannot move the
// cursor or change the colours, and reads back unambiguously.
//
//   --bogus          -> --bogus
//   "--x\e[2J"       -> --x\x1b[2J
//   "-\xc3\xa9"      -> -\xc3\xa9
//   "a\b"            -> a\x5cb
#pragma once

#include <string>
#include <string_view>

namespace serie {

std::string shownArgument(std::string_view argument);

} // namespace serie
