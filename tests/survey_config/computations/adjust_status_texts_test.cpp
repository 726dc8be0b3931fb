// Status texts of computation results and the DOP names.
#include <gtest/gtest.h>

#include <cstring>

#include "survey_config/computations/adjust_status_texts.h"

namespace {

TEST(AdjustStatusTexts, ComputationStatus) {
  EXPECT_STREQ(GetAdjustStatusText(0, 0, 0.0f, ", "), "OK");
  // Set bits are joined in ascending order with the caller's separator. The two numbers matter
  // only to their own bits: the node to 0x10 and the limit to 0x20.
  EXPECT_STREQ(GetAdjustStatusText(0x3, 0, 0.0f, " | "), "No degrees of freedom | No unknowns");
  EXPECT_STREQ(GetAdjustStatusText(0x10, 12, 0.0f, ", "), "LSA singular at node 12");
  EXPECT_STREQ(GetAdjustStatusText(0x20, 0, 0.001f, ", "), "No convergence below 0.001");
  EXPECT_STREQ(GetAdjustStatusText(0x101, 0, 0.0f, "/"), "No degrees of freedom/Large shift");
}

TEST(AdjustStatusTexts, ObservationAndResultStatus) {
  EXPECT_STREQ(GetObservationStatusText(0, ", "), "OK");
  // The text for the high bits is put in brackets and comes first, before the individual flags.
  EXPECT_STREQ(GetObservationStatusText(0x30000001, ", "), "[Predicted], No check");
  EXPECT_STREQ(GetObservationStatusText(0x80200, ", "), "Disconnected, Snooped");
  EXPECT_STREQ(GetObservationStatusText(0x80000000, ", "), "[Reset]");
  EXPECT_STREQ(GetObservationStatusText(0x100001, ", "), "Old data, No check");
  EXPECT_STREQ(GetResultStatusText(0), "OK");
  // A nonzero status without a known text gives an empty string, not "OK".
  EXPECT_STREQ(GetResultStatusText(1), "");
  EXPECT_STREQ(GetResultStatusText(0x20000000), "Old");
  EXPECT_STREQ(GetResultStatusText(0x30000000), "Predicted");
  EXPECT_STREQ(GetDopName(0), "GDOP");
  EXPECT_STREQ(GetDopName(6), "RTCM");
  EXPECT_STREQ(GetDopName(7), "N/A");
  EXPECT_STREQ(GetDopName(-1), "N/A");
}

TEST(AdjustStatusTexts, SetAdjustStatusKeepsOneParameter) {
  unsigned char record[88] = {};
  auto at = [&record](std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, record + offset, 4);
    return value;
  };
  // Bits 0x10 and 0x20 share the four parameter bytes at 84, as a node number or a float. When
  // both are set, 0x10 wins and 0x20 is removed, so 0x30 is stored as 0x10.
  SetAdjustStatus(record, 0x30, 12, 0.5f);
  EXPECT_EQ(at(80), 0x10u);
  EXPECT_EQ(at(84), 12u);
  SetAdjustStatus(record, 0x21, 12, 0.5f);
  float stored = 0.0f;
  std::memcpy(&stored, record + 84, 4);
  EXPECT_EQ(at(80), 0x21u);
  EXPECT_EQ(stored, 0.5f);
  // Neither bit is set, so the parameter left by the previous call is cleared.
  SetAdjustStatus(record, 0x1, 12, 0.5f);
  EXPECT_EQ(at(84), 0u);
  // A null record must be ignored.
  SetAdjustStatus(nullptr, 0x10, 1, 0.0f);
}

}  // namespace
