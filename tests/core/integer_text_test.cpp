/*
 * Runs parseInteger over the shared example tables, one test for each row, with decimal and
 * hexadecimal texts going through the same comparison.
 */
#include "core/integer_text.h"
#include "examples/integer_text_examples.h"
#include "support/by_name.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using serie::examples::IntegerExample;

class IntegerText : public testing::TestWithParam<IntegerExample> { };

TEST_P(IntegerText, AcceptsExactlyTheGrammar)
{
    const IntegerExample& c = GetParam();
    // The brackets make leading and trailing blanks visible when a row fails.
    EXPECT_EQ(serie::parseInteger(c.text), c.value) << "text [" << c.text << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Decimal, IntegerText, testing::ValuesIn(serie::examples::kIntegerDecimal), byName);
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, IntegerText, testing::ValuesIn(serie::examples::kIntegerHexadecimal), byName);

} // namespace
