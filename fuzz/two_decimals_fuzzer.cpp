// Input: eight bytes of a double (native order), then optionally a byte
// choosing the separator ("," for the comma). Non-finite values are skipped:
// the format is only ever given finite ones.
#include "core/two_decimal.h"
#include "property.h"
#include "reference/models.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace serie;
    double value = 0;
    if (size < sizeof value)
        return 0;
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value))
        return 0;
    const char separator = size > sizeof value && data[sizeof value] == ',' ? ',' : '.';

    // Exactly the promised room, on the heap, so that one byte more is caught.
    const auto out = std::make_unique<char[]>(kTwoDecimalMaxLength);
    const std::size_t length = formatTwoDecimals(value, separator, out.get());
    const std::string core(out.get(), length);
    const std::string model = model::twoDecimalText(value, separator);

    char input[64];
    std::snprintf(input, sizeof input, "%a with separator '%c'", value, separator);
    fuzz::require(
        core == model, std::string(input) + ": core \"" + core + "\", model \"" + model + "\"");
    fuzz::require(
        twoDecimals(value, separator) == core, std::string(input) + ": twoDecimals differs");
    return 0;
}
