// Input: the text of n.
#include "core/integer_text.h"
#include "property.h"
#include "reference/models.h"

#include <cstdint>

namespace {

std::string shown(std::optional<std::int32_t> value)
{
    return value ? std::to_string(*value) : "rejected";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace serie;
    // The input has no terminating zero and may hold zero bytes, so the length is passed
    // explicitly.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> core = parseInteger(text);
    const std::optional<std::int32_t> model = model::integerFromText(text);
    // Comparing the optionals covers both questions at once: they are equal when both are empty or
    // both hold the same value.
    fuzz::require(
        core == model, fuzz::escaped(text) + ": core " + shown(core) + ", model " + shown(model));

    // Not even a blank may follow an integer.
    if (core)
        fuzz::require(
            !parseInteger(text + " "), fuzz::escaped(text) + " with a blank appended is accepted");
    return 0;
}
