// The models must reproduce the documented examples before their verdicts on
// the core mean anything.
#include "reference/models.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace serie::model {
namespace {

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

struct RealRow {
    const char* name;
    const char* text;
    char separator;
    std::optional<double> value;
};

#define HALF_SMALLEST                                                                              \
    "247032822920623272088284396434110686182529901307162382212792841250337753635104375932649918"   \
    "180817996189898282347722858865463328355177969898199387398005390939063150356595155702263922"   \
    "908583924491051844359318028499365361525003193704576782492193656236698636584807570015857692"   \
    "699037063119282795585513329278343384093519780155312465972635795746227664652728272200563740"   \
    "064854999770965994704540208281662262378573934507363390079677619305775067401763246736009689"   \
    "513405355374585166611342237666786041621596804619144672918403005300575308490487653917113865"   \
    "916462395249126236538818796362393732804238910186723484976682350898633885879256283027559956"   \
    "575244555072551893136908362547791869486679949683240497058210285131854513962138377228261454"   \
    "37693412532098591327667236328125"

const RealRow kRealRows[] = {
    { "plain", "3.14", '.', 3.14 },
    { "blanks around", "  -2.5 ", '.', -2.5 },
    { "no integer digits", "+.5", '.', 0.5 },
    { "no fraction digits", "5.", '.', 5.0 },
    { "separator alone", ".", '.', 0.0 },
    { "negative zero", "-0", '.', -0.0 },
    { "negative separator alone", "-.", '.', -0.0 },
    { "exponent", "1e5", '.', 1e5 },
    { "exponent with sign and zeros", "1E+05", '.', 1e5 },
    { "exponent of four digits", "1E0005", '.', 1e5 },
    { "exponent without digits", "1E", '.', 1.0 },
    { "exponent sign without digits", "1e+", '.', 1.0 },
    { "negative exponent sign only", "2.5e-", '.', 2.5 },
    { "1E308", "1E308", '.', 1e308 },
    { "rounds down to the largest double", "1.7976931348623158E308", '.', DBL_MAX },
    { "just beyond the double range", "1.7976931348623159E308", '.', std::nullopt },
    { "1E309", "1E309", '.', std::nullopt },
    { "-1E309", "-1E309", '.', std::nullopt },
    { "1E500", "1E500", '.', std::nullopt },
    { "beyond the extended range", "1E4999", '.', std::nullopt },
    { "zero with a large exponent", "0E4999", '.', 0.0 },
    { "subnormal", "1E-310", '.', 1e-310 },
    { "underflow to zero", "1E-400", '.', 0.0 },
    { "underflow to zero, long exponent", "1E-4999", '.', 0.0 },
    { "negative underflow", "-1E-400", '.', -0.0 },
    { "exponent digit after 500", "1E5000", '.', std::nullopt },
    { "negative exponent digit after 500", "1E-5000", '.', std::nullopt },
    { "five exponent digits", "1E49999", '.', std::nullopt },
    { "wrong separator", "1,5", '.', std::nullopt },
    { "thousands separator", "1,000.5", '.', std::nullopt },
    { "blank before E", "1 E5", '.', std::nullopt },
    { "blank after E", "1E 5", '.', std::nullopt },
    { "blank after sign", "- 5", '.', std::nullopt },
    { "two signs", "+-5", '.', std::nullopt },
    { "two minus signs", "--5", '.', std::nullopt },
    { "INF", "INF", '.', std::nullopt },
    { "NAN", "NAN", '.', std::nullopt },
    { "hexadecimal", "0x10", '.', std::nullopt },
    { "dollar hexadecimal", "$10", '.', std::nullopt },
    { "exponent without mantissa", "E5", '.', std::nullopt },
    { "empty", "", '.', std::nullopt },
    { "blanks only", "   ", '.', std::nullopt },
    { "tab is no blank", "\t1", '.', std::nullopt },
    { "comma separator", "1,5", ',', 1.5 },
    { "point under comma", "1.5", ',', std::nullopt },
    { "smallest subnormal", "4.9406564584124654E-324", '.', 4.9406564584124654E-324 },
    // 2^-1075 exactly, written as digits and an exponent; the tie goes to the
    // even neighbour, zero, and anything above it to the smallest subnormal.
    { "half the smallest subnormal goes to even zero", HALF_SMALLEST "e-1075", '.', 0.0 },
    { "just above half the smallest subnormal", HALF_SMALLEST "1e-1076", '.',
        4.9406564584124654E-324 },
    { "negative half the smallest subnormal", "-" HALF_SMALLEST "e-1075", '.', -0.0 },
    { "inexact value away from the extended-then-double result", "7.595606E-25", '.',
        7.595606E-25 },
};

TEST(ModelRealText, DocumentedExamples)
{
    for (const RealRow& row : kRealRows) {
        SCOPED_TRACE(row.name);
        const std::optional<double> value = realFromText(row.text, row.separator);
        ASSERT_EQ(value.has_value(), row.value.has_value()) << '"' << row.text << '"';
        if (value) {
            EXPECT_TRUE(sameBits(*value, *row.value)) << '"' << row.text << "\" gave " << *value;
        }
    }
}

struct IntegerRow {
    const char* name;
    const char* text;
    std::optional<std::int32_t> value;
};

const IntegerRow kIntegerRows[] = {
    { "one", "1", 1 },
    { "leading blanks", "  12", 12 },
    { "plus", "+7", 7 },
    { "leading zeros", "007", 7 },
    { "largest", "2147483647", 2147483647 },
    { "largest with zeros", "0002147483647", 2147483647 },
    { "largest in hex", "$7FFFFFFF", 2147483647 },
    { "dollar", "$1a", 26 },
    { "x", "x1A", 26 },
    { "X", "X1a", 26 },
    { "0x", "0x1A", 26 },
    { "0X", "0X1a", 26 },
    { "negated all ones", "-$FFFFFFFF", 1 },
    { "zero", "0", 0 },
    { "minus zero", "-0", 0 },
    { "smallest", "-2147483648", -2147483648LL },
    { "all ones", "$FFFFFFFF", -1 },
    { "sign bit", "$80000000", -2147483648LL },
    { "negative hex", "-0x10", -16 },
    { "hex with nine significant digits", "$100000000", std::nullopt },
    { "hex with leading zeros", "$000000000000001", 1 },
    { "one beyond largest", "2147483648", std::nullopt },
    { "one below smallest", "-2147483649", std::nullopt },
    { "ten digits beyond", "21474836470", std::nullopt },
    { "trailing blank", "12 ", std::nullopt },
    { "fraction", "1.5", std::nullopt },
    { "exponent", "1e3", std::nullopt },
    { "grouping", "1,000", std::nullopt },
    { "empty", "", std::nullopt },
    { "blanks", "   ", std::nullopt },
    { "plus alone", "+", std::nullopt },
    { "minus alone", "-", std::nullopt },
    { "dollar alone", "$", std::nullopt },
    { "x alone", "x", std::nullopt },
    { "0x alone", "0x", std::nullopt },
    { "blank after sign", "- 5", std::nullopt },
    { "two signs", "+-5", std::nullopt },
    { "blank after prefix", "$ 10", std::nullopt },
    { "zero before 0x", "00x10", std::nullopt },
    { "not a hex digit", "$G", std::nullopt },
};

TEST(ModelIntegerText, DocumentedExamples)
{
    for (const IntegerRow& row : kIntegerRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(integerFromText(row.text), row.value) << '"' << row.text << '"';
    }
}

struct TwoDecimalRow {
    const char* name;
    double value;
    const char* text;
};

const TwoDecimalRow kTwoDecimalRows[] = {
    { "exact tie", 0.125, "0.13" },
    { "exact tie, odd", 0.375, "0.38" },
    { "negative tie", -0.125, "-0.13" },
    { "tie above ten", 24.375, "24.38" },
    { "padding", 2.5, "2.50" },
    { "below the tie", 1.005, "1.00" },
    { "below the tie again", 2.675, "2.67" },
    { "above the tie", 0.005, "0.01" },
    { "eighteen digits reach the tie", 1000.005, "1000.01" },
    { "negative to zero", -0.004, "0.00" },
    { "negative zero", -0.0, "0.00" },
    { "tie to even at 10^15", 1e15 + 0.125, "1000000000000000.12" },
    { "tie to even at 10^15, odd", 1e15 + 0.375, "1000000000000000.38" },
    { "rounding", 123456.789, "123456.79" },
    { "largest below 10^18", 999999999999999872.0, "999999999999999872.00" },
    { "10^18", 1e18, "1E18" },
    { "exponent form", 1.5e20, "1.5E20" },
    { "negative exponent form", -2.5e30, "-2.5E30" },
    { "exponent form cut", 1001001001001001000.0, "1.001001001001E18" },
    { "largest double", DBL_MAX, "1.79769313486232E308" },
    { "carry out of the first digit", 9.999, "10.00" },
    { "smallest subnormal", 4.9406564584124654E-324, "0.00" },
};

TEST(ModelTwoDecimals, DocumentedExamples)
{
    for (const TwoDecimalRow& row : kTwoDecimalRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(twoDecimalText(row.value, '.'), row.text) << row.value;
    }
    EXPECT_EQ(twoDecimalText(24.375, ','), "24,38");
}

struct SeriesRow {
    const char* name;
    double x;
    std::int32_t n;
    const char* series; // nullptr: not checked
    const char* result;
};

const SeriesRow kSeriesRows[] = {
    { "tie in the sum", 2.5, 3, "2.50^1 + 2.50^2 + 2.50^3", "F(X) = 24.38" },
    { "one term", 3, 1, "3.00^1", "F(X) = 3.00" },
    { "powers of two", 2, 10, nullptr, "F(X) = 2046.00" },
    { "negative base", -1.5, 4, "-1.50^1 + -1.50^2 + -1.50^3 + -1.50^4", "F(X) = 2.44" },
    { "negative tie", -0.5, 3, "-0.50^1 + -0.50^2 + -0.50^3", "F(X) = -0.38" },
    { "halves", 0.5, 5, "0.50^1 + 0.50^2 + 0.50^3 + 0.50^4 + 0.50^5", "F(X) = 0.97" },
    { "zero", 0, 3, "0.00^1 + 0.00^2 + 0.00^3", "F(X) = 0.00" },
    { "minus one, even", -1, 4, "-1.00^1 + -1.00^2 + -1.00^3 + -1.00^4", "F(X) = 0.00" },
    { "minus one, odd", -1, 5, nullptr, "F(X) = -1.00" },
    { "terms rounded, sum not", 0.999, 3, "1.00^1 + 1.00^2 + 1.00^3", "F(X) = 2.99" },
    { "below the tie", 1.005, 2, "1.00^1 + 1.00^2", "F(X) = 2.02" },
    { "negative rounds to zero", -0.001, 1, "0.00^1", "F(X) = 0.00" },
    { "thousands", 1000, 5, nullptr, "F(X) = 1001001001001000.00" },
    { "thousands in exponent form", 1000, 6, nullptr, "F(X) = 1.001001001001E18" },
    { "exponent form terms", 1e18, 2, "1E18^1 + 1E18^2", "F(X) = 1E36" },
    { "last before overflow, 2", 2, 1022, nullptr, "F(X) = 8.98846567431158E307" },
    { "term beyond double, -2", -2, 1024, nullptr, "F(X) = 1.19846208990821E308" },
    { "last before overflow, 10", 10, 308, nullptr, "F(X) = 1.11111111111111E308" },
    { "last before overflow, 1.5", 1.5, 1747, nullptr, "F(X) = 1.28395802184374E308" },
    { "last before overflow, 1e308", 1e308, 1, nullptr, "F(X) = 1E308" },
};

TEST(ModelSeries, DocumentedExamples)
{
    for (const SeriesRow& row : kSeriesRows) {
        SCOPED_TRACE(row.name);
        const SeriesOutcome outcome = series(row.x, row.n, '.');
        EXPECT_FALSE(outcome.overflowStep.has_value());
        if (row.series) {
            EXPECT_EQ(outcome.series, row.series);
        }
        EXPECT_EQ(outcome.result, row.result);
    }
}

struct OverflowRow {
    const char* name;
    double x;
    std::int32_t firstFailing;
};

const OverflowRow kOverflowRows[] = {
    { "2", 2, 1023 },
    { "-2", -2, 1025 },
    { "10", 10, 309 },
    { "1.5", 1.5, 1748 },
    { "1e308", 1e308, 2 },
};

TEST(ModelSeries, DocumentedOverflowSteps)
{
    for (const OverflowRow& row : kOverflowRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(series(row.x, row.firstFailing + 5, '.').overflowStep, row.firstFailing);
    }
}

TEST(ModelPower, ExtendedProducts)
{
    EXPECT_EQ(extendedPower(2.5, 3), 15.625L);
    EXPECT_EQ(extendedPower(-2, 1024), std::ldexp(1.0L, 1024));
    EXPECT_TRUE(std::signbit(extendedPower(-0.0, 5)));
    EXPECT_EQ(extendedPower(0.1, 2), static_cast<long double>(0.1) * static_cast<long double>(0.1));
    EXPECT_EQ(extendedPower(1e-300, 20), 0.0L) << "quiet underflow below the extended range";
    EXPECT_EQ(extendedPower(0x1p-1000, 16), std::ldexp(1.0L, -16000)) << "extended normal";
    // 1.5^16 x 2^-16448 is 82.105... units of the smallest subnormal, 2^-16445.
    EXPECT_EQ(extendedPower(0x1.8p-1028, 16), std::ldexp(82.0L, -16445)) << "subnormal";
}

TEST(ModelSum, OverflowThreshold)
{
    const long double threshold = std::ldexp(1.0L, 1024) - std::ldexp(1.0L, 970);
    EXPECT_EQ(sumStep(0.0, threshold), std::nullopt);
    EXPECT_EQ(sumStep(0.0, std::nextafter(threshold, 0.0L)), DBL_MAX);
    EXPECT_EQ(sumStep(DBL_MAX, DBL_MAX), std::nullopt);
    EXPECT_EQ(sumStep(-5.99e307, std::ldexp(1.0L, 1024)).has_value(), true);
    EXPECT_FALSE(std::signbit(*sumStep(0.0, -0.0L))) << "+0 + -0 is +0";
}

} // namespace
} // namespace serie::model
