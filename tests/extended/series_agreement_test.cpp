// The whole calculation in the extended format the build selected, against
// the documented worked examples everywhere, and against the same running
// sums computed with the x87 unit where there is one.
#include "core/extended/extended.h"
#include "core/failure.h"
#include "core/series.h"
#include "extended_test_support.h"
#include "reference/plain_power_sum.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace serie::test {
namespace {

struct WorkedExample {
    double x;
    std::int32_t n;
    const char* result;
};

TEST(ExtendedSeries, WorkedExamples)
{
    const std::initializer_list<WorkedExample> rows = {
        { 2.5, 3, "F(X) = 24.38" },
        { 3, 1, "F(X) = 3.00" },
        { 2, 10, "F(X) = 2046.00" },
        { -1.5, 4, "F(X) = 2.44" },
        { -0.5, 3, "F(X) = -0.38" },
        { 0.5, 5, "F(X) = 0.97" },
        { 0, 3, "F(X) = 0.00" },
        { -1, 4, "F(X) = 0.00" },
        { -1, 5, "F(X) = -1.00" },
        { 0.999, 3, "F(X) = 2.99" },
        { 1.005, 2, "F(X) = 2.02" },
        { -0.001, 1, "F(X) = 0.00" },
        { 1000, 5, "F(X) = 1001001001001000.00" },
        { 1000, 6, "F(X) = 1.001001001001E18" },
    };
    for (const WorkedExample& row : rows)
        EXPECT_EQ(evaluateSeries(row.x, row.n, '.').result, row.result)
            << "X = " << row.x << ", n = " << row.n;
}

// The term 2^1024 lies beyond the double range but the sum it joins does
// not; one step later the sum overflows.
TEST(ExtendedSeries, TermBeyondDoubleRange)
{
    EXPECT_NO_THROW(evaluateSeries(-2, 1024, '.'));
    try {
        evaluateSeries(-2, 1025, '.');
        ADD_FAILURE() << "X = -2, n = 1025 did not overflow";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::FloatingPointOverflow);
    }
}

#ifdef SERIE_TEST_HAS_X87

// Every step's sum, stopping at the first whose double would be infinite.
template <class E, class Multiply, class Add, class ToDouble>
std::vector<double> runningSums(
    double x, std::int32_t n, Multiply multiply, Add add, ToDouble toDouble)
{
    std::vector<double> sums;
    serie::reference::plainSumOfPowers<E>(x, n, multiply, add, toDouble, [&sums](double sum) {
        sums.push_back(sum);
        return !std::isinf(sum);
    });
    return sums;
}

std::vector<double> x87Sums(double x, std::int32_t n)
{
    return runningSums<long double>(
        x, n, [](long double a, long double b) { return a * b; },
        [](long double a, long double b) { return a + b; },
        [](long double a) {
            // Stored, so that it is rounded to double even where doubles
            // carry excess precision (i386).
            const volatile double d = static_cast<double>(a);
            return d;
        });
}

std::vector<double> softSums(double x, std::int32_t n)
{
    return runningSums<SoftExtended>(
        x, n, [](SoftExtended a, SoftExtended b) { return multiply(a, b); },
        [](SoftExtended a, SoftExtended b) { return add(a, b); },
        [](SoftExtended a) { return extendedToDouble(a); });
}

// The first step at which two runs of sums differ, with both values.
std::optional<std::string> firstDifference(
    const std::vector<double>& got, const std::vector<double>& want)
{
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        if (i >= got.size() || i >= want.size())
            return "step " + std::to_string(i + 1) + ": one run ended";
        if (doubleBits(got[i]) != doubleBits(want[i]))
            return "step " + std::to_string(i + 1) + ": " + describe(got[i]) + " against x87 "
                + describe(want[i]);
    }
    return std::nullopt;
}

