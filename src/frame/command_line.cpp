/*
 * Settles a command line before any window exists, by one pass over the arguments that stops at
 * the first one that asks for text or is refused. The pass tests the program's own options itself
 * and leaves every other dashed word to qtOption(), whose answer says whether to go on, skip a
 * value or refuse. An answered line gives an exit code, and an empty result lets the start go on.
 * Nothing is kept between calls.
 */
#include "frame/command_line.h"

#include "core/shown_argument.h"

#include <array>
#include <cstdio>
#include <string>

namespace serie::frame {

// The literals join into one string with static storage, so the returned view stays valid for the
// whole run. An option added to or dropped from qtOption()'s tables needs the same change here,
// since nothing ties the two together.
std::string_view usageText()
{
    // Qt's options as Qt itself describes them, less the QML debugger's,
    // with the widgets' and X11's, which QApplication and the xcb platform
    // read too: the ones qtOption() lets through.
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
           "  -stylesheet <file>              Style sheet of the widgets.\n"
           "  -widgetcount                    At the end, print how many widgets were left.\n"
           "  -display <display>              The X11 display (xcb platform only).\n"
           "  -geometry <geometry>            As -qwindowgeometry (xcb platform only).\n"
           "The xcb platform takes -title, -icon, -name, -visual, -nograb and -dograb too.\n"
           "Any other option is refused.\n";
}

// The word is compared without its second dash, so the tables hold one-dash forms only:
// "--style=Fusion" becomes "-style=Fusion" and gives Alone, while "--style" becomes "-style" and
// gives WithValue.
QtOption qtOption(std::string_view word)
{
    // As Qt 6.4 reads its options: one dash of two is dropped first.
    if (word.starts_with("--"))
        word.remove_prefix(1);
    // With a value in the next argument. -display, -geometry, -title, -icon,
    // -name and -visual are the X11 platform's; Qt takes them under X11.
    static constexpr std::array withValue { "-platform", "-platformpluginpath", "-platformtheme",
        "-plugin", "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-session", "-style",
        "-stylesheet", "-display", "-geometry", "-title", "-icon", "-name", "-visual" };
    // -nograb and -dograb are the X11 platform's.
    static constexpr std::array alone { "-reverse", "-widgetcount", "-nograb", "-dograb" };
    static constexpr std::array withEquals { "-style=", "-stylesheet=", "-qmljsdebugger=" };
    for (const std::string_view option : withValue) {
        // Whole words are compared, so "-style=Fusion" does not match "-style" here and falls
        // through to the prefixes below.
        if (word == option)
            return QtOption::WithValue;
    }
    for (const std::string_view option : alone) {
        if (word == option)
            return QtOption::Alone;
    }
    for (const std::string_view option : withEquals) {
        // The value is part of the same word, hence Alone: the caller must not skip the next
        // argument.
        if (word.starts_with(option))
            return QtOption::Alone;
    }
    return QtOption::None;
}

namespace {

// The callers ignore what fwrite() and printf() return. Flushing brings out an error that
// buffering would hide until exit, and ferror() catches one from an earlier write.
int written() { return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1; }

int refuseOption(std::string_view option)
{
    const std::string text = "serie: unknown option '" + shownArgument(option)
        + "'\nTry 'serie --help' for the options.\n";
    return std::fputs(text.c_str(), stderr) < 0 ? 1 : 2;
}

} // namespace

std::optional<int> answerWithoutWindow(int argc, const char* const argv[], std::string_view version)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            const std::string_view usage = usageText();
            std::fwrite(usage.data(), 1, usage.size(), stdout);
            return written();
        }
        if (argument == "--version") {
            std::printf("serie %.*s\n", static_cast<int>(version.size()), version.data());
            return written();
        }
        // A word without a dash, or the dash alone, is no option.
        if (argument.size() < 2 || argument[0] != '-')
            continue;
        // Our own options were tested first because qtOption() does not know them and would have
        // them refused.
        switch (qtOption(argument)) {
        case QtOption::WithValue:
            // Together with the loop's own step this passes over the value unread: in "-style
            // --help --version", i goes from 1 to 3 and the version is printed. When the value is
            // missing, i passes argc and the loop just ends.
            ++i;
            break;
        case QtOption::Alone:
            break;
        case QtOption::None:
            return refuseOption(argument);
        }
    }
    return std::nullopt;
}

} // namespace serie::frame
