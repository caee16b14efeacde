#include "frame/display_end.h"

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace serie::frame {
namespace {

QtMessageHandler previousHandler = nullptr;
std::atomic_flag ending = ATOMIC_FLAG_INIT;

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!isDisplayConnectionLoss(message)) {
        previousHandler(type, context, message);
        return;
    }
    if (!ending.test_and_set()) {
        const QByteArray line = message.toLocal8Bit() + '\n';
        [[maybe_unused]] const ssize_t written
            = ::write(STDERR_FILENO, line.constData(), static_cast<size_t>(line.size()));
        // Nothing is left to save, and clean-up would talk to a display that
        // is gone.
        ::_exit(1);
    }
    // Another thread is ending the process.
    for (;;)
        ::pause();
}

} // namespace

bool isDisplayConnectionLoss(const QString& message)
{
    // Qt 6's texts: "The Wayland connection broke. Did the Wayland compositor
    // die?", "The Wayland connection experienced a fatal error: ...", "The
    // X11 connection broke (error N). Did the X11 server die?".
    return message.startsWith(QLatin1String("The Wayland connection broke"))
        || message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"))
        || message.startsWith(QLatin1String("The X11 connection broke"));
}

void endOnDisplayConnectionLoss()
{
    if (previousHandler == nullptr)
        previousHandler = qInstallMessageHandler(handleMessage);
}

void endAfterCleanUpWithin(int exitCode)
{
    try {
        std::thread([exitCode] {
            std::this_thread::sleep_for(std::chrono::seconds(kCleanUpSeconds));
            std::_Exit(exitCode);
        }).detach();
    } catch (...) {
        // No thread to be had: the clean-up runs unwatched.
    }
}

} // namespace serie::frame
