// The sum of X^1 ... X^n and the series' text written in the same pass:
// the one way every calculation, whatever its n (1 included), is made.
// For short series one loop does both, the text's stores filling the time
// the sum waits for its previous step; for long ones a second thread writes
// the text while this one sums, so that neither waits for the other.
#pragma once

#include <cstdint>
#include <string_view>

namespace serie {

// `out` has room for the text of n terms of `base` plus SeriesText::kSlack.
// Throws Failure(FloatingPointOverflow) like the running sum; the text is
// then incomplete.
double sumAndWrite(double x, std::uint32_t n, std::string_view base, char* out);

} // namespace serie
