/*
 * Builds random texts and doubles by drawing from one generator that is passed by reference
 * through all the helpers. The entry points pick a family by weight, and the family assembles its
 * text from small pieces such as blanks, signs, digits and exponents, or its double from random
 * bits. Some texts are then damaged by an edit or a stray blank. Since the generator's state is
 * the only state shared, a draw added or moved in one helper changes the cases that follow for the
 * same seed.
 */
#include "generators.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace serie::differential {
namespace {

// The result lies in 0 to bound - 1. The bound must not be zero, which is why callers picking a
// position in a text pass size() + 1.
std::uint64_t below(Random& random, std::uint64_t bound) { return random() % bound; }
bool chance(Random& random, int percent) { return static_cast<int>(below(random, 100)) < percent; }

std::string digits(Random& random, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += static_cast<char>('0' + below(random, 10));
    return text;
}

// Mostly short, sometimes hundreds, rarely thousands.
std::size_t digitCount(Random& random)
{
    // Each of the three ranges starts at zero, so a number can come out with no digits before its
    // separator, after it, or on both sides.
    const auto pick = below(random, 100);
    if (pick < 70)
        return below(random, 22);
    if (pick < 95)
        return below(random, 400);
    return below(random, 6000);
}

std::string blanks(Random& random)
{
    const auto pick = below(random, 10);
    // Six in ten give no blanks, three in ten up to two, and one in ten up to 39.
    return std::string(pick < 6 ? 0 : pick < 9 ? below(random, 3) : below(random, 40), ' ');
}

std::string sign(Random& random)
{
    switch (below(random, 8)) {
    case 0:
    case 1:
        return "-";
    case 2:
        return "+";
    case 3:
        // Doubled signs are produced on purpose, so the conversions also meet texts with more than
        // one sign.
        return chance(random, 50) ? "+-" : "--";
    default:
        return "";
    }
}

long long exponentValue(Random& random)
{
    static constexpr std::array<long long, 14> kEdges {
        0,
        1,
        22,
        23,
        307,
        308,
        309,
        323,
        324,
        325,
        499,
        500,
        4931,
        4932,
    };
    switch (below(random, 4)) {
    case 0:
        // Takes an edge or one of its two neighbours: 308 gives 307, 308 or 309. The edge 0 can
        // give -1, which puts a further minus sign after the one the exponent may already have.
        return kEdges[below(random, kEdges.size())] + static_cast<long long>(below(random, 3)) - 1;
    case 1:
        return static_cast<long long>(below(random, 600));
    case 2:
        return 4900 + static_cast<long long>(below(random, 200));
    default:
        return static_cast<long long>(below(random, 50000));
    }
}

std::string exponent(Random& random)
{
    std::string text = chance(random, 50) ? "e" : "E";
    const auto signPick = below(random, 10);
    text += signPick < 4 ? "-" : signPick < 6 ? "+" : signPick < 7 ? "+-" : "";
    if (chance(random, 10))
        return text; // no digits: exponent 0
    // One exponent in five gets leading zeros, mostly up to four and now and then up to 39, so its
    // length says nothing about its size.
    text += std::string(chance(random, 20) ? below(random, chance(random, 80) ? 5 : 40) : 0, '0');
    return text + std::to_string(exponentValue(random));
}

std::string wellFormedReal(Random& random, char separator)
{
    std::string text = blanks(random) + sign(random);
    text += digits(random, digitCount(random));
    if (chance(random, 70)) {
        // One pick in twenty writes the separator that was not asked for, and another one doubles
        // the right one.
        const auto pick = below(random, 20);
        text += pick == 0 ? (separator == '.' ? ',' : '.') : separator;
        if (pick == 1)
            text += separator; // a second separator
        text += digits(random, digitCount(random));
    }
    if (chance(random, 50))
        text += exponent(random);
    return text + blanks(random);
}

// The exact digits of a double, or of the halfway point to its neighbour,
// nudged by one in a far digit or not, with the point moved anywhere and the
// exponent making up for it.
std::string roundingHazard(Random& random, char separator)
{
    // The mask clears the sign bit, so the value is not negative here; the sign is added as text
    // further down. Infinities and NaNs have no digits to write and become DBL_MAX.
    double value = std::bit_cast<double>(random() & 0x7FFFFFFFFFFFFFFFULL);
    if (!std::isfinite(value))
        value = DBL_MAX;
    // A 53-bit integer times 2^-1074 up to 2^-1015 stays below 2^-962, so these values crowd the
    // bottom of the double range, subnormals included.
    if (chance(random, 30))
        value = std::ldexp(
            static_cast<double>(random() >> 11), -1074 + static_cast<int>(below(random, 60)));
    long double exact = value;
    const double neighbour = std::nextafter(value, HUGE_VAL);
    // The neighbour of DBL_MAX is infinite and has no midpoint, so there the value itself is kept.
    if (chance(random, 70) && std::isfinite(neighbour))
        exact = (exact + neighbour) / 2; // one bit more than a double: exact in extended
    const std::string decimal = exactDecimalText(exact);

    const auto point = decimal.find('.');
    std::string all = decimal.substr(0, point);
    if (point != std::string::npos)
        all += decimal.substr(point + 1);
    // The point's place is taken before any digits are appended below, so those digits count as
    // decimals even when the number had no point: "100" has its point at 3.
    const long long pointAt
        = static_cast<long long>(point == std::string::npos ? decimal.size() : point);
    if (chance(random, 30) && !all.empty()) {
        const auto where = below(random, all.size());
        // A 9 goes down and the other digits go up, so the change stays within one digit and needs
        // no carry.
        all[where] = static_cast<char>(all[where] == '9' ? '8' : all[where] + 1);
    }
    // Zeros alone leave the value as it is; a final 1 after them puts it just above the tie, which
    // a conversion that stops reading digits early would miss.
    if (chance(random, 20))
        all += std::string(below(random, 30), '0') + (chance(random, 50) ? "1" : "");

    // Moving the point from pointAt to at is made good by the exponent pointAt - at. For 12.5 the
    // digits are 125 and pointAt is 2: at 0 gives ".125E2" and at 3 gives "125.E-1", both still
    // 12.5.
    const auto at = static_cast<long long>(below(random, all.size() + 1));
    const long long writtenExponent = pointAt - at;
    std::string text = chance(random, 30) ? "-" : "";
    text += all.substr(0, static_cast<std::size_t>(at)) + separator
        + all.substr(static_cast<std::size_t>(at));
    if (writtenExponent != 0 || chance(random, 20))
        text += "E" + std::to_string(writtenExponent);
    return text;
}

// Thousands of digits whose separator or exponent brings them into range.
std::string longMantissa(Random& random, char separator)
{
    const auto length = 100 + below(random, 5000);
    std::string all = std::string(chance(random, 30) ? below(random, 3000) : 0, '0');
    all += static_cast<char>('1' + below(random, 9));
    all += digits(random, length);
    const auto at = below(random, all.size() + 1);
    const auto significantBefore = static_cast<long long>(at);
    // Aim the value's magnitude at a random power of ten around the double range.
    const long long target = static_cast<long long>(below(random, 700)) - 350;
    // With no leading zeros, the digits before the separator give about 10^at, so the exponent has
    // to take that back: at 1200 and target 300 it is -900.
    long long exponentPart = target - significantBefore;
    // A separator far into the digits can ask for more than the limit. At 6000 with target 100 the
    // exponent would be -5900; it is written as -4999 and the value ends up far larger than aimed.
    if (exponentPart > 4999 || exponentPart < -4999)
        exponentPart = exponentPart > 0 ? 4999 : -4999;
    std::string text = all.substr(0, at) + separator + all.substr(at);
    if (exponentPart != 0)
        text += "e" + std::to_string(exponentPart);
    return text;
}

std::string mutate(Random& random, std::string text)
{
    // Sized by the array, not by strlen: the NUL byte is one of the letters.
    static constexpr char kLetters[] = "0123456789+-.,eE $xX\t\n\x00\xff\x7fiINnaf";
    // The minus one drops only the terminator the compiler adds, not the NUL inside the literal. A
    // letter put after a \x escape must not be a hex digit, or it becomes part of the escape.
    static constexpr std::string_view kAlphabet(kLetters, sizeof kLetters - 1);
    const auto edits = 1 + below(random, 3);
    for (std::uint64_t i = 0; i < edits; ++i) {
        // The position may be one past the end. An insertion then appends, while erasing and
        // replacing do nothing, so a text can come back unchanged.
        const auto where = below(random, text.size() + 1);
        const char c = kAlphabet[below(random, kAlphabet.size())];
        switch (below(random, 3)) {
        case 0:
            text.insert(where, 1, c);
            break;
        case 1:
            if (where < text.size())
                text.erase(where, 1);
            break;
        default:
            if (where < text.size())
                text[where] = c;
        }
    }
    return text;
}

std::string blankSomewhere(Random& random, std::string text)
{
    text.insert(below(random, text.size() + 1), 1, ' ');
    return text;
}

std::string printedDouble(Random& random, char separator)
{
    const double value = formatValue(random);
    char buffer[64];
    static constexpr std::array<const char*, 4> kFormats { "%.17g", "%.15g", "%.3f", "%.20e" };
    // snprintf cuts what does not fit: 1e300 under %.3f needs over 300 characters and leaves its
    // first 63, still a run of digits.
    std::snprintf(buffer, sizeof buffer, kFormats[below(random, kFormats.size())], value);
    std::string text = buffer;
    if (separator != '.')
        for (char& c : text)
            if (c == '.')
                c = separator;
    return text;
}

std::string hexDigits(Random& random, std::size_t count)
{
    static constexpr std::string_view kHex = "0123456789abcdefABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += kHex[below(random, kHex.size())];
    return text;
}

std::string wellFormedInteger(Random& random)
{
    std::string text = blanks(random) + sign(random);
    static constexpr std::array<const char*, 8> kPrefixes { "", "", "", "$", "x", "X", "0x", "0X" };
    const std::string prefix = kPrefixes[below(random, kPrefixes.size())];
    text += prefix;
    // Leading zeros come after the prefix, so they lengthen a hexadecimal number without changing
    // its value.
    text += std::string(chance(random, 20) ? below(random, 12) : 0, '0');
    if (prefix.empty()) {
        // The sign is already written, so 2147483648 also appears as -2147483648, the smallest
        // 32-bit integer.
        static constexpr std::array<long long, 6> kEdges {
            2147483647,
            2147483648,
            2147483649,
            0,
            1,
            4294967295,
        };
        const auto pick = below(random, 4);
        if (pick == 0)
            text += std::to_string(kEdges[below(random, kEdges.size())]);
        else if (pick == 1)
            text += std::to_string(static_cast<std::uint32_t>(random()));
        else
            text += digits(random, below(random, 14));
    } else {
        const auto pick = below(random, 3);
        if (pick == 0) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, chance(random, 50) ? "%X" : "%x",
                static_cast<unsigned>(random()));
            text += buffer;
        } else {
            // Up to ten digits, two more than 32 bits hold; none at all leaves a bare prefix such
            // as "$".
            text += hexDigits(random, below(random, 11));
        }
    }
    // The check of the input refuses "12 ", so a trailing blank is a case of its own here, kept
    // rare.
    if (chance(random, 5))
        text += " ";
    return text;
}

