/*
 * Finds the decimal separator of a named locale and picks the locale name that governs numbers.
 * Each probe builds a temporary locale object for the numeric category and frees it, so the
 * process's global locale is never changed. The name is chosen by precedence from environment
 * values and user settings.
 */
#include "core/regional_settings.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace serie {

char decimalSeparatorOfLocale(const std::string& localeName) noexcept
{
    // An empty name would make newlocale consult the environment again.
    const char* name = localeName.empty() ? "C" : localeName.c_str();
    locale_t locale = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    const char separator
        = radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
    // The radix text belongs to the locale object, so its byte is copied out before this call.
    freelocale(locale);
    return separator;
}

bool hasLocale(const std::string& localeName) noexcept
{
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
    // An unset variable becomes an empty string, so the precedence checks treat unset and empty
    // alike.
    const auto value = [](const char* name) {
        const char* text = std::getenv(name);
        return std::string(text != nullptr ? text : "");
    };
    return { value("LC_ALL"), value("LC_NUMERIC"), value("LANG") };
}

std::string numericLocaleWithUserSettings(
    const LocaleEnvironment& environment, std::initializer_list<std::string_view> userLocales)
{
    if (!environment.lcAll.empty())
        return environment.lcAll;
    // User locales rank below LC_ALL but above LC_NUMERIC and LANG. Names the system lacks are
    // skipped; environment names are returned unchecked.
    for (const std::string_view userLocale : userLocales) {
        std::string name(userLocale);
        if (hasLocale(name))
            return name;
    }
    if (!environment.lcNumeric.empty())
        return environment.lcNumeric;
    if (!environment.lang.empty())
        return environment.lang;
    return "C";
}

std::string numericLocaleWithUserSetting(
    const LocaleEnvironment& environment, const std::string& userLocale)
{
    return numericLocaleWithUserSettings(environment, { userLocale });
}

std::string numericLocaleNameFromEnvironment()
{
    // The empty user locale fails hasLocale, which leaves the choice to the environment alone.
    return numericLocaleWithUserSetting(processLocaleEnvironment(), {});
}

} // namespace serie
