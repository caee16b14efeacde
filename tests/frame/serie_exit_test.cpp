// The program itself, driven from outside like a user with keys and mouse
// through the X server and its window manager: every normal way out ends the
// process with the exit code 0 and no box on the way, also under a storm of
// signals; while it runs the program has exactly one window on screen; without
// a display it says so in one line and ends with the exit code 1, and
// --version and --help answer without one.
#include "version.h"
#include "window_test_support.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>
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

// The processor time the process has used so far, in clock ticks.
qint64 processorTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The command name in parentheses may hold blanks; the fields after it
    // do not. utime and stime are fields 14 and 15, so 12 and 13 after it.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 13 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// True once the process has ended: it is a zombie that nobody has reaped
// yet (QProcess reaps it only in its own calls), or gone.
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

// Sends the signals in turn as fast as kill() goes, at least `minimum` of
// them and on until the process has ended, or for at most a minute. Until
// QProcess reaps it the pid cannot be taken by another process.
bool stormUntilEnded(qint64 pid, const QList<int>& kinds, int minimum)
{
    QDeadlineTimer watchdog(60000);
    for (int sent = 0; !watchdog.hasExpired(); ++sent) {
        ::kill(static_cast<pid_t>(pid), kinds[sent % kinds.size()]);
        if (sent >= minimum && sent % 256 == 0 && processEnded(pid))
            return true;
    }
    return false;
}

void findTheWindow(QProcess& serie, QString& window);

// Runs the program with `arguments` until it ends, without a display unless
// `withDisplay`: neither DISPLAY, WAYLAND_DISPLAY nor QT_QPA_PLATFORM.
void runToTheEnd(QProcess& program, const QStringList& arguments, bool withDisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!withDisplay) {
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QString::fromLatin1(name));
    }
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(SERIE_PROGRAM), arguments);
    QVERIFY2(program.waitForFinished(30000), "the program did not end");
}

// The visible windows of the process.
QStringList windowsOf(qint64 pid)
{
    return xdotool({ "search", "--onlyvisible", "--pid", QString::number(pid) })
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Starts the program and finds its one window, activated.
void startWithWindow(QProcess& serie, QString& window)
{
    serie.setProcessChannelMode(QProcess::ForwardedChannels);
    serie.start(QStringLiteral(SERIE_PROGRAM), {});
    QVERIFY(serie.waitForStarted());
    findTheWindow(serie, window);
}

// SIGTERM ends the running program normally, with the exit code 0.
void endsNormallyOnSigterm(QProcess& serie)
{
    ::kill(static_cast<pid_t>(serie.processId()), SIGTERM);
    QVERIFY2(serie.waitForFinished(30000), "the program did not end");
    QCOMPARE(serie.exitStatus(), QProcess::NormalExit);
    QCOMPARE(serie.exitCode(), 0);
}

// Finds the one window of a program started already, activated.
void findTheWindow(QProcess& serie, QString& window)
{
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
    window = windows[0];
}

// In the child before it starts the program: descriptors inherited by
// mistake (left open without close-on-exec by whatever started the test)
// would take numbers below a small limit; and the standard ones asked for
// are closed. Only what is safe between fork and exec.
void closeInChild(const QList<int>& standard)
{
    for (int fd = 3; fd < 1024; ++fd) {
        if (::fcntl(fd, F_GETFD) == 0)
            ::close(fd);
    }
    for (const int fd : standard)
        ::close(fd);
}

// What the process's standard descriptor refers to, as the kernel names it.
QString targetOf(qint64 pid, int fd)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(fd));
}

// Whether the process catches SIGTERM now (its handler is installed).
// Only once the process is the program: between fork and exec the child is a
// copy of this test, whose own handlers (Qt Test catches SIGTERM) would show.
bool catchesTerm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    bool isTheProgram = false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Name:"))
            isTheProgram = line.mid(5).trimmed() == "serie";
        else if (line.startsWith("SigCgt:"))
            return isTheProgram
                && (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// Opens the warning box "Introduzca un Nro Real" in the activated window and
// waits for it to be on screen.
bool openWarningBox(qint64 pid)
{
    xdotool({ "key", "--clearmodifiers", "ctrl+a", "a", "b", "c", "alt+a" });
    return QTest::qWaitFor([&] { return windowsOf(pid).size() == 2; }, 30000);
}

// An X display number that no server has: neither its socket nor its lock.
// A socket that listens at a path and never accepts: the kernel completes
// every connection, and nobody ever reads what the client says.
class SilentListener {
public:
    SilentListener() = default;
    ~SilentListener()
    {
        for (const int client : waiting_)
            ::close(client);
        if (fd_ >= 0) {
            ::close(fd_);
            ::unlink(path_.c_str());
        }
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    bool listen(const std::string& path, int backlog = 8)
    {
        sockaddr_un address {};
        if (path.size() >= sizeof address.sun_path)
            return false;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        path_ = path;
        return fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && ::listen(fd_, backlog) == 0;
    }

    // Connections nobody accepts, until the backlog is full: a client's
    // blocking connect() then waits for good.
    bool fillBacklog()
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
        for (;;) {
            const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (client < 0)
                return false;
            if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                const bool full = errno == EAGAIN;
                ::close(client);
                return full && !waiting_.empty();
            }
            waiting_.push_back(client);
        }
    }

private:
    int fd_ = -1;
    std::string path_;
    std::vector<int> waiting_;
};

