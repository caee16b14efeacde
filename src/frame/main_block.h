// The program's main block: start the platform, create the main window, run
// the loop, end with the exit code.
#pragma once

#include <QWidget>
#include <functional>

namespace serie::frame {

class FrameApplication;

// Creates the main window in the frame. It may throw; what it throws ends
// the program with the last-resort box and the exit code 1.
using WindowFactory = std::function<QWidget*(FrameApplication&)>;

// In this order: the numeric environment; the application object (title,
// icon, error box, the regional settings' separator and their watch); the
// main window from `createMainWindow`; the window
// shown; the loop until the window closes or the session ends. Returns 0
// then, and 1 when a failure escaped before the loop ran (after the
// last-resort box). A failure that a handler of the window catches
// while it is being made goes to its error box at once (failure_reporter.h).
int runMainBlock(int& argc, char** argv, const WindowFactory& createMainWindow);

} // namespace serie::frame
