#include "core/series.h"

#include "core/failure.h"
#include "core/memory_budget.h"
#include "core/sum_of_powers.h"
#include "core/two_decimal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace serie {
namespace {

using detail::sumOfPowers;

enum class Overflow { Never, Certain, Unknown };

// Whether the running sum passes the double range within its first `steps`
// steps, decided from the exact sums where the roundings cannot change the
// answer. Step j rounds by at most 2^-52 |F_j| <= 2^-52 |X|^j (and each term
// carries at most 61 roundings of 2^-64), so after any number of steps the
// sum is within 2^-51 (|X| + ... + |X|^steps) of the exact one.
Overflow overflowWithin(double x, std::uint32_t steps) noexcept
{
    const long double base = std::fabs(static_cast<long double>(x));
    if (base <= 1 || steps == 0)
        return Overflow::Never;
    constexpr long double margin = 1e-6L;
    const long double logMax = 1024 * std::log(2.0L); // where a double sum becomes infinite
    const long double logBase = std::log(base);
    const long double logPower = steps * logBase; // log |X|^steps
    // log (|X|^steps - 1) without forming |X|^steps
    const long double logPowerLessOne = logPower + std::log1p(-std::exp(-logPower));
    // The sum of the magnitudes |X| + ... + |X|^steps bounds every sum.
    const long double logMagnitudes = logBase + logPowerLessOne - std::log(base - 1);
    if (logMagnitudes < logMax - margin)
        return Overflow::Never;
    if (x > 0)
        return logMagnitudes > logMax + margin ? Overflow::Certain : Overflow::Unknown;
    // Alternating terms: |F(X)| >= |X| (|X|^steps - 1) / (|X| + 1), and the
    // roundings may have gone astray by 2^-51 of the magnitudes' sum, which is
    // (|X| + 1) / (|X| - 1) times that.
    const long double slack = std::ldexp(1.0L, -51) * (base + 1) / (base - 1);
    if (slack >= 0.5L)
        return Overflow::Unknown;
    const long double logLeast
        = logBase + logPowerLessOne - std::log(base + 1) + std::log1p(-slack);
    return logLeast > logMax + margin ? Overflow::Certain : Overflow::Unknown;
}

// The number of whole terms whose text fits in `bytes`.
std::uint32_t termsThatFit(std::size_t baseLength, std::uint32_t n, std::uint64_t bytes) noexcept
{
    std::uint32_t fits = 0; // invariant: fits terms fit, n + 1 do not
    std::uint32_t doesNot = n;
    while (doesNot - fits > 1) {
        const std::uint32_t middle = fits + (doesNot - fits) / 2;
        if (seriesTextLength(baseLength, middle) <= bytes)
            fits = middle;
        else
            doesNot = middle;
    }
    return fits;
}

// The text and the sum in one loop: the text's stores fill the time the sum
// waits for its previous step.
double sumAndWrite(double x, std::uint32_t count, std::string_view base, char* out)
{
    TermWriter writer(base);
    return sumOfPowers(x, count, [&writer, &out](std::uint32_t i) {
        out = i == 1 ? writer.writeFirst(out) : writer.writeNext(out);
    });
}

void writeAllTerms(std::string_view base, std::uint32_t count, char* out,
    const std::atomic<bool>& abandoned) noexcept
{
    TermWriter writer(base);
    out = writer.writeFirst(out);
    for (std::uint32_t i = 2; i <= count; ++i) {
        if (i % 65536 == 0 && abandoned.load(std::memory_order_relaxed))
            return;
        out = writer.writeNext(out);
    }
}

// From this many terms on the text is written by a second thread while this
// one works through the sum: neither waits for the other, and both are long
// enough to pay for starting a thread.
constexpr std::uint32_t kTermsForTwoThreads = 1u << 18;

double sumWhileWriting(double x, std::uint32_t count, std::string_view base, char* out)
{
    std::atomic<bool> abandoned { false };
    std::thread writer;
    try {
        writer = std::thread(writeAllTerms, base, count, out, std::cref(abandoned));
    } catch (const std::system_error&) { // no thread to be had: do both here
        return sumAndWrite(x, count, base, out);
    }
    try {
        const double sum = sumOfPowers(x, count, [](std::uint32_t) {});
        writer.join();
        return sum;
    } catch (...) {
        abandoned.store(true, std::memory_order_relaxed);
        writer.join();
        throw;
    }
}

std::string resultText(double sum, char separator)
{
    char digits[kTwoDecimalMaxLength];
    std::string text(kResultPrefix);
    text.append(digits, formatTwoDecimals(sum, separator, digits));
    return text;
}

} // namespace

SeriesResult evaluateSeries(double x, std::int32_t n, char separator, std::uint64_t obtainable)
{
    const auto count = static_cast<std::uint32_t>(n);
    // A 32-bit process cannot even name a block beyond its address space.
    obtainable = std::min<std::uint64_t>(obtainable, std::numeric_limits<std::size_t>::max());
    char baseDigits[kTwoDecimalMaxLength];
    const std::string_view base(baseDigits, formatTwoDecimals(x, separator, baseDigits));
    const std::uint64_t length = seriesTextLength(base.size(), count);

    // What a block of the text really costs: its slack and the page rounding.
    constexpr std::uint64_t overhead = SeriesText::kSlack + (std::uint64_t { 2 } << 20);
    if (length + overhead > obtainable) {
        // The text runs out of memory at the step after the last whole term
        // that fits; an overflow of the sum at an earlier step comes first.
        const std::uint64_t room = obtainable > overhead ? obtainable - overhead : 0;
        const std::uint32_t fit = termsThatFit(base.size(), count, room);
        switch (overflowWithin(x, fit)) {
        case Overflow::Certain:
            throw Failure(FailureKind::FloatingPointOverflow);
        case Overflow::Unknown: // only the sum itself can tell
            sumOfPowers(x, fit, [](std::uint32_t) {});
            break;
        case Overflow::Never:
            break;
        }
        throw Failure(FailureKind::OutOfMemory);
    }

    try {
        auto series = std::make_shared<SeriesText>(static_cast<std::size_t>(length));
        const double sum = count >= kTermsForTwoThreads
            ? sumWhileWriting(x, count, base, series->data())
            : sumAndWrite(x, count, base, series->data());
        return SeriesResult { std::move(series), resultText(sum, separator), sum };
    } catch (const std::bad_alloc&) {
        throw Failure(FailureKind::OutOfMemory);
    }
}

SeriesResult evaluateSeries(double x, std::int32_t n, char separator)
{
    // Asking the system costs a few system calls; a text this small is simply
    // allocated, and a failure to allocate it is reported all the same.
    constexpr std::uint64_t askAbove = std::uint64_t { 16 } << 20;
    constexpr std::uint64_t plenty = ~std::uint64_t { 0 };
    const bool large
        = seriesTextLength(kTwoDecimalMaxLength, static_cast<std::uint32_t>(n)) > askAbove;
    return evaluateSeries(x, n, separator, large ? obtainableMemory() : plenty);
}

} // namespace serie
