// Input: a first byte choosing the separator ("," for the comma, anything
// else for the point), then the text of X.
#include "core/real_text.h"
#include "property.h"
#include "reference/models.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

std::string shown(std::optional<double> value)
{
    if (!value)
        return "rejected";
    char text[48];
    std::snprintf(text, sizeof text, "%a", *value);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace serie;
    if (size == 0)
        return 0;
    const char separator = data[0] == ',' ? ',' : '.';
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::optional<double> core = parseReal(text, separator);
    const std::optional<double> model = model::realFromText(text, separator);
    const std::string input = fuzz::escaped(text) + " with separator '" + separator + "'";
    fuzz::require(core.has_value() == model.has_value()
            && (!core || std::memcmp(&*core, &*model, sizeof(double)) == 0),
        input + ": core " + shown(core) + ", model " + shown(model));

    // An accepted number ends the text: one more character that can follow no
    // number must turn it into a rejection.
    if (core)
        fuzz::require(
            !parseReal(text + "#", separator), input + " with \"#\" appended is accepted");
    return 0;
}
