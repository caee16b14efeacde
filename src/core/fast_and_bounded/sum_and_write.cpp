#include "core/fast_and_bounded/sum_and_write.h"

#include "core/fast_and_bounded/sum_of_powers.h"
#include "core/term_writer.h"

#include <atomic>
#include <functional>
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

} // namespace

double sumAndWrite(double x, std::uint32_t n, std::string_view base, char* out)
{
    return n >= kTermsForTwoThreads ? sumWhileWriting(x, n, base, out)
                                    : sumAndWriteInOneLoop(x, n, base, out);
}

} // namespace serie
