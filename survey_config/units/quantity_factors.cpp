// Factors of the quantity types and the conversions between them. Lengths
// and speeds ask the suite's unit library for the current survey unit; every
// other factor is a constant of the table. The display converts every depth
// through GetQuantityConversionFactor, so it asks the library at most twice
// and allocates nothing.
#include "survey_config/units/quantity_types.h"

#include <cmath>

#include "foundation/math/rounding.h"
#include "platform/suite/unit_library.h"
#include "survey_config/units/quantity_table.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
// One degree per year in degrees per second (1 / (365.25 × 86400)).
constexpr double kPerYearInPerSecond = 3.168873850681143e-08;
// 1/60. It turns revolutions per minute into turns per second for type 12.
constexpr double kMinutesPerSecond = 0.016666666666666666;

// The factor f that the in-place conversions apply, or 0 when they change
// nothing (A = B, a factor not above 0, or f exactly 1).
double InPlaceFactor(int typeA, int typeB)
{
    // 0 can serve as the "leave alone" mark because a usable factor is above 0. Skipping also
    // skips the rounding: with f = 1 and two decimals, 1.23456 stays 1.23456.
    if (typeA == typeB) {
        return 0.0;
    }
    const double f = GetQuantityConversionFactor(typeA, typeB);
    return f == 1.0 ? 0.0 : f;
}

// The product is formed at full precision and rounded once at the end. With 0 decimals it becomes
// a whole number; a negative count turns rounding off.
double Scaled(double value, double f, int decimals)
{
    const double result = value * f;
    return decimals >= 0 ? RoundToDecimals(result, decimals) : result;
}

} // namespace

// Types of one dimension share a base unit, which is what makes the quotient of two factors a
// conversion. The factors that go through MetersToUnits and its relatives follow the current
// survey unit, so a stored result is out of date once that unit changes.
double GetQuantityFactor(int type)
{
    switch (type) {
    case 0: return MetersToUnits(1.0);
    case 1: return FeetToUnits(1.0);
    case 2: return 1.0;
    case 3: return AngUnitsToDegrees(1.0, kAngDegrees);
    case 4: return AngUnitsToDegrees(1.0, kAngGrads);
    case 5: return AngUnitsToDegrees(1.0, kAngRadians);
    case 6: return AngUnitsToDegrees(1.0, kAngArcMinutes);
    case 7: return AngUnitsToDegrees(1.0, kAngArcSeconds);
    case 8: return 1.0;
    case 9: return 0.001;
    case 10: return 1.0;
    case 11: return 1.0;
    // One revolution per minute is 1/60 turn per second, or 360 / 60 = 6 degrees per second, the
    // same base as types 17 and 18.
    case 12: return AngUnitsToDegrees(kMinutesPerSecond, kAngTurns);
    // A volume in the denominator takes the length factor to the power -3, and type 15 takes it to
    // the power 3. With 2 survey units to the metre, 1 t/m³ is 0.125 t per cubic unit and 1 m³ is
    // 8 cubic units.
    case 13: return std::pow(MetersToUnits(1.0), -3.0);
    case 14: return 1.0;
    case 15: return std::pow(MetersToUnits(1.0), 3.0);
    case 16: return 1.0;
    case 17: return AngUnitsToDegrees(kPerYearInPerSecond, kAngDegrees);
    case 18: return AngUnitsToDegrees(1.0, kAngDegrees);
    case 19: return 1.0;
    case 20: return MetersToUnits(1.0);
    case 21: return FeetToUnits(1.0);
    case 22: return KphToUnits(1.0);
    case 23: return MphToUnits(1.0);
    case 24: return KnotsToUnits(1.0);
    case 25: return 1.0;
    case 26: return 1.0;
    case 27: return 1.0;
    // The pressures have bar (type 27, factor 1) as their base, so 1 atm is 1.01325 and 1 Pa is
    // 0.00001.
    case 28: return 1.01325;
    case 29: return 0.06894757;
    case 30: return 0.00001;
    // The time part is already in seconds, so an acceleration needs only the length factor.
    case 31: return MetersToUnits(1.0);
    case 32: return AngUnitsToDegrees(1e-6, kAngRadians);
    // The ratios have the plain number 1 as their base: 1 percent is 0.01, which makes 10000 ppm.
    case 33: return 0.01;
    case 34: return 1e-6;
    case 35: return 1e-9;
    default: return 0.0;
    }
}

