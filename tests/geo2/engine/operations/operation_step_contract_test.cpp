// Every operation class the library makes keeps the step contract of
// operation: a forward or reverse that throws, whether its input policy
// refuses a foreign point or its own formula fails, leaves the calling
// thread's source, target and work points invalid, so no result of an
// earlier input pairs with the input the failed step stored; the earlier
// point converted again gives what it gave before. One case per class,
// and every operation type has its case, so an operation that skipped the
// contract fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "geo2/base/geo_error.h"
#include "geo2/base/items/area_of_use.h"
#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/datums/prime_meridian.h"
#include "geo2/engine/models/tin_shift_operation.h"
#include "geo2/engine/operations/engineering_datum_operation.h"
#include "geo2/engine/operations/fixed_shift_operation.h"
#include "geo2/engine/operations/geodetic_datum_operation.h"
#include "geo2/engine/operations/grid_height_operation.h"
#include "geo2/engine/operations/grid_position_operation.h"
#include "geo2/engine/operations/norway_offshore_operation.h"
#include "geo2/engine/operations/operation_type.h"
#include "geo2/engine/operations/projection_operation.h"
#include "geo2/engine/operations/transformation_geographic.h"
#include "geo2/engine/operations/transformation_grid_operation.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/operations/transformation_poly_operation.h"
#include "geo2/engine/operations/vertical_datum_operation.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "tests/geo2/engine/operations/fakes.h"

namespace Zav::geo2::step_contract_test {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;

// Reaches the calling thread's points of any operation (a pointer to the
// base's protected member, named through a class that makes it public).
struct points_access : operation {
    using operation::points;
};

const operation_points& points_of(const operation& op)
{
    return (op.*(&points_access::points))();
}

/// Moves x by dx either way (or gives the shift (dx, 0, 0) itself, as a
/// polynomial does); a point more than 1e7 m up is refused, in both
/// directions, as a formula that fails.
class refusing_shift final : public transform {
public:
    explicit refusing_shift(double dx = 1, bool shift_only = false) : dx_(dx), shift_only_(shift_only) {}
    vertex& apply(vertex& out, const vertex& in) const override
    {
        if (in.z > kLimit)
            throw geo_error("refusing_shift: a point beyond its height limit");
        out = shift_only_ ? vertex{dx_, 0, 0} : vertex{in.x + dx_, in.y, in.z};
        return out;
    }
    std::unique_ptr<transform> clone() const override { return std::make_unique<refusing_shift>(*this); }
    std::unique_ptr<transform> inverse() const override
    {
        return std::make_unique<refusing_shift>(-dx_, shift_only_);
    }
    const std::type_info& type_descriptor() const override { return typeid(refusing_shift); }
    std::uint32_t tag() const override { return make_tag("rfsh"); }

