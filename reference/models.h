// Reference models of the numeric core, for tests and fuzzers only.
//
// Each is written for clarity, not speed: a plain recogniser for each grammar,
// and values worked out exactly with MPFR and GMP, so that a disagreement with
// the core points at the core's fast paths rather than at shared assumptions.
// Nothing here is used by the program.
//
//   realFromText("  -2.5 ", '.') -> -2.5        realFromText("1E5000", '.') -> nullopt
//   integerFromText("-$FFFFFFFF") -> 1          integerFromText("12 ")      -> nullopt
//   twoDecimalText(1000.005, '.') -> "1000.01"  twoDecimalText(1e18, '.')   -> "1E18"
//   extendedPower(-2, 1024) -> 2^1024           sumStep(DBL_MAX, DBL_MAX)   -> nullopt
//   series(2.5, 3, '.') -> { "2.50^1 + 2.50^2 + 2.50^3", "F(X) = 24.38", 24.375 }
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace serie::model {

// The correctly rounded double of an accepted text (the sign of a zero kept);
// nullopt when the grammar rejects the text or the value rounds beyond the
// double range.
std::optional<double> realFromText(std::string_view text, char separator);

// The 32-bit value of an accepted integer text; nullopt otherwise.
std::optional<std::int32_t> integerFromText(std::string_view text);

// The two-decimal text of a finite double, from its exact decimal expansion.
std::string twoDecimalText(double value, char separator);

// X^i by binary exponentiation from the lowest bit, every product rounded to a
// 64-bit significand within the x87 exponent range (subnormals included).
// i >= 1.
long double extendedPower(double x, std::int64_t i);

// sum + term rounded to 64 bits, then to double; nullopt when that double
// would be infinite.
std::optional<double> sumStep(double sum, long double term);

struct SeriesOutcome {
    std::string series; // up to and including the last term appended
    std::string result; // "F(X) = " and the sum; empty after an overflow
    double sum = 0.0; // the last sum stored
    std::optional<std::uint32_t> overflowStep; // the step whose sum overflowed
};

SeriesOutcome series(double x, std::uint32_t n, char separator);

} // namespace serie::model
