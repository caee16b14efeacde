/*
 * Checks the conversions between double and SoftExtended, and the arithmetic on infinities and
 * NaNs. Finite rows go through a table in which each double is widened, compared with a
 * hand-written value and rounded back to the same bits. Special operands are first held to fixed
 * expectations that need no particular hardware. Where SERIE_TEST_HAS_X87 is defined, the x87 unit
 * also checks the table's rows and settles every bit of the special results.
 */
#include "extended_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace serie::test {
namespace {

constexpr double kDoubleInfinity = std::numeric_limits<double>::infinity();
constexpr double kDoubleNaN = std::numeric_limits<double>::quiet_NaN();

// The expected value is written as an integer times a power of two, with an optional sign. For
// -0.1 the double is 0x1.999999999999a times 2^-4; moving the point 52 places gives
// 0x1999999999999a and the exponent -56.
struct FromDoubleCase {
    const char* name;
    double x;
    SoftExtended expected;
};

// Every double is an extended value, so the conversion is exact and
// rounding back gives the double itself.
TEST(SoftExtendedFromDouble, Exact)
{
    const std::initializer_list<FromDoubleCase> rows = {
        { "One", 1.0, exact(1, 0) },
        { "PositiveZero", 0.0, exact(0, 0) },
        { "NegativeZero", -0.0, exact(0, 0, true) },
        { "NegativeTenth", -0.1, exact(0x1999999999999a, -56, true) },
        { "SmallestSubnormal", 0x1p-1074, exact(1, -1074) },
        { "LargestSubnormal", 0x0.fffffffffffffp-1022, exact(0xfffffffffffff, -1074) },
        { "MiddleSubnormal", -0x0.0000123400000p-1022, exact(0x1234, -1074 + 20, true) },
        { "SmallestNormal", 0x1p-1022, exact(1, -1022) },
        { "Largest", 0x1.fffffffffffffp+1023, exact(0x1fffffffffffff, 971) },
        { "Infinity", kDoubleInfinity, kInfinity },
        { "NegativeInfinity", -kDoubleInfinity, negated(kInfinity) },
    };
    for (const FromDoubleCase& row : rows) {
        const SoftExtended converted(row.x);
        // Encodings are compared so that the sign of a zero counts.
        EXPECT_EQ(encoding(converted), encoding(row.expected))
            << row.name << ": " << describe(row.x);
        EXPECT_EQ(doubleBits(extendedToDouble(converted)), doubleBits(row.x))
            << row.name << ": " << describe(row.x);
#ifdef SERIE_TEST_HAS_X87
        // Holds the row itself to the hardware, so a wrong expectation is told apart from a wrong
        // conversion.
        EXPECT_EQ(encoding(x87FromDouble(row.x)), encoding(row.expected))
            << "x87 disagrees with the row " << row.name;
#endif
    }
}

TEST(SoftExtendedFromDouble, IntegerConstantInitialises)
{
    // As `Extended result = 1;` does in the power.
    const SoftExtended one = 1;
    EXPECT_EQ(encoding(one), encoding(exact(1, 0)));
    // A value made without an argument must be positive zero.
    const SoftExtended defaulted;
    EXPECT_EQ(encoding(defaulted), encoding(exact(0, 0)));
}

// The program never makes these, but an operand that is one must give
// what the x87 unit gives, and never a crash or a finite number.
TEST(SoftExtendedSpecials, InfinitiesAndNaNs)
{
    const SoftExtended two = exact(1, 1);
    const SoftExtended zero = exact(0, 0);
    const SoftExtended nan(kDoubleNaN);
    // The all-ones exponent with a nonzero fraction makes a NaN, and the clear bit below the
    // integer bit makes it signaling. Without the final 1 this would be infinity.
    const SoftExtended signalingNaN
        = SoftExtended::fromFields(false, 0x7FFF, SoftExtended::kIntegerBit | 1);

    EXPECT_EQ(encoding(multiply(kInfinity, negated(two))), encoding(negated(kInfinity)));
    EXPECT_EQ(encoding(add(kInfinity, negated(two))), encoding(kInfinity));
    EXPECT_EQ(encoding(add(negated(kInfinity), negated(kInfinity))), encoding(negated(kInfinity)));
    // Infinity times zero and infinity minus infinity have no value, so only NaN is required here;
    // the x87 comparison below checks the exact bits.
    EXPECT_TRUE(multiply(kInfinity, zero).isNaN());
    EXPECT_TRUE(add(kInfinity, negated(kInfinity)).isNaN());
    EXPECT_TRUE(multiply(nan, two).isNaN());
    EXPECT_TRUE(add(two, nan).isNaN());
    EXPECT_TRUE(add(signalingNaN, two).isNaN());
    EXPECT_TRUE(std::isnan(extendedToDouble(nan)));
    EXPECT_TRUE(std::isnan(extendedToDouble(signalingNaN)));
    EXPECT_TRUE(SoftExtended(kDoubleNaN).isNaN());
    EXPECT_EQ(doubleBits(extendedToDouble(negated(kInfinity))), doubleBits(-kDoubleInfinity));
}

#ifdef SERIE_TEST_HAS_X87
TEST(SoftExtendedSpecials, SameBitsAsX87)
{
    const SoftExtended nanLow = SoftExtended::fromFields(false, 0x7FFF, 0xC000000000000001);
    const SoftExtended nanHigh = SoftExtended::fromFields(true, 0x7FFF, 0xC000000000000010);
    const SoftExtended signaling = SoftExtended::fromFields(false, 0x7FFF, 0x8000000000000100);
    // Has the significand of nanLow and the opposite sign, so when the two meet only the sign can
    // decide which is returned.
    const SoftExtended negativeTwin = negated(nanLow);
    const std::initializer_list<SoftExtended> values = {
        exact(0, 0),
        exact(0, 0, true),
        exact(3, -2),
        exact(3, -2, true),
        kMinSubnormal,
        kMaxFinite,
        kInfinity,
        negated(kInfinity),
        nanLow,
        nanHigh,
        signaling,
        negativeTwin,
    };
    // Runs all 144 ordered pairs, so each pair of different operands is tried both ways round and
    // a result that wrongly depends on operand order shows up.
    for (SoftExtended a : values) {
        EXPECT_EQ(doubleBits(extendedToDouble(a)), doubleBits(x87ToDouble(a))) << describe(a);
        for (SoftExtended b : values) {
            EXPECT_EQ(encoding(multiply(a, b)), encoding(x87Multiply(a, b)))
                << describe(a) << " x " << describe(b);
            EXPECT_EQ(encoding(add(a, b)), encoding(x87Add(a, b)))
                << describe(a) << " + " << describe(b);
        }
    }
    for (double x : { kDoubleNaN, -kDoubleNaN, std::numeric_limits<double>::signaling_NaN() })
        EXPECT_EQ(encoding(SoftExtended(x)), encoding(x87FromDouble(x))) << describe(x);
}
#endif

} // namespace
} // namespace serie::test
