// Truncation of a double to a 32-bit int with the answer the x86 conversion
// instruction gives for values it cannot represent, so rounding helpers stay
// defined (and deterministic) for not-a-number or huge input.
#pragma once

#include <climits>
#include <cmath>

// x truncated toward zero. NaN and values outside the int range give INT_MIN
// (the "integer indefinite" the original platform produces), never undefined
// behaviour.
inline int TruncateToInt32(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT_MIN;
  return static_cast<int>(x);
}
