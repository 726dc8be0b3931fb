// The local grid parameters: defaults, angle pairs, the one-point and
// two-point solutions with their degenerate cases, numbered writes and
// reads with their marks and texts, scale defaults and the changed hook.
#include <gtest/gtest.h>

#include <cmath>

#include "geo2/engine/projections/local_grid_item.h"

namespace {

using Zav::geo2::axis_pair;
using Zav::geo2::local_grid_item;
using Zav::geo2::vertex;
using id = Zav::geo2::local_grid_parameter_id_t;

// A right angle in radians: the angle between the two axes of an unskewed grid.
constexpr double kQuarter = 1.5707963267948966;

// A concrete item that counts its hook calls.
class item final : public local_grid_item {
public:
    item() = default;
    item(const item&) = default;
    // The item's own assignment, so the count shows its hook call.
    item& operator=(const item& other)
    {
        // The base assignment calls parameters_changed(), which reaches the override below. The
        // hooks counter itself is not assigned, so the target's own count rises by one instead of
        // taking over the source's.
        local_grid_item::operator=(other);
        return *this;
    }
    void parameters_changed() override { ++hooks; }
    int hooks = 0;
};

TEST(LocalGridItem, NewItem) {
  const item i;
  EXPECT_EQ(i.local_origin(), (vertex{0, 0, 0}));
  EXPECT_EQ(i.scales(), (vertex{1, 1, 1}));
  EXPECT_EQ(i.mean_scale(), 1);
  EXPECT_EQ(i.rotation(), 0);
  EXPECT_EQ(i.method(), 0);
  EXPECT_EQ(i.get_parameter_text(id::method), "default");
  // The horizontal origins count as given on a new item although nothing was written; local_z
  // becomes given only through a write.
  for (id given : {id::local_x, id::local_y, id::map_x, id::map_y}) EXPECT_TRUE(i.is_parameter_set(given));
  EXPECT_FALSE(i.is_parameter_set(id::local_z));
  EXPECT_FALSE(i.is_parameter_set(static_cast<id>(60)));
  // Neither number names a parameter: 60 lies beyond the count of 50, while 7 is a gap below it.
  // Both answer with the same text instead of failing.
  EXPECT_EQ(i.get_parameter_text(static_cast<id>(7)), "unknown parameter");
  EXPECT_EQ(i.get_parameter_text(static_cast<id>(60)), "unknown parameter");
  EXPECT_EQ(i.parameter_count(), 50);
}

TEST(LocalGridItem, SingleAnglesAndTheirPairs) {
  item i;
  i.set_local_azimuth(0.5, false);
  // The azimuth becomes the second axis angle and the first lies a quarter turn further on. The
  // comparison is exact, so the expected value repeats the trip through degrees and back to pick
  // up the same rounding.
  EXPECT_EQ(i.local_axes(), (axis_pair{0.5 * 57.29577951308232 / 57.29577951308232 + kQuarter, 0.5}));
  EXPECT_EQ(i.local_azimuth(), 0.5);
  EXPECT_EQ(i.get_parameter_text(id::local_azimuth), "0.5000000000");
  EXPECT_EQ(Zav::geo2::smaller_of({2, 1}), 1);
  EXPECT_TRUE(std::isnan(Zav::geo2::smaller_of({NAN, 1}))) << "unordered: the first";
}

TEST(LocalGridItem, TwoPointDefinitions) {
  item i;
  i.set_method(2, false);
  i.set_local_origin({0, 0, 0}, false);
  i.set_local_point_2({0, 100, 0}, false);
  i.set_map_origin({1000, 2000, 0}, false);
  i.set_map_point_2({1100, 2000, 0}, false);
  i.solve_parameters(0);
  EXPECT_EQ(i.hooks, 1);
  EXPECT_NEAR(i.scales().x, 1, 1e-15);
  EXPECT_NEAR(i.axes().first, kQuarter, 1e-15);
  EXPECT_NEAR(i.rotation(), kQuarter, 1e-15);

  // Local points 0.00005 apart: scale 1 and rotation 0 whatever the map.
  i.set_local_point_2({0.00003, 0.00004, 0}, false);
  // The map line is now about 8062 long, so a plain ratio to the local 0.00005 would be about
  // 1.6e8. Expecting exactly 1 and 0 proves that the short line is caught before any division or
  // angle is taken.
  i.set_map_point_2({5000, 9000, 20}, false);
  i.solve_parameters(0);
  EXPECT_EQ(i.scales(), (vertex{1, 1, 1}));
  EXPECT_EQ(i.axes(), (axis_pair{0, 0}));
}

TEST(LocalGridItem, OnePointDefinition) {
  item i;
  i.set_local_scales({2, 2, 1}, false);
  i.set_map_scales({1, 1, 1}, false);
  i.set_local_azimuth(0.1, false);
  i.set_map_azimuth(0.3, false);
  // A non-zero argument also becomes the stored method and marks it as given. The rotation is the
  // map azimuth less the local one, 0.3 − 0.1 = 0.2, the same for both axes because neither system
  // is skewed.
  i.solve_parameters(1);
  EXPECT_EQ(i.method(), 1);
  EXPECT_TRUE(i.is_parameter_set(id::method));
  EXPECT_EQ(i.get_parameter_text(id::method), "ONE POINT");
  EXPECT_EQ(i.scales(), (vertex{2, 2, 1}));
  EXPECT_NEAR(i.axes().first, 0.2, 1e-15);
  EXPECT_NEAR(i.axes().second, 0.2, 1e-15);
}

TEST(LocalGridItem, VerticalOffsetById) {
  item i;
  // Writing the offset by its id stores it as the local z and sets the map z to 0. The marks go to
  // those two heights, not to vertical_offset itself.
  i.set_parameter_value(id::vertical_offset, 5, true);
  EXPECT_EQ(i.local_origin().z, 5);
  EXPECT_EQ(i.map_origin().z, 0);
  EXPECT_EQ(i.get_parameter_value(id::vertical_offset), 5);
  EXPECT_FALSE(i.is_parameter_set(id::vertical_offset));
  EXPECT_TRUE(i.is_parameter_set(id::local_z));
  EXPECT_TRUE(i.is_parameter_set(id::map_z));
  EXPECT_EQ(i.hooks, 0) << "lengths never call the hook";
  i.set_local_scales({3, 3, 2}, false);
  // Solving derives the offset afresh as map z less scaled local z, 0 − 2 · 5 = −10, so the 5 that
  // was written no longer reads back.
  i.solve_parameters(1);
  EXPECT_EQ(i.vertical_offset(), 0 - 2 * 5);
}

TEST(LocalGridItem, ScaleDefaults) {
  item i;
  i.set_local_scales({0, 0, 0}, false);
  EXPECT_EQ(i.local_scales(), (vertex{1, 1, 1}));
  // A zero y scale takes the x scale, but a zero z scale becomes 1: heights do not inherit the
  // horizontal scale.
  i.set_local_scales({2, 0, 0}, false);
  EXPECT_EQ(i.local_scales(), (vertex{2, 2, 1}));
  EXPECT_EQ(Zav::geo2::reciprocal_scales({2, 0, 4}), (vertex{0.5, 0.5, 0.25}));
  EXPECT_EQ(Zav::geo2::reciprocal_scale(0), 1);
  // The mean is the root mean square of x and y alone, √((9 + 16) / 2) = √12.5; the 9 in z plays
  // no part.
  EXPECT_NEAR(Zav::geo2::mean_scale_of({3, 4, 9}), std::sqrt(12.5), 1e-15);
  // A scale this close to zero is treated as zero and replaced by 1, which keeps later divisions
  // finite.
  EXPECT_EQ(Zav::geo2::normalised_scale(1e-17), 1);
}

TEST(LocalGridItem, MethodWithoutSolutionStillCallsTheHook) {
  item i;
  i.set_uniform_scale(3, false);
  i.set_method(11, false);
  // The snapshot holds a hook count of 0 while i reaches 1, so the equality below also shows that
  // the count takes no part in the comparison.
  const item before = i;
  i.solve_parameters(0);
  EXPECT_EQ(i.hooks, 1);
  EXPECT_TRUE(i == before);
  EXPECT_EQ(i.get_parameter_text(id::method), "P6 RIGHT");
  i.set_method(11, false);
  EXPECT_EQ(i.method(), 11);
}

TEST(LocalGridItem, TextsWithoutNumbers) {
  const struct {
    id parameter;
    const char* text;
    double want;
  } rows[] = {{id::local_y, "abc", 0},   {id::local_y, "nan", 0},  {id::local_scale_x, "", 1},
              {id::local_scale_x, "nan", 1}, {id::rotation, "x", 0}, {id::map_x, "12.5", 12.5}};
  for (const auto& r : rows) {
    item i;
    // Starting from 7 tells a reset from an ignored text: unreadable text must give the neutral
    // value, 0 for lengths and angles and 1 for scales, not leave the 7 in place.
    i.set_parameter_value(r.parameter, 7, false);
    i.set_parameter_text(r.parameter, r.text, false);
    EXPECT_EQ(i.get_parameter_value(r.parameter), r.want) << static_cast<int>(r.parameter) << " " << r.text;
  }
  item i;
  i.set_parameter_value(id::scale, INFINITY, false);
  EXPECT_EQ(i.mean_scale(), 1) << "a non-finite scale is ignored";
  // Notification is asked for here, yet an id that names no parameter must change nothing and
  // leave the hook uncalled.
  i.set_parameter_value(static_cast<id>(60), 3, true);
  i.set_parameter_value(static_cast<id>(7), 3, true);
  EXPECT_EQ(i.hooks, 0);
  i.set_parameter_text(id::item_name, "site grid", false);
  EXPECT_EQ(i.get_parameter_text(id::item_name), "site grid");
  i.set_parameter_text(id::length_unit_factor, "0.3048", false);
  EXPECT_EQ(i.length_unit().factor(), 0.3048);
}

// Writes mark their ids; the hook runs once, through the highest marked id,
// when one of them is an angle or scale and notification is asked for.
TEST(LocalGridItem, MarksAndTheHook) {
  const struct {
    id parameter;
    std::vector<id> marked;
    bool hook;
    const char* text;
  } rows[] = {
      {id::local_x, {id::local_x, id::local_y, id::local_z}, false, "2.0000"},
      {id::local_scale_y, {id::local_scale_x, id::local_scale_y}, true, "2.000000000000000"},
      {id::map_azimuth, {id::map_azimuth}, true, "2.0000000000"},
      {id::scale_x, {id::scale_x, id::scale_y}, true, "2.000000000000000"},
      {id::aux_factor, {id::aux_factor}, true, "2.0000"},
      {id::aux_length, {id::aux_length}, false, "2.0000"},
  };
  for (const auto& r : rows) {
    item i;
    i.set_parameter_value(r.parameter, 2, true);
    // Some writes mark partner ids too. In the local_x row only local_z is telling, because x and
    // y are marked on a new item anyway.
    for (id m : r.marked) EXPECT_TRUE(i.is_parameter_set(m)) << static_cast<int>(m);
    EXPECT_EQ(i.hooks, r.hook ? 1 : 0) << static_cast<int>(r.parameter);
    // The number of decimals depends on the parameter: 4 for lengths and aux_factor, 10 for
    // angles, 15 for scales.
    EXPECT_EQ(i.get_parameter_text(r.parameter), r.text) << static_cast<int>(r.parameter);
    item quiet;
    quiet.set_parameter_value(r.parameter, 2, false);
    EXPECT_EQ(quiet.hooks, 0);
  }
  item i;
  // A combined scale is kept in the local scales, with the map scales at 1. Only x changes here,
  // since y already holds 1 and is not a zero to be filled in.
  i.set_parameter_value(id::scale_x, 2, false);
  EXPECT_EQ(i.map_scales(), (vertex{1, 1, 1}));
  EXPECT_EQ(i.local_scales(), (vertex{2, 1, 1}));
  i.set_parameter_value(id::rotation, 0.25, false);
  EXPECT_EQ(i.axes(), (axis_pair{0.25, 0.25}));
  EXPECT_EQ(i.local_axes(), (axis_pair{kQuarter, 0}));
}

TEST(LocalGridItem, EqualityAndAssignment) {
  item a, b;
  EXPECT_TRUE(a == b);
  // One item is written by id and the other by its setter; equality must not depend on the route.
  b.set_parameter_value(id::aux_length, 1, false);
  EXPECT_TRUE(a != b);
  item c;
  c.set_aux_length(1, false);
  EXPECT_TRUE(b == c);
  c.set_parameter_value(id::map_x, 0, false);  // a given bit alone
  EXPECT_TRUE(b == c);
  a = b;
  EXPECT_EQ(a.hooks, 1) << "assignment runs the hook";
  EXPECT_TRUE(a == b);
  a.units_from_kind();
  EXPECT_EQ(a.angle_unit().authority_code(), 9102);
  a.reset_area();
  EXPECT_EQ(a.area().authority_code(), 1262);
}

}  // namespace
