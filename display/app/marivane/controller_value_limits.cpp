// The limits of the values a depth display takes from the controller.
#include "display/app/marivane/controller_value_limits.h"

#include <cmath>

namespace Zav::marivane {

// Checks one record's depth and time, giving null for an acceptable value or else a fixed text
// with the first reason found.
const char* DepthRefusal(double d, double a, double b, double c, double scale, double metresToDisplay)
{
    // The values below are already in the display unit, so the limit is too: a factor of 3.28
    // makes it 39360.
    const double limit = kMaxDepthMetres * std::fabs(metresToDisplay);
    const double values[3] = {scale * d, scale * (a * d + b), scale * (a * d - c)};
    for (const double value : values) {
        // Must come before the limit test, because NaN compares false there and would pass.
        if (!std::isfinite(value)) {
            return "the depth is not a finite number";
        }
        if (std::fabs(value) > limit) {
            return "the depth lies beyond 12000 m";
        }
    }
    return nullptr;
}

const char* TimeRefusal(const CZAVTime& time, const CZAVTime& now)
{
    const CZAVTime unset;
    if (time == unset) {
        return "the record has no valid time";
    }
    if (time < CZAVTime(kFirstSurveyYear, 1, 1, 0, 0, 0.0)) {
        return "the record's time lies before 1980";
    }
    if (time - now > kMaxFutureSeconds) {
        return "the record's time lies far in the future";
    }
    return nullptr;
}

} // namespace Zav::marivane
