// The chart's axes: where their ticks go and what they read, in the user's
// decimal separator.
//
//   linearScale(0, 1, ',')          -> 0 "0", 0.2 "0,2", ..., 1 "1"
//   linearScale(1, 50, '.', true)   -> 0 "0", 10 "10", ..., 50 "50"
//   verticalScale(2, 2^52, 2, '.')  -> logarithmic: "0", "1E5", "1E10", "1E15"
//   verticalScale(-1e9, 1e9, -1.5, '.') -> logarithmic, two decades a tick:
//                                      "-1E8", "-1E6", "-1E4", "-100", "0", "100", ... "1E8"
//   verticalScale(1e-300, 1e-300, 1e-300, ',') -> linear: "4,00E-301" ... "1,60E-300"
//
// The vertical axis stays linear while the sums keep within three orders of
// magnitude of the first step's (or of 1, where X is smaller), and turns
// logarithmic beyond: a signed one, sign(S) log10(1 + |S|), so that the
// sums of an X below -1, which swing between both signs as they grow, are
// all seen, and a zero still has its place.
#pragma once

#include <QString>

#include <vector>

namespace serie::window {

struct Tick {
    double at; // in the axis' own units (mapped, for the logarithmic one)
    QString label;
};

struct AxisScale {
    bool logarithmic = false;
    double least = 0; // the axis' range, in its own units
    double greatest = 1;
    std::vector<Tick> ticks;

    // A sum's place on the axis.
    double map(double value) const;
};

// About seven ticks, a step of 1, 2 or 5 times a power of ten, over a range
// widened to the ticks at its ends; `whole` keeps the step 1 or more.
AxisScale linearScale(double least, double greatest, char separator, bool whole = false);

// The vertical axis for sums from `least` to `greatest`, `first` being S_1.
AxisScale verticalScale(double least, double greatest, double first, char separator);

// `value` in at most `decimals` decimals (trailing zeros dropped) with
// `separator`; from 10^15 on and below 10^-12 in exponent form, "1,00E15".
QString numberText(double value, int decimals, char separator);

// The shortest text that reads back as `value`, with `separator`:
// shortestText(-0.9, ',') -> "-0,9", shortestText(1e300, '.') -> "1e+300".
QString shortestText(double value, char separator);

} // namespace serie::window
