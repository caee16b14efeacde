// Worked examples of the two-decimal text: a double, the decimal separator,
// and the text it is written as. The core and its reference model are both held to every row.
#pragma once

#include <cfloat>
#include <ostream>

namespace serie::examples {

struct TwoDecimalExample {
    const char* name;
    double value;
    char separator;
    const char* text;
};

inline std::ostream& operator<<(std::ostream& out, const TwoDecimalExample& e)
{
    return out << e.name;
}

// clang-format off
inline const TwoDecimalExample kTwoDecimalThirdDecimalTies[] = {
    { "EighthUp", 0.125, '.', "0.13" },
    { "ThreeEighthsUp", 0.375, '.', "0.38" },
    { "NegativeTieAwayFromZero", -0.125, '.', "-0.13" },
    { "SumTie", 24.375, '.', "24.38" },
    { "StoredBelowTie", 1.005, '.', "1.00" },
    { "StoredBelowTie2", 2.675, '.', "2.67" },
    { "StoredBelowTieNoCarry", 9.995, '.', "9.99" },
    { "StoredAboveTie", 0.005, '.', "0.01" },
    { "EighteenDigitsReachTie", 1000.005, '.', "1000.01" },
    { "TieAtSixteenDigitsGoesEven", 1e15 + 0.125, '.', "1000000000000000.12" },
    { "NoTieAtSixteenDigits", 1e15 + 0.375, '.', "1000000000000000.38" },
    { "TieAtEighteenthDigitEven", 1.000003814697265625, '.', "1.00" },
};
// clang-format on

// clang-format off
inline const TwoDecimalExample kTwoDecimalFixed[] = {
    { "TwoAndAHalf", 2.5, '.', "2.50" },
    { "Integer", 3.0, '.', "3.00" },
    { "Rounded", 123456.789, '.', "123456.79" },
    { "CarryIntoNewDigit", 9.999, '.', "10.00" },
    { "CarryThroughNines", 99.9951, '.', "100.00" },
    { "SmallNegativeIsUnsignedZero", -0.004, '.', "0.00" },
    { "MinusZero", -0.0, '.', "0.00" },
    { "Zero", 0.0, '.', "0.00" },
    { "SmallestSubnormal", 4.9406564584124654e-324, '.', "0.00" },
    { "JustBelowHalfCent", 0.00499999999999, '.', "0.00" },
    { "BelowThousandth", 0.0009, '.', "0.00" },
    { "Hundredth", 0.01, '.', "0.01" },
    { "LargestBelow1e18", 999999999999999872.0, '.', "999999999999999872.00" },
    { "Negative", -1.5, '.', "-1.50" },
};
// clang-format on

// clang-format off
inline const TwoDecimalExample kTwoDecimalExponentForm[] = {
    { "TenToEighteen", 1e18, '.', "1E18" },
    { "OneAndAHalf", 1.5e20, '.', "1.5E20" },
    { "Negative", -2.5e30, '.', "-2.5E30" },
    { "FifteenDigits", 1001001001001001000.0, '.', "1.001001001001E18" },
    { "LargestDouble", DBL_MAX, '.', "1.79769313486232E308" },
    { "LargestNegative", -DBL_MAX, '.', "-1.79769313486232E308" },
    { "CarryOutOfFirstDigit", 9.999999999999999e20, '.', "1E21" },
};
// clang-format on

// clang-format off
// The separator the user chose, in every form.
inline const TwoDecimalExample kTwoDecimalComma[] = {
    { "Tie", 24.375, ',', "24,38" },
    { "EighthUp", 0.125, ',', "0,13" },
    { "ExponentForm", -2.5e30, ',', "-2,5E30" },
};
// clang-format on

} // namespace serie::examples
