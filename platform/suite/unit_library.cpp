// The unit library's state and tables: a small list of known units, the user
// units made by SetUnit(name, factor), the current unit and angular unit, all
// under one mutex. Texts are never freed, so returned pointers stay valid.
#include "platform/suite/unit_library.h"

#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#include <numbers>
#include <string>

namespace {

// Converts lengths, speeds and angles, with metres and degrees as the common middle terms. A
// length or speed conversion takes the current factor through CurrentFactor and then computes
// outside the lock, while an angular conversion depends only on the code it is given. Selecting a
// unit goes through SelectCode, which looks the code up among the fixed units and then the user
// units, and stores code and factor together. Lookups that take a State expect its mutex to be
// held already. ScopedUnitState saves the two current codes and selects them again at the end of a
// scope.
struct Unit {
    int code;
    double metersPerUnit;
    LPCSTR name;
    LPCSTR abbreviation;
};

// No two factors here lie within the tolerance of SameFactor, so a search by factor matches at
// most one row. The two feet are closest, about 2e-6 apart in relative terms against a limit of
// 1e-9.
constexpr Unit kKnownUnits[] = {
    {kUnitMeter, 1.0, "Meters", "m"},
    {kUnitFoot, 0.3048, "Feet", "ft"},
    {kUnitUsSurveyFoot, 1200.0 / 3937.0, "US Survey Feet", "ftUS"},
    {kUnitStatuteMile, 1609.344, "Statute Miles", "mi"},
    {kUnitNauticalMile, 1852.0, "Nautical Miles", "NM"},
};

// User units get codes from here on, far from the known codes and from the
// quantity types (0..35) that callers pass as codes.
constexpr int kFirstUserCode = 1001;

constexpr double kMetersPerKilometer = 1000.0;
constexpr double kMetersPerStatuteMile = 1609.344;
constexpr double kMetersPerNauticalMile = 1852.0;
constexpr double kMetersPerFoot = 0.3048;
constexpr double kSecondsPerHour = 3600.0;

struct UserUnit {
    int code;
    double metersPerUnit;
    std::string name;  // kept in a deque: its text never moves
};

// unitCode and metersPerUnit describe the same unit and must change together, which is why
// SelectCode writes both. The factor is kept here so that conversions need no table search.
struct State {
    std::mutex mutex;
    int unitCode = kUnitMeter;
    double metersPerUnit = 1.0;
    int angularCode = kAngDegrees;
    // Only ever appended to. push_back on a deque leaves existing elements where they are, which
    // matters even for short names, since a std::string may hold those inside the object itself.
    std::deque<UserUnit> userUnits;
};

State& TheState()
{
    static State state;
    return state;
}

// Kept outside the mutex, so functions that touch no shared state can count without locking.
// Relaxed order is enough because no other data is published through it.
std::atomic<std::uint64_t> g_calls{0};

void CountCall() { g_calls.fetch_add(1, std::memory_order_relaxed); }

// The tolerance scales with the larger magnitude, so the result does not depend on argument order.
// A factor that is not a number equals nothing, itself included.
bool SameFactor(double a, double b)
{
    if (a == b) {
        return true;
    }
    const double scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= 1e-9 * scale;
}

// Degrees in one unit of angular `code`; 0 for a code without one.
double DegreesPerAngUnit(int code)
{
    switch (code) {
    case kAngDegrees: return 1.0;
    // 400 grads make 360 degrees, hence 0.9.
    case kAngGrads: return 0.9;
    case kAngRadians: return 180.0 / std::numbers::pi;
    case kAngArcMinutes: return 1.0 / 60.0;
    case kAngArcSeconds: return 1.0 / 3600.0;
    case kAngTurns: return 360.0;
    default: return 0.0;
    }
}

const Unit* KnownUnit(int code)
{
    for (const Unit& unit : kKnownUnits) {
        if (unit.code == code) {
            return &unit;
        }
    }
    return nullptr;
}

// The caller holds the mutex for the user-unit lookups below.
const UserUnit* UserUnitOf(const State& state, int code)
{
    for (const UserUnit& unit : state.userUnits) {
        if (unit.code == code) {
            return &unit;
        }
    }
    return nullptr;
}

// Metres per unit of `code`, or 0 when the code has no unit.
double FactorOfCode(const State& state, int code)
{
    if (const Unit* unit = KnownUnit(code)) {
        return unit->metersPerUnit;
    }
    if (const UserUnit* unit = UserUnitOf(state, code)) {
        return unit->metersPerUnit;
    }
    return 0.0;
}

// Takes the mutex itself, and std::mutex is not recursive, so it must not be called with the lock
// held. The result is above zero because SelectCode refuses other factors, so callers can divide
// by it.
double CurrentFactor()
{
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.metersPerUnit;
}

// The caller holds the mutex. The factor is looked up before anything is written, so a code
// without a unit leaves the current one intact.
bool SelectCode(State& state, int code)
{
    const double factor = FactorOfCode(state, code);
    if (factor <= 0.0) {
        return false;
    }
    state.unitCode = code;
    state.metersPerUnit = factor;
    return true;
}

LPCSTR NameOf(const State& state, int code, bool abbreviation)
{
    if (const Unit* unit = KnownUnit(code)) {
        return abbreviation ? unit->abbreviation : unit->name;
    }
    if (const UserUnit* unit = UserUnitOf(state, code)) {
        // A user unit is known by its name alone.
        return unit->name.c_str();
    }
    return "";
}

} // namespace

