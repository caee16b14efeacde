// serie: the calculator window in its frame.
#include "frame/command_line.h"
#include "frame/frame_application.h"
#include "frame/main_block.h"
#include "frame/session_end.h"
#include "version.h"
#include "window/Unit1.h"

int main(int argc, char* argv[])
{
    // Before anything slow, so that an end asked for in the first
    // milliseconds is a normal end as well.
    if (!serie::frame::prepareProcess())
        return 1;
    // Answered before anything connects to a display, so that it works
    // where there is none.
    if (const auto answered = serie::frame::answerWithoutWindow(argc, argv, serie::kVersion))
        return *answered;
    return serie::frame::runMainBlock(argc, argv, [](serie::frame::FrameApplication& frame) {
        auto* window = new TForm1;
        frame.handDecimalSeparatorTo(window);
        return window;
    });
}
