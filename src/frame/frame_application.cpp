#include "frame/frame_application.h"

#include "core/numeric_environment.h"
#include "frame/platform_start.h"
#include "frame/session_end.h"
#include "frame/title.h"
#include "window/error_box.h"
#include "window/failure_reporter.h"

#include <QIcon>
#include <QSessionManager>

namespace serie::frame {
namespace {

// Runs before the QApplication base is constructed, which starts the
// platform and connects to the display.
int& beforePlatformStart(int& argc, char** argv)
{
    catchSessionEndSignals();
    ignoreUnusableScaleFactor();
    beginPlatformStart(argc, argv);
    return argc;
}

} // namespace

FrameApplication::FrameApplication(int& argc, char** argv)
try : QApplication(beforePlatformStart(argc, argv), argv),
    title_(applicationTitleFromPath(executablePath())) {
    endPlatformStart();
    window::prepareErrorBox(title_);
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
} catch (...) {
    endPlatformStart();
    // The failure goes on to the main block.
}

bool FrameApplication::notify(QObject* receiver, QEvent* event)
{
    if (!numericEnvironmentIsEstablished()) [[unlikely]]
        establishNumericEnvironment();
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        window::reportFailure(std::current_exception());
        return true;
    }
}

} // namespace serie::frame
