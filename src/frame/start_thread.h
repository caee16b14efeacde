// Work of the start that may run beside the platform's start.
#pragma once

namespace serie::frame {

// Runs `work` on a thread of its own that takes no signal (the ends of the
// session still reach the threads that listen for them) and is never joined:
// a slow file system must not hold back the start or the end. Without a
// thread to be had, nothing runs and false is returned: the work is only ever
// a head start on what the libraries do anyway when they first need it. Call
// once the process may have threads.
bool startMeanwhile(void (*work)());

} // namespace serie::frame
