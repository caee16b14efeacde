// The floating-point state every calculation assumes: x87 precision control at
// 64 bits, round to nearest on x87 and SSE, every exception masked (overflow
// and friends are caught by explicit checks where they can happen, never by
// traps), and no flag left raised from an earlier calculation.
#pragma once

namespace serie {

void establishNumericEnvironment() noexcept;

// True when the state above is in force; for tests and assertions.
bool numericEnvironmentIsEstablished() noexcept;

} // namespace serie
