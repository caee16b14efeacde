#include "frame/frame_application.h"

#include "core/numeric_environment.h"
#include "frame/bus_start.h"
#include "frame/font_start.h"
#include "frame/platform_start.h"
#include "frame/session_end.h"
#include "frame/title.h"
#include "frame/window_palette.h"
#include "window/error_box.h"
#include "window/failure_reporter.h"

#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QSessionManager>
#include <unistd.h>

namespace serie::frame {
namespace {

// Runs before the QApplication base is constructed, which starts the
// platform and connects to the display.
int& beforePlatformStart(int& argc, char** argv)
{
    catchSessionEndSignals();
    // The buses are asked from child processes while this one has a single
    // thread: a child of a process with more runs only what is safe after
    // fork(), and GIO is not (a lock another thread held stays held). An end
    // asked meanwhile stops the asking and ends the program at once. The
    // fonts are loaded while the children ask.
    if (!leaveMuteBusesAlone(fileNameOfPath(executablePath()).toStdString(), sessionEndDescriptor(),
            startLoadingFonts))
        ::_exit(0);
    watchTheRestOfTheStart();
    ignoreUnusableScaleFactor();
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
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        window::reportFailure(std::current_exception());
        return true;
    }
}

} // namespace serie::frame
