// Our stand-in for the suite's unit-conversion library: the survey's current
// length unit (metres per unit), the current angular unit, conversions of
// lengths and speeds into that unit, angular conversions by code, and the
// names, abbreviations and codes of the known units. Global functions under
// the names the library exports, as the older code calls them.
#pragma once

#include <cstdint>

#include "platform/win32/types.h"

// Unit codes of the known length units.
inline constexpr int kUnitMeter = 1;            // 1.0 m, "Meters", "m"
inline constexpr int kUnitFoot = 2;             // 0.3048 m, "Feet", "ft"
inline constexpr int kUnitUsSurveyFoot = 4;     // 1200/3937 m, "US Survey Feet", "ftUS"
inline constexpr int kUnitStatuteMile = 11;     // 1609.344 m, "Statute Miles", "mi"
inline constexpr int kUnitNauticalMile = 13;    // 1852 m, "Nautical Miles", "NM"
// Angular unit codes: 1 degrees, 2 grads, 4 radians, 5 arc minutes, 6 arc
// seconds, 7 full turns.
inline constexpr int kAngDegrees = 1;
inline constexpr int kAngGrads = 2;
inline constexpr int kAngRadians = 4;
inline constexpr int kAngArcMinutes = 5;
inline constexpr int kAngArcSeconds = 6;
inline constexpr int kAngTurns = 7;

// The state: the current unit (code and metres per unit f, at first the
// metre) and the current angular unit (at first degrees), under one mutex.
// Every function below may be called from any thread.

// Lengths: metres or feet into current units (x / f, x * 0.3048 / f) and back.
double MetersToUnits(double meters);
double UnitsToMeters(double units);
double FeetToUnits(double feet);
double UnitsToFeet(double units);
// Speeds in km/h, mi/h or knots into current units per second and back:
// KphToUnits(1) = (1000 / 3600) / f.
double KphToUnits(double kph);
double UnitsToKph(double unitsPerSecond);
double MphToUnits(double mph);
double UnitsToMph(double unitsPerSecond);
double KnotsToUnits(double knots);
double UnitsToKnots(double unitsPerSecond);

// A value in angular unit `code` to degrees or radians and back. A code
// without an angular unit converts nothing (the value is returned).
double AngUnitsToDegrees(double value, int code);
double DegreesToAngUnits(double degrees, int code);
double AngUnitsToRadians(double value, int code);
double RadiansToAngUnits(double radians, int code);

// The code of the current unit.
int GetUnitConstant();
// The code of the known (or user) unit whose factor compares equal to
// `metersPerUnit` (CompareConvToMeters); 0 when there is none.
int GetUnitConstant(double metersPerUnit);
// Name and abbreviation of the current unit, or of unit `code` ("" for a code
// without a unit); GetUnitShort is the short form, the abbreviation. Texts
// stay valid for the life of the program.
LPCSTR GetUnitName();
LPCSTR GetUnitName(int code);
LPCSTR GetUnitAbbr();
LPCSTR GetUnitAbbr(int code);
LPCSTR GetUnitShort(int code);
// Metres per unit of the current unit, or of unit `code`: 1.0 for a code
// without a unit (so a quantity type passed as a code converts nothing).
double GetConvToMeters();
double GetConvToMeters(int code);
// Whether two metre factors denote the same unit: equal within 1e-9 relative.
BOOL CompareConvToMeters(double a, double b);

// Selects unit `code` as current: FALSE (nothing changes) for a code without
// a unit.
BOOL SetUnit(int code);
// Selects the known unit whose factor compares equal to `metersPerUnit`;
// otherwise a user unit of that name and factor, which gets a code of its own
// (one code per name and factor, kept for the life of the program). `flag` has
// no effect. FALSE, nothing changed, for a factor <= 0 (or not a number).
BOOL SetUnit(LPCSTR name, double metersPerUnit, int flag);
// Selects the current angular unit: FALSE for a code without one.
BOOL SetAngUnit(int code);
// The current angular unit's code.
int GetAngUnit();

namespace Zav::suite {

// How many times the functions above have been called (all threads), for
// tests that count library calls.
std::uint64_t UnitLibraryCallCount();

// Saves the current unit and angular unit and restores them when destroyed;
// tests change the unit through it.
class ScopedUnitState {
public:
    ScopedUnitState();
    // Saves, then selects unit `code` (SetUnit(int)).
    explicit ScopedUnitState(int code);
    ~ScopedUnitState();
    ScopedUnitState(const ScopedUnitState&) = delete;
    ScopedUnitState& operator=(const ScopedUnitState&) = delete;

private:
    int unitCode_;
    int angularCode_;
};

} // namespace Zav::suite
