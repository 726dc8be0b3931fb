// Cosines and sines computed from other values can come out a rounding step
// beyond [-1, 1]; they are held to it before acos or asin. Internal to
// foundation/math.
#pragma once

#include <algorithm>

namespace Zav::math_detail {

inline double ClampToUnit(double q) { return std::clamp(q, -1.0, 1.0); }

}  // namespace Zav::math_detail
