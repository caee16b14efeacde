/*
 * Takes a failure apart by rethrowing and catching it, once for its kind and once for its place,
 * then sets both with the module and message into the text. A Failure supplies its own kind and
 * raising address; for other types the C++ run-time names the kind and the place stays 0.
 */
#include "frame/last_resort_text.h"

#include "core/failure.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <memory>
#include <typeinfo>

namespace serie::frame {
namespace {

std::string demangled(const std::type_info* type)
{
    if (type == nullptr)
        return "unknown";
    int status = 0;
    // __cxa_demangle allocates the name with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type->name());
}

} // namespace

std::string failureKindName(const std::exception_ptr& failure)
{
    // `failure` must not be null: rethrowing a null exception_ptr is undefined.
    try {
        std::rethrow_exception(failure);
    } catch (const Failure& f) {
        return f.kindName();
    } catch (...) {
        // Answers only while a handler is active, so it is asked inside the catch.
        return demangled(abi::__cxa_current_exception_type());
    }
}

std::uintptr_t placeOfFailure(const std::exception_ptr& failure) noexcept
{
    const void* raisedAt = nullptr;
    try {
        std::rethrow_exception(failure);
    } catch (const Failure& f) {
        raisedAt = f.raisedAt();
    } catch (...) {
    }
    Dl_info info {};
    link_map* file = nullptr;
    // The null test comes first, so dladdr1 sees only a real address.
    if (raisedAt == nullptr
        || ::dladdr1(raisedAt, &info, reinterpret_cast<void**>(&file), RTLD_DL_LINKMAP) == 0
        || file == nullptr)
        return 0;
    // The file's addresses are its load addresses less the load bias: the
    // base for a position-independent program, 0 for one linked at a fixed
    // address.
    return reinterpret_cast<std::uintptr_t>(raisedAt) - static_cast<std::uintptr_t>(file->l_addr);
}

std::string withFinalPoint(std::string_view message)
{
    std::string text(message);
    // The empty test guards back(), which is undefined on an empty string.
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}

std::string lastResortText(
    std::string_view kind, std::string_view module, std::uintptr_t place, std::string_view message)
{
    // Two hex digits per byte and the terminator: 17 characters for 8-byte addresses, where 0x1a2b
    // prints as 0000000000001A2B.
    char address[2 * sizeof(std::uintptr_t) + 1];
    std::snprintf(
        address, sizeof address, "%0*" PRIXPTR, static_cast<int>(2 * sizeof place), place);
    std::string text = "Exception ";
    text.append(kind).append(" in module ").append(module).append(" at ").append(address);
    text.append(".\n").append(withFinalPoint(message)).append("\n");
    return text;
}

} // namespace serie::frame
