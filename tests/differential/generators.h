// Random inputs for the differential test, each family weighted toward one
// hazard of the conversions, the format or the series. Deterministic for a
// given generator state, so a seed and an index name every case.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace serie::differential {

using Random = std::mt19937_64;

// A text for the real conversion under `separator`: well-formed numbers of
// every shape, exact halfway points between doubles, long mantissas, texts
// near the exponent limits, and mutations of all of these.
std::string realText(Random& random, char separator);

// A text for the integer conversion: both notations near the 32-bit limits,
// every prefix, leading zeros, and mutations.
std::string integerText(Random& random);

// A finite double for the two-decimal format: ties at the third decimal,
// magnitudes from 10^15 to 10^18, powers of ten, subnormals, any bits.
double formatValue(Random& random);

// A base for the whole command, from tiny to near the overflow boundaries.
double seriesBase(Random& random);

// The exact decimal digits of a double or of the midpoint of two, as
// "-0.000123" or "4503599627370497.5".
std::string exactDecimalText(long double value);

// The text with control and other bytes escaped, shortened in the middle when
// it is long, for failure messages.
std::string printable(std::string_view text);

} // namespace serie::differential
