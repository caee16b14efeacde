// The overflow told from X and n alone against the exact pass, the sum's own
// steps: "never" must never overflow and "certain" always must, on both sides
// of the limit and at the very edges where the bound changes its answer.
#include "core/extended/extended.h"
#include "core/failure.h"
#include "core/fast_and_bounded/overflow_bound.h"
#include "core/fast_and_bounded/sum_of_powers.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <utility>

namespace {

using serie::Overflow;

constexpr std::uint32_t kLargestN = 2147483647;

const char* nameOf(Overflow overflow)
{
    switch (overflow) {
    case Overflow::Never:
        return "never";
    case Overflow::Certain:
        return "certain";
    case Overflow::Unknown:
        return "unknown";
    }
    return "?";
}

bool exactPassOverflows(double x, std::uint32_t n)
{
    try {
        serie::detail::sumOfPowers(x, n);
        return false;
    } catch (const serie::Failure& failure) {
        EXPECT_EQ(failure.kind(), serie::FailureKind::FloatingPointOverflow);
        return true;
    }
}

// The bound's answer, held to the exact pass where it claims to know.
Overflow decidedAndChecked(double x, std::uint32_t n)
{
    const Overflow decided = serie::overflowWithin(x, n);
    if (decided != Overflow::Unknown) {
        EXPECT_EQ(exactPassOverflows(x, n), decided == Overflow::Certain)
            << "X = " << x << " (bits " << std::bit_cast<std::uint64_t>(x) << "), n = " << n
            << ": the bound said " << nameOf(decided);
    }
    return decided;
}

struct BoundCase {
    const char* name;
    double x;
    std::uint32_t n;
    Overflow decided;
    bool overflows; // what the steps give
};

std::ostream& operator<<(std::ostream& out, const BoundCase& c) { return out << c.name; }

class OverflowBound : public testing::TestWithParam<BoundCase> { };

TEST_P(OverflowBound, AnswersAtOnceOutsideTheBandAndAgreesWithTheSteps)
{
    const BoundCase& c = GetParam();
    EXPECT_EQ(nameOf(serie::overflowWithin(c.x, c.n)), nameOf(c.decided));
    EXPECT_EQ(exactPassOverflows(c.x, c.n), c.overflows);
}

const double kBelowTwo = std::nextafter(2.0, 0.0);
const double kAboveTwo = std::nextafter(2.0, 3.0);

// clang-format off
INSTANTIATE_TEST_SUITE_P(BothSidesAndTheBand, OverflowBound,
    testing::Values(
        BoundCase { "TwoLastThatFits", 2.0, 1022, Overflow::Never, false },
        // 2^1024 - 2, 2^-54 of itself beyond the limit: only the steps tell.
        BoundCase { "TwoFirstThatFails", 2.0, 1023, Overflow::Unknown, true },
        BoundCase { "TwoOneMore", 2.0, 1024, Overflow::Certain, true },
        BoundCase { "BelowTwoAtTheLimit", kBelowTwo, 1023, Overflow::Unknown, false },
        BoundCase { "BelowTwoOneMore", kBelowTwo, 1024, Overflow::Certain, true },
        BoundCase { "AboveTwoBelowTheLimit", kAboveTwo, 1022, Overflow::Never, false },
        BoundCase { "AboveTwoAtTheLimit", kAboveTwo, 1023, Overflow::Unknown, true },
        BoundCase { "MinusTwoLastThatFits", -2.0, 1024, Overflow::Never, false },
        BoundCase { "MinusTwoFirstThatFails", -2.0, 1025, Overflow::Certain, true },
        BoundCase { "BeyondMinusTwoLastThatFits", -kAboveTwo, 1024, Overflow::Never, false },
        BoundCase { "BeyondMinusTwoFirstThatFails", -kAboveTwo, 1025, Overflow::Certain, true },
        BoundCase { "OneAndAHalfLastThatFits", 1.5, 1747, Overflow::Never, false },
        BoundCase { "OneAndAHalfFirstThatFails", 1.5, 1748, Overflow::Certain, true },
        BoundCase { "TenLastThatFits", 10.0, 308, Overflow::Never, false },
        BoundCase { "TenFirstThatFails", 10.0, 309, Overflow::Certain, true },
        BoundCase { "HugeOneStep", 1e308, 1, Overflow::Never, false },
        BoundCase { "HugeFirstThatFails", 1e308, 2, Overflow::Certain, true },
        // 2^-53 of itself below 2^1024: in the band, and one step fits.
        BoundCase { "LargestDoubleOneStep", -DBL_MAX, 1, Overflow::Unknown, false },
        BoundCase { "OneAndATenThousandthWholeRange", 1.0001, kLargestN, Overflow::Certain, true }),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// For a given n, the last |X| the bound calls "never" and the first it calls
// "certain", found by bisection over the doubles: the steps must agree at
// both, the tightest place the bound can be wrong. Between them lies the
// band, narrower than one step: one step more makes its first X certain, one
// step less its last X never, so an X needs the exact pass at one n at most.
void expectEdgesHold(double sign, std::uint32_t n)
{
    const auto x = [&](std::uint64_t bits) { return sign * std::bit_cast<double>(bits); };
    const auto rank = [](Overflow o) {
        return o == Overflow::Never ? 0 : o == Overflow::Unknown ? 1 : 2;
    };
    // The first |X| whose answer is not below `answer`, in the order never,
    // unknown, certain.
    const auto firstNotBelow = [&](int answer) {
        std::uint64_t low = std::bit_cast<std::uint64_t>(1.0);
        std::uint64_t high = std::bit_cast<std::uint64_t>(DBL_MAX);
        while (high - low > 1) {
            const std::uint64_t middle = low + (high - low) / 2;
            (rank(serie::overflowWithin(x(middle), n)) >= answer ? high : low) = middle;
        }
        return high;
    };
    const std::uint64_t band = firstNotBelow(1);
    const std::uint64_t certain = firstNotBelow(2);
    ASSERT_LE(band, certain);
    EXPECT_EQ(decidedAndChecked(x(band - 1), n), Overflow::Never) << "n = " << n;
    EXPECT_EQ(decidedAndChecked(x(certain), n), Overflow::Certain) << "n = " << n;
    if (n < kLargestN) { // beyond it, n + 1 is no count of terms
        EXPECT_EQ(decidedAndChecked(x(band), n + 1), Overflow::Certain) << "n = " << n;
        EXPECT_EQ(decidedAndChecked(x(certain - 1), n - 1), Overflow::Never) << "n = " << n;
    }
    if (certain - band <= 4) {
        for (std::uint64_t bits = band; bits < certain; ++bits)
            EXPECT_EQ(decidedAndChecked(x(bits), n), Overflow::Unknown) << "n = " << n;
    }
}

// The command's long examples, far from the limit: answered at once, so the
// first bytes leave at once (the exact passes, of 10^9 steps and more, are
// left out here: the bound's edges above are where it could be wrong).
TEST(OverflowBound, FarBelowTheLimitAtLargeN)
{
    for (const auto& [x, n] : { std::pair { 1.0000001, 1000000000u }, { -1.0000001, 1000000000u },
             { 1.0000001, kLargestN / 4 }, { 1.0, kLargestN }, { -1.0, kLargestN },
             { 0.9999999, kLargestN }, { -0.5, kLargestN } })
        EXPECT_EQ(nameOf(serie::overflowWithin(x, n)), nameOf(Overflow::Never)) << x << ", " << n;
}

TEST(OverflowBoundEdges, HoldForPositiveX)
{
    for (const std::uint32_t n : { 2u, 3u, 10u, 1023u, 1748u, 100000u, 1000000u })
        expectEdgesHold(1.0, n);
}

TEST(OverflowBoundEdges, HoldForNegativeX)
{
    for (const std::uint32_t n : { 2u, 3u, 10u, 1024u, 1025u, 100001u, 1000000u })
        expectEdgesHold(-1.0, n);
}

// X just above 1 at the largest n: 2^31 steps for each of the two exact
// passes, several seconds each with the x87 unit's long double. The
// portable type is held to the x87 unit's bits by its own tests, and the
// bound is the same code there, so the two passes run where long double is
// the extended type.
TEST(OverflowBoundEdges, HoldJustAboveOneAtTheLargestN)
{
#ifdef SERIE_EXTENDED_IS_LONG_DOUBLE
    expectEdgesHold(1.0, kLargestN);
#else
    GTEST_SKIP() << "two exact passes of 2^31 steps each: run where long double is the x87 format";
#endif
}

// Random X beyond 1 in magnitude, each at the n where the bound stops saying
// "never", one step before and one after.
TEST(OverflowBoundEdges, RandomCasesAgreeWithTheSteps)
{
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> exponent(-2.3, 1.0);
    std::bernoulli_distribution negative(0.5);
    for (int k = 0; k < 40; ++k) {
        const double x = (1 + std::pow(10.0, exponent(random))) * (negative(random) ? -1 : 1);
        std::uint32_t low = 0; // never
        std::uint32_t high = kLargestN; // not never
        ASSERT_NE(serie::overflowWithin(x, high), Overflow::Never) << x;
        while (high - low > 1) {
            const std::uint32_t middle = low + (high - low) / 2;
            (serie::overflowWithin(x, middle) == Overflow::Never ? low : high) = middle;
        }
        for (const std::uint32_t n : { high - 1, high, high + 1 })
            decidedAndChecked(x, n);
    }
}

} // namespace