double withRandomSign(Random& random, double value) { return chance(random, 30) ? -value : value; }

double anyValue(Random& random)
{
    switch (below(random, 9)) {
    case 0: {
        const double value = std::bit_cast<double>(random());
        return std::isfinite(value) ? value : 0.0;
    }
    case 1: { // a decimal tie at the third decimal, as typed
        // The top 53 bits of a draw times 2^-53 make a fraction from 0 up to but not including 1,
        // a form used throughout below. Here it is scaled to a whole part below 10^0 to 10^16; a
        // whole of 24 and 37 hundredths give 24.375.
        const double magnitude = std::pow(10.0, static_cast<double>(below(random, 17)));
        const double whole
            = std::floor(std::ldexp(static_cast<double>(random() >> 11), -53) * magnitude);
        return withRandomSign(
            random, whole + static_cast<double>(below(random, 100)) / 100 + 0.005);
    }
    case 2: { // an exact binary tie at the third decimal
        const double whole = static_cast<double>(random() >> (11 + below(random, 53)));
        // Odd eighths have a 5 as their third and last decimal and need only three binary places,
        // so the sum is exact while the whole part is below 2^50.
        static constexpr std::array<double, 4> kTies { 0.125, 0.375, 0.625, 0.875 };
        return withRandomSign(random, whole + kTies[below(random, kTies.size())]);
    }
    case 3: { // 10^15 .. 10^18, where the 18 digits end at or near the decimals
        const double low = std::pow(10.0, 15.0 + static_cast<double>(below(random, 3)));
        return withRandomSign(
            random, low * (1.0 + std::ldexp(static_cast<double>(random() >> 11), -53) * 9));
    }
    case 4: { // a few units in the last place around a power of ten
        double value = std::pow(10.0, static_cast<double>(below(random, 45)) - 6);
        // Up to six steps, each going either way, so they may cancel out and leave the power
        // itself.
        for (auto steps = below(random, 7); steps > 0; --steps)
            value = std::nextafter(value, chance(random, 50) ? 0.0 : HUGE_VAL);
        return withRandomSign(random, value);
    }
    case 5: // subnormal
        // The shift leaves 52 bits, so the sign and exponent fields are zero and only the fraction
        // is random.
        return withRandomSign(random, std::bit_cast<double>(random() >> 12));
    case 6: { // a decimal whose 16th or 19th significant digit is a tie
        char buffer[64];
        // One digit, the point and place - 1 digits come before the 5, which makes it significant
        // digit 16 or 19. The random part has at most 14 digits, so the longer form starts with
        // three padding zeros.
        const int place = chance(random, 50) ? 15 : 18;
        std::snprintf(buffer, sizeof buffer, "%d.%0*llu5e%d",
            static_cast<int>(1 + below(random, 9)), place - 1,
            static_cast<unsigned long long>(random() % 100000000000000ULL),
            static_cast<int>(below(random, 616)) - 308);
        return withRandomSign(random, std::strtod(buffer, nullptr));
    }
    case 7: // small: the second decimal and zero
        return withRandomSign(random,
            std::ldexp(
                static_cast<double>(random() >> 11), -53 - static_cast<int>(below(random, 12))));
    default:
        return withRandomSign(random,
            std::ldexp(
                static_cast<double>(random() >> 11), static_cast<int>(below(random, 2100)) - 1075));
    }
}

} // namespace

