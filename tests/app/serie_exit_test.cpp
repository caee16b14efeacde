// The program itself, driven from outside like a user with keys and mouse
// through the X server and its window manager: every normal way out ends the
// process with the exit code 0 and no box on the way, and while it runs the
// program has exactly one window on screen. --version answers without one.
#include "display_ready.h"
#include "version.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <csignal>
#include <xcb/xcb.h>

namespace {

QString xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

xcb_connection_t* x11Connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Where the window manager draws the close box: at the right end of the
// title bar, which sits on top of the window's client area.
QPoint closeBoxOf(xcb_window_t window)
{
    xcb_connection_t* connection = x11Connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_geometry_reply_t* geometry
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    const char name[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    xcb_get_property_reply_t* extents = xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(extents));
    const int titleBar = xcb_get_property_value_length(extents) == 16 ? int(sides[2]) : 20;
    const QPoint point(origin->dst_x + geometry->width - 10, origin->dst_y - titleBar / 2);
    std::free(extents);
    std::free(atom);
    std::free(origin);
    std::free(geometry);
    return point;
}

} // namespace

class SerieExitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Once a window of ours has been activated, the window manager
        // manages the screen and will manage the program's window too.
        QWidget probe;
        QVERIFY(showActive(&probe));
    }

    void normalEnd_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("signal");
        QTest::newRow("Salir by Alt+L") << "keys" << QStringList { "alt+l" } << 0;
        QTest::newRow("Salir by Enter on the focused button")
            << "keys" << QStringList { "Tab", "Tab", "Tab", "Return" } << 0;
        QTest::newRow("Esc") << "keys" << QStringList { "Escape" } << 0;
        QTest::newRow("Alt+F4 to the window manager") << "keys" << QStringList { "alt+F4" } << 0;
        QTest::newRow("close box of the title bar") << "close box" << QStringList() << 0;
        QTest::newRow("session ends: SIGTERM") << "signal" << QStringList() << int(SIGTERM);
        QTest::newRow("terminal hangs up: SIGHUP") << "signal" << QStringList() << int(SIGHUP);
    }

    void normalEnd()
    {
        QFETCH(QString, way);
        QFETCH(QStringList, keys);
        QFETCH(int, signal);

        QProcess serie;
        serie.setProcessChannelMode(QProcess::ForwardedChannels);
        serie.start(QStringLiteral(SERIE_PROGRAM), {});
        QVERIFY(serie.waitForStarted());
        const QString pid = QString::number(serie.processId());

        // A search may fail halfway when some other window goes away meanwhile,
        // so it is repeated until the program's window is there.
        QStringList windows;
        const bool found = QTest::qWaitFor(
            [&] {
                windows = xdotool({ "search", "--onlyvisible", "--pid", pid })
                              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                return !windows.isEmpty();
            },
            30000);
        QVERIFY2(found, "no window of the program");
        QCOMPARE(windows.size(), 1);
        QCOMPARE(xdotool({ "getwindowname", windows[0] }), QStringLiteral("Form1"));
        xdotool({ "windowactivate", "--sync", windows[0] });

        if (way == QLatin1String("keys")) {
            xdotool(QStringList { "key", "--clearmodifiers" } + keys);
        } else if (way == QLatin1String("close box")) {
            const QPoint closeBox = closeBoxOf(windows[0].toUInt());
            xdotool({ "mousemove", QString::number(closeBox.x()), QString::number(closeBox.y()),
                "click", "1" });
        } else {
            ::kill(static_cast<pid_t>(serie.processId()), signal);
        }

        // A box on the way would keep the program from ending.
        QVERIFY2(serie.waitForFinished(30000), "the program did not end");
        QCOMPARE(serie.exitStatus(), QProcess::NormalExit);
        QCOMPARE(serie.exitCode(), 0);
    }

    // --version answers without a window, so also where there is no display.
    void version_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withDisplay");
        QTest::newRow("no display") << QStringList { "--version" } << false;
        QTest::newRow("after Qt's own options")
            << QStringList { "-qwindowgeometry", "200x100+0+0", "--version" } << true;
    }

    void version()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withDisplay);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!withDisplay) {
            for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
                environment.remove(QString::fromLatin1(name));
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(SERIE_PROGRAM), arguments);
        QVERIFY2(program.waitForFinished(30000), "the program did not end");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardOutput(), QByteArray("serie ") + serie::kVersion + '\n');
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }
};

QTEST_MAIN(SerieExitTest)
#include "serie_exit_test.moc"
