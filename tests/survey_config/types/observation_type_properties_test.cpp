// Observation type properties: the tables' edges and the default standard
// deviation expressed in another quantity type, in single precision.
#include "survey_config/types/observation_type_properties.h"

#include <gtest/gtest.h>

#include "platform/suite/unit_library.h"

namespace {

// -1 has its own value, 999, while the other codes outside the table give 1. Type 17 also has 1,
// so that result does not prove a code unknown.
TEST(ObservationTypeProperties, DefaultStdDev) {
  struct Case {
    int type;
    float sd;
  };
  const Case cases[] = {{-1, 999.0f}, {-7, 1.0f},  {200, 1.0f},  {114, 1.0f}, {0, 0.0f},   {1, 0.1f},
                        {60, 2.0f},   {82, 0.02f}, {33, 0.7f},   {95, 0.5f},  {111, 0.001f}, {17, 1.0f}};
  for (const Case& c : cases) EXPECT_EQ(c.sd, GetDefaultStdDev(c.type)) << c.type;
}

// Codes outside the table give 10, quantity -1 and a second timeout of 0; type 35 shows that -1
// occurs inside it too.
TEST(ObservationTypeProperties, TimeoutsAndQuantities) {
  struct Case {
    int type;
    float timeout;
    int quantity;
  };
  const Case cases[] = {{-1, 10, -1}, {114, 10, -1}, {-5, 10, -1}, {1, 5, 0},   {46, 1, 3},  {59, 60, 0},
                        {35, 0, -1},  {97, 10, 0},   {95, 5, 18},  {81, 5, 20}, {99, 1, 31}, {91, 5, 27},
                        {82, 0, 13},  {23, 5, 11},   {70, 5, 12},  {80, 0, 26}, {2, 10, 10}, {36, 0, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.timeout, GetDefaultTimeout(c.type));
    EXPECT_EQ(c.quantity, GetObsQuantityType(c.type));
    EXPECT_EQ(0.0f, GetDefaultSecondTimeout(c.type));
  }
}

// A length becomes a time by dividing by a velocity, 1485 m/s when 0 is passed, and milliseconds
// multiply afterwards. EXPECT_EQ compares floats exactly, so the order of these steps matters. A
// target with no link to the type's quantity, such as 14 for a length, leaves the value as it is.
TEST(ObservationTypeProperties, StdDevInUnit) {
  Zav::suite::ScopedUnitState metres(kUnitMeter);
  EXPECT_EQ(0.1f / 1485.0f, GetDefaultStdDevInUnit(1, 8, 0.0f));
  EXPECT_EQ(0.1f / 1485.0f * 1000.0f, GetDefaultStdDevInUnit(1, 9, 0.0f));
  EXPECT_EQ(1.0f, GetDefaultStdDevInUnit(2, 8, 0.0f));
  EXPECT_EQ(0.1f / 1500.0f, GetDefaultStdDevInUnit(1, 8, 1500.0f));
  EXPECT_EQ(0.1f, GetDefaultStdDevInUnit(1, -1, 0.0f));
  EXPECT_EQ(0.1f / static_cast<float>(0.3048), GetDefaultStdDevInUnit(1, 1, 0.0f));
  EXPECT_EQ(0.5f / 0.9f, GetDefaultStdDevInUnit(30, 4, 0.0f));
  EXPECT_EQ(0.01f * 1.0f / 1.01325f, GetDefaultStdDevInUnit(91, 28, 0.0f));
  EXPECT_EQ(0.1f, GetDefaultStdDevInUnit(1, 14, 0.0f));
}

TEST(ObservationTypeProperties, RangeVelocityInSurveyUnits) {
  Zav::suite::ScopedUnitState feet(kUnitFoot);
  // 5000 ft/s is 1524 m/s.
  EXPECT_FLOAT_EQ(0.1f / 1524.0f, GetDefaultStdDevInUnit(1, 8, 5000.0f));
}

}  // namespace
