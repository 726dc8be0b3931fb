// Tests of the coordinate manager's operation network: the datum chains the
// breadth-first search finds, a set without a main datum, the resolution of
// definition names, copies of a built manager, the owner lookups and point
// conversion between two datums through a definition.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/meridian_catalogue.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/identity.h"
#include "geo2/engine/operations/local_grid.h"
#include "geo2/engine/operations/transformation.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/operations/transformation_operation.h"
#include "tests/geo2/crs/coordinate_manager_test_helpers.h"

namespace {

using namespace Zav::geo2;

using Zav::geo2::test::Datum;

// The path tests look only at which operations a chain holds, so a transformation that leaves
// coordinates alone is enough.
std::unique_ptr<transformation> Null()
{
    return std::make_unique<null_transformation>(kind_geocentric_metres);
}

using Zav::geo2::test::Shift;

// Datums A, B, C, D (A main) and definitions given as (source, target).
class PathTest : public ::testing::Test {
protected:
    // Every test calls this first. The datums are added in order, so A to D have the indices 0 to
    // 3, and a definition's place in the list is its index for T. A failed assertion in here
    // returns from Make only, not from the calling test.
    void Make(const std::vector<std::pair<std::string, std::string>>& definitions)
    {
        for (const char* name : {"A", "B", "C", "D"})
            m.add_geodetic_datum(Datum(name));
        m.select_main_datum("A");
        for (const auto& [s, t] : definitions)
            ASSERT_GE(m.add_transformation(s, t, Null()), 0);
        m.build();
    }
    // The type 1 operation of datum i, which stands in a chain wherever the path touches that
    // datum.
    operation* D(int i) { return m.find_operation_by_type(1, i); }
    // The operation the build gave definition k; k has to be a valid index, since the definition
    // is used without a check.
    operation* T(int k) { return m.transformation_definition(k)->current_operation(); }
    // Copies the chain into a vector so that tests can compare it pointer by pointer. A missing
    // chain gives an empty vector.
    std::vector<operation*> Chain(int s, int t)
    {
        std::vector<operation*> out;
        const datum_transformation* chain = m.find_datum_transformation(s, t);
        if (chain != nullptr)
            for (int i = 0; i < chain->size(); ++i)
                out.push_back(chain->at(i));
        return out;
    }
    coordinate_manager m;
};

TEST_F(PathTest, TwoDefinitionsIntoOneDatumJoinItsNeighbours)
{
    // Both definitions end in B, so the way from A to C has to run the second one backwards. The
    // same operation object T(1) stands in the chain for either direction.
    Make({{"A", "B"}, {"C", "B"}});
    ASSERT_NE(T(0), nullptr);
    ASSERT_NE(T(1), nullptr);
    EXPECT_EQ(Chain(0, 2), (std::vector<operation*>{D(0), T(0), D(1), T(1), D(2)}));
    EXPECT_EQ(Chain(2, 0), (std::vector<operation*>{D(2), T(1), D(1), T(0), D(0)}));
}

TEST_F(PathTest, TheDirectDefinitionIsShortest)
{
    // By way of B the chain would hold five operations; the third definition cuts it to three.
    Make({{"A", "B"}, {"B", "C"}, {"A", "C"}});
    EXPECT_EQ(Chain(0, 2), (std::vector<operation*>{D(0), T(2), D(2)}));
}

TEST_F(PathTest, DefinitionOrderDecidesBetweenEqualLengths)
{
    // A reaches D through B or through C with two definitions each. The way through B wins because
    // A to B is listed before A to C.
    Make({{"A", "B"}, {"A", "C"}, {"B", "D"}, {"C", "D"}});
    EXPECT_EQ(Chain(0, 3), (std::vector<operation*>{D(0), T(0), D(1), T(2), D(3)}));
}

TEST_F(PathTest, TheFirstOfTwoDefinitionsServesBothWays)
{
    // The second definition joins the same pair again and appears in neither chain, not even for B
    // to A, its own direction.
    Make({{"A", "B"}, {"B", "A"}});
    EXPECT_EQ(Chain(0, 1), (std::vector<operation*>{D(0), T(0), D(1)}));
    EXPECT_EQ(Chain(1, 0), (std::vector<operation*>{D(1), T(0), D(0)}));
}

TEST_F(PathTest, AnUnreachableTargetHasOnlyTheSource)
{
    // D is in no definition, so there is no chain from A to D. A datum's chain to itself needs no
    // definition and holds just its own operation.
    Make({{"A", "B"}});
    EXPECT_EQ(m.find_datum_transformation(0, 3), nullptr);
    EXPECT_EQ(Chain(0, 0), (std::vector<operation*>{D(0)}));
    EXPECT_EQ(Chain(3, 3), (std::vector<operation*>{D(3)}));
}

TEST(NetworkTest, AnEmptySetStaysUnbuilt)
{
    coordinate_manager m;
    // With no datum in the list there is nothing to fall back on, so the build ends without a main
    // datum.
    m.select_main_datum("Nowhere");
    m.build();
    EXPECT_FALSE(m.is_ready());
    EXPECT_FALSE(m.is_built());
}

// prepare selects the first datum when the system name is not in the list,
// so the build finds a main datum.
TEST(NetworkTest, AMainNameAbsentFromTheListFallsToTheFirstDatum)
{
    coordinate_manager m;
    m.add_geodetic_datum(Datum("A"));
    m.select_main_datum("Nowhere");
    m.build();
    EXPECT_TRUE(m.is_built());
    EXPECT_EQ(m.main_datum_index(), 0);
}

TEST(NetworkTest, DefinitionNamesResolveIgnoringCaseAndNeverFallBackToMain)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("ED50"));
    m.add_geodetic_datum(Datum("WGS 84"));
    m.add_geodetic_datum(Datum("ETRS89"));
    Zav::geo2::transformation_definition lower;
    // The name differs from "WGS 84" in case only and has to resolve to index 1.
    lower.set_datum_names("wgs 84", "ETRS89");
    lower.set_transformation(Null());
    m.add_transformation_definition(lower);
    Zav::geo2::transformation_definition unknown;
    unknown.set_datum_names("Atlantis", "ETRS89");
    // If the unknown name fell back to the main datum, this definition would join datums 0 and 2.
    // The missing chain between them below shows that it does not.
    unknown.set_transformation(Shift(5));
    m.add_transformation_definition(unknown);
    m.build();

    const Zav::geo2::transformation_definition* d = m.transformation_definition(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->source_datum().index(), 1);
    EXPECT_EQ(d->target_datum().index(), 2);
    ASSERT_NE(m.find_datum_transformation(1, 2), nullptr);
    EXPECT_EQ(m.find_datum_transformation(0, 2), nullptr);
    // The unresolved definition keeps its place in the list but gets no operation.
    EXPECT_EQ(m.transformation_definition(1)->current_operation(), nullptr);
}

