// A pair must give back exactly the value it was made from, and values that
// two doubles cannot hold must be refused rather than approximated.
#include "core/fast_and_bounded/extended_pair.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using serie::Extended;
using serie::multiply;
using serie::toExtended;

struct PairCase {
    const char* name;
    Extended value;
    bool splits;
};

TEST(ExtendedPair, GivesBackTheValueOrRefuses)
{
    const Extended third = multiply(toExtended(1.0 / 3), toExtended(1.0 / 3)); // 64 bits used
    const Extended aboveMax = multiply(toExtended(DBL_MAX), toExtended(1 + 0x1p-52 / 4));
    const PairCase cases[] = {
        { "One", toExtended(1.0), true },
        { "ADouble", toExtended(-0.1), true },
        { "SixtyFourBits", third, true },
        { "NegativeSixtyFourBits", multiply(third, toExtended(-3.0)), true },
        { "SmallestSubnormalDouble", toExtended(DBL_TRUE_MIN), true },
        { "LargestDouble", toExtended(DBL_MAX), true },
        { "JustAboveTheLargestDouble", aboveMax, true },
        { "PowerOfTwoBeyondDouble", multiply(toExtended(0x1p1023), toExtended(2.0)), false },
        { "LowBitsBelowTheSubnormals", multiply(toExtended(0x1p-1015), third), false },
        { "BelowTheDoubles", multiply(toExtended(DBL_TRUE_MIN), toExtended(0.5)), false },
        { "PositiveZero", toExtended(0.0), true },
        // The low part is +0, and -0 + +0 is +0.
        { "NegativeZero", toExtended(-0.0), false },
    };
    for (const PairCase& c : cases) {
        serie::ExtendedPair pair {};
        const bool splits = serie::toPair(c.value, pair);
        EXPECT_EQ(splits, c.splits) << c.name;
        if (splits) {
            EXPECT_TRUE(serie::identical(serie::fromPair(pair), c.value)) << c.name;
        }
    }
}

} // namespace
