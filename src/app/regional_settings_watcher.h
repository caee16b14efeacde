// The decimal separator from the user's regional settings, at start-up and
// whenever those settings change while the program runs.
//
// At start-up the separator is that of the locale named by LC_ALL, else
// LC_NUMERIC, else LANG. Linux tells a running program nothing when the user
// changes them, so the program follows the per-user settings file
// $XDG_CONFIG_HOME/locale.conf (default ~/.config/locale.conf), whose lines
// read like `LC_NUMERIC=de_DE.UTF-8` or `LANG=es_ES.UTF-8`. Whenever it is
// written, replaced or removed, the separator is read again: from the
// locale the file names by the same precedence, or, when it names none, from
// the environment as at start-up. The separator goes to
// serie::setDecimalSeparator, which every later conversion reads.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <string>
#include <string_view>

namespace serie::app {

// The locale a locale.conf text gives numbers: LC_ALL, else LC_NUMERIC, else
// LANG, the last assignment of each counting; empty when none is set. Blank
// lines and "#" comments are skipped; values may be quoted.
//
//   "LANG=en_US.UTF-8\nLC_NUMERIC=de_DE.UTF-8\n" -> "de_DE.UTF-8"
//   "LANG=\"es_ES.UTF-8\"\n"                      -> "es_ES.UTF-8"
//   "# LANG=de_DE.UTF-8\n"                        -> ""
std::string numericLocaleNameFromLocaleConf(std::string_view contents);

// $XDG_CONFIG_HOME/locale.conf when that variable holds an absolute path,
// else $HOME/.config/locale.conf.
QString userLocaleConfPath();

// The separator of the environment's numeric locale, put in force.
void readDecimalSeparatorFromEnvironment();

class RegionalSettingsWatcher : public QObject {
    Q_OBJECT

public:
    explicit RegionalSettingsWatcher(QObject* parent = nullptr);

    // Reads the separator again from the settings file; the watcher calls it
    // on every change.
    void readDecimalSeparator();

signals:
    // After every reading, with the separator now in force.
    void decimalSeparatorRead(char separator);

private:
    void watch();

    QString path_;
    QFileSystemWatcher watcher_;
};

} // namespace serie::app