// A definition whose operation says it runs the other way, as a grid shift
// whose ellipsoids match the two datums the other way round does.
class reversing_operation : public null_transformation_operation {
public:
    reversing_operation() : null_transformation_operation(kind_geocentric_metres, std::string(), std::string()) {}
    // The copy must be of this class: a clone made by the base would lose the override below and
    // with it the reversed direction.
    std::unique_ptr<operation> clone() const override { return std::make_unique<reversing_operation>(*this); }
    bool reverses_direction(const geodetic_datum&, const geodetic_datum&) const override { return true; }
};

class reversing_transformation : public transformation {
public:
    reversing_transformation() : transformation(0, kind_geocentric_metres, 0, 0, 0, 1) {}
    std::unique_ptr<transformation> clone() const override
    {
        return std::make_unique<reversing_transformation>(*this);
    }
    // Coordinates are left unchanged, so only the handling of the direction is under test.
    std::unique_ptr<transform> create_transform() const override { return std::make_unique<identity>(); }
    bool is_identity() const override { return true; }
    // This is how the reversing operation gets into the network: the manager is given the
    // transformation and obtains the operation from it.
    std::unique_ptr<operation> create_operation() const override
    {
        return std::make_unique<reversing_operation>();
    }
    int operation_type() const override { return 0; }
};

