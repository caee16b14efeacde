// The cost of the portable extended type against the x87 unit.
//
// EvaluateSeries: the whole calculation with the type this build selected
// (long double, or SoftExtended with SERIE_PORTABLE_EXTENDED=ON); compare two
// builds, as scripts/bench-extended.sh does. SumOfPowers: the arithmetic
// alone, the core's squares and running sum, with both types in one binary.
#include "core/extended/extended.h"
#include "core/extended/soft_extended.h"
#include "core/numeric_environment.h"
#include "core/series.h"
#include "reference/plain_power_sum.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr const char* kSelectedType =
#ifdef SERIE_EXTENDED_IS_LONG_DOUBLE
    "long double";
#else
    "SoftExtended";
#endif

// X = 1, 0.5 and -1 (as 1, 2 and -1 halves), n = 10^5 and 10^7.
void seriesArguments(benchmark::internal::Benchmark* b)
{
    for (std::int64_t halves : { 2, 1, -2 })
        for (std::int64_t n : { 100'000, 10'000'000 })
            b->Args({ halves, n });
}

double baseOf(const benchmark::State& state) { return static_cast<double>(state.range(0)) / 2; }

void EvaluateSeries(benchmark::State& state)
{
    serie::establishNumericEnvironment();
    const double x = baseOf(state);
    const auto n = static_cast<std::int32_t>(state.range(1));
    for (auto _ : state) {
        const serie::SeriesResult result = serie::evaluateSeries(x, n, '.');
        benchmark::DoNotOptimize(result.sum);
    }
    state.SetLabel(kSelectedType);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(EvaluateSeries)->Apply(seriesArguments)->Unit(benchmark::kMillisecond);

// The core's order of products and sums, in the type E.
template <class E, class Multiply, class Add, class ToDouble>
double sumOfPowers(double x, std::int32_t n, Multiply multiply, Add add, ToDouble toDouble)
{
    return serie::reference::plainSumOfPowers<E>(
        x, n, multiply, add, toDouble, [](double) { return true; });
}

template <class E> double sumWith(double x, std::int32_t n);

template <> double sumWith<serie::SoftExtended>(double x, std::int32_t n)
{
    using serie::SoftExtended;
    return sumOfPowers<SoftExtended>(
        x, n, [](SoftExtended a, SoftExtended b) { return serie::multiply(a, b); },
        [](SoftExtended a, SoftExtended b) { return serie::add(a, b); },
        [](SoftExtended a) { return serie::extendedToDouble(a); });
}

#if defined(__x86_64__)
template <> double sumWith<long double>(double x, std::int32_t n)
{
    return sumOfPowers<long double>(
        x, n, [](long double a, long double b) { return a * b; },
        [](long double a, long double b) { return a + b; },
        [](long double a) { return static_cast<double>(a); });
}
#endif

template <class E> void SumOfPowers(benchmark::State& state)
{
    serie::establishNumericEnvironment();
    const double x = baseOf(state);
    const auto n = static_cast<std::int32_t>(state.range(1));
    for (auto _ : state) {
        // An opaque base: the sum is a pure function of it, and a known one
        // would let the compiler compute it once for all iterations.
        double base = x;
        benchmark::DoNotOptimize(base);
        benchmark::DoNotOptimize(sumWith<E>(base, n));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
#if defined(__x86_64__)
BENCHMARK(SumOfPowers<long double>)->Apply(seriesArguments)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(SumOfPowers<serie::SoftExtended>)->Apply(seriesArguments)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
