#include "core/numeric_environment.h"

#include <cstdint>

#if !defined(__x86_64__)
#include <cfenv>
#endif

namespace serie {

#if defined(__x86_64__)

namespace {

// x87: every exception masked, 64-bit precision, round to nearest.
constexpr std::uint16_t kX87ControlWord = 0x037F;
constexpr std::uint16_t kX87ControlMask = 0x0F3F;
// SSE: every exception masked, round to nearest, no flush-to-zero, flags clear.
constexpr std::uint32_t kMxcsr = 0x1F80;
constexpr std::uint32_t kMxcsrControlMask = 0xFFC0;

} // namespace

void establishNumericEnvironment() noexcept
{
    // fninit also empties the register stack and clears pending exceptions, so
    // nothing from an abandoned calculation reaches the next one.
    const std::uint16_t controlWord = kX87ControlWord;
    const std::uint32_t mxcsr = kMxcsr;
    asm volatile("fninit\n\tfldcw %0" : : "m"(controlWord));
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

bool numericEnvironmentIsEstablished() noexcept
{
    std::uint16_t controlWord = 0;
    std::uint32_t mxcsr = 0;
    asm volatile("fnstcw %0" : "=m"(controlWord));
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    return (controlWord & kX87ControlMask) == (kX87ControlWord & kX87ControlMask)
        && (mxcsr & kMxcsrControlMask) == kMxcsr;
}

#else

// Without an x87 unit the extended format is computed in integers, which no
// floating-point mode touches; the doubles still need round to nearest, and
// the default environment has every trap disabled.
void establishNumericEnvironment() noexcept
{
    std::fesetenv(FE_DFL_ENV);
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
}

bool numericEnvironmentIsEstablished() noexcept { return std::fegetround() == FE_TONEAREST; }

#endif

} // namespace serie
