/*
 * Checks that parseReal turns a text into the right double, or into nothing when the text is not
 * acceptable. One parameterized test runs over tables of examples, each giving a text, its decimal
 * separator and the expected value, if there is one. Separate tests build texts of up to a million
 * digits and more, and repeat a few reads under a German locale.
 */
#include "core/real_text.h"
#include "examples/real_text_examples.h"
#include "support/by_name.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

using serie::examples::RealExample;

class RealText : public testing::TestWithParam<RealExample> { };

TEST_P(RealText, AcceptsExactlyTheGrammarWithTheRightBits)
{
    const RealExample& c = GetParam();
    const auto value = serie::parseReal(c.text, c.separator);
    // An assertion that stops the test: past it both sides hold a value or neither does, so
    // c.value can be dereferenced below.
    ASSERT_EQ(value.has_value(), c.value.has_value()) << "text [" << c.text << "]";
    if (value) { // bits, so that -0 and 0 differ
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(*c.value))
            << "text [" << c.text << "] gave " << *value;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, RealText, testing::ValuesIn(serie::examples::kRealForms), byName);
INSTANTIATE_TEST_SUITE_P(Range, RealText, testing::ValuesIn(serie::examples::kRealRange), byName);
INSTANTIATE_TEST_SUITE_P(
    Rounding, RealText, testing::ValuesIn(serie::examples::kRealRounding), byName);
INSTANTIATE_TEST_SUITE_P(PowerOfTenRoundedOnce, RealText,
    testing::ValuesIn(serie::examples::kRealPowerOfTenRoundedOnce), byName);

TEST(RealTextLong, ManyDigitsAreReadExactly)
{
    // Mantissas far longer than any double needs: the value is still the
    // correctly rounded one, and a nonzero digit far beyond the kept digits
    // still decides a tie.
    const std::string zeros(1'000'000, '0');
    EXPECT_EQ(serie::parseReal(zeros + "7", '.'), std::optional(7.0));
    EXPECT_EQ(serie::parseReal("1." + zeros, '.'), std::optional(1.0));
    // Neither 10^4000 nor 10^-4000 fits a double; only their product, 1, does, so digits and
    // exponent must be combined before any range check.
    EXPECT_EQ(serie::parseReal("1" + std::string(4000, '0') + "E-4000", '.'), std::optional(1.0));
    // 9007199254740993 is 2^53 + 1, halfway between two doubles. The 1 after a million zeros lifts
    // it above the tie, to ...994; without it, the next check has the tie go to the even
    // neighbour, ...992.
    EXPECT_EQ(serie::parseReal("9007199254740993." + zeros + "1", '.'),
        std::optional(9007199254740994.0));
    EXPECT_EQ(
        serie::parseReal("9007199254740993." + zeros, '.'), std::optional(9007199254740992.0));
    // About 10^-995002: too small gives 0, while too large, as in the next check, gives no value.
    EXPECT_EQ(serie::parseReal("0." + zeros + "1E4999", '.'), std::optional(0.0));
    EXPECT_EQ(serie::parseReal("1" + zeros, '.'), std::nullopt);
    EXPECT_EQ(serie::parseReal(zeros + "x", '.'), std::nullopt);
}

TEST(RealTextLocale, IgnoresTheProcessLocale)
{
    // The C library's own conversions follow LC_NUMERIC; ours must not.
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    // A failed setlocale changes nothing, so there is no locale to put back before skipping.
    if (set == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(serie::parseReal("2.5", '.'), std::optional(2.5));
    // The separator passed in decides, even where the locale itself writes a comma.
    EXPECT_EQ(serie::parseReal("2,5", '.'), std::nullopt);
    EXPECT_EQ(serie::parseReal("2,5", ','), std::optional(2.5));
    std::setlocale(LC_ALL, "C");
}

} // namespace
