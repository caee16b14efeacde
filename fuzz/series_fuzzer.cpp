// Input: eight bytes of X (native order), two bytes of n (taken modulo 4096,
// plus one), then optionally a byte choosing the separator (","). The whole
// command must give the model's texts and sum, or overflow exactly when the
// model does.
#include "core/failure.h"
#include "core/series.h"
#include "property.h"
#include "reference/models.h"

#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace serie;
    double x = 0;
    std::uint16_t rawN = 0;
    if (size < sizeof x + sizeof rawN)
        return 0;
    std::memcpy(&x, data, sizeof x);
    std::memcpy(&rawN, data + sizeof x, sizeof rawN);
    if (!std::isfinite(x))
        return 0;
    const auto n = static_cast<std::uint32_t>(1 + rawN % 4096);
    const char separator
        = size > sizeof x + sizeof rawN && data[sizeof x + sizeof rawN] == ',' ? ',' : '.';

    char input[80];
    std::snprintf(input, sizeof input, "X %a n %u separator '%c'", x, n, separator);
    const model::SeriesOutcome model = model::series(x, n, separator);
    try {
        const SeriesResult core = evaluateSeries(x, n, separator);
        fuzz::require(!model.overflowStep,
            std::string(input) + ": core succeeds, model overflows at step "
                + std::to_string(*model.overflowStep));
        fuzz::require(
            core.series->view() == model.series, std::string(input) + ": series texts differ");
        fuzz::require(core.result == model.result,
            std::string(input) + ": core \"" + core.result + "\", model \"" + model.result + "\"");
        fuzz::require(std::memcmp(&core.sum, &model.sum, sizeof(double)) == 0,
            std::string(input) + ": sums differ");
    } catch (const Failure& failure) {
        fuzz::require(failure.kind() == FailureKind::FloatingPointOverflow,
            std::string(input) + ": core fails with " + failure.what());
        fuzz::require(model.overflowStep.has_value(),
            std::string(input) + ": core overflows, model succeeds");
    }

    // The step before the model's overflow must still succeed, with the sum the
    // model stored last.
    if (model.overflowStep && *model.overflowStep > 1) {
        const std::uint32_t last = *model.overflowStep - 1;
        try {
            const SeriesResult core = evaluateSeries(x, last, separator);
            fuzz::require(std::memcmp(&core.sum, &model.sum, sizeof(double)) == 0,
                std::string(input) + ": sums differ at step " + std::to_string(last));
            fuzz::require(core.result == "F(X) = " + model::twoDecimalText(model.sum, separator),
                std::string(input) + ": result texts differ at step " + std::to_string(last));
        } catch (const Failure& failure) {
            fuzz::disagreement(std::string(input) + ": core fails at step " + std::to_string(last)
                + ", before the model's overflow: " + failure.what());
        }
    }
    return 0;
}
