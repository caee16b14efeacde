#include "core/fast_and_bounded/sum_and_write.h"

#include "core/fast_and_bounded/sum_of_powers.h"
#include "core/term_writer.h"

#include "core/series_text.h"

#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

namespace serie {
namespace {

using detail::sumOfPowers;

// The text and the sum in one loop: the text's stores fill the time the sum
// waits for its previous step.
double sumAndWriteInOneLoop(double x, std::uint32_t n, std::string_view base, char* out)
{
    TermWriter writer(base);
    return sumOfPowers(x, n, [&writer, &out](std::uint32_t i) {
        out = i == 1 ? writer.writeFirst(out) : writer.writeNext(out);
    });
}

void writeAllTerms(
    std::string_view base, std::uint32_t n, char* out, const std::atomic<bool>& abandoned) noexcept
{
    TermWriter writer(base);
    out = writer.writeFirst(out);
    for (std::uint32_t i = 2; i <= n; ++i) {
        if (i % 65536 == 0 && abandoned.load(std::memory_order_relaxed))
            return;
        out = writer.writeNext(out);
    }
}

// From this many terms on the text is written by a second thread while this
// one works through the sum: neither waits for the other, and both are long
// enough to pay for starting a thread.
constexpr std::uint32_t kTermsForTwoThreads = 1u << 18;

double sumWhileWriting(double x, std::uint32_t n, std::string_view base, char* out)
{
    std::atomic<bool> abandoned { false };
    std::thread writer;
    try {
        writer = std::thread(writeAllTerms, base, n, out, std::cref(abandoned));
    } catch (const std::system_error&) { // no thread to be had: do both here
        return sumAndWriteInOneLoop(x, n, base, out);
    }
    try {
        const double sum = sumOfPowers(x, n, [](std::uint32_t) {});
        writer.join();
        return sum;
    } catch (...) {
        abandoned.store(true, std::memory_order_relaxed);
        writer.join();
        throw;
    }
}

// The longest term: " + ", a base of at most 22 characters, "^" and ten
// digits. A block is handed out once no such term is sure to fit.
constexpr std::size_t kLongestTerm = 3 + 22 + 1 + 10;

// The terms through one buffer; false when `write` refused a block.
bool streamAllTerms(std::string_view base, std::uint32_t n, char* buffer,
    const std::function<bool(std::string_view)>& write)
{
    TermWriter writer(base);
    const char* const full = buffer + (kStreamBlock - kLongestTerm);
    char* out = writer.writeFirst(buffer);
    for (std::uint32_t i = 2; i <= n; ++i) {
        if (out > full) [[unlikely]] {
            if (!write({ buffer, static_cast<std::size_t>(out - buffer) }))
                return false;
            out = buffer;
        }
        out = writer.writeNext(out);
    }
    return write({ buffer, static_cast<std::size_t>(out - buffer) });
}

// |X| <= 1: the text leaves from this thread while another sums. A stream
// that ends early gives up the sum within a block of its steps.
std::optional<double> streamWhileSumming(double x, std::uint32_t n, std::string_view base,
    char* buffer, const std::function<bool(std::string_view)>& write)
{
    std::atomic<bool> givenUp { false };
    double sum = 0.0;
    std::exception_ptr failure;
    std::thread summer;
    try {
        summer = std::thread([&] {
            try {
                sum = sumOfPowers(
                    x, n, [](std::uint32_t) {},
                    [&givenUp] { return givenUp.load(std::memory_order_relaxed); });
            } catch (...) { // the tables' memory: handed to the caller below
                failure = std::current_exception();
            }
        });
    } catch (const std::system_error&) { // no thread to be had: one after the other
        sum = sumOfPowers(x, n, [](std::uint32_t) {});
        if (!streamAllTerms(base, n, buffer, write))
            return std::nullopt;
        return sum;
    }
    const bool written = streamAllTerms(base, n, buffer, write);
    if (!written)
        givenUp.store(true, std::memory_order_relaxed);
    summer.join();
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
    const auto buffer = std::make_unique_for_overwrite<char[]>(kStreamBlock + SeriesText::kSlack);
    if (std::fabs(x) <= 1.0 && n >= kTermsForTwoThreads)
        return streamWhileSumming(x, n, base, buffer.get(), write);
    // The sum first: an overflow must leave nothing written.
    const double sum = sumOfPowers(x, n, [](std::uint32_t) {});
    if (!streamAllTerms(base, n, buffer.get(), write))
        return std::nullopt;
    return sum;
}

double sumAndWrite(double x, std::uint32_t n, std::string_view base, char* out)
{
    return n >= kTermsForTwoThreads ? sumWhileWriting(x, n, base, out)
                                    : sumAndWriteInOneLoop(x, n, base, out);
}

} // namespace serie
