// serie-eval: the Calculate command without a window, for scripts and tests.
//
//   serie-eval [--decimal-separator=C] [--] X-TEXT N-TEXT
//
// exit 0: the series text and the result text on standard output, a line each
// exit 1: a failure; standard error has the error box's text
// exit 2: a usage error
// exit 3: an input warning; standard error has "<caption>: <text>"
#include "core/failure.h"
#include "core/numeric_environment.h"
#include "core/process_start.h"
#include "core/regional_settings.h"
#include "core/series.h"
#include "core/validation.h"
#include "core/write_all.h"
#include "version.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitWarning = 3;

constexpr std::string_view kUsage
    = "usage: serie-eval [--decimal-separator=C] [--] X-TEXT N-TEXT\n"
      "\n"
      "Evaluates X^1 + X^2 + ... + X^N as the calculator window does and prints\n"
      "the expanded series and \"F(X) = \" with the sum, one line each.\n"
      "X-TEXT and N-TEXT are taken exactly as typed; nothing is trimmed.\n"
      "\n"
      "  --decimal-separator=C  read and write numbers with C, one printable\n"
      "                         ASCII character other than a digit, a blank,\n"
      "                         + - e E $ ^ (default: the separator of\n"
      "                         LC_ALL, LC_NUMERIC or LANG)\n"
      "  -h, --help             show this text\n"
      "  --version              show the program's name and version\n"
      "\n"
      "Exit status: 0 success, 1 failure (overflow, out of memory, output\n"
      "that could not be written, too few file descriptors), 2 usage error,\n"
      "3 input warning.\n";

// Writes the texts to standard output; a write that fails is the run's
// failure, reported on standard error with what was being written
// ("serie-eval: cannot write the series: No space left on device").
int writeOutput(std::initializer_list<std::string_view> texts, const char* what)
{
    for (const std::string_view text : texts) {
        if (!serie::writeAll(STDOUT_FILENO, text)) {
            std::fprintf(
                stderr, "serie-eval: cannot write the %s: %s\n", what, std::strerror(errno));
            return kExitFailure;
        }
    }
    return 0;
}

// An argument as it may be shown on a terminal: bytes that are not printable
// ASCII (escape sequences, broken UTF-8) as \xHH.
std::string printable(std::string_view text)
{
    constexpr std::string_view hex = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= ' ' && byte < 0x7f && byte != '\\') {
            shown += c;
        } else {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 0xf];
        }
    }
    return shown;
}

// The series leaves in blocks as it is made, so that memory does not grow
// with n and the first line starts at once; the result line follows. A
// closed pipe ends the run by SIGPIPE, as it does other commands; where
// SIGPIPE is ignored the write fails with EPIPE and the run exits 1.
// Throws serie::Failure as the evaluation does, before any output for an
// overflow.
int streamResult(double x, std::uint32_t n, char separator)
{
    int writeError = 0;
    const std::optional<std::string> result
        = serie::streamSeries(x, n, separator, [&writeError](std::string_view block) {
              if (serie::writeAll(STDOUT_FILENO, block))
                  return true;
              writeError = errno;
              return false;
          });
    if (!result) {
        std::fprintf(
            stderr, "serie-eval: cannot write the series: %s\n", std::strerror(writeError));
        return kExitFailure;
    }
    // The line break ends the series' line.
    if (const int failed = writeOutput({ "\n" }, "series"))
        return failed;
    return writeOutput({ *result, "\n" }, "sum F(X)");
}

int usageError(std::string_view problem)
{
    std::fprintf(stderr, "serie-eval: %.*s\n%.*s", static_cast<int>(problem.size()), problem.data(),
        static_cast<int>(kUsage.size()), kUsage.data());
    return kExitUsage;
}

int evaluate(std::string_view xText, std::string_view nText, char separator)
{
    const serie::Validation validation = serie::validateInput(xText, nText, separator);
    if (const auto* warning = std::get_if<serie::InputWarning>(&validation)) {
        const auto& message = serie::warningMessage(*warning);
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(message.caption.size()),
            message.caption.data(), static_cast<int>(message.text.size()), message.text.data());
        return kExitWarning;
    }
    const auto input = std::get<serie::ValidInput>(validation);
    try {
        return streamResult(input.x, input.n, separator);
    } catch (const serie::Failure& failure) {
        const std::string text = serie::errorBoxText(failure.what());
        std::fprintf(stderr, "%s\n", text.c_str());
        return kExitFailure;
    }
}

// The locale's and the memory limits' files are read one at a time; the
// rest is room for the C library.
constexpr int kDescriptorsNeeded = 4;

} // namespace

int main(int argc, char** argv)
{
    // Before anything is opened: a file opened on a closed 1 would take the
    // output, and one that cannot be opened would make the locale's
    // separator the point in silence.
    if (!serie::prepareDescriptors("serie-eval", kDescriptorsNeeded))
        return kExitFailure;
    serie::establishNumericEnvironment();

    std::vector<std::string_view> texts;
    bool separatorGiven = false;
    char separator = '.';
    bool optionsEnded = false;
    constexpr std::string_view separatorOption = "--decimal-separator=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // "-h" is the one short option: no number text reads so, while every
        // other text with one dash may be a negative X.
        if (optionsEnded || (!arg.starts_with("--") && arg != "-h")) {
            texts.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            return writeOutput({ kUsage }, "help");
        } else if (arg == "--version") {
            return writeOutput({ "serie-eval ", serie::kVersion, "\n" }, "version");
        } else if (arg.starts_with(separatorOption)) {
            const std::string_view value = arg.substr(separatorOption.size());
            if (value.size() != 1)
                return usageError("the decimal separator must be one character");
            if (!serie::isUsableDecimalSeparator(value[0]))
                return usageError("the decimal separator must be a printable character other "
                                  "than a digit, a blank, + - e E $ ^");
            separator = value[0];
            separatorGiven = true;
        } else if (arg == separatorOption.substr(0, separatorOption.size() - 1)) {
            return usageError(
                "the decimal separator follows an equals sign: --decimal-separator=C");
        } else {
            return usageError("unknown option '" + printable(arg) + "'");
        }
    }
    if (texts.size() != 2)
        return usageError("expected X-TEXT and N-TEXT");
    if (!separatorGiven)
        separator = serie::decimalSeparatorOfLocale(serie::numericLocaleNameFromEnvironment());
    return evaluate(texts[0], texts[1], separator);
}
