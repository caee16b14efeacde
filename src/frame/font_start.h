#pragma once

#include <string_view>

namespace serie::frame {

// Starts loading fontconfig's configuration and font caches on a thread of
// its own, which the first text drawn needs and which takes several
// milliseconds: started while the start waits on the buses' answers and the
// platform, the first paint no longer waits for it. Qt takes the same
// configuration afterwards (fontconfig keeps one per process and loads it
// safely from any thread), so the fonts found are the same. Call once the
// process may have threads.
void startLoadingFonts();

// Call before the first text is laid out. Waits for the loading started
// above, at most kFontLoadingLimitMs from its start. The user's font files
// and folders are anyone's to make: one of them a FIFO (or on a server that
// does not answer) stops fontconfig in open() for good, and with it every
// thread that asks it for a font. Past the limit the system's configuration
// alone is made current, without the user's files, so the window still comes
// up, and one line on standard error says so.
void awaitFonts(std::string_view program);

inline constexpr int kFontLoadingLimitMs = 2000;

} // namespace serie::frame