// A bus that turns every client away at once, of the kind a row asks for:
// "closes" accepts each connection and closes it; "garbage" accepts, says
// it takes the client and then sends bytes no bus sends, and closes;
// "fifo", "folder" and "missing": the address names a FIFO, a folder or
// nothing, so that the connection itself fails.
class TurningAwayBus {
public:
    ~TurningAwayBus()
    {
        if (stop_[1] >= 0) [[maybe_unused]]
            const ssize_t sent = ::write(stop_[1], "x", 1);
        if (server_.joinable())
            server_.join();
        for (int fd : { listening_, stop_[0], stop_[1] }) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    bool start(const QString& kind)
    {
        if (!folder_.isValid())
            return false;
        path_ = folder_.filePath(QStringLiteral("bus")).toStdString();
        if (kind == QLatin1String("fifo"))
            return ::mkfifo(path_.c_str(), 0600) == 0;
        if (kind == QLatin1String("folder"))
            return ::mkdir(path_.c_str(), 0700) == 0;
        if (kind == QLatin1String("missing")) {
            path_ = folder_.filePath(QStringLiteral("gone/bus")).toStdString();
            return true;
        }
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
        listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listening_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0
            || ::bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listening_, 8) != 0)
            return false;
        const bool garbage = kind == QLatin1String("garbage");
        server_ = std::thread([this, garbage] { serve(garbage); });
        return true;
    }

    QString address() const { return QStringLiteral("unix:path=") + QString::fromStdString(path_); }

private:
    void serve(bool garbage)
    {
        std::string bytes = "OK 0123456789abcdef0123456789abcdef\r\n";
        bytes.append(4096, '\xff');
        for (;;) {
            pollfd watched[] = { { listening_, POLLIN, 0 }, { stop_[0], POLLIN, 0 } };
            if (::poll(watched, 2, -1) < 0 && errno != EINTR)
                return;
            if (watched[1].revents != 0)
                return;
            const int client = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            if (garbage) [[maybe_unused]]
                const ssize_t sent = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    QTemporaryDir folder_;
    std::string path_;
    int listening_ = -1;
    int stop_[2] = { -1, -1 };
    std::thread server_;
};

// Stands in the table for a display that a test makes itself.
const QString kSilentX11 = QStringLiteral("silent-x11");

QString deadX11Display(int from = 200)
{
    for (int n = from; n < from + 100; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
    }
    return {};
}

// A bus that takes connections and never answers, of the kind a row asks
// for; its address, and the one line the program is to say about it.
class MuteBus {
public:
    ~MuteBus()
    {
        for (QProcess* process : { &a11yLauncher_, &sessionDaemon_ }) {
            if (process->state() == QProcess::NotRunning)
                continue;
            ::kill(static_cast<pid_t>(process->processId()), SIGCONT);
            process->kill();
            process->waitForFinished(5000);
        }
        if (stopped_ > 0) {
            ::kill(stopped_, SIGCONT);
            ::kill(stopped_, SIGKILL);
        }
    }

    // "socket": a socket at a path; "full": one whose backlog of connections
    // nobody accepted is full; "daemon": a real dbus-daemon, stopped;
    // "a11y daemon" and "a11y launcher": a real session bus that answers,
    // with the accessibility bus's launcher on it, and that bus's own
    // dbus-daemon or the launcher stopped.
    bool start(const QString& kind)
    {
        if (!folder_.isValid())
            return false;
        if (kind == QLatin1String("socket") || kind == QLatin1String("full")) {
            const QString path = folder_.filePath(QStringLiteral("bus"));
            address_ = QStringLiteral("unix:path=") + path;
            if (kind == QLatin1String("socket"))
                return silent_.listen(path.toStdString());
            return silent_.listen(path.toStdString(), 0) && silent_.fillBacklog();
        }
        if (!startSessionDaemon())
            return false;
        if (kind == QLatin1String("daemon")) {
            stopped_ = static_cast<pid_t>(sessionDaemon_.processId());
            return ::kill(stopped_, SIGSTOP) == 0;
        }
        return startA11yLauncher(kind == QLatin1String("a11y launcher"));
    }

    QString address() const { return address_; }
    QString a11yAddress() const { return a11yAddress_; }

private:
    bool startSessionDaemon()
    {
        sessionDaemon_.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1") });
        if (!sessionDaemon_.waitForStarted(10000))
            return false;
        for (int i = 0; i < 200 && !sessionDaemon_.canReadLine(); ++i)
            sessionDaemon_.waitForReadyRead(50);
        address_ = QString::fromUtf8(sessionDaemon_.readLine().trimmed());
        return !address_.isEmpty();
    }

    QString askSession(const QStringList& call) const
    {
        QProcess send;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        send.setProcessEnvironment(environment);
        send.start(QStringLiteral("dbus-send"),
            QStringList { "--session", "--print-reply=literal" } + call);
        send.waitForFinished(10000);
        return QString::fromUtf8(send.readAllStandardOutput()).trimmed();
    }

    bool startA11yLauncher(bool stopTheLauncher)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        // Without a display it leaves the X server's root window alone.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        a11yLauncher_.setProcessEnvironment(environment);
        a11yLauncher_.start(
            QStringLiteral("/usr/libexec/at-spi-bus-launcher"), { "--launch-immediately" });
        if (!a11yLauncher_.waitForStarted(10000))
            return false;
        const QStringList getAddress { "--dest=org.a11y.Bus", "/org/a11y/bus",
            "org.a11y.Bus.GetAddress" };
        if (!QTest::qWaitFor([&] { return !askSession(getAddress).isEmpty(); }, 20000))
            return false;
        a11yAddress_ = askSession(getAddress);
        const qint64 launcher = a11yLauncher_.processId();
        if (stopTheLauncher) {
            stopped_ = static_cast<pid_t>(launcher);
            return ::kill(stopped_, SIGSTOP) == 0;
        }
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(launcher));
        if (!children.open(QIODevice::ReadOnly))
            return false;
        stopped_ = static_cast<pid_t>(children.readAll().trimmed().split(' ').value(0).toInt());
        return stopped_ > 0 && ::kill(stopped_, SIGSTOP) == 0;
    }

    QTemporaryDir folder_;
    SilentListener silent_;
    QProcess sessionDaemon_;
    QProcess a11yLauncher_;
    pid_t stopped_ = -1;
    QString address_;
    QString a11yAddress_;
};

