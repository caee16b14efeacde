/*
 * Blocks the caller's signals around the creation of a detached thread, which inherits that full
 * mask, then puts the caller's own mask back.
 */
#include "frame/start_thread.h"

#include <csignal>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace serie::frame {

bool startMeanwhile(void (*work)())
{
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    bool started = true;
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started;
}

} // namespace serie::frame
