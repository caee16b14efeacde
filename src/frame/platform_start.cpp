#include "frame/platform_start.h"

#include "core/write_all.h"
#include "frame/title.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace serie::frame {
namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line;
    QString text;
};

struct StartState {
    // Qt may report from a thread of its own (the X connection's reader)
    // while the main thread starts it.
    std::mutex lock;
    bool starting = false;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
    QByteArray platformArgument;
    QByteArray displayArgument;
    // While starting, descriptor 2 is a memory file and realStderr what it
    // was before; -1 when that could not be arranged.
    int realStderr = -1;
    int keptAside = -1;
};

// A display that takes the connection and then never answers would keep the
// start waiting for good. A display that answers at all does so within
// milliseconds, across a network within a second or two: past this limit it
// counts as no display.
constexpr unsigned kStartLimitSeconds = 10;

// Written ready beforehand: the alarm's handler may only write and end.
struct StartLimit {
    char line[512];
    std::size_t length = 0;
    int out = STDERR_FILENO;
};
StartLimit startLimit;

void onStartLimit(int)
{
    [[maybe_unused]] const ssize_t written
        = ::write(startLimit.out, startLimit.line, startLimit.length);
    ::_exit(1);
}

StartState& state()
{
    static StartState startState;
    return startState;
}

const char* nullWhenNull(const QByteArray& bytes)
{
    return bytes.isNull() ? nullptr : bytes.constData();
}

void writeAll(int descriptor, const char* data, size_t size)
{
    // What cannot be written has nowhere else to go.
    serie::writeAll(descriptor, std::string_view(data, size));
}

void writeAll(int descriptor, const QByteArray& bytes)
{
    writeAll(descriptor, bytes.constData(), static_cast<size_t>(bytes.size()));
}

void copyKeptAside(const StartState& s, int to)
{
    char buffer[4096];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(s.keptAside, buffer, sizeof buffer, offset);
        if (got <= 0)
            return;
        writeAll(to, buffer, static_cast<size_t>(got));
        offset += got;
    }
}

// Whether the platforms asked for are those that show windows on a display:
// Qt's default (X11, or Wayland when a compositor is named), or xcb and
// wayland by name. Another (eglfs, vnc, a misspelt one) fails for reasons of
// its own.
bool displayPlatformAskedFor(const QByteArray& argument)
{
    const QByteArray asked = argument.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : argument;
    for (const QByteArray& entry : asked.split(';')) {
        // A platform may carry options after a ":" ("xcb:nomitshm").
        const qsizetype options = entry.indexOf(':');
        const QByteArray name = (options < 0 ? entry : entry.left(options)).trimmed();
        if (!name.isEmpty() && name != "xcb" && !name.startsWith("wayland"))
            return false;
    }
    return true;
}

// Qt's "-platform NAME" on the command line wins over QT_QPA_PLATFORM.
QByteArray platformArgumentOf(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            return argv[i + 1];
    }
    return {};
}

// Qt's "-display NAME" (or "--display NAME"); the last one given counts, as
// for Qt.
QByteArray displayArgumentOf(int argc, char** argv)
{
    QByteArray display;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-display") == 0 || qstrcmp(argv[i], "--display") == 0)
            display = argv[++i];
    }
    return display;
}

std::string programName() { return fileNameOfPath(executablePath()).toStdString(); }

std::string noDisplayLineOfThisProcess(const StartState& s)
{
    return noDisplayLine(programName(), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
               nullWhenNull(s.displayArgument))
        + '\n';
}

[[noreturn]] void failToStart(const StartState& s, const QString& fatal)
{
    const int out = s.realStderr >= 0 ? s.realStderr : STDERR_FILENO;
    if (displayPlatformAskedFor(s.platformArgument)) {
        const std::string line = noDisplayLineOfThisProcess(s);
        writeAll(out, line.data(), line.size());
    } else {
        if (s.realStderr >= 0)
            copyKeptAside(s, out);
        for (const HeldMessage& held : s.held) {
            const QMessageLogContext context(nullWhenNull(held.file), held.line,
                nullWhenNull(held.function), nullWhenNull(held.category));
            writeAll(out, qFormatLogMessage(held.type, context, held.text).toLocal8Bit() + '\n');
        }
        writeAll(out, fatal.toLocal8Bit() + '\n');
    }
    // Qt would abort after this message; nothing was started that needs an
    // orderly end.
    ::_exit(1);
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    StartState& s = state();
    std::unique_lock guard(s.lock);
    if (!s.starting) {
        // Sent by another thread just as the start ended.
        guard.unlock();
        s.previous(type, context, text);
        return;
    }
    if (type == QtFatalMsg)
        failToStart(s, text);
    s.held.push_back(HeldMessage { type, QByteArray(context.category), QByteArray(context.file),
        QByteArray(context.function), context.line, text });
}

