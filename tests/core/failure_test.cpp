/*
 * Checks the text made from a failure message for display, and the message and name that belong to
 * each failure kind listed here. Each half is a table of rows with one parameterised test that
 * compares the core code's answer with its row. The rows share no state, so they can run alone or
 * in any order.
 */
#include "core/failure.h"
#include "support/by_name.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* name;
    std::string message;
    std::string shown;
};

// GoogleTest prints the parameter with this when a row fails; without it the object's raw bytes
// would appear.
std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.name; }

class ErrorBoxText : public testing::TestWithParam<TextCase> { };

// The limit is the point's own code, 0x2E: a slash (0x2F) gains a point, a comma (0x2C) does not.
// The last byte has to count as unsigned, because the NonAscii row ends in 0xA9 and expects a
// point. An empty message stays empty.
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
    byName);
// clang-format on

struct KindCase {
    serie::FailureKind kind;
    // Used twice: it labels the row and is the text expected from kindName().
    const char* name;
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const KindCase& c) { return out << c.name; }

class FailureKinds : public testing::TestWithParam<KindCase> { };

TEST_P(FailureKinds, EachKindHasItsNameAndMessage)
{
    const serie::Failure failure(GetParam().kind);
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(failure.what(), GetParam().message);
    EXPECT_STREQ(failure.kindName(), GetParam().name);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(All, FailureKinds,
    testing::Values(
        KindCase { serie::FailureKind::FloatingPointOverflow, "FloatingPointOverflow",
            "Floating point overflow" },
        KindCase { serie::FailureKind::FloatingPointDivideByZero, "FloatingPointDivideByZero",
            "Floating point division by zero" },
        KindCase { serie::FailureKind::InvalidFloatingPointOperation,
            "InvalidFloatingPointOperation", "Invalid floating point operation" },
        KindCase { serie::FailureKind::OutOfMemory, "OutOfMemory", "Out of memory" }),
    byName);
// clang-format on

} // namespace
