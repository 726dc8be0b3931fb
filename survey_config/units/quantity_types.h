// Quantity types: the int code (0..35) by which an observation states the
// unit of its values, with each type's factor to the base unit of its
// dimension (survey units, survey units per second, degrees, seconds, bar,
// 1), the decimal prefixes, the conversions between types and the unit texts.
// Lengths and speeds go through the suite's unit library, whose current unit
// is the survey unit (type 25). Nothing here raises: codes outside the
// tables give factor 0, "???" or "?".
#pragma once

#include <utility>

#include "platform/mfc/mfc_string.h"

// A few codes the callers name.
inline constexpr int kQuantityMeters = 0;
inline constexpr int kQuantityFeet = 1;
inline constexpr int kQuantityDegrees = 3;
inline constexpr int kQuantityRadians = 5;
inline constexpr int kQuantitySeconds = 8;
inline constexpr int kQuantityMilliseconds = 9;
inline constexpr int kQuantityUnitsPerSecond = 19;
inline constexpr int kQuantityMetersPerSecond = 20;
inline constexpr int kQuantitySurveyUnit = 25;
inline constexpr int kQuantityOther = 26;
inline constexpr int kQuantityBar = 27;
inline constexpr int kQuantityMicroradians = 32;
inline constexpr int kQuantityTypeCount = 36;
// The unit-library code of types that have no unit there.
inline constexpr int kNoLibraryUnit = 14;

// ---- Factors and conversions ------------------------------------------------

// One unit of `type` in the base unit of its dimension; 0 for codes outside
// the table. Lengths and speeds ask the unit library (one call at most).
double GetQuantityFactor(int type);
// The factor that turns a value in type A into type B: exactly 1 when A = B
// (without asking the unit library); 0 when either factor is not above 0;
// else factor(A) / factor(B). At most two unit-library calls, no allocation.
double GetQuantityConversionFactor(int typeA, int typeB);
// a / b; 0 when a or b is not above 0.
double GetFactorRatio(double a, double b);
// x when A = B; else x times factor(A) when that is not 0, then divided by
// factor(B) when that is not 0.
double ConvertQuantityValue(double x, int typeA, int typeB);
// x × factor(type), x / factor(type); x when the factor is 0.
double QuantityToBase(double x, int type);
double QuantityFromBase(double x, int type);
// Type 0 through MetersToUnits / UnitsToMeters, type 1 through FeetToUnits /
// UnitsToFeet; any other type returns x.
double LengthToSurveyUnits(double x, int type);
double LengthFromSurveyUnits(double x, int type);
// Types 20..24 (m/s, ft/s, km/h, mi/h, knots) to and from survey units per
// second; any other type returns x.
double SpeedToSurveyUnits(double x, int type);
double SpeedFromSurveyUnits(double x, int type);
// Types 4..7 through the unit library's angular codes 2, 4, 5, 6; type 32 as
// microradians; any other type (degrees included) returns x.
double AngleToDegrees(double x, int type);
double AngleFromDegrees(double x, int type);
double AngleToRadians(double x, int type);
double AngleFromRadians(double x, int type);
// Multiply by π/180 or 180/π in place.
void DegreesToRadiansInPlace(double& value);
void DegreesToRadiansInPlace(double& a, double& b);
void DegreesToRadiansInPlace(std::pair<double, double>& pair);
void RadiansToDegreesInPlace(double& value);
void RadiansToDegreesInPlace(double& a, double& b);
void RadiansToDegreesInPlace(std::pair<double, double>& pair);

