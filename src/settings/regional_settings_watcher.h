// The decimal separator of the user's regional settings, at start-up and
// whenever those settings change while the program runs.
//
// Linux tells a running program nothing when the user changes them, so the
// watcher follows where they are kept: the session desktop's own Formats
// setting (desktop_formats_setting.h: GNOME's GSettings, KDE Plasma's
// plasma-localerc), then the per-user settings file
// $XDG_CONFIG_HOME/locale.conf (default ~/.config/locale.conf); it takes the
// separator from what they name by the core's one rule (core/locale_rule.h).
// The frame hands the separator to the window, which passes it to every later
// conversion.
#pragma once

#include "settings/desktop_formats_setting.h"
#include "settings/settings_file_follower.h"

#include <QObject>

namespace serie::settings {

class RegionalSettingsWatcher : public QObject {
    Q_OBJECT

public:
    // Reads the separator now and follows the settings from then on.
    explicit RegionalSettingsWatcher(QObject* parent = nullptr);

    char separator() const { return separator_; }

signals:
    // After a reading that gave a different separator. Writes to
    // other files beside a settings file, or ones that leave what it says
    // as it was, announce nothing.
    void decimalSeparatorChanged(char separator);

private:
    // The separator by the rule from every source as it is now. A further
    // source of the user's choice joins as a member whose change signal
    // calls update(), and is consulted here.
    char separatorNow() const;
    void update();

    DesktopFormatsSetting desktop_;
    SettingsFileFollower localeConf_;
    char separator_ = '.';
};

} // namespace serie::settings
