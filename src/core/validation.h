// The first half of the Calculate command: the two edit texts to X and n, or
// the one warning the user sees. X is checked first; when both texts are
// wrong only the real warning is given.
//
//   validateInput("2.5", "3", '.')   -> ValidInput{2.5, 3}
//   validateInput("abc", "0", '.')   -> InputWarning::Real
//                                       "Error" / "Introduzca un Nro Real", X box
//   validateInput("1", "12 ", '.')   -> InputWarning::Integer
//                                       "Error" / "Introduzca un Nro Entero", n box
//   validateInput("1", "-$10", '.')  -> InputWarning::Natural
//                                       "Error..." / "introduzca un nro Natural", n box
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace serie {

enum class InputWarning { Real, Integer, Natural };
enum class InputField { X, N };

struct WarningMessage {
    std::string_view caption;
    std::string_view text;
    InputField field; // the edit box that gets the focus and the selection afterwards
};

const WarningMessage& warningMessage(InputWarning warning) noexcept;

struct ValidInput {
    double x; // finite; subnormal or a signed zero kept
    std::uint32_t n; // 1..2147483647, the type of n down to the power (power.h)
};

using Validation = std::variant<ValidInput, InputWarning>;

Validation validateInput(std::string_view xText, std::string_view nText, char separator) noexcept;

} // namespace serie
