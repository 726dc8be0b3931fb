// The observation type tables: a value per group of type codes, looked up by
// scanning the groups (the tables are small and the callers rare).
#include "survey_config/types/observation_type_properties.h"

#include <cstddef>

#include "platform/suite/unit_library.h"
#include "survey_config/units/quantity_types.h"

namespace {

// Answers questions about an observation type from fixed code groups and rescales its default
// standard deviation to a requested quantity type. The public functions hand the type to the
// lookups in the unnamed namespace, which test group after group and end in a fallback value.
// GetDefaultStdDevInUnit starts from the same lookup and then picks a conversion by the requested
// quantity type. A type code added to the program therefore gets the fallbacks until it is entered
// in each lookup that concerns it.
constexpr int kLastType = 113;
constexpr int kRangeType = 1;
constexpr float kDefaultSoundVelocity = 1485.0f;

// The array length is deduced from the argument, so a group can grow or shrink without a count to
// keep in step.
template <std::size_t N>
bool InGroup(const int (&codes)[N], int type)
{
    for (int code : codes) {
        if (code == type) {
            return true;
        }
    }
    return false;
}

float StdDevOf(int type)
{
    if (type == -1) {
        return 999.0f;
    }
    // No code stands in two groups, so the order of the lookups below does not matter now. A code
    // entered twice would get the value of the group tested first.
    static constexpr int zero[] = {0, 34, 35, 36, 41, 42, 53, 55, 72, 75, 76, 78, 79, 84, 85, 89, 90, 96, 98, 112};
    static constexpr int milli[] = {80, 99, 100, 101, 105, 106, 107, 110, 111};
    static constexpr int centi[] = {37, 38, 39, 58, 91};
    static constexpr int twoCenti[] = {82};
    static constexpr int fiveCenti[] = {46, 47, 48, 49, 54, 64, 65, 71, 81, 83};
    static constexpr int deci[] = {1,  8,  9,  40, 50, 51, 52, 56,  59,  62,  66,  67,  73,
                                                     74, 77, 88, 92, 93, 94, 102, 103, 104, 108, 109, 113};
    static constexpr int half[] = {10, 11, 12, 13, 30, 31, 68, 69, 95};
    static constexpr int sevenTenths[] = {20, 21, 33};
    static constexpr int two[] = {60};
    if (InGroup(zero, type)) return 0.0f;
    if (InGroup(milli, type)) return 0.001f;
    if (InGroup(centi, type)) return 0.01f;
    if (InGroup(twoCenti, type)) return 0.02f;
    if (InGroup(fiveCenti, type)) return 0.05f;
    if (InGroup(deci, type)) return 0.1f;
    if (InGroup(half, type)) return 0.5f;
    if (InGroup(sevenTenths, type)) return 0.7f;
    if (InGroup(two, type)) return 2.0f;
    return 1.0f;  // 2..7, 14..19, 22..29, 32, 43..45, 57, 61, 63, 70, 86, 87, 97 and all others
}

bool Between(int type, int low, int high) { return type >= low && type <= high; }

float TimeoutOf(int type)
{
    // Codes outside the table must be caught here, since they would otherwise pass every test
    // below and end with the 0 meant for listed types.
    if (type < 0 || type > kLastType) {
        return 10.0f;
    }
    if (Between(type, 2, 7) || Between(type, 14, 19) || Between(type, 24, 29) || type == 33 ||
        Between(type, 43, 45) || type == 60 || type == 61 || type == 97) {
        return 10.0f;
    }
    if (type == 1 || Between(type, 8, 13) || Between(type, 20, 23) || Between(type, 30, 32) || type == 40 ||
        type == 49 || type == 51 || type == 52 || type == 56 || Between(type, 66, 72) || type == 77 ||
        type == 81 || type == 88 || Between(type, 91, 95)) {
        return 5.0f;
    }
    if (Between(type, 46, 48) || Between(type, 99, 109)) {
        return 1.0f;
    }
    if (type == 59 || type == 78 || type == 79) {
        return 60.0f;
    }
    // Reached by codes within 0 to 113 that no test above names, such as 0, 34 to 39 and 110 to
    // 113.
    return 0.0f;
}

int QuantityOf(int type)
{
    static constexpr int meters[] = {1,  6,  7,  20, 21, 32, 33, 37, 38, 39, 40, 43, 44, 45, 48, 50,
                                                      51, 52, 54, 59, 60, 62, 64, 65, 66, 68, 69, 71, 73, 74, 88, 97};
    static constexpr int degrees[] = {8, 9, 10, 11, 12, 13, 30, 31, 46, 47, 49, 57, 92, 93, 94};
    static constexpr int seconds[] = {3, 4, 5, 34, 36, 58};
    static constexpr int cycles[] = {2, 22};
    static constexpr int degreesPerSecond[] = {95, 105, 106, 107};
    static constexpr int metersPerSecond[] = {56, 67, 77, 81, 83, 102, 103, 104, 108, 109, 113};
    static constexpr int other[] = {61, 80};
    static constexpr int acceleration[] = {99, 100, 101};
    // Metres have the number 0, which is a valid result; callers must compare with -1 to find out
    // that a type has no quantity.
    if (InGroup(meters, type)) return 0;
    if (InGroup(degrees, type)) return 3;
    if (InGroup(seconds, type)) return 8;
    if (InGroup(cycles, type)) return 10;
    if (type == 23) return 11;
    if (type == 70) return 12;
    if (type == 82) return 13;
    if (type == 86) return 14;
    if (type == 87) return 15;
    if (InGroup(degreesPerSecond, type)) return 18;
    if (InGroup(metersPerSecond, type)) return 20;
    if (InGroup(other, type)) return 26;
    if (type == 91) return 27;
    if (InGroup(acceleration, type)) return 31;
    return -1;
}

// The sound velocity in metres per second for the range conversions.
float VelocityInMetres(float soundVelocity)
{
    // Zero stands for an unset velocity and would otherwise become a divisor. The default is
    // already in metres per second, so it bypasses the conversion from survey units.
    return soundVelocity == 0.0f ? kDefaultSoundVelocity
                                 : static_cast<float>(UnitsToMeters(static_cast<double>(soundVelocity)));
}

float Factor(int quantityType) { return static_cast<float>(GetQuantityFactor(quantityType)); }

} // namespace

