/*
 * Feeds pairs of texts to validateInput, which returns a variant: either the parsed values or a
 * single warning. The cases fix the order of the checks, X before n and n's form before its sign;
 * the other tests check the values handed on and the message belonging to each warning.
 */
#include "core/validation.h"
#include "support/by_name.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct ValidationCase {
    const char* name;
    const char* xText;
    const char* nText;
    char separator;
    std::optional<serie::InputWarning> warning; // nullopt: accepted
};

std::ostream& operator<<(std::ostream& out, const ValidationCase& c) { return out << c.name; }

class Validation : public testing::TestWithParam<ValidationCase> { };

TEST_P(Validation, GivesTheFirstWarningInOrder)
{
    const ValidationCase& c = GetParam();
    const serie::Validation result = serie::validateInput(c.xText, c.nText, c.separator);
    // std::get throws if the variant holds accepted input instead, and the test framework reports
    // that as a failure of the case.
    if (c.warning)
        EXPECT_EQ(std::get<serie::InputWarning>(result), *c.warning);
    else
        EXPECT_TRUE(std::holds_alternative<serie::ValidInput>(result));
}

using W = serie::InputWarning;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Order, Validation,
    testing::Values(
        ValidationCase { "BothValid", "2.5", "3", '.', std::nullopt },
        ValidationCase { "BothWrongRealFirst", "abc", "xyz", '.', W::Real },
        ValidationCase { "RealWrongNaturalWrong", "1E309", "0", '.', W::Real },
        ValidationCase { "IntegerWrong", "1", "12 ", '.', W::Integer },
        ValidationCase { "IntegerTooLarge", "1", "2147483648", '.', W::Integer },
        ValidationCase { "Zero", "1", "0", '.', W::Natural },
        ValidationCase { "SmallestInteger", "1", "-2147483648", '.', W::Natural },
        ValidationCase { "HexMinusOne", "1", "$FFFFFFFF", '.', W::Natural },
        ValidationCase { "LargestN", "1", "2147483647", '.', std::nullopt },
        ValidationCase { "CommaSeparator", "1,5", "1", ',', std::nullopt },
        ValidationCase { "PointWithCommaSeparator", "1.5", "1", ',', W::Real }),
    byName);
// clang-format on

TEST(Validation, HandsOnTheValues)
{
    // $FFFFFFFF is read as the 32-bit pattern of -1, so the minus sign in front turns it into 1, a
    // valid n.
    const auto input
        = std::get<serie::ValidInput>(serie::validateInput("  -0 ", "-$FFFFFFFF", '.'));
    // The comparison with 0.0 below passes for either zero; only the sign bit shows that the minus
    // survived parsing.
    EXPECT_TRUE(std::signbit(input.x));
    EXPECT_EQ(input.x, 0.0);
    EXPECT_EQ(input.n, 1u);
}

TEST(Validation, WarningsHaveTheirTextsAndBoxes)
{
    const auto& real = serie::warningMessage(W::Real);
    EXPECT_EQ(real.caption, "Error");
    EXPECT_EQ(real.text, "Introduzca un Nro Real");
    EXPECT_EQ(real.field, serie::InputField::X);
    const auto& integer = serie::warningMessage(W::Integer);
    EXPECT_EQ(integer.caption, "Error");
    EXPECT_EQ(integer.text, "Introduzca un Nro Entero");
    EXPECT_EQ(integer.field, serie::InputField::N);
    const auto& natural = serie::warningMessage(W::Natural);
    // This caption has three dots and its text starts in lower case, unlike the other two; the
    // strings are compared exactly.
    EXPECT_EQ(natural.caption, "Error...");
    EXPECT_EQ(natural.text, "introduzca un nro Natural");
    EXPECT_EQ(natural.field, serie::InputField::N);
}

} // namespace