double MetersToUnits(double meters)
{
    CountCall();
    return meters / CurrentFactor();
}

double UnitsToMeters(double units)
{
    CountCall();
    return units * CurrentFactor();
}

// Goes through metres: with statute miles current, 5280 ft * 0.3048 = 1609.344 m, and dividing by
// 1609.344 gives 1.
double FeetToUnits(double feet)
{
    CountCall();
    return feet * kMetersPerFoot / CurrentFactor();
}

double UnitsToFeet(double units)
{
    CountCall();
    return units * CurrentFactor() / kMetersPerFoot;
}

double KphToUnits(double kph)
{
    CountCall();
    return kph * (kMetersPerKilometer / kSecondsPerHour) / CurrentFactor();
}

double UnitsToKph(double unitsPerSecond)
{
    CountCall();
    return unitsPerSecond * CurrentFactor() / (kMetersPerKilometer / kSecondsPerHour);
}

double MphToUnits(double mph)
{
    CountCall();
    return mph * (kMetersPerStatuteMile / kSecondsPerHour) / CurrentFactor();
}

double UnitsToMph(double unitsPerSecond)
{
    CountCall();
    return unitsPerSecond * CurrentFactor() / (kMetersPerStatuteMile / kSecondsPerHour);
}

double KnotsToUnits(double knots)
{
    CountCall();
    return knots * (kMetersPerNauticalMile / kSecondsPerHour) / CurrentFactor();
}

double UnitsToKnots(double unitsPerSecond)
{
    CountCall();
    return unitsPerSecond * CurrentFactor() / (kMetersPerNauticalMile / kSecondsPerHour);
}

double AngUnitsToDegrees(double value, int code)
{
    CountCall();
    const double degrees = DegreesPerAngUnit(code);
    return degrees > 0.0 ? value * degrees : value;
}

double DegreesToAngUnits(double degrees, int code)
{
    CountCall();
    const double perUnit = DegreesPerAngUnit(code);
    return perUnit > 0.0 ? degrees / perUnit : degrees;
}

// For a code without an angular unit even the step from degrees to radians is skipped. Otherwise
// 100 grads become 90 degrees and then pi/2.
double AngUnitsToRadians(double value, int code)
{
    CountCall();
    const double degrees = DegreesPerAngUnit(code);
    return degrees > 0.0 ? value * degrees * (std::numbers::pi / 180.0) : value;
}

// The inverse path: pi radians are 180 degrees, and 180 / 0.9 gives 200 grads.
double RadiansToAngUnits(double radians, int code)
{
    CountCall();
    const double perUnit = DegreesPerAngUnit(code);
    return perUnit > 0.0 ? radians * (180.0 / std::numbers::pi) / perUnit : radians;
}

int GetUnitConstant()
{
    CountCall();
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.unitCode;
}

