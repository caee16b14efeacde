// What the command line asks that is answered without a window: the usage
// and the version. Both are answered before the platform starts, so they
// work where there is no display.
#pragma once

#include <optional>
#include <string_view>

namespace serie::frame {

// The short usage, followed by Qt's own options, which the program accepts
// as every Qt program does.
std::string_view usageText();

// When an argument asks for the usage (--help, -h) or the version
// (--version), the first such one, writes the answer to standard output and
// returns the exit code: 0, or 1 when the answer could not be written.
// Returns nothing when no argument asks: the window starts.
std::optional<int> answerWithoutWindow(
    int argc, const char* const argv[], std::string_view version);

} // namespace serie::frame
