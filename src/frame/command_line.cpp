#include "frame/command_line.h"

#include <cstdio>

namespace serie::frame {

std::string_view usageText()
{
    // Qt's options as Qt itself describes them, less the QML debugger's,
    // with the widget style's and X11's display, which QApplication and the
    // xcb platform read too.
    return "Usage: serie [options]\n"
           "\n"
           "Opens the calculator window: type a real number X and a natural number n,\n"
           "press Calcular, and it shows X^1 + X^2 + ... + X^n and the sum F(X).\n"
           "The window's texts are in Spanish. serie-eval calculates on the command line.\n"
           "\n"
           "Options:\n"
           "  -h, --help                      Show this text and exit.\n"
           "  --version                       Show the program's name and version and exit.\n"
           "\n"
           "Qt's options:\n"
           "  -platform <name[:options]>      QPA plugin: xcb (X11) or wayland.\n"
           "  -platformpluginpath <path>      Path to the platform plugins.\n"
           "  -platformtheme <theme>          Platform theme.\n"
           "  -plugin <plugin>                Additional plugins to load, can be given\n"
           "                                  more than once.\n"
           "  -qwindowgeometry <geometry>     Geometry of the main window, in X11 syntax\n"
           "                                  like 100x100+50+50.\n"
           "  -qwindowicon <icon>             Default window icon.\n"
           "  -qwindowtitle <title>           Title of the first window.\n"
           "  -reverse                        Right-to-left layout (debugging helper).\n"
           "  -session <session>              Restores the application from an earlier\n"
           "                                  session.\n"
           "  -style <style>                  Widget style, such as Fusion.\n"
           "  -display <display>              The X11 display (xcb platform only).\n";
}

std::optional<int> answerWithoutWindow(int argc, const char* const argv[], std::string_view version)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            const std::string_view usage = usageText();
            std::fwrite(usage.data(), 1, usage.size(), stdout);
        } else if (argument == "--version") {
            std::printf("serie %.*s\n", static_cast<int>(version.size()), version.data());
        } else {
            continue;
        }
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    return std::nullopt;
}

} // namespace serie::frame