// One line, whatever the variables hold.
std::string printable(const char* value)
{
    std::string text(value);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return text;
}

} // namespace

std::string noDisplayLine(std::string_view program, const char* display, const char* waylandDisplay,
    const char* displayArgument)
{
    const bool argument = displayArgument != nullptr && *displayArgument != '\0';
    const bool x11 = argument || (display != nullptr && *display != '\0');
    const bool wayland = waylandDisplay != nullptr && *waylandDisplay != '\0';
    const std::string x11Tried = argument ? "-display " + printable(displayArgument)
        : x11                             ? "DISPLAY=" + printable(display)
                                          : std::string();
    std::string line(program);
    line += ": no display to show the window on: ";
    if (!x11 && !wayland)
        line += "neither DISPLAY nor WAYLAND_DISPLAY is set";
    else if (x11 && wayland)
        line += "none answers at " + x11Tried + " or WAYLAND_DISPLAY=" + printable(waylandDisplay);
    else if (x11)
        line += "none answers at " + x11Tried + " (WAYLAND_DISPLAY is not set)";
    else
        line += "none answers at WAYLAND_DISPLAY=" + printable(waylandDisplay)
            + " (DISPLAY is not set)";
    return line;
}

void ignoreUnusableScaleFactor()
{
    // Read as Qt reads it; Qt passes over an empty one.
    const QByteArray value = qgetenv("QT_SCALE_FACTOR");
    if (value.isEmpty())
        return;
    bool isNumber = false;
    const double factor = value.toDouble(&isNumber);
    if (isNumber && std::isfinite(factor) && factor > 0)
        return;
    qunsetenv("QT_SCALE_FACTOR");
    const std::string line = programName() + ": QT_SCALE_FACTOR=" + printable(value.constData())
        + " is ignored: it must be a number above 0\n";
    writeAll(STDERR_FILENO, line.data(), line.size());
}

void beginPlatformStart(int argc, char** argv)
{
    StartState& s = state();
    std::lock_guard guard(s.lock);
    // Whoever asks Qt to abort on its warnings wants its own messages and
    // its abort as they come.
    if (s.starting || qEnvironmentVariableIsSet("QT_FATAL_WARNINGS")
        || qEnvironmentVariableIsSet("QT_FATAL_CRITICALS"))
        return;
    s.platformArgument = platformArgumentOf(argc, argv);
    s.displayArgument = displayArgumentOf(argc, argv);
    s.held.clear();
    // Some libraries write to standard error themselves (libwayland without
    // XDG_RUNTIME_DIR): that goes to a memory file until the start is over.
    std::fflush(stderr);
    s.keptAside = ::memfd_create("serie-platform-start", MFD_CLOEXEC);
    if (s.keptAside >= 0) {
        s.realStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (s.realStderr < 0 || ::dup2(s.keptAside, STDERR_FILENO) < 0) {
            if (s.realStderr >= 0)
                ::close(s.realStderr);
            ::close(s.keptAside);
            s.realStderr = s.keptAside = -1;
        }
    }
    s.previous = qInstallMessageHandler(holdMessage);
    s.starting = true;

    if (displayPlatformAskedFor(s.platformArgument)) {
        const std::string line = noDisplayLineOfThisProcess(s);
        startLimit.length = std::min(line.size(), sizeof startLimit.line);
        std::copy_n(line.data(), startLimit.length, startLimit.line);
        startLimit.out = s.realStderr >= 0 ? s.realStderr : STDERR_FILENO;
        struct sigaction action { };
        action.sa_handler = onStartLimit;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, nullptr);
        ::alarm(kStartLimitSeconds);
    }
}

void endPlatformStart() noexcept
{
    StartState& s = state();
    std::vector<HeldMessage> held;
    {
        std::lock_guard guard(s.lock);
        if (!s.starting)
            return;
        s.starting = false;
        ::alarm(0);
        std::signal(SIGALRM, SIG_DFL);
        qInstallMessageHandler(s.previous);
        held.swap(s.held);
        if (s.realStderr >= 0) {
            ::dup2(s.realStderr, STDERR_FILENO);
            copyKeptAside(s, STDERR_FILENO);
            ::close(s.realStderr);
            ::close(s.keptAside);
            s.realStderr = s.keptAside = -1;
        }
    }
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullWhenNull(message.file), message.line,
            nullWhenNull(message.function), nullWhenNull(message.category));
        s.previous(message.type, context, message.text);
    }
}

} // namespace serie::frame
