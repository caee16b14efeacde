// Failures that end a command and are reported in the error box. Each kind
// carries the fixed English message the box shows.
//
//   Failure(FailureKind::FloatingPointOverflow).what() -> "Floating point overflow"
//   errorBoxText("Floating point overflow")            -> "Floating point overflow."
//   errorBoxText("Done.") -> "Done."   errorBoxText("f(x)") -> "f(x)"
//   errorBoxText("Why?")  -> "Why?."   errorBoxText("")     -> ""
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace serie {

// The floating-point faults a calculation reports instead of giving an
// infinity or a NaN, and memory running out. The series only multiplies and
// adds finite numbers and checks each result for overflow first, so today
// nothing raises FloatingPointDivideByZero or InvalidFloatingPointOperation.
// They stay so that every fault the program promises to report has its name
// and message in one place, ready for a calculation that can reach it, and the
// error box's texts for them are tested.
enum class FailureKind {
    FloatingPointOverflow,
    FloatingPointDivideByZero,
    InvalidFloatingPointOperation,
    OutOfMemory,
};

// How many kinds there are: one past the last above. A kind added to the
// list moves this to it, and the kinds' texts (failure.cpp) do not compile
// until it has its row.
inline constexpr std::size_t kFailureKinds = static_cast<std::size_t>(FailureKind::OutOfMemory) + 1;

class Failure : public std::exception {
public:
    // Notes where it is made, which for `throw Failure(...)` is the code that
    // raises it: never inlined, so that its return address lies in the caller.
    explicit Failure(FailureKind kind) noexcept;
    FailureKind kind() const noexcept { return kind_; }
    // The address of the code that made the failure (just after its call of
    // this constructor), for the last-resort report; null where the compiler
    // cannot tell.
    const void* raisedAt() const noexcept { return raisedAt_; }
    // The message, without the "." the error box may add.
    const char* what() const noexcept override;
    // The name of the failure's kind, as the last-resort report prints it.
    const char* kindName() const noexcept;

private:
    FailureKind kind_;
    const void* raisedAt_;
};

// A "." is appended when the message is not empty and the code of its last
// byte is above 46 (the code of "."): letters, digits, ":" and "?" get one;
// ".", ")", ",", "!", a blank or a line break do not. Bytes count unsigned,
// so a message ending in a multi-byte UTF-8 character gets the ".".
std::string errorBoxText(std::string_view message);

// What a caught failure says, wherever it is reported: what() of a
// std::exception, "Unknown failure" for anything else that was thrown.
//
//   Failure(FloatingPointOverflow) -> "Floating point overflow"
//   std::runtime_error("Disk full!") -> "Disk full!"      throw 42 -> "Unknown failure"
std::string failureMessage(const std::exception_ptr& failure);

// True for std::bad_alloc and for Failure(OutOfMemory), which are reported
// alike. Allocates nothing.
bool isOutOfMemory(const std::exception_ptr& failure) noexcept;

} // namespace serie
