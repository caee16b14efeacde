// The real grammar, recognised one character at a time in the order the
// grammar lists its parts, and the value by MPFR straight from the digits.
#include "reference/exponent_range.h"
#include "reference/models.h"

#include <string>

namespace serie::model {
namespace {

class Cursor {
public:
    explicit Cursor(std::string_view text)
        : text_(text)
    {
    }
    bool atEnd() const { return pos_ == text_.size(); }
    bool sees(char c) const { return !atEnd() && text_[pos_] == c; }
    bool seesDigit() const { return !atEnd() && text_[pos_] >= '0' && text_[pos_] <= '9'; }
    char take() { return text_[pos_++]; }
    void skipBlanks()
    {
        while (sees(' '))
            ++pos_;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

struct DecimalNumber {
    bool negative = false;
    std::string digits; // integer and fraction digits together
    long long fractionDigits = 0;
    long long exponent = 0; // as written, with its sign
};

std::optional<DecimalNumber> recognise(std::string_view text, char separator)
{
    DecimalNumber number;
    Cursor cursor(text);
    cursor.skipBlanks();
    if (cursor.sees('+') || cursor.sees('-'))
        number.negative = cursor.take() == '-';

    bool haveMantissa = false;
    while (cursor.seesDigit()) {
        number.digits += cursor.take();
        haveMantissa = true;
    }
    if (cursor.sees(separator)) {
        cursor.take();
        haveMantissa = true;
        while (cursor.seesDigit()) {
            number.digits += cursor.take();
            ++number.fractionDigits;
        }
    }
    if (!haveMantissa)
        return std::nullopt;

    if (cursor.sees('E') || cursor.sees('e')) {
        cursor.take();
        bool negativeExponent = false;
        if (cursor.sees('+') || cursor.sees('-'))
            negativeExponent = cursor.take() == '-';
        long long value = 0;
        while (cursor.seesDigit()) {
            if (value >= 500)
                return std::nullopt;
            value = value * 10 + (cursor.take() - '0');
        }
        number.exponent = negativeExponent ? -value : value;
    }

    cursor.skipBlanks();
    if (!cursor.atEnd())
        return std::nullopt;
    return number;
}

} // namespace

std::optional<double> realFromText(std::string_view text, char separator)
{
    const std::optional<DecimalNumber> number = recognise(text, separator);
    if (!number)
        return std::nullopt;

    std::string scientific = number->negative ? "-" : "";
    scientific += number->digits.empty() ? "0" : number->digits;
    scientific += "e" + std::to_string(number->exponent - number->fractionDigits);

    ExponentRange range(kDoubleEmin, kDoubleEmax);
    Number value(kDoublePrecision);
    char* end = nullptr;
    const int ternary = mpfr_strtofr(value.get(), scientific.c_str(), &end, 10, MPFR_RNDN);
    // A recognised text always converts; if not, the model is at fault and
    // shows it as a disagreement.
    if (*end != '\0')
        return std::nullopt;
    fitToFormat(value.get(), ternary);
    if (mpfr_inf_p(value.get()))
        return std::nullopt;
    return mpfr_get_d(value.get(), MPFR_RNDN);
}

} // namespace serie::model