// Bases whose powers stay in range for long, cross the double range,
// sink into extended subnormals, or alternate in sign.
std::vector<double> bases(std::uint64_t seed, int count)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> xs = { 1.0, -1.0, 0.5, -0.5, 2.0, -2.0, -0.0, 0.999, 1.005, 1.0 + 0x1p-32,
        -(1.0 - 0x1p-53), 0x1p-1074, -0x1.8p-1000 };
    while (static_cast<int>(xs.size()) < count) {
        double x;
        switch (rng() % 4) {
        case 0:
            x = 1.0 + std::ldexp(unit(rng), -static_cast<int>(rng() % 50));
            break;
        case 1:
            x = 0.5 + 1.5 * unit(rng);
            break;
        case 2:
            x = std::ldexp(1.0 + unit(rng), -static_cast<int>(rng() % 1074));
            break;
        default:
            x = std::ldexp(1.0 + unit(rng), static_cast<int>(rng() % 1023));
            break;
        }
        xs.push_back((rng() & 1) != 0 ? -x : x);
    }
    return xs;
}

TEST(ExtendedSeries, SoftSumsMatchX87)
{
    for (double x : bases(7, 400)) {
        const auto difference = firstDifference(softSums(x, 3000), x87Sums(x, 3000));
        EXPECT_FALSE(difference) << "X = " << describe(x) << ", " << *difference;
    }
}

// What the core computes with the type this build selected, step by
// step, long runs included.
TEST(ExtendedSeries, CoreMatchesX87)
{
    struct Run {
        double x;
        std::int32_t n;
    };
    std::vector<Run> runs = { { 1.0, 1'000'000 }, { -1.0, 1'000'000 }, { 0.5, 1'000'000 },
        { 1.0 + 0x1p-40, 1'000'000 }, { -(1.0 - 0x1p-30), 1'000'000 }, { -2.0, 1025 } };
    for (double x : bases(11, 60))
        runs.push_back({ x, 5000 });
    for (const Run& run : runs) {
        const std::vector<double> want = x87Sums(run.x, run.n);
        if (std::isinf(want.back())) {
            try {
                evaluateSeries(run.x, run.n, '.');
                ADD_FAILURE() << "X = " << describe(run.x) << ", n = " << run.n
                              << " did not overflow";
            } catch (const Failure& failure) {
                EXPECT_EQ(failure.kind(), FailureKind::FloatingPointOverflow) << describe(run.x);
            }
            continue;
        }
        const SeriesResult result = evaluateSeries(run.x, run.n, '.');
        EXPECT_EQ(doubleBits(result.sum), doubleBits(want.back()))
            << "X = " << describe(run.x) << ", n = " << run.n << ": " << describe(result.sum)
            << " against x87 " << describe(want.back());
    }
}

#endif

