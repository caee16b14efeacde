// Bulk comparison with the x87 unit on random operands, fixed seeds. Operands
// are drawn so that the rare cases come often: significands with long runs
// of zeros or ones (ties and carries), exponents near the subnormal and the
// overflow boundaries of the result, and exponent differences that make sums
// cancel or shift one operand out entirely.
//
// Where there is no x87 unit (aarch64), the comparisons that need none still
// run: sums and products that fit 64 bits exactly must give what the double
// unit gives for them.
#include "extended_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace serie::test {
namespace {

constexpr int kBias = SoftExtended::kExponentBias;
constexpr int kMaxFiniteField = SoftExtended::kMaxExponentField - 1;
constexpr std::uint64_t kSeeds[] = { 1, 20261215, 0x9E3779B97F4A7C15 };

class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed)
        : rng_(seed)
    {
    }

    std::uint64_t bits() { return rng_(); }
    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool coin() { return (rng_() & 1) != 0; }

    // A normalised significand in one of the shapes that stress rounding.
    std::uint64_t significand()
    {
        const std::uint64_t r = bits();
        switch (below(5)) {
        case 0:
            return r | SoftExtended::kIntegerBit;
        case 1: // few significant bits: exact products, ties at 65 bits
            return (r | SoftExtended::kIntegerBit) & ~((std::uint64_t { 1 } << below(64)) - 1);
        case 2: // a one, then zeros, then a random tail
            return SoftExtended::kIntegerBit | (r >> between(1, 63));
        case 3: // ones, then a random tail
            return kAllOnes ^ (r >> between(1, 63));
        default: // two or three bits set
            return SoftExtended::kIntegerBit | (std::uint64_t { 1 } << below(63))
                | (coin() ? std::uint64_t { 1 } << below(63) : 0);
        }
    }

    // A finite value with the given exponent field; field 0 makes a
    // subnormal (or, rarely, a zero) of random size.
    SoftExtended withField(int field)
    {
        field = std::clamp(field, 0, kMaxFiniteField);
        std::uint64_t sig = significand();
        if (field == 0) {
            // A shift by the full width is undefined; 64 stands for "no bits left".
            const int shift = between(1, 64);
            sig = shift == 64 ? 0 : sig >> shift;
        }
        if (below(64) == 0)
            return SoftExtended::fromFields(coin(), 0, 0);
        return SoftExtended::fromFields(coin(), static_cast<std::uint16_t>(field), sig);
    }

    int anyField()
    {
        switch (below(4)) {
        case 0:
            return between(0, kMaxFiniteField);
        case 1:
            return between(kBias - 100, kBias + 100);
        case 2:
            return between(0, 80);
        default:
            return between(kMaxFiniteField - 80, kMaxFiniteField);
        }
    }

    // Two operands whose product lands near a chosen exponent: ordinary,
    // near the subnormal range, or near overflow.
    std::pair<SoftExtended, SoftExtended> productOperands()
    {
        const int fa = anyField();
        int target;
        switch (below(4)) {
        case 0:
            target = between(-70, 3);
            break;
        case 1:
            target = between(kMaxFiniteField - 2, kMaxFiniteField + 2);
            break;
        case 2:
            target = between(kBias - 64, kBias + 64);
            break;
        default:
            return { withField(fa), withField(anyField()) };
        }
        return { withField(fa), withField(target - fa + kBias + between(-2, 2)) };
    }

    // Two operands a shifted distance apart: cancelling, overlapping,
    // just beyond the 64 bits, or far beyond.
    std::pair<SoftExtended, SoftExtended> sumOperands()
    {
        const int fa = anyField();
        int distance;
        switch (below(4)) {
        case 0:
            distance = between(0, 2);
            break;
        case 1:
            distance = between(0, 70);
            break;
        case 2:
            distance = between(60, 140);
            break;
        default:
            distance = between(0, kMaxFiniteField);
            break;
        }
        const SoftExtended a = withField(fa);
        if (below(8) == 0) {
            // The same magnitude but for a few units in the last place.
            std::uint64_t sig = a.significand() + static_cast<std::uint64_t>(between(-3, 3));
            if (a.exponentField() != 0)
                sig |= SoftExtended::kIntegerBit;
            else
                sig &= ~SoftExtended::kIntegerBit; // no pseudo-denormals
            return { a, SoftExtended::fromFields(coin(), a.exponentField(), sig) };
        }
        return { a, withField(fa - distance) };
    }

    // A value near the double range's edges, or anywhere.
    SoftExtended toDoubleOperand()
    {
        int unbiased;
        switch (below(4)) {
        case 0:
            unbiased = between(-1022 - 70, -1020);
            break;
        case 1:
            unbiased = between(1020, 1025);
            break;
        case 2:
            unbiased = between(-200, 200);
            break;
        default:
            return withField(anyField());
        }
        SoftExtended x = withField(kBias + unbiased);
        if (coin()) {
            // A tie, or nearly, at the double's last place.
            const std::uint64_t sig = (x.significand() & ~std::uint64_t { 0x7FF }) | 0x400
                | static_cast<std::uint64_t>(below(3)) >> 1;
            x = SoftExtended::fromFields(x.negative(), x.exponentField(), sig);
        }
        return x;
    }

    double anyDouble()
    {
        double x = std::bit_cast<double>(bits());
        return std::isnan(x) ? 0.0 : x;
    }

