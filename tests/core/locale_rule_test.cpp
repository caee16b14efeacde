#include "core/locale_rule.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// The user's settings in the order they count: the desktop's Formats
// setting, then the settings file.
struct LocaleRuleCase {
    const char* name;
    serie::LocaleEnvironment environment;
    const char* desktop;
    const char* settingsFile;
    const char* locale;
};

std::ostream& operator<<(std::ostream& out, const LocaleRuleCase& c) { return out << c.name; }

class LocaleRule : public testing::TestWithParam<LocaleRuleCase> { };

TEST_P(LocaleRule, TakesTheFirstSourceThatNamesAnInstalledLocale)
{
    const LocaleRuleCase& c = GetParam();
    EXPECT_EQ(serie::numericLocaleWithUserSettings(c.environment, { c.desktop, c.settingsFile }),
        c.locale);
}

const std::string de = "de_DE.UTF-8";
const std::string en = "en_US.UTF-8";
const std::string none = "xx_NOWHERE.UTF-8";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Order, LocaleRule,
    testing::Values(
        LocaleRuleCase { "DesktopBeatsSettingsFileAndEnvironment", { {}, en, en }, "de_DE.UTF-8", "en_US.UTF-8", "de_DE.UTF-8" },
        LocaleRuleCase { "EmptyDesktopSettingFallsToSettingsFile", { {}, {}, en }, "", "de_DE.UTF-8", "de_DE.UTF-8" },
        LocaleRuleCase { "UninstalledDesktopLocaleFallsToSettingsFile", { {}, {}, en }, "xx_NOWHERE.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8" },
        LocaleRuleCase { "NeitherSettingFallsToLcNumeric", { {}, de, en }, "", "", "de_DE.UTF-8" },
        LocaleRuleCase { "NoLcNumericFallsToLang", { {}, {}, de }, "xx_NOWHERE.UTF-8", "", "de_DE.UTF-8" },
        LocaleRuleCase { "LcAllBeatsTheDesktop", { en, {}, {} }, "de_DE.UTF-8", "de_DE.UTF-8", "en_US.UTF-8" },
        LocaleRuleCase { "LcAllWinsEvenWhenNotInstalled", { none, {}, {} }, "de_DE.UTF-8", "", "xx_NOWHERE.UTF-8" },
        LocaleRuleCase { "EmptyLcAllDoesNotCount", { "", {}, en }, "de_DE.UTF-8", "", "de_DE.UTF-8" },
        LocaleRuleCase { "NothingAtAllIsC", {}, "", "", "C" }
    ),
    [](const testing::TestParamInfo<LocaleRuleCase>& info) { return info.param.name; });
// clang-format on

TEST(LocaleRule, OneUserSettingIsTheSameRule)
{
    EXPECT_EQ(serie::numericLocaleWithUserSetting({ {}, {}, en }, de), de);
    EXPECT_EQ(serie::numericLocaleWithUserSetting({ {}, {}, en }, none), en);
    EXPECT_EQ(serie::numericLocaleWithUserSetting({ en, {}, {} }, de), en);
}

} // namespace
