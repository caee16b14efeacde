#include "core/regional_settings.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string_view>

namespace serie {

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
    const auto value = [](const char* name) {
        const char* text = std::getenv(name);
        return std::string(text != nullptr ? text : "");
    };
    return { value("LC_ALL"), value("LC_NUMERIC"), value("LANG") };
}

std::string numericLocaleWithUserSetting(
    const LocaleEnvironment& environment, const std::string& userLocale)
{
    if (!environment.lcAll.empty())
        return environment.lcAll;
    if (hasLocale(userLocale))
        return userLocale;
    if (!environment.lcNumeric.empty())
        return environment.lcNumeric;
    if (!environment.lang.empty())
        return environment.lang;
    return "C";
}

std::string numericLocaleNameFromEnvironment()
{
    return numericLocaleWithUserSetting(processLocaleEnvironment(), {});
}

} // namespace serie
