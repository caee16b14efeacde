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
// seldom happens, the exact one is taken.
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
    : [low] "+r"(low), [sum] "+x"(sum), [quick] "=&r"(quick), [at] "=&r"(at)                       \
    : [end] "r"(end), [factors] "r"(factors), [scratch] "r"(scratch), [rest] "r"(rest),            \
    [restEnd] "r"(restEnd)                                                                         \
    : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "memory", "cc"
#define SERIE_BLOCK(count)                                                                         \
    asm volatile(SERIE_LOAD_##count SERIE_LOAD_TERM SERIE_MULTIPLY_##count SERIE_ADD_TERM_AND_LOOP \
            SERIE_DROP_##count SERIE_OPERANDS)

double sumPairBlockX87(const ExtendedPair* low, const ExtendedPair* end,
    const ExtendedPair* factors, std::size_t factorCount, double sum) noexcept
{
    static_assert(sizeof(ExtendedPair) == 16);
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

} // namespace serie::detail

#endif
