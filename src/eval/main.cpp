// serie-eval: the Calculate command without a window, for scripts and tests.
//
//   serie-eval [--decimal-separator=C] [--partial-sums] [--] X-TEXT N-TEXT
//
// A word that starts with a dash and a letter, or with two dashes, is an
// option ("-x" is refused as unknown); every other word is a text ("-0.5").
//
// exit 0: the series text and the result text on standard output, a line each;
//         with --partial-sums, a line "k S_k" for each step instead
// exit 1: a failure; standard error has the error box's text
// exit 2: a usage error
// exit 3: an input warning; standard error has "<caption>: <text>"
#include "core/failure.h"
#include "core/locale_rule.h"
#include "core/numeric_environment.h"
#include "core/partial_sums.h"
#include "core/process_start.h"
#include "core/series.h"
#include "core/shown_argument.h"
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
    = "usage: serie-eval [--decimal-separator=C] [--partial-sums] [--] X-TEXT N-TEXT\n"
      "\n"
      "Evaluates X^1 + X^2 + ... + X^N as the calculator window does and prints\n"
      "the expanded series and \"F(X) = \" with the sum, one line each.\n"
      "X-TEXT and N-TEXT are taken exactly as typed; nothing is trimmed. A text\n"
      "that starts with a dash and a letter (the hexadecimal -x10) follows \"--\".\n"
      "\n"
      "  --decimal-separator=C  read and write numbers with C, one printable\n"
      "                         ASCII character other than a digit, a blank,\n"
      "                         + - e E $ ^ (default: the separator of\n"
      "                         LC_ALL, LC_NUMERIC or LANG)\n"
      "  --partial-sums         print instead a line \"k S\" for each k = 1..N,\n"
      "                         S = X^1 + ... + X^k in the shortest text that\n"
      "                         reads back as the same double, with \".\"\n"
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

// The partial sums leave as they are made, like the series, and nothing at
// all when the sum overflows.
int streamPartialSums(double x, std::uint32_t n)
{
    int writeError = 0;
    const bool written = serie::streamPartialSums(x, n, [&writeError](std::string_view block) {
        if (serie::writeAll(STDOUT_FILENO, block))
            return true;
        writeError = errno;
        return false;
    });
    if (written)
        return 0;
    std::fprintf(
        stderr, "serie-eval: cannot write the partial sums: %s\n", std::strerror(writeError));
    return kExitFailure;
}

int usageError(std::string_view problem)
{
    std::fprintf(stderr, "serie-eval: %.*s\n%.*s", static_cast<int>(problem.size()), problem.data(),
        static_cast<int>(kUsage.size()), kUsage.data());
    return kExitUsage;
}

int evaluate(std::string_view xText, std::string_view nText, char separator, bool partialSums)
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
        return partialSums ? streamPartialSums(input.x, input.n)
                           : streamResult(input.x, input.n, separator);
    } catch (const serie::Failure& failure) {
        const std::string text = serie::errorBoxText(failure.what());
        std::fprintf(stderr, "%s\n", text.c_str());
        return kExitFailure;
    }
}

// An option is a word of a dash and a letter or of two dashes: "-x",
// "--bogus". Every other word is a text, also one that starts with a minus
// sign, as a negative X does: "-0.5", "-.5", "-1E3", "-" and "-$FF" are
// texts without "--". No number text of the window's starts with a dash and
// a letter, except the hexadecimal n "-x10" and an X written with a letter
// as its separator, which follow "--".
bool isOption(std::string_view word)
{
    if (word.size() < 2 || word[0] != '-')
        return false;
    const char second = word[1];
    return second == '-' || (second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z');
}

enum class Ask { Evaluate, Help, Version, UsageError };

// What the command line asks for. The first option that asks for the usage
// or the version, or that is refused, decides, wherever the texts stand.
struct CommandLine {
    Ask ask = Ask::Evaluate;
    std::vector<std::string_view> texts; // exactly two when ask is Evaluate
    std::optional<char> separator; // --decimal-separator=C
    bool partialSums = false; // --partial-sums
    std::string problem; // when ask is UsageError
};

CommandLine refused(std::string problem)
{
    CommandLine refusal;
    refusal.ask = Ask::UsageError;
    refusal.problem = std::move(problem);
    return refusal;
}

CommandLine readCommandLine(int argc, const char* const argv[])
{
    constexpr std::string_view separatorOption = "--decimal-separator=";
    CommandLine command;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || !isOption(arg)) {
            command.texts.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            command.ask = Ask::Help;
            return command;
        } else if (arg == "--version") {
            command.ask = Ask::Version;
            return command;
        } else if (arg == "--partial-sums") {
            command.partialSums = true;
        } else if (arg.starts_with(separatorOption)) {
            const std::string_view value = arg.substr(separatorOption.size());
            if (value.size() != 1)
                return refused("the decimal separator must be one character");
            if (!serie::isUsableDecimalSeparator(value[0]))
                return refused("the decimal separator must be a printable character other "
                               "than a digit, a blank, + - e E $ ^");
            command.separator = value[0];
        } else if (arg == separatorOption.substr(0, separatorOption.size() - 1)) {
            return refused("the decimal separator follows an equals sign: --decimal-separator=C");
        } else {
            return refused("unknown option '" + serie::shownArgument(arg) + "'");
        }
    }
    if (command.texts.size() != 2)
        return refused("expected X-TEXT and N-TEXT");
    return command;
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

    const CommandLine command = readCommandLine(argc, argv);
    switch (command.ask) {
    case Ask::Help:
        return writeOutput({ kUsage }, "help");
    case Ask::Version:
        return writeOutput({ "serie-eval ", serie::kVersion, "\n" }, "version");
    case Ask::UsageError:
        return usageError(command.problem);
    case Ask::Evaluate:
        break;
    }
    const char separator = command.separator
        ? *command.separator
        : serie::decimalSeparatorOfLocale(serie::numericLocaleNameFromEnvironment());
    return evaluate(command.texts[0], command.texts[1], separator, command.partialSums);
}
