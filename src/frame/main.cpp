// serie: the calculator window in its frame.
#include "frame/command_line.h"
#include "frame/frame_application.h"
#include "frame/main_block.h"
#include "core/process_start.h"
#include "version.h"
#include "window/Unit1.h"

#include <csignal>

namespace {

// First of all, each step a few system calls: the standard descriptors held
// and enough others to be had, so that neither the signals' socket nor the
// display connection lands on 0-2 or runs short later, when it would hang or
// be taken for a display that does not answer; then SIGTERM and SIGHUP caught,
// so that they end the program normally from here on. Held back meanwhile, so
// that one coming in these microseconds waits for the handler.
bool prepareProcess()
{
    sigset_t ends;
    sigset_t before;
    sigemptyset(&ends);
    sigaddset(&ends, SIGTERM);
    sigaddset(&ends, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &ends, &before);
    const bool prepared = serie::prepareDescriptors("serie", serie::app::kDescriptorsNeeded);
    if (prepared)
        serie::app::catchSessionEndSignals();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return prepared;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!prepareProcess())
        return 1;
    // Answered before anything connects to a display, so that it works
    // where there is none.
    if (const auto answered = serie::app::answerWithoutWindow(argc, argv, serie::kVersion))
        return *answered;
    return serie::app::runMainBlock(argc, argv, [](serie::app::FrameApplication& frame) {
        auto* window = new TForm1;
        frame.handDecimalSeparatorTo(window);
        return window;
    });
}
