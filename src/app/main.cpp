// serie: the calculator window in its frame.
#include "app/command_line.h"
#include "app/frame_application.h"
#include "app/main_block.h"
#include "version.h"
#include "window/Unit1.h"

int main(int argc, char* argv[])
{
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
