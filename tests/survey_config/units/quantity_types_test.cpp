// Quantity types: one table over every code (names, abbreviations in the
// narrow code page, unit-library codes, classes), the conversion factor with
// its call budget, conversions in place, texts that resolve the survey unit,
// and prefixes.
#include "survey_config/units/quantity_types.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/suite/unit_library.h"

namespace {

using Zav::suite::ScopedUnitState;

struct TypeRow {
  int type;
  const char* name;
  const char* abbreviation;  // Windows-1252 bytes
  int libraryCode;           // -1: the current unit's code
  const char* classes;       // L length, S speed, A angle, P pressure, R ratio
};

const TypeRow kRows[] = {
    {-1, "???", "?", 14, ""},
    {0, "Meters", "m", 1, "L"},
    {1, "Feet", "ft", 2, "L"},
    {2, "Lanes", "ln", 14, ""},
    {3, "Degrees", "\xB0", 1, "A"},
    {4, "Grads", "gon", 2, "A"},
    {5, "Radians", "rad", 4, "A"},
    {6, "Arc Minutes", "'", 5, "A"},
    {7, "Arc Seconds", "\"", 6, "A"},
    {8, "Seconds", "s", 14, ""},
    {9, "Milliseconds", "ms", 14, ""},
    {10, "Cycles", " ", 14, ""},
    {11, "Hertz", "Hz", 14, ""},
    {12, "RPM", "rpm", 14, ""},
    {13, "Tons / Meter^3", "t/m\xB3", 14, ""},
    {14, "Tons", "ton", 14, ""},
    {15, "Meters^3", "m\xB3", 14, ""},
    {16, "Tesla", "T", 14, ""},
    {17, "Degrees / Year", "\xB0/y", 14, ""},
    {18, "Degrees / Second", "\xB0/s", 1, ""},
    {19, "Units / Second", "su/s", -1, "S"},
    {20, "Meters / Second", "m/s", 1, "S"},
    {21, "Feet / Second", "ft/s", 2, "S"},
    {22, "Kilometers / Hour", "km/h", 14, "S"},
    {23, "Miles / Hour", "mi/h", 11, "S"},
    {24, "Knots", "kn", 13, "S"},
    {25, "Survey Unit", "su", -1, "L"},
    {26, "Other", " ", 14, ""},
    {27, "Bar", "bar", 14, "P"},
    {28, "Atm", "atm", 14, "P"},
    {29, "Psi", "psi", 14, "P"},
    {30, "Pascal", "Pa", 14, "P"},
    {31, "Meters / Second^2", "m/s\xB2", 1, ""},
    {32, "Microradians", "\xB5rad", 14, "A"},
    {33, "Percent", "%", 14, "R"},
    {34, "Parts-Per-Million", "ppm", 14, "R"},
    {35, "Parts-Per-Billion", "ppb", 14, "R"},
    {36, "???", "?", 14, ""},
};

TEST(QuantityTypes, TableOfEveryType) {
  ScopedUnitState feet(kUnitFoot);
  for (const TypeRow& row : kRows) {
    SCOPED_TRACE(row.type);
    EXPECT_STREQ(row.name, GetQuantityName(row.type));
    EXPECT_STREQ(row.abbreviation, GetQuantityAbbreviation(row.type));
    // Feet are current in this test, so types 19 and 25 must give kUnitFoot; a result stuck on
    // metres would fail here.
    EXPECT_EQ(row.libraryCode < 0 ? kUnitFoot : row.libraryCode, GetUnitLibraryCode(row.type));
    // Comparing the whole string means that a type with one letter must answer false to the other
    // four questions, and one with an empty string to all five.
    const std::string classes = row.classes;
    EXPECT_EQ(classes == "L", IsLengthQuantity(row.type));
    EXPECT_EQ(classes == "S", IsSpeedQuantity(row.type));
    EXPECT_EQ(classes == "A", IsAngleQuantity(row.type));
    EXPECT_EQ(classes == "P", IsPressureQuantity(row.type));
    EXPECT_EQ(classes == "R", IsRatioQuantity(row.type));
    const bool inTable = row.type >= 0 && row.type < kQuantityTypeCount;
    EXPECT_EQ(inTable, GetQuantityFactor(row.type) > 0.0);
  }
}

TEST(QuantityTypes, ConversionFactorsWithMetresCurrent) {
  ScopedUnitState metres(kUnitMeter);
  const auto before = Zav::suite::UnitLibraryCallCount();
  EXPECT_EQ(1.0, GetQuantityConversionFactor(24, 24));
  EXPECT_EQ(before, Zav::suite::UnitLibraryCallCount()) << "A = B must not ask the unit library";

  struct Case {
    int a, b;
    double factor;
  };
  // A factor of 0 reports an unknown type on either side. Kinds are not checked against each
  // other, so 13 to 14 and 15 to 0 give 1. From 12 to 18 the factor is 360 / 60 = 6, and from 33
  // to 34 it is 0.01 / 0.000001 = 10000.
  const Case cases[] = {
      {36, 0, 0.0},       {0, -1, 0.0},       {1, 25, 0.3048}, {9, 8, 0.001},         {28, 27, 1.01325},
      {30, 27, 0.00001},  {22, 20, 1 / 3.6},  {6, 3, 1 / 60.0}, {12, 18, 6.0},        {33, 34, 10000.0},
      {13, 14, 1.0},      {15, 0, 1.0},       {4, 3, 0.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
    EXPECT_NEAR(c.factor, GetQuantityConversionFactor(c.a, c.b), 1e-12 * (1 + c.factor));
  }
  const auto start = Zav::suite::UnitLibraryCallCount();
  GetQuantityConversionFactor(0, 25);
  GetQuantityConversionFactor(24, 13);
  EXPECT_LE(Zav::suite::UnitLibraryCallCount() - start, 4u) << "at most two calls each";
}

TEST(QuantityTypes, ConversionFactorWithFeetCurrent) {
  ScopedUnitState feet(kUnitFoot);
  // Survey units take the current unit: one foot is 0.3048 m, so metres to type 25 give about
  // 3.2808, feet give 1, and the speeds 20 and 19 follow the same rule.
  EXPECT_DOUBLE_EQ(1 / 0.3048, GetQuantityConversionFactor(0, 25));
  EXPECT_DOUBLE_EQ(1.0, GetQuantityConversionFactor(1, 25));
  EXPECT_DOUBLE_EQ(1 / 0.3048, GetQuantityConversionFactor(20, 19));
}

TEST(QuantityTypes, ValueConversionsKeepValuesWhereAFactorIsMissing) {
  ScopedUnitState metres(kUnitMeter);
  EXPECT_DOUBLE_EQ(5.0, ConvertQuantityValue(5.0, 36, 36));
  // A side without a factor counts as 1 here, unlike the factor of 0 that
  // GetQuantityConversionFactor returns: 5 ft to the unknown 99 become 5 * 0.3048 = 1.524, and 5
  // from 99 to percent become 5 / 0.01 = 500.
  EXPECT_DOUBLE_EQ(5.0 * 0.3048, ConvertQuantityValue(5.0, 1, 99));
  EXPECT_DOUBLE_EQ(5.0 / 0.01, ConvertQuantityValue(5.0, 99, 33));
  EXPECT_DOUBLE_EQ(5.0, QuantityToBase(5.0, 40));
  EXPECT_DOUBLE_EQ(5000.0, QuantityFromBase(5.0, 9));
  EXPECT_DOUBLE_EQ(0.0, GetFactorRatio(-1.0, 2.0));
  EXPECT_DOUBLE_EQ(2.0, GetFactorRatio(4.0, 2.0));
}

TEST(QuantityTypes, LengthSpeedAndAngleHelpers) {
  ScopedUnitState feet(kUnitFoot);
  EXPECT_DOUBLE_EQ(1.0, LengthToSurveyUnits(0.3048, 0));
  EXPECT_DOUBLE_EQ(0.3048, LengthFromSurveyUnits(1.0, 0));
  EXPECT_DOUBLE_EQ(7.0, LengthToSurveyUnits(7.0, 25));
  // One knot is 1852 m in 3600 s, about 0.5144 m/s, which divided by 0.3048 is about 1.6878 ft/s.
  EXPECT_NEAR(1852.0 / 3600.0 / 0.3048, SpeedToSurveyUnits(1.0, 24), 1e-12);
  EXPECT_NEAR(1.0, SpeedFromSurveyUnits(SpeedToSurveyUnits(1.0, 23), 23), 1e-12);
  EXPECT_DOUBLE_EQ(7.0, SpeedToSurveyUnits(7.0, 19));
  EXPECT_DOUBLE_EQ(0.9, AngleToDegrees(1.0, 4));
  EXPECT_DOUBLE_EQ(1.0, AngleToDegrees(60.0, 6));
  EXPECT_DOUBLE_EQ(7.0, AngleToDegrees(7.0, 3));
  // The result is near 5.7e-5, so the tolerance has to be far smaller than the 1e-12 used
  // elsewhere to test as many digits.
  EXPECT_NEAR(1e-6 * 57.29577951308232, AngleToDegrees(1.0, 32), 1e-18);
  EXPECT_NEAR(1.0, AngleFromDegrees(AngleToDegrees(1.0, 32), 32), 1e-9);
  EXPECT_DOUBLE_EQ(1e-6, AngleToRadians(1.0, 32));
  EXPECT_DOUBLE_EQ(2e6, AngleFromRadians(2.0, 32));
  EXPECT_NEAR(3.14159265358979, AngleToRadians(180.0 * 60.0, 6), 1e-12);
}

TEST(QuantityTypes, ConversionsInPlace) {
  ScopedUnitState metres(kUnitMeter);
  double same = 1.23456;
  // Rounding applies when the value is really converted: 1237 ms become 1.237 s and then 1.24,
  // while equal types, an unknown type or a factor of exactly 1 leave all digits. Decimals of -1
  // switch rounding off.
  ConvertValueInPlace(same, 0, 0, 2);
  EXPECT_EQ(1.23456, same) << "A = B: no rounding";
  double ms = 1237.0;
  ConvertValueInPlace(ms, 9, 8, 2);
  EXPECT_EQ(1.24, ms);
  double unknown = 1.23456;
  ConvertValueInPlace(unknown, 36, 0, 2);
  EXPECT_EQ(1.23456, unknown) << "a factor of 0 changes nothing";
  double unity = 1.23456;
  ConvertValueInPlace(unity, 0, 25, 2);
  EXPECT_EQ(1.23456, unity) << "f exactly 1: no rounding";
  double noRounding = 1237.0;
  ConvertValueInPlace(noRounding, 9, 8, -1);
  EXPECT_DOUBLE_EQ(1.237, noRounding);

  float f = 1237.0f;
  ConvertFloatInPlace(f, 9, 8, 2);
  EXPECT_EQ(static_cast<float>(1.24), f);

  double a = 1000.0, b = -2500.0;
  ConvertPairInPlace(a, b, 9, 8, 1);
  EXPECT_EQ(1.0, a);
  EXPECT_EQ(-2.5, b);
  double x = 1.0, y = 2.0, z = 3.0;
  // 1, 2 and 3 ft are 0.3048, 0.6096 and 0.9144 m before rounding to three decimals.
  ConvertPointInPlace(x, y, z, 1, 0, 3);
  EXPECT_EQ(0.305, x);
  EXPECT_EQ(0.61, y);
  EXPECT_EQ(0.914, z);
}

TEST(QuantityTypes, PositionInPlace) {
  ScopedUnitState metres(kUnitMeter);
  double lat = 90.0, lon = 180.0, h = 10.0;
  // With false the first two values are degrees turned into the angle type in the seventh
  // argument, and A and B apply to the height alone. In the second case the height is 10 * 0.3048
  // = 3.048, rounded to 3.05. With true, in the last case, all three values are converted from A
  // to B and the angle type 5 has no effect.
  ConvertPositionInPlace(lat, lon, h, false, 0, 0, 5, 2);
  EXPECT_DOUBLE_EQ(1.5707963267948966, lat) << "radians whatever A and B";
  EXPECT_DOUBLE_EQ(3.141592653589793, lon);
  EXPECT_EQ(10.0, h);
  lat = 90.0;
  lon = 180.0;
  ConvertPositionInPlace(lat, lon, h, false, 1, 0, 3, 2);
  EXPECT_EQ(90.0, lat);
  EXPECT_EQ(3.05, h);
  double p = 1000.0, q = 2000.0, r = 3000.0;
  ConvertPositionInPlace(p, q, r, true, 9, 8, 5, 0);
  EXPECT_EQ(1.0, p);
  EXPECT_EQ(2.0, q);
  EXPECT_EQ(3.0, r);
}

TEST(QuantityTypes, DegreesAndRadiansInPlace) {
  double one = 180.0;
  DegreesToRadiansInPlace(one);
  EXPECT_DOUBLE_EQ(3.141592653589793, one);
  std::pair<double, double> pair{90.0, -90.0};
  DegreesToRadiansInPlace(pair);
  RadiansToDegreesInPlace(pair);
  EXPECT_NEAR(90.0, pair.first, 1e-12);
  EXPECT_NEAR(-90.0, pair.second, 1e-12);
}

TEST(QuantityTypes, UnitTextsResolveTheSurveyUnit) {
  ScopedUnitState feet(kUnitFoot);
  EXPECT_STREQ("Survey Unit", GetQuantityUnitText(25, false));
  EXPECT_STREQ("Feet", GetQuantityUnitText(25, true));
  EXPECT_STREQ("Survey Unit", GetQuantityUnitText(-3, false));
  EXPECT_STREQ("Feet", GetQuantityUnitText(-3, true));
  EXPECT_STREQ("Units / Second", GetQuantityUnitText(19, false));
  EXPECT_STREQ("Feet / Second", GetQuantityUnitText(19, true));
  // Metre and foot texts must agree with the unit library's own names, so they are compared with
  // GetUnitName and not with a literal.
  EXPECT_STREQ(GetUnitName(1), GetQuantityUnitText(0, true));
  EXPECT_STREQ(GetUnitName(2), GetQuantityUnitText(1, false));
  EXPECT_STREQ("   ", GetQuantityUnitText(26, false));
  EXPECT_STREQ("???", GetQuantityUnitText(40, false));
  EXPECT_STREQ("Hertz", GetQuantityUnitText(11, true));

  EXPECT_STREQ("su", GetQuantityUnitAbbreviation(25, false));
  EXPECT_STREQ("ft", GetQuantityUnitAbbreviation(25, true));
  EXPECT_STREQ("su/s", GetQuantityUnitAbbreviation(19, false));
  EXPECT_STREQ("ft/s", GetQuantityUnitAbbreviation(19, true));
  EXPECT_STREQ("m", GetQuantityUnitAbbreviation(0, false));
  EXPECT_STREQ(" ", GetQuantityUnitAbbreviation(26, false));
  EXPECT_STREQ("?", GetQuantityUnitAbbreviation(99, false));
}

TEST(QuantityTypes, RateTextsLeaveSpeedsAlone) {
  ScopedUnitState metres(kUnitMeter);
  EXPECT_STREQ("Meters / Second", GetQuantityRateText(20, false));
  EXPECT_STREQ((std::string(GetUnitName(1)) + " / Second").c_str(), GetQuantityRateText(0, false));
  EXPECT_STREQ("Units / Second", GetQuantityRateText(19, false));
  EXPECT_STREQ("kn", GetQuantityRateAbbreviation(24, false));
  EXPECT_STREQ("\xB0/s", GetQuantityRateAbbreviation(3, false));
}

TEST(QuantityTypes, PrefixesAndPrefixedTexts) {
  EXPECT_STREQ("kilohertz", GetPrefixedUnitText(9, 11, true));
  EXPECT_STREQ("KiloHertz", GetPrefixedUnitText(9, 11, false));
  EXPECT_STREQ("millimeters/second", GetPrefixedUnitText(3, 20, true));
  EXPECT_STREQ("kHz", GetPrefixedUnitAbbreviation(9, 11, false));
  EXPECT_STREQ("\xB5rad", GetPrefixedUnitAbbreviation(4, 5, false));
  EXPECT_STREQ("", GetPrefixName(13));
  // 0 is returned for 1.0 and also for 0.5, which fits no prefix, so it cannot be used to tell the
  // two apart.
  EXPECT_EQ(0, PrefixOfFactor(0.5));
  EXPECT_EQ(9, PrefixOfFactor(1000.0));
  EXPECT_EQ(0, PrefixOfFactor(1.0));
  EXPECT_DOUBLE_EQ(1e-12, GetPrefixFactor(6));
  EXPECT_DOUBLE_EQ(0.0, GetPrefixFactor(-1));
  EXPECT_STREQ("Hz\xB2", AppendSquaredShort("Hz"));
  EXPECT_STREQ("m\xB3", AppendCubedShort("m"));
  EXPECT_STREQ("m Squared", AppendSquared("m"));
  EXPECT_STREQ("m Cubed", AppendCubed("m"));
  EXPECT_STREQ("m/s", AppendPerSecondShort("m"));
}

TEST(QuantityTypes, LookupsByUnitCodeAndFactor) {
  ScopedUnitState metres(kUnitMeter);
  // true selects angle codes and false lengths, as the same number occurs in both: 1 with true is
  // degrees, 2 with false is feet. A code without a match gives 26, while the linear-unit and
  // metre-factor lookups fall back to 25, the survey unit.
  EXPECT_EQ(3, QuantityTypeOfUnitCode(1, true));
  EXPECT_EQ(7, QuantityTypeOfUnitCode(6, true));
  EXPECT_EQ(26, QuantityTypeOfUnitCode(7, true));
  EXPECT_EQ(1, QuantityTypeOfUnitCode(2, false));
  EXPECT_EQ(26, QuantityTypeOfUnitCode(4, false));
  EXPECT_EQ(25, QuantityTypeOfLinearUnit(4));
  EXPECT_EQ(0, QuantityTypeOfMetreFactor(1.0));
  EXPECT_EQ(1, QuantityTypeOfMetreFactor(0.3048));
  EXPECT_EQ(25, QuantityTypeOfMetreFactor(0.9));
  EXPECT_EQ(2, UnitCodeOfMetreFactor(0.3048));
  EXPECT_STREQ("Feet", UnitNameOfMetreFactor(0.3048));
  // The US survey foot, 1200 / 3937 m, is about 0.0000006 m longer than the foot of 0.3048 m, so
  // the lookup must tell apart factors that close to give ftUS here and Feet above.
  EXPECT_STREQ("ftUS", UnitAbbreviationOfMetreFactor(1200.0 / 3937.0));
  EXPECT_TRUE(CompareMetreFactors(0.3048, 0.3048));
  EXPECT_FALSE(CompareMetreFactors(0.3048, 0.3));
}

}  // namespace
