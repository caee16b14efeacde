#include "frame/font_start.h"

#include <csignal>
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace serie::frame {

void startLoadingFonts()
{
    // The thread takes no signal: the ends of the session still reach the
    // threads that listen for them.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
        // Never joined: a slow font cache (one being rebuilt) must not hold
        // back the start or the end. Should Qt need the fonts before the
        // thread is done, it loads the same configuration alongside and
        // fontconfig keeps one of the two.
        std::thread([] { FcInit(); }).detach();
    } catch (const std::system_error&) {
        // Without a thread Qt loads them itself when it first needs them.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace serie::frame
