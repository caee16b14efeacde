// The application object: the platform's side of the frame once the
// numeric environment and the separator are in force.
#pragma once

#include "app/regional_settings_watcher.h"

#include <QApplication>
#include <QString>

class QSocketNotifier;
class QTimer;

namespace serie::app {

// The one reverse-DNS id the desktop files, the icon and the program share.
inline constexpr const char* kApplicationId = "io.github.serie.Serie";

// From now on SIGTERM and SIGHUP ask the loop of the application object to
// end, also when they come before that object exists: they wait for it. Call
// first thing in main, before anything slow, so that an end asked for in the
// first milliseconds is a normal end as well. Safe to call again (the
// application object does).
//
// Until startIsOver(), an end that the program cannot take within half a
// second (the start waits on a bus or a display that does not answer) ends
// the process with 0 there and then: there is nothing to save yet. A signal
// the process sent itself (GLib raises SIGTERM when its bus connection
// closes) ends nothing.
void catchSessionEndSignals();

// Call as the loop begins: from now on an end waits for the loop, also
// through a long calculation.
void startIsOver();

// The open descriptors the program needs at most beside 0-2, with room to
// spare: the display connection and what Qt, the fonts and the boxes open
// while the window runs.
inline constexpr int kDescriptorsNeeded = 64;

class FrameApplication : public QApplication {
    Q_OBJECT

public:
    // Derives the application title from the executable's name, prepares
    // the error box, sets the application icon, follows the regional
    // settings, and ends the loop normally when the session ends, by the
    // session manager or by SIGTERM or SIGHUP (caught from before the
    // platform starts). Without a display it ends the process with one line
    // on standard error and the exit code 1 (platform_start.h).
    FrameApplication(int& argc, char** argv);
    // Leaves SIGTERM and SIGHUP ignored: the process is ending anyway.
    ~FrameApplication() override;

    QString title() const { return title_; }

    // The decimal separator of the regional settings, followed while the
    // program runs.
    char decimalSeparator() const { return regionalSettings_.separator(); }

    // Hands `window` the separator now and again whenever it changes.
    template <class Window> void handDecimalSeparatorTo(Window* window)
    {
        window->setDecimalSeparator(decimalSeparator());
        connect(&regionalSettings_, &RegionalSettingsWatcher::decimalSeparatorChanged, window,
            &Window::setDecimalSeparator);
    }

    // The backstop: a failure that a handler let out of itself is reported
    // in the error box and the event counts as handled. Qt's GUI libraries
    // are built without exception support here, so a failure that has come
    // through their frames has skipped their clean-up; handlers catch at
    // their own boundary and this only keeps the program alive.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void endSession();

    QString title_;
    RegionalSettingsWatcher regionalSettings_;
    QSocketNotifier* sessionEnd_ = nullptr;
    QTimer* endAgain_ = nullptr;
};

} // namespace serie::app
