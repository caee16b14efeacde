// The sum's own pace, apart from the text: nanoseconds a term of the blocked
// sum for a few X, next to what bounds it, the chain of the running sum's
// additions measured alone: one double addition a step, each waiting for the
// one before (the quick way every step takes when it agrees with the exact
// one), and the exact step alone (the extended addition rounded to double,
// each waiting for the one before).
//
//   serie-bench-sum-pace [N...]   (default: 10^7 and 10^8)
#include "core/extended/extended.h"
#include "core/fast_and_bounded/sum_of_powers.h"
#include "core/numeric_environment.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

template <class Work> double bestNanosecondsPerTerm(std::uint32_t n, int runs, Work work)
{
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        work();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        best = std::min(best, seconds * 1e9 / n);
    }
    return best;
}

// Keeps a result alive without letting the compiler see through it.
template <class T> void keep(T value) { asm volatile("" : : "r,m"(value) : "memory"); }

// The chain alone: n dependent double additions of a term that the
// compiler cannot fold, over 4096 terms in the cache.
double quickChain(std::uint32_t n, const std::vector<double>& terms)
{
    double sum = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        double term = terms[i & 4095];
        asm("" : "+x"(term));
        sum += term;
    }
    return sum;
}

// The exact step alone: the extended addition rounded to double, each
// waiting for the one before.
double exactChain(std::uint32_t n, const std::vector<serie::Extended>& terms)
{
    double sum = 0;
    for (std::uint32_t i = 0; i < n; ++i)
        sum = serie::extendedToDouble(serie::add(serie::toExtended(sum), terms[i & 4095]));
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    serie::establishNumericEnvironment();
    std::vector<std::uint32_t> ns;
    for (int i = 1; i < argc; ++i)
        ns.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    if (ns.empty())
        ns = { 10000000u, 100000000u };

    std::vector<double> doubles(4096);
    std::vector<serie::Extended> extended(4096);
    const serie::PowerTable powers(-0.9999999);
    for (std::uint32_t i = 0; i < 4096; ++i) {
        extended[i] = powers(i + 1);
        doubles[i] = serie::extendedToDouble(extended[i]);
    }
    std::printf("%-12s %12s %12s %12s %12s %12s\n", "n", "1.0000001", "-0.9999999", "0.5",
        "quick chain", "exact chain");
    for (const std::uint32_t n : ns) {
        const int runs = n > 50000000 ? 3 : 5;
        std::printf("%-12u", n);
        for (const double x : { 1.0000001, -0.9999999, 0.5 })
            std::printf(" %12.2f",
                bestNanosecondsPerTerm(n, runs, [&] { keep(serie::detail::sumOfPowers(x, n)); }));
        std::printf(
            " %12.2f", bestNanosecondsPerTerm(n, runs, [&] { keep(quickChain(n, doubles)); }));
        std::printf(
            " %12.2f\n", bestNanosecondsPerTerm(n, runs, [&] { keep(exactChain(n, extended)); }));
    }
    std::printf(
        "(ns a term, best of %s; the chains: the running sum's additions alone)\n", "3 to 5 runs");
    return 0;
}
