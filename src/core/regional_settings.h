// The decimal separator of a locale, and where the locale comes from. The
// conversions take the separator as an argument; the window holds the one in
// force, which the application frame hands it.
//
//   decimalSeparatorOfLocale("de_DE.UTF-8") -> ','
//   decimalSeparatorOfLocale("en_US.UTF-8") -> '.'
//   decimalSeparatorOfLocale("ps_AF.UTF-8") -> '.'  (its separator is not one byte)
//   decimalSeparatorOfLocale("no_such")     -> '.'
#pragma once

#include <string>

namespace serie {

// The separator of the named locale when it is exactly one byte, else '.'.
char decimalSeparatorOfLocale(const std::string& localeName) noexcept;

// Whether the system has the named locale's numeric data: "de_DE.UTF-8" and
// "C" yes, "xx_NOWHERE" and "" no.
bool hasLocale(const std::string& localeName) noexcept;

// The locale that governs numbers: LC_ALL, else LC_NUMERIC, else LANG (the
// first that is set and not empty); "C" when none is.
std::string numericLocaleNameFromEnvironment();

} // namespace serie
