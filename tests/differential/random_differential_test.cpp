// The core against the reference models on random inputs from fixed seeds.
// A mismatch names the seed, the input and both answers; after a handful of
// mismatches a test stops, since the rest would repeat the same fault.
#include "core/failure.h"
#include "core/integer_text.h"
#include "core/power.h"
#include "core/real_text.h"
#include "core/running_sum.h"
#include "core/series.h"
#include "core/two_decimal.h"
#include "core/validation.h"
#include "generators.h"
#include "reference/models.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>

namespace serie::differential {
namespace {

// A fresh Random is built from each entry, so a case can be replayed from its seed alone. Adding,
// dropping or reordering draws inside a loop changes the inputs that follow it under the same
// seed.
constexpr std::uint64_t kSeeds[] = { 20261215, 1, 0x5e1e5eed, 987654321 };
constexpr int kMaxMismatches = 10;

bool sameBits(double a, double b)
{
    // Comparing with == would take 0.0 and -0.0 as equal and a NaN as different from itself;
    // comparing the encodings does neither.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The x87 format's 10 bytes; the rest of a long double is padding.
bool sameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

std::string describe(std::optional<double> value)
{
    if (!value)
        return "rejected";
    std::ostringstream out;
    // 17 significant digits tell any two doubles apart, so two answers that differ in the last bit
    // also print differently.
    out.precision(17);
    out << *value << (std::signbit(*value) && *value == 0 ? " (negative zero)" : "");
    return out.str();
}

std::string describe(long double value)
{
    std::ostringstream out;
    // A 64-bit significand needs 21 digits for the same guarantee that 17 give a double.
    out.precision(21);
    out << value;
    return out.str();
}

bool sameOutcome(std::optional<double> a, std::optional<double> b)
{
    // Two rejections agree. Once has_value() matches, an empty a means b is empty too, so both
    // dereferences happen with values present.
    return a.has_value() == b.has_value() && (!a || sameBits(*a, *b));
}

class MismatchBudget {
public:
    // False once the budget is spent: the caller stops.
    bool spend()
    {
        // The count goes up before the test: mismatches 1 to 9 return true, and the tenth adds the
        // closing failure and returns false.
        if (++count_ < kMaxMismatches)
            return true;
        ADD_FAILURE() << "stopping after " << kMaxMismatches << " mismatches";
        return false;
    }

private:
    // Declared outside the seed loops, one budget covers a whole test: four mismatches under one
    // seed leave six for the seeds after it.
    int count_ = 0;
};

TEST(RealTextDifferential, RandomTextsAgreeWithModel)
{
    MismatchBudget budget;
    for (const std::uint64_t seed : kSeeds) {
        Random random(seed);
        for (int i = 0; i < 30000; ++i) {
            // Cases 0, 3, 6 and so on use the comma. The same separator goes to the generator and
            // to both parsers, so the texts are built for the separator they are read with.
            const char separator = i % 3 == 0 ? ',' : '.';
            const std::string text = realText(random, separator);
            const std::optional<double> core = parseReal(text, separator);
            // The variable may share its name with the namespace: a name in front of :: is looked
            // up among namespaces, types and templates, so the new variable does not hide it.
            const std::optional<double> model = model::realFromText(text, separator);
            if (!sameOutcome(core, model)) {
                ADD_FAILURE() << "seed " << seed << " case " << i << " separator '" << separator
                              << "' text " << printable(text) << ": core " << describe(core)
                              << ", model " << describe(model);
                if (!budget.spend())
                    return;
            }
        }
    }
}

// A blank is allowed only before the sign and after the number; every other
// place must reject, whatever the number looks like.
TEST(RealTextDifferential, BlankInEveryPosition)
{
    // Written with a point; the inner loop below swaps in the separator under test, so that the
    // blank stays the one thing varied.
    const char* const kTexts[] = {
        "-1.5e+10",
        "+.5E-3",
        "0.005",
        "1E",
        "-.",
        "1.7976931348623158E308",
        "4.9e-324",
        "123456789012345678901234567890",
        "00012.34500e0007",
    };
    MismatchBudget budget;
    for (const char* base : kTexts) {
        for (const char separator : { '.', ',' }) {
            std::string number = base;
            for (char& c : number)
                if (c == '.')
                    c = separator;
            // The bound is inclusive so that a blank after the last character is tried too: "1E"
            // gives " 1E", "1 E" and "1E ".
            for (std::size_t at = 0; at <= number.size(); ++at) {
                std::string text = number;
                text.insert(at, 1, ' ');
                const std::optional<double> core = parseReal(text, separator);
                const std::optional<double> model = model::realFromText(text, separator);
                if (!sameOutcome(core, model)) {
                    ADD_FAILURE() << "text " << printable(text) << ": core " << describe(core)
                                  << ", model " << describe(model);
                    if (!budget.spend())
                        return;
                }
            }
        }
    }
}

TEST(IntegerTextDifferential, RandomTextsAgreeWithModel)
{
    MismatchBudget budget;
    for (const std::uint64_t seed : kSeeds) {
        Random random(seed);
        for (int i = 0; i < 50000; ++i) {
            const std::string text = integerText(random);
            const std::optional<std::int32_t> core = parseInteger(text);
            const std::optional<std::int32_t> model = model::integerFromText(text);
            // Comparing the optionals covers every outcome: two rejections are equal, and a
            // rejection differs from any number, 0 included.
            if (core != model) {
                ADD_FAILURE() << "seed " << seed << " case " << i << " text " << printable(text)
                              << ": core " << (core ? std::to_string(*core) : "rejected")
                              << ", model " << (model ? std::to_string(*model) : "rejected");
                if (!budget.spend())
                    return;
            }
        }
    }
}

TEST(TwoDecimalDifferential, RandomValuesAgreeWithModel)
{
    MismatchBudget budget;
    for (const std::uint64_t seed : kSeeds) {
        Random random(seed);
        for (int i = 0; i < 40000; ++i) {
            const double value = formatValue(random);
            const char separator = i % 4 == 0 ? ',' : '.';
            char buffer[kTwoDecimalMaxLength];
            // The arguments are evaluated before the string is constructed, so the buffer is
            // already filled when it is read. The returned length sets the end of the text, and no
            // terminating NUL is relied on.
            const std::string written(buffer, formatTwoDecimals(value, separator, buffer));
            const std::string text = twoDecimals(value, separator);
            const std::string model = model::twoDecimalText(value, separator);
            // Both ways of writing the text are held to the model, so a difference between the
            // buffer form and the string form shows up here as well.
            if (written != model || text != model) {
                // The exact decimal expansion is printed because the rounding depends on the
                // stored value: 1.005 is stored slightly below the tie and is written 1.00.
                ADD_FAILURE() << "seed " << seed << " case " << i << " value "
                              << describe(std::optional<double>(value)) << " (exactly "
                              << exactDecimalText(value) << "): core \"" << written << "\" / \""
                              << text << "\", model \"" << model << '"';
                if (!budget.spend())
                    return;
            }
        }
    }
}

TEST(PowerDifferential, RandomPowersAgreeWithModel)
{
    MismatchBudget budget;
    for (const std::uint64_t seed : kSeeds) {
        Random random(seed);
        for (int i = 0; i < 3000; ++i) {
            const double x = seriesBase(random);
            // Built once per base and then asked for eight exponents, so the table is also tested
            // under repeated use.
            const PowerTable table(x);
            // Exponents small and large, but short of the extended overflow.
            const double log2x = std::log2(std::fabs(x));
            // Keeps |x|^exponent at or below about 2^16000, short of the extended limit of
            // 2^16384. For x = 2 the limit is 16000. Bases up to 1 in magnitude cannot overflow
            // and may use the whole int32 range, as may bases so close to 1 that the quotient
            // exceeds it.
            const double limit = log2x > 0 ? std::min(2147483647.0, 16000 / log2x) : 2147483647.0;
            for (int j = 0; j < 8; ++j) {
                // A factor from 2^0 down to 2^-30 spreads the exponents over all magnitudes; a
                // uniform draw up to the limit would hardly ever give a small one.
                const double scale = std::ldexp(1.0, -static_cast<int>(random() % 31));
                // With limit 16000, scale 1/8 and a draw of 500 this gives 16000 * 0.125 * 0.5 =
                // 1000. A product below 1 is raised to 1, and the draw stays below 1000/1000, so
                // the cast cannot overflow.
                const auto exponent = static_cast<std::int32_t>(std::max(
                    1.0, std::floor(limit * scale * static_cast<double>(random() % 1000) / 1000)));
                const long double model = model::extendedPower(x, exponent);
                const long double core = toLongDouble(power(x, exponent));
                const long double tabled
                    = toLongDouble(table(static_cast<std::uint32_t>(exponent)));
                if (!sameBits(core, model) || !sameBits(tabled, model)) {
                    ADD_FAILURE() << "x " << describe(std::optional<double>(x)) << " i " << exponent
                                  << ": power " << describe(core) << ", table " << describe(tabled)
                                  << ", model " << describe(model);
                    if (!budget.spend())
                        return;
                }
            }
        }
    }
}

// Turns the core's overflow exception into an empty optional, the form in which the model reports
// it, so that sameOutcome() can compare the two.
std::optional<double> coreSumStep(double sum, long double term)
{
    try {
        return addTerm(sum, fromLongDouble(term));
    } catch (const Failure& failure) {
        // A Failure of another kind fails the test here, even where the model also reports an
        // overflow and the outcomes would seem to agree.
        EXPECT_EQ(failure.kind(), FailureKind::FloatingPointOverflow);
        return std::nullopt;
    }
}

// Bases near 1, small, negative and exact, each with exponents at the ends
// of the table's bits: the binary order of products, each rounded to 64
// bits, for power() and the table alike.
TEST(PowerDifferential, ChosenPowersAgreeWithModel)
{
    for (double x : { 1.1, -0.7, 1.0000001, 3.3e-10, -2.0, 0.999999999 }) {
        const PowerTable table(x);
        // 1023, 65535 and 2147483647 are runs of 10, 16 and 31 one bits, so every squared factor
        // is used; 1024 is a single bit. Unlike the random test, this one also goes past the
        // extended range, as with -2.0 to the 65535.
        for (std::int32_t i : { 1, 2, 3, 7, 8, 1023, 1024, 65535, 2147483647 }) {
            const long double model = model::extendedPower(x, i);
            EXPECT_TRUE(sameBits(toLongDouble(power(x, i)), model)) << x << "^" << i;
            EXPECT_TRUE(sameBits(toLongDouble(table(static_cast<std::uint32_t>(i))), model))
                << x << "^" << i << " from the table";
        }
    }
}

TEST(RunningSumDifferential, RandomStepsAgreeWithModel)
{
    MismatchBudget budget;
    for (const std::uint64_t seed : kSeeds) {
        Random random(seed);
        for (int i = 0; i < 20000; ++i) {
            const double sum = seriesBase(random);
            const double x = seriesBase(random);
            const auto exponent = static_cast<std::int32_t>(1 + random() % 3000);
            // The term comes from the model, so an error in the core's power() cannot show up here
            // as an error of the addition.
            const long double term = model::extendedPower(x, exponent);
            // A term that is already infinite is no test of the addition. The draws for this case
            // are done by now, so skipping leaves the later inputs unchanged.
            if (std::isinf(term))
                continue;
            const std::optional<double> core = coreSumStep(sum, term);
            const std::optional<double> model = model::sumStep(sum, term);
            if (!sameOutcome(core, model)) {
                ADD_FAILURE() << "sum " << describe(std::optional<double>(sum)) << " term "
                              << describe(term) << ": core " << describe(core) << ", model "
                              << describe(model);
                if (!budget.spend())
                    return;
            }
        }
    }
}

// Runs the core's command; an overflow is reported as an empty result.
struct CoreOutcome {
    std::string series;
    std::string result;
    double sum = 0;
    bool overflow = false;
};

CoreOutcome coreSeries(double x, std::uint32_t n, char separator)
{
    try {
        const SeriesResult result = evaluateSeries(x, n, separator);
        // The local result ends with this return, so the series text is copied into a string of
        // its own instead of being kept as a view.
        return { std::string(result.series->view()), result.result, result.sum, false };
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::FloatingPointOverflow) << "x " << x << " n " << n;
        return { {}, {}, 0, true };
    }
}

// Compares one command; returns false after a mismatch.
bool commandAgrees(double x, std::uint32_t n, char separator)
{
    const model::SeriesOutcome model = model::series(x, n, separator);
    const CoreOutcome core = coreSeries(x, n, separator);
    const std::string input = "x " + describe(std::optional<double>(x)) + " n " + std::to_string(n)
        + " separator '" + separator + "'";
    // Settled first, because the texts and the sum of an overflowed outcome are placeholders and
    // mean nothing in a comparison.
    if (core.overflow != model.overflowStep.has_value()) {
        ADD_FAILURE() << input << ": core " << (core.overflow ? "overflows" : "succeeds")
                      << ", model " << (model.overflowStep ? "overflows" : "succeeds");
        return false;
    }
    if (core.overflow)
        return true;
    // The sum is compared by its bits as well, since two sums that differ far below the second
    // decimal give the same text.
    if (core.series != model.series || core.result != model.result
        || !sameBits(core.sum, model.sum)) {
        ADD_FAILURE() << input << ": core " << printable(core.result) << " sum "
                      << describe(std::optional<double>(core.sum)) << ", model "
                      << printable(model.result) << " sum "
                      << describe(std::optional<double>(model.sum))
                      << (core.series != model.series ? "; series texts differ" : "");
        return false;
    }
    return true;
}

TEST(SeriesDifferential, RandomCommandsAgreeWithModel)
{
    MismatchBudget budget;
    for (const std::uint64_t seed : kSeeds) {
        Random random(seed);
        for (int i = 0; i < 60; ++i) {
            const double x = seriesBase(random);
            // Every fourth case may run to 3000 steps and the others to 200, which keeps most
            // commands short while still reaching long series.
            const auto n = static_cast<std::uint32_t>(1 + random() % (i % 4 == 0 ? 3000 : 200));
            const char separator = i % 5 == 0 ? ',' : '.';
            // The order matters: && calls spend() after a mismatch and leaves the budget alone
            // when the command agrees.
            if (!commandAgrees(x, n, separator) && !budget.spend())
                return;
        }
    }
}

// The first failing step must be the model's, and the step before it must
// succeed with the model's texts.
TEST(SeriesDifferential, OverflowBoundariesAgreeWithModel)
{
    MismatchBudget budget;
    for (const std::uint64_t seed : kSeeds) {
        Random random(seed);
        int found = 0;
        // Bases that do not overflow within 4000 steps are passed over, so the number of draws is
        // capped in case 25 overflowing ones do not turn up.
        for (int i = 0; i < 2000 && found < 25; ++i) {
            const double x = seriesBase(random);
            const model::SeriesOutcome model = model::series(x, 4000, '.');
            if (!model.overflowStep)
                continue;
            ++found;
            const std::uint32_t step = *model.overflowStep;
            // If the model first overflows at step 5, n = 4 must succeed while 5 and 6 must both
            // overflow. That pins the core's first failing step, which commandAgrees() does not
            // compare itself.
            for (const std::uint32_t n : { step - 1, step, step + 1 }) {
                // An overflow at step 1 would make the first n zero, which is not a valid count,
                // so it is left out.
                if (n >= 1 && !commandAgrees(x, n, '.') && !budget.spend())
                    return;
            }
        }
    }
}

TEST(ValidationDifferential, RandomPairsAgreeWithModels)
{
    MismatchBudget budget;
    for (const std::uint64_t seed : kSeeds) {
        Random random(seed);
        for (int i = 0; i < 10000; ++i) {
            const char separator = i % 2 == 0 ? ',' : '.';
            const std::string xText = realText(random, separator);
            const std::string nText = integerText(random);
            const Validation core = validateInput(xText, nText, separator);
            const std::optional<double> x = model::realFromText(xText, separator);
            const std::optional<std::int32_t> n = model::integerFromText(nText);
            // The real text is judged first: if it is unreadable, this warning stands whatever the
            // integer text holds.
            Validation expected = InputWarning::Real;
            if (x)
                expected = !n ? Validation(InputWarning::Integer)
                    : *n <= 0 ? Validation(InputWarning::Natural)
                              : Validation(ValidInput { *x, static_cast<std::uint32_t>(*n) });
            const auto* valid = std::get_if<ValidInput>(&core);
            const auto* expectedValid = std::get_if<ValidInput>(&expected);
            // If just one side is valid, the indexes differ and the && stops before std::get,
            // which would throw on the wrong alternative. The warnings are compared when both
            // sides hold one.
            const bool agree = valid && expectedValid
                ? sameBits(valid->x, expectedValid->x) && valid->n == expectedValid->n
                : core.index() == expected.index()
                    && (valid || std::get<InputWarning>(core) == std::get<InputWarning>(expected));
            if (!agree) {
                ADD_FAILURE() << "x text " << printable(xText) << " n text " << printable(nText)
                              << " separator '" << separator << "'";
                if (!budget.spend())
                    return;
            }
        }
    }
}

} // namespace
} // namespace serie::differential
