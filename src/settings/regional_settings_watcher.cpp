/*
 * Either source's change signal leads to the same recomputation, which asks both sources afresh,
 * so it doesn't matter which one changed.
 */
#include "settings/regional_settings_watcher.h"

#include "core/locale_rule.h"

namespace serie::settings {

// The initialiser of separator_ calls separatorNow(), which reads desktop_ and localeConf_, so
// both must stay declared before it.
RegionalSettingsWatcher::RegionalSettingsWatcher(QObject* parent)
    : QObject(parent)
    , localeConf_(userConfigFilePath("locale.conf"))
    , separator_(separatorNow())
{
    connect(&desktop_, &DesktopFormatsSetting::changed, this, &RegionalSettingsWatcher::update);
    connect(&localeConf_, &SettingsFileFollower::contentsChanged, this,
        &RegionalSettingsWatcher::update);
}

char RegionalSettingsWatcher::separatorNow() const
{
    return decimalSeparatorOfLocale(numericLocaleWithUserSettings(processLocaleEnvironment(),
        { desktop_.locale(), numericLocaleNameFromLocaleConf(localeConf_.contents()) }));
}

void RegionalSettingsWatcher::update()
{
    // Only a different result of the rule is a change of the settings.
    const char separator = separatorNow();
    if (separator == separator_)
        return;
    // Stored before the signal goes out, so a slot that calls separator() gets the new value.
    separator_ = separator;
    emit decimalSeparatorChanged(separator);
}

} // namespace serie::settings