std::string realText(Random& random, char separator)
{
    // Long mantissas are held to two texts in a hundred, as each may run to thousands of digits.
    switch (below(random, 10)) {
    case 0:
    case 1:
        return roundingHazard(random, separator);
    case 2:
        return chance(random, 20) ? longMantissa(random, separator)
                                  : wellFormedReal(random, separator);
    case 3:
        return printedDouble(random, separator);
    case 4:
        return blankSomewhere(random, wellFormedReal(random, separator));
    case 5:
    case 6:
        return mutate(random, wellFormedReal(random, separator));
    default:
        return wellFormedReal(random, separator);
    }
}

std::string integerText(Random& random)
{
    const auto pick = below(random, 10);
    if (pick < 3)
        return mutate(random, wellFormedInteger(random));
    if (pick < 4)
        return blankSomewhere(random, wellFormedInteger(random));
    return wellFormedInteger(random);
}

double formatValue(Random& random)
{
    // Some families overshoot the double range; the format is for finite values.
    const double value = anyValue(random);
    // copysign keeps the sign of an infinite value, so an overshoot to minus infinity becomes
    // -DBL_MAX.
    return std::isfinite(value) ? value : std::copysign(DBL_MAX, value);
}

double seriesBase(Random& random)
{
    static constexpr std::array<double, 12> kFixed { 2, -2, 10, -10, 1.5, -1.5, 1, -1, 0, -0.0,
        1e308, -1e308 };
    switch (below(random, 7)) {
    case 0:
        return kFixed[below(random, kFixed.size())];
    case 1: // within one, the sum settles
        return withRandomSign(random, std::ldexp(static_cast<double>(random() >> 11), -53));
    case 2: // just above one: overflow after thousands of terms
        return withRandomSign(
            random, 1.0 + std::ldexp(static_cast<double>(random() >> 11), -53) * 0.6);
    case 3: // just around one, by a few units in the last place
        // The offset runs from -4 to 4 times 2^-52, and 0 gives exactly one. Below one doubles lie
        // twice as close, so each step there spans two of them.
        return withRandomSign(
            random, 1.0 + std::ldexp(static_cast<double>(below(random, 9)) - 4, -52));
    case 4: // large: overflow within a few terms
        return withRandomSign(random,
            std::ldexp(1.0 + std::ldexp(static_cast<double>(random() >> 11), -53),
                static_cast<int>(below(random, 1024))));
    case 5: // tiny: terms underflow in the extended format
        return withRandomSign(random,
            std::ldexp(1.0 + std::ldexp(static_cast<double>(random() >> 11), -53),
                -static_cast<int>(below(random, 1075))));
    default:
        return formatValue(random);
    }
}

