// Time-dependent and time-specific Helmert definitions: epochs at
// construction and on change, evaluation, codes by state, reversal, unit
// rescaling, and the worked example of the time-dependent position vector
// method (read from the EPSG dataset).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sqlite3.h>

#include "geo2/engine/operations/decimal_year_source.h"
#include "geo2/engine/operations/transformation_matrix_epoch.h"
#include "tests/geo2/support/test_data.h"
#include "tests/geo2/engine/operations/operation_test_helpers.h"

namespace Zav::geo2 {
namespace {

using test::kMetre;
using test::kSecond;
using test::kPpm;
// A fixed date in place of the clock, so the expected values don't drift: from 2000.0 it gives
// exactly 24.5 years.
constexpr double kToday = 2024.5;

// Reference values, rotation rates and scale rate are all zero, so the evaluated translation is
// simply the rate times the years since t0.
transformation_matrix_epoch with_rates(int mode, double t0, double tc, const vertex& rate, int convention = 1)
{
    return transformation_matrix_epoch(mode, t0, tc, {}, {}, 0.0, rate, {}, 0.0, kMetre, kSecond, kPpm, convention,
                                       0);
}

// A tolerance of 0 asks for equal values, which the tests use where nothing may have been
// calculated.
void expect_vertex(const vertex& a, const vertex& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(TransformationMatrixEpoch, CoordinateEpochEvaluatesTheRates)
{
    const auto m = with_rates(1, 2000.0, 2005.5, {1, 2, 3});
    // 2005.5 is 5.5 years after the reference epoch, so the rates 1, 2 and 3 give 5.5, 11 and
    // 16.5.
    expect_vertex(m.translation(), {5.5, 11, 16.5}, 1e-12);
    EXPECT_EQ(m.coordinate_epoch(), 2005.5);
    EXPECT_EQ(m.epoch_of_use(), 2005.5);
    EXPECT_EQ(m.epsg_code(), 1053);
    EXPECT_EQ(m.epsg_name(), "Position Vector");
    EXPECT_TRUE(m.is_time_dependent());
}

TEST(TransformationMatrixEpoch, ModeTwoEvaluatesAtToday)
{
    // The fixed date has to be in place before the definition is built and must stay in scope
    // while it is read, because mode 2 evaluates at today.
    const scoped_decimal_year today(kToday);
    const auto m = with_rates(2, 2000.0, 0.0, {1, 0, 0}, 0);
    // The stored coordinate epoch stays 0 in this mode. Code that needs the date behind the values
    // has to ask for epoch_of_use().
    EXPECT_EQ(m.coordinate_epoch(), 0.0);
    EXPECT_EQ(m.epoch_of_use(), kToday);
    EXPECT_NEAR(m.translation().x, kToday - 2000.0, 1e-9);
    EXPECT_EQ(m.epsg_code(), 1056);
    EXPECT_EQ(m.epsg_name(), "Coordinate Frame");
}

TEST(TransformationMatrixEpoch, ModeOneWithoutEpochReportsStaticCodeButEvaluatesAtToday)
{
    const scoped_decimal_year today(kToday);
    const auto pv = with_rates(1, 2000.0, 0.0, {1, 0, 0}, 1);
    // Without a coordinate epoch the definition reports the static code, 1033 or 1032 by
    // convention, although its values still move with today's date. The code alone doesn't tell
    // whether the rates were applied.
    EXPECT_EQ(pv.epsg_code(), 1033);
    EXPECT_EQ(pv.epoch_of_use(), kToday);
    EXPECT_NEAR(pv.translation().x, kToday - 2000.0, 1e-9);
    EXPECT_EQ(with_rates(1, 2000.0, 0.0, {1, 0, 0}, 0).epsg_code(), 1032);
}

TEST(TransformationMatrixEpoch, NoReferenceEpochDisablesTime)
{
    // A reference epoch of 0 means none. The rates then have no starting point, so the translation
    // stays at its reference value of zero and the static code is reported.
    auto m = with_rates(1, 0.0, 2010.0, {1, 2, 3});
    expect_vertex(m.translation(), {0, 0, 0}, 0);
    EXPECT_EQ(m.epsg_code(), 1033);
    // A refused change must leave the old epoch in place, hence 2010.0 below.
    EXPECT_FALSE(m.set_coordinate_epoch(2020.0));
    EXPECT_EQ(m.coordinate_epoch(), 2010.0);
    // Mode 0 refuses an epoch too, even though a reference epoch of 2000 is given.
    auto none = with_rates(0, 2000.0, 0.0, {1, 2, 3});
    EXPECT_FALSE(none.set_coordinate_epoch(2020.0));
    EXPECT_EQ(none.epoch_of_use(), 0.0);
}

TEST(TransformationMatrixEpoch, NonFiniteEpochsCountAsNoneAndAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is turned into 0 at construction, so later tests for "no epoch" need to look for one
    // value only.
    const auto m = with_rates(1, nan, 2010.0, {1, 2, 3});
    EXPECT_EQ(m.reference_epoch(), 0.0);
    auto n = with_rates(1, 2000.0, 2010.0, {1, 2, 3});
    // After both refusals the epoch and the evaluated values must be those from before: ten years
    // at 1, 2 and 3 give 10, 20 and 30.
    EXPECT_FALSE(n.set_coordinate_epoch(nan));
    EXPECT_FALSE(n.set_coordinate_epoch(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(n.epoch_of_use(), 2010.0);
    expect_vertex(n.translation(), {10, 20, 30}, 1e-12);
}

TEST(TransformationMatrixEpoch, TimeSpecificNeverMovesItsValues)
{
    // The rates of 5 are there to be ignored: if mode 3 applied them, the translation would leave
    // 1, 2, 3 once the epoch changes.
    auto m = transformation_matrix_epoch(3, 2010.0, 0.0, {1, 2, 3}, {}, 0.0, {5, 5, 5}, {}, 0.0, kMetre, kSecond,
                                         kPpm, 1, 0);
    EXPECT_EQ(m.epsg_code(), 1065);
    // The coordinate epoch was passed as 0, yet the reference epoch is reported, since a
    // time-specific definition holds at one date only.
    EXPECT_EQ(m.coordinate_epoch(), 2010.0);
    expect_vertex(m.translation(), {1, 2, 3}, 0);
    // In mode 3 the call succeeds but moves the reference epoch itself, so no time difference
    // arises and the values stay as they are.
    EXPECT_TRUE(m.set_coordinate_epoch(2020.0));
    EXPECT_EQ(m.reference_epoch(), 2020.0);
    EXPECT_EQ(m.epoch_of_use(), 2020.0);
    expect_vertex(m.translation(), {1, 2, 3}, 0);
    auto cf = transformation_matrix_epoch(3, 2010.0, {1, 2, 3}, {}, 0.0, kMetre, kSecond, kPpm, 0, 0);
    EXPECT_EQ(cf.epsg_code(), 1066);
}

TEST(TransformationMatrixEpoch, SetCoordinateEpochSwitchesModes)
{
    const scoped_decimal_year today(kToday);
    auto m = with_rates(1, 2000.0, 2010.0, {1, 0, 0});
    // Zero is accepted, unlike NaN or infinity, and means "use today": the mode changes from 1 to
    // 2 and the values are evaluated again at once.
    EXPECT_TRUE(m.set_coordinate_epoch(0.0));
    EXPECT_EQ(m.epoch_mode(), 2);
    EXPECT_EQ(m.epoch_of_use(), kToday);
    EXPECT_NEAR(m.translation().x, kToday - 2000.0, 1e-9);
    // A real epoch switches back to mode 1, and 18 years at a rate of 1 give 18. The rates have to
    // survive the time spent in mode 2.
    EXPECT_TRUE(m.set_coordinate_epoch(2018.0));
    EXPECT_EQ(m.epoch_mode(), 1);
    EXPECT_EQ(m.coordinate_epoch(), 2018.0);
    EXPECT_NEAR(m.translation().x, 18.0, 1e-12);
}

TEST(TransformationMatrixEpoch, CodesByVariant)
{
    auto m = with_rates(1, 2000.0, 2010.0, {1, 0, 0});
    struct row {
        int variant;
        std::int32_t code;
        const char* name;
    };
    // Only variant 2 has a time-dependent code here. Variant 3 keeps the name but reports 0, and
    // unknown variants report -1, so 0 and -1 mean different things to a caller. One object serves
    // all rows, so each answer must follow the current variant.
    for (const row& r : {row{0, 0, "Identity"}, row{1, 0, "Geocentric Translations"}, row{2, 1053, "Position Vector"},
                         row{3, 0, "Position Vector"}, row{7, -1, "unknown transformation"},
                         row{-2, -1, "unknown transformation"}}) {
        m.set_variant(r.variant, false);
        EXPECT_EQ(m.epsg_code(), r.code) << r.variant;
        EXPECT_EQ(m.epsg_name(), r.name) << r.variant;
    }
    // The third vertex is the evaluation point. With one given, the time-dependent definition has
    // no code to report but still takes its name from the convention.
    const transformation_matrix_epoch mb(1, 2000.0, 2010.0, {}, {}, {1, 2, 3}, 0.0, {}, {}, 0.0, kMetre, kSecond,
                                         kPpm, 0, 0);
    EXPECT_EQ(mb.epsg_code(), 0);
    EXPECT_EQ(mb.epsg_name(), "Coordinate Frame");
}

TEST(TransformationMatrixEpoch, ReverseNegatesReferenceValuesAndRates)
{
    auto m = transformation_matrix_epoch(1, 2000.0, 2010.0, {1, 2, 3}, {0.1, 0.2, 0.3}, 0.5, {0.01, 0.02, 0.03},
                                         {0.001, 0.002, 0.003}, 0.004, kMetre, kSecond, kPpm, 1, 2);
    // Reference values and rates both have to change sign. If only the evaluated values did,
    // setting the epoch again would bring back the old direction.
    m.reverse();
    expect_vertex(m.reference_translation(), {-1, -2, -3}, 0);
    expect_vertex(m.translation_rate(), {-0.01, -0.02, -0.03}, 0);
    EXPECT_EQ(m.reference_scale_difference(), -0.5);
    EXPECT_TRUE(m.set_coordinate_epoch(2010.0));
    // Ten years after the reference epoch x is -1 - 0.01 * 10 = -1.1, and the scale difference is
    // -0.5 - 0.004 * 10 = -0.54.
    expect_vertex(m.translation(), {-1.1, -2.2, -3.3}, 1e-12);
    expect_vertex(m.rotation(), {-0.11, -0.22, -0.33}, 1e-12);
    EXPECT_NEAR(m.scale_difference(), -0.54, 1e-12);
}

TEST(TransformationMatrixEpoch, AngleUnitChangeRescalesAllRotationValues)
{
    auto m = transformation_matrix_epoch(1, 2000.0, 2010.0, {}, {1, 2, 3}, 0.0, {}, {0.1, 0.2, 0.3}, 0.0, kMetre,
                                         kSecond, kPpm, 1, 0);
    // Rotations are held three times, as reference, rate and evaluated values. All three must be
    // rescaled together, or the next evaluation would mix units.
    m.set_angle_unit(unit_of_measure::radian());
    // Radians in one arc-second. The evaluated x is 1 + 0.1 * 10 = 2 arc-seconds, hence 2.0 * f.
    constexpr double f = 4.84813681109536e-06;
    EXPECT_NEAR(m.rotation().x, 2.0 * f, 1e-18);
    EXPECT_NEAR(m.reference_rotation().y, 2.0 * f, 1e-18);
    EXPECT_NEAR(m.rotation_rate().z, 0.3 * f, 1e-18);
}

TEST(TransformationMatrixEpoch, EvaluatedDefinitionBuildsTheStaticMatrix)
{
    const auto m = transformation_matrix_epoch(1, 2000.0, 2004.0, {1, 2, 3}, {0.1, 0.2, 0.3}, 0.5,
                                               {0.25, 0.5, 0.75}, {0.01, 0.02, 0.03}, 0.1, kMetre, kSecond, kPpm, 1,
                                               0);
    // The values after four years, worked out by hand: 1 + 0.25 * 4 = 2 for x, 0.1 + 0.01 * 4 =
    // 0.14 for its rotation and 0.5 + 0.1 * 4 = 0.9 for the scale.
    const transformation_matrix expected({2, 4, 6}, {0.14, 0.28, 0.42}, 0.9, kMetre, kSecond, kPpm, 1, 0);
    // A point about one earth radius from the centre turns even a tiny error in rotation or scale
    // into a visible shift.
    const vertex p{3771793.97, 140253.34, 5124304.35};
    vertex a, b;
    m.create_transform()->apply(a, p);
    expected.create_transform()->apply(b, p);
    expect_vertex(a, b, 1e-8);
    const auto copy = m.clone();
    // The clone still reports the time-dependent code, so it was not cut down to the static base
    // definition.
    EXPECT_EQ(copy->epsg_code(), 1053);
}

using test::example_of;

TEST(TransformationMatrixEpoch, WorkedExampleOfTimeDependentPositionVector)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    const std::string example = example_of(db, 1053);
    // Ties the target typed in below to the text in the dataset. The search is literal, down to
    // the blank before the second "m".
    ASSERT_NE(example.find("Xt = -3789470.004m"), std::string::npos) << example;
    ASSERT_NE(example.find("Zt = -1690895.108 m"), std::string::npos);
    const unit_of_measure mm(0.001, unit_of_measure::length);
    // A thousandth of an arc-second in radians; the example gives its rotations in this unit and
    // its translations in millimetres.
    const unit_of_measure mas(4.84813681109536e-09, unit_of_measure::angle);
    const unit_of_measure ppm(1e-6, unit_of_measure::scale);
    const vertex source{-3789470.710, 4841770.404, -1690893.952};
    const vertex target{-3789470.004, 4841770.686, -1690895.108};
    for (int convention : {1, 0}) {
        // The coordinate-frame method takes the same rotations negated.
        const double s = convention == 1 ? 1.0 : -1.0;
        // From 1994.0 to 2013.9 are 19.9 years, so the x translation is -84.68 + 1.42 * 19.9 =
        // -56.422 mm. The rotation rates need the same sign change as the rotations, or the two
        // conventions would drift apart with time.
        const transformation_matrix_epoch m(1, 1994.0, 2013.9, {-84.68, -19.42, 32.01},
                                            {s * 0.4254, s * -2.2578, s * -2.4015}, 0.00971, {1.42, 1.34, 0.90},
                                            {s * -1.5461, s * -1.1820, s * -1.1551}, 0.000109, mm, mas, ppm,
                                            convention, 0);
        EXPECT_EQ(m.epsg_code(), convention == 1 ? 1053 : 1056);
        vertex out, back;
        m.create_transform()->apply(out, source);
        expect_vertex(out, target, 0.001);
        // Two ways back are tested: the inverse of the built transform here, and a reversed
        // definition below. The second only changes signs, which is exact to first order; with
        // rotations this small the rest is far below the millimetre allowed.
        m.create_transform()->inverse()->apply(back, out);
        expect_vertex(back, source, 0.001);
        auto reversed = m.clone();
        reversed->reverse();
        reversed->create_transform()->apply(back, target);
        expect_vertex(back, source, 0.001);
    }
}

}  // namespace
}  // namespace Zav::geo2