TEST(NetworkTest, ADefinitionRunningTheOtherWayIsReversedInPlace)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("A"));
    m.add_geodetic_datum(Datum("B"));
    ASSERT_GE(m.add_transformation("A", "B", std::make_unique<reversing_transformation>()), 0);
    m.build();
    const Zav::geo2::transformation_definition* d = m.transformation_definition(0);
    ASSERT_NE(d, nullptr);
    // The definition was added as A to B. After the build its ends are swapped, names and indices
    // together, and the operation's source system agrees with them.
    EXPECT_EQ(d->source_datum().name(), "B");
    EXPECT_EQ(d->target_datum().name(), "A");
    EXPECT_EQ(d->source_datum().index(), 1);
    EXPECT_EQ(d->target_datum().index(), 0);
    ASSERT_NE(d->current_operation(), nullptr);
    EXPECT_EQ(d->current_operation()->source_system().index(), 1);
}

// The types along the main datum's conversion chain, bridges left out.
std::vector<int> StepTypes(const coordinate_manager& m, int index)
{
    // Null entries and type 1 operations are passed over. A datum without a chain gives an empty
    // list.
    std::vector<int> types;
    const datum_conversion* chain = m.find_datum_conversion(index);
    if (chain != nullptr)
        for (int i = 0; i < chain->size(); ++i)
            if (chain->at(i) != nullptr && chain->at(i)->type() != 1)
                types.push_back(chain->at(i)->type());
    return types;
}

TEST(NetworkTest, EngineeringStepFollowsTheProjectionOrTheVerticalStep)
{
    // Declared ahead of the managers because they are handed its address, so it outlives each of
    // them.
    engineering_grid grid;
    grid.define_by_scale(vertex{500000, 5500000, 0}, 1.0, 0.1);
    for (const int kind : {0, 1}) {
        coordinate_manager m;
        m.add_main_geodetic_datum(predefined_datum_wgs84());
        m.set_utm_zone(31, true);
        m.set_engineering_grid(&grid, true);
        // The kind is set on the engineering datum that set_engineering_grid has made available,
        // and before the build that orders the steps by it.
        m.engineering_datum()->set_kind(static_cast<std::uint8_t>(kind));
        // The fixed offset gives the main datum a vertical step; without it the chain would have
        // no third entry.
        m.add_fixed_offset(m.datum_name_by_index(0), 5.0);
        m.build();
        const std::vector<int> types = StepTypes(m, 0);
        ASSERT_EQ(types.size(), 3u) << kind;
        EXPECT_EQ(types[0], 8) << kind;
        // Type 8 is the projection, 3 the engineering step and 2 the vertical step. Kind 0 gives
        // 8, 3, 2 and kind 1 gives 8, 2, 3.
        EXPECT_EQ(types[1], kind == 0 ? 3 : 2) << kind;
        EXPECT_EQ(types[2], kind == 0 ? 2 : 3) << kind;
        const operation* engineering = m.find_operation_by_type(3, 0);
        ASSERT_NE(engineering, nullptr);
        if (kind == 1) {
            // Bit 0x20 marks a height above a vertical datum: 0x0222 has it, 0x0212 does not.
            // Placed after the vertical step, the engineering grid has to carry it on both sides.
            EXPECT_NE(engineering->source_system().kind() & 0x20, 0);
            EXPECT_NE(engineering->target_system().kind() & 0x20, 0);
        }
    }
    // Without a vertical datum on the main datum the grid carries no height
    // kind.
    coordinate_manager m;
    m.add_main_geodetic_datum(predefined_datum_wgs84());
    m.set_utm_zone(31, true);
    m.set_engineering_grid(&grid, true);
    m.engineering_datum()->set_kind(1);
    m.build();
    const operation* engineering = m.find_operation_by_type(3, 0);
    ASSERT_NE(engineering, nullptr);
    EXPECT_EQ(engineering->source_system().kind() & 0x20, 0);
    EXPECT_EQ(engineering->target_system().kind() & 0x20, 0);
}

// Two datums on one ellipsoid, B = A shifted 100 m along x.
class ConvertTest : public ::testing::Test {
protected:
    // Each test starts from a freshly built manager with A at index 0 and B at 1. A failed
    // assertion here keeps the test body from running.
    void SetUp() override
    {
        m.add_main_geodetic_datum(Datum("A"));
        m.add_geodetic_datum(Datum("B"));
        ASSERT_GE(m.add_transformation("A", "B", Shift(100)), 0);
        m.build();
        ASSERT_TRUE(m.is_built());
    }
    coordinate_manager m;
};

