/*
 * Checks which locale name decides the number format, and which decimal separator follows from it.
 * Each row sets the environment, the desktop setting and the text of a settings file; the test
 * resolves them to one name and then asks for that name's separator. The first table mixes all the
 * sources, and the other two leave the settings file or the desktop setting empty. The locales are
 * those of the machine, so the results depend on what is installed there.
 */
#include "core/locale_rule.h"
#include "support/by_name.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// The user's settings in the order they count: the desktop's Formats
// setting, then the settings file (its text, read by the file's own rule).
struct LocaleRuleCase {
    const char* name;
    // The rows fill this in the order LC_ALL, LC_NUMERIC, LANG.
    serie::LocaleEnvironment environment;
    const char* desktop;
    const char* settingsFile;
    // The name expected to win, which can be one that is not installed.
    const char* locale;
    char separator;
};

std::ostream& operator<<(std::ostream& out, const LocaleRuleCase& c) { return out << c.name; }

class LocaleRule : public testing::TestWithParam<LocaleRuleCase> { };

// Being installed matters for the desktop setting and the settings file, which are passed over
// otherwise. LC_ALL wins even when it names no installed locale, and a LANG that names none is
// still returned when nothing else is set.
TEST_P(LocaleRule, TakesTheFirstSourceThatNamesAnInstalledLocale)
{
    const LocaleRuleCase& c = GetParam();
    // The list order is the precedence: the desktop comes before the name read from the settings
    // file.
    const std::string locale = serie::numericLocaleWithUserSettings(
        c.environment, { c.desktop, serie::numericLocaleNameFromLocaleConf(c.settingsFile) });
    EXPECT_EQ(locale, c.locale);
    // Asks with the resolved name, not the expected one, so a wrong choice above can show up here
    // as well.
    EXPECT_EQ(serie::decimalSeparatorOfLocale(locale), c.separator);
}

// de_DE and en_US must be installed where the suite runs, and xx_NOWHERE must not be. Their
// separators differ, comma against point, so a mix-up shows in both checks.
const std::string de = "de_DE.UTF-8";
const std::string en = "en_US.UTF-8";
const std::string none = "xx_NOWHERE.UTF-8";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Order, LocaleRule,
    testing::Values(
        LocaleRuleCase { "DesktopBeatsSettingsFileAndEnvironment", { {}, en, en }, "de_DE.UTF-8", "LANG=en_US.UTF-8\n", "de_DE.UTF-8", ',' },
        LocaleRuleCase { "EmptyDesktopSettingFallsToSettingsFile", { {}, {}, en }, "", "LANG=de_DE.UTF-8\n", "de_DE.UTF-8", ',' },
        LocaleRuleCase { "UninstalledDesktopLocaleFallsToSettingsFile", { {}, {}, en }, "xx_NOWHERE.UTF-8", "LANG=de_DE.UTF-8\n", "de_DE.UTF-8", ',' },
        LocaleRuleCase { "NeitherSettingFallsToLcNumeric", { {}, de, en }, "", "", "de_DE.UTF-8", ',' },
        LocaleRuleCase { "NoLcNumericFallsToLang", { {}, {}, de }, "xx_NOWHERE.UTF-8", "", "de_DE.UTF-8", ',' },
        LocaleRuleCase { "LcAllBeatsTheDesktop", { en, {}, {} }, "de_DE.UTF-8", "LANG=de_DE.UTF-8\n", "en_US.UTF-8", '.' },
        LocaleRuleCase { "LcAllWinsEvenWhenNotInstalled", { none, {}, {} }, "de_DE.UTF-8", "", "xx_NOWHERE.UTF-8", '.' },
        LocaleRuleCase { "EmptyLcAllDoesNotCount", { "", {}, en }, "de_DE.UTF-8", "", "de_DE.UTF-8", ',' },
        LocaleRuleCase { "NothingAtAllIsC", {}, "", "", "C", '.' }
    ),
    byName);

INSTANTIATE_TEST_SUITE_P(DesktopAlone, LocaleRule,
    testing::Values(
        LocaleRuleCase { "BeatsLang", { {}, {}, en }, "de_DE.UTF-8", "", "de_DE.UTF-8", ',' },
        LocaleRuleCase { "UninstalledFallsToLang", { {}, {}, en }, "xx_NOWHERE.UTF-8", "", "en_US.UTF-8", '.' },
        LocaleRuleCase { "LcAllBeatsIt", { en, {}, {} }, "de_DE.UTF-8", "", "en_US.UTF-8", '.' }
    ),
    byName);

// With the desktop setting empty, the file is the first user setting to count. In
// FileNamingOtherCategoriesOnly the file sets only LC_TIME, which gives no numeric locale, so LANG
// supplies de_DE and its comma.
INSTANTIATE_TEST_SUITE_P(SettingsFileAlone, LocaleRule,
    testing::Values(
        LocaleRuleCase { "NoFileLang", { {}, {}, de }, "", "", "de_DE.UTF-8", ',' },
        LocaleRuleCase { "NoFileLcNumericBeatsLang", { {}, de, en }, "", "", "de_DE.UTF-8", ',' },
        LocaleRuleCase { "NoFileNothingSetIsC", {}, "", "", "C", '.' },
        LocaleRuleCase { "FileBeatsLcNumericAndLang", { {}, en, en }, "", "LANG=de_DE.UTF-8\n", "de_DE.UTF-8", ',' },
        LocaleRuleCase { "EnvironmentLcAllBeatsFileLcAll", { en, {}, {} }, "", "LC_ALL=de_DE.UTF-8\n", "en_US.UTF-8", '.' },
        LocaleRuleCase { "EnvironmentLcAllWinsEvenWhenNoLocale", { none, {}, {} }, "", "LC_NUMERIC=de_DE.UTF-8\n", "xx_NOWHERE.UTF-8", '.' },
        LocaleRuleCase { "FileNamingOtherCategoriesOnly", { {}, {}, de }, "", "LC_TIME=en_US.UTF-8\n", "de_DE.UTF-8", ',' },
        LocaleRuleCase { "FileNamingALocaleTheSystemLacks", { {}, de, en }, "", "LANG=xx_NOWHERE.UTF-8\n", "de_DE.UTF-8", ',' },
        LocaleRuleCase { "FileNamingNothingUsableNothingSetIsC", {}, "", "LANG=xx_NOWHERE.UTF-8\n", "C", '.' },
        LocaleRuleCase { "FileLocaleWithTwoByteSeparatorIsAPoint", { {}, {}, de }, "", "LANG=ps_AF.UTF-8\n", "ps_AF.UTF-8", '.' },
        LocaleRuleCase { "UnknownEnvironmentLocaleIsAPoint", { {}, {}, none }, "", "", "xx_NOWHERE.UTF-8", '.' }
    ),
    byName);
// clang-format on

} // namespace
