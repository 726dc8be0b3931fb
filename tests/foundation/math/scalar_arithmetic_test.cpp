// Scalar arithmetic: the flag 0 rule, half-away rounding of stored doubles,
// the weighting rules of the means, the order of the interpolation equality
// rules, the modf-style normalisation and the one-step wrap.
#include "foundation/math/scalar_arithmetic.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/math/math_constants.h"

namespace {

// Drives the not-a-number branches below: RoundToInt answers INT_MIN, GetNiceStep a zero step, and
// WeightedMean counts such a weight as 1.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------- flags

struct FlagCase {
  // One IsFlagSet call, with the answer expected for this value and flag mask.
  std::uint32_t value;
  std::uint32_t flag;
  bool set;
};

TEST(BitFlags, IsFlagSetTreatsZeroSpecially) {
  // The check has to compare the masked value with the whole flag: 6 & 3 is 2, which is nonzero
  // but not 3, so the answer is false. The same comparison alone would call flag 0 set in every
  // value, since 5 & 0 equals 0, hence the separate rule for zero.
  const FlagCase cases[] = {
      {5, 0, false},  // a zero flag is set only in the value 0
      {0, 0, true},  {0, 4, false},
      {6, 2, true},  {6, 3, false},  // every bit of the flag must be set
      {7, 3, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.set, IsFlagSet(c.value, c.flag)) << c.value << " / " << c.flag;
}

// The return value is the new state of the flag. Of 0011 only bit 1 is set in 0110, so the first
// call sets both bits and returns true. The second finds both set, clears them and returns false,
// leaving bit 2 alone.
TEST(BitFlags, ToggleSetsAllUnlessAllAreSet) {
  std::uint32_t value = 0b0110;
  EXPECT_TRUE(ToggleFlag(value, 0b0011));
  EXPECT_EQ(0b0111u, value);
  EXPECT_FALSE(ToggleFlag(value, 0b0011));
  EXPECT_EQ(0b0100u, value);
}

TEST(BitFlags, SetFlagOnBothWidths) {
  // Setting ORs the mask in and clearing removes only the mask's bits, so 0xFF without 0x81 leaves
  // 0x7E. The 32-bit half uses the top bit to show that it survives setting bit 0 and can itself
  // be cleared.
  std::uint8_t byte = 0xF0;
  SetFlag(byte, 0x0F, true);
  EXPECT_EQ(0xFF, byte);
  SetFlag(byte, 0x81, false);
  EXPECT_EQ(0x7E, byte);

  std::uint32_t word = 0x80000000u;
  SetFlag(word, 1, true);
  EXPECT_EQ(0x80000001u, word);
  SetFlag(word, 0x80000000u, false);
  EXPECT_EQ(1u, word);
}

TEST(BitFlags, CountsUseOnlyTheirBits) {
  EXPECT_EQ(0, CountBits8(0));
  EXPECT_EQ(8, CountBits8(0xFF));
  EXPECT_EQ(4, CountBits8(0xA5));
  EXPECT_EQ(16, CountBits16(0x1FFFF));  // bit 16 ignored
  EXPECT_EQ(0, CountBits16(0xFFFF0000u));
  EXPECT_EQ(3, CountBits16(0x8101));
}

// ---------------------------------------------------------------- rounding

struct RoundingCase {
  // Label printed when a row fails, as the loop's one expectation line cannot tell which row
  // broke. Later tables reuse this struct for results that have nothing to do with rounding.
  const char* what;
  double actual;
  double expected;
};

TEST(Rounding, HalfAwayFromZeroOfTheStoredDouble) {
  // Halves move away from zero after scaling: -0.125 is exact in binary, so -12.5 becomes -13 and
  // the result -0.13. Negative decimals round left of the point: 149 gives 14.9, then 15, then
  // 150. RoundToStep works in steps, 7.3 / 0.5 = 14.6, then 15, then 7.5. Values whose scaled form
  // exceeds the int range must not collapse to INT_MIN; the last row comes back with its 0.3
  // intact, so it is returned unrounded.
  const RoundingCase cases[] = {
      {"RoundToInt 2.5", static_cast<double>(RoundToInt(2.5)), 3},
      {"RoundToInt -2.5", static_cast<double>(RoundToInt(-2.5)), -3},
      {"RoundToInt -2.4", static_cast<double>(RoundToInt(-2.4)), -2},
      {"RoundToDecimals -0.125", RoundToDecimals(-0.125, 2), -0.13},
      {"RoundToDecimals -1.005 (stored below)", RoundToDecimals(-1.005, 2), -1.0},
      {"RoundToDecimals 0.004", RoundToDecimals(0.004, 2), 0.0},
      {"RoundToDecimals 3 decimals", RoundToDecimals(2.0005, 3), 2.001},
      {"RoundToDecimals 0 decimals", RoundToDecimals(-7.5, 0), -8.0},
      {"RoundToDecimals -1 decimals", RoundToDecimals(149.0, -1), 150.0},
      {"RoundToResolution", RoundToResolution(1.2345, 100), 1.23},
      {"RoundToResolution half", RoundToResolution(-0.125, 100), -0.13},
      {"RoundToResolution beyond int", RoundToResolution(3e9, 1), 3e9},
      {"RoundToResolution beyond int after scale", RoundToResolution(2.2e7 + 0.37, 100),
       2.2e7 + 0.37},
      {"RoundToStep", RoundToStep(7.3, 0.5), 7.5},
      {"RoundToStep negative", RoundToStep(-7.25, 0.5), -7.5},
      {"RoundToStep zero step", RoundToStep(7.3, 0.0), 0.0},
      {"RoundToStep beyond int", RoundToStep(1e10 + 0.3, 1.0), 1e10 + 0.3},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.expected, c.actual) << c.what;
}

TEST(Rounding, DecimalsGiveAPositiveZero) {
  // Checks the sign bit because -0.0 compares equal to 0.0, so the table above could not notice a
  // negative zero.
  EXPECT_FALSE(std::signbit(RoundToDecimals(-0.004, 2)));
}

TEST(Rounding, UnrepresentableIntegersGiveIntMin) {
  // NaN and overflow in either direction share one result, so a caller cannot tell them apart by
  // the value. The last line is the upper edge: 2147483646.6 still rounds to the largest int and
  // must not be taken for an overflow.
  EXPECT_EQ(INT_MIN, RoundToInt(kNaN));
  EXPECT_EQ(INT_MIN, RoundToInt(3e9));
  EXPECT_EQ(INT_MIN, RoundToInt(-3e9));
  EXPECT_EQ(2147483647, RoundToInt(2147483646.6));
}

struct NiceStepCase {
  double x;
  double step;
  int subdivisions;
};

TEST(Rounding, NiceStepPicksTwoFiveOrTen) {
  // Each row is x, expected step, expected subdivisions. For 37 the decade is 10 and 3.7 goes up
  // to 5, giving 50; for 80, 8 goes up to 10, giving 100. Truncation shows below 1: the exponent
  // of 0.03, about -1.5, becomes -1, so the decade is 0.1 and the step 0.2. The sign of x carries
  // over to the step, and zero or NaN yields step 0 with 2 subdivisions.
  const NiceStepCase cases[] = {
      {37, 50, 5}, {0.03, 0.2, 2}, {450, 500, 5}, {-37, -50, 5},
      {15, 20, 2}, {80, 100, 5},   {1, 2, 2},     {0.5, 2, 2},  // p truncates toward zero
      {0, 0, 2},   {kNaN, 0, 2},
  };
  for (const auto& c : cases) {
    // Starts at a value no row expects, so an output left unwritten fails even where the expected
    // step is 0.
    double step = -1;
    int subdivisions = -1;
    GetNiceStep(c.x, step, subdivisions);
    EXPECT_DOUBLE_EQ(c.step, step) << c.x;
    EXPECT_EQ(c.subdivisions, subdivisions) << c.x;
  }
}

// ---------------------------------------------------------------- means

TEST(Statistics, NormalizeVector) {
  // A single element returns its signed value, not its length: -3 comes back as -3, and dividing
  // by it leaves 1 rather than -1.
  double single[] = {-3};
  EXPECT_DOUBLE_EQ(-3, NormalizeVector(single, 1));
  EXPECT_DOUBLE_EQ(1.0, single[0]);

  double pair[] = {3, 4};
  EXPECT_DOUBLE_EQ(5, NormalizeVector(pair, 2));
  EXPECT_DOUBLE_EQ(0.6, pair[0]);
  EXPECT_DOUBLE_EQ(0.8, pair[1]);

  // The length here is about 1.4e-7, which counts as zero: the result is 0 and the elements are
  // not divided. A caller must therefore check for 0 before relying on unit length.
  double tiny[] = {1e-7, 1e-7};
  EXPECT_DOUBLE_EQ(0, NormalizeVector(tiny, 2));
  EXPECT_DOUBLE_EQ(1e-7, tiny[0]);  // left as it was

  double untouched[] = {9};
  EXPECT_DOUBLE_EQ(0, NormalizeVector(untouched, 0));
  EXPECT_DOUBLE_EQ(9, untouched[0]);
  EXPECT_DOUBLE_EQ(0, NormalizeVector(nullptr, 1));
}

TEST(Statistics, MeansAndTheirWeights) {
  const double values[] = {1, 3};
  // Zero weights stay zero, and a zero total gives 0 instead of a division. Had they counted as 1,
  // as negative ones do, the mean would be 2.
  const double zeroWeights[] = {0, 0};
  const double negativeWeight[] = {-1, 1};
  const double nanWeight[] = {kNaN, 3};
  const double uneven[] = {1, 3};
  // With the NaN weight counted as 1 the mean is (1*1 + 3*3) / 4 = 2.5. SimpsonMean weighs its
  // middle value four times: (1 + 8 + 9) / 6 = 3. WrapOnce moves by one period at most, so 25 with
  // period 10 stops at 15, and a period of 0 leaves the input alone.
  const RoundingCase cases[] = {
      {"Mean", Mean(2, values), 2},
      {"Mean empty", Mean(0, values), 0},
      {"WeightedMean zero weights", WeightedMean(2, values, zeroWeights), 0},
      {"WeightedMean negative counts 1", WeightedMean(2, values, negativeWeight), 2},
      {"WeightedMean NaN counts 1", WeightedMean(2, values, nanWeight), 2.5},
      {"WeightedMean weights", WeightedMean(2, values, uneven), 2.5},
      {"WeightedMean no weights", WeightedMean(2, values, nullptr), 2},
      {"WeightedMean n 0", WeightedMean(0, values, nullptr), 0},
      {"SimpsonMean", SimpsonMean(1, 2, 9), 3},
      {"MeanOfTwo", MeanOfTwo(1, 4), 2.5},
      {"Difference", Difference(1, 4), -3},
      {"WrapOnce negative", WrapOnce(-1, 10), 9},
      {"WrapOnce above", WrapOnce(12, 10), 2},
      {"WrapOnce one step only", WrapOnce(25, 10), 15},
      {"WrapOnce zero period", WrapOnce(25, 0), 25},
      {"EllipseRadius along c", EllipseRadius(0, 2, 5), 5},
      {"EllipseRadius along b", EllipseRadius(90, 2, 5), 2},
      {"EllipseRadius 45", EllipseRadius(45, 2, 5), std::sqrt((25.0 + 4.0) / 2)},
      {"EllipseRadius degenerate", EllipseRadius(30, 0, 5), 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.expected, c.actual, 1e-12) << c.what;
}

TEST(Statistics, WeightedMeanBySigma) {
  const double values[] = {10, 20};
  const double sigmas[] = {1, 2};  // weights 1 and 0.25
  double mean = 0;
  double sigma = 0;
  // Weights are 1 / sigma squared, so the mean is (10 + 20 * 0.25) / 1.25 = 12, and the resulting
  // sigma is 1 over the root of the weight sum. The mean is both returned and stored.
  EXPECT_DOUBLE_EQ(12, WeightedMeanBySigma(2, values, sigmas, &mean, &sigma));
  EXPECT_DOUBLE_EQ(12, mean);
  EXPECT_DOUBLE_EQ(1 / std::sqrt(1.25), sigma);

  const double noSigma[] = {0, -1};  // both weigh 1
  // The mean pointer may be null; the value is still returned.
  EXPECT_DOUBLE_EQ(15, WeightedMeanBySigma(2, values, noSigma, nullptr, &sigma));
  EXPECT_DOUBLE_EQ(1 / std::sqrt(2.0), sigma);

  // With no values both outputs are still written, sigma as 1 rather than 0, and the sigma array
  // may be null.
  EXPECT_DOUBLE_EQ(0, WeightedMeanBySigma(0, values, nullptr, &mean, &sigma));
  EXPECT_DOUBLE_EQ(0, mean);
  EXPECT_DOUBLE_EQ(1, sigma);
}

TEST(Statistics, GaussianNoiseStaysWithinSixSigmaAndIsCentred) {
  // A fixed seed makes the run repeatable with a given C library, though the sequence differs
  // between libraries. The final tolerance leaves room for that: the mean of 2000 draws with sigma
  // 2 has a standard error of about 0.045, far below 0.3.
  std::srand(12345);
  double sum = 0;
  for (int i = 0; i < 2000; ++i) {
    const double v = GaussianNoise(2.0);
    ASSERT_LE(std::fabs(v), 12.0);
    sum += v;
  }
  // A full 31-bit rand() divided by 32767 would centre on about 2^16 * 12.
  EXPECT_NEAR(0.0, sum / 2000, 0.3);
}

// ---------------------------------------------------------------- interpolation

TEST(Interpolation, LinearRulesComeBeforeTheFormula) {
  // Arguments are x0, x1, y0, y1, x and whether to extrapolate. Nearly equal values are caught
  // first and return y0: at x = 1e6 the formula would give about 5.000001. Equal abscissas return
  // the midpoint, 15, which avoids a division by zero even when extrapolating.
  const RoundingCase cases[] = {
      {"clamped", InterpolateLinear(0, 10, 0, 100, 15, false), 100},
      {"extrapolated", InterpolateLinear(0, 10, 0, 100, 15, true), 150},
      {"clamped below", InterpolateLinear(0, 10, 100, 0, 15, false), 0},
      {"inside", InterpolateLinear(0, 10, 0, 100, 2.5, false), 25},
      {"equal values", InterpolateLinear(0, 10, 5, 5 + 1e-11, 1e6, true), 5},
      {"equal abscissas", InterpolateLinear(3, 3, 10, 20, 99, true), 15},
      {"clamped wrapper", InterpolateLinearClamped(0, 10, 0, 100, -5), 0},
      {"unclamped wrapper", InterpolateLinearUnclamped(0, 10, 0, 100, -5), -50},
      {"Lerp", Lerp(0.25, 4, 8), 5},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.expected, c.actual) << c.what;
}

TEST(Interpolation, InRangeAndInDomain) {
  double y = -1;
  EXPECT_TRUE(InterpolateLinearInRange(0, 10, 0, 100, 5, y));
  EXPECT_DOUBLE_EQ(50, y);
  EXPECT_FALSE(InterpolateLinearInRange(0, 10, 0, 100, 12, y));
  // The return value alone says whether x was in range, so a caller that ignores it gets an
  // extrapolated number.
  EXPECT_DOUBLE_EQ(120, y);  // stored although out of range
  EXPECT_TRUE(InterpolateLinearInRange(0, 10, 0, 100, 10 - 1e-11, y));
  // Compared exactly on purpose: the plain formula would give about 100 - 1e-10.
  EXPECT_EQ(100, y);  // snapped to y1 exactly

  // Reset so that the next check can prove the failing call left y alone, unlike the InRange
  // variant.
  y = -1;
  EXPECT_FALSE(InterpolateLinearInDomain(0, 10, 0, 100, 12, y));
  EXPECT_EQ(-1, y);  // not stored
  // Abscissas may run downwards; x = 2 lies between 10 and 0, and the result is 100 - 80 = 20.
  EXPECT_TRUE(InterpolateLinearInDomain(10, 0, 100, 0, 2, y));
  EXPECT_DOUBLE_EQ(20, y);
}

TEST(Interpolation, CosineTaperAndFold) {
  // The cosine curve holds its end values outside the interval. FoldIntoRange shifts by one period
  // at most and otherwise returns its last argument: 21 becomes 11, still outside, so -99. Which
  // end belongs to the range depends on the bounds: 0 to 10 keeps the low end, -180 to 180 the
  // high one, so -180 becomes 180.
  const RoundingCase cases[] = {
      {"cosine middle", InterpolateCosine(0, 2, 10, 20, 1), 15},
      {"cosine quarter", InterpolateCosine(0, 4, 0, 1, 1), (1 - std::cos(kPi / 4)) / 2},
      {"cosine before", InterpolateCosine(0, 2, 10, 20, -1), 10},
      {"cosine after", InterpolateCosine(0, 2, 10, 20, 3), 20},
      {"cosine equal abscissas", InterpolateCosine(1, 1, 10, 20, 3), 15},
      {"taper zero width", CosineTaper(0, 3), 0.5},
      {"taper start", CosineTaper(4, 0), 1},
      {"taper middle", CosineTaper(4, 2), 0.5},
      {"taper end", CosineTaper(4, 4), 0},
      {"fold inside [0,10)", FoldIntoRange(3, 0, 10, -99), 3},
      {"fold hi excluded", FoldIntoRange(10, 0, 10, -99), 0},
      {"fold below", FoldIntoRange(-4, 0, 10, -99), 6},
      {"fold too far", FoldIntoRange(21, 0, 10, -99), -99},
      {"fold (-180,180] lo excluded", FoldIntoRange(-180, -180, 180, -99), 180},
      {"fold (-180,180] hi kept", FoldIntoRange(180, -180, 180, -99), 180},
      {"fold (-180,180] above", FoldIntoRange(190, -180, 180, -99), -170},
      {"fold (-180,180] too far", FoldIntoRange(-541, -180, 180, -99), -99},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.expected, c.actual, 1e-12) << c.what;
}

// ---------------------------------------------------------------- angles

TEST(Angles, NormalisationAndWrap) {
  // Signed forms exclude the negative end, so -180 gives 180; the 0-based forms exclude the full
  // circle, so 720 gives 0. AngleDifference180 corrects by one turn only, 1000 becoming 640, so
  // its inputs should already be normalised. Interpolation takes the short way round: 10 to 350 at
  // 0.75 is 10 - 15 = -5, then 355. InterpolateAngleInUnits treats -1 as missing and uses the
  // other angle, and does not wrap its result, hence 360 rather than 0.
  const RoundingCase cases[] = {
      {"180 of -190", NormalizeAngle180(-190), 170},
      {"180 of 180", NormalizeAngle180(180), 180},
      {"180 of -180", NormalizeAngle180(-180), 180},
      {"180 of 540", NormalizeAngle180(540), 180},
      {"180 of 181", NormalizeAngle180(181), -179},
      {"360 of -30", NormalizeAngle360(-30), 330},
      {"360 of 720", NormalizeAngle360(720), 0},
      {"360 of -720.5", NormalizeAngle360(-720.5), 359.5},
      {"gon 400 of -50", NormalizeGon400(-50), 350},
      {"gon 200 of 300", NormalizeGon200(300), -100},
      {"gon 200 of -200", NormalizeGon200(-200), 200},
      {"rad 2pi of -pi/2", NormalizeRadians2Pi(-kHalfPi), 1.5 * kPi},
      {"rad pi of -pi", NormalizeRadiansPi(-kPi), kPi},
      {"rad pi of 3pi/2", NormalizeRadiansPi(1.5 * kPi), -kHalfPi},
      {"ModTwoPi keeps sign", ModTwoPi(-7.0), -7.0 + kTwoPi},
      {"difference wraps", AngleDifference180(10, 350), 20},
      {"difference wraps back", AngleDifference180(350, 10), -20},
      {"difference one step only", AngleDifference180(1000, 0), 640},
      {"mean 350 10", MeanAngle360(350, 10), 0},
      {"mean 170 -170", MeanAngle180(170, -170), 180},
      {"mean 360 of 170 -170", MeanAngle360(170, -170), 180},
      {"mean plain", MeanAngle360(10, 30), 20},
      {"rate", AngleRate180(10, 350, 4), 5},
      {"rate dt 0", AngleRate180(10, 350, 0), 0},
      {"fraction across north", InterpolateAngle360Fraction(0.5, 350, 10), 0},
      {"fraction back across north", InterpolateAngle360Fraction(0.75, 10, 350), 355},
      {"interpolate 360", InterpolateAngle360(0, 1, 350, 10, 0.5), 0},
      {"interpolate 360 clamped", InterpolateAngle360(0, 1, 350, 10, 3), 10},
      {"interpolate 180", InterpolateAngle180(0, 1, 170, -170, 0.25), 175},
      {"units missing a0", InterpolateAngleInUnits(0, 1, -1, 40, 0.5, 1), 40},
      {"units both missing", InterpolateAngleInUnits(0, 1, -1, -1, 0.5, 1), 0},
      {"units missing a1", InterpolateAngleInUnits(0, 1, 40, -1, 0.5, 1), 40},
      {"units degrees across north", InterpolateAngleInUnits(0, 1, 350, 10, 0.5, 0), 360},
      {"units gon across north", InterpolateAngleInUnits(0, 1, 390, 10, 0.25, 0.9), 395},
      {"units unclamped", InterpolateAngleInUnits(0, 1, 10, 20, 2, 1), 30},
      {"units equal abscissas", InterpolateAngleInUnits(2, 2, 10, 20, 7, 1), 15},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.expected, c.actual, 1e-12) << c.what;
}

TEST(Angles, IsAngleNearAcrossNorth) {
  // Across north, 359 and 1 are 2 apart, within the tolerance of 3, while 359 and 3 are 4 apart.
  EXPECT_TRUE(IsAngleNear(359, 1, 3));
  EXPECT_FALSE(IsAngleNear(359, 3, 3));
  EXPECT_TRUE(IsAngleNear(0, 99.9, 100));
}

// ---------------------------------------------------------------- degrees, minutes, seconds

TEST(DegreesMinutesSeconds, SplitAndJoin) {
  // 12 + 30/60 + 36/3600 = 12.51. West and south negate it, in lower case too; an unknown letter
  // leaves it positive.
  EXPECT_NEAR(-12.51, DmsToDegrees(12, 30, 36, 'W'), 1e-12);
  EXPECT_NEAR(-12.51, DmsToDegrees(12, 30, 36, 's'), 1e-12);
  EXPECT_NEAR(12.51, DmsToDegrees(12, 30, 36, 'X'), 1e-12);

  int degrees = -1;
  int minutes = -1;
  double seconds = -1;
  char hemisphere = '?';
  // The flag selects N/S when true and E/W when false. Degrees come back without a sign, since an
  // integer 0 could not carry the minus of -0.5; only the hemisphere letter preserves it.
  EXPECT_EQ('S', SplitDegreesDms(-0.5, true, degrees, minutes, seconds, hemisphere));
  EXPECT_EQ(0, degrees);
  EXPECT_EQ(30, minutes);
  EXPECT_NEAR(0, seconds, 1e-9);
  EXPECT_EQ('S', hemisphere);

  EXPECT_EQ('E', SplitDegreesDms(12.51, false, degrees, minutes, seconds, hemisphere));
  EXPECT_EQ(12, degrees);
  EXPECT_EQ(30, minutes);
  // Needs a tolerance because 12.51 has no exact binary form, whereas the 15 minutes from 7.25
  // below come out exactly.
  EXPECT_NEAR(36, seconds, 1e-9);

  double decimalMinutes = -1;
  EXPECT_EQ('W', SplitDegreesDm(-7.25, false, degrees, decimalMinutes, hemisphere));
  EXPECT_EQ(7, degrees);
  EXPECT_DOUBLE_EQ(15, decimalMinutes);
  EXPECT_EQ('W', hemisphere);
  // Zero counts as the positive side, so the equator is N.
  EXPECT_EQ('N', SplitDegreesDm(0.0, true, degrees, decimalMinutes, hemisphere));
}

}  // namespace
