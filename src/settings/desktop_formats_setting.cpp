/*
 * Picks one source by the desktop's name at construction and keeps to it: at most one of the two
 * followers exists, and the readers test which. Either follower's signal becomes changed(), which
 * carries no value, so a listener asks again; on another desktop nothing is followed and the
 * readers give empty texts.
 */
#include "settings/desktop_formats_setting.h"

#include "settings/gnome_formats_setting.h"
#include "settings/kconfig_reader.h"
#include "settings/settings_file_follower.h"

#include <cstdlib>

namespace serie::settings {

FormatsDesktop formatsDesktopOf(std::string_view currentDesktop)
{
    while (true) {
        const auto colon = currentDesktop.find(':');
        const std::string_view entry = currentDesktop.substr(0, colon);
        if (entry == "GNOME")
            return FormatsDesktop::Gnome;
        if (entry == "KDE")
            return FormatsDesktop::Kde;
        // Tested after the names, so that the last entry counts too, and before the step below:
        // npos + 1 is 0, which would remove nothing and loop for ever.
        if (colon == std::string_view::npos)
            return FormatsDesktop::Other;
        currentDesktop.remove_prefix(colon + 1);
    }
}

DesktopFormatsSetting::DesktopFormatsSetting(QObject* parent)
    : DesktopFormatsSetting("org.gnome.system.locale", "region", "plasma-localerc", parent)
{
}

DesktopFormatsSetting::DesktopFormatsSetting(
    const char* gnomeSchema, const char* gnomeKey, const char* kdeFile, QObject* parent)
    : QObject(parent)
{
    const char* currentDesktop = std::getenv("XDG_CURRENT_DESKTOP");
    // A view must not be made from a null pointer; the empty text leads to Other.
    desktop_ = formatsDesktopOf(currentDesktop != nullptr ? currentDesktop : "");
    switch (desktop_) {
    case FormatsDesktop::Gnome:
        gnome_ = std::make_unique<GnomeFormatsSetting>(gnomeSchema, gnomeKey);
        connect(gnome_.get(), &GnomeFormatsSetting::regionChanged, this,
            &DesktopFormatsSetting::changed);
        break;
    case FormatsDesktop::Kde:
        // KConfig writes the file anew and renames it over the old one; the
        // follower sees that as any other change.
        plasma_ = std::make_unique<SettingsFileFollower>(userConfigFilePath(kdeFile));
        connect(plasma_.get(), &SettingsFileFollower::contentsChanged, this,
            &DesktopFormatsSetting::changed);
        break;
    case FormatsDesktop::Other:
        break;
    }
}

// Defined here, where the two followers are complete types, as unique_ptr needs to delete them.
DesktopFormatsSetting::~DesktopFormatsSetting() = default;

std::string DesktopFormatsSetting::locale() const
{
    if (gnome_)
        return gnome_->region();
    if (plasma_)
        return plasmaNumericLocale(plasma_->contents());
    return {};
}

std::string_view DesktopFormatsSetting::gnomeValue() const
{
    // Empty also for a key that holds nothing; desktop() tells the two cases apart.
    return gnome_ ? std::string_view(gnome_->region()) : std::string_view();
}

std::string_view DesktopFormatsSetting::kdeFileText() const
{
    return plasma_ ? std::string_view(plasma_->contents()) : std::string_view();
}

} // namespace serie::settings