float GetDefaultStdDev(int type) { return StdDevOf(type); }
float GetDefaultTimeout(int type) { return TimeoutOf(type); }
float GetDefaultSecondTimeout(int) { return 0.0f; }
int GetObsQuantityType(int type) { return QuantityOf(type); }

float GetDefaultStdDevInUnit(int type, int quantityType, float soundVelocity)
{
    const float sd = GetDefaultStdDev(type);
    // This is also the value GetObsQuantityType gives for a type without a quantity, so its result
    // can be passed straight in and the deviation comes back unscaled.
    if (quantityType == -1) {
        return sd;
    }
    // The branch depends on the requested quantity alone and does not check that it suits the
    // type, so the caller must ask for a length or speed only where the type has one. With a
    // target factor 1000 times that of metres, a deviation of 0.1 becomes 0.0001.
    if (quantityType == 1 || Between(quantityType, 19, 25) || quantityType == 31) {
        return sd * Factor(kQuantityMeters) / Factor(quantityType);
    }
    if (Between(quantityType, 4, 7) || quantityType == 12 || quantityType == 17 || quantityType == 18) {
        return sd * Factor(kQuantityDegrees) / Factor(quantityType);
    }
    if (Between(quantityType, 28, 30)) {
        return sd * Factor(kQuantityBar) / Factor(quantityType);
    }
    // A range deviation of 0.1 m at 1485 m/s gives about 0.0000673 s, or 0.0673 in the millisecond
    // branch below. Other types asked for in seconds or milliseconds fall through unscaled.
    if (quantityType == kQuantitySeconds && type == kRangeType) {
        return sd / VelocityInMetres(soundVelocity);
    }
    if (quantityType == kQuantityMilliseconds && type == kRangeType) {
        return sd / VelocityInMetres(soundVelocity) * 1000.0f;
    }
    // Quantities no branch names end here, among them the base units metres and degrees, which
    // need no scaling.
    return sd;
}
