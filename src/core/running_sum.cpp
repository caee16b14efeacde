#include "core/running_sum.h"

namespace serie::detail {

double settleSum(double exact)
{
    if (std::isinf(exact))
        throw Failure(FailureKind::FloatingPointOverflow);
    return exact;
}

} // namespace serie::detail