TEST_F(ConvertTest, GeocentricPointMovesAlongTheDefinition)
{
    coordinate_point p("A", 0, kind_geocentric_metres, vertex{4000000, 300000, 4900000});
    // convert_point changes the point in place, including its index and kind, so the second call
    // can start from the result. That call names the datum instead of giving its index.
    m.convert_point(p, 1, kind_geocentric_metres);
    ASSERT_TRUE(p.valid());
    EXPECT_EQ(p.index(), 1);
    EXPECT_NEAR(p.position().x, 4000100, 1e-6);
    EXPECT_NEAR(p.position().y, 300000, 1e-6);
    m.convert_point(p, "A", kind_geocentric_metres);
    ASSERT_TRUE(p.valid());
    EXPECT_NEAR(p.position().x, 4000000, 1e-6);
}

TEST_F(ConvertTest, GeographicPointsPassThroughGeocentric)
{
    const double lon = 5 * M_PI / 180, lat = 50 * M_PI / 180;
    coordinate_point p("A", 0, kind_geographic_radians, vertex{lon, lat, 0});
    m.convert_point(p, 1, kind_geographic_radians);
    ASSERT_TRUE(p.valid());
    EXPECT_EQ(p.index(), 1);
    EXPECT_EQ(p.kind(), kind_geographic_radians);
    // This proves that the point really moved. At 5 degrees east a shift of 100 m along x is about
    // 8.7 m westwards, near 2e-6 radians of longitude at this latitude on an Earth-sized
    // ellipsoid, well above the limit.
    EXPECT_GT(std::abs(p.position().x - lon), 1e-7);
    m.convert_point(p, 0, kind_geographic_radians);
    ASSERT_TRUE(p.valid());
    EXPECT_NEAR(p.position().x, lon, 1e-11);
    EXPECT_NEAR(p.position().y, lat, 1e-11);
}

TEST_F(ConvertTest, IndexBelowZeroLeavesThePointAlone)
{
    coordinate_point p("A", 0, kind_geocentric_metres, vertex{1, 2, 3});
    // The call also asks for another kind, yet index, kind and position all have to stay as they
    // were.
    m.convert_point(p, -1, kind_geographic_radians);
    EXPECT_EQ(p.index(), 0);
    EXPECT_EQ(p.kind(), kind_geocentric_metres);
    EXPECT_EQ(p.position().x, 1);
}

TEST_F(ConvertTest, OwnerLookups)
{
    operation* datum_b = m.find_operation_by_type(1, 1);
    ASSERT_NE(datum_b, nullptr);
    EXPECT_EQ(datum_b->owner(), &m);
    operation* matrix = m.transformation_definition(0)->current_operation();
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(m.find_operation_by_type(matrix->type(), 0), matrix);
    // An unknown system name gives the operation of datum 0, unlike the names in a definition,
    // which stay unresolved.
    EXPECT_EQ(m.find_operation_by_type(1, "nowhere"), m.find_operation_by_type(1, 0));
    EXPECT_EQ(m.find_operation(kind_geocentric_metres, 1), datum_b);
}

TEST_F(ConvertTest, ACopyOfABuiltManagerIsBuiltAndOwnsItsOperations)
{
    // The source of the copy is destroyed before the copy is used, so an operation still tied to
    // its old manager would show up in the owner check or in the conversion.
    auto original = std::make_unique<coordinate_manager>(m);
    coordinate_manager copy(*original);
    original.reset();
    ASSERT_TRUE(copy.is_built());
    EXPECT_EQ(copy.find_operation_by_type(1, 0)->owner(), &copy);
    coordinate_point p("A", 0, kind_geocentric_metres, vertex{4000000, 300000, 4900000});
    copy.convert_point(p, 1, kind_geocentric_metres);
    ASSERT_TRUE(p.valid());
    EXPECT_NEAR(p.position().x, 4000100, 1e-6);
}

TEST_F(ConvertTest, RenameRebuildsABuiltManager)
{
    // No build is called after the rename, so the new name on the operation shows that the manager
    // rebuilt itself.
    ASSERT_GE(m.rename_geodetic_datum("B", "B2"), 0);
    EXPECT_EQ(m.find_operation_by_type(1, 1)->system_name(), "B2");
}

}  // namespace
