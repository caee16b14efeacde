/*
 * Starts a thread pinned away from its creator's processor, which widens its own affinity back to
 * the creator's mask before doing the work, and joins it once at the latest on destruction.
 */
#include "core/fast_and_bounded/second_thread.h"

#include <system_error>
#include <utility>

namespace serie {

SecondThread::SecondThread(std::function<void()> work)
    : work_(std::move(work))
{
    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "pthread_attr_init");
    CPU_ZERO(&allowed_);
    const int here = sched_getcpu();
    // With a single allowed processor the mask without it would be empty, so the count must exceed
    // one: from {0, 1} on processor 0, {1} is left.
    if (here >= 0 && here < CPU_SETSIZE && sched_getaffinity(0, sizeof allowed_, &allowed_) == 0
        && CPU_ISSET(here, &allowed_) && CPU_COUNT(&allowed_) > 1) {
        cpu_set_t elsewhere = allowed_;
        CPU_CLR(here, &elsewhere);
        elsewhere_ = pthread_attr_setaffinity_np(&attributes, sizeof elsewhere, &elsewhere) == 0;
    }
    // The new thread reads allowed_, elsewhere_ and work_ through this, so all three must be set
    // before this call.
    error = pthread_create(&thread_, &attributes, run, this);
    pthread_attr_destroy(&attributes);
    if (error != 0 && elsewhere_) {
        // Those processors may have gone offline meanwhile: any one will do.
        elsewhere_ = false;
        error = pthread_create(&thread_, nullptr, run, this);
    }
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "pthread_create");
}

SecondThread::~SecondThread() { join(); }

void SecondThread::join() noexcept
{
    // Joining a pthread twice is undefined, and the destructor calls this again after an explicit
    // join.
    if (joined_)
        return;
    pthread_join(thread_, nullptr);
    joined_ = true;
}

void* SecondThread::run(void* self) noexcept
{
    auto& thread = *static_cast<SecondThread*>(self);
    if (thread.elsewhere_)
        pthread_setaffinity_np(pthread_self(), sizeof thread.allowed_, &thread.allowed_);
    thread.work_();
    return nullptr;
}

} // namespace serie
