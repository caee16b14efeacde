// Which characters may separate the decimals, and what a locale whose decimal
// point is not one of them gives. The locales are made for this test with
// localedef into a folder of its own, named by LOCPATH while the suite runs.
#include "core/locale_rule.h"
#include "support/by_name.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct CharacterClass {
    const char* name;
    std::string characters;
    bool usable;
};

std::ostream& operator<<(std::ostream& out, const CharacterClass& c) { return out << c.name; }

class UsableSeparator : public testing::TestWithParam<CharacterClass> { };

TEST_P(UsableSeparator, RefusesWhatTheNumberTextsUse)
{
    const CharacterClass& c = GetParam();
    for (const char character : c.characters) {
        EXPECT_EQ(serie::isUsableDecimalSeparator(character), c.usable)
            << "byte 0x" << std::hex << int(static_cast<unsigned char>(character));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Classes, UsableSeparator,
    testing::Values(
        CharacterClass { "Digits", "0123456789", false },
        CharacterClass { "Signs", "+-", false },
        CharacterClass { "ExponentLetters", "eE", false },
        CharacterClass { "HexPrefix", "$", false },
        CharacterClass { "CaretOfEveryTerm", "^", false },
        CharacterClass { "Blanks", " \t\n\v\f\r", false },
        CharacterClass { "ControlCharacters", std::string("\x00\x01\x1b\x1f\x7f", 5), false },
        CharacterClass { "BytesFrom0x80", "\x80\xa0\xc2\xc3\xff", false },
        CharacterClass { "Punctuation", ",.;:'/_#!?*%&@|~", true },
        CharacterClass { "OtherLetters", "xXdDaZ", true }),
    byName);
// clang-format on

// A locale made for the test: its name and the Unicode code point of its
// decimal point, in ISO-8859-1 (where U+00A0 is the one byte 0xA0).
struct MadeLocale {
    const char* name;
    unsigned codePoint;
    char separator; // what decimalSeparatorOfLocale gives
};

std::ostream& operator<<(std::ostream& out, const MadeLocale& l) { return out << l.name; }

// clang-format off
const MadeLocale kMadeLocales[] = {
    { "point_zero", 0x30, '.' },
    { "point_nine", 0x39, '.' },
    { "point_e", 0x65, '.' },
    { "point_E", 0x45, '.' },
    { "point_minus", 0x2d, '.' },
    { "point_plus", 0x2b, '.' },
    { "point_dollar", 0x24, '.' },
    { "point_caret", 0x5e, '.' },
    { "point_blank", 0x20, '.' },
    { "point_no_break_space", 0xa0, '.' },
    { "point_comma", 0x2c, ',' },
    { "point_semicolon", 0x3b, ';' },
    { "point_apostrophe", 0x27, '\'' },
};
// clang-format on

// Runs localedef quietly; true when it made the locale's numeric part. It
// warns about the categories the source leaves out and says so in its exit
// code 1, which is expected here.
bool makeLocale(const std::filesystem::path& folder, const MadeLocale& locale)
{
    const std::filesystem::path source = folder / (std::string(locale.name) + ".src");
    {
        char point[16];
        std::snprintf(point, sizeof point, "<U%04X>", locale.codePoint);
        std::ofstream out(source);
        out << "LC_NUMERIC\ndecimal_point \"" << point
            << "\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
        if (!out)
            return false;
    }
    // The locale files are read in the byte order of the machine that runs
    // this test, which under an emulator is not the host's.
    const std::string byteOrder
        = std::endian::native == std::endian::big ? "--big-endian" : "--little-endian";
    const std::string output = (folder / locale.name).string();
    const std::string sourceText = source.string();
    const char* argv[] = { "localedef", "--quiet", "-c", byteOrder.c_str(), "-f", "ISO-8859-1",
        "-i", sourceText.c_str(), output.c_str(), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned
        = posix_spawnp(&pid, "localedef", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)
        || WEXITSTATUS(status) > 1)
        return false;
    return std::filesystem::is_regular_file(folder / locale.name / "LC_NUMERIC");
}

class LocaleSeparator : public testing::TestWithParam<MadeLocale> {
public:
    // One folder for the table; each row makes its own locale there, so that
    // a run of one row (as ctest runs them) makes only that one.
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/serie-locales-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        folder_ = pattern;
        if (const char* previous = std::getenv("LOCPATH"))
            previousLocPath_ = previous;
        ::setenv("LOCPATH", folder_->c_str(), 1);
    }

    static void TearDownTestSuite()
    {
        if (previousLocPath_)
            ::setenv("LOCPATH", previousLocPath_->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
        if (folder_) {
            std::error_code ignored;
            std::filesystem::remove_all(*folder_, ignored);
        }
    }

protected:
    static inline std::optional<std::filesystem::path> folder_;
    static inline std::optional<std::string> previousLocPath_;
};

TEST_P(LocaleSeparator, FallsBackToThePointWhereTheOptionRefuses)
{
    ASSERT_TRUE(folder_) << "no temporary folder";
    const MadeLocale& locale = GetParam();
    ASSERT_TRUE(makeLocale(*folder_, locale)) << "localedef did not make the locale";
    EXPECT_EQ(serie::decimalSeparatorOfLocale(locale.name), locale.separator);
    // The same rule as the option's, whatever the locale's point is.
    const char separator = serie::decimalSeparatorOfLocale(locale.name);
    EXPECT_TRUE(serie::isUsableDecimalSeparator(separator));
}

INSTANTIATE_TEST_SUITE_P(
    MadeWithLocaledef, LocaleSeparator, testing::ValuesIn(kMadeLocales), byName);

} // namespace
