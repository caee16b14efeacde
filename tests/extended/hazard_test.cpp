/*
 * Checks multiply, add and extendedToDouble at the edges of rounding, carrying, the subnormal
 * range, overflow and signed zero. A test hands a braced table to one of three check functions,
 * which runs the operation on a row and compares the result bit for bit with the expected value.
 * Operands come from exact(), which throws instead of rounding, so the only rounding in a row is
 * that of the operation under test. The checks are EXPECT macros, so a failing row does not stop
 * the rows after it.
 */
#include "extended_test_support.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>

// Named hazards of the portable extended type, each a table of exact
// operands and the result rounded by hand (with exact rational arithmetic).
// Where the x87 unit is at hand each row is also put to it, so a row whose
// expectation is wrong fails instead of passing with the code.

namespace serie::test {
namespace {

constexpr double kDoubleInfinity = std::numeric_limits<double>::infinity();

struct BinaryCase {
    const char* name;
    SoftExtended a;
    SoftExtended b;
    // Any sig and pow2 with the right value will do, since exact() normalises: exact(0x80000001,
    // 33) is stored with significand 0x8000000100000000. The sign of a zero counts, so exact(0, 0,
    // true) and exact(0, 0) are different expectations.
    SoftExtended expected;
};

struct ToDoubleCase {
    const char* name;
    SoftExtended x;
    double expected;
};

std::string operands(const BinaryCase& row, const char* operation)
{
    return std::string(row.name) + ": " + describe(row.a) + operation + describe(row.b);
}

// Both orders: neither operation may depend on which operand comes first.
void checkProducts(std::initializer_list<BinaryCase> rows)
{
    for (const BinaryCase& row : rows) {
        EXPECT_EQ(encoding(multiply(row.a, row.b)), encoding(row.expected)) << operands(row, " x ");
        EXPECT_EQ(encoding(multiply(row.b, row.a)), encoding(row.expected))
            << operands(row, " x ") << " (swapped)";
#ifdef SERIE_TEST_HAS_X87
        // The unit is asked in the row's own order only; the swapped order above tests the
        // portable code.
        EXPECT_EQ(encoding(x87Multiply(row.a, row.b)), encoding(row.expected))
            << "x87 disagrees with the row " << operands(row, " x ");
#endif
    }
}

void checkSums(std::initializer_list<BinaryCase> rows)
{
    for (const BinaryCase& row : rows) {
        EXPECT_EQ(encoding(add(row.a, row.b)), encoding(row.expected)) << operands(row, " + ");
        EXPECT_EQ(encoding(add(row.b, row.a)), encoding(row.expected))
            << operands(row, " + ") << " (swapped)";
#ifdef SERIE_TEST_HAS_X87
        EXPECT_EQ(encoding(x87Add(row.a, row.b)), encoding(row.expected))
            << "x87 disagrees with the row " << operands(row, " + ");
#endif
    }
}

void checkToDouble(std::initializer_list<ToDoubleCase> rows)
{
    for (const ToDoubleCase& row : rows) {
        // Bits are compared because == on doubles takes -0.0 and 0.0 as equal, which would let a
        // lost sign pass.
        EXPECT_EQ(doubleBits(extendedToDouble(row.x)), doubleBits(row.expected))
            << row.name << ": " << describe(row.x) << " gave " << describe(extendedToDouble(row.x))
            << ", expected " << describe(row.expected);
#ifdef SERIE_TEST_HAS_X87
        EXPECT_EQ(doubleBits(x87ToDouble(row.x)), doubleBits(row.expected))
            << "x87 disagrees with the row " << row.name << ": " << describe(row.x);
#endif
    }
}

// The first row is (2^32 + 1)^2 = 2^64 + 2^33 + 1, which needs 65 bits. The last bit is exactly
// half a unit of the 64-bit result, and the kept part is even, so it is dropped. In the second row
// the product is 2^64 + 2^34 + 3, the kept part is odd, and the tie goes up to 2^64 + 2^34 + 4.
TEST(SoftExtendedMultiply, RoundToEven)
{
    checkProducts({
        { "TieGoesDownToEven", exact(0x100000001, 0), exact(0x100000001, 0),
            exact(0x80000001, 33) },
        { "TieGoesUpToEven", exact(0x100000003, 0), exact(0x100000001, 0),
            exact(0x4000000100000001, 2) },
        { "JustAboveTieGoesUp", exact(0x100000001, 0), exact(0x8000000080000001, -31),
            exact(0x4000000080000001, 2) },
        { "JustBelowTieGoesDown", exact(0x100000001, 0), exact(0x800000007fffffff, -31),
            exact(0x80000000ffffffff, 1) },
        { "FarBelowHalfGoesDown", exact(0xffffffffffffffff, 0), exact(0xffffffffffffffff, 0),
            exact(0x7fffffffffffffff, 65) },
        { "NegativeTieGoesToEven", exact(0x100000001, 0, true), exact(0x100000001, 0),
            exact(0x80000001, 33, true) },
    });
}

// (2^64 - 2) x (2^63 + 1) = 2^127 - 2, whose top 64 bits are all ones. Rounding up carries out of
// the significand, so the exponent must rise by one and the result is exactly 2.
TEST(SoftExtendedMultiply, Carrying)
{
    checkProducts({
        { "IntoNextBinade", exact(0xfffffffffffffffe, -63), exact(0x8000000000000001, -63),
            exact(0x1, 1) },
        { "NegativeIntoNextBinade", exact(0xfffffffffffffffe, -63, true),
            exact(0x8000000000000001, -63), exact(0x1, 1, true) },
        { "NoCarryWhenExact", exact(0xffffffffffffffff, 0), exact(0x1, 5),
            exact(0xffffffffffffffff, 5) },
    });
}

// Results below 2^-16382 are rounded at the fixed place 2^-16445, not at their own 64th bit. In
// units of that place, half ties to 0 and one and a half ties to 2.
TEST(SoftExtendedMultiply, Subnormal)
{
    // TieIntoSmallestNormal is 2^63 - 1/2 of those units: the tie goes to the even 2^63, which
    // sets the integer bit and so needs exponent field 1 instead of 0. TieStaysSubnormal is 2^63 -
    // 3/2 units and goes to 2^63 - 2.
    checkProducts({
        { "ExactDeepSubnormal", exact(0x1, -16000), exact(0x1, -400), exact(0x1, -16400) },
        { "ExactSmallestSubnormal", exact(0x1, -16000), exact(0x1, -445), exact(0x1, -16445) },
        { "HalfSmallestTiesToZero", exact(0x1, -16000), exact(0x1, -446), exact(0, 0) },
        { "AboveHalfSmallestGivesSmallest", exact(0x1, -16000), exact(0x8000000000000001, -509),
            exact(0x1, -16445) },
        { "ThreeHalvesSmallestTiesToTwo", exact(0x3, -16000), exact(0x1, -446),
            exact(0x1, -16444) },
        { "RoundsAtSubnormalPlace", exact(0xffffffffffffffff, -16000), exact(0x1, -420),
            exact(0xffffffffffffffff, -16420) },
        { "TieIntoSmallestNormal", exact(0xffffffffffffffff, -64), exact(0x1, -16382),
            exact(0x1, -16382) },
        { "AboveTieIntoSmallestNormal", exact(0xffffffffffffffff, -64),
            exact(0x8000000000000001, -16445), exact(0x1, -16382) },
        { "TieStaysSubnormal", exact(0xfffffffffffffffd, -64), exact(0x1, -16382),
            exact(0x3fffffffffffffff, -16444) },
        { "SubnormalOperandGivesNormal", exact(0x3, -16445), exact(0x1, 16000), exact(0x3, -445) },
        { "TwoSubnormalsGiveZero", exact(0x5, -16445, true), exact(0x7, -16445),
            exact(0, 0, true) },
        { "FarBelowGivesSignedZero", exact(0x1, -10000, true), exact(0x1, -10000),
            exact(0, 0, true) },
    });
}

// Overflow is decided after rounding. RoundsUpPastLargest has an exact product just under 2^16384,
// which rounds up to that power and becomes infinity, while LargestTimesJustBelowOne rounds to one
// unit below the largest value and stays finite.
TEST(SoftExtendedMultiply, Overflow)
{
    checkProducts({
        { "LargestTimesTwo", exact(0xffffffffffffffff, 16320), exact(0x1, 1), kInfinity },
        { "LargestTimesOnePlusUlp", exact(0xffffffffffffffff, 16320),
            exact(0x8000000000000001, -63), kInfinity },
        { "NegativeHuge", exact(0x1, 10000, true), exact(0x1, 10000), negated(kInfinity) },
        { "RoundsUpPastLargest", exact(0xfffffffffffffffe, 16320), exact(0x8000000000000001, -63),
            kInfinity },
        { "LargestTimesJustBelowOne", exact(0xffffffffffffffff, 16320),
            exact(0xffffffffffffffff, -64), exact(0x7fffffffffffffff, 16321) },
        { "ExactlyLargest", exact(0xffffffffffffffff, 16319), exact(0x1, 1),
            exact(0xffffffffffffffff, 16320) },
    });
}

// The sign of a product is negative exactly when the operands' signs differ, also when the result
// is zero.
TEST(SoftExtendedMultiply, SignedZero)
{
    checkProducts({
        { "ZeroTimesNegative", exact(0x0, 0), exact(0x3, 0, true), exact(0, 0, true) },
        { "NegativeZeroTimesNegative", exact(0x0, 0, true), exact(0x3, 0, true), exact(0, 0) },
        { "NegativeZeroTimesZero", exact(0x0, 0, true), exact(0x0, 0), exact(0, 0, true) },
        { "NegativeZeroTimesSubnormal", exact(0x0, 0, true), exact(0x1, -16445),
            exact(0, 0, true) },
    });
}

// With the large operand's last place as the unit, adding 2^-1 makes a tie. JustAboveTieGoesUp
// adds 1/2 + 2^-64, so the lowest bit of the small operand, shifted far out, must still break the
// tie.
TEST(SoftExtendedAdd, RoundToEven)
{
    // JustBelowTieGoesDown subtracts slightly less than half from 2^63 + 2. The exact sum is 2^63
    // + 1.5 + 2^-65, so it rounds back to 2^63 + 2.
    checkSums({
        { "TieGoesDownToEven", exact(0x8000000000000000, 0), exact(0x1, -1), exact(0x1, 63) },
        { "TieGoesUpToEven", exact(0x8000000000000001, 0), exact(0x1, -1),
            exact(0x4000000000000001, 1) },
        { "JustAboveTieGoesUp", exact(0x8000000000000000, 0), exact(0x8000000000000001, -64),
            exact(0x8000000000000001, 0) },
        { "JustBelowTieGoesDown", exact(0x8000000000000002, 0),
            exact(0xffffffffffffffff, -65, true), exact(0x4000000000000001, 1) },
        { "StickyFarBelow", exact(0x8000000000000001, 0), exact(0x1, -200),
            exact(0x8000000000000001, 0) },
        { "NegativeTie", exact(0x8000000000000001, 0, true), exact(0x1, -1, true),
            exact(0x4000000000000001, 1, true) },
    });
}

// Two kinds of carry: adding the significands can overflow 64 bits, as in SameExponentCarry, or
// the rounding step can, as when 2^64 - 1 plus a half ties up to 2^64.
TEST(SoftExtendedAdd, Carrying)
{
    checkSums({
        { "HalfUlpOnAllOnes", exact(0xffffffffffffffff, 0), exact(0x1, -1), exact(0x1, 64) },
        { "SameExponentCarry", exact(0xffffffffffffffff, 0), exact(0xffffffffffffffff, 0),
            exact(0xffffffffffffffff, 1) },
        { "CarryWithSticky", exact(0xffffffffffffffff, 0), exact(0x8000000000000001, -64),
            exact(0x1, 64) },
        { "NegativeCarry", exact(0xffffffffffffffff, 0, true), exact(0x1, -1, true),
            exact(0x1, 64, true) },
    });
}

// Equal magnitudes of opposite sign give +0 in either order, as round to nearest requires.
TEST(SoftExtendedAdd, Cancellation)
{
    // OneBitWithRounding falls just below 2^63, where the spacing halves to 1/2. The exact 2^63 -
    // 1/2 + 2^-65 must therefore become 2^63 - 1/2; rounding at the larger operand's place would
    // give 2^63.
    checkSums({
        { "TotalGivesPositiveZero", exact(0x8000000000003039, 7),
            exact(0x8000000000003039, 7, true), exact(0, 0) },
        { "TotalNegativeFirstGivesPositiveZero", exact(0x8000000000003039, 7, true),
            exact(0x8000000000003039, 7), exact(0, 0) },
        { "MassiveIsExact", exact(0x8000000000000001, 0), exact(0x8000000000000000, 0, true),
            exact(0x1, 0) },
        { "OneBitWithRounding", exact(0x8000000000000000, 0), exact(0xffffffffffffffff, -65, true),
            exact(0xffffffffffffffff, -1) },
        { "OneBitBorrowFromFar", exact(0x8000000000000000, 0), exact(0x1, -300, true),
            exact(0x1, 63) },
        { "DownToSubnormal", exact(0x8000000000000001, -16445),
            exact(0x8000000000000000, -16445, true), exact(0x1, -16445) },
        { "NearlyEqualOppositeSigns", exact(0xffffffffffffffff, 0, true),
            exact(0xfffffffffffffffe, 0), exact(0x1, 0, true) },
    });
}

// These operands are whole multiples of 2^-16445 and the sums fit 64 bits, so nothing is rounded.
// The hazard is the exponent field: 0x7fffffffffffffff + 1 reaches the integer bit and must move
// from field 0 to field 1, and NormalMinusSubnormal makes the opposite move.
TEST(SoftExtendedAdd, Subnormal)
{
    checkSums({
        { "TwoSubnormals", exact(0x3, -16445), exact(0x5, -16445), exact(0x1, -16442) },
        { "SubnormalsCarryToNormal", exact(0x7fffffffffffffff, -16445), exact(0x1, -16445),
            exact(0x1, -16382) },
        { "NormalPlusSubnormal", exact(0x8000000000000000, -16445), exact(0x1, -16445),
            exact(0x8000000000000001, -16445) },
        { "NormalMinusSubnormal", exact(0x8000000000000000, -16445), exact(0x1, -16445, true),
            exact(0x7fffffffffffffff, -16445) },
        { "OppositeSubnormals", exact(0x9, -16445), exact(0x4, -16445, true), exact(0x5, -16445) },
    });
}

// The largest value has an odd significand with last place 2^16320. Adding exactly 2^16319 is a
// tie that goes up to infinity; adding 2^16319 - 2^16255 falls short of it and changes nothing.
TEST(SoftExtendedAdd, Overflow)
{
    checkSums({
        { "LargestPlusLargest", exact(0xffffffffffffffff, 16320), exact(0xffffffffffffffff, 16320),
            kInfinity },
        { "LargestPlusHalfUlpTiesUp", exact(0xffffffffffffffff, 16320), exact(0x1, 16319),
            kInfinity },
        { "LargestPlusBelowHalfUlp", exact(0xffffffffffffffff, 16320),
            exact(0xffffffffffffffff, 16255), exact(0xffffffffffffffff, 16320) },
        { "NegativeLargestTwice", exact(0xffffffffffffffff, 16320, true),
            exact(0xffffffffffffffff, 16320, true), negated(kInfinity) },
    });
}

// Zeros of opposite sign add to +0, and only two negative zeros keep the minus. A zero plus a
// nonzero value must return that value unchanged.
TEST(SoftExtendedAdd, SignedZero)
{
    checkSums({
        { "NegativeZeros", exact(0x0, 0, true), exact(0x0, 0, true), exact(0, 0, true) },
        { "MixedZeros", exact(0x0, 0, true), exact(0x0, 0), exact(0, 0) },
        { "ZeroPlusNegative", exact(0x0, 0), exact(0x5, -3, true), exact(0x5, -3, true) },
        { "NegativeZeroPlusSubnormal", exact(0x0, 0, true), exact(0x1, -16445),
            exact(0x1, -16445) },
    });
}

// The last two rows both add exactly half a unit, 64 places below the leading bit, so shifting the
// small operand out must not lose it. They differ in the parity of the large significand: 2^63
// stays, 2^63 + 1 goes up to 2^63 + 2.
TEST(SoftExtendedAdd, FarApart)
{
    checkSums({
        { "HugePlusTiny", exact(0x1, 16000), exact(0x1, -16000), exact(0x1, 16000) },
        { "TinyPlusHuge", exact(0x1, -16445), exact(0xffffffffffffffff, 16320, true),
            exact(0xffffffffffffffff, 16320, true) },
        { "Exactly64BitsApart", exact(0x8000000000000000, 0), exact(0x8000000000000000, -64),
            exact(0x1, 63) },
        { "Exactly65BitsApartTie", exact(0x8000000000000001, 0), exact(0x8000000000000000, -64),
            exact(0x4000000000000001, 1) },
    });
}

// A double keeps 53 of the 64 bits, so the low 11 are rounded away and 0x400 in them is the tie.
// 0x401 goes up and 0x3ff goes down.
TEST(SoftExtendedToDouble, RoundToEven)
{
    checkToDouble({
        { "TieGoesDownToEven", exact(0x20000000000001, -53), 0x1.0000000000000p+0 },
        { "TieGoesUpToEven", exact(0x20000000000003, -53), 0x1.0000000000002p+0 },
        { "JustAboveTie", exact(0x8000000000000401, -63), 0x1.0000000000001p+0 },
        { "JustBelowTie", exact(0x80000000000003ff, -63), 0x1.0000000000000p+0 },
        { "NegativeTie", exact(0x20000000000003, -53, true), -0x1.0000000000002p+0 },
    });
}

// The second row is 2^52 - 1/2 units of 2^-1074. It ties up to 2^52, which is the smallest normal
// double.
TEST(SoftExtendedToDouble, Carrying)
{
    checkToDouble({
        { "AllOnesToNextPower", exact(0xffffffffffffffff, 0), 0x1.0000000000000p+64 },
        { "SubnormalToSmallestNormal", exact(0x1fffffffffffff, -1075), 0x1.0000000000000p-1022 },
    });
}

// Here the place of rounding is 2^-1074, and it must be applied once. AboveHalfSmallest is 2^-1075
// + 2^-1138: rounding to 53 bits first would drop the small part, leave a tie and give zero
// instead of the smallest subnormal.
TEST(SoftExtendedToDouble, Subnormal)
{
    checkToDouble({
        { "SmallestSubnormal", exact(0x1, -1074), 0x0.0000000000001p-1022 },
        { "HalfSmallestTiesToZero", exact(0x1, -1075), 0x0.0p+0 },
        { "AboveHalfSmallest", exact(0x8000000000000001, -1138), 0x0.0000000000001p-1022 },
        { "ThreeHalvesSmallestTiesToTwo", exact(0x3, -1075), 0x0.0000000000002p-1022 },
        { "FiveHalvesSmallestTiesToTwo", exact(0x5, -1075, true), -0x0.0000000000002p-1022 },
        { "RoundsAtSubnormalPlace", exact(0xffffffffffffffff, -1104), 0x0.0000400000000p-1022 },
        { "ExtendedSubnormalToZero", exact(0x1, -16445), 0x0.0p+0 },
        { "NegativeFarBelowToNegativeZero", exact(0x1, -2000, true), -0.0 },
    });
}

// The boundary is 2^1024 - 2^970, halfway between the largest double and 2^1024. The tie goes to
// infinity, while the row just below it, smaller by 2^960, still gives the largest double.
TEST(SoftExtendedToDouble, Overflow)
{
    checkToDouble({
        { "LargestDouble", exact(0x1fffffffffffff, 971), 0x1.fffffffffffffp+1023 },
        { "JustBelowOverflowBoundary", exact(0xfffffffffffffbff, 960), 0x1.fffffffffffffp+1023 },
        { "OverflowBoundary", exact(0x3fffffffffffff, 970), kDoubleInfinity },
        { "Huge", exact(0x1, 16000), kDoubleInfinity },
        { "NegativeHuge", exact(0x1, 16000, true), -kDoubleInfinity },
        { "TwoTo1024", exact(0x1, 1024), kDoubleInfinity },
    });
}

TEST(SoftExtendedToDouble, SignedZero)
{
    checkToDouble({
        { "PositiveZero", exact(0x0, 0), 0x0.0p+0 },
        { "NegativeZero", exact(0x0, 0, true), -0.0 },
    });
}

} // namespace
} // namespace serie::test