int GetUnitConstant(double metersPerUnit)
{
    CountCall();
    // The fixed table is constant, so it is searched before the lock is taken.
    for (const Unit& unit : kKnownUnits) {
        if (SameFactor(unit.metersPerUnit, metersPerUnit)) {
            return unit.code;
        }
    }
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // User units may share a factor under different names; the one created first wins.
    for (const UserUnit& unit : state.userUnits) {
        if (SameFactor(unit.metersPerUnit, metersPerUnit)) {
            return unit.code;
        }
    }
    return 0;
}

LPCSTR GetUnitName()
{
    CountCall();
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return NameOf(state, state.unitCode, false);
}

LPCSTR GetUnitName(int code)
{
    CountCall();
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return NameOf(state, code, false);
}

LPCSTR GetUnitAbbr()
{
    CountCall();
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return NameOf(state, state.unitCode, true);
}

LPCSTR GetUnitAbbr(int code)
{
    CountCall();
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return NameOf(state, code, true);
}

LPCSTR GetUnitShort(int code)
{
    CountCall();
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return NameOf(state, code, true);
}

double GetConvToMeters()
{
    CountCall();
    return CurrentFactor();
}

double GetConvToMeters(int code)
{
    CountCall();
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const double factor = FactorOfCode(state, code);
    // FactorOfCode reports a missing unit as 0, which would wipe out a product or break a division
    // in the caller, so 1.0 takes its place.
    return factor > 0.0 ? factor : 1.0;
}

BOOL CompareConvToMeters(double a, double b)
{
    CountCall();
    return SameFactor(a, b) ? TRUE : FALSE;
}

BOOL SetUnit(int code)
{
    CountCall();
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return SelectCode(state, code) ? TRUE : FALSE;
}

BOOL SetUnit(LPCSTR name, double metersPerUnit, int /*flag*/)
{
    CountCall();
    // The negated comparison also catches a value that is not a number, which a plain "<= 0.0"
    // would let through.
    if (!(metersPerUnit > 0.0) || !std::isfinite(metersPerUnit)) {
        return FALSE;
    }
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A known factor wins whatever the name: 0.3048 under any name selects code 2, and no user
    // unit is made.
    for (const Unit& unit : kKnownUnits) {
        if (SameFactor(unit.metersPerUnit, metersPerUnit)) {
            return SelectCode(state, unit.code) ? TRUE : FALSE;
        }
    }
    const std::string text = name != nullptr ? name : "";
    for (const UserUnit& unit : state.userUnits) {
        // The factor must match exactly here, unlike in the known-unit search, so the same name
        // with a slightly different factor gets its own code.
        if (unit.name == text && unit.metersPerUnit == metersPerUnit) {
            return SelectCode(state, unit.code) ? TRUE : FALSE;
        }
    }
    // User units are never removed, so the count gives the next free code: 1001, then 1002.
    // Counting and appending under one lock keeps two threads from taking the same code.
    const int code = kFirstUserCode + static_cast<int>(state.userUnits.size());
    state.userUnits.push_back(UserUnit{code, metersPerUnit, text});
    return SelectCode(state, code) ? TRUE : FALSE;
}

BOOL SetAngUnit(int code)
{
    CountCall();
    // Checked before the state is touched, so angularCode always holds a code with a conversion
    // factor.
    if (DegreesPerAngUnit(code) <= 0.0) {
        return FALSE;
    }
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.angularCode = code;
    return TRUE;
}

int GetAngUnit()
{
    CountCall();
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.angularCode;
}

namespace Zav::suite {

std::uint64_t UnitLibraryCallCount() { return g_calls.load(std::memory_order_relaxed); }

ScopedUnitState::ScopedUnitState()
{
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    unitCode_ = state.unitCode;
    angularCode_ = state.angularCode;
}

// The delegated constructor saves the state and releases the mutex before this body locks it
// again. If the code has no unit, the current unit simply stays.
ScopedUnitState::ScopedUnitState(int code) : ScopedUnitState()
{
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    SelectCode(state, code);
}

// The saved code still resolves because units are never removed, and SelectCode looks its factor
// up again. User units made during the scope remain. Nested objects must end in reverse order, or
// an older state is overwritten by a newer one.
ScopedUnitState::~ScopedUnitState()
{
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    SelectCode(state, unitCode_);
    state.angularCode = angularCode_;
}

} // namespace Zav::suite