    static constexpr double kLimit = 1e7;

private:
    double dx_;
    bool shift_only_;
};

// A step made to throw: a foreign point under a throwing input policy, or
// a point of the step's own side whose formula fails (the result policy set
// to throw first when the failure is a marked one).
struct failing_step {
    const char* what;
    bool forward;
    bool foreign;
    vertex position;
    int result_mode = 0;  // 0: the policy as made
};

struct step_case {
    const char* name;
    int type;
    std::function<std::unique_ptr<operation>()> make;
    vertex source;  // a source position the forward converts
    std::vector<failing_step> failing;
};

const vertex kHigh{0.1, 0.2, 2e7};

// The owner of the polynomial operation: the geodetic datum operations of
// its two datums.
geo2::test::fake_owner& poly_owner()
{
    static geodetic_datum_operation source(ellipsoid(6378137, 298.257223563), "S", prime_meridian(0));
    static geodetic_datum_operation target(ellipsoid(6378388, 297), "T", prime_meridian(0));
    static geo2::test::fake_owner owner;
    owner.operations = {&source, &target};
    return owner;
}

std::vector<step_case> cases()
{
    const vertex geocentric{4e6, 3e5, 4.8e6};
    // Every class that checks its input refuses a foreign point under
    // input policy 3, in both directions.
    const failing_step foreign_forward{"foreign source", true, true, {}};
    const failing_step foreign_reverse{"foreign target", false, true, {}};
    return {
        {"null transformation", operation_null,
         [] { return std::make_unique<null_transformation_operation>(kind_geocentric_metres, "S", "T"); }, geocentric,
         {}},
        {"geodetic datum", operation_geodetic_datum,
         [] {
             return std::make_unique<geodetic_datum_operation>(ellipsoid(6378137, 298.257223563), "D",
                                                               prime_meridian(0));
         },
         {0.05, 0.87, 100},
         {foreign_forward, foreign_reverse, {"beyond the pole", true, false, {0.05, 2.0, 0}}}},
        {"vertical datum", operation_vertical_datum,
         [] {
             // A model that serves no point: every height fails.
             const tin_height_operation model(kind_geographic_degrees, "none", {1, 1, 1}, 0, "");
             return std::make_unique<vertical_datum_operation>(std::vector<const operation*>{&model});
         },
         {5e5, 5e6, 10},
         {foreign_forward, foreign_reverse, {"no model height", true, false, {5e5, 5e6, 10}, 3},
          {"no model height back", false, false, {5e5, 5e6, 10}, 3}}},
        {"engineering datum", operation_engineering_datum,
         [] {
             const refusing_shift grid;
             return std::make_unique<engineering_datum_operation>(&grid);
         },
         {5e5, 5e6, 10},
         {foreign_forward, foreign_reverse, {"grid fails", true, false, kHigh}, {"grid fails back", false, false, kHigh}}},
        {"transformation matrix", operation_transformation_matrix,
         [] { return std::make_unique<transformation_matrix_operation>(std::make_unique<refusing_shift>()); },
         geocentric,
         {foreign_forward, foreign_reverse, {"matrix fails", true, false, kHigh},
          {"matrix fails back", false, false, kHigh}}},
        {"transformation polynomial", operation_transformation_poly,
         [] {
             auto op = std::make_unique<transformation_poly_operation>(std::make_unique<refusing_shift>(1e-7, true), nullptr,
                                                                       1.0, 1.0, area_of_use<double>(), nullptr);
             op->set_source_name("S");
             op->set_target_name("T");
             op->set_owner(&poly_owner());
             return op;
         },
         geocentric,
         {foreign_forward, foreign_reverse, {"polynomial fails", true, false, {0, 0, 7e7}}}},
        {"transformation grid", operation_transformation_grid,
         [] {
             return std::make_unique<transformation_grid_operation>(
                 std::make_unique<transformation_matrix_operation>(std::make_unique<refusing_shift>()));
         },
         geocentric,
         {foreign_forward, foreign_reverse, {"shift fails", true, false, kHigh},
          {"shift fails back", false, false, kHigh}}},
        {"transformation geographic", operation_transformation_geo,
         [] { return std::make_unique<transformation_geo_operation>(std::make_unique<refusing_shift>(1e-6)); },
         {0.1, 0.2, 0},
         {foreign_forward, foreign_reverse, {"offset fails", true, false, kHigh},
          {"offset fails back", false, false, kHigh}}},
        {"map projection", operation_map_projection,
         [] {
             const transverse_mercator utm(datum_ellipsoid("WGS 84", 6378137, 298.257223563), {3 * kDeg, 0, 0},
                                           {500000, 0, 0}, 0.9996);
             return std::make_unique<projection_operation>(&utm);
         },
         {3 * kDeg, 50 * kDeg, 0},
         {foreign_forward, foreign_reverse, {"beyond the pole", true, false, {3 * kDeg, 2.0, 0}},
          {"far off the grid", false, false, {1e8, 1e8, 0}}}},
        {"grid position", operation_grid_position,
         [] {
             return std::make_unique<grid_position_operation>(kind_geographic_degrees, 0, -1, "ntv2",
                                                              grid_position_operation::scale_triple{1, 1, 1}, 0,
                                                              "no such grid.gsb", "");
         },
         {3, 50, 0},
         {foreign_forward, foreign_reverse, {"no grid here", true, false, {3, 50, 0}, 3},
          {"no grid here back", false, false, {3, 50, 0}, 3}}},
        {"grid height", operation_grid_height,
         [] {
             return std::make_unique<grid_height_operation>(kind_geographic_degrees, 0, -1, "gtx",
                                                            grid_height_operation::scale_triple{1, 1, 1}, 0,
                                                            "no such grid.gtx");
         },
         {3, 50, 0},
         {foreign_forward, foreign_reverse, {"no grid here", true, false, {3, 50, 0}, 3},
          {"no grid here back", false, false, {3, 50, 0}, 3}}},
        {"TIN height", operation_tin_height,
         [] { return std::make_unique<tin_height_operation>(kind_geographic_degrees, "none", tin_shift_operation::scale_triple{1, 1, 1}, 0, ""); },
         {3, 50, 0},
         {foreign_forward, foreign_reverse, {"no triangle here", true, false, {3, 50, 0}, 3},
          {"no triangle here back", false, false, {3, 50, 0}, 3}}},
        {"fixed shift", operation_fixed_shift,
         [] { return std::make_unique<fixed_shift_operation>(vertex{1, 2, 3}, "S", 5); }, {1, 2, 3},
         {foreign_forward, foreign_reverse}},
        {"Norway offshore 1991", operation_norway_offshore,
         [] { return std::make_unique<norway_offshore_operation>(norway_interpolation); }, {3.1e6, 3e5, 5.5e6},
         {foreign_forward, foreign_reverse}},
        {"Norway offshore 2001", operation_norway_offshore,
         [] { return std::make_unique<norway_offshore_operation_2001>(norway_interpolation); }, {3.1e6, 3e5, 5.5e6},
         {foreign_forward, foreign_reverse}},
    };
}

bool same_bits(const vertex& a, const vertex& b)
{
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof a.z) == 0;
}

