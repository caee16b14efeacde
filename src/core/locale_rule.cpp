/*
 * Settles which locale name governs numbers and reads a one-byte decimal separator out of that
 * locale. The environment, a list of user locales and a locale.conf text are each reduced to a
 * name, with an empty string standing for unset. Locale data is loaded through newlocale handles
 * freed in the function that made them, so the process's own locale is left as it was.
 */
#include "core/locale_rule.h"

#include <array>
#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string_view>

namespace serie {
namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    // Blanks alone leave npos here, and substr would throw if it were given that as a start.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string_view unquoted(std::string_view value)
{
    // A lone quote is its own front and back; without the size test it would pass for a quoted
    // empty value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

bool isUsableDecimalSeparator(char c) noexcept
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte >= 0x7f)
        return false;
    if (byte >= '0' && byte <= '9')
        return false;
    constexpr std::string_view taken = "+-eE$^";
    return taken.find(c) == std::string_view::npos;
}

char decimalSeparatorOfLocale(const std::string& localeName) noexcept
{
    // An empty name would make newlocale consult the environment again.
    const char* name = localeName.empty() ? "C" : localeName.c_str();
    locale_t locale = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    const bool oneByte = radix != nullptr && radix[0] != '\0' && radix[1] == '\0';
    const char separator = oneByte && isUsableDecimalSeparator(radix[0]) ? radix[0] : '.';
    // radix may point into the locale's data, so the separator is copied out before the handle is
    // freed.
    freelocale(locale);
    return separator;
}

bool hasLocale(const std::string& localeName) noexcept
{
    // newlocale reads "" as the environment's choice, so an unset user setting would otherwise
    // count as found.
    if (localeName.empty())
        return false;
    locale_t locale
        = newlocale(LC_NUMERIC_MASK, localeName.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return false;
    freelocale(locale);
    return true;
}

LocaleEnvironment processLocaleEnvironment()
{
    const auto value = [](const char* name) {
        const char* text = std::getenv(name);
        // A std::string cannot be built from null, so an unset variable becomes the same empty
        // string as an empty one.
        return std::string(text != nullptr ? text : "");
    };
    return { value("LC_ALL"), value("LC_NUMERIC"), value("LANG") };
}

std::string numericLocaleWithUserSettings(
    const LocaleEnvironment& environment, std::initializer_list<std::string_view> userLocales)
{
    if (!environment.lcAll.empty())
        return environment.lcAll;
    for (const std::string_view userLocale : userLocales) {
        std::string name(userLocale);
        if (hasLocale(name))
            return name;
    }
    // Unlike the user locales, environment names are returned without asking hasLocale; one the
    // system lacks ends as '.' in decimalSeparatorOfLocale.
    if (!environment.lcNumeric.empty())
        return environment.lcNumeric;
    if (!environment.lang.empty())
        return environment.lang;
    return "C";
}

std::string numericLocaleNameFromEnvironment()
{
    return numericLocaleWithUserSettings(processLocaleEnvironment(), {});
}

std::string numericLocaleNameFromLocaleConf(std::string_view contents)
{
    constexpr std::array<std::string_view, 3> kPrecedence { "LC_ALL", "LC_NUMERIC", "LANG" };
    std::array<std::string, 3> values;
    while (!contents.empty()) {
        const auto end = contents.find('\n');
        const std::string_view line = trimmed(contents.substr(0, end));
        // A final line without '\n' consumes the rest, which ends the loop; `line` stays valid
        // because only the view moves, not the characters.
        contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
        const auto equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        for (std::size_t i = 0; i < kPrecedence.size(); ++i) {
            // A later assignment replaces an earlier one even when it is empty: "LANG=C" and then
            // "LANG=" leaves LANG unset.
            if (key == kPrecedence[i])
                values[i] = unquoted(trimmed(line.substr(equals + 1)));
        }
    }
    for (const std::string& value : values) {
        if (!value.empty())
            return value;
    }
    return {};
}

} // namespace serie
