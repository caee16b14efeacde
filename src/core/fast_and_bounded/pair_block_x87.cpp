#include "core/fast_and_bounded/pair_block_x87.h"

#ifdef SERIE_HAS_X87_PAIR_BLOCK

#include <cstdint>

namespace serie::detail {

// Factor k onto the register stack: its pair's high double plus its low one,
// which is exact.
#define SERIE_LOAD_FACTOR(offset)                                                                  \
    "fldl " #offset "(%[factors])\n\tfaddl " #offset "+8(%[factors])\n\t"
// The term, X^low from its pair, at the top of the stack.
#define SERIE_LOAD_TERM "1:\n\tfldl (%[low])\n\tfaddl 8(%[low])\n\t"
// Times the factor `depth` registers below it; the first factor loaded lies
// deepest and is the lowest bit's, so it is taken first.
#define SERIE_MULTIPLY(depth) "fmul %%st(" #depth "), %%st\n\t"
// addTermUnchecked: the exact step (the previous sum plus the term in the
// extended format, rounded to double) decides; the quick double addition of
// the term rounded to double carries the sum on, and when the two differ, as
// seldom happens unless the terms cancel against the sum, the exact one is
// taken and counted in `misses`.
#define SERIE_ADD_TERM_AND_LOOP                                                                    \
    "movsd %[sum], (%[scratch])\n\t"                                                               \
    "fstl 8(%[scratch])\n\t"                                                                       \
    "faddl (%[scratch])\n\t"                                                                       \
    "fstpl 16(%[scratch])\n\t"                                                                     \
    "addsd 8(%[scratch]), %[sum]\n\t"                                                              \
    "movq %[sum], %[quick]\n\t"                                                                    \
    "cmpq 16(%[scratch]), %[quick]\n\t"                                                            \
    "jne 3f\n\t"                                                                                   \
    "2:\n\t"                                                                                       \
    "addq $16, %[low]\n\t"                                                                         \
    "cmpq %[low], %[end]\n\t"                                                                      \
    "jne 1b\n\t"                                                                                   \
    "jmp 4f\n\t"                                                                                   \
    "3:\n\t"                                                                                       \
    "movsd 16(%[scratch]), %[sum]\n\t"                                                             \
    "incq %[misses]\n\t"                                                                           \
    "jmp 2b\n\t"                                                                                   \
    "4:\n\t"
#define SERIE_DROP_FACTOR "fstp %%st(0)\n\t"
// Beyond seven factors, the ones from the seventh on, loaded for every term.
#define SERIE_MULTIPLY_REST                                                                        \
    "movq %[rest], %[at]\n\t"                                                                      \
    "5:\n\t"                                                                                       \
    "fldl (%[at])\n\t"                                                                             \
    "faddl 8(%[at])\n\t"                                                                           \
    "fmulp %%st, %%st(1)\n\t"                                                                      \
    "addq $16, %[at]\n\t"                                                                          \
    "cmpq %[at], %[restEnd]\n\t"                                                                   \
    "jne 5b\n\t"

#define SERIE_LOAD_0
#define SERIE_LOAD_1 SERIE_LOAD_FACTOR(0)
#define SERIE_LOAD_2 SERIE_LOAD_1 SERIE_LOAD_FACTOR(16)
#define SERIE_LOAD_3 SERIE_LOAD_2 SERIE_LOAD_FACTOR(32)
#define SERIE_LOAD_4 SERIE_LOAD_3 SERIE_LOAD_FACTOR(48)
#define SERIE_LOAD_5 SERIE_LOAD_4 SERIE_LOAD_FACTOR(64)
#define SERIE_LOAD_6 SERIE_LOAD_5 SERIE_LOAD_FACTOR(80)
#define SERIE_LOAD_7 SERIE_LOAD_6 SERIE_LOAD_FACTOR(96)
#define SERIE_MULTIPLY_0
#define SERIE_MULTIPLY_1 SERIE_MULTIPLY(1)
#define SERIE_MULTIPLY_2 SERIE_MULTIPLY(2) SERIE_MULTIPLY_1
#define SERIE_MULTIPLY_3 SERIE_MULTIPLY(3) SERIE_MULTIPLY_2
#define SERIE_MULTIPLY_4 SERIE_MULTIPLY(4) SERIE_MULTIPLY_3
#define SERIE_MULTIPLY_5 SERIE_MULTIPLY(5) SERIE_MULTIPLY_4
#define SERIE_MULTIPLY_6 SERIE_MULTIPLY(6) SERIE_MULTIPLY_5
#define SERIE_MULTIPLY_7 SERIE_MULTIPLY(7) SERIE_MULTIPLY_6
#define SERIE_DROP_0
#define SERIE_DROP_1 SERIE_DROP_FACTOR
#define SERIE_DROP_2 SERIE_DROP_1 SERIE_DROP_FACTOR
#define SERIE_DROP_3 SERIE_DROP_2 SERIE_DROP_FACTOR
#define SERIE_DROP_4 SERIE_DROP_3 SERIE_DROP_FACTOR
#define SERIE_DROP_5 SERIE_DROP_4 SERIE_DROP_FACTOR
#define SERIE_DROP_6 SERIE_DROP_5 SERIE_DROP_FACTOR
#define SERIE_DROP_7 SERIE_DROP_6 SERIE_DROP_FACTOR

#define SERIE_OPERANDS                                                                             \
    : [low] "+r"(low), [sum] "+x"(sum), [quick] "=&r"(quick), [at] "=&r"(at),                      \
    [misses] "+r"(misses)                                                                          \
    : [end] "r"(end), [factors] "r"(factors), [scratch] "r"(scratch), [rest] "r"(rest),            \
    [restEnd] "r"(restEnd)                                                                         \
    : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "memory", "cc"
#define SERIE_BLOCK(count)                                                                         \
    asm volatile(SERIE_LOAD_##count SERIE_LOAD_TERM SERIE_MULTIPLY_##count SERIE_ADD_TERM_AND_LOOP \
            SERIE_DROP_##count SERIE_OPERANDS)

// The exact step alone, with no quick addition to guess it: the term plus
// the sum, read from where the step before stored it, in the extended
// format, rounded to double by that store. Each step waits for the store of
// the one before, but no branch can go wrong.
#define SERIE_EXACT_STEP_AND_LOOP                                                                  \
    "faddl (%[scratch])\n\t"                                                                       \
    "fstpl (%[scratch])\n\t"                                                                       \
    "addq $16, %[low]\n\t"                                                                         \
    "cmpq %[low], %[end]\n\t"                                                                      \
    "jne 1b\n\t"
#define SERIE_EXACT_BLOCK(count)                                                                   \
    asm volatile(                                                                                  \
        SERIE_LOAD_##count SERIE_LOAD_TERM SERIE_MULTIPLY_##count SERIE_EXACT_STEP_AND_LOOP        \
            SERIE_DROP_##count                                                                     \
        : [low] "+r"(low)                                                                          \
        : [end] "r"(end), [factors] "r"(factors), [scratch] "r"(scratch)                           \
        : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "memory", "cc")

namespace {

// The quick addition guessing each step, checked by the exact one; `misses`
// counts the steps where the guess was wrong and the exact one was taken.
double quickLoop(const ExtendedPair* low, const ExtendedPair* end, const ExtendedPair* factors,
    std::size_t factorCount, double sum, std::uint64_t& misses) noexcept
{
    double scratch[3];
    std::uint64_t quick;
    const ExtendedPair* at;
    // Beyond seven factors the first six stay in registers, leaving room for
    // the term and one more factor, and the rest are loaded for every term.
    const ExtendedPair* rest = factors + 6;
    const ExtendedPair* restEnd = factors + factorCount;
    switch (factorCount) {
    case 0:
        SERIE_BLOCK(0);
        break;
    case 1:
        SERIE_BLOCK(1);
        break;
    case 2:
        SERIE_BLOCK(2);
        break;
    case 3:
        SERIE_BLOCK(3);
        break;
    case 4:
        SERIE_BLOCK(4);
        break;
    case 5:
        SERIE_BLOCK(5);
        break;
    case 6:
        SERIE_BLOCK(6);
        break;
    case 7:
        SERIE_BLOCK(7);
        break;
    default:
        asm volatile(SERIE_LOAD_6 SERIE_LOAD_TERM SERIE_MULTIPLY_6 SERIE_MULTIPLY_REST
                SERIE_ADD_TERM_AND_LOOP SERIE_DROP_6 SERIE_OPERANDS);
        break;
    }
    return sum;
}

// The exact step alone, for up to kMostExactFactors factors, which stay in
// registers beside the term.
constexpr std::size_t kMostExactFactors = 7;

double exactLoop(const ExtendedPair* low, const ExtendedPair* end, const ExtendedPair* factors,
    std::size_t factorCount, double sum) noexcept
{
    double scratch[1] = { sum };
    switch (factorCount) {
    case 0:
        SERIE_EXACT_BLOCK(0);
        break;
    case 1:
        SERIE_EXACT_BLOCK(1);
        break;
    case 2:
        SERIE_EXACT_BLOCK(2);
        break;
    case 3:
        SERIE_EXACT_BLOCK(3);
        break;
    case 4:
        SERIE_EXACT_BLOCK(4);
        break;
    case 5:
        SERIE_EXACT_BLOCK(5);
        break;
    case 6:
        SERIE_EXACT_BLOCK(6);
        break;
    default:
        SERIE_EXACT_BLOCK(7);
        break;
    }
    return scratch[0];
}

// Steps are taken in stretches of kStretch terms. Measured on the processor
// of docs/benchmarks.md, a step of the quick loop costs about 2.3 ns and each
// wrong guess some 14 ns more in the branch gone wrong, while a step of the
// exact loop costs about 6 ns however the terms fall: past one wrong guess
// in four the exact loop is quicker. After a quick stretch with that many,
// the next kExactStretches stretches take the exact step alone; then the
// guesses are tried again, since terms that shrink stop cancelling.
constexpr std::ptrdiff_t kStretch = 1024;
constexpr std::uint64_t kManyMisses = kStretch / 4;
constexpr int kExactStretches = 16;

} // namespace

double sumPairBlockX87(const ExtendedPair* low, const ExtendedPair* end,
    const ExtendedPair* factors, std::size_t factorCount, double sum, PairLoop loop) noexcept
{
    static_assert(sizeof(ExtendedPair) == 16);
    if (loop == PairLoop::Exact && factorCount <= kMostExactFactors)
        return exactLoop(low, end, factors, factorCount, sum);
    std::uint64_t misses = 0;
    if (loop == PairLoop::Quick || factorCount > kMostExactFactors)
        return quickLoop(low, end, factors, factorCount, sum, misses);
    int exactLeft = 0;
    while (low != end) {
        const ExtendedPair* stretchEnd = end - low > kStretch ? low + kStretch : end;
        if (exactLeft > 0) {
            sum = exactLoop(low, stretchEnd, factors, factorCount, sum);
            --exactLeft;
        } else {
            misses = 0;
            sum = quickLoop(low, stretchEnd, factors, factorCount, sum, misses);
            if (misses > kManyMisses)
                exactLeft = kExactStretches;
        }
        low = stretchEnd;
    }
    return sum;
}

} // namespace serie::detail

#endif