// A point of the operation's source (target) system at `position`, or of a
// system it does not serve.
coordinate_point side_point(const operation& op, bool source, bool foreign, const vertex& position)
{
    coordinate_point p = source ? op.source_system() : op.target_system();
    if (foreign) {
        p.set_name("not a system of this operation");
        p.set_index(97);
    }
    p.store(position);
    return p;
}

void PrintTo(const step_case& c, std::ostream* out) { *out << c.name; }

class operation_step_contract : public ::testing::TestWithParam<step_case> {};

TEST_P(operation_step_contract, a_step_that_throws_leaves_no_point_behind)
{
    const step_case& c = GetParam();
    const std::unique_ptr<operation> op = c.make();
    ASSERT_EQ(op->type(), c.type);
    const coordinate_point source = side_point(*op, true, false, c.source);
    const coordinate_point there = op->forward(source);
    const coordinate_point target = side_point(*op, false, false, there.position());
    const coordinate_point back = op->reverse(target);
    for (const failing_step& f : c.failing) {
        SCOPED_TRACE(f.what);
        // Both sides hold the last conversion (a work point too, where the
        // operation keeps one) before the step that throws.
        if (f.forward)
            op->reverse(target);
        else
            op->forward(source);
        ASSERT_NE(points_of(*op).source.validity(), 0);
        ASSERT_NE(points_of(*op).target.validity(), 0);
        const int input_mode = op->input_policy().mode();
        const int result_mode = op->result_policy().mode();
        if (f.foreign)
            op->input_policy().set_mode(3);
        if (f.result_mode != 0)
            op->result_policy().set_mode(f.result_mode);
        const coordinate_point bad =
            side_point(*op, f.forward, f.foreign, f.foreign ? (f.forward ? c.source : there.position()) : f.position);
        EXPECT_ANY_THROW(f.forward ? op->forward(bad) : op->reverse(bad));
        op->input_policy().set_mode(input_mode);
        op->result_policy().set_mode(result_mode);
        const operation_points& left = points_of(*op);
        EXPECT_EQ(left.source.validity(), 0);
        EXPECT_EQ(left.target.validity(), 0);
        EXPECT_EQ(left.work_first.validity(), 0);
        EXPECT_EQ(left.work_second.validity(), 0);
        // The earlier points convert as they did.
        const coordinate_point again = op->forward(source);
        EXPECT_TRUE(same_bits(again.position(), there.position()));
        EXPECT_EQ(again.validity(), there.validity());
        const coordinate_point again_back = op->reverse(target);
        EXPECT_TRUE(same_bits(again_back.position(), back.position()));
        EXPECT_EQ(again_back.validity(), back.validity());
    }
}

// A chain asks whether an operation serves a system before it reads the
// operation's results for it, so no operation may hold a result for a
// system it does not serve: after a step each way, for the operation's own
// systems and others.
TEST_P(operation_step_contract, a_result_is_held_only_for_a_system_it_serves)
{
    const step_case& c = GetParam();
    const std::unique_ptr<operation> op = c.make();
    const coordinate_point source = side_point(*op, true, false, c.source);
    const coordinate_point there = op->forward(source);
    op->reverse(side_point(*op, false, false, there.position()));
    op->forward(source);
    std::set<int> indices{-1, 0, 1, 97, op->source_system().index(), op->target_system().index()};
    std::set<coordinate_kind> kinds{0,      kind_any,        kind_geographic_radians, kind_geocentric_metres,
                                    0x1014, 0x0212,          op->source_system().kind(),
                                    op->target_system().kind()};
    int held = 0;
    for (int index : indices)
        for (coordinate_kind kind : kinds)
            if (op->has_result(index, kind)) {
                ++held;
                EXPECT_TRUE(op->serves(index, kind)) << "index " << index << ", kind 0x" << std::hex << kind;
            }
    EXPECT_GT(held, 0) << "the step left no result to look at";
}

INSTANTIATE_TEST_SUITE_P(every_operation_class, operation_step_contract, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<step_case>& info) {
                             std::string name;
                             for (char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// Every operation type the library names has its case; the TIN position
// type names no class (a TIN gives heights only).
TEST(operation_step_contract_cases, every_operation_type_is_covered)
{
    std::set<int> covered;
    for (const step_case& c : cases())
        covered.insert(c.type);
    for (int type = 0; operation_type_name(type) != "??"; ++type) {
        if (type == operation_tin_position)
            continue;
        EXPECT_TRUE(covered.count(type)) << operation_type_name(type);
    }
}

}  // namespace
}  // namespace Zav::geo2::step_contract_test
