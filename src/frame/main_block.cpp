#include "frame/main_block.h"

#include "core/numeric_environment.h"
#include "frame/display_end.h"
#include "frame/frame_application.h"
#include "frame/last_resort_box.h"
#include "frame/session_end.h"

#include <memory>

namespace serie::frame {

int runMainBlock(int& argc, char** argv, const WindowFactory& createMainWindow)
{
    establishNumericEnvironment();
    endOnDisplayConnectionLoss();
    try {
        FrameApplication application(argc, argv);
        try {
            const std::unique_ptr<QWidget> mainWindow(createMainWindow(application));
            // The window manager decides where and in which state the window
            // first appears (its per-application rules included); a plain
            // show() leaves that to it.
            mainWindow->show();
            startIsOver();
            const int exitCode = application.exec();
            endAfterCleanUpWithin(exitCode);
            return exitCode;
        } catch (...) {
            reportFailureBeforeLoop(std::current_exception());
            return 1;
        }
    } catch (...) {
        reportFailureBeforeLoop(std::current_exception());
        return 1;
    }
}

} // namespace serie::frame
