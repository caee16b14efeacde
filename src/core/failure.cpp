/*
 * Maps each kind of failure to its fixed texts through one table, and reads caught exceptions back
 * out of an exception_ptr. A Failure stores just its kind and an address, so what() and kindName()
 * look up static strings on each call and allocate nothing. The functions that take an
 * exception_ptr rethrow it inside a try block, so it must not be null.
 */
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

namespace {

// Each kind with the name the last-resort report prints and the message the
// error box shows.
struct KindText {
    FailureKind kind;
    const char* name;
    const char* message;
};

constexpr KindText kKindTexts[] = {
    { FailureKind::FloatingPointOverflow, "FloatingPointOverflow", "Floating point overflow" },
    { FailureKind::FloatingPointDivideByZero, "FloatingPointDivideByZero",
        "Floating point division by zero" },
    { FailureKind::InvalidFloatingPointOperation, "InvalidFloatingPointOperation",
        "Invalid floating point operation" },
    { FailureKind::OutOfMemory, "OutOfMemory", "Out of memory" },
};

const KindText* kindText(FailureKind kind) noexcept
{
    for (const auto& entry : kKindTexts) {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

} // namespace

const char* Failure::what() const noexcept
{
    const auto* entry = kindText(kind_);
    // A kind without a row gives an empty text, not null, since failureMessage builds a
    // std::string from it.
    return entry ? entry->message : "";
}

const char* Failure::kindName() const noexcept
{
    const auto* entry = kindText(kind_);
    return entry ? entry->name : "Failure";
}

std::string errorBoxText(std::string_view message)
{
    std::string text(message);
    // Where char is signed, byte 0xC3 would compare as -61 without the cast and get no ".".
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
        // Failure does not derive from std::bad_alloc, so each needs its own handler.
        return true;
    } catch (const Failure& f) {
        return f.kind() == FailureKind::OutOfMemory;
    } catch (...) {
        return false;
    }
}

} // namespace serie
