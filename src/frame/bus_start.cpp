#include "frame/bus_start.h"

#include "core/write_all.h"

#include <X11/ICE/ICElib.h>
#include <dbus/dbus.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace serie::frame {
namespace {

constexpr const char* kA11yService = "org.a11y.Bus";

// What the child says, one word a line, as each step is answered. A word
// that never comes is a step whose bus did not answer.
constexpr std::string_view kAnswers = "answers\n";
constexpr std::string_view kRefused = "refused\n";
constexpr std::string_view kNoA11y = "no-a11y\n";
constexpr std::string_view kA11yAnswers = "a11y-answers\n";
constexpr std::string_view kA11yRefused = "a11y-refused\n";
// Followed by the address and a line break.
constexpr std::string_view kA11yAt = "a11y-at ";

enum class Asked { SessionBus, A11yBus, SessionManager };

struct Question {
    Question(Asked whom, std::string at, bool a11yFromSession = false)
        : asked(whom)
        , address(std::move(at))
        , askForA11y(a11yFromSession)
    {
    }

    Asked asked;
    std::string address;
    bool askForA11y;
    pid_t child = -1;
    int fromChild = -1;
    std::string said;
};

// The bus at `address` greeted as a client of a message bus does (the
// authentication and the Hello call), through libdbus, the library Qt's own
// connections go through; null when it refused. Left open: the child ends.
DBusConnection* greet(const char* address)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_connection_open_private(address, &error);
    if (bus != nullptr && !dbus_bus_register(bus, &error)) {
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
        bus = nullptr;
    }
    dbus_error_free(&error);
    return bus;
}

// The accessibility bus's address as the session bus's org.a11y.Bus gives
// it, asked as Qt asks; empty when nobody runs it there. The call is made
// without starting the service, since Qt starts none either.
std::string a11yAddressFrom(DBusConnection* session)
{
    DBusError error;
    dbus_error_init(&error);
    const bool owned = dbus_bus_name_has_owner(session, kA11yService, &error);
    dbus_error_free(&error);
    if (!owned)
        return {};
    DBusMessage* call
        = dbus_message_new_method_call(kA11yService, "/org/a11y/bus", kA11yService, "GetAddress");
    if (call == nullptr)
        return {};
    dbus_message_set_auto_start(call, FALSE);
    DBusMessage* reply
        = dbus_connection_send_with_reply_and_block(session, call, DBUS_TIMEOUT_INFINITE, &error);
    dbus_message_unref(call);
    const char* address = nullptr;
    std::string text;
    if (reply != nullptr
        && dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID))
        text = address;
    if (reply != nullptr)
        dbus_message_unref(reply);
    dbus_error_free(&error);
    return text;
}

// The session manager at `address` (SESSION_MANAGER) through the connection
// setup of ICE, its protocol, as libSM starts it for Qt; nothing is asked of
// the session manager itself.
bool sessionManagerAnswers(const std::string& address)
{
    std::string ids = address;
    char error[256] = "";
    IceConn connection = IceOpenConnection(ids.data(), nullptr, False, 0, sizeof error, error);
    if (connection == nullptr)
        return false;
    IceSetShutdownNegotiation(connection, False);
    IceCloseConnection(connection);
    return true;
}

// In the child: the steps in order, each word said as soon as it is known.
void askInChild(int out, const Question& question)
{
    if (question.asked == Asked::SessionManager) {
        writeAll(out, sessionManagerAnswers(question.address) ? kAnswers : kRefused);
        return;
    }
    const std::string& address = question.address;
    const bool askForA11y = question.askForA11y;
    DBusConnection* bus = greet(address.c_str());
    if (bus == nullptr) {
        writeAll(out, kRefused);
        return;
    }
    writeAll(out, kAnswers);
    if (!askForA11y)
        return;
    const std::string a11y = a11yAddressFrom(bus);
    if (a11y.empty()) {
        writeAll(out, kNoA11y);
        return;
    }
    writeAll(out, std::string(kA11yAt) + a11y + '\n');
    writeAll(out, greet(a11y.c_str()) != nullptr ? kA11yAnswers : kA11yRefused);
}

// Starts the child that asks; leaves `question.child` at -1 when it cannot.
void ask(Question& question)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return;
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The child neither answers for the program nor outlives it: its
        // signals are the default ones, and it ends with its parent.
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(0);
        askInChild(channel[1], question);
        ::_exit(0);
    }
    ::close(channel[1]);
    if (child < 0) {
        ::close(channel[0]);
        return;
    }
    question.child = child;
    question.fromChild = channel[0];
}

