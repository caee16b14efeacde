#include "core/failure.h"

#include <new>

namespace serie {

#if defined(__GNUC__)
[[gnu::noinline]] Failure::Failure(FailureKind kind) noexcept
    : kind_(kind)
    , raisedAt_(__builtin_extract_return_addr(__builtin_return_address(0)))
{
}
#else
Failure::Failure(FailureKind kind) noexcept
    : kind_(kind)
    , raisedAt_(nullptr)
{
}
#endif

const char* Failure::what() const noexcept
{
    switch (kind_) {
    case FailureKind::FloatingPointOverflow:
        return "Floating point overflow";
    case FailureKind::FloatingPointDivideByZero:
        return "Floating point division by zero";
    case FailureKind::InvalidFloatingPointOperation:
        return "Invalid floating point operation";
    case FailureKind::OutOfMemory:
        return "Out of memory";
    }
    return "";
}

const char* Failure::kindName() const noexcept
{
    switch (kind_) {
    case FailureKind::FloatingPointOverflow:
        return "FloatingPointOverflow";
    case FailureKind::FloatingPointDivideByZero:
        return "FloatingPointDivideByZero";
    case FailureKind::InvalidFloatingPointOperation:
        return "InvalidFloatingPointOperation";
    case FailureKind::OutOfMemory:
        return "OutOfMemory";
    }
    return "Failure";
}

std::string errorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

std::string failureMessage(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown failure";
    }
}

bool isOutOfMemory(const std::exception_ptr& failure) noexcept
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const Failure& f) {
        return f.kind() == FailureKind::OutOfMemory;
    } catch (...) {
        return false;
    }
}

} // namespace serie
