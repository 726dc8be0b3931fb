// The value the coordinate manager leaves in a cache or a result it has not
// computed.
#pragma once

#include <limits>

namespace Zav::geo2 {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace Zav::geo2
