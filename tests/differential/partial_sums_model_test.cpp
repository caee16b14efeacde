// Every step of the sum against the MPFR model: each power and each rounded
// addition worked out exactly, step by step, up to the model's overflow.
#include "core/failure.h"
#include "core/partial_sums.h"
#include "reference/models.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

struct ModelCase {
    const char* name;
    double x;
    std::uint32_t n;
};

std::ostream& operator<<(std::ostream& out, const ModelCase& c) { return out << c.name; }

class PartialSumsAgainstModel : public testing::TestWithParam<ModelCase> { };

TEST_P(PartialSumsAgainstModel, EveryStepAndTheOverflow)
{
    const ModelCase& c = GetParam();
    std::vector<double> want;
    double sum = 0.0;
    for (std::uint32_t k = 1; k <= c.n; ++k) {
        const std::optional<double> next
            = serie::model::sumStep(sum, serie::model::extendedPower(c.x, k));
        if (!next)
            break;
        want.push_back(sum = *next);
    }
    std::vector<double> got;
    bool overflowed = false;
    try {
        serie::forEachPartialSum(c.x, c.n, [&got](std::uint32_t, double s) { got.push_back(s); });
    } catch (const serie::Failure& failure) {
        EXPECT_EQ(failure.kind(), serie::FailureKind::FloatingPointOverflow);
        overflowed = true;
    }
    EXPECT_EQ(overflowed, want.size() < c.n);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got[k]), std::bit_cast<std::uint64_t>(want[k]))
            << "k = " << k + 1 << ": " << got[k] << " vs " << want[k];
}

// 3000 steps cross a dozen blocks; the converging rows stop changing well
// before the end, where the tail is no longer taken.
INSTANTIATE_TEST_SUITE_P(Table, PartialSumsAgainstModel,
    testing::Values(ModelCase { "half", 0.5, 3000 }, ModelCase { "minus_0_9", -0.9, 3000 },
        ModelCase { "one", 1.0, 3000 }, ModelCase { "minus_one", -1.0, 3001 },
        ModelCase { "one_01", 1.01, 3000 }, ModelCase { "minus_1_01", -1.01, 3000 },
        ModelCase { "two_at_the_last_double", 2.0, 1022 },
        ModelCase { "two_one_step_beyond", 2.0, 1023 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
