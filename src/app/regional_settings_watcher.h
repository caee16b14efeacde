// The decimal separator from the user's regional settings, at start-up and
// whenever those settings change while the program runs.
//
// Linux tells a running program nothing when the user changes them, so the
// program also follows the per-user settings file
// $XDG_CONFIG_HOME/locale.conf (default ~/.config/locale.conf), whose lines
// read like `LC_NUMERIC=de_DE.UTF-8` or `LANG=es_ES.UTF-8`. Every reading,
// at start-up and after each change, takes the numeric locale by one rule:
//
//   1. LC_ALL of the program's own environment, when set and not empty: the
//      override for this one process.
//   2. Else the session desktop's own Formats setting, when it names a
//      locale the system has (desktop_formats_setting.h: GNOME's GSettings,
//      KDE Plasma's plasma-localerc), followed live as well.
//   3. Else the locale the settings file names (LC_ALL, else LC_NUMERIC,
//      else LANG inside it), when the system has that locale.
//   4. Else LC_NUMERIC, else LANG of the environment; "C" when neither is set.
//
// The separator is that locale's when it is one byte, else '.'. The frame
// hands it to the window, which passes it to every later conversion.
#pragma once

#include "app/desktop_formats_setting.h"
#include "core/regional_settings.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace serie::app {

// The locale a locale.conf text gives numbers: LC_ALL, else LC_NUMERIC, else
// LANG, the last assignment of each counting; empty when none is set. Blank
// lines and "#" comments are skipped; values may be quoted.
//
//   "LANG=en_US.UTF-8\nLC_NUMERIC=de_DE.UTF-8\n" -> "de_DE.UTF-8"
//   "LANG=\"es_ES.UTF-8\"\n"                      -> "es_ES.UTF-8"
//   "# LANG=de_DE.UTF-8\n"                        -> ""
std::string numericLocaleNameFromLocaleConf(std::string_view contents);

using serie::LocaleEnvironment;

// The numeric locale by the rule above (serie::numericLocaleWithUserSetting),
// from the environment and the settings file's text (empty when there is no file to
// read). A locale the file names counts only when the system has it.
//
//   {LANG=en_US.UTF-8},  "LANG=de_DE.UTF-8"        -> "de_DE.UTF-8"
//   {LC_ALL=en_US.UTF-8}, "LC_ALL=de_DE.UTF-8"     -> "en_US.UTF-8"
//   {LANG=de_DE.UTF-8},  "LANG=xx_NOWHERE.UTF-8"   -> "de_DE.UTF-8"
//   {},                  ""                        -> "C"
std::string numericLocaleName(const LocaleEnvironment& environment, std::string_view settingsFile);

// A settings file is a few lines; a longer one names nothing.
inline constexpr std::size_t kSettingsFileMaxBytes = std::size_t { 64 } * 1024;

// The text of the file at `path` when it is a regular file (a symbolic link
// to one counts) of at most kSettingsFileMaxBytes; empty otherwise: missing,
// unreadable, too long, or a FIFO, socket, device or directory. Returns at
// once whatever the path is: nothing but a regular file is opened for
// reading, and that without waiting.
std::string readSettingsFile(const QString& path);

// $XDG_CONFIG_HOME/locale.conf when that variable holds an absolute path,
// else $HOME/.config/locale.conf.
QString userLocaleConfPath();

// The separator by the rule, from this process's environment and the
// settings file at `settingsPath` as they are now.
char regionalDecimalSeparator(const QString& settingsPath);

// The separator by the rule, from the user's settings file as it is now.
char readDecimalSeparator();

// Keeps the separator in step with the settings file.
class RegionalSettingsWatcher : public QObject {
    Q_OBJECT

public:
    // Reads the separator by the rule and follows the file from then on,
    // also when its folder does not exist yet or is made again.
    explicit RegionalSettingsWatcher(QObject* parent = nullptr);

    char separator() const { return separator_; }

signals:
    // After a reading that gave a different separator. Writes to
    // other files beside the settings file, or ones that leave what it says
    // as it was, announce nothing.
    void decimalSeparatorChanged(char separator);

private:
    // What a watched path was when its watch was set: a path removed and
    // made again is another file, which the old watch does not see.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity&) const = default;
    };

    char readSeparator() const;
    void readAgain();
    void watch();
    bool isWatched(const QString& path) const;
    bool keepWatching(const QString& path, const Identity& identity);

    QString path_;
    DesktopFormatsSetting desktop_;
    char separator_ = '.';
    QFileSystemWatcher watcher_;
    QHash<QString, Identity> watched_;
};

} // namespace serie::app
