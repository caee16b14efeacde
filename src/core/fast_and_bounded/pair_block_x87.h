// The steps of one block of the sum in the commonest case, every low power
// and every factor of the block kept as a pair, written for the x87 unit by
// hand where the extended format is long double.
//
// The compiler cannot keep the block's factors in the x87 registers across
// the loop, so its code loads each factor from its pair again for every
// term; here they are loaded once and stay on the register stack, and each
// term costs one multiplication per factor. The steps are those of sumBlock
// in sum_of_powers.h, product for product and rounding for rounding:
// X^low times the factors from the lowest bit's on, then addTermUnchecked.
#pragma once

#include "core/extended/extended.h"
#include "core/fast_and_bounded/extended_pair.h"

#include <cstddef>

#ifdef SERIE_EXTENDED_IS_LONG_DOUBLE
#define SERIE_HAS_X87_PAIR_BLOCK 1

namespace serie::detail {

// How each step's exact addition is waited for: guessed by the quick double
// addition, which seldom goes wrong unless the terms cancel against the sum
// (Quick); taken alone, each step waiting for the rounding of the one before
// and no branch to go wrong (Exact, for up to seven factors; more take
// Quick);
// or by stretches, each the way the last one's wrong guesses favour
// (Adaptive, the program's). All three give the same bits.
enum class PairLoop { Adaptive, Quick, Exact };

// The sum after the terms low[0] .. end[-1] (at least one), each multiplied
// by factors[0], factors[1], ... in turn. Unchecked, as addTermUnchecked.
double sumPairBlockX87(const ExtendedPair* low, const ExtendedPair* end,
    const ExtendedPair* factors, std::size_t factorCount, double sum,
    PairLoop loop = PairLoop::Adaptive) noexcept;

} // namespace serie::detail

#endif
