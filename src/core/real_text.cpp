#include "core/real_text.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace serie {
namespace {

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Correct rounding to double never needs more than 767 significant
// digits; the digits beyond this many only matter as "some were not zero".
constexpr std::size_t kKeptDigits = 780;

// Past these decimal exponents (of 0.ddd...) the value is certainly beyond
// the double range, or certainly below half the smallest subnormal.
constexpr std::int64_t kOverflowExponent = 400;
constexpr std::int64_t kUnderflowExponent = -400;

// Collects the significant digits of the mantissa as they are scanned:
// the first kKeptDigits of them, and whether any later one was not zero.
class SignificantDigits {
public:
    void push(char digit) noexcept
    {
        if (count_ == 0 && digit == '0')
            return;
        if (count_ < kKeptDigits)
            kept_[count_] = digit;
        else if (digit != '0')
            sticky_ = true;
        ++count_;
    }
    bool isZero() const noexcept { return count_ == 0; }
    std::size_t count() const noexcept { return count_; }
    std::size_t keptCount() const noexcept { return count_ < kKeptDigits ? count_ : kKeptDigits; }
    const char* kept() const noexcept { return kept_; }
    bool sticky() const noexcept { return sticky_; }

private:
    char kept_[kKeptDigits];
    std::size_t count_ = 0;
    bool sticky_ = false;
};

#if defined(__i386__) && FLT_EVAL_METHOD == 2

// Where doubles are computed on the x87 unit (i386 without SSE2), the
// standard library's conversion takes its quick way, one multiplication of
// two exact doubles, in the unit's 64-bit precision: the product is rounded
// to 64 bits and then, when stored, to 53, and now and then that lands one
// unit off (7091431314788835E5). With the precision control at 53 bits the
// product is rounded once, to the double; the exponent range stays the wide
// one, which these products, between 1 and 2^127, never need.
class DoublePrecisionRounding {
public:
    DoublePrecisionRounding() noexcept
    {
        asm volatile("fnstcw %0" : "=m"(saved_) : : "memory");
        const std::uint16_t word = static_cast<std::uint16_t>((saved_ & ~0x0300u) | 0x0200u);
        asm volatile("fldcw %0" : : "m"(word) : "memory");
    }
    ~DoublePrecisionRounding() { asm volatile("fldcw %0" : : "m"(saved_) : "memory"); }
    DoublePrecisionRounding(const DoublePrecisionRounding&) = delete;
    DoublePrecisionRounding& operator=(const DoublePrecisionRounding&) = delete;

private:
    std::uint16_t saved_ = 0;
};

#else

// Doubles are rounded once by every operation here: nothing to set.
struct DoublePrecisionRounding { };

#endif

// The magnitude 0.<digits> x 10^exponent10 as a double, or nothing when it
// is beyond the double range.
std::optional<double> decimalToDouble(
    const SignificantDigits& digits, std::int64_t exponent10) noexcept
{
    if (exponent10 > kOverflowExponent)
        return std::nullopt;
    if (exponent10 < kUnderflowExponent)
        return 0.0;

    // "0." digits [1] "e" exponent: a bounded, locale-free text for from_chars.
    char buffer[2 + kKeptDigits + 1 + 1 + 8];
    char* out = buffer;
    *out++ = '0';
    *out++ = '.';
    for (std::size_t i = 0; i < digits.keptCount(); ++i)
        *out++ = digits.kept()[i];
    if (digits.sticky())
        *out++ = '1'; // stands for the nonzero digits dropped: keeps the rounding direction
    *out++ = 'e';
    out = std::to_chars(out, buffer + sizeof buffer, exponent10).ptr;

    double value = 0.0;
    std::from_chars_result result;
    {
        [[maybe_unused]] const DoublePrecisionRounding roundOnce;
        result = std::from_chars(buffer, out, value);
    }
    const auto [end, error] = result;
    if (error == std::errc::result_out_of_range)
        return exponent10 > 0 ? std::nullopt : std::optional<double>(0.0);
    if (error != std::errc() || end != out || std::isinf(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> parseReal(std::string_view text, char separator) noexcept
{
    const char* p = text.data();
    const char* const end = p + text.size();

    while (p != end && *p == ' ')
        ++p;

    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }

    SignificantDigits digits;
    bool mantissaSeen = false;
    std::int64_t fractionDigits = 0;
    for (; p != end && isDigit(*p); ++p) {
        digits.push(*p);
        mantissaSeen = true;
    }
    if (p != end && *p == separator) {
        ++p;
        mantissaSeen = true;
        for (; p != end && isDigit(*p); ++p) {
            digits.push(*p);
            ++fractionDigits;
        }
    }
    if (!mantissaSeen)
        return std::nullopt;

    std::int64_t exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        // Reading stops once the value has reached 500; a digit still
        // following is not part of any valid text.
        while (p != end && isDigit(*p) && exponent < 500)
            exponent = exponent * 10 + (*p++ - '0');
        if (p != end && isDigit(*p))
            return std::nullopt;
        if (exponentNegative)
            exponent = -exponent;
    }

    while (p != end && *p == ' ')
        ++p;
    if (p != end)
        return std::nullopt;

    double magnitude = 0.0;
    if (!digits.isZero()) {
        // value = 0.<significant digits> x 10^(count + exponent - fraction digits)
        const auto exponent10
            = static_cast<std::int64_t>(digits.count()) + exponent - fractionDigits;
        const auto rounded = decimalToDouble(digits, exponent10);
        if (!rounded)
            return std::nullopt;
        magnitude = *rounded;
    }
    return negative ? -magnitude : magnitude;
}

} // namespace serie
