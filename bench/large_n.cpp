// Prints, for large n, the evaluation's time next to the memory's own limit:
// filling a fresh block of the same size the same way the core allocates it.
//
//   serie-bench-large-n [--max-n=N] [--runs=R]
#include "core/numeric_environment.h"
#include "core/series.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Takes its own copy, so the sort leaves the caller's order alone. The vector must not be empty;
// with an even count the upper of the two middle values is returned, so 4 runs give the third
// smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    double evaluation;
    double fill;
    std::size_t bytes;
};

Figures measure(double x, std::int32_t n, int runs)
{
    std::vector<double> evaluation, fill;
    // This untimed call also sets the size, so the first timed run is not the one that pays for
    // first-use costs.
    std::size_t bytes = serie::evaluateSeries(x, n, '.').series->size(); // warm-up
    for (int run = 0; run < runs; ++run) {
        // Alternate the two so that neither always meets memory the other
        // has just given back warm.
        auto start = Clock::now();
        {
            const auto result = serie::evaluateSeries(x, n, '.');
            bytes = result.series->size();
            // The clock is read while the result is still alive, so giving its memory back is not
            // part of the figure.
            evaluation.push_back(seconds(start, Clock::now()));
        }
        start = Clock::now();
        {
            // Allocation belongs inside the timed span: a fresh block may get its pages only when
            // memset first touches them, and the evaluation pays for its block too.
            serie::SeriesText block(bytes);
            std::memset(block.data(), ' ', bytes);
            fill.push_back(seconds(start, Clock::now()));
        }
    }
    return { median(evaluation), median(fill), bytes };
}

} // namespace

int main(int argc, char** argv)
{
    serie::establishNumericEnvironment();
    std::int64_t maxN = 100'000'000;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The offsets 8 and 7 below are the lengths of the two prefixes. A value that is not a
        // number reads as 0: for the limit that skips every n and leaves only the header, for the
        // runs it is raised to 1, which keeps the medians from empty vectors.
        if (arg.starts_with("--max-n="))
            maxN = std::atoll(argv[i] + 8);
        else if (arg.starts_with("--runs="))
            runs = std::max(1, std::atoi(argv[i] + 7));
    }

    std::printf("%-5s %11s %12s %10s %12s %10s %7s\n", "X", "n", "text bytes", "eval ms", "ns/term",
        "fill ms", "ratio");
    for (const double x : { 1.0, 0.5, -1.0 }) {
        for (const std::int64_t n : { 1'000, 100'000, 10'000'000, 100'000'000 }) {
            // The limit only filters the fixed list: 5000000 leaves 1000 and 100000, and anything
            // above 100000000 adds no row.
            if (n > maxN)
                continue;
            // The largest n is capped at 3 runs to bound the total time; a smaller request stands.
            const Figures f = measure(
                x, static_cast<std::int32_t>(n), n >= 100'000'000 ? std::min(runs, 3) : runs);
            // Times are held in seconds: 0.05 s for n = 10000000 prints as 50 ms and 5 ns per
            // term.
            std::printf("%-5g %11lld %12zu %10.3f %12.2f %10.3f %7.2f   %.0f MB/s\n", x,
                static_cast<long long>(n), f.bytes, f.evaluation * 1e3,
                f.evaluation * 1e9 / double(n), f.fill * 1e3, f.evaluation / f.fill,
                double(f.bytes) / f.evaluation / 1e6);
        }
    }
    return 0;
}
