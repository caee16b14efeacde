// What the window's, the frame's and the hostile tests share to show a
// window: GUI tests start right after their X server and window manager, and
// a window mapped before the window manager manages the screen is never
// activated.
#pragma once

class QWidget;

// Whether a window manager runs on the X11 display: it announces itself on
// the root window with _NET_SUPPORTING_WM_CHECK. Always true elsewhere (on
// Wayland the compositor is the display).
bool windowManagerRunning();

// Shows a top-level widget once the window manager runs and waits until it
// is the active window. The manager announces itself a little before it takes
// over the screen; a window mapped in between stays unmanaged, so it is shown
// afresh until it is active.
bool showActive(QWidget* window);