// In-place conversions from type A to type B with f = factor(A) / factor(B):
// nothing changes when A = B, when either factor is not above 0, or when f is
// 0 or exactly 1. Otherwise each value becomes value × f, rounded half away
// from zero to `decimals` when decimals >= 0. The float variant computes in
// double.
void ConvertFloatInPlace(float& value, int typeA, int typeB, int decimals);
void ConvertValueInPlace(double& value, int typeA, int typeB, int decimals);
void ConvertPairInPlace(double& a, double& b, int typeA, int typeB, int decimals);
void ConvertPointInPlace(double& x, double& y, double& z, int typeA, int typeB, int decimals);
// With `all`: the three values as ConvertPointInPlace. Without: latitude and
// longitude are multiplied by π/180 when angleType is 5 (radians), whatever A
// and B are; then, when A differs from B, the height alone is converted.
void ConvertPositionInPlace(double& latitude, double& longitude, double& height, bool all, int typeA,
                            int typeB, int angleType, int decimals);

// ---- Classes of types ---------------------------------------------------------
bool IsLengthQuantity(int type);    // 0, 1, 25
bool IsSpeedQuantity(int type);     // 19..24
bool IsAngleQuantity(int type);     // 3..7, 32
bool IsPressureQuantity(int type);  // 27..30
bool IsRatioQuantity(int type);     // 33..35

// ---- Lookups ------------------------------------------------------------------

// The unit-library code of a type (14 for types without a unit there, and
// for codes outside the table); the current unit's code for types 19 and 25.
int GetUnitLibraryCode(int type);
// Angular: 1 → 3, 2 → 4, 4 → 5, 5 → 6, 6 → 7; linear: 1 → 0, 2 → 1; else 26.
int QuantityTypeOfUnitCode(int unitCode, bool angular);
// 1 → 0, 2 → 1, else 25.
int QuantityTypeOfLinearUnit(int unitCode);
// Equal to the library's factor of unit 1 → 0, of unit 2 → 1, else 25.
int QuantityTypeOfMetreFactor(double metersPerUnit);
// The unit-library code, name and abbreviation of the unit of that factor.
int UnitCodeOfMetreFactor(double metersPerUnit);
CString UnitNameOfMetreFactor(double metersPerUnit);
CString UnitAbbreviationOfMetreFactor(double metersPerUnit);
// Whether two factors denote the same unit (the library's comparison).
bool CompareMetreFactors(double a, double b);

// Decimal prefixes 0..12 ("", Deci, Centi, Milli, Micro, Nano, Pico, Deca,
// Hecto, Kilo, Mega, Giga, Tera): the factor (0 outside the table) and the
// prefix whose factor equals `factor` exactly (0 when none).
double GetPrefixFactor(int prefix);
int PrefixOfFactor(double factor);

// ---- Texts (Windows-1252: "°", "²", "³", "µ" are single bytes) --------------

CString GetQuantityName(int type);          // "???" outside the table
CString GetQuantityAbbreviation(int type);  // "?" outside the table
// The unit's text. With `resolve`, a type below 0 or 25 gives the current
// unit's name (19: with " / Second"); without, "Survey Unit" ("Units /
// Second"). Types 0 and 1 give the library's names of units 1 and 2, type 26
// three blanks, others the name.
CString GetQuantityUnitText(int type, bool resolve);
// The same for abbreviations: "su", "su/s", the library's abbreviations, one
// blank for 26.
CString GetQuantityUnitAbbreviation(int type, bool resolve);
// The unit text, followed by " / Second" (abbreviation: "/s") except for the
// speed types 19..24.
CString GetQuantityRateText(int type, bool resolve);
CString GetQuantityRateAbbreviation(int type, bool resolve);
CString GetPrefixName(int prefix);
CString GetPrefixAbbreviation(int prefix);
// Prefix name (abbreviation) followed by the unit text (abbreviation) of
// `type` without resolve; with `lower`, in lower case with every blank removed.
CString GetPrefixedUnitText(int prefix, int type, bool lower);
CString GetPrefixedUnitAbbreviation(int prefix, int type, bool lower);
// The text followed by " / Second", "/s", " Squared", "²", " Cubed" or "³".
CString AppendPerSecond(const CString& text);
CString AppendPerSecondShort(const CString& text);
CString AppendSquared(const CString& text);
CString AppendSquaredShort(const CString& text);
CString AppendCubed(const CString& text);
CString AppendCubedShort(const CString& text);
