// The box for a failure that escaped before the message loop ran. Failures
// that leave an event handler go to the window's error box instead
// (window/error_box.h).
#pragma once

#include <exception>

namespace serie::frame {

// "Application Error", the critical icon, one OK button; its text names the
// failure's kind, the executable's file name and the place in that file where
// the failure was raised (placeOfFailure). Without an application object the
// text goes to standard error. Never throws.
void reportFailureBeforeLoop(const std::exception_ptr& failure) noexcept;

inline constexpr const char* kLastResortCaption = "Application Error";

} // namespace serie::frame
