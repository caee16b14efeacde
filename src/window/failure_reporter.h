// Where a failure goes that leaves one of the window's handlers. Qt cannot
// unwind an exception through its frames, so every handler catches all at
// its own boundary and hands the exception here.
//
// The application frame installs its own reporter (its error box). Until one
// is set, a modal critical box shows serie::errorBoxText of the message under
// the application name:
//
//   serie::Failure(FloatingPointOverflow) -> "Floating point overflow."
//   std::bad_alloc                        -> "Out of memory."
//   std::runtime_error("Disk full!")      -> "Disk full!"
#pragma once

#include <exception>

namespace serie::window {

using FailureReporter = void (*)(std::exception_ptr) noexcept;

// nullptr brings the default box back.
void setFailureReporter(FailureReporter reporter);

void reportFailure(std::exception_ptr failure) noexcept;

} // namespace serie::window
