// The decimal separator of a locale, and where the locale comes from. The
// conversions take the separator as an argument; the window holds the one in
// force, which the application frame hands it.
//
//   decimalSeparatorOfLocale("de_DE.UTF-8") -> ','
//   decimalSeparatorOfLocale("en_US.UTF-8") -> '.'
//   decimalSeparatorOfLocale("ps_AF.UTF-8") -> '.'  (its separator is not one byte)
//   decimalSeparatorOfLocale("no_such")     -> '.'
//   a locale whose decimal point is '0', 'e', '-', ' ' or ISO-8859-1's
//   no-break space (0xA0)                   -> '.'  (isUsableDecimalSeparator)
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace serie {

// Whether `c` can separate a number's whole part from its fraction and leave
// every text of the program one way to read: a printable ASCII character
// that the number texts do not use otherwise. Refused: the digits, + and -
// (signs), e and E (the exponent), $ (the hex prefix of n), ^ (between X and
// its exponent in every term), blanks, control characters and every byte from
// 0x7F up (half a character in UTF-8, another character in each 8-bit code).
//
//   ',' '.' ';' '\'' '/' '_' '#' 'x'                 -> true
//   '0'..'9' '+' '-' 'e' 'E' '$' '^' ' ' '\t' '\x7f' '\xa0' -> false
bool isUsableDecimalSeparator(char c) noexcept;

// The separator of the named locale when it is exactly one byte and usable
// (above), else '.'.
char decimalSeparatorOfLocale(const std::string& localeName) noexcept;

// Whether the system has the named locale's numeric data: "de_DE.UTF-8" and
// "C" yes, "xx_NOWHERE" and "" no.
bool hasLocale(const std::string& localeName) noexcept;

// The locale variables of an environment; empty when unset.
struct LocaleEnvironment {
    std::string lcAll;
    std::string lcNumeric;
    std::string lang;
};

LocaleEnvironment processLocaleEnvironment();

// The locale that governs numbers, the one rule for every source of the
// separator:
//
//   1. LC_ALL of the program's own environment, when set and not empty: the
//      override for this one process.
//   2. Else the first of `userLocales`, the ones the user's regional settings
//      name in the order they count (the session desktop's own Formats
//      setting, then the settings file), that the system has. An empty one
//      is no setting.
//   3. Else LC_NUMERIC, else LANG of the environment; "C" when neither is set.
//
// The separator is then decimalSeparatorOfLocale of it.
//
//   {LANG=en_US.UTF-8},   {"de_DE.UTF-8", "fr_FR.UTF-8"}   -> "de_DE.UTF-8"
//   {LANG=en_US.UTF-8},   {"", "fr_FR.UTF-8"}              -> "fr_FR.UTF-8"
//   {LANG=en_US.UTF-8},   {"xx_NOWHERE", "fr_FR.UTF-8"}    -> "fr_FR.UTF-8"
//   {LC_ALL=en_US.UTF-8}, {"de_DE.UTF-8", "fr_FR.UTF-8"}   -> "en_US.UTF-8"
//   {LC_NUMERIC=de_DE.UTF-8, LANG=en_US.UTF-8}, {"", ""}  -> "de_DE.UTF-8"
//   {LANG=de_DE.UTF-8},   {"xx_NOWHERE.UTF-8"}             -> "de_DE.UTF-8"
//   {},                   {}                               -> "C"
std::string numericLocaleWithUserSettings(
    const LocaleEnvironment& environment, std::initializer_list<std::string_view> userLocales);

// The same for this process's environment and no user settings.
std::string numericLocaleNameFromEnvironment();

// The locale a locale.conf text (the per-user regional settings file) gives
// numbers: LC_ALL, else LC_NUMERIC, else LANG, the last assignment of each
// counting; empty when none is set. Blank lines and "#" comments are
// skipped; values may be quoted.
//
//   "LANG=en_US.UTF-8\nLC_NUMERIC=de_DE.UTF-8\n" -> "de_DE.UTF-8"
//   "LANG=\"es_ES.UTF-8\"\n"                      -> "es_ES.UTF-8"
//   "# LANG=de_DE.UTF-8\n"                        -> ""
std::string numericLocaleNameFromLocaleConf(std::string_view contents);

} // namespace serie
