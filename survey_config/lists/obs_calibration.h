// Calibration of raw observation values: offsets, a scale and a quadratic
// term of the observation definition applied to a raw value and removed from
// a calibrated one, and the ratio scaling. These run for every depth sample
// the display reads: they take the record directly, look nothing up and
// allocate nothing.
#pragma once

#include "survey_config/lists/obs_def.h"

// The same with the offset sum, scale and quadratic term given: y = offset
// sum + x; scale 0: y; y × scale; quadratic 0: that; else quadratic × x² + y
// with the raw x. Inline: it runs once per depth sample.
inline double ApplyCalibrationValues(double x, double offsetSum, double scale, double quadratic)
{
    double y = offsetSum + x;
    if (scale == 0.0) {
        return y;
    }
    y *= scale;
    if (quadratic == 0.0) {
        return y;
    }
    return quadratic * x * x + y;
}
// Null: x. Otherwise ApplyCalibrationValues with offset 2 + offset 1, the
// scale and the quadratic term of the record.
inline double ApplyObsCalibration(double x, const sObsDef* obs)
{
    if (obs == nullptr) {
        return x;
    }
    return ApplyCalibrationValues(x, obs->Offset2 + obs->Offset1, obs->Scale, obs->Quadratic);
}
// The inverse, a = scale, b = offset 1 + offset 2, c = quadratic: a = 0 gives
// y - b; c = 0 gives y / a - b; else the root of c x² + a x + a b = y nearer
// to y (r2 on a tie). A negative discriminant gives NaN, unchecked. Null: y.
double RemoveObsCalibration(double y, const sObsDef* obs);
double RemoveCalibrationValues(double y, double offsetSum, double scale, double quadratic);
// x × scale when the scale is not 0, else x (null: x).
double ApplyObsScale(double x, const sObsDef* obs);
double ApplyScaleValue(double x, double scale);
// x × (value at 120 / value at 112) when both are non-zero, else x; the
// inverse ratio for ScaleByInverseObsRatio. Null: x.
double ScaleByObsRatio(double x, const sObsDef* obs);
double ScaleByInverseObsRatio(double x, const sObsDef* obs);
