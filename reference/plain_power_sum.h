// The series the plain way, one term after another: step i adds X^i to the
// running sum, and the text gains "<X's text>^i". No shortcut of the core
// (blocks, the tail of a converged sum, the text written in pieces) is taken
// here, so the core's fast paths must come out with the same bits. Header-only
// and free of MPFR, so that the benchmarks may use it on every processor.
//
//   plainSeriesText("2.50", 1, 3) -> "2.50^1 + 2.50^2 + 2.50^3"
//   plainSeriesText("2.50", 3, 4) -> " + 2.50^3 + 2.50^4"
//   plainSeries(3, "2.50", 2.5^i, step)  -> { "2.50^1 + 2.50^2 + 2.50^3", 24.375, 0 }
//   plainSeries(1030, "2.00", 2^i, step) -> overflowStep 1023, the sum of the first 1022 terms,
//                                           the text of the first 1023
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace serie::reference {

// step(sum, power(i)) for i = 1..n, each sum handed to `onSum`, which returns
// false to stop there. Returns the last sum.
template <class Power, class Step, class OnSum>
double plainLoop(std::uint32_t n, Power power, Step step, OnSum onSum)
{
    double sum = 0.0;
    for (std::uint64_t i = 1; i <= n; ++i) {
        sum = step(sum, power(static_cast<std::uint32_t>(i)));
        if (!onSum(sum))
            break;
    }
    return sum;
}

// The core's order of products and sums, for any extended type E: the
// squares X, X^2, X^4, ..., each power their product over the set bits of i,
// lowest first, from 1; each sum step rounded to double.
template <class E, class Multiply, class Add, class ToDouble, class OnSum>
double plainSumOfPowers(
    double x, std::uint32_t n, Multiply multiply, Add add, ToDouble toDouble, OnSum onSum)
{
    std::array<E, 31> squares;
    squares[0] = E(x);
    for (std::size_t j = 1; j < squares.size(); ++j)
        squares[j] = multiply(squares[j - 1], squares[j - 1]);
    const auto power = [&](std::uint32_t i) {
        E term = E(1.0);
        for (auto k = i, j = 0u; k != 0; k >>= 1, ++j) {
            if (k & 1u)
                term = multiply(term, squares[j]);
        }
        return term;
    };
    const auto step = [&](double sum, const E& term) { return toDouble(add(E(sum), term)); };
    return plainLoop(n, power, step, onSum);
}

// The text of the terms `first` to `last`, each appended in turn, as the
// series has them: " + " before every term but its first. `base` is X's
// two-decimal text.
inline std::string plainSeriesText(std::string_view base, std::int64_t first, std::int64_t last)
{
    std::string text;
    for (std::int64_t i = first; i <= last; ++i) {
        if (i > 1)
            text += " + ";
        text += base;
        text += '^';
        text += std::to_string(i);
    }
    return text;
}

struct PlainSeries {
    std::string text; // every term up to the last step taken, the failing one included
    double sum = 0.0; // the last sum within the double range
    std::uint32_t overflowStep = 0; // the first step whose sum is beyond double; 0: none
};

// The whole series with the given power(i) of X and sum step(sum, term),
// which gives an infinite or NaN sum where the double range is left.
template <class Power, class Step>
PlainSeries plainSeries(std::uint32_t n, std::string_view base, Power power, Step step)
{
    PlainSeries result;
    std::uint32_t steps = 0;
    plainLoop(n, power, step, [&](double sum) {
        ++steps;
        if (!std::isfinite(sum)) {
            result.overflowStep = steps;
            return false;
        }
        result.sum = sum;
        return true;
    });
    result.text = plainSeriesText(base, 1, steps);
    return result;
}

} // namespace serie::reference
