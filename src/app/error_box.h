// The two boxes that report failures to the user.
#pragma once

#include <QString>
#include <exception>

namespace serie::app {

// Makes beforehand what reporting needs: the caption, and the text for memory
// exhaustion, so that reporting it does not have to build a text when memory
// has run out. Call once at start-up, before any failure can be reported.
void prepareErrorBox(const QString& title);

QString errorBoxCaption();

// The error box's text for a failure: "Out of memory." for memory exhaustion,
// else serie::errorBoxText of the failure's message.
QString errorBoxTextOf(const std::exception_ptr& failure);

// The error box for a failure that left an event handler: releases any mouse
// grab, re-establishes the numeric environment (an abandoned calculation may
// have left it otherwise), then shows a modal box with the critical icon, one
// OK button and the caption, owned by the active window. Returns when the user
// has closed it; the caller's event loop goes on. Never throws. This is the
// window layer's failure reporter.
void reportFailure(std::exception_ptr failure) noexcept;

// The last-resort box for a failure that escaped before the message loop ran:
// "Application Error", the critical icon, one OK button; its text names the
// failure's kind, the executable's file name and the place in that file where
// the failure was raised (placeOfFailure). Without an application object the
// text goes to standard error.
void reportFailureBeforeLoop(std::exception_ptr failure) noexcept;

inline constexpr const char* kLastResortCaption = "Application Error";

} // namespace serie::app
