// How a warning or error box meets the window manager: as a dialog of a
// fixed size, transient for the window it belongs to, with a title and a
// close box and neither minimise nor maximise.
//
// Qt asks for that itself: under X11 the box is a _NET_WM_WINDOW_TYPE_DIALOG
// with WM_TRANSIENT_FOR, _NET_WM_STATE_MODAL, the same minimum and maximum
// size and Motif hints without minimise and maximise, which GNOME and KDE
// honour (openbox draws its three buttons all the same, maximise disabled;
// its minimise hides the box together with its window). Under Wayland the
// box is an xdg toplevel with a parent and the same minimum and maximum
// size; where the compositor leaves the frame to the client (GNOME, weston),
// Qt 6.4 draws it with a minimise and a maximise button whatever the
// window's flags say. xdg-shell gives a client no way to take those buttons
// away, nor to undo a minimise; a maximise it can undo, and does here, so
// that the box keeps its size and its frame.
#pragma once

class QMessageBox;

namespace serie::window {

// Called on each box before it is shown.
void frameAsDialog(QMessageBox& box);

} // namespace serie::window