// The lines the program wrote that are its own.
QStringList ownLines(const QByteArray& errors)
{
    QStringList own;
    for (const QString& line : QString::fromLocal8Bit(errors).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("serie: ")))
            own << line;
    }
    return own;
}

// The bus at `busAddress` (a D-Bus address naming a path) as `variable`
// names it: ICE names a local socket by the host's name and its path.
QString addressAs(const QString& variable, const QString& busAddress)
{
    if (variable != QLatin1String("SESSION_MANAGER"))
        return busAddress;
    return QStringLiteral("local/") + QSysInfo::machineHostName() + QLatin1Char(':')
        + busAddress.mid(int(std::strlen("unix:path=")));
}

// Starts the program in `environment`, waits for its window, prints the time
// to it, and ends it with SIGTERM, which must end it normally; `errors` are
// then all it wrote on standard error.
void runToTheWindow(const QProcessEnvironment& environment, QByteArray& errors)
{
    QProcess serie;
    serie.setProcessEnvironment(environment);
    QElapsedTimer started;
    started.start();
    serie.start(QStringLiteral(SERIE_PROGRAM), {});
    QVERIFY(serie.waitForStarted());
    QString window;
    findTheWindow(serie, window);
    if (QTest::currentTestFailed())
        return;
    qInfo("the window after %lld ms", static_cast<long long>(started.elapsed()));
    endsNormallyOnSigterm(serie);
    errors = serie.readAllStandardError();
}

