// Floating to integer conversion that cannot go out of range: values beyond
// the integer type's limits give those limits, NaN gives 0, the rest are
// truncated toward zero. Used wherever record or file values become fields.
#pragma once

#include <cmath>
#include <limits>

namespace Zav {

template <class I>
I saturating_cast(double v)
{
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::lowest());
    constexpr double hi = static_cast<double>(std::numeric_limits<I>::max());
    if (v <= lo) return std::numeric_limits<I>::lowest();
    if (v >= hi) return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}

}  // namespace Zav
