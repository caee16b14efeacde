// Starting the window system. Without a display, Qt finds no platform it can
// start, says so in several lines that advise reinstalling, and aborts with a
// core dump. The program instead says in one line that there is no display to
// show the window on and ends with the exit code 1 (the lines below after
// the first are single lines, wrapped here to fit):
//
//   serie: no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set
//   serie: no display to show the window on: none answers at DISPLAY=:99
//          (WAYLAND_DISPLAY is not set)
//   serie: no display to show the window on: none answers at -display :98
//          (WAYLAND_DISPLAY is not set)
//
// Any other failure to start (a platform named by QT_QPA_PLATFORM that is not
// a display's, say) shows what Qt and the libraries said, also with the exit
// code 1 and no abort. A start that succeeds loses nothing of what was said
// meanwhile: it is written out afterwards.
#pragma once

#include <string>
#include <string_view>

namespace serie::frame {

// Call right before the application object is constructed, with the same
// arguments: until endPlatformStart(), Qt's messages are held back and what
// the libraries write to standard error is kept aside.
void beginPlatformStart(int argc, char** argv);

// Call once the application object exists, or when its construction has
// thrown: writes out what was held back and kept aside.
void endPlatformStart() noexcept;

// The one line, without its line break. `display` and `waylandDisplay` are
// the variables' values, null or empty when not set; `displayArgument` is the
// value of Qt's "-display" option, which wins over DISPLAY and so is the one
// named when given.
std::string noDisplayLine(std::string_view program, const char* display, const char* waylandDisplay,
    const char* displayArgument = nullptr);

// QT_SCALE_FACTOR makes Qt scale every window by the factor; one that is not
// a finite number above 0 would make it divide by zero or draw at a negative
// size. Such a value is taken out of the environment before the platform
// starts, with one line on standard error:
//
//   serie: QT_SCALE_FACTOR=-1 is ignored: it must be a number above 0
void ignoreUnusableScaleFactor();

} // namespace serie::frame
