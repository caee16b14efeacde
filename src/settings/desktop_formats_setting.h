// The session desktop's own Formats setting, the one its settings program
// changes, for the desktop XDG_CURRENT_DESKTOP names:
//
//   GNOME   GSettings org.gnome.system.locale `region` (gnome_formats_setting.h)
//   KDE     [Formats] LC_NUMERIC, else LANG, of $XDG_CONFIG_HOME/plasma-localerc
//   other   none
//
// Both desktops hand these to programs only at the next login; a running
// program has to read them where the desktop keeps them.
//
// Another setting both desktops keep this way (their colours,
// desktop_colours_setting.h) is followed by naming its GSettings key and its
// KDE file; gnomeValue() and kdeFileText() then give what they hold.
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <string_view>

namespace serie::settings {

class GnomeFormatsSetting;
class SettingsFileFollower;

enum class FormatsDesktop { Other, Gnome, Kde };

// The desktop whose setting counts, from XDG_CURRENT_DESKTOP, a
// colon-separated list: its first entry that is GNOME or KDE.
//
//   "GNOME" -> Gnome      "ubuntu:GNOME" -> Gnome    "KDE" -> Kde
//   "XFCE"  -> Other      ""             -> Other    "KDE:GNOME" -> Kde
//   "gnome" -> Other (the names are case-sensitive)
FormatsDesktop formatsDesktopOf(std::string_view currentDesktop);

class DesktopFormatsSetting : public QObject {
    Q_OBJECT

public:
    // Chooses the desktop by this process's XDG_CURRENT_DESKTOP, reads its
    // setting and follows it from then on.
    explicit DesktopFormatsSetting(QObject* parent = nullptr);
    DesktopFormatsSetting(const char* gnomeSchema, const char* gnomeKey, const char* kdeFile,
        QObject* parent = nullptr);
    ~DesktopFormatsSetting() override;

    FormatsDesktop desktop() const { return desktop_; }

    // The GSettings key's value on GNOME, the KDE file's text on KDE; empty
    // elsewhere.
    std::string_view gnomeValue() const;
    std::string_view kdeFileText() const;

    // The locale the setting names now; empty when it names none.
    std::string locale() const;

signals:
    // After a change of the setting (it may name the same locale as before).
    void changed();

private:
    FormatsDesktop desktop_ = FormatsDesktop::Other;
    std::unique_ptr<GnomeFormatsSetting> gnome_;
    std::unique_ptr<SettingsFileFollower> plasma_;
};

} // namespace serie::settings
