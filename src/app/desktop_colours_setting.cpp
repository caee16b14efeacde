/*
 * Picks one source of the desktop's colours at construction and relays its change signal as
 * changed(); colours() keeps no copy and works out its answer from that source at each call.
 */
#include "app/desktop_colours_setting.h"

#include "app/gnome_formats_setting.h"
#include "app/settings_file_follower.h"

#include <cstdlib>

namespace serie::app {

DesktopColoursSetting::DesktopColoursSetting(QObject* parent)
    : QObject(parent)
{
    const char* currentDesktop = std::getenv("XDG_CURRENT_DESKTOP");
    desktop_ = formatsDesktopOf(currentDesktop != nullptr ? currentDesktop : "");
    switch (desktop_) {
    case FormatsDesktop::Gnome:
        gnome_
            = std::make_unique<GnomeFormatsSetting>("org.gnome.desktop.interface", "color-scheme");
        connect(gnome_.get(), &GnomeFormatsSetting::regionChanged, this,
            &DesktopColoursSetting::changed);
        break;
    case FormatsDesktop::Kde:
        kdeglobals_ = std::make_unique<SettingsFileFollower>(userConfigFilePath("kdeglobals"));
        connect(kdeglobals_.get(), &SettingsFileFollower::contentsChanged, this,
            &DesktopColoursSetting::changed);
        break;
    case FormatsDesktop::Other:
        break;
    }
}

// Defaulted here because unique_ptr must see the complete source types to delete them, and the
// header only forward-declares them.
DesktopColoursSetting::~DesktopColoursSetting() = default;

std::optional<WindowColours> DesktopColoursSetting::colours() const
{
    // At most one source exists, so a KDE session passes an empty first text; region() here stands
    // for the color-scheme key.
    return desktopColours(desktop_, gnome_ ? std::string_view(gnome_->region()) : "",
        kdeglobals_ ? std::string_view(kdeglobals_->contents()) : "");
}

} // namespace serie::app
