#include "app/frame_application.h"

#include "app/error_box.h"
#include "app/title.h"
#include "core/numeric_environment.h"

#include <QIcon>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace serie::app {
namespace {

// A signal handler may only write to a descriptor; the loop reads the
// other end and ends itself there.
int sessionEndPipe[2] = { -1, -1 };

void onSessionEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(sessionEndPipe[0], &byte, 1);
}

} // namespace

FrameApplication::FrameApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , title_(applicationTitleFromPath(executablePath()))
{
    prepareErrorBox(title_);
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.png")));
    setDesktopFileName(QString::fromLatin1(kApplicationId));
    // Whatever the platform libraries did to the floating-point state while
    // connecting to the display is undone before any handler runs.
    establishNumericEnvironment();

    // The program keeps no state, so there is nothing to save and nothing to
    // ask at logout, and no reason to be started again with the next session.
    // At logout Qt hands the hint to the session manager between the two
    // requests, so both set it.
    const auto notAgain
        = [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); };
    connect(this, &QGuiApplication::commitDataRequest, this, notAgain, Qt::DirectConnection);
    connect(this, &QGuiApplication::saveStateRequest, this, notAgain, Qt::DirectConnection);

    // A session that ends without a session manager ends its programs with
    // SIGTERM or SIGHUP: that is a normal end, with the exit code 0.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sessionEndPipe) == 0) {
        sessionEnd_ = new QSocketNotifier(sessionEndPipe[1], QSocketNotifier::Read, this);
        connect(sessionEnd_, &QSocketNotifier::activated, this, &FrameApplication::endSession);
        struct sigaction action { };
        action.sa_handler = onSessionEndSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
    }
}

FrameApplication::~FrameApplication()
{
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    delete sessionEnd_;
    for (int& end : sessionEndPipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void FrameApplication::endSession()
{
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(sessionEndPipe[1], &byte, 1);
    quit();
}

bool FrameApplication::notify(QObject* receiver, QEvent* event)
{
    if (!numericEnvironmentIsEstablished()) [[unlikely]]
        establishNumericEnvironment();
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportFailure(std::current_exception());
        return true;
    }
}

} // namespace serie::app
