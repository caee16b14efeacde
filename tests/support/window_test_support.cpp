#include "window_test_support.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <xcb/xcb.h>

bool windowManagerRunning()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return true; // not X11: nothing to wait for
    xcb_connection_t* connection = x11->connection();
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (atom == nullptr)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_property_reply_t* property = xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool running = property != nullptr && xcb_get_property_value_length(property) > 0;
    std::free(property);
    std::free(atom);
    return running;
}

bool showActive(QWidget* window)
{
    if (!QTest::qWaitFor(windowManagerRunning, 20000))
        return false;
    for (int attempt = 0; attempt < 6; ++attempt) {
        window->show();
        window->activateWindow();
        // Not qWaitForWindowActive: on Wayland, where a client cannot
        // activate itself, it waits only for the window to be exposed. The
        // compositor activates a newly mapped window itself, a little later.
        if (QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000))
            return true;
        window->hide();
    }
    return false;
}
