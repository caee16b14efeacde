#include "frame/start_thread.h"

#include <csignal>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace serie::frame {

void startMeanwhile(void (*work)())
{
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace serie::frame
