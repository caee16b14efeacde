// The steps of the sum against the plain loop (one power and one rounded
// addition a step), the envelope against a plain pass over every sum, and
// the command's lines read back.
#include "core/failure.h"
#include "core/partial_sums.h"
#include "core/power.h"
#include "core/running_sum.h"
#include "reference/plain_power_sum.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The reference for the tests below: sums[k - 1] holds the sum after step k. The loop counts in
// std::int32_t, so n must not exceed 2147483647.
std::vector<double> plainSums(double x, std::uint32_t n)
{
    std::vector<double> sums;
    serie::reference::plainLoop(
        static_cast<std::int32_t>(n), [x](std::int32_t i) { return serie::power(x, i); },
        serie::addTermUnchecked,
        [&sums](double sum) {
            sums.push_back(sum);
            return true;
        });
    return sums;
}

std::vector<double> partialSums(double x, std::uint32_t n)
{
    std::vector<double> sums;
    serie::forEachPartialSum(x, n, [&sums](std::uint32_t k, double sum) {
        // Before the push the list holds k - 1 sums, so this demands steps 1, 2, 3 and on, with no
        // gap or repeat.
        EXPECT_EQ(k, sums.size() + 1);
        sums.push_back(sum);
    });
    return sums;
}

// Comparing bits tells -0 from 0, which == on doubles would not.
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

TEST(PartialSums, EveryStepAsThePlainLoopAcrossBlocksAndConvergedTails)
{
    // With 0.5 the sum after step k is 1 - 2^-k until rounding ends it: at step 54 it becomes 1
    // and stays there, a long converged tail. With 1.01 the sum at n = 65537 is near 10^285, still
    // finite; a base much larger would overflow and throw here.
    for (const double x : { 0.5, -0.9, 1.0, -1.0, 1.01, -1.01, 0.999, 1e-300, 0.0, -0.0 }) {
        for (const std::uint32_t n : { 1u, 255u, 256u, 257u, 4096u, 65537u }) {
            const std::vector<double> want = plainSums(x, n);
            const std::vector<double> got = partialSums(x, n);
            ASSERT_EQ(got.size(), want.size()) << "X = " << x << ", n = " << n;
            for (std::size_t k = 0; k < want.size(); ++k)
                ASSERT_EQ(bits(got[k]), bits(want[k]))
                    << "X = " << x << ", n = " << n << ", k = " << k + 1;
            // The whole sum and the last of the partial sums must agree to the bit.
            EXPECT_EQ(bits(got.back()), bits(serie::detail::sumOfPowers(x, n)));
        }
    }
}

TEST(PartialSums, OverflowThrowsAtItsStepWhichIsNeverVisited)
{
    // For X = 2 the sum after step k is 2^(k+1) - 2, so step 1023 gives 2^1024 - 2, which rounds
    // beyond the largest double. For X = -2 the term of step 1024 is itself 2^1024, yet the sum
    // after it is about two thirds of that and fits; step 1025 is the first to fail.
    for (const auto& [x, firstBeyond] :
        { std::pair { 2.0, 1023u }, { -2.0, 1025u }, { 10.0, 309u } }) {
        std::uint32_t visited = 0;
        try {
            // Five steps more than needed, so the overflow falls inside the range and not at its
            // last step.
            serie::forEachPartialSum(
                x, firstBeyond + 5, [&visited](std::uint32_t, double) { ++visited; });
            ADD_FAILURE() << "X = " << x << " did not overflow";
        } catch (const serie::Failure& failure) {
            EXPECT_EQ(failure.kind(), serie::FailureKind::FloatingPointOverflow);
        }
        EXPECT_EQ(visited, firstBeyond - 1) << "X = " << x;
    }
}

struct EnvelopeCase {
    const char* name;
    double x;
    std::uint32_t n;
    std::uint32_t columns;
};

std::ostream& operator<<(std::ostream& out, const EnvelopeCase& c) { return out << c.name; }

class Envelope : public testing::TestWithParam<EnvelopeCase> { };

// Each column from the whole list of sums: step k falls in column
// ceil(k W / n) - 1.
TEST_P(Envelope, AsAPlainPassOverEverySum)
{
    const EnvelopeCase& c = GetParam();
    const std::vector<double> sums = plainSums(c.x, c.n);
    const auto envelope = serie::sumEnvelope(c.x, c.n, c.columns);
    ASSERT_TRUE(envelope.has_value());
    // With fewer steps than columns each step gets a column of its own: n = 50 and 800 columns
    // give 50.
    const std::uint32_t width = std::min(c.columns, c.n);
    ASSERT_EQ(envelope->columns.size(), width);
    EXPECT_EQ(bits(envelope->lastSum), bits(sums.back()));
    std::uint32_t next = 1;
    for (std::uint32_t column = 0; column < width; ++column) {
        const serie::EnvelopeColumn& got = envelope->columns[column];
        std::uint32_t first = 0, last = 0, leastStep = 0, greatestStep = 0;
        for (std::uint32_t k = 1; k <= c.n; ++k) {
            // The integer form of the ceiling. For n = 1000 and 7 columns, k = 142 gives 993 /
            // 1000 = 0 and k = 143 gives 1000 / 1000 = 1, so the first column ends at step 142.
            // The product is taken in 64 bits so that it cannot wrap.
            if ((std::uint64_t { k } * width - 1) / c.n != column)
                continue;
            // Steps count from 1, so 0 means that no step of this column has been met yet.
            if (first == 0)
                first = leastStep = greatestStep = k;
            last = k;
            // Strict comparisons keep the earliest of equal sums. For X = -1 the sums go -1, 0,
            // -1, 0, and the first column must name step 1 as its least and step 2 as its
            // greatest.
            if (sums[k - 1] < sums[leastStep - 1])
                leastStep = k;
            if (sums[k - 1] > sums[greatestStep - 1])
                greatestStep = k;
        }
        // Each column must start right after the one before; with the check after the loop, the
        // columns cover 1 to n without gap or overlap.
        EXPECT_EQ(got.first, next) << "column " << column;
        EXPECT_EQ(got.first, first) << "column " << column;
        EXPECT_EQ(got.last, last) << "column " << column;
        EXPECT_EQ(got.leastStep, leastStep) << "column " << column;
        EXPECT_EQ(got.greatestStep, greatestStep) << "column " << column;
        EXPECT_EQ(bits(got.least), bits(sums[leastStep - 1])) << "column " << column;
        EXPECT_EQ(bits(got.greatest), bits(sums[greatestStep - 1])) << "column " << column;
        next = got.last + 1;
    }
    EXPECT_EQ(next, c.n + 1);
}

