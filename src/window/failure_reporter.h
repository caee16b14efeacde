// The one way out for a failure that leaves one of the window's handlers. Qt
// cannot unwind an exception through its frames, so each handler runs its
// work inside reportingFailures, which ends the failure there and hands it to
// reportFailure: the error box (error_box.h), or what a test put in its place.
#pragma once

#include <exception>
#include <utility>

namespace serie::window {

using FailureReporter = void (*)(const std::exception_ptr&) noexcept;

// Replaces the error box, for tests that watch failures rather than boxes;
// nullptr brings the box back.
void setFailureReporter(FailureReporter reporter);

void reportFailure(const std::exception_ptr& failure) noexcept;

// Runs `work`; a failure it throws is reported and goes no further.
template <class Work> void reportingFailures(Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
    } catch (...) {
        reportFailure(std::current_exception());
    }
}

} // namespace serie::window
