// The core's order of products and sums written the plain way, for any
// extended type E: the squares X, X^2, X^4, ..., each power their product
// over the set bits of i, lowest first, from 1; each sum step rounded to
// double. Header-only and free of MPFR, so that the benchmarks may use it
// on every processor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace serie::reference {

// Hands each step's sum to `onSum`, which returns false to stop there.
// Returns the last sum.
template <class E, class Multiply, class Add, class ToDouble, class OnSum>
double plainSumOfPowers(
    double x, std::int32_t n, Multiply multiply, Add add, ToDouble toDouble, OnSum onSum)
{
    std::array<E, 31> squares;
    squares[0] = E(x);
    for (std::size_t j = 1; j < squares.size(); ++j)
        squares[j] = multiply(squares[j - 1], squares[j - 1]);
    double sum = 0.0;
    for (std::uint32_t i = 1; i <= static_cast<std::uint32_t>(n); ++i) {
        E term = E(1.0);
        for (std::uint32_t k = i, j = 0; k != 0; k >>= 1, ++j) {
            if (k & 1u)
                term = multiply(term, squares[j]);
        }
        sum = toDouble(add(E(sum), term));
        if (!onSum(sum))
            break;
    }
    return sum;
}

} // namespace serie::reference