// Sums that a long double build gave for the same calculation, bit for bit,
// so that a build without the x87 unit is held to its digits too. Where the
// unit is at hand each row is put to it again, so that the table cannot go
// stale. An infinite sum stands for the overflow failure.
TEST(ExtendedSeries, SumsRecordedFromX87)
{
    constexpr double kOverflow = std::numeric_limits<double>::infinity();
    struct RecordedSum {
        double x;
        std::int32_t n;
        double sum;
    };
    const std::initializer_list<RecordedSum> rows = {
        { 0x1.00001p+0, 1000000, 0x1.9860dff09d28ep+20 },
        { -0x1.00000004p+0, 1000000, 0x1.e88239c9dcecap-12 },
        { 0x1.ffffffp-1, 1000000, 0x1.e113b83b9e583p+19 },
        { 0x1.ff7ced916872bp-1, 100000, 0x1.f37fffffffe5p+9 },
        { -0x1.fffffca501acbp-1, 300000, -0x1.e4386aacc6293p-7 },
        { 0x1.199999999999ap+0, 7000, 0x1.fa633091b0e68p+965 },
        { -0x1.199999999999ap+0, 7000, 0x1.81d1ab19ab5a9p+961 },
        { 0x1.000001ad7f29bp+0, 2000000, 0x1.0e445d72aef79p+21 },
        { 0x0.0000000000001p-1022, 3, 0x0.0000000000001p-1022 },
        { -0x1.8p-1000, 20, -0x1.8p-1000 },
        { 0x1.56e1fc2f8f359p-997, 50, 0x1.56e1fc2f8f359p-997 },
        { -0x1.0def50ddc92d7p-530, 40, -0x1.0def50ddc92d7p-530 },
        { 0x1.7e43c8800759cp+996, 1, 0x1.7e43c8800759cp+996 },
        { 0x1.7e43c8800759cp+996, 2, kOverflow },
        { -0x1p+1, 1024, 0x1.5555555555555p+1023 },
        { -0x1p+1, 1025, kOverflow },
        { 0x1p+1, 1023, kOverflow },
        { 0x1p+1, 1024, kOverflow },
        { 0x1.8p+0, 1750, kOverflow },
        { -0x1.8p+0, 1751, -0x1.724122044db02p+1023 },
        { 0x1.999999999999ap-4, 1000, 0x1.c71c71c71c71dp-4 },
        { -0x1.6666666666666p-1, 3000, -0x1.a5a5a5a5a5a5bp-2 },
        { 0x1.d333333333333p+2, 350, 0x1.f7a9056b19649p+1003 },
        { -0x1.d333333333333p+2, 357, -0x1.92c5dc27f2e8bp+1023 },
        { 0x1.edd2f1a9fbe77p+6, 147, 0x1.456abcee6288ep+1021 },
        { -0x1.9dfa516a55df3p-14, 61, -0x1.9defdbe77f47p-14 },
        { -0x1.0000013c1fa9fp+0, 16107, -0x1.0026df71e39a6p+0 },
        { -0x1.c44ee8a0af227p-1, 3485, -0x1.e04e7ef97a1afp-2 },
        { 0x1.c36a2f3b5ad12p+27, 8698, kOverflow },
        { -0x1.ffffffffcb697p-1, 493, -0x1.ffffffcd42bb1p-1 },
        { -0x1.8a87bee7822a3p+0, 10535, kOverflow },
        { -0x1.7c0b9e453c47p+9, 9229, kOverflow },
        { -0x1.00000000000afp+0, 7325, -0x1.000000009c801p+0 },
        { -0x1.40e62650f06ffp+0, 13425, kOverflow },
        { -0x1.03387fbd5452fp+21, 6969, kOverflow },
        { -0x1.ffffffa26ddf2p-1, 230, -0x1.50450a89c54p-20 },
        { -0x1.398d5b14dcd88p-1, 7235, -0x1.84eca8ae9d664p-2 },
        { -0x1.011bb6820153ap-23, 10166, -0x1.011bb47d9008dp-23 },
        { -0x1.fffffffcd1f64p-1, 11041, -0x1.ffffbb6c28e78p-1 },
        { -0x1.be31199d74357p+0, 12127, kOverflow },
    };
    for (const RecordedSum& row : rows) {
        double got = 0;
        try {
            got = evaluateSeries(row.x, row.n, '.').sum;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.kind(), FailureKind::FloatingPointOverflow);
            got = kOverflow;
        }
        EXPECT_EQ(doubleBits(got), doubleBits(row.sum))
            << "X = " << describe(row.x) << ", n = " << row.n << ": " << describe(got);
#ifdef SERIE_TEST_HAS_X87
        // The x87 run ends with the infinity of either sign that overflowed.
        const double x87 = x87Sums(row.x, row.n).back();
        EXPECT_EQ(doubleBits(std::isinf(x87) ? kOverflow : x87), doubleBits(row.sum))
            << "x87 disagrees with the row X = " << describe(row.x) << ", n = " << row.n;
#endif
    }
}

} // namespace
} // namespace serie::test
