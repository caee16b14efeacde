// MPFR's exponent range is global; each model computation narrows it to the
// format it stands for and puts the previous range back when it is done.
#pragma once

#include <mpfr.h>

namespace serie::model {

// In MPFR's convention (significand in [1/2, 1)) the smallest subnormal is
// 2^(emin-1) and the largest finite value lies below 2^emax.
inline constexpr mpfr_exp_t kDoubleEmin = -1073;
inline constexpr mpfr_exp_t kDoubleEmax = 1024;
inline constexpr mpfr_prec_t kDoublePrecision = 53;
inline constexpr mpfr_exp_t kExtendedEmin = -16444;
inline constexpr mpfr_exp_t kExtendedEmax = 16384;
inline constexpr mpfr_prec_t kExtendedPrecision = 64;

class ExponentRange {
public:
    ExponentRange(mpfr_exp_t emin, mpfr_exp_t emax)
        : savedEmin_(mpfr_get_emin())
        , savedEmax_(mpfr_get_emax())
    {
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
    }
    ~ExponentRange()
    {
        mpfr_set_emin(savedEmin_);
        mpfr_set_emax(savedEmax_);
    }
    ExponentRange(const ExponentRange&) = delete;
    ExponentRange& operator=(const ExponentRange&) = delete;

private:
    mpfr_exp_t savedEmin_;
    mpfr_exp_t savedEmax_;
};

// The result of an MPFR operation brought into the current range and rounded
// again as a subnormal where it is that small, without double rounding.
inline void fitToFormat(mpfr_t value, int ternary)
{
    ternary = mpfr_check_range(value, ternary, MPFR_RNDN);
    mpfr_subnormalize(value, ternary, MPFR_RNDN);
}

// An MPFR number that frees itself.
class Number {
public:
    explicit Number(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
    ~Number() { mpfr_clear(value_); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    mpfr_ptr get() { return value_; }

private:
    mpfr_t value_;
};

} // namespace serie::model
