#include "core/two_decimal.h"

#include <charconv>
#include <cmath>

namespace serie {
namespace {

constexpr int kSignificantDigits = 18;
constexpr int kExponentFormDigits = 15;

// A decimal digit string d1 d2 ... dn standing for 0.d1d2...dn x 10^exponent.
struct Decimal {
    char digits[kSignificantDigits];
    int count = 0;
    int exponent = 0; // D: 10^(D-1) <= |value| < 10^D
};

// The exact value rounded to 18 significant digits, ties to even.
// to_chars rounds the exact binary value, never an approximation of it.
Decimal significantDigits(double magnitude) noexcept
{
    Decimal d;
    if (magnitude == 0.0)
        return d;
    char text[32];
    const auto result = std::to_chars(
        text, text + sizeof text, magnitude, std::chars_format::scientific, kSignificantDigits - 1);
    // "d.ddddddddddddddddde[+-]xx"
    const char* p = text;
    d.digits[d.count++] = *p++;
    ++p; // the point
    while (*p != 'e')
        d.digits[d.count++] = *p++;
    ++p;
    int exponent = 0;
    std::from_chars(*p == '+' ? p + 1 : p, result.ptr, exponent);
    d.exponent = exponent + 1;
    return d;
}

// Keeps the first `keep` digits, rounding half up on the first dropped
// one; a carry out of the first digit leaves "1" one decade higher.
// Trailing zeros are dropped.
void roundHalfUp(Decimal& d, int keep) noexcept
{
    if (keep < d.count) {
        const bool up = d.digits[keep] >= '5';
        d.count = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d.digits[i] == '9')
                --i;
            if (i < 0) {
                d.digits[0] = '1';
                d.count = 1;
                ++d.exponent;
            } else {
                ++d.digits[i];
                d.count = i + 1;
            }
        }
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
}

char digitAt(const Decimal& d, int index) noexcept
{
    return index >= 0 && index < d.count ? d.digits[index] : '0';
}

std::size_t writeExponentForm(const Decimal& d, bool negative, char separator, char* out) noexcept
{
    char* p = out;
    if (negative)
        *p++ = '-';
    *p++ = d.digits[0];
    if (d.count > 1) {
        *p++ = separator;
        for (int i = 1; i < d.count; ++i)
            *p++ = d.digits[i];
    }
    *p++ = 'E';
    p = std::to_chars(p, p + 4, d.exponent - 1).ptr;
    return static_cast<std::size_t>(p - out);
}

std::size_t writeFixedForm(const Decimal& d, bool negative, char separator, char* out) noexcept
{
    char* p = out;
    if (negative && d.count > 0)
        *p++ = '-';
    if (d.exponent <= 0 || d.count == 0) {
        *p++ = '0';
    } else {
        for (int i = 0; i < d.exponent; ++i)
            *p++ = digitAt(d, i);
    }
    *p++ = separator;
    const int firstDecimal = d.count == 0 ? kSignificantDigits : d.exponent;
    *p++ = digitAt(d, firstDecimal);
    *p++ = digitAt(d, firstDecimal + 1);
    return static_cast<std::size_t>(p - out);
}

} // namespace

std::size_t formatTwoDecimals(double value, char separator, char* out) noexcept
{
    const bool negative = std::signbit(value);
    Decimal d = significantDigits(std::fabs(value));

    if (d.count > 0 && d.exponent > kSignificantDigits) {
        roundHalfUp(d, kExponentFormDigits);
        return writeExponentForm(d, negative, separator, out);
    }

    const int upToSecondDecimal = d.exponent + 2;
    if (upToSecondDecimal < 0)
        d.count = 0;
    else
        roundHalfUp(d, upToSecondDecimal);
    return writeFixedForm(d, negative, separator, out);
}

std::string twoDecimals(double value, char separator)
{
    char buffer[kTwoDecimalMaxLength];
    return std::string(buffer, formatTwoDecimals(value, separator, buffer));
}

} // namespace serie