// The dimensions are not compared: metres to seconds also yields a quotient. The caller must pair
// types of one dimension. Within one, type 9 to type 8 gives 0.001 / 1, so 1500 ms become 1.5 s.
double GetQuantityConversionFactor(int typeA, int typeB)
{
    if (typeA == typeB) {
        return 1.0;
    }
    return GetFactorRatio(GetQuantityFactor(typeA), GetQuantityFactor(typeB));
}

double GetFactorRatio(double a, double b)
{
    // Written as "not above 0" so that NaN is caught as well; a test with <= would let it through.
    if (!(a > 0.0) || !(b > 0.0)) {
        return 0.0;
    }
    return a / b;
}

// Each side is skipped on its own when its factor is 0, unlike GetQuantityConversionFactor, which
// then gives 0 for the pair. From the unknown type 99 to type 9, the value 5 is only divided by
// 0.001 and becomes 5000.
double ConvertQuantityValue(double x, int typeA, int typeB)
{
    if (typeA == typeB) {
        return x;
    }
    const double a = GetQuantityFactor(typeA);
    if (a != 0.0) {
        x *= a;
    }
    const double b = GetQuantityFactor(typeB);
    if (b != 0.0) {
        x /= b;
    }
    return x;
}

// The factor 0 of an unknown type means "no conversion" here, so the value survives instead of
// becoming 0. 100 psi give 6.894757 bar.
double QuantityToBase(double x, int type)
{
    const double f = GetQuantityFactor(type);
    return f == 0.0 ? x : x * f;
}

double QuantityFromBase(double x, int type)
{
    const double f = GetQuantityFactor(type);
    // The test for 0 also prevents a division by zero.
    return f == 0.0 ? x : x / f;
}

// Type 25 takes the default path because its values are in survey units already.
double LengthToSurveyUnits(double x, int type)
{
    switch (type) {
    case 0: return MetersToUnits(x);
    case 1: return FeetToUnits(x);
    default: return x;
    }
}

double LengthFromSurveyUnits(double x, int type)
{
    switch (type) {
    case 0: return UnitsToMeters(x);
    case 1: return UnitsToFeet(x);
    default: return x;
    }
}

// Type 19 takes the default path because it is the survey unit per second itself. Metres and feet
// per second reuse the length functions, as the time unit does not change.
double SpeedToSurveyUnits(double x, int type)
{
    switch (type) {
    case 20: return MetersToUnits(x);
    case 21: return FeetToUnits(x);
    case 22: return KphToUnits(x);
    case 23: return MphToUnits(x);
    case 24: return KnotsToUnits(x);
    default: return x;
    }
}

double SpeedFromSurveyUnits(double x, int type)
{
    switch (type) {
    case 20: return UnitsToMeters(x);
    case 21: return UnitsToFeet(x);
    case 22: return UnitsToKph(x);
    case 23: return UnitsToMph(x);
    case 24: return UnitsToKnots(x);
    default: return x;
    }
}

namespace {

// The unit library's angular code of quantity types 4..7; 0 for others.
int AngularCodeOf(int type)
{
    // The result 0 tells the four angle functions that no library call is needed. They test type
    // 32 beforehand, since it has no angular code here.
    switch (type) {
    case 4: return kAngGrads;
    case 5: return kAngRadians;
    case 6: return kAngArcMinutes;
    case 7: return kAngArcSeconds;
    default: return 0;
    }
}

} // namespace

