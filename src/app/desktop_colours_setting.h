// The session desktop's colours, read at construction and followed while the
// program runs (desktop_colours.h says what counts):
//
//   GNOME   org.gnome.desktop.interface `color-scheme` through GSettings, on
//           the footing of the Formats setting (gnome_formats_setting.h):
//           no schema, no key or no bus is the default, the light colours
//   KDE     $XDG_CONFIG_HOME/kdeglobals, followed as plasma-localerc is
//           (settings_file_follower.h): KDE renames a new file over the old
//   other   none
//
// The desktops' portal (org.freedesktop.portal.Settings, namespace
// org.freedesktop.appearance) is not asked: on these two desktops it relays
// the same two settings, and elsewhere the call would wait on the session
// bus at every start, for a portal that may first have to be started.
#pragma once

#include "app/desktop_colours.h"
#include "app/desktop_formats_setting.h"

#include <QObject>
#include <memory>
#include <optional>

namespace serie::app {

class GnomeFormatsSetting;
class SettingsFileFollower;

class DesktopColoursSetting : public QObject {
    Q_OBJECT

public:
    // Chooses the desktop by XDG_CURRENT_DESKTOP, reads its colours and
    // follows them from then on.
    explicit DesktopColoursSetting(QObject* parent = nullptr);
    ~DesktopColoursSetting() override;

    // The colours the desktop sets now; nullopt on a desktop that sets none.
    std::optional<WindowColours> colours() const;

signals:
    // After a reading that may have given other colours.
    void changed();

private:
    FormatsDesktop desktop_ = FormatsDesktop::Other;
    std::unique_ptr<GnomeFormatsSetting> gnome_;
    std::unique_ptr<SettingsFileFollower> kdeglobals_;
};

} // namespace serie::app
