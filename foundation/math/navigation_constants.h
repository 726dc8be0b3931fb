// Constants of the spherical navigation: the nautical mile as one minute of
// arc, the latitude beyond which a position counts as at a pole, and the
// tolerance below which two latitudes, longitudes or speeds are equal.
#pragma once

// Nautical miles per degree of arc.
inline constexpr double kNauticalMilesPerDegree = 60.0;
// Metres per nautical mile, for the functions that take metres.
inline constexpr double kMetresPerNauticalMile = 1852.0;
// Latitudes beyond this (in magnitude) are at a pole.
inline constexpr double kPoleLatitude = 89.99999999;
// Differences of degrees, nautical miles or knots below this count as 0.
inline constexpr double kNavigationTolerance = 1e-8;
