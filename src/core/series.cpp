#include "core/series.h"

#include "core/failure.h"
#include "core/memory_budget.h"
#include "core/power.h"
#include "core/running_sum.h"
#include "core/two_decimal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace serie {
namespace {

// Exponents are taken in blocks that share all bits above the lowest few.
// X^i multiplies the squares of X for the set bits of i, lowest bit first;
// the product of the low bits is the same for every block, so it is made
// once, and within a block the remaining factors are the same for every
// term: no branch depends on the term, and consecutive terms are
// independent of each other, so only the running sum is a chain. Larger
// blocks leave fewer factors per term; the table of low products grows with
// n up to 2^16 entries (1 MiB), where it still sits in the cache.
constexpr unsigned kMinLowBits = 8;
constexpr unsigned kMaxLowBits = 16;

unsigned lowBitsFor(std::uint32_t count) noexcept
{
    return std::clamp<unsigned>(
        static_cast<unsigned>(std::bit_width(count)), kMinLowBits, kMaxLowBits);
}

// True when no term of magnitude up to `bound` can change `sum` any more:
// sum + term, rounded to 64 bits and then to double, gives sum back. For
// |X| < 1 every later term is at most the square that leads its block, so
// once that holds the rest of the sum is known.
bool cannotChange(double sum, Extended bound) noexcept
{
    if (sum == 0.0)
        return false;
    // |term| <= 2^(e - 60) keeps sum + term within a quarter of the gap to
    // the next double, even after the rounding to 64 bits.
    const double limit = std::ldexp(1.0, std::ilogb(sum) - 60);
    return std::fabs(roundToDouble(bound)) * 2 + DBL_TRUE_MIN <= limit;
}

// The terms of one block, lowPart[i & mask] times the block's factors, added
// to the sum in turn. With the factor count fixed at compile time the
// factors stay in registers: loading an extended value from memory is slow
// enough on some processors to hold up everything else in the loop.
template <std::size_t Count, class EachTerm>
double sumBlock(const Extended* lowPart, std::uint32_t mask, const Extended* blockFactors,
    std::size_t factorCount, std::uint32_t& i, std::uint32_t last, double sum, EachTerm& eachTerm)
{
    std::array<Extended, Count == 0 ? 1 : Count> factors;
    for (std::size_t f = 0; f < Count; ++f)
        factors[f] = blockFactors[f];
    for (; i <= last; ++i) {
        Extended term = lowPart[i & mask];
        if constexpr (Count > 0) {
            for (std::size_t f = 0; f < Count; ++f)
                term = multiply(term, factors[f]);
        } else {
            for (std::size_t f = 0; f < factorCount; ++f)
                term = multiply(term, blockFactors[f]);
        }
        sum = addTerm(sum, term);
        eachTerm(i);
    }
    return sum;
}

// Adds X^1 .. X^count to the running sum, calling eachTerm(i) after step i.
template <class EachTerm> double sumOfPowers(double x, std::uint32_t count, EachTerm eachTerm)
{
    double sum = 0.0;
    std::uint32_t i = 1;
    if (x != 0.0) { // zero terms leave +0 as it is
        const PowerTable squares(x);
        const unsigned lowBits = lowBitsFor(count);
        const std::uint32_t block = 1u << lowBits;
        // X^low for every low part, by the same products in the same order:
        // the highest bit's product comes last.
        std::vector<Extended> lowPart(block);
        lowPart[0] = 1;
        for (std::uint32_t low = 1; low < block; ++low) {
            const unsigned top = static_cast<unsigned>(std::bit_width(low)) - 1;
            lowPart[low] = multiply(lowPart[low - (1u << top)], squares.square(top));
        }
        const bool converges = std::fabs(x) < 1.0;

        for (std::uint32_t high = 0; i <= count; ++high) {
            if (converges && high > 0
                && cannotChange(sum, squares.square(lowBits + std::bit_width(high) - 1)))
                break;
            std::array<Extended, 32> factors;
            std::size_t factorCount = 0;
            for (std::uint32_t bits = high, j = lowBits; bits != 0; bits >>= 1, ++j) {
                if (bits & 1u)
                    factors[factorCount++] = squares.square(j);
            }
            const auto last = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(count, (std::uint64_t { high } + 1) * block - 1));
            const Extended* low = lowPart.data();
            const std::uint32_t mask = block - 1;
            switch (factorCount) {
            default: // the loop over a runtime count covers zero factors too
                sum = sumBlock<0>(low, mask, factors.data(), factorCount, i, last, sum, eachTerm);
                break;
            case 1:
                sum = sumBlock<1>(low, mask, factors.data(), 1, i, last, sum, eachTerm);
                break;
            case 2:
                sum = sumBlock<2>(low, mask, factors.data(), 2, i, last, sum, eachTerm);
                break;
            case 3:
                sum = sumBlock<3>(low, mask, factors.data(), 3, i, last, sum, eachTerm);
                break;
            case 4:
                sum = sumBlock<4>(low, mask, factors.data(), 4, i, last, sum, eachTerm);
                break;
            }
        }
    }
    for (; i <= count; ++i)
        eachTerm(i);
    return sum;
}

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
        auto series = std::make_shared<SeriesText>(length);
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