std::string exactDecimalText(long double value)
{
    // Every double and every midpoint of two is a multiple of 2^-1075, so 1075
    // decimals say it exactly.
    std::string text(1600, '\0');
    const int length = std::snprintf(text.data(), text.size(), "%.1075Lf", value);
    text.resize(static_cast<std::size_t>(length));
    // The point is always there after 1075 decimals, so trimming stops at it and spares the zeros
    // of a whole number: "100.000" becomes "100".
    const auto last = text.find_last_not_of('0');
    text.resize(text[last] == '.' ? last : last + 1);
    return text;
}

std::string printable(std::string_view text)
{
    std::string shown;
    auto append = [&shown](std::string_view part) {
        for (const char c : part) {
            // Without the cast a byte such as 0xff could be negative and print as eight hex
            // digits. The backslash is escaped too, so a shown \x00 can only mean the byte.
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 32 && byte < 127 && c != '\\') {
                shown += c;
            } else {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
                shown += escaped;
            }
        }
    };
    shown += '"';
    if (text.size() <= 400) {
        append(text);
    } else {
        // Both ends stay visible along with the full length, since signs and blanks sit at one end
        // and exponents at the other.
        append(text.substr(0, 150));
        shown += "...(" + std::to_string(text.size()) + " bytes)...";
        append(text.substr(text.size() - 150));
    }
    return shown + '"';
}

} // namespace serie::differential