long long nowMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads what the children say until each has finished or the time is up;
// false when `endAsked` became readable first.
bool listen(std::vector<Question>& questions, int endAsked)
{
    const long long deadline = nowMilliseconds() + kBusAnswerMilliseconds;
    for (;;) {
        std::vector<pollfd> watched;
        std::vector<Question*> whose;
        if (endAsked >= 0) {
            watched.push_back({ endAsked, POLLIN, 0 });
            whose.push_back(nullptr);
        }
        for (Question& question : questions) {
            if (question.fromChild >= 0) {
                watched.push_back({ question.fromChild, POLLIN, 0 });
                whose.push_back(&question);
            }
        }
        const long long left = deadline - nowMilliseconds();
        if (watched.size() == (endAsked >= 0 ? 1U : 0U) || left <= 0)
            return true;
        const int ready = ::poll(watched.data(), watched.size(), static_cast<int>(left));
        if (ready < 0 && errno != EINTR)
            return true;
        for (std::size_t i = 0; ready > 0 && i < watched.size(); ++i) {
            if (watched[i].revents == 0)
                continue;
            if (whose[i] == nullptr)
                return false;
            char bytes[512];
            const ssize_t got = ::read(watched[i].fd, bytes, sizeof bytes);
            if (got > 0) {
                whose[i]->said.append(bytes, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(whose[i]->fromChild);
                whose[i]->fromChild = -1;
            }
        }
    }
}

void endChild(Question& question)
{
    if (question.child < 0)
        return;
    if (question.fromChild >= 0) {
        // Still waiting on its bus.
        ::kill(question.child, SIGKILL);
        ::close(question.fromChild);
        question.fromChild = -1;
    }
    while (::waitpid(question.child, nullptr, 0) < 0 && errno == EINTR) { }
    question.child = -1;
}

bool said(const Question& question, std::string_view word)
{
    return question.said.find(word) != std::string::npos;
}

// The address the child was given by org.a11y.Bus; empty when none.
std::string a11yAddressSaid(const Question& question)
{
    const auto at = question.said.find(kA11yAt);
    if (at == std::string::npos)
        return {};
    const auto begin = at + kA11yAt.size();
    const auto end = question.said.find('\n', begin);
    if (end == std::string::npos)
        return {};
    return question.said.substr(begin, end - begin);
}

// One line, whatever the address holds.
std::string printable(std::string text)
{
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return text;
}

void sayGoingOnWithout(std::string_view program, const std::string& which, const char* consequence)
{
    writeAll(STDERR_FILENO,
        std::string(program) + ": " + which + " does not answer: going on without it ("
            + consequence + ")\n");
}

// The session bus's address as libdbus and GIO take it: the variable, else
// the bus of the user's runtime folder when there is one.
std::string sessionBusAddress()
{
    const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (named != nullptr && *named != '\0')
        return named;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return {};
    const std::string path = std::string(runtime) + "/bus";
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return {};
    return "unix:path=" + path;
}

} // namespace

bool leaveMuteBusesAlone(std::string_view program, int endAsked, void (*meanwhile)())
{
    const char* a11yNamed = std::getenv("AT_SPI_BUS_ADDRESS");
    const bool a11yGiven = a11yNamed != nullptr && *a11yNamed != '\0';
    const char* sessionManager = std::getenv("SESSION_MANAGER");
    std::vector<Question> questions;
    // Qt looks at the session bus for the accessibility bus only when the
    // variable does not name one.
    if (std::string session = sessionBusAddress(); !session.empty())
        questions.emplace_back(Asked::SessionBus, std::move(session), !a11yGiven);
    if (a11yGiven)
        questions.emplace_back(Asked::A11yBus, a11yNamed);
    if (sessionManager != nullptr && *sessionManager != '\0')
        questions.emplace_back(Asked::SessionManager, sessionManager);
    if (questions.empty()) {
        if (meanwhile != nullptr)
            meanwhile();
        return true;
    }
    for (Question& question : questions)
        ask(question);
    if (meanwhile != nullptr)
        meanwhile();
    const bool heard = listen(questions, endAsked);
    for (Question& question : questions)
        endChild(question);
    if (!heard)
        return false;

    bool a11yMute = false;
    std::string a11yWhich;
    for (const Question& question : questions) {
        const bool answered = said(question, kAnswers) || said(question, kRefused);
        if (question.asked == Asked::SessionManager) {
            // Without the variable Qt asks no session manager. One that
            // turned the child away would turn Qt away too, after another
            // second of libICE's retry.
            if (!said(question, kAnswers))
                ::unsetenv("SESSION_MANAGER");
            if (!answered)
                sayGoingOnWithout(program, "the session manager at " + printable(question.address),
                    "the session's end reaches the program as SIGTERM only");
            continue;
        }
        if (question.asked == Asked::A11yBus) {
            if (!answered) {
                a11yMute = true;
                a11yWhich = "the accessibility bus at " + printable(question.address);
            }
            continue;
        }
        if (!answered) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress, 1);
            sayGoingOnWithout(program, "the session bus at " + printable(question.address),
                "no screen reader, GNOME's Formats setting not followed");
            continue;
        }
        if (!question.askForA11y || !said(question, kAnswers) || said(question, kNoA11y))
            continue;
        const std::string a11y = a11yAddressSaid(question);
        if (a11y.empty()) {
            a11yMute = true;
            a11yWhich = std::string("the accessibility bus's launcher ") + kA11yService;
        } else if (!said(question, kA11yAnswers) && !said(question, kA11yRefused)) {
            a11yMute = true;
            a11yWhich = "the accessibility bus at " + printable(a11y);
        }
    }
    if (a11yMute) {
        // Named, Qt's bridge takes this address and asks the session bus
        // nothing; it cannot connect, and the window has no screen reader.
        ::setenv("AT_SPI_BUS_ADDRESS", kNoBusAddress, 1);
        sayGoingOnWithout(program, a11yWhich, "no screen reader");
    }
    return true;
}

} // namespace serie::frame
