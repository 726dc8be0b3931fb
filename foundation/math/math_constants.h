// Numeric constants shared by the scalar, plane and spherical helpers: pi and
// the degree/radian factors, written out so every caller converts with the
// very same doubles.
#pragma once

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = kPi / 2.0;
inline constexpr double kTwoPi = 6.283185307179586;

// Degrees to radians and back; both are multiplications, never divisions.
inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kRadToDeg = 57.29577951308232;
