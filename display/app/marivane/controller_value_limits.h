// What a depth display can mean, for the values that arrive from the
// controller. A record outside these limits is refused as a whole, so one
// wild value never becomes the depth window, the newest time or a sample.
#pragma once

#include "foundation/time/zav_time.h"

namespace Zav::marivane {

// Deeper than the deepest ocean, with room for heights and offsets.
inline constexpr double kMaxDepthMetres = 12000.0;
// Later than this after the computer's clock is no survey time.
inline constexpr double kMaxFutureSeconds = 10.0 * 365.25 * 86400.0;
inline constexpr int kFirstSurveyYear = 1980;

// Null when a sample with these coefficients (those of a track sample: raw depth d,
// velocity ratio a, draft b, transducer height c, factor `scale` into the
// display unit) gives a finite value within kMaxDepthMetres in every
// correction mode: scale · d, scale · (a·d + b) and scale · (a·d − c),
// compared with kMaxDepthMetres × `metresToDisplay`. Otherwise the reason.
const char* DepthRefusal(double d, double a, double b, double c, double scale, double metresToDisplay);

// Null when `time` is set, not before kFirstSurveyYear and at most
// kMaxFutureSeconds after `now`; otherwise the reason.
const char* TimeRefusal(const CZAVTime& time, const CZAVTime& now);

} // namespace Zav::marivane
