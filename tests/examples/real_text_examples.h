// Worked examples of the real text: the text, the separator, and the double
// it reads as (the sign of a zero counts), or none where the real warning is
// given. The core and its reference model are both held to every row.
#pragma once

#include <cfloat>
#include <optional>
#include <ostream>
#include <string>

namespace serie::examples {

struct RealExample {
    const char* name;
    std::string text;
    char separator;
    std::optional<double> value; // nullopt: the real warning
};

inline std::ostream& operator<<(std::ostream& out, const RealExample& e)
{
    return out << e.name << " [" << e.text << "]";
}

inline constexpr auto kRealWarning = std::nullopt;

// clang-format off
inline const RealExample kRealForms[] = {
    { "Plain", "3.14", '.', 3.14 },
    { "BlankAround", " -2.5 ", '.', -2.5 },
    { "BlanksAround", "  -2.5 ", '.', -2.5 },
    { "NoIntegerDigits", "+.5", '.', 0.5 },
    { "NoFractionDigits", "5.", '.', 5.0 },
    { "SeparatorAlone", ".", '.', 0.0 },
    { "MinusZero", "-0", '.', -0.0 },
    { "MinusSeparator", "-.", '.', -0.0 },
    { "Exponent", "1e5", '.', 1e5 },
    { "ExponentSigned", "1E+05", '.', 1e5 },
    { "ExponentLeadingZeros", "1E0005", '.', 1e5 },
    { "ExponentEmpty", "1E", '.', 1.0 },
    { "ExponentSignOnly", "1e+", '.', 1.0 },
    { "ExponentMinusOnly", "2.5e-", '.', 2.5 },
    { "CommaSeparator", "1,5", ',', 1.5 },
    { "CommaSeparatorRejectsPoint", "1.5", ',', kRealWarning },
    { "PointSeparatorRejectsComma", "1,5", '.', kRealWarning },
    { "ThousandsSeparator", "1,000.5", '.', kRealWarning },
    { "BlankBeforeExponent", "1 E5", '.', kRealWarning },
    { "BlankInExponent", "1E 5", '.', kRealWarning },
    { "BlankAfterSign", "- 5", '.', kRealWarning },
    { "TwoSigns", "+-5", '.', kRealWarning },
    { "TwoMinus", "--5", '.', kRealWarning },
    { "TabIsNoBlank", "\t5", '.', kRealWarning },
    { "TabIsNoBlankBeforeOne", "\t1", '.', kRealWarning },
    { "TrailingTab", "5\t", '.', kRealWarning },
    { "Infinity", "INF", '.', kRealWarning },
    { "NotANumber", "NAN", '.', kRealWarning },
    { "Hexadecimal", "0x10", '.', kRealWarning },
    { "DollarHex", "$10", '.', kRealWarning },
    { "ExponentWithoutMantissa", "E5", '.', kRealWarning },
    { "Empty", "", '.', kRealWarning },
    { "BlankOnly", " ", '.', kRealWarning },
    { "BlanksOnly", "   ", '.', kRealWarning },
    { "SignOnly", "-", '.', kRealWarning },
    { "TwoSeparators", "1.2.3", '.', kRealWarning },
    { "EmbeddedNul", std::string("1\0", 2), '.', kRealWarning },
};
// clang-format on

// 2^-1075 exactly, half the smallest subnormal, written out in digits.
#define SERIE_HALF_SMALLEST_SUBNORMAL                                                              \
    "247032822920623272088284396434110686182529901307162382212792841250337753635104375932649918"   \
    "180817996189898282347722858865463328355177969898199387398005390939063150356595155702263922"   \
    "908583924491051844359318028499365361525003193704576782492193656236698636584807570015857692"   \
    "699037063119282795585513329278343384093519780155312465972635795746227664652728272200563740"   \
    "064854999770965994704540208281662262378573934507363390079677619305775067401763246736009689"   \
    "513405355374585166611342237666786041621596804619144672918403005300575308490487653917113865"   \
    "916462395249126236538818796362393732804238910186723484976682350898633885879256283027559956"   \
    "575244555072551893136908362547791869486679949683240497058210285131854513962138377228261454"   \
    "37693412532098591327667236328125"

// clang-format off
inline const RealExample kRealRange[] = {
    { "Large", "1E308", '.', 1e308 },
    { "RoundsDownToLargest", "1.7976931348623158E308", '.', DBL_MAX },
    { "RoundsUpBeyondLargest", "1.7976931348623159E308", '.', kRealWarning },
    { "BeyondDouble", "1E309", '.', kRealWarning },
    { "BeyondDoubleNegative", "-1E309", '.', kRealWarning },
    { "BeyondDouble500", "1E500", '.', kRealWarning },
    { "BeyondExtended", "1E4999", '.', kRealWarning },
    { "ZeroWithHugeExponent", "0E4999", '.', 0.0 },
    { "Subnormal", "1E-310", '.', 1e-310 },
    { "SmallestSubnormal", "4.9406564584124654E-324", '.', 4.9406564584124654E-324 },
    { "BelowHalfSmallestSubnormal", "2.4E-324", '.', 0.0 },
    // The tie goes to the even neighbour, zero; anything above it to the
    // smallest subnormal.
    { "HalfSmallestSubnormalGoesToEvenZero", SERIE_HALF_SMALLEST_SUBNORMAL "e-1075", '.', 0.0 },
    { "JustAboveHalfSmallestSubnormal", SERIE_HALF_SMALLEST_SUBNORMAL "1e-1076", '.',
        4.9406564584124654E-324 },
    { "NegativeHalfSmallestSubnormal", "-" SERIE_HALF_SMALLEST_SUBNORMAL "e-1075", '.', -0.0 },
    { "Underflow", "1E-400", '.', 0.0 },
    { "UnderflowNegative", "-1E-400", '.', -0.0 },
    { "UnderflowDeep", "1E-4999", '.', 0.0 },
    { "ExponentDigitAfter500", "1E5000", '.', kRealWarning },
    { "NegativeExponentDigitAfter500", "1E-5000", '.', kRealWarning },
    { "ExponentFiveDigits", "1E49999", '.', kRealWarning },
    { "ExponentStopsAt500", "1E0500", '.', kRealWarning },
};
// clang-format on

#undef SERIE_HALF_SMALLEST_SUBNORMAL

// Correct rounding: ties in the decimal text go to the even double, and the
// hard cases of extended-then-double evaluation come out right.
// clang-format off
inline const RealExample kRealRounding[] = {
    { "TieToEvenDown", "9007199254740993", '.', 9007199254740992.0 },
    { "TieToEvenUp", "9007199254740995", '.', 9007199254740996.0 },
    { "JustAboveTie", "9007199254740993.0000000000000000000001", '.', 9007199254740994.0 },
    { "HardCase", "7.595606E-25", '.', 7.595606E-25 },
    { "Tenth", "0.1", '.', 0.1 },
    { "NineteenNines", "0.9999999999999999999", '.', 1.0 },
};
// clang-format on

// Up to 19 digits times or over a power of ten up to 10^22: both exact in a
// double, so a conversion may take one multiplication or division, but only
// one that rounds once. Rounded first to the x87 unit's 64 bits and then to
// 53, each of these comes out one unit off.
// clang-format off
inline const RealExample kRealPowerOfTenRoundedOnce[] = {
    { "TimesTenToThe5", "7091431314788835E5", '.', 0x1.338ab4070797dp+69 },
    { "TimesTenToThe9", "1855043112857907E9", '.', 0x1.88d216b1d0a07p+80 },
    { "TimesTenToThe14", "7594654626333196E14", '.', 0x1.32bee369379b3p+99 },
    { "OverTenToThe8", "857147301539570E-8", '.', 0x1.0594a207e1f1fp+23 },
    { "OverTenToThe15", "5110884610873764E-15", '.', 0x1.4718bbc45547bp+2 },
    { "OverTenToThe22", "6855946122666764E-22", '.', 0x1.701367f0a9b05p-21 },
};
// clang-format on

} // namespace serie::examples