private:
    std::mt19937_64 rng_;
};

// Collects the first few failures with their operands.
class Mismatches {
public:
    void add(const std::string& text)
    {
        if (count_++ < 8)
            report_ += "\n  " + text;
    }
    bool none() const { return count_ == 0; }
    std::string report() const
    {
        return std::to_string(count_) + " mismatches, the first:" + report_;
    }

private:
    long count_ = 0;
    std::string report_;
};

constexpr int kRounds = 1'000'000;

#ifdef SERIE_TEST_HAS_X87

TEST(SoftExtendedAgainstX87, Products)
{
    for (std::uint64_t seed : kSeeds) {
        OperandSource source(seed);
        Mismatches mismatches;
        for (int i = 0; i < kRounds; ++i) {
            const auto [a, b] = source.productOperands();
            const SoftExtended got = multiply(a, b);
            const SoftExtended want = x87Multiply(a, b);
            if (!(encoding(got) == encoding(want)))
                mismatches.add(describe(a) + " x " + describe(b) + " gave " + describe(got)
                    + ", x87 " + describe(want));
        }
        EXPECT_TRUE(mismatches.none()) << "seed " << seed << ": " << mismatches.report();
    }
}

TEST(SoftExtendedAgainstX87, Sums)
{
    for (std::uint64_t seed : kSeeds) {
        OperandSource source(seed);
        Mismatches mismatches;
        for (int i = 0; i < kRounds; ++i) {
            const auto [a, b] = source.sumOperands();
            const SoftExtended got = add(a, b);
            const SoftExtended want = x87Add(a, b);
            if (!(encoding(got) == encoding(want)))
                mismatches.add(describe(a) + " + " + describe(b) + " gave " + describe(got)
                    + ", x87 " + describe(want));
        }
        EXPECT_TRUE(mismatches.none()) << "seed " << seed << ": " << mismatches.report();
    }
}

TEST(SoftExtendedAgainstX87, RoundingToDouble)
{
    for (std::uint64_t seed : kSeeds) {
        OperandSource source(seed);
        Mismatches mismatches;
        for (int i = 0; i < kRounds; ++i) {
            const SoftExtended x = source.toDoubleOperand();
            const double got = extendedToDouble(x);
            const double want = x87ToDouble(x);
            if (doubleBits(got) != doubleBits(want))
                mismatches.add(describe(x) + " gave " + describe(got) + ", x87 " + describe(want));
        }
        EXPECT_TRUE(mismatches.none()) << "seed " << seed << ": " << mismatches.report();
    }
}

TEST(SoftExtendedAgainstX87, ConversionFromDouble)
{
    for (std::uint64_t seed : kSeeds) {
        OperandSource source(seed);
        Mismatches mismatches;
        for (int i = 0; i < kRounds; ++i) {
            const double d = source.anyDouble();
            const SoftExtended got(d);
            const SoftExtended want = x87FromDouble(d);
            if (!(encoding(got) == encoding(want)))
                mismatches.add(describe(d) + " gave " + describe(got) + ", x87 " + describe(want));
        }
        EXPECT_TRUE(mismatches.none()) << "seed " << seed << ": " << mismatches.report();
    }
}

#endif

// A double with at most `bits` significant bits, in a modest range, so
// that sums and products of two of them are exact in 64 bits.
double shortDouble(OperandSource& source, int bits, int exponentSpread)
{
    const auto sig = static_cast<double>(source.bits() >> (64 - bits));
    const double x = std::ldexp(sig, source.between(-exponentSpread, exponentSpread));
    return source.coin() ? -x : x;
}

// Needs no x87 unit: where the extended result is exact, rounding it to
// double must give the double unit's own correctly rounded result.
TEST(SoftExtendedAgainstDoubleUnit, ExactSumsAndProducts)
{
    for (std::uint64_t seed : kSeeds) {
        OperandSource source(seed);
        Mismatches mismatches;
        for (int i = 0; i < kRounds / 4; ++i) {
            const double a = shortDouble(source, 53, 400);
            // b's leading bit at most 10 places below a's: 64 bits hold the sum.
            const int lead = std::ilogb(a == 0 ? 1.0 : a);
            const double b
                = std::ldexp(shortDouble(source, 53, 0), lead - 52 - source.between(0, 10));
            const double sum = extendedToDouble(add(SoftExtended(a), SoftExtended(b)));
            if (doubleBits(sum) != doubleBits(a + b))
                mismatches.add(describe(a) + " + " + describe(b) + " gave " + describe(sum));

            const double c = shortDouble(source, 32, 500);
            const double d = shortDouble(source, 32, 500);
            const double product = extendedToDouble(multiply(SoftExtended(c), SoftExtended(d)));
            if (doubleBits(product) != doubleBits(c * d))
                mismatches.add(describe(c) + " x " + describe(d) + " gave " + describe(product));

            const double e = source.anyDouble();
            if (doubleBits(extendedToDouble(SoftExtended(e))) != doubleBits(e))
                mismatches.add(describe(e) + " did not come back from the extended format");
        }
        EXPECT_TRUE(mismatches.none()) << "seed " << seed << ": " << mismatches.report();
    }
}

} // namespace
} // namespace serie::test
