// The two-decimal text from the exact decimal expansion of the double: every
// rounding below is done on a string of decimal digits, so none of it can be
// disturbed by binary arithmetic.
#include "reference/models.h"

#include <cmath>
#include <gmp.h>

namespace serie::model {
namespace {

// A positive value as 0.digits x 10^exponent, digits without a leading zero.
struct Decimal {
    std::string digits;
    long exponent = 0; // D: 10^(D-1) <= value < 10^D
};

std::string decimalString(const mpz_t n)
{
    std::string text(mpz_sizeinbase(n, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, n);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

// |value| = m x 2^e exactly; for e < 0 that is m x 5^-e / 10^-e.
Decimal exactDecimal(double value)
{
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(value), &binaryExponent);
    const auto significand = static_cast<unsigned long>(std::ldexp(fraction, 53));
    const long e = binaryExponent - 53L;

    mpz_t n;
    mpz_init_set_ui(n, significand);
    long decimalPlaces = 0;
    if (e >= 0) {
        mpz_mul_2exp(n, n, static_cast<mp_bitcnt_t>(e));
    } else {
        mpz_t five;
        mpz_init(five);
        mpz_ui_pow_ui(five, 5, static_cast<unsigned long>(-e));
        mpz_mul(n, n, five);
        mpz_clear(five);
        decimalPlaces = -e;
    }
    Decimal result;
    result.digits = decimalString(n);
    mpz_clear(n);
    result.exponent = static_cast<long>(result.digits.size()) - decimalPlaces;
    return result;
}

// Adds one in the last place of a digit string; true when it carried out.
bool incrementDigits(std::string& digits)
{
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

// Step 1: 18 significant digits, an exact half going to the even digit.
Decimal roundTo18Digits(Decimal exact)
{
    constexpr std::size_t kDigits = 18;
    if (exact.digits.size() <= kDigits) {
        exact.digits.resize(kDigits, '0');
        return exact;
    }
    const std::string rest = exact.digits.substr(kDigits);
    exact.digits.resize(kDigits);
    bool up = false;
    if (rest[0] > '5') {
        up = true;
    } else if (rest[0] == '5') {
        const bool exactHalf = rest.find_first_not_of('0', 1) == std::string::npos;
        up = !exactHalf || (exact.digits.back() - '0') % 2 == 1;
    }
    if (up && incrementDigits(exact.digits)) {
        exact.digits = "1" + std::string(kDigits - 1, '0'); // 10^18 divided by ten
        ++exact.exponent;
    }
    return exact;
}

// Cuts after `keep` digits, a first dropped digit of 5 or more rounding up.
void cutRoundingHalfUp(Decimal& d, std::size_t keep)
{
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up && incrementDigits(d.digits)) {
        d.digits = "1";
        ++d.exponent;
    }
}

void dropTrailingZeros(std::string& digits)
{
    const std::size_t last = digits.find_last_not_of('0');
    digits.resize(last == std::string::npos ? 0 : last + 1);
}

std::string exponentForm(Decimal d, bool negative, char separator)
{
    cutRoundingHalfUp(d, 15);
    dropTrailingZeros(d.digits);
    std::string text = negative ? "-" : "";
    text += d.digits[0];
    if (d.digits.size() > 1) {
        text += separator;
        text += d.digits.substr(1);
    }
    return text + "E" + std::to_string(d.exponent - 1);
}

std::string fixedForm(Decimal d, bool negative, char separator)
{
    const long k = d.exponent + 2;
    if (k < 0) {
        d.digits.clear();
    } else if (k < 18) {
        if (k == 0) {
            // Nothing is kept; the first dropped digit alone decides.
            const bool up = d.digits[0] >= '5';
            d.digits = up ? "1" : "";
            if (up)
                ++d.exponent;
        } else {
            cutRoundingHalfUp(d, static_cast<std::size_t>(k));
        }
    }
    dropTrailingZeros(d.digits);
    const bool zero = d.digits.empty();

    std::string text = negative && !zero ? "-" : "";
    if (d.exponent <= 0 || zero) {
        text += '0';
    } else {
        std::string integer
            = d.digits.substr(0, std::min<std::size_t>(d.digits.size(), d.exponent));
        integer.resize(static_cast<std::size_t>(d.exponent), '0');
        text += integer;
    }
    text += separator;
    std::string fraction;
    if (!zero) {
        if (d.exponent < 0)
            fraction.assign(static_cast<std::size_t>(-d.exponent), '0');
        if (d.exponent < static_cast<long>(d.digits.size()))
            fraction += d.digits.substr(static_cast<std::size_t>(std::max(d.exponent, 0L)));
    }
    fraction.resize(2, '0');
    return text + fraction.substr(0, 2);
}

} // namespace

std::string twoDecimalText(double value, char separator)
{
    const bool negative = std::signbit(value);
    if (value == 0.0)
        return std::string("0") + separator + "00";
    const Decimal rounded = roundTo18Digits(exactDecimal(value));
    if (rounded.exponent > 18)
        return exponentForm(rounded, negative, separator);
    return fixedForm(rounded, negative, separator);
}

} // namespace serie::model
