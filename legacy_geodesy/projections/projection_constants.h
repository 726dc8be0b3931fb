// Constants several projections share: the latitude limit of the far-side
// mirroring and the buffer the parameter dumps format an angle into.
#pragma once

// π/2 − 2e-5: the latitude poles are worked at, and the limit past which
// far-side values closer to the pole are not mirrored.
inline constexpr double kNearPole = 1.5707763267948966;

// Bytes of the buffer FormatAngleDms writes an angle into for the dumps.
inline constexpr int kAngleTextSize = 40;
