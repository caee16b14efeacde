// The error box: how a failure that left one of the window's handlers is
// shown. The critical icon, one OK button, the text by errorBoxTextOf, the
// caption the frame prepared (the application's name until it does):
//
//   serie::Failure(FloatingPointOverflow) -> "Floating point overflow."
//   std::bad_alloc                        -> "Out of memory."
//   std::runtime_error("Disk full!")      -> "Disk full!"
//   throw 42                              -> "Unknown failure."
#pragma once

#include <QString>
#include <exception>

namespace serie::window {

// Makes beforehand what the box needs: the caption, and the text for memory
// exhaustion, so that showing it does not have to build a text when memory
// has run out. The frame calls it once at start-up with the window's title.
void prepareErrorBox(const QString& caption);

QString errorBoxCaption();

// "Out of memory." for memory exhaustion, else serie::errorBoxText of the
// failure's message (serie::failureMessage).
QString errorBoxTextOf(const std::exception_ptr& failure);

// Releases any mouse grab, re-establishes the numeric environment (an
// abandoned calculation may have left it otherwise), then shows the box over
// the active window, application-modal: while it is open every window of the
// program is blocked and the keyboard stays with the box, wherever the user
// clicks. Returns when the user has closed it;
// the caller's event loop goes on. Without an application object with
// widgets the text goes to standard error. Never throws.
void showErrorBox(const std::exception_ptr& failure) noexcept;

} // namespace serie::window