double AngleToDegrees(double x, int type)
{
    if (type == kQuantityMicroradians) {
        // First to radians, then to degrees: 1000000 microradians are 1 radian, or about 57.29578
        // degrees.
        return x * 1e-6 * kRadiansToDegrees;
    }
    const int code = AngularCodeOf(type);
    return code != 0 ? AngUnitsToDegrees(x, code) : x;
}

double AngleFromDegrees(double x, int type)
{
    if (type == kQuantityMicroradians) {
        return x * kDegreesToRadians * 1000000.0;
    }
    const int code = AngularCodeOf(type);
    return code != 0 ? DegreesToAngUnits(x, code) : x;
}

double AngleToRadians(double x, int type)
{
    if (type == kQuantityMicroradians) {
        return x * 1e-6;
    }
    const int code = AngularCodeOf(type);
    return code != 0 ? AngUnitsToRadians(x, code) : x;
}

double AngleFromRadians(double x, int type)
{
    if (type == kQuantityMicroradians) {
        return x * 1000000.0;
    }
    const int code = AngularCodeOf(type);
    return code != 0 ? RadiansToAngUnits(x, code) : x;
}

void DegreesToRadiansInPlace(double& value) { value *= kDegreesToRadians; }
void DegreesToRadiansInPlace(double& a, double& b)
{
    a *= kDegreesToRadians;
    b *= kDegreesToRadians;
}
void DegreesToRadiansInPlace(std::pair<double, double>& pair) { DegreesToRadiansInPlace(pair.first, pair.second); }
void RadiansToDegreesInPlace(double& value) { value *= kRadiansToDegrees; }
void RadiansToDegreesInPlace(double& a, double& b)
{
    a *= kRadiansToDegrees;
    b *= kRadiansToDegrees;
}
void RadiansToDegreesInPlace(std::pair<double, double>& pair) { RadiansToDegreesInPlace(pair.first, pair.second); }

void ConvertFloatInPlace(float& value, int typeA, int typeB, int decimals)
{
    const double f = InPlaceFactor(typeA, typeB);
    if (f == 0.0) {
        return;
    }
    // Scaling and rounding are done in double and only the finished value is narrowed, so the
    // float is the one nearest to the rounded result. 1234 ms to seconds with two decimals gives
    // 1.234, then 1.23.
    value = static_cast<float>(Scaled(static_cast<double>(value), f, decimals));
}

void ConvertValueInPlace(double& value, int typeA, int typeB, int decimals)
{
    const double f = InPlaceFactor(typeA, typeB);
    if (f == 0.0) {
        return;
    }
    value = Scaled(value, f, decimals);
}

void ConvertPairInPlace(double& a, double& b, int typeA, int typeB, int decimals)
{
    // The factor is fetched once for both values, so the unit library is asked no more often than
    // for a single value.
    const double f = InPlaceFactor(typeA, typeB);
    if (f == 0.0) {
        return;
    }
    a = Scaled(a, f, decimals);
    b = Scaled(b, f, decimals);
}

void ConvertPointInPlace(double& x, double& y, double& z, int typeA, int typeB, int decimals)
{
    const double f = InPlaceFactor(typeA, typeB);
    if (f == 0.0) {
        return;
    }
    x = Scaled(x, f, decimals);
    y = Scaled(y, f, decimals);
    z = Scaled(z, f, decimals);
}

// With `all`, the three values are plain coordinates in one unit, and angleType is not looked at.
// Otherwise the first two must come in as degrees.
void ConvertPositionInPlace(double& latitude, double& longitude, double& height, bool all, int typeA,
                            int typeB, int angleType, int decimals)
{
    if (all) {
        ConvertPointInPlace(latitude, longitude, height, typeA, typeB, decimals);
        return;
    }
    if (angleType == kQuantityRadians) {
        // The angles are not rounded; `decimals` applies to the height only. The step is not
        // repeatable: a second call on the same variables multiplies by π/180 again.
        DegreesToRadiansInPlace(latitude, longitude);
    }
    if (typeA != typeB) {
        ConvertValueInPlace(height, typeA, typeB, decimals);
    }
}

