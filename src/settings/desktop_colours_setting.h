// The session desktop's colours, read at construction and followed while the
// program runs (desktop_colours.h says what counts), kept and followed as the
// Formats setting is (desktop_formats_setting.h):
//
//   GNOME   org.gnome.desktop.interface `color-scheme` through GSettings: no
//           schema, no key or no bus is the default, the light colours
//   KDE     $XDG_CONFIG_HOME/kdeglobals, through the settings file follower
//           (KDE renames a new file over the old)
//   other   none
//
// The desktops' portal (org.freedesktop.portal.Settings, namespace
// org.freedesktop.appearance) is not asked: on these two desktops it relays
// the same two settings, and elsewhere the answer takes 90 to 155 ms when the
// portal has to be started first, longer than the whole start of the window.
#pragma once

#include "settings/desktop_colours.h"
#include "settings/desktop_formats_setting.h"

#include <QObject>
#include <optional>

namespace serie::settings {

class DesktopColoursSetting : public QObject {
    Q_OBJECT

public:
    // Chooses the desktop by XDG_CURRENT_DESKTOP, reads its colours and
    // follows them from then on.
    explicit DesktopColoursSetting(QObject* parent = nullptr);

    // The colours the desktop sets now; nullopt on a desktop that sets none.
    std::optional<WindowColours> colours() const;

signals:
    // After a reading that may have given other colours.
    void changed();

private:
    DesktopFormatsSetting desktop_;
};

} // namespace serie::settings
