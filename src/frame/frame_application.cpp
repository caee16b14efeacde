#include "frame/frame_application.h"

#include "core/numeric_environment.h"
#include "frame/bus_start.h"
#include "frame/font_start.h"
#include "frame/platform_start.h"
#include "frame/session_end.h"
#include "frame/start_thread.h"
#include "frame/title.h"
#include "frame/window_palette.h"
#include "settings/gnome_formats_setting.h"
#include "window/error_box.h"
#include "window/failure_reporter.h"

#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QSessionManager>
#include <chrono>
#include <cstdlib>
#include <unistd.h>

namespace serie::frame {
namespace {

// Long enough for any first paint, short enough that a change of a settings
// file made before it is seen within a second.
constexpr std::chrono::milliseconds kWatchesAtTheLatest { 500 };

// Runs before the QApplication base is constructed, which starts the
// platform and connects to the display.
int& beforePlatformStart(int& argc, char** argv)
{
    catchSessionEndSignals();
    // The buses are asked from child processes while this one has a single
    // thread: a child of a process with more runs only what is safe after
    // fork(), and libdbus is not (a lock another thread held stays held). An
    // end asked meanwhile stops the asking and ends the program at once. The
    // fonts are loaded while the children ask.
    if (!leaveMuteBusesAlone(fileNameOfPath(executablePath()).toStdString(), sessionEndDescriptor(),
            startLoadingFonts))
        ::_exit(0);
    watchTheRestOfTheStart();
    ignoreUnusableScaleFactor();
    // GNOME's settings are read once the application object exists; what
    // GSettings needs first is loaded while the platform starts. Only now:
    // GLib keeps the folders it takes from the environment for good, and
    // the environment is not changed from here on.
    const char* currentDesktop = std::getenv("XDG_CURRENT_DESKTOP");
    if (settings::formatsDesktopOf(currentDesktop != nullptr ? currentDesktop : "")
        == settings::FormatsDesktop::Gnome)
        startMeanwhile(settings::prepareGSettings);
    beginPlatformStart(argc, argv);
    return argc;
}

// Read as the PNG it is: left to guess, Qt loads every image plug-in to ask
// each whether it reads the format, milliseconds before the first paint.
QIcon mainIcon()
{
    QImageReader reader(QStringLiteral(":/MAINICON.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

} // namespace

FrameApplication::FrameApplication(int& argc, char** argv)
try : QApplication(beforePlatformStart(argc, argv), argv),
    title_(applicationTitleFromPath(executablePath())) {
    endPlatformStart();
    // Before the first text is laid out, which would otherwise be where a
    // font file that never answers stops the start.
    awaitFonts(fileNameOfPath(executablePath()).toStdString());
    startWatching_.setSingleShot(true);
    connect(&startWatching_, &QTimer::timeout, this, [this] { watchesDeferred_.reset(); });
    startWatching_.start(kWatchesAtTheLatest);
    window::prepareErrorBox(title_);
    setWindowIcon(mainIcon());
    setDesktopFileName(QString::fromLatin1(kApplicationId));
    // Before any window exists, so that the first paint has them; a change
    // repaints every window, box and menu that is open, and leaves their
    // texts, focus and selections alone.
    takeDesktopColours();
    connect(&desktopColours_, &settings::DesktopColoursSetting::changed, this,
        &FrameApplication::takeDesktopColours);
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

void FrameApplication::takeDesktopColours()
{
    // Elsewhere the platform's own colours stay as they are. KDE rewrites
    // kdeglobals for many other settings: only other colours repaint.
    const std::optional<settings::WindowColours> colours = desktopColours_.colours();
    if (!colours || colours == coloursTaken_)
        return;
    coloursTaken_ = colours;
    setPalette(paletteOf(*colours));
}

bool FrameApplication::notify(QObject* receiver, QEvent* event)
{
    if (!numericEnvironmentIsEstablished()) [[unlikely]]
        establishNumericEnvironment();
    // The first paint of any window: the watches follow as soon as it is
    // on the screen.
    if (event->type() == QEvent::Paint && watchesDeferred_ && startWatching_.interval() != 0)
        startWatching_.start(0);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        window::reportFailure(std::current_exception());
        return true;
    }
}

} // namespace serie::frame
