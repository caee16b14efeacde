// Reads one entry from the text of a KConfig file, the INI dialect KDE's
// settings are kept in ($XDG_CONFIG_HOME/plasma-localerc and others), as
// KConfig itself writes it:
//
//   # comment               a line starting with '#' (after blanks)
//   [Formats]               a group; [A][B] is group B inside group A
//   [Formats][$i]           a group with a marker: $i immutable, kept
//   key=value               blanks around the key and the value are dropped
//   key[$i]=value           immutable: later assignments of the key do not count
//   key[$d]                 deletes the key (with or without "=value")
//   key[de]=value           the key's translation: never the key itself
//   \s \t \n \r \\ \xNN     escapes in values (and names): space, tab, line
//                           feed, carriage return, backslash, byte NN
//
// Lines before the first group belong to no group; a group may appear more
// than once. The last assignment of a key in its group counts. Values are
// raw bytes: no text conversion, no expansion of $e values. What KConfig
// does with forms it never writes (unknown escapes) is followed as well.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace serie::settings {

// The value of `key` in `group` (a top-level group), nullopt when the text
// has no such entry or its last assignment was deleted.
//
//   "[Formats]\nLANG=de_DE.UTF-8\n",      "Formats", "LANG" -> "de_DE.UTF-8"
//   "[Formats][$i]\nLANG[$i]= a\\sb \n",   "Formats", "LANG" -> "a b"
//   "[Formats]\nLANG[de]=x\n",            "Formats", "LANG" -> nullopt
//   "[Formats][Sub]\nLANG=x\n",           "Formats", "LANG" -> nullopt
//   "[Formats]\n#LANG=x\n",               "Formats", "LANG" -> nullopt
std::optional<std::string> kconfigEntry(
    std::string_view text, std::string_view group, std::string_view key);

// The locale KDE Plasma's Formats setting gives numbers, from the text of
// plasma-localerc: [Formats] LC_NUMERIC, else LANG; empty when neither is
// set or both are empty.
//
//   "[Formats]\nLANG=en_US.UTF-8\nLC_NUMERIC=de_DE.UTF-8\n" -> "de_DE.UTF-8"
//   "[Formats]\nLANG=de_DE.UTF-8\n"                          -> "de_DE.UTF-8"
//   "[Translations]\nLANGUAGE=de\n"                          -> ""
std::string plasmaNumericLocale(std::string_view plasmaLocalerc);

} // namespace serie::settings
