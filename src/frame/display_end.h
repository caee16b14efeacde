// The ends of the program that the window system can spoil: its display
// going away while it runs, and a clean-up that does not finish.
#pragma once

#include <QString>

namespace serie::frame {

// Whether `message` is Qt's report that the connection to the Wayland
// compositor or to the X server is lost.
bool isDisplayConnectionLoss(const QString& message);

// Installs a message handler under which the first report of a lost display
// connection ends the program at once, with the exit code 1 and that report
// as the one line on standard error. Qt ends the program with the exit code 1
// itself, but on Wayland two of its threads can report the loss, one line
// each, before it does. Every other message goes on to the handler installed
// before.
void endOnDisplayConnectionLoss();

// Once the loop has ended, the clean-up of the window and of the platform has
// `kCleanUpSeconds` to finish; after that the process ends with `exitCode`
// all the same. Qt's Wayland clean-up has been seen to hang now and then on a
// loaded machine, the window gone and the process never ending, and the
// program has nothing left to save.
void endAfterCleanUpWithin(int exitCode);
inline constexpr int kCleanUpSeconds = 5;

} // namespace serie::frame
