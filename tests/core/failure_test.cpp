#include "core/failure.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* name;
    std::string message;
    std::string shown;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.name; }

class ErrorBoxText : public testing::TestWithParam<TextCase> { };

TEST_P(ErrorBoxText, AppendsAPointOnlyAfterCodesAbovePoint)
{
    EXPECT_EQ(serie::errorBoxText(GetParam().message), GetParam().shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(LastCharacter, ErrorBoxText,
    testing::Values(
        TextCase { "Letter", "Floating point overflow", "Floating point overflow." },
        TextCase { "Digit", "code 7", "code 7." },
        TextCase { "Colon", "reason:", "reason:." },
        TextCase { "Question", "Why?", "Why?." },
        TextCase { "Point", "Done.", "Done." },
        TextCase { "Parenthesis", "f(x)", "f(x)" },
        TextCase { "Comma", "a,", "a," },
        TextCase { "Exclamation", "Stop!", "Stop!" },
        TextCase { "Blank", "end ", "end " },
        TextCase { "LineBreak", "line\n", "line\n" },
        TextCase { "Slash", "a/", "a/." },
        TextCase { "NonAscii", "a\xc3\xa9", "a\xc3\xa9." },
        TextCase { "Empty", "", "" }),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Failure, EachKindHasItsMessage)
{
    using serie::Failure;
    using serie::FailureKind;
    EXPECT_STREQ(Failure(FailureKind::FloatingPointOverflow).what(), "Floating point overflow");
    EXPECT_STREQ(
        Failure(FailureKind::FloatingPointDivideByZero).what(), "Floating point division by zero");
    EXPECT_STREQ(Failure(FailureKind::InvalidFloatingPointOperation).what(),
        "Invalid floating point operation");
    EXPECT_STREQ(Failure(FailureKind::OutOfMemory).what(), "Out of memory");
}

TEST(Failure, EachKindHasItsName)
{
    using serie::Failure;
    using serie::FailureKind;
    EXPECT_STREQ(Failure(FailureKind::FloatingPointOverflow).kindName(), "FloatingPointOverflow");
    EXPECT_STREQ(
        Failure(FailureKind::FloatingPointDivideByZero).kindName(), "FloatingPointDivideByZero");
    EXPECT_STREQ(Failure(FailureKind::InvalidFloatingPointOperation).kindName(),
        "InvalidFloatingPointOperation");
    EXPECT_STREQ(Failure(FailureKind::OutOfMemory).kindName(), "OutOfMemory");
}

} // namespace
