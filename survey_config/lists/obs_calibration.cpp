// Calibration of raw observation values and its inverse.
#include "survey_config/lists/obs_calibration.h"

#include <cmath>

double RemoveCalibrationValues(double y, double offsetSum, double scale, double quadratic)
{
    const double a = scale;
    const double b = offsetSum;
    const double c = quadratic;
    if (a == 0.0) {
        return y - b;
    }
    if (c == 0.0) {
        return y / a - b;
    }
    // c x² + a x + a b - y = 0. A negative discriminant makes sqrt give NaN,
    // which is the documented answer (no check).
    const double d = std::sqrt((y - b * a) * 4.0 * c + a * a);
    const double r1 = (a - d) * -0.5 / c;
    const double r2 = (d + a) * -0.5 / c;
    return std::fabs(r1 - y) >= std::fabs(r2 - y) ? r2 : r1;
}

double RemoveObsCalibration(double y, const sObsDef* obs)
{
    if (obs == nullptr) {
        return y;
    }
    return RemoveCalibrationValues(y, obs->Offset1 + obs->Offset2, obs->Scale, obs->Quadratic);
}

double ApplyScaleValue(double x, double scale) { return scale != 0.0 ? x * scale : x; }

double ApplyObsScale(double x, const sObsDef* obs) { return obs != nullptr ? ApplyScaleValue(x, obs->Scale) : x; }

double ScaleByObsRatio(double x, const sObsDef* obs)
{
    if (obs == nullptr || obs->RatioNumerator == 0.0 || obs->RatioDenominator == 0.0) {
        return x;
    }
    return x * (obs->RatioNumerator / obs->RatioDenominator);
}

double ScaleByInverseObsRatio(double x, const sObsDef* obs)
{
    if (obs == nullptr || obs->RatioNumerator == 0.0 || obs->RatioDenominator == 0.0) {
        return x;
    }
    return x * (obs->RatioDenominator / obs->RatioNumerator);
}
