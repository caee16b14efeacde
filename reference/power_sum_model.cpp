// The power and the running sum in MPFR with the x87 format's precision and
// exponent range, so that every rounding the x87 would do is done here once,
// in the same place, by a library that knows nothing of the hardware.
#include "reference/exponent_range.h"
#include "reference/models.h"

#include <cmath>
#include <cstring>
#include <gmp.h>

namespace serie::model {
namespace {

// Both conversions are exact: a 64-bit significand fits a 64-bit variable,
// and every extended value fits an MPFR number of precision 64.
void setFromExtended(mpfr_ptr target, long double value)
{
    if (value == 0.0L) {
        mpfr_set_zero(target, std::signbit(value) ? -1 : 1);
        return;
    }
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent);
    // unsigned long is 64 bits on every target the core builds for.
    const auto significand = static_cast<unsigned long>(std::ldexp(fraction, 64));
    mpfr_set_ui_2exp(target, significand, exponent - 64, MPFR_RNDN);
    if (value < 0)
        mpfr_neg(target, target, MPFR_RNDN);
}

long double toExtended(mpfr_ptr value)
{
    if (mpfr_zero_p(value))
        return mpfr_signbit(value) ? -0.0L : 0.0L;
    if (mpfr_inf_p(value))
        return mpfr_signbit(value) ? -HUGE_VALL : HUGE_VALL;
    mpz_t significand;
    mpz_init(significand);
    const mpfr_exp_t exponent = mpfr_get_z_2exp(significand, value);
    const bool negative = mpz_sgn(significand) < 0;
    mpz_abs(significand, significand);
    // Precision 64: the significand fits one 64-bit limb.
    const auto bits = static_cast<std::uint64_t>(mpz_getlimbn(significand, 0));
    mpz_clear(significand);
    const long double magnitude
        = std::ldexp(static_cast<long double>(bits), static_cast<int>(exponent));
    return negative ? -magnitude : magnitude;
}

void multiplyExtended(mpfr_ptr target, mpfr_ptr a, mpfr_ptr b)
{
    fitToFormat(target, mpfr_mul(target, a, b, MPFR_RNDN));
}

} // namespace

long double extendedPower(double x, std::int64_t i)
{
    ExponentRange range(kExtendedEmin, kExtendedEmax);
    Number result(kExtendedPrecision);
    Number base(kExtendedPrecision);
    mpfr_set_ui(result.get(), 1, MPFR_RNDN);
    mpfr_set_d(base.get(), x, MPFR_RNDN);
    for (std::int64_t k = i;;) {
        const bool bit = (k & 1) != 0;
        k >>= 1;
        if (bit)
            multiplyExtended(result.get(), result.get(), base.get());
        if (k == 0)
            break;
        multiplyExtended(base.get(), base.get(), base.get());
    }
    return toExtended(result.get());
}

std::optional<double> sumStep(double sum, long double term)
{
    ExponentRange range(kExtendedEmin, kExtendedEmax);
    Number a(kExtendedPrecision);
    Number b(kExtendedPrecision);
    Number total(kExtendedPrecision);
    mpfr_set_d(a.get(), sum, MPFR_RNDN);
    setFromExtended(b.get(), term);
    fitToFormat(total.get(), mpfr_add(total.get(), a.get(), b.get(), MPFR_RNDN));
    // mpfr_get_d rounds once to the double format, subnormals included.
    const double stored = mpfr_get_d(total.get(), MPFR_RNDN);
    if (std::isinf(stored))
        return std::nullopt;
    return stored;
}

SeriesOutcome series(double x, std::uint32_t n, char separator)
{
    SeriesOutcome outcome;
    const std::string base = twoDecimalText(x, separator);
    for (std::uint32_t i = 1; i <= n; ++i) {
        if (i > 1)
            outcome.series += " + ";
        outcome.series += base + "^" + std::to_string(i);
        const std::optional<double> next = sumStep(outcome.sum, extendedPower(x, i));
        if (!next) {
            outcome.overflowStep = i;
            return outcome;
        }
        outcome.sum = *next;
    }
    outcome.result = "F(X) = " + twoDecimalText(outcome.sum, separator);
    return outcome;
}

} // namespace serie::model