INSTANTIATE_TEST_SUITE_P(SmallN, Envelope,
    testing::Values(EnvelopeCase { "one step", 0.5, 1, 800 },
        EnvelopeCase { "fewer steps than columns", -0.9, 50, 800 },
        EnvelopeCase { "one column", -1.01, 1000, 1 },
        EnvelopeCase { "uneven columns", -1.0, 1000, 7 },
        EnvelopeCase { "swinging", -0.9, 5000, 300 }, EnvelopeCase { "growing", 1.01, 5000, 333 },
        EnvelopeCase { "as many steps as columns", 2.0, 1000, 1000 }),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest allows no spaces in the names of parameterized tests.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(Envelope, GivenUpGivesNothing)
{
    // The third call is the first to answer true, and no further call may follow it.
    int asked = 0;
    const auto envelope
        = serie::sumEnvelope(1.0000001, 1000000, 800, [&asked] { return ++asked > 2; });
    EXPECT_FALSE(envelope.has_value());
    EXPECT_EQ(asked, 3);
}

std::string streamed(double x, std::uint32_t n)
{
    std::string text;
    // Each block must end with a whole line and hold at most 256 KiB; returning true asks for the
    // next one.
    EXPECT_TRUE(serie::streamPartialSums(x, n, [&text](std::string_view block) {
        EXPECT_LE(block.size(), std::size_t { 256 } << 10);
        EXPECT_EQ(block.back(), '\n');
        text += block;
        return true;
    }));
    return text;
}

TEST(PartialSumLines, ShortestTextsWithAPointWhateverTheLocale)
{
    const struct {
        double x;
        std::uint32_t n;
        const char* lines;
    } cases[] = {
        { 0.5, 3, "1 0.5\n2 0.75\n3 0.875\n" },
        { -1.0, 3, "1 -1\n2 0\n3 -1\n" },
        { 1.0 / 3, 1, "1 0.3333333333333333\n" },
        { 1e300, 1, "1 1e+300\n" },
        { -5e-324, 1, "1 -5e-324\n" },
    };
    // Copied into a string, because a later setlocale may overwrite the text the pointer refers
    // to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : { "C", "de_DE.UTF-8" }) {
        if (std::setlocale(LC_ALL, locale) == nullptr)
            continue;
        for (const auto& c : cases)
            EXPECT_EQ(streamed(c.x, c.n), c.lines) << "X = " << c.x << " in " << locale;
    }
    std::setlocale(LC_ALL, before.c_str());
}

// Many blocks: every line reads back as the plain loop's sum of its step.
TEST(PartialSumLines, ReadBackAsThePlainLoopAcrossBlocks)
{
    const std::uint32_t n = 70001;
    const std::vector<double> want = plainSums(-1.0001, n);
    const std::string text = streamed(-1.0001, n);
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (std::uint32_t k = 1; k <= n; ++k) {
        // Starting from 0, which no line carries, makes a failed read show up as a wrong step.
        std::uint32_t step = 0;
        double sum = 0;
        auto read = std::from_chars(at, end, step);
        ASSERT_EQ(step, k);
        ASSERT_EQ(*read.ptr, ' ');
        read = std::from_chars(read.ptr + 1, end, sum);
        ASSERT_EQ(bits(sum), bits(want[k - 1])) << "k = " << k;
        ASSERT_EQ(*read.ptr, '\n');
        at = read.ptr + 1;
    }
    EXPECT_EQ(at, end);
}

TEST(PartialSumLines, OverflowBeforeAnyBlockAndAGoneReaderEndsTheStream)
{
    int blocks = 0;
    // The 1022 lines before the overflow come to some 30 KB at most, less than one block, so the
    // failure must come before the reader gets anything.
    EXPECT_THROW(
        serie::streamPartialSums(2.0, 1023, [&blocks](std::string_view) { return ++blocks > 0; }),
        serie::Failure);
    EXPECT_EQ(blocks, 0);
    // Ten million lines would fill hundreds of blocks; answering false to the first must end the
    // stream there, without a throw.
    EXPECT_FALSE(serie::streamPartialSums(1.0, 10000000, [&blocks](std::string_view) {
        ++blocks;
        return false;
    }));
    EXPECT_EQ(blocks, 1);
}

} // namespace
