// The unit-library stand-in: conversions in the current unit, speeds per
// second, the angular table, unit codes by factor, user units, the scoped
// state and the numbered texts of the string-resource stand-in.
#include "platform/suite/unit_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "platform/suite/jres_strings.h"

namespace {

using Zav::suite::ScopedUnitState;

TEST(UnitLibrary, StartsInMetresAndDegrees) {
  // Units are state shared by the whole library; this object puts them back when the test ends.
  // The defaults expected here hold as long as the other tests restore theirs too.
  ScopedUnitState saved;
  EXPECT_EQ(kUnitMeter, GetUnitConstant());
  EXPECT_DOUBLE_EQ(1.0, GetConvToMeters());
  EXPECT_STREQ("Meters", GetUnitName());
  EXPECT_STREQ("m", GetUnitAbbr());
  EXPECT_EQ(kAngDegrees, GetAngUnit());
}

TEST(UnitLibrary, LengthsConvertIntoTheCurrentUnit) {
  ScopedUnitState feet(kUnitFoot);
  EXPECT_DOUBLE_EQ(1.0, MetersToUnits(0.3048));
  EXPECT_DOUBLE_EQ(1.0, FeetToUnits(1.0));
  EXPECT_DOUBLE_EQ(0.3048, UnitsToMeters(1.0));
  EXPECT_DOUBLE_EQ(2.0, UnitsToFeet(2.0));
  EXPECT_STREQ("Feet", GetUnitName());
}

TEST(UnitLibrary, SpeedsAreUnitsPerSecondInEveryUnit) {
  // Dividing by MetersToUnits(1.0) takes the current unit out again, so one expected value in
  // metres per second serves three units. In feet, 1 km/h is about 0.9113 ft/s and 1 m is 3.2808
  // ft, and the quotient is 0.2778 = 1 / 3.6.
  for (int code : {kUnitMeter, kUnitFoot, kUnitUsSurveyFoot}) {
    ScopedUnitState unit(code);
    SCOPED_TRACE(code);
    EXPECT_NEAR(1.0 / 3.6, KphToUnits(1.0) / MetersToUnits(1.0), 1e-15);
    EXPECT_NEAR(1609.344 / 3600.0, MphToUnits(1.0) / MetersToUnits(1.0), 1e-15);
    EXPECT_NEAR(1852.0 / 3600.0, KnotsToUnits(1.0) / MetersToUnits(1.0), 1e-15);
    EXPECT_NEAR(7.0, UnitsToKph(KphToUnits(7.0)), 1e-12);
    EXPECT_NEAR(7.0, UnitsToMph(MphToUnits(7.0)), 1e-12);
    EXPECT_NEAR(7.0, UnitsToKnots(KnotsToUnits(7.0)), 1e-12);
  }
}

TEST(UnitLibrary, AngularTable) {
  struct Case {
    int code;
    double value;
    double degrees;
  };
  // A row says that value, in the unit of code, equals degrees. One grad is 0.9 degrees because
  // 400 grads make a full turn of 360.
  const Case cases[] = {
      {kAngDegrees, 12.5, 12.5}, {kAngGrads, 1.0, 0.9}, {kAngRadians, std::numbers::pi, 180.0},
      {kAngArcMinutes, 60.0, 1.0}, {kAngArcSeconds, 3600.0, 1.0}, {kAngTurns, 1.0, 360.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_NEAR(c.degrees, AngUnitsToDegrees(c.value, c.code), 1e-12);
    EXPECT_NEAR(c.value, DegreesToAngUnits(c.degrees, c.code), 1e-9);
    EXPECT_NEAR(c.degrees * std::numbers::pi / 180.0, AngUnitsToRadians(c.value, c.code), 1e-12);
    EXPECT_NEAR(c.value, RadiansToAngUnits(c.degrees * std::numbers::pi / 180.0, c.code), 1e-9);
  }
  // A code without an angular unit converts nothing; SetAngUnit refuses it.
  EXPECT_DOUBLE_EQ(3.0, AngUnitsToDegrees(3.0, 3));
  // The conversions above take the code as an argument and leave the current angular unit alone;
  // SetAngUnit changes it, so the state is saved from here on.
  ScopedUnitState saved;
  EXPECT_FALSE(SetAngUnit(3));
  EXPECT_TRUE(SetAngUnit(kAngGrads));
  EXPECT_EQ(kAngGrads, GetAngUnit());
}

TEST(UnitLibrary, CodesFactorsAndTexts) {
  EXPECT_EQ(kUnitFoot, GetUnitConstant(0.3048));
  EXPECT_EQ(kUnitMeter, GetUnitConstant(1.0 + 1e-12));
  EXPECT_EQ(kUnitUsSurveyFoot, GetUnitConstant(1200.0 / 3937.0));
  EXPECT_EQ(kUnitStatuteMile, GetUnitConstant(1609.344));
  EXPECT_EQ(kUnitNauticalMile, GetUnitConstant(1852.0));
  // A factor that belongs to no unit gives code 0, so callers have to check for 0 before they use
  // the result.
  EXPECT_EQ(0, GetUnitConstant(0.5));
  EXPECT_STREQ("ftUS", GetUnitAbbr(kUnitUsSurveyFoot));
  EXPECT_STREQ("ft", GetUnitShort(kUnitFoot));
  EXPECT_STREQ("", GetUnitName(3));
  // A quantity type passed as a code (20: m/s) converts nothing.
  EXPECT_DOUBLE_EQ(1.0, GetConvToMeters(20));
  EXPECT_DOUBLE_EQ(0.3048, GetConvToMeters(kUnitFoot));
  // The comparison is relative: a difference of 1e-10 passes and 1e-8 does not. That is close
  // enough to keep the foot, 0.3048, apart from the US survey foot, 1200 / 3937 = 0.3048006, which
  // differs by about 2e-6.
  EXPECT_TRUE(CompareConvToMeters(0.3048, 0.3048 * (1 + 1e-10)));
  EXPECT_FALSE(CompareConvToMeters(0.3048, 0.3048 * (1 + 1e-8)));
}

TEST(UnitLibrary, SetUnitByNameSelectsKnownOrMakesAUserUnit) {
  ScopedUnitState saved;
  // The factor decides, not the name: 0.3048 belongs to a known unit, so the foot is selected and
  // "Anything" is dropped.
  EXPECT_TRUE(SetUnit("Anything", 0.3048, 0));
  EXPECT_EQ(kUnitFoot, GetUnitConstant());
  EXPECT_STREQ("Feet", GetUnitName());

  // No known unit has this factor, so a user unit is made. It gets a code of its own, which the
  // lookups by code and by factor then accept like a built-in one.
  EXPECT_TRUE(SetUnit("Yard", 0.9144, 1));
  EXPECT_STREQ("Yard", GetUnitName());
  EXPECT_DOUBLE_EQ(0.9144, GetConvToMeters());
  const int yard = GetUnitConstant();
  EXPECT_EQ(yard, GetUnitConstant(0.9144));
  EXPECT_DOUBLE_EQ(0.9144, GetConvToMeters(yard));
  EXPECT_DOUBLE_EQ(1.0, MetersToUnits(0.9144));
  // The same name and factor keep their code; the flag changes nothing.
  EXPECT_TRUE(SetUnit("Yard", 0.9144, 0));
  EXPECT_EQ(yard, GetUnitConstant());

  // A factor has to be above zero. These calls and the unknown code below are refused without
  // touching the current unit, which is still the yard.
  EXPECT_FALSE(SetUnit("Nothing", 0.0, 1));
  EXPECT_FALSE(SetUnit("Negative", -2.0, 1));
  EXPECT_FALSE(SetUnit(99));
  EXPECT_EQ(yard, GetUnitConstant());
}

TEST(UnitLibrary, ScopedStateRestoresThePreviousUnit) {
  ASSERT_TRUE(SetUnit(kUnitMeter));
  {
    ScopedUnitState scoped(kUnitFoot);
    // The angular unit is changed after the outer object saved the state, so degrees come back
    // when that object ends, together with metres.
    SetAngUnit(kAngRadians);
    EXPECT_EQ(kUnitFoot, GetUnitConstant());
    {
      // Without a code the object changes nothing but still saves. At its end the chain gives way
      // to the foot, the unit of the enclosing scope, not to metres.
      ScopedUnitState inner;
      SetUnit("Chain", 20.1168, 1);
    }
    EXPECT_EQ(kUnitFoot, GetUnitConstant());
  }
  EXPECT_EQ(kUnitMeter, GetUnitConstant());
  EXPECT_EQ(kAngDegrees, GetAngUnit());
}

TEST(UnitLibrary, CallCounterCountsEveryCall) {
  // The counter runs on across tests, so the check compares it with an earlier reading. Asking for
  // a name counts just as a conversion does: two calls, plus 2.
  const auto before = Zav::suite::UnitLibraryCallCount();
  MetersToUnits(1.0);
  GetUnitName(1);
  EXPECT_EQ(before + 2, Zav::suite::UnitLibraryCallCount());
}

TEST(SuiteStrings, KnownIdsHaveTextsAndOthersAreEmpty) {
  EXPECT_GT(std::strlen(JRES_GetString(20154)), 0u);
  EXPECT_GT(std::strlen(JRES_GetString(20000)), 0u);
  EXPECT_GT(std::strlen(JRES_GetString(20484)), 0u);
  // An id without a text, a negative one included, gives an empty string rather than null, so the
  // result can be passed straight to string functions.
  EXPECT_STREQ("", JRES_GetString(20015));
  EXPECT_STREQ("", JRES_GetString(-1));
  // The same pointer each time: texts live as long as the program.
  EXPECT_EQ(JRES_GetString(20082), JRES_GetString(20082));
}

}  // namespace
