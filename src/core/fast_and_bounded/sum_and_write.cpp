#include "core/fast_and_bounded/sum_and_write.h"

#include "core/failure.h"
#include "core/fast_and_bounded/overflow_bound.h"
#include "core/fast_and_bounded/second_thread.h"
#include "core/fast_and_bounded/sum_of_powers.h"
#include "core/series_length.h"
#include "core/term_writer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

namespace serie {
namespace {

using detail::sumOfPowers;

double sumOnly(double x, std::uint32_t n) { return sumOfPowers(x, n); }

// The last exponent of a stretch of about `terms` terms from `first`, ending
// just before a group of TermWriter::kGroup so that the next stretch starts
// on one.
std::uint32_t stretchEnd(std::uint32_t first, std::uint32_t terms, std::uint32_t n) noexcept
{
    const std::uint64_t end
        = (std::uint64_t { first } / TermWriter::kGroup + terms / TermWriter::kGroup)
            * TermWriter::kGroup
        - 1;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(end, n));
}

// The text in stretches of about a megabyte, taken in order by whoever is
// free: the writing thread from the start, and the summing thread too once
// its sum is done (at once for a sum that converges early or whose steps are
// all exact), so that both processors then share the memory's work. Each
// stretch starts on a group of TermWriter::kGroup exponents, at the offset
// the closed-form length gives, so the stretches can be written in any order.
class TextStretches {
public:
    TextStretches(std::string_view base, std::uint32_t n, char* out) noexcept
        : base_(base)
        , n_(n)
        , out_(out)
    {
    }

    // Writes stretches until none is left or the text is abandoned.
    void writeSome() noexcept
    {
        TermWriter writer(base_);
        for (;;) {
            if (abandoned_.load(std::memory_order_relaxed))
                return;
            const std::uint64_t stretch = next_.fetch_add(1, std::memory_order_relaxed);
            const std::uint64_t start = stretch * kTerms;
            if (start > n_)
                return;
            const auto first = static_cast<std::uint32_t>(std::max<std::uint64_t>(start, 1));
            const std::uint32_t last = stretchEnd(first, kTerms, n_);
            writer.write(first, last, out_ + seriesTextLength(base_.size(), first - 1));
        }
    }

    // A sum that overflowed: the text is thrown away, so no more of it.
    void abandon() noexcept { abandoned_.store(true, std::memory_order_relaxed); }

private:
    static constexpr std::uint32_t kTerms = 64 * TermWriter::kGroup;

    std::string_view base_;
    std::uint32_t n_;
    char* out_;
    std::atomic<std::uint64_t> next_ { 0 };
    std::atomic<bool> abandoned_ { false };
};

// From this many terms on the text is written by a second thread while this
// one works through the sum: neither waits for the other, and both are long
// enough to pay for starting a thread.
constexpr std::uint32_t kTermsForTwoThreads = 1u << 18;

double sumThenWrite(double x, std::uint32_t n, std::string_view base, char* out)
{
    const double sum = sumOnly(x, n);
    TermWriter(base).write(1, n, out);
    return sum;
}

double sumWhileWriting(double x, std::uint32_t n, std::string_view base, char* out)
{
    TextStretches text(base, n, out);
    std::optional<SecondThread> writer;
    try {
        writer.emplace([&text] { text.writeSome(); });
    } catch (const std::system_error&) { // no thread to be had: one after the other
        return sumThenWrite(x, n, base, out);
    }
    try {
        const double sum = sumOnly(x, n);
        text.writeSome();
        writer->join();
        return sum;
    } catch (...) {
        text.abandon();
        writer->join();
        throw;
    }
}

// Blocks of whole groups of terms, as many as surely fit in kStreamBlock.
constexpr std::uint32_t kTermsPerBlock
    = kStreamBlock / TermWriter::kLongestTerm / TermWriter::kGroup * TermWriter::kGroup;
static_assert(kTermsPerBlock >= TermWriter::kGroup);

// The terms through one buffer; false when `write` refused a block.
bool streamAllTerms(std::string_view base, std::uint32_t n, char* buffer,
    const std::function<bool(std::string_view)>& write)
{
    TermWriter writer(base);
    for (std::uint32_t first = 1; first <= n;) {
        const std::uint32_t last = stretchEnd(first, kTermsPerBlock, n);
        const char* end = writer.write(first, last, buffer);
        if (!write({ buffer, static_cast<std::size_t>(end - buffer) }))
            return false;
        first = last + 1;
    }
    return true;
}

// A sum that cannot overflow: the text leaves from this thread while another
// sums. A stream that ends early gives up the sum within a block of its
// steps.
std::optional<double> streamWhileSumming(double x, std::uint32_t n, std::string_view base,
    char* buffer, const std::function<bool(std::string_view)>& write)
{
    std::atomic<bool> givenUp { false };
    double sum = 0.0;
    std::exception_ptr failure;
    std::optional<SecondThread> summer;
    try {
        summer.emplace([&] {
            try {
                sum = sumOfPowers(
                    x, n, [&givenUp] { return givenUp.load(std::memory_order_relaxed); });
            } catch (...) { // the tables' memory: handed to the caller below
                failure = std::current_exception();
            }
        });
    } catch (const std::system_error&) { // no thread to be had: one after the other
        sum = sumOnly(x, n);
        if (!streamAllTerms(base, n, buffer, write))
            return std::nullopt;
        return sum;
    }
    const bool written = streamAllTerms(base, n, buffer, write);
    if (!written)
        givenUp.store(true, std::memory_order_relaxed);
    summer->join();
    if (failure)
        std::rethrow_exception(failure);
    if (!written)
        return std::nullopt;
    return sum;
}

} // namespace

std::optional<double> sumAndStream(double x, std::uint32_t n, std::string_view base,
    const std::function<bool(std::string_view)>& write)
{
    const Overflow overflow = overflowWithin(x, n);
    if (overflow == Overflow::Certain)
        throw Failure(FailureKind::FloatingPointOverflow);
    const auto buffer = std::make_unique_for_overwrite<char[]>(kStreamBlock);
    if (overflow == Overflow::Never && n >= kTermsForTwoThreads)
        return streamWhileSumming(x, n, base, buffer.get(), write);
    // The sum first: in the narrow band where only the steps can tell, an
    // overflow must leave nothing written.
    const double sum = sumOnly(x, n);
    if (!streamAllTerms(base, n, buffer.get(), write))
        return std::nullopt;
    return sum;
}

double sumAndWrite(double x, std::uint32_t n, std::string_view base, char* out)
{
    return n >= kTermsForTwoThreads ? sumWhileWriting(x, n, base, out)
                                    : sumThenWrite(x, n, base, out);
}

} // namespace serie