bool IsLengthQuantity(int type) { return type == 0 || type == 1 || type == 25; }
bool IsSpeedQuantity(int type) { return type >= 19 && type <= 24; }
// Angular rates (types 12, 17 and 18) do not count as angles, although their factors also lead to
// degrees.
bool IsAngleQuantity(int type) { return (type >= 3 && type <= 7) || type == 32; }
bool IsPressureQuantity(int type) { return type >= 27 && type <= 30; }
bool IsRatioQuantity(int type) { return type >= 33 && type <= 35; }

int GetUnitLibraryCode(int type)
{
    const Zav::units::QuantityRow* row = Zav::units::QuantityRowOf(type);
    if (row == nullptr) {
        return kNoLibraryUnit;
    }
    // Code 0 in the table, held by types 19 and 25, is replaced by the code of the unit current at
    // the time of the call.
    return row->libraryCode == 0 ? GetUnitConstant() : row->libraryCode;
}

// The flag is needed because the two code sets overlap: code 2 means grads (type 4) as an angular
// code and feet (type 1) as a linear one. Angular code 3 has no type and gives 26.
int QuantityTypeOfUnitCode(int unitCode, bool angular)
{
    if (angular) {
        switch (unitCode) {
        case 1: return 3;
        case 2: return 4;
        case 4: return 5;
        case 5: return 6;
        case 6: return 7;
        default: return kQuantityOther;
        }
    }
    switch (unitCode) {
    case 1: return 0;
    case 2: return 1;
    default: return kQuantityOther;
    }
}

// Differs from the linear branch of QuantityTypeOfUnitCode only in the fallback: an unlisted code
// counts as the survey unit (25), not as "Other" (26).
int QuantityTypeOfLinearUnit(int unitCode)
{
    switch (unitCode) {
    case 1: return 0;
    case 2: return 1;
    default: return kQuantitySurveyUnit;
    }
}

// The comparison is exact, so the factor has to be the library's own value. One that differs in
// its last digit gives 25; CompareMetreFactors leaves the comparison to the library instead.
int QuantityTypeOfMetreFactor(double metersPerUnit)
{
    if (metersPerUnit == GetConvToMeters(kUnitMeter)) {
        return kQuantityMeters;
    }
    if (metersPerUnit == GetConvToMeters(kUnitFoot)) {
        return kQuantityFeet;
    }
    return kQuantitySurveyUnit;
}

int UnitCodeOfMetreFactor(double metersPerUnit) { return GetUnitConstant(metersPerUnit); }

CString UnitNameOfMetreFactor(double metersPerUnit) { return CString(GetUnitName(GetUnitConstant(metersPerUnit))); }

CString UnitAbbreviationOfMetreFactor(double metersPerUnit)
{
    return CString(GetUnitAbbr(GetUnitConstant(metersPerUnit)));
}

bool CompareMetreFactors(double a, double b) { return CompareConvToMeters(a, b) != FALSE; }

double GetPrefixFactor(int prefix)
{
    const Zav::units::PrefixRow* row = Zav::units::PrefixRowOf(prefix);
    return row != nullptr ? row->factor : 0.0;
}

// Works on exact equality with the table's literals: 0.001 gives 3, but 0.1 * 0.1, which is
// slightly more than 0.01 in double, gives 0. The result 0 also stands for the factor 1, so a
// caller who must tell the two apart has to test the factor.
int PrefixOfFactor(double factor)
{
    int prefix = 0;
    for (const Zav::units::PrefixRow& row : Zav::units::kPrefixRows) {
        if (row.factor == factor) {
            return prefix;
        }
        ++prefix;
    }
    return 0;
}
