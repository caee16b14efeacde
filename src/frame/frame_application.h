// The application object: the platform's side of the frame once the
// numeric environment and the separator are in force.
#pragma once

#include "frame/session_end.h"
#include "frame/window_palette.h"
#include "settings/desktop_colours_setting.h"
#include "settings/regional_settings_watcher.h"
#include "settings/settings_file_follower.h"

#include <QApplication>
#include <QString>
#include <QTimer>
#include <optional>

namespace serie::frame {

// The one reverse-DNS id the desktop files, the icon and the program share.
inline constexpr const char* kApplicationId = "io.github.serie.Serie";

class FrameApplication : public QApplication {
    Q_OBJECT

public:
    // Derives the application title from the executable's name, prepares
    // the error box, sets the application icon, follows the regional
    // settings, takes the desktop's colours for every window and follows
    // them (desktop_colours_setting.h), and ends the loop normally when the
    // session ends, by the session manager or by SIGTERM or SIGHUP (caught
    // from before the platform starts; session_end.h). Without a display it
    // ends the process with one line on standard error and the exit code 1
    // (platform_start.h).
    FrameApplication(int& argc, char** argv);

    QString title() const { return title_; }

    // The decimal separator of the regional settings, followed while the
    // program runs.
    char decimalSeparator() const { return regionalSettings_.separator(); }

    // Hands `window` the separator now and again whenever it changes.
    template <class Window> void handDecimalSeparatorTo(Window* window)
    {
        window->setDecimalSeparator(decimalSeparator());
        connect(&regionalSettings_, &settings::RegionalSettingsWatcher::decimalSeparatorChanged,
            window, &Window::setDecimalSeparator);
    }

    // The backstop: a failure that a handler let out of itself is reported
    // in the error box and the event counts as handled. Qt's GUI libraries
    // are built without exception support here, so a failure that has come
    // through their frames has skipped their clean-up; handlers catch at
    // their own boundary and this only keeps the program alive.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void takeDesktopColours();

    QString title_;
    // The settings files are read at once, for the first paint; their
    // watches are added after it (settings_file_follower.h), or after
    // kWatchesAtTheLatest for a window that starts minimised.
    std::optional<settings::WatchesDeferred> watchesDeferred_ { std::in_place };
    QTimer startWatching_;
    settings::RegionalSettingsWatcher regionalSettings_;
    settings::DesktopColoursSetting desktopColours_;
    std::optional<settings::WindowColours> coloursTaken_;
    // Ends before the QApplication base does: the signals are ignored while
    // Qt shuts down.
    SessionEnd sessionEnd_;
};

} // namespace serie::frame
