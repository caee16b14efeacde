/*
 * Turns the range of values an axis has to show into labelled ticks, and writes numbers with the
 * user's separator. verticalScale picks a linear or a signed logarithmic axis, and both take their
 * spacing from niceStep. Ticks come out in ascending order, placed in the axis' own units, so a
 * value has to go through AxisScale::map before it is plotted against them.
 */
#include "window/chart/chart_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace serie::window {
namespace {

constexpr int kMostTicks = 7;

double signedLog(double value) { return std::copysign(std::log10(1 + std::fabs(value)), value); }

// 1, 2 or 5 times a power of ten, the least that is at least `rough`.
double niceStep(double rough)
{
    // `rough` must be above 0, since its logarithm is taken. 0.17 has decade 0.1 and gives 0.2;
    // 8.17 has decade 1, exceeds 1, 2 and 5, and gives 10.
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : { 1.0, 2.0, 5.0 }) {
        if (factor * decade >= rough)
            return factor * decade;
    }
    return 10 * decade;
}

QString powerOfTenText(int exponent, bool negative)
{
    QString text = exponent < 4 ? QString::number(std::pow(10, exponent), 'f', 0)
                                : QStringLiteral("1E%1").arg(exponent);
    return negative ? QLatin1Char('-') + text : text;
}

// Ticks at 0 and at the powers of ten 10^0, 10^s, 10^2s, ... on each side
// that has sums, s the least of 1, 2, 5, 10, 20, ... that keeps them few;
// beyond s = 1 the ones at 1 and -1 would crowd the 0, and go.
AxisScale signedLogScale(double least, double greatest)
{
    AxisScale scale;
    scale.logarithmic = true;
    const double top = std::max(std::fabs(least), std::fabs(greatest));
    const int highest = std::max(0, static_cast<int>(std::floor(std::log10(top))));
    const int step = static_cast<int>(niceStep(std::max(1.0, highest / (kMostTicks - 1.0))));
    if (least < 0) {
        // Integer division rounds down to a multiple of the step: highest 9 with step 2 starts at
        // 8. Counting down on this side keeps the ticks ascending, on which front() and back()
        // below rely.
        for (int e = highest / step * step; e >= (step > 1 ? step : 0); e -= step)
            scale.ticks.push_back({ -signedLog(std::pow(10.0, e)), powerOfTenText(e, true) });
    }
    scale.ticks.push_back({ 0.0, QStringLiteral("0") });
    if (greatest > 0) {
        for (int e = step > 1 ? step : 0; e <= highest; e += step)
            scale.ticks.push_back({ signedLog(std::pow(10.0, e)), powerOfTenText(e, false) });
    }
    // The outer tick can fall short of the sums, as 1E8 does for 1e9, so the range reaches out to
    // the sums.
    scale.least = std::min(scale.ticks.front().at, signedLog(least));
    scale.greatest = std::max(scale.ticks.back().at, signedLog(greatest));
    return scale;
}

} // namespace

double AxisScale::map(double value) const { return logarithmic ? signedLog(value) : value; }

QString numberText(double value, int decimals, char separator)
{
    QString text;
    const double size = std::fabs(value);
    if (value == 0)
        text = QStringLiteral("0");
    else if (size >= 1e15 || size < 1e-12)
        text = QString::number(value, 'E', 2).replace(QLatin1String("E+"), QLatin1String("E"));
    else
        text = QString::number(value, 'f', std::max(decimals, 0));
    // Only a fraction may lose its zeros: 100 would shrink to 1.
    if (text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('E'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(separator));
}

QString shortestText(double value, char separator)
{
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return QString::fromLatin1(digits, end - digits)
        .replace(QLatin1Char('.'), QLatin1Char(separator));
}

AxisScale linearScale(double least, double greatest, char separator, bool whole)
{
    // Equal ends would hand niceStep a 0. A lone 4 becomes 2 to 6, a lone 0 becomes -1 to 1.
    if (!(greatest > least)) { // one value: a range around it
        const double pad = least == 0 ? 1 : std::fabs(least) / 2;
        least -= pad;
        greatest += pad;
    }
    double step = niceStep((greatest - least) / (kMostTicks - 1));
    if (whole)
        step = std::max(step, 1.0);
    AxisScale scale;
    const double first = std::floor(least / step);
    const double last = std::ceil(greatest / step);
    scale.least = first * step;
    scale.greatest = last * step;
    // Step 0.2 needs 1 decimal, 0.05 needs 2; step 10 gives -1, which numberText raises to 0.
    const int decimals = static_cast<int>(std::ceil(-std::log10(step)));
    // Multiplying, not adding up, keeps rounding errors from accumulating and puts the outer ticks
    // exactly on the range's ends.
    for (double i = first; i <= last; ++i)
        scale.ticks.push_back({ i * step, numberText(i * step, decimals, separator) });
    return scale;
}

AxisScale verticalScale(double least, double greatest, double first, char separator)
{
    const double top = std::max(std::fabs(least), std::fabs(greatest));
    if (top > 1000 * std::max(std::fabs(first), 1.0))
        return signedLogScale(least, greatest);
    return linearScale(least, greatest, separator);
}

} // namespace serie::window
