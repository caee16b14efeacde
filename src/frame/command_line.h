// What the command line asks that is answered without a window: the usage,
// the version, and the refusal of an option that neither the program nor Qt
// takes. All are answered before the platform starts, so they work where
// there is no display.
#pragma once

#include <optional>
#include <string_view>

namespace serie::frame {

// The short usage, followed by Qt's own options, which the program accepts
// as every Qt program does.
std::string_view usageText();

// Whether `word`, an argument that starts with a dash, is one of the options
// Qt 6.4 reads (QGuiApplication, QApplication and the X11 platform), with a
// dash or two: "-platform", "--style", "-style=Fusion", "-reverse". Of those
// that take a value, the value is the next argument, except in the forms
// with "=" ("-style=Fusion", "-qmljsdebugger=port:1234").
enum class QtOption { None, Alone, WithValue };
QtOption qtOption(std::string_view word);

// Reads the arguments in order; the first that asks or is refused decides:
//
//   --help, -h          the usage on standard output, exit 0
//   --version           "serie 1.0.0" on standard output, exit 0
//   --bogus, -x         on standard error, exit 2:
//                         serie: unknown option '--bogus'
//                         Try 'serie --help' for the options.
//
// Exit 1 when the answer could not be written. Qt's options and their
// values are passed over ("-style --help" names the style "--help", as Qt
// reads it), as are words without a dash: they are Qt's to read. Returns
// nothing when no argument asks: the window starts.
std::optional<int> answerWithoutWindow(
    int argc, const char* const argv[], std::string_view version);

} // namespace serie::frame
