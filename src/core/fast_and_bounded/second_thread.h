// The second thread of a long calculation (the text written while the sum
// is made, or the sum made while the text leaves), started on another
// processor than the one its creator runs on.
//
// Some schedulers queue a new thread on its creator's processor and leave
// it there while both have work: the kernel of the virtual machines the
// benchmarks ran on does, so that the two threads shared one processor for
// the whole calculation while the other stayed idle. The thread is
// therefore created with every processor the process may use but its
// creator's; once it runs, it may go wherever its creator may again, and a
// scheduler that keeps threads where they are keeps it there. Where the
// process may use one processor only, or its processors cannot be asked,
// the thread starts as any other.
#pragma once

#include <functional>
#include <pthread.h>
#include <sched.h>

namespace serie {

class SecondThread {
public:
    // Starts `work`, which must not throw. Throws std::system_error when no
    // thread can be had, as std::thread does.
    explicit SecondThread(std::function<void()> work);
    // Waits for the work to end.
    ~SecondThread();
    SecondThread(const SecondThread&) = delete;
    SecondThread& operator=(const SecondThread&) = delete;

    void join() noexcept;

private:
    static void* run(void* self) noexcept;

    std::function<void()> work_;
    cpu_set_t allowed_; // where the creator may run
    bool elsewhere_ = false; // started away from the creator's processor
    pthread_t thread_ {};
    bool joined_ = false;
};

} // namespace serie
