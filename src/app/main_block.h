// The program's main block: start the platform, create the main window, run
// the loop, end with the exit code.
#pragma once

#include <QWidget>
#include <functional>
#include <new>
#include <utility>

namespace serie::app {

// Creates the main window. It may throw; what it throws ends the program
// with the last-resort box and the exit code 1.
using WindowFactory = std::function<QWidget*()>;

// In this order: the numeric environment; the separator by the regional
// settings' rule; the application object (title, icon, error box,
// settings watch); the main window from `createMainWindow`; the window
// shown; the loop until the window closes or the session ends. Returns 0
// then, and 1 when a failure escaped before the loop ran (after the
// last-resort box). The caller hands reportFailure (error_box.h) to its
// window layer beforehand, so that a failure in the window's creation is
// shown at once.
int runMainBlock(int& argc, char** argv, const WindowFactory& createMainWindow);

// Constructs a Window into `reference`: the reference points at the instance
// as soon as its storage exists, before its constructor runs, so that code
// run by the constructor already finds it; it is set back to null when the
// constructor throws, and the throw goes on. Delete the result with `delete`.
template <class Window, class... Args> Window* createInto(Window*& reference, Args&&... args)
{
    void* storage = ::operator new(sizeof(Window));
    reference = static_cast<Window*>(storage);
    try {
        return ::new (storage) Window(std::forward<Args>(args)...);
    } catch (...) {
        reference = nullptr;
        ::operator delete(storage, sizeof(Window));
        throw;
    }
}

} // namespace serie::app
