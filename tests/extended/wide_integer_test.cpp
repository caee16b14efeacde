// The 128-bit integer built from halves, which 32-bit targets compute the
// portable extended type with: tables worked out by hand (with exact integer
// arithmetic), random operands against a schoolbook product in 16-bit digits,
// and, where the compiler has unsigned __int128, every operation against it.
#include "core/extended/wide_integer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>

namespace serie {

// For gtest's messages: the two halves in hexadecimal.
void PrintTo(const Uint128Parts& x, std::ostream* out);

namespace test {
namespace {

constexpr std::uint64_t kAllOnes = ~std::uint64_t { 0 };
// Fixed seeds, so that a failing run can be repeated; each mismatch message names the seed it came
// from.
constexpr std::uint64_t kSeeds[] = { 1, 20261215, 0x9E3779B97F4A7C15 };
// Operand rows per seed, not per test: with three seeds, 600000 rows go through each random test
// when nothing differs.
constexpr int kRandomRows = 200000;

// Padded to sixteen digits so that the halves of two values line up in a message: 1 becomes
// 0x0000000000000001. The width holds for the next output only, so setw has to come after the
// "0x".
std::string hex(std::uint64_t x)
{
    std::ostringstream out;
    out << "0x" << std::hex << std::uppercase << std::setw(16) << std::setfill('0') << x;
    return out.str();
}

// Asks only for high() and low() of its argument. PrintTo at the end of the file prints through it
// too, so gtest's own output and the messages written here look the same.
template <class Wide> std::string describe(const Wide& x)
{
    return "{" + hex(x.high()) + ", " + hex(x.low()) + "}";
}

// One product with its exact result: a x b = high * 2^64 + low. For all ones squared, (2^64 - 1)^2
// = 2^128 - 2^65 + 1, which gives high = 2^64 - 2 and low = 1.
struct ProductRow {
    const char* name;
    std::uint64_t a;
    std::uint64_t b;
    std::uint64_t high;
    std::uint64_t low;
};

// Carries across the 32-bit quarters, all-ones operands, zero, powers of two,
// and the significand shapes of the extended format.
constexpr ProductRow kProducts[] = {
    // clang-format off
    { "Zero",                0,                  kAllOnes,           0,                  0 },
    { "ZeroByZero",          0,                  0,                  0,                  0 },
    { "OneByAllOnes",        1,                  kAllOnes,           0,                  kAllOnes },
    { "AllOnes",             kAllOnes,           kAllOnes,           0xFFFFFFFFFFFFFFFE, 0x0000000000000001 },
    { "LowQuartersAllOnes",  0x00000000FFFFFFFF, 0x00000000FFFFFFFF, 0,                  0xFFFFFFFE00000001 },
    { "HighQuartersAllOnes", 0xFFFFFFFF00000000, 0xFFFFFFFF00000000, 0xFFFFFFFE00000001, 0 },
    { "CrossQuarters",       0x00000000FFFFFFFF, 0xFFFFFFFF00000000, 0x00000000FFFFFFFE, 0x0000000100000000 },
    { "MiddleCarriesOne",    kAllOnes,           0x00000001FFFFFFFF, 0x00000001FFFFFFFE, 0xFFFFFFFE00000001 },
    { "MiddleCarriesTwo",    0x00000001FFFFFFFF, 0x00000001FFFFFFFF, 0x0000000000000003, 0xFFFFFFFC00000001 },
    { "TwoTo32Squared",      0x0000000100000000, 0x0000000100000000, 1,                  0 },
    { "TwoTo31ByTwoTo32",    0x0000000080000000, 0x0000000100000000, 0,                  0x8000000000000000 },
    { "TwoTo63ByTwo",        0x8000000000000000, 2,                  1,                  0 },
    { "TwoTo63Squared",      0x8000000000000000, 0x8000000000000000, 0x4000000000000000, 0 },
    { "OneByTwoTo63",        1,                  0x8000000000000000, 0,                  0x8000000000000000 },
    { "OnePlusLastBit",      0x8000000000000001, 0x8000000000000001, 0x4000000000000001, 0x0000000000000001 },
    { "OnePlusTwoToMinus32", 0x8000000080000000, 0x8000000080000000, 0x4000000080000000, 0x4000000000000000 },
    { "LargestSignificand",  kAllOnes,           0x8000000000000000, 0x7FFFFFFFFFFFFFFF, 0x8000000000000000 },
    // clang-format on
};

// a x b in sixteen-bit digits, least significant first: slow and plainly right.
Uint128Parts schoolbookProduct(std::uint64_t a, std::uint64_t b)
{
    // Sixteen-bit digits leave room in 32 bits for a whole step of the inner loop, so this product
    // needs no carry detection and shares no arithmetic with the code it judges.
    std::array<std::uint32_t, 4> da {}, db {};
    for (int i = 0; i < 4; ++i) {
        da[i] = static_cast<std::uint32_t>((a >> (16 * i)) & 0xFFFF);
        db[i] = static_cast<std::uint32_t>((b >> (16 * i)) & 0xFFFF);
    }
    std::array<std::uint32_t, 8> digits {};
    for (int i = 0; i < 4; ++i) {
        std::uint32_t carry = 0;
        for (int j = 0; j < 4; ++j) {
            // The largest case is 65535 + 65535 * 65535 + 65535 = 4294967295, exactly 2^32 - 1, so
            // the sum cannot wrap. Wider digits would break this.
            const std::uint32_t t = digits[i + j] + da[i] * db[j] + carry; // < 2^32
            digits[i + j] = t & 0xFFFF;
            carry = t >> 16;
        }
        // Assigned, not added: the rows before this one reached digit i + 3 at most, so digit i +
        // 4 is still zero here.
        digits[i + 4] = carry;
    }
    std::uint64_t high = 0, low = 0;
    // From the most significant digit down, both halves in one pass: digits 3 to 0 make the low
    // half, digits 7 to 4 the high half.
    for (int i = 3; i >= 0; --i) {
        low = (low << 16) | digits[i];
        high = (high << 16) | digits[i + 4];
    }
    return { high, low };
}

// Random operands with long runs of ones and zeros, where carries happen.
std::uint64_t operand(std::mt19937_64& rng)
{
    // Drawn before the choice of shape, so that three of the four shapes can be cut from the same
    // random word.
    const std::uint64_t r = rng();
    switch (rng() % 4) {
    case 0:
        return r;
    case 1: // ones above a random tail
        // The shift brings zeros in at the top and the exclusive or turns them into ones: a shift
        // by 8 gives at least eight leading ones. A shift by 0 gives the plain complement of r.
        return kAllOnes ^ (r >> (rng() % 64));
    case 2: // a random head above zeros
        // Clears as many low bits as the shift count says: for 4 the mask is ~0xF. For 0 the mask
        // is all ones and r stays whole.
        return r & ~((std::uint64_t { 1 } << (rng() % 64)) - 1);
    default: // one or two bits
        // The second bit is there half of the time, and may fall on the first, so the result has
        // one or two bits set and is never zero.
        return (std::uint64_t { 1 } << (rng() % 64))
            | (std::uint64_t { rng() % 2 } << (rng() % 64));
    }
}

// Each row is put to the product under test and also to the schoolbook product and, where there is
// one, the native type. A mistyped row therefore shows up as a disagreement with all of them, not
// as a fault of one.
TEST(WideIntegerProduct, Table)
{
    for (const ProductRow& row : kProducts) {
        // Both orders, because the halves of a and b take different parts in the cross products,
        // and rows such as MiddleCarriesOne have unequal operands.
        for (const auto& [a, b] : { std::pair { row.a, row.b }, std::pair { row.b, row.a } }) {
            const Uint128Parts p = Uint128Parts::product(a, b);
            EXPECT_EQ(p.high(), row.high) << row.name << ": " << hex(a) << " x " << hex(b);
            EXPECT_EQ(p.low(), row.low) << row.name << ": " << hex(a) << " x " << hex(b);
            const Uint128Parts s = schoolbookProduct(a, b);
            EXPECT_TRUE(s.high() == row.high && s.low() == row.low)
                << "the schoolbook product disagrees with the row " << row.name;
#ifdef SERIE_HAS_NATIVE_UINT128
            const Uint128Native n = Uint128Native::product(a, b);
            EXPECT_TRUE(n.high() == row.high && n.low() == row.low)
                << "unsigned __int128 disagrees with the row " << row.name;
#endif
        }
    }
}

// Ten mismatches end the run for a seed, so that a broken product does not print 200000 messages;
// the count starts anew with the next seed.
TEST(WideIntegerProduct, RandomAgainstSchoolbook)
{
    for (const std::uint64_t seed : kSeeds) {
        std::mt19937_64 rng(seed);
        int mismatches = 0;
        for (int i = 0; i < kRandomRows && mismatches < 10; ++i) {
            const std::uint64_t a = operand(rng), b = operand(rng);
            const Uint128Parts got = Uint128Parts::product(a, b);
            const Uint128Parts want = schoolbookProduct(a, b);
            if (got.high() != want.high() || got.low() != want.low()) {
                ++mismatches;
                ADD_FAILURE() << "seed " << seed << ": " << hex(a) << " x " << hex(b) << " gave "
                              << describe(got) << ", want " << describe(want);
            }
        }
    }
}

// The same count is used in both directions. Bits pushed past either end are lost, and zeros come
// in at the other: by 64, the left shift has x's low half on top and zero below.
struct ShiftRow {
    const char* name;
    Uint128Parts x;
    int count;
    Uint128Parts left;
    Uint128Parts right;
};

// Its highest and its lowest bit are both set, so that a shift by 127 still leaves one bit to see
// at the far end. The halves differ, so that a mix-up between them shows. By one to the left, the
// low half's top bit enters the high half, which ends in DF and not DE.
constexpr Uint128Parts kPattern { 0x8123456789ABCDEF, 0xFEDCBA9876543211 };

// Counts on either side of the boundary between the halves, and the ends.
const ShiftRow kShifts[] = {
    { "ByZero", kPattern, 0, kPattern, kPattern },
    { "ByOne", kPattern, 1, { 0x02468ACF13579BDF, 0xFDB97530ECA86422 },
        { 0x4091A2B3C4D5E6F7, 0xFF6E5D4C3B2A1908 } },
    { "ByThirtyTwo", kPattern, 32, { 0x89ABCDEFFEDCBA98, 0x7654321100000000 },
        { 0x0000000081234567, 0x89ABCDEFFEDCBA98 } },
    { "BySixtyThree", kPattern, 63, { 0xFF6E5D4C3B2A1908, 0x8000000000000000 },
        { 1, 0x02468ACF13579BDF } },
    { "BySixtyFour", kPattern, 64, { 0xFEDCBA9876543211, 0 }, { 0, 0x8123456789ABCDEF } },
    { "BySixtyFive", kPattern, 65, { 0xFDB97530ECA86422, 0 }, { 0, 0x4091A2B3C4D5E6F7 } },
    { "ByOneHundredTwentySeven", kPattern, 127, { 0x8000000000000000, 0 }, { 0, 1 } },
};

// Zero and 64 have rows of their own because shifting a 64-bit half by 64 is undefined in C++; an
// implementation from halves has to treat these counts apart.
TEST(WideIntegerShift, Table)
{
    for (const ShiftRow& row : kShifts) {
        EXPECT_EQ(row.x << row.count, row.left)
            << row.name << ": " << describe(row.x << row.count) << " << " << row.count;
        EXPECT_EQ(row.x >> row.count, row.right)
            << row.name << ": " << describe(row.x >> row.count) << " >> " << row.count;
    }
}

// Arithmetic is modulo 2^128 in both directions: the largest value plus one is zero, and zero
// minus one is all ones in both halves.
TEST(WideIntegerSum, CarriesAndBorrows)
{
    struct Row {
        const char* name;
        Uint128Parts a;
        Uint128Parts b;
        Uint128Parts sum;
        Uint128Parts difference;
    };
    // CarryIntoHigh and BorrowFromHigh cross the boundary between the halves; the two rows that
    // wrap leave the 128 bits altogether.
    const Row rows[] = {
        { "CarryIntoHigh", { 0, kAllOnes }, { 0, 1 }, { 1, 0 }, { 0, kAllOnes - 1 } },
        { "BorrowFromHigh", { 1, 0 }, { 0, 1 }, { 1, 1 }, { 0, kAllOnes } },
        { "WrapsAround", { kAllOnes, kAllOnes }, { 0, 1 }, { 0, 0 }, { kAllOnes, kAllOnes - 1 } },
        { "BelowZeroWraps", { 0, 0 }, { 0, 1 }, { 0, 1 }, { kAllOnes, kAllOnes } },
        { "NoCarry", { 5, 7 }, { 2, 3 }, { 7, 10 }, { 3, 4 } },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.a + row.b, row.sum) << row.name << ": " << describe(row.a + row.b);
        EXPECT_EQ(row.a - row.b, row.difference) << row.name << ": " << describe(row.a - row.b);
    }
}

// Zero has a defined answer, 128. When the high half is zero the count goes on in the low half, so
// { 0, 1 } gives 64 + 63 = 127. In the last row the highest set bit is bit 32 of the high half,
// hence 63 - 32 = 31.
TEST(WideIntegerLeadingZeros, Table)
{
    const std::pair<Uint128Parts, int> rows[] = {
        { { 0, 0 }, 128 },
        { { 0, 1 }, 127 },
        { { 0, kAllOnes }, 64 },
        { { 1, 0 }, 63 },
        { { 0x8000000000000000, 0 }, 0 },
        { { 0x0000000100000000, kAllOnes }, 31 },
    };
    for (const auto& [x, count] : rows) {
        EXPECT_EQ(x.countLeadingZeros(), count) << describe(x);
        // Only zero has 128 leading zeros, so the count column settles isZero() as well.
        EXPECT_EQ(x.isZero(), count == 128) << describe(x);
    }
}

#ifdef SERIE_HAS_NATIVE_UINT128

// Compared half by half, since the two operands are of different types.
bool same(const Uint128Parts& parts, const Uint128Native& native)
{
    return parts.high() == native.high() && parts.low() == native.low();
}

// Every operation of the halves against the compiler's own 128-bit integer.
TEST(WideIntegerAgainstNative, RandomOperations)
{
    for (const std::uint64_t seed : kSeeds) {
        std::mt19937_64 rng(seed);
        int mismatches = 0;
        // Reports the first ten mismatches of a seed. The loop looks at the count only between
        // rows, and one row makes six checks, so the count can pass ten within a row; the test
        // here keeps those silent.
        const auto check = [&](bool agree, const std::string& what) {
            if (!agree && ++mismatches <= 10)
                ADD_FAILURE() << "seed " << seed << ": " << what;
        };
        for (int i = 0; i < kRandomRows && mismatches < 10; ++i) {
            // The product takes a and b as two separate factors; the other operations take them as
            // the halves of x = { a, b } and y = { c, d }.
            const std::uint64_t a = operand(rng), b = operand(rng), c = operand(rng),
                                d = operand(rng);
            const std::string operands = hex(a) + ", " + hex(b) + ", " + hex(c) + ", " + hex(d);
            check(same(Uint128Parts::product(a, b), Uint128Native::product(a, b)),
                "product " + operands);
            const Uint128Parts x(a, b), y(c, d);
            const Uint128Native nx(a, b), ny(c, d);
            check(same(x + y, nx + ny), "sum " + operands);
            check(same(x - y, nx - ny), "difference " + operands);
            // From 0 to 127, the same range as the table of shifts; a count of 128 or more is not
            // tried.
            const int count = static_cast<int>(rng() % 128);
            check(same(x << count, nx << count),
                "left shift by " + std::to_string(count) + ", " + operands);
            check(same(x >> count, nx >> count),
                "right shift by " + std::to_string(count) + ", " + operands);
            // The shifted value is used because it spreads the leading zeros over the whole range:
            // from a count of 64 on, the high half is empty and the low half decides.
            const Uint128Parts shifted = x >> count;
            check(shifted.countLeadingZeros() == (nx >> count).countLeadingZeros(),
                "leading zeros " + describe(shifted));
        }
    }
}

#endif

} // namespace
} // namespace test

// In the namespace of Uint128Parts, not in test, because gtest finds it by argument-dependent
// lookup.
void PrintTo(const Uint128Parts& x, std::ostream* out) { *out << test::describe(x); }

} // namespace serie