// The same with `variable` naming `address` and no other bus.
void runWithBus(
    const QString& variable, const QString& address, const QString& desktop, QByteArray& errors)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(variable, address);
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    runToTheWindow(environment, errors);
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
        QString window;
        startWithWindow(serie, window);
        if (QTest::currentTestFailed())
            return;

        if (way == QLatin1String("keys")) {
            xdotool(QStringList { "key", "--clearmodifiers" } + keys);
        } else if (way == QLatin1String("close box")) {
            const QPoint closeBox = closeBoxOf(window.toUInt());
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

    // A bus that takes connections and never answers: the window comes up
    // all the same, without what needs that bus, after one line; and the
    // program ends as always. The time to the window is printed.
    void muteBus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("variable"); // what names the mute bus
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("line"); // <address>: the mute bus's
        const QString session = QStringLiteral(
            "serie: the session bus at <address> does not answer: going on without it (no screen "
            "reader, GNOME's Formats setting not followed)");
        const QString a11y = QStringLiteral("serie: the accessibility bus at <address> does not "
                                            "answer: going on without it (no screen reader)");
        QTest::newRow("session bus: a socket that never answers") << "socket"
                                                                  << "DBUS_SESSION_BUS_ADDRESS"
                                                                  << "" << session;
        QTest::newRow("session bus: a socket whose backlog is full") << "full"
                                                                     << "DBUS_SESSION_BUS_ADDRESS"
                                                                     << "" << session;
        QTest::newRow("session bus under GNOME: a dbus-daemon stopped with SIGSTOP")
            << "daemon"
            << "DBUS_SESSION_BUS_ADDRESS"
            << "GNOME" << session;
        QTest::newRow("AT_SPI_BUS_ADDRESS: a socket that never answers") << "socket"
                                                                         << "AT_SPI_BUS_ADDRESS"
                                                                         << "" << a11y;
        QTest::newRow("the accessibility bus the session bus names: its dbus-daemon stopped")
            << "a11y daemon"
            << "DBUS_SESSION_BUS_ADDRESS"
            << "" << a11y;
        QTest::newRow("SESSION_MANAGER: a socket that never answers")
            << "socket"
            << "SESSION_MANAGER"
            << ""
            << "serie: the session manager at <address> does not answer: going on without it "
               "(the session's end reaches the program as SIGTERM only)";
        QTest::newRow("the accessibility bus's launcher stopped")
            << "a11y launcher"
            << "DBUS_SESSION_BUS_ADDRESS"
            << ""
            << "serie: the accessibility bus's launcher org.a11y.Bus does not answer: going on "
               "without it (no screen reader)";
    }

    void muteBus()
    {
        QFETCH(QString, kind);
        QFETCH(QString, variable);
        QFETCH(QString, desktop);
        QFETCH(QString, line);

        MuteBus bus;
        QVERIFY2(bus.start(kind), "the mute bus could not be made");
        const QString address = addressAs(variable, bus.address());
        QByteArray errors;
        runWithBus(variable, address, desktop, errors);
        if (QTest::currentTestFailed())
            return;
        const QStringList lines = ownLines(errors);
        const QString named = kind.startsWith(QLatin1String("a11y")) ? bus.a11yAddress() : address;
        QCOMPARE(lines, QStringList { QString(line).replace(QLatin1String("<address>"), named) });
    }

    // A bus that turns the program away at once is no bus, as when none is
    // named: the window comes up without a line about it, and the program
    // ends as always. The time to the window is printed.
    void refusingBus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("variable"); // what names the bus
        // libICE writes to a session manager that hung up without holding
        // SIGPIPE back: the rows that close or answer garbage are where it
        // ended the program (or its asking child) before the signal was
        // ignored.
        for (const char* variable :
            { "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "SESSION_MANAGER" }) {
            for (const char* kind : { "closes", "garbage", "fifo", "folder", "missing" })
                QTest::addRow("%s: %s", variable, kind) << kind << variable;
        }
    }

    void refusingBus()
    {
        QFETCH(QString, kind);
        QFETCH(QString, variable);

        TurningAwayBus bus;
        QVERIFY2(bus.start(kind), "the bus could not be made");
        QByteArray errors;
        runWithBus(variable, addressAs(variable, bus.address()), QString(), errors);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ownLines(errors), QStringList());
        // Nor does Qt ask it again, which would cost another second in
        // libICE's retry.
        QVERIFY2(!errors.contains("Session management error"), errors.constData());
    }

    // A file of the user's font configuration that never answers (a FIFO no
    // one writes) stops fontconfig in open() for good: the window comes up
    // with the system's fonts after the wait and one line, and ends as always.
    void fontFileThatNeverAnswers_data()
    {
        QTest::addColumn<QString>("fifo"); // in a home of its own
        QTest::newRow("fonts.conf of the configuration folder") << ".config/fontconfig/fonts.conf";
        QTest::newRow("a rule file of its conf.d") << ".config/fontconfig/conf.d/50-mine.conf";
        QTest::newRow("~/.fonts.conf") << ".fonts.conf";
        QTest::newRow("a font of the data folder, not in any cache")
            << ".local/share/fonts/mine.ttf";
    }

    void fontFileThatNeverAnswers()
    {
        QFETCH(QString, fifo);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString path = home.filePath(fifo);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(
            QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        environment.insert(
            QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        environment.insert(
            QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        QByteArray errors;
        runToTheWindow(environment, errors);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ownLines(errors),
            QStringList {
                QStringLiteral("serie: the fonts did not load within 2 s: going on with the "
                               "system's font configuration alone (the user's own fonts and "
                               "font settings not used)") });
    }

    // A signal while the start waits on something that does not answer (a
    // bus, the display) ends the program at once: SIGTERM and SIGHUP as the
    // session's end, with 0, before the wait is over (no line about it);
    // SIGINT by itself.
    void endWhileWaiting_data()
    {
        QTest::addColumn<QString>("waitingOn");
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM, the session bus mute") << "bus" << int(SIGTERM);
        QTest::newRow("SIGHUP, the session bus mute") << "bus" << int(SIGHUP);
        QTest::newRow("SIGINT, the session bus mute") << "bus" << int(SIGINT);
        QTest::newRow("SIGTERM, the display mute") << "display" << int(SIGTERM);
    }

    void endWhileWaiting()
    {
        QFETCH(QString, waitingOn);
        QFETCH(int, signal);

        MuteBus bus;
        SilentListener silentX11;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (waitingOn == QLatin1String("bus")) {
            QVERIFY(bus.start(QStringLiteral("socket")));
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        } else {
            const QString display = deadX11Display();
            QVERIFY(!display.isEmpty());
            ::mkdir("/tmp/.X11-unix", 01777);
            QVERIFY(silentX11.listen("/tmp/.X11-unix/X" + display.mid(1).toStdString()));
            environment.insert(QStringLiteral("DISPLAY"), display);
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        QProcess serie;
        serie.setProcessEnvironment(environment);
        serie.start(QStringLiteral(SERIE_PROGRAM), {});
        QVERIFY(serie.waitForStarted());
        const qint64 pid = serie.processId();
        QVERIFY2(QTest::qWaitFor([&] { return catchesTerm(pid); }, 30000), "no handler seen");
        // Well inside the wait of either.
        QTest::qWait(300);
        QElapsedTimer sent;
        sent.start();
        ::kill(static_cast<pid_t>(pid), signal);
        QVERIFY2(serie.waitForFinished(30000), "the program did not end");
        qInfo("ended %lld ms after the signal", static_cast<long long>(sent.elapsed()));
        if (signal == SIGINT) {
            QCOMPARE(serie.exitStatus(), QProcess::CrashExit);
            QCOMPARE(serie.exitCode(), SIGINT);
        } else {
            QCOMPARE(serie.exitStatus(), QProcess::NormalExit);
            QCOMPARE(serie.exitCode(), 0);
            QCOMPARE(ownLines(serie.readAllStandardError()), QStringList());
        }
    }

    // --version and the usage answer without a window, so also where there
    // is no display; the first argument that asks is the one answered.
    void answerWithoutWindow_data()
    {
        const QByteArray version = QByteArray("serie ") + serie::kVersion + '\n';
        const QByteArray usage = "Usage: serie [options]\n";
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withDisplay");
        QTest::addColumn<QByteArray>("wanted");
        QTest::addColumn<bool>("whole");
        QTest::newRow("version, no display")
            << QStringList { "--version" } << false << version << true;
        QTest::newRow("version after Qt's own options")
            << QStringList { "-qwindowgeometry", "200x100+0+0", "--version" } << true << version
            << true;
        QTest::newRow("version after a Qt value that reads as an option")
            << QStringList { "-qwindowtitle", "--bogus", "--version" } << false << version << true;
        QTest::newRow("help, no display") << QStringList { "--help" } << false << usage << false;
        QTest::newRow("-h, no display") << QStringList { "-h" } << false << usage << false;
        QTest::newRow("-h after Qt's own options")
            << QStringList { "-platform", "xcb", "-h" } << true << usage << false;
        QTest::newRow("help before version")
            << QStringList { "--help", "--version" } << false << usage << false;
        QTest::newRow("version before help")
            << QStringList { "--version", "-h" } << false << version << true;
    }

    void answerWithoutWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withDisplay);
        QFETCH(QByteArray, wanted);
        QFETCH(bool, whole);

        QProcess program;
        runToTheEnd(program, arguments, withDisplay);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QByteArray output = program.readAllStandardOutput();
        if (whole) {
            QCOMPARE(output, wanted);
        } else {
            QVERIFY2(output.startsWith(wanted), output.constData());
            // The options Qt reads are listed after the program's own.
            QVERIFY2(output.indexOf("--version") < output.indexOf("-qwindowgeometry"),
                output.constData());
        }
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }

    // An option that neither the program nor Qt takes is named, with a hint
    // to --help, and the program ends with 2 before it needs a display: no
    // window, nothing on standard output.
    void refusesUnknownOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("refused");
        QTest::newRow("long option") << QStringList { "--bogus" } << QByteArray("--bogus");
        QTest::newRow("typo of --version")
            << QStringList { "--verison" } << QByteArray("--verison");
        QTest::newRow("short option") << QStringList { "-x" } << QByteArray("-x");
        QTest::newRow("after Qt's options") << QStringList { "-platform", "xcb", "-reverse",
            "-style=Fusion", "--bogus" } << QByteArray("--bogus");
        QTest::newRow("Qt's option in a form Qt does not read")
            << QStringList { "-platform=xcb" } << QByteArray("-platform=xcb");
        QTest::newRow("before --help") << QStringList { "-v", "--help" } << QByteArray("-v");
        QTest::newRow("a terminal's escape shown as bytes")
            << QStringList { QString::fromLatin1("--\x1b[2J") } << QByteArray("--\\x1b[2J");
    }

    void refusesUnknownOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, refused);

        QProcess program;
        runToTheEnd(program, arguments, false);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        QCOMPARE(program.readAllStandardError(),
            "serie: unknown option '" + refused + "'\nTry 'serie --help' for the options.\n");
    }

    // An answer that cannot be written (a full disk) is a failure.
    void answerToFullDevice_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("version") << QStringLiteral("--version");
        QTest::newRow("help") << QStringLiteral("--help");
    }

    void answerToFullDevice()
    {
        QFETCH(QString, argument);
        if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
            QSKIP("no writable /dev/full");
        QProcess program;
        program.setStandardOutputFile(QStringLiteral("/dev/full"));
        program.start(QStringLiteral(SERIE_PROGRAM), { argument });
        QVERIFY2(program.waitForFinished(30000), "the program did not end");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
    }

    // Signals sent back to back, as fast as a loop of kill() goes, from before
    // the program begins to end until it has ended: none may block it, keep
    // it from ending, or end it by the signal once its loop has returned.
    void signalStorm_data()
    {
        QTest::addColumn<bool>("calculating");
        QTest::addColumn<QList<int>>("sent");
        QTest::addColumn<int>("count");
        const QList<int> term { SIGTERM };
        const QList<int> hangUp { SIGHUP };
        const QList<int> both { SIGTERM, SIGHUP };
        QTest::newRow("idle: SIGTERM storm") << false << term << 2000;
        QTest::newRow("idle: SIGHUP storm") << false << hangUp << 2000;
        QTest::newRow("idle: SIGTERM and SIGHUP in turn") << false << both << 2000;
        QTest::newRow("calculating: SIGTERM storm") << true << term << 2000;
        QTest::newRow("calculating: SIGHUP storm") << true << hangUp << 2000;
        QTest::newRow("calculating: SIGTERM and SIGHUP in turn") << true << both << 2000;
    }

    void signalStorm()
    {
        QFETCH(bool, calculating);
        QFETCH(QList<int>, sent);
        QFETCH(int, count);

        QProcess serie;
        QString window;
        startWithWindow(serie, window);
        if (QTest::currentTestFailed())
            return;
        const qint64 pid = serie.processId();

        if (calculating) {
            // X = 10000001E-7 (1.0000001, typed without a separator so that
            // no locale matters), n = 30000000: a long text and a sum whose
            // every step must be taken, unlike X = 1, whose sum is known at
            // once and whose whole calculation can take less than 100 ms of
            // processor time. The storm starts once the command is seen
            // using the processor; a few ticks are enough to see that.
            const qint64 idle = processorTicks(pid);
            xdotool({ "key", "--clearmodifiers", "1", "0", "0", "0", "0", "0", "0", "1", "E",
                "minus", "7", "Tab", "3", "0", "0", "0", "0", "0", "0", "0", "alt+a" });
            QVERIFY2(QTest::qWaitFor([&] { return processorTicks(pid) >= idle + 3; }, 30000),
                "the calculation did not start");
        }
        QVERIFY2(stormUntilEnded(pid, sent, count), "the program did not end");
        QVERIFY(serie.waitForFinished(60000));
        QCOMPARE(serie.exitStatus(), QProcess::NormalExit);
        QCOMPARE(serie.exitCode(), 0);
    }

    // Started with standard descriptors closed (as "serie 2>&-" leaves 2):
    // each is held on /dev/null, so that nothing the program makes lands
    // there. The signals' socket on 2 would take the first line written to
    // standard error (here Qt's, that XDG_RUNTIME_DIR is not set) for a
    // request to end.
    void closedStandardDescriptors_data()
    {
        QTest::addColumn<QList<int>>("closed");
        QTest::newRow("standard input closed") << QList<int> { 0 };
        QTest::newRow("standard output closed") << QList<int> { 1 };
        QTest::newRow("standard error closed") << QList<int> { 2 };
        QTest::newRow("all three closed") << QList<int> { 0, 1, 2 };
    }

    void closedStandardDescriptors()
    {
        QFETCH(QList<int>, closed);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        QProcess serie;
        serie.setProcessEnvironment(environment);
        serie.setChildProcessModifier([closed] { closeInChild(closed); });
        serie.start(QStringLiteral(SERIE_PROGRAM), {});
        QVERIFY(serie.waitForStarted());
        QString window;
        findTheWindow(serie, window);
        if (QTest::currentTestFailed())
            return;
        const qint64 pid = serie.processId();
        for (const int fd : closed)
            QCOMPARE(targetOf(pid, fd), QStringLiteral("/dev/null"));
        QVERIFY2(!serie.waitForFinished(2000), "the program ended by itself");

        endsNormallyOnSigterm(serie);
    }

    // A descriptor limit set with prlimit: the soft limit is raised to the
    // hard one; when even that leaves too few, one line says so and the
    // program ends with 1 at once, instead of hanging inside the X connection
    // with its first box or blaming the display. Where it is enough, a
    // warning box opens and SIGTERM still ends the program with 0.
    void descriptorLimit_data()
    {
        QTest::addColumn<QString>("limit"); // soft:hard
        QTest::addColumn<bool>("enough");
        QTest::newRow("5") << "5:5" << false;
        QTest::newRow("8") << "8:8" << false;
        QTest::newRow("12") << "12:12" << false;
        QTest::newRow("16") << "16:16" << false;
        QTest::newRow("one short of the least") << "66:66" << false;
        QTest::newRow("the least: 0-2 and 64 more") << "67:67" << true;
        QTest::newRow("soft 12 under hard 4096") << "12:4096" << true;
        QTest::newRow("soft 5 under hard 4096") << "5:4096" << true;
    }

    void descriptorLimit()
    {
        QFETCH(QString, limit);
        QFETCH(bool, enough);

        QProcess serie;
        serie.setChildProcessModifier([] { closeInChild({}); });
        // prlimit sets the limits and then is the program (it execs it).
        serie.start(QStringLiteral("prlimit"),
            { QStringLiteral("--nofile=") + limit, QStringLiteral(SERIE_PROGRAM) });
        QVERIFY(serie.waitForStarted());
        if (!enough) {
            QVERIFY2(serie.waitForFinished(30000), "the program did not end");
            const QString errors = QString::fromLocal8Bit(serie.readAllStandardError());
            QCOMPARE(serie.exitStatus(), QProcess::NormalExit);
            QCOMPARE(serie.exitCode(), 1);
            QVERIFY2(errors.endsWith(QLatin1Char('\n')) && errors.count(QLatin1Char('\n')) == 1,
                qPrintable(errors));
            QVERIFY2(errors.startsWith(QLatin1String("serie: too few file descriptors: the limit "
                                                     "(ulimit -n) is ")
                         + limit.section(QLatin1Char(':'), 0, 0) + QLatin1Char(' ')),
                qPrintable(errors));
            return;
        }
        QString window;
        findTheWindow(serie, window);
        if (QTest::currentTestFailed())
            return;
        const qint64 pid = serie.processId();
        QVERIFY2(openWarningBox(pid), "no warning box");
        endsNormallyOnSigterm(serie);
    }

    // SIGTERM in the first milliseconds. The handler is the first thing the
    // program's own code installs, before it touches the display: a storm
    // that begins as soon as the handler is seen ends the program with 0. A
    // storm from the moment the process exists also meets the system loading
    // the program and its libraries, before any code of its own runs, where
    // the signal ends it as it ends any program; nothing else may happen: no
    // other end, no program left running.
    void earlySignalStorm_data()
    {
        QTest::addColumn<bool>("fromTheStart");
        QTest::newRow("from the moment the process exists") << true;
        QTest::newRow("from the moment the handler is seen") << false;
    }

    void earlySignalStorm()
    {
        QFETCH(bool, fromTheStart);

        QProcess serie;
        serie.setProcessChannelMode(QProcess::ForwardedChannels);
        serie.start(QStringLiteral(SERIE_PROGRAM), {});
        const qint64 pid = serie.processId();
        QVERIFY(pid > 0);
        if (!fromTheStart) {
            // Looked for without a pause, so that the storm begins within
            // microseconds of the handler.
            QDeadlineTimer watchdog(30000);
            while (!catchesTerm(pid) && !processEnded(pid) && !watchdog.hasExpired()) { }
            QVERIFY2(catchesTerm(pid), "the handler was never seen");
        }
        QVERIFY2(stormUntilEnded(pid, { SIGTERM }, 2000), "the program did not end");
        QVERIFY(serie.waitForFinished(60000));
        if (serie.exitStatus() == QProcess::CrashExit) {
            QVERIFY2(fromTheStart,
                qPrintable(QStringLiteral("ended by signal %1 once the handler was there")
                               .arg(serie.exitCode())));
            QCOMPARE(serie.exitCode(), int(SIGTERM));
            qInfo("ended by SIGTERM itself: it came before the program's own code ran");
        } else {
            QCOMPARE(serie.exitCode(), 0);
        }
    }

    // QT_SCALE_FACTOR that is no number above 0: one line says it is
    // ignored, and the window comes up at the normal size; one that is
    // usable is taken in silence.
    void scaleFactor_data()
    {
        QTest::addColumn<QString>("factor");
        QTest::addColumn<bool>("ignored");
        QTest::newRow("negative") << "-1" << true;
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("negative zero") << "-0" << true;
        QTest::newRow("not a number") << "abc" << true;
        QTest::newRow("NaN") << "nan" << true;
        QTest::newRow("infinite") << "inf" << true;
        QTest::newRow("beyond the double range") << "1e400" << true;
        QTest::newRow("a number and more") << "2x" << true;
        QTest::newRow("two") << "2" << false;
        QTest::newRow("a half") << "0.5" << false;
    }

    void scaleFactor()
    {
        QFETCH(QString, factor);
        QFETCH(bool, ignored);

        // A runtime folder of its own, so that the only line on standard
        // error can be the program's.
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        QFile::setPermissions(
            runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), factor);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess serie;
        serie.setProcessEnvironment(environment);
        serie.start(QStringLiteral(SERIE_PROGRAM), {});
        QVERIFY(serie.waitForStarted());
        QString window;
        findTheWindow(serie, window);
        if (QTest::currentTestFailed())
            return;
        endsNormallyOnSigterm(serie);
        if (QTest::currentTestFailed())
            return;
        const QString errors = QString::fromLocal8Bit(serie.readAllStandardError());
        const QString line = QStringLiteral("serie: QT_SCALE_FACTOR=%1 is ignored: it must be a "
                                            "number above 0\n")
                                 .arg(factor);
        QCOMPARE(errors.contains(line), ignored);
        if (!ignored)
            QVERIFY2(!errors.contains(QLatin1String("QT_SCALE_FACTOR")), qPrintable(errors));
    }

    // Without a display Qt finds no platform to start; the program says so in
    // one line naming the variables a display is found by, and ends with the
    // exit code 1: no abort, no core.
    void noDisplay_data()
    {
        QTest::addColumn<QStringList>("unset");
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QStringList>("arguments");
        const QString deadX11 = deadX11Display();
        QVERIFY(!deadX11.isEmpty());
        const QString deadWayland = QStringLiteral("serie-test-no-compositor");
        const QStringList both { "DISPLAY", "WAYLAND_DISPLAY" };

        QTest::newRow("neither DISPLAY nor WAYLAND_DISPLAY set")
            << QStringList { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" } << QStringList()
            << both << QStringList();
        QTest::newRow("xcb asked for, DISPLAY not set")
            << QStringList { "DISPLAY", "WAYLAND_DISPLAY" } << QStringList { "QT_QPA_PLATFORM=xcb" }
            << both << QStringList();
        QTest::newRow("DISPLAY names no server")
            << QStringList { "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" }
            << QStringList { "DISPLAY=" + deadX11 } << both + QStringList { deadX11 }
            << QStringList();
        QTest::newRow("WAYLAND_DISPLAY names no compositor")
            << QStringList { "DISPLAY", "QT_QPA_PLATFORM" }
            << QStringList { "WAYLAND_DISPLAY=" + deadWayland, "XDG_RUNTIME_DIR=/tmp" }
            << both + QStringList { deadWayland } << QStringList();
        QTest::newRow("WAYLAND_DISPLAY set, no XDG_RUNTIME_DIR")
            << QStringList { "DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR" }
            << QStringList { "WAYLAND_DISPLAY=" + deadWayland } << both << QStringList();
        QTest::newRow("wayland asked for, no compositor")
            << QStringList { "DISPLAY" }
            << QStringList { "QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=" + deadWayland,
                   "XDG_RUNTIME_DIR=/tmp" }
            << both << QStringList();
        // An X server that takes the connection and never answers: the start
        // gives up after its limit instead of waiting for good.
        QTest::newRow("DISPLAY names a server that never answers")
            << QStringList { "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" }
            << QStringList { "DISPLAY=" + kSilentX11 } << both << QStringList();
        QTest::newRow("both name nothing")
            << QStringList { "QT_QPA_PLATFORM" }
            << QStringList { "DISPLAY=" + deadX11, "WAYLAND_DISPLAY=" + deadWayland,
                   "XDG_RUNTIME_DIR=/tmp" }
            << both + QStringList { deadX11, deadWayland } << QStringList();
        // Qt's -display wins over DISPLAY: the line names the one tried.
        const QString otherDeadX11 = deadX11Display(deadX11.mid(1).toInt() + 1);
        QTest::newRow("-display names no server, DISPLAY another")
            << QStringList { "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" }
            << QStringList { "DISPLAY=" + deadX11 }
            << QStringList { "WAYLAND_DISPLAY", "-display " + otherDeadX11 }
            << QStringList { "-display", otherDeadX11 };
        QTest::newRow("--display names no server, DISPLAY not set")
            << QStringList { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" } << QStringList()
            << QStringList { "WAYLAND_DISPLAY", "-display " + otherDeadX11 }
            << QStringList { "--display", otherDeadX11 };
    }

    void noDisplay()
    {
        QFETCH(QStringList, unset);
        QFETCH(QStringList, set);
        QFETCH(QStringList, named);
        QFETCH(QStringList, arguments);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : unset)
            environment.remove(name);
        for (const QString& assignment : set)
            environment.insert(assignment.section(QLatin1Char('='), 0, 0),
                assignment.section(QLatin1Char('='), 1));
        SilentListener silentX11;
        if (environment.value(QStringLiteral("DISPLAY")) == kSilentX11) {
            const QString display = deadX11Display();
            QVERIFY(!display.isEmpty());
            ::mkdir("/tmp/.X11-unix", 01777);
            QVERIFY(silentX11.listen("/tmp/.X11-unix/X" + display.mid(1).toStdString()));
            environment.insert(QStringLiteral("DISPLAY"), display);
        }
        QProcess serie;
        serie.setProcessEnvironment(environment);
        serie.start(QStringLiteral(SERIE_PROGRAM), arguments);
        QVERIFY(serie.waitForStarted());
        QVERIFY2(serie.waitForFinished(30000), "the program did not end");

        const QString errors = QString::fromLocal8Bit(serie.readAllStandardError());
        QCOMPARE(serie.exitStatus(), QProcess::NormalExit);
        QCOMPARE(serie.exitCode(), 1);
        QVERIFY2(errors.endsWith(QLatin1Char('\n')) && errors.count(QLatin1Char('\n')) == 1,
            qPrintable(errors));
        QVERIFY2(errors.contains(QLatin1String("no display")), qPrintable(errors));
        for (const QString& name : named)
            QVERIFY2(errors.contains(name), qPrintable(name + QLatin1String(" in: ") + errors));
        // A DISPLAY that the -display argument overrides was not tried.
        if (!arguments.isEmpty() && environment.contains(QStringLiteral("DISPLAY")))
            QVERIFY2(!errors.contains(QLatin1String("DISPLAY=") + environment.value("DISPLAY")),
                qPrintable(errors));
        QVERIFY(serie.readAllStandardOutput().isEmpty());
    }
};

QTEST_MAIN(SerieExitTest)
#include "serie_exit_test.moc"
