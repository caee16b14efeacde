#pragma once

namespace serie::frame {

// Starts loading fontconfig's configuration and font caches on a thread of
// its own, which the first text drawn needs and which takes several
// milliseconds: started while the start waits on the buses' answers and the
// platform, the first paint no longer waits for it. Qt takes the same
// configuration afterwards (fontconfig keeps one per process and loads it
// safely from any thread), so the fonts found are the same. Call once the
// process may have threads.
void startLoadingFonts();

} // namespace serie::frame
