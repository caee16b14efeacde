// The last-resort box's text. That box reports a failure before the message
// loop runs (last_resort_box.h) and shows
//
//   Exception <kind> in module <file name> at <place in hex>.
//   <message><"." unless the message is empty or already ends in ".">
//
// The error box (a failure that left an event handler, window/error_box.h)
// shows the message by serie::errorBoxText instead (core/failure.h):
// "Floating point overflow" -> "Floating point overflow.", "f(x)" -> "f(x)",
// "Why?" -> "Why?.", "" -> "". So "f(x)" becomes "f(x)." only here.
//
// The place is where in the program's file the failure was raised
// (placeOfFailure).
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace serie::frame {

// The name of the failure's kind: the Failure's kind name, else the thrown
// type's name ("std::runtime_error").
std::string failureKindName(const std::exception_ptr& failure);

// Where the program raised the failure, as an address in its executable
// file, the same in every run whatever address the file is loaded at, so that
// `addr2line -f -C -e serie 0x<place>` names the function and line. Known for
// the program's own failures (serie::Failure); 0 for anything else, thrown by
// a library or the C++ run-time.
std::uintptr_t placeOfFailure(const std::exception_ptr& failure) noexcept;

std::string lastResortText(
    std::string_view kind, std::string_view module, std::uintptr_t place, std::string_view message);

// The last-resort box's rule for its ".": appended unless the message is
// empty or ends in ".".
std::string withFinalPoint(std::string_view message);

} // namespace serie::frame
