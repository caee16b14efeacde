/*
 * Turns failure kinds and caught exceptions into report texts and an out-of-memory verdict. A
 * Failure stores just its kind and an address; its texts come from a constant table indexed by the
 * kind's value. Functions taking an exception_ptr rethrow it and let the catch clauses sort it, so
 * it must not be null.
 */
#include "core/failure.h"

#include <array>
#include <cstddef>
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
// error box shows, in the kinds' order: the row of a kind is at its value.
struct KindText {
    FailureKind kind;
    const char* name;
    const char* message;
};

constexpr std::array<KindText, kFailureKinds> kKindTexts { {
    { FailureKind::FloatingPointOverflow, "FloatingPointOverflow", "Floating point overflow" },
    { FailureKind::FloatingPointDivideByZero, "FloatingPointDivideByZero",
        "Floating point division by zero" },
    { FailureKind::InvalidFloatingPointOperation, "InvalidFloatingPointOperation",
        "Invalid floating point operation" },
    { FailureKind::OutOfMemory, "OutOfMemory", "Out of memory" },
} };

constexpr bool everyKindHasItsRow()
{
    // A missing row leaves the array's last element zeroed: with a fifth kind, index 4 would hold
    // kind 0, and the build stops.
    for (std::size_t i = 0; i < kKindTexts.size(); ++i) {
        if (kKindTexts[i].kind != static_cast<FailureKind>(i) || kKindTexts[i].name == nullptr
            || kKindTexts[i].message == nullptr)
            return false;
    }
    return true;
}
static_assert(everyKindHasItsRow(), "each FailureKind needs its row, in the kinds' order");

const KindText& kindText(FailureKind kind) noexcept
{
    return kKindTexts[static_cast<std::size_t>(kind)];
}

} // namespace

const char* Failure::what() const noexcept { return kindText(kind_).message; }

const char* Failure::kindName() const noexcept { return kindText(kind_).name; }

std::string errorBoxText(std::string_view message)
{
    std::string text(message);
    // The empty test comes first because back() needs a character. Where char is signed, an uncast
    // byte such as 0xC3 would compare as negative.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

std::string failureMessage(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        // Copied into the returned string, so the text outlives the exception.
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
        // Also reached for types derived from bad_alloc, such as std::bad_array_new_length.
        return true;
    } catch (const Failure& f) {
        return f.kind() == FailureKind::OutOfMemory;
    } catch (...) {
        return false;
    }
}

} // namespace serie
