// The legacy longitude window: every longitude that the library produces is
// folded by one turn at most into ±(π + 1e-8); values beyond ±3π are not
// stored at all.
#pragma once

inline constexpr double kLongitudeWindow = 3.141592663589793;   // π + 1e-8
inline constexpr double kLongitudeWindowLimit = 9.42477796076938;  // 3π

// Folds `longitude` into the window and stores it in `*target`: kept inside
// the window, one turn taken off (or added) up to ±3π. Beyond ±3π, or for a
// value that is not a number, nothing is stored and the result is false.
inline bool StoreFoldedLongitude(double longitude, double* target)
{
    constexpr double kTwoPi = 6.283185307179586;
    if (longitude >= -kLongitudeWindow && longitude <= kLongitudeWindow) {
        *target = longitude;
        return true;
    }
    if (longitude > kLongitudeWindow && longitude <= kLongitudeWindowLimit) {
        *target = longitude - kTwoPi;
        return true;
    }
    if (longitude < -kLongitudeWindow && longitude >= -kLongitudeWindowLimit) {
        *target = longitude + kTwoPi;
        return true;
    }
    return false;
}
