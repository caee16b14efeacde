/*
 * Hands back the exact sum unchanged, or raises the overflow failure.
 */
#include "core/running_sum.h"

namespace serie::detail {

double takeExact(double exact) noexcept { return exact; }

void throwOverflow() { throw Failure(FailureKind::FloatingPointOverflow); }

} // namespace serie::detail
