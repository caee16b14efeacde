/*
 * Passes a failure to the reporter held in one program-wide pointer, or to the error box while
 * that pointer is null.
 */
#include "window/failure_reporter.h"

#include "window/error_box.h"

namespace serie::window {
namespace {

FailureReporter currentReporter = nullptr;

} // namespace

void setFailureReporter(FailureReporter reporter) { currentReporter = reporter; }

void reportFailure(const std::exception_ptr& failure) noexcept
{
    if (currentReporter != nullptr)
        currentReporter(failure);
    else
        showErrorBox(failure);
}

} // namespace serie::window
