// serie: the calculator window in its frame.
#include "app/frame_application.h"
#include "app/main_block.h"
#include "version.h"
#include "window/Unit1.h"

#include <cstdio>
#include <string_view>

namespace {

bool versionAsked(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    // Answered before anything connects to a display, so that it works
    // where there is none.
    if (versionAsked(argc, argv)) {
        std::printf("serie %s\n", serie::kVersion);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    return serie::app::runMainBlock(argc, argv, [](serie::app::FrameApplication& frame) {
        auto* window = new TForm1;
        frame.handDecimalSeparatorTo(window);
        return window;
    });
}
