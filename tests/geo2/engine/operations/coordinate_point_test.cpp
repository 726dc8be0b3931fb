// Coordinate points: tolerance from the kind, the validity rule, matching by
// index, name and kind, angle-unit conversion and the text form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geo2/engine/operations/coordinate_point.h"

namespace {
using Zav::geo2::coordinate_kind;
using Zav::geo2::coordinate_point;
using Zav::geo2::vertex;

TEST(CoordinatePoint, ToleranceFollowsTheKind)
{
    struct Case {
        coordinate_kind kind;
        double tolerance;
        const char* why;
    };
    // The degree value is the radian value times 57.29577951308232: 1.5696e-11 becomes about
    // 8.9932e-10, so both describe the same angle.
    const Case cases[] = {
        {0x1011, 1e-4, "geocentric metres"},
        {0x0112, 1.5696105811844188e-11, "radians"},
        {0x0212, 8.993206178094346e-10, "degrees"},
        {0x1100, 1e-4, "the metre bit wins over the radian bit"},
        {0x0400, 1e-4, "grads fall back to the length tolerance"},
        {0, 1e-4, "no unit bits"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(coordinate_point("p", c.kind).tolerance(), c.tolerance) << c.why;
        // The same kind goes in through set() on a default point, whose tolerance starts at 0, so
        // the setter has to derive the tolerance just as the constructor does.
        coordinate_point p;
        p.set("p", 3, c.kind, vertex{1, 2, 3});
        EXPECT_EQ(p.tolerance(), c.tolerance) << c.why << " (set)";
    }
    const coordinate_point fresh;
    EXPECT_EQ(fresh.tolerance(), 0.0);
    // The comparison is strictly less than, and a difference of 0 is not less than a tolerance of
    // 0.
    EXPECT_FALSE(fresh.position_equals(fresh.position())) << "tolerance 0 matches nothing, not even itself";
}

TEST(CoordinatePoint, ValidityWord)
{
    coordinate_point p("p", 0x1011, vertex{1, 2, 3});
    EXPECT_EQ(p.validity(), 0x0F);
    EXPECT_TRUE(p.valid());
    // The mark is added to the word instead of replacing it: 0x000F becomes 0x010F, and the low
    // byte still shows that a position was stored.
    p.mark(coordinate_point::kFailed);
    EXPECT_EQ(p.validity(), 0x010F);
    EXPECT_FALSE(p.valid()) << "a failure mark in the high byte";
    p.set_validity(0x0100);
    EXPECT_FALSE(p.valid());
    // This overload takes no position, so x stays 1.0 from the constructor while the validity
    // drops to 0; the point counts as valid again only after store().
    p.set("p", 1, 0x1011);
    EXPECT_EQ(p.validity(), 0) << "setters clear the validity first";
    EXPECT_EQ(p.position().x, 1.0) << "a setter without a position keeps it";
    p.store(vertex{4, 5, 6});
    EXPECT_TRUE(p.valid());
    p.invalidate();
    EXPECT_FALSE(p.valid());
}

TEST(CoordinatePoint, ResetAndAssignValues)
{
    coordinate_point p("keep", 4, 0x0212, vertex{1, 2, 3}, vertex{7, 8, 9});
    // Name and both positions survive a reset; index, kind, validity and tolerance return to their
    // empty values, so the old position remains readable but no longer counts as valid.
    p.reset();
    EXPECT_EQ(p.name(), "keep");
    EXPECT_EQ(p.index(), -1);
    EXPECT_EQ(p.kind(), 0);
    EXPECT_EQ(p.validity(), 0);
    EXPECT_EQ(p.tolerance(), 0.0);
    EXPECT_EQ(p.position(), (vertex{1, 2, 3}));
    EXPECT_EQ(p.second(), (vertex{7, 8, 9}));

    const coordinate_point other("other", 2, 0x1011, vertex{4, 5, 6}, vertex{1, 1, 1});
    p.assign_values(other);
    EXPECT_EQ(p.name(), "keep") << "assign_values keeps the name";
    EXPECT_EQ(p.index(), 2);
    EXPECT_EQ(p.kind(), 0x1011);
    EXPECT_EQ(p.position(), (vertex{4, 5, 6}));
    EXPECT_EQ(p.second(), (vertex{1, 1, 1}));
    EXPECT_EQ(p.validity(), 0x0F);
    EXPECT_EQ(p.tolerance(), 1e-4);
}

TEST(CoordinatePoint, PositionEqualsIsStrictAndScales)
{
    const coordinate_point p("p", 0x1011, vertex{10, 20, 30});
    // Off by 0.00005, which is within the metre tolerance of 0.0001.
    EXPECT_TRUE(p.position_equals(vertex{10.00005, 20, 30}));
    // The extra 1e-9 puts the difference clearly above 0.0001, so rounding in the subtraction
    // cannot decide the outcome.
    EXPECT_FALSE(p.position_equals(vertex{10.0001 + 1e-9, 20, 30}));
    // A factor of 10 widens the tolerance to 0.001, and the difference of 0.0005 fits.
    EXPECT_TRUE(p.position_equals(vertex{10.0005, 20, 30}, 10.0));
    EXPECT_FALSE(p.position_equals(vertex{10.00015, 20, 30}, 0.5)) << "factors below 1 count as 1";
    // Comparisons with NaN are false, so the result must come from differences proven small, not
    // from the absence of a large one.
    EXPECT_FALSE(p.position_equals(vertex{std::nan(""), 20, 30}));
}

TEST(CoordinatePoint, MatchingAndSameSystem)
{
    struct Case {
        coordinate_point a;
        coordinate_point b;
        bool same_system;
        bool same_datum;
        const char* why;
    };
    // Indices decide only when both are non-negative; otherwise the names do. same_system() also
    // needs matching kinds, where 0xFFFF matches any, while same_datum() lets the angle unit
    // differ, as the row of radians against degrees shows.
    const Case cases[] = {
        {{"A", -1, 0x0112}, {"A", -1, 0x0112}, true, true, "both -1: names decide"},
        {{"A", -1, 0x0112}, {"B", -1, 0x0112}, false, false, "both -1, other names"},
        {{"A", 4, 0x0112}, {"B", 4, 0xFFFF}, true, true, "equal indices, wildcard kind"},
        {{"A", 4, 0x0112}, {"A", 4, 0x0212}, false, true, "radians against degrees"},
        {{"A", 4, 0x0112}, {"A", 5, 0x0112}, false, false, "indices differ though names agree"},
        {{"A", 4, 0x0112}, {"A", -1, 0x0112}, true, true, "one index negative: names decide"},
        {{"A", 4, 0x0112}, {"a", -1, 0x0112}, false, false, "names compare case-sensitively"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.same_system(c.b), c.same_system) << c.why;
        // The relation must be symmetric, so a wildcard kind or a negative index has to work from
        // either side.
        EXPECT_EQ(c.b.same_system(c.a), c.same_system) << c.why << " (swapped)";
        EXPECT_EQ(c.a.same_datum(c.b), c.same_datum) << c.why;
    }
    const coordinate_point p("A", -1, 0x0112);
    // Here -1 is compared like any other index: it matches a point whose index is -1, and 0 does
    // not.
    EXPECT_TRUE(p.matches(-1, 0x0112));
    EXPECT_TRUE(p.matches(-1, 0xFFFF));
    EXPECT_FALSE(p.matches(0, 0x0112));
    EXPECT_FALSE(p.matches(-1, 0x0212));
    EXPECT_TRUE(p.matches(std::string("A"), 0xFFFF));
    EXPECT_FALSE(p.matches(std::string("A "), 0x0112));
}

TEST(CoordinatePoint, ConvertAngleUnit)
{
    coordinate_point degrees("p", 1, 0x0212, vertex{90, 45, 10}, vertex{180, -90, 5});
    // The unit bit alone is enough as the request: 0x0212 becomes 0x0112, with the low bits 0x12
    // kept.
    EXPECT_TRUE(degrees.convert_angle_unit(0x0100));
    EXPECT_EQ(degrees.kind(), 0x0112);
    EXPECT_EQ(degrees.position().x, 1.5707963267948966);
    EXPECT_EQ(degrees.position().y, 0.7853981633974483);
    EXPECT_EQ(degrees.position().z, 10.0) << "heights never change";
    // The second position is converted along with the first, 180 degrees to pi, and its height of
    // 5 stays.
    EXPECT_DOUBLE_EQ(degrees.second().x, 3.141592653589793);
    EXPECT_EQ(degrees.second().z, 5.0);
    // The tolerance moves to the new unit with the positions: 8.9932e-10 degrees become about
    // 1.5696e-11 radians.
    EXPECT_DOUBLE_EQ(degrees.tolerance(), 8.993206178094346e-10 / 57.29577951308232);

    EXPECT_TRUE(degrees.convert_angle_unit(0x0212)) << "and back to degrees";
    EXPECT_EQ(degrees.kind(), 0x0212);
    EXPECT_DOUBLE_EQ(degrees.position().x, 90.0);

    coordinate_point projected("p", 1, 0x1014, vertex{500000, 6000000, 10});
    // Kind 0x1014 has no angle unit to convert from, so the call reports false and leaves kind and
    // position alone.
    EXPECT_FALSE(projected.convert_angle_unit(0x0100));
    EXPECT_EQ(projected.kind(), 0x1014);
    EXPECT_EQ(projected.position(), (vertex{500000, 6000000, 10}));

    coordinate_point radians("p", 1, 0x0112, vertex{1, 0.5, 0});
    // True means that the point is now in the wanted unit, not that anything was changed.
    EXPECT_TRUE(radians.convert_angle_unit(0x0112)) << "already in the wanted unit";
    EXPECT_EQ(radians.position().x, 1.0);
}

TEST(CoordinatePoint, ToString)
{
    EXPECT_EQ(coordinate_point("p", 0x1011, vertex{1.5, -2, 0}).to_string(),
              "(1.500000000000000,-2.000000000000000,0.000000000000000)");
    EXPECT_EQ(coordinate_point().to_string(), "(0.000000000000000,0.000000000000000,0.000000000000000)");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In fixed notation 1e300 has 301 digits before the decimal point, so this also exercises very
    // long text; only the absence of padding blanks is checked.
    EXPECT_EQ(coordinate_point("p", 0x1011, vertex{nan, 1e300, 0}).to_string().find(' '), std::string::npos);
}

}  // namespace
