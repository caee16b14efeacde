/*
 * Passes the followed setting's change signal on and works the colours out afresh at each request,
 * so no copy here can go stale.
 */
#include "settings/desktop_colours_setting.h"

namespace serie::settings {

DesktopColoursSetting::DesktopColoursSetting(QObject* parent)
    : QObject(parent)
    , desktop_("org.gnome.desktop.interface", "color-scheme", "kdeglobals")
{
    connect(&desktop_, &DesktopFormatsSetting::changed, this, &DesktopColoursSetting::changed);
}

std::optional<WindowColours> DesktopColoursSetting::colours() const
{
    return desktopColours(desktop_.desktop(), desktop_.gnomeValue(), desktop_.kdeFileText());
}

} // namespace serie::settings
