/*
 * Parses X, then n, and returns at the first failure with a code that warningMessage turns into
 * caption, text and box.
 */
#include "core/validation.h"

#include "core/integer_text.h"
#include "core/real_text.h"

namespace serie {

const WarningMessage& warningMessage(InputWarning warning) noexcept
{
    // Static, so the returned reference outlives the call.
    static constexpr WarningMessage real { "Error", "Introduzca un Nro Real", InputField::X };
    static constexpr WarningMessage integer { "Error", "Introduzca un Nro Entero", InputField::N };
    static constexpr WarningMessage natural { "Error...", "introduzca un nro Natural",
        InputField::N };
    switch (warning) {
    case InputWarning::Real:
        return real;
    case InputWarning::Integer:
        return integer;
    // Leaves the switch for the final return, which also serves a value outside the enumeration.
    case InputWarning::Natural:
        break;
    }
    return natural;
}

Validation validateInput(std::string_view xText, std::string_view nText, char separator) noexcept
{
    const auto x = parseReal(xText, separator);
    if (!x)
        return InputWarning::Real;
    const auto n = parseInteger(nText);
    if (!n)
        return InputWarning::Integer;
    if (*n <= 0)
        return InputWarning::Natural;
    // n is above 0 here, so the cast cannot wrap a negative.
    return ValidInput { *x, static_cast<std::uint32_t>(*n) };
}

} // namespace serie
