// Tests of the datum that stands for WGS 84 in a coordinate manager: found
// by name, or added and tied to the best-fitting datum (by the axes, the
// year in the names, then the main datum), the match codes and their
// setters, and the single Helmert step to WGS 84.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/meridian_catalogue.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/identity.h"
#include "geo2/engine/operations/transformation.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/operations/transformation_operation.h"
#include "tests/geo2/crs/coordinate_manager_test_helpers.h"

namespace {

using namespace Zav::geo2;

using Zav::geo2::test::Datum;

// The single datum is on International 1924, so build() appends a second datum at index 1 and ties
// it to "ED50" with an identity transformation. Code 11 then shows up in three places that must
// agree: the manager's match code, the status of the tie and the status of the added datum.
TEST(Wgs84Test, ALoneInternationalDatumGetsATiedWgs84)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("ED50"));
    m.build();
    ASSERT_EQ(m.datum_count(), 2u);
    EXPECT_EQ(m.datum_name_by_index(1), "WGS 84");
    EXPECT_EQ(m.wgs84_index(), 1);
    EXPECT_EQ(m.wgs84_match(), 11);
    EXPECT_EQ(m.satellite_datum_index(), 1);
    const Zav::geo2::transformation_definition* tie = m.find_transformation_definition("WGS 84", "ED50");
    ASSERT_NE(tie, nullptr);
    ASSERT_NE(tie->get_transformation(), nullptr);
    EXPECT_TRUE(tie->get_transformation()->is_identity());
    EXPECT_EQ(tie->get_transformation()->status(), 11);
    EXPECT_EQ(m.geodetic_datum(1)->status(), 11);
    ASSERT_NE(m.find_datum_transformation(1, 0), nullptr);

    // A second build must recognise the datum and the tie added by the first one. If it did not,
    // the counts would grow past 2 datums and 1 definition.
    m.build();
    EXPECT_EQ(m.datum_count(), 2u);
    EXPECT_EQ(m.definition_count(), 1u);
}

// As above, build() brings the count to 2, but the GRS 1980 ellipsoid gives code 33. With that
// code the satellite datum is the main datum itself, index 0, and not the one just added.
TEST(Wgs84Test, ALoneGrs80DatumIsTheSatelliteDatum)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("ETRS89", predefined_ellipsoid_grs1980()));
    m.build();
    EXPECT_EQ(m.datum_count(), 2u);
    EXPECT_EQ(m.wgs84_match(), 33);
    EXPECT_EQ(m.satellite_datum_index(), 0);
}

// The name matches despite its lower case, its hyphen and the words around it. The count stays at
// 2 because nothing is added, and the code is 12, where an added datum gives 11.
TEST(Wgs84Test, ADatumNamedWithTheWordsIsFound)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("ED50"));
    m.add_geodetic_datum(Datum("my wgs-84 frame"));
    m.build();
    EXPECT_EQ(m.datum_count(), 2u);
    EXPECT_EQ(m.wgs84_index(), 1);
    EXPECT_EQ(m.wgs84_match(), 12);
}

// Both datums share the ellipsoid and the meridian, so the axes cannot separate them. The main
// datum carries the older year, which makes the test fail if being main counted before the year:
// 2005 has to win over 1950.
TEST(Wgs84Test, TheYearInTheNamesChoosesTheTie)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("X 1950"));
    m.add_geodetic_datum(Datum("Y 2005"));
    m.build();
    EXPECT_NE(m.find_transformation_definition("WGS 84", "Y 2005"), nullptr);
    EXPECT_EQ(m.find_transformation_definition("WGS 84", "X 1950"), nullptr);
}

// "P" is added first, so a tie chosen by order of adding would go to the wrong datum.
TEST(Wgs84Test, WithoutYearsTheMainDatumIsChosen)
{
    coordinate_manager m;
    m.add_geodetic_datum(Datum("P"));
    m.add_main_geodetic_datum(Datum("Q"));
    m.build();
    EXPECT_NE(m.find_transformation_definition("WGS 84", "Q"), nullptr);
}

TEST(Wgs84Test, AGrs80DatumIsAddedAndTiedWithoutTouchingTheCodes)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("ED50"));
    // This check has to come before has_grs80_datum, which adds a datum when it finds none;
    // afterwards the same search answers 1.
    ASSERT_EQ(m.find_grs80_datum(true), -1);
    EXPECT_TRUE(m.has_grs80_datum(true));
    ASSERT_EQ(m.datum_count(), 2u);
    EXPECT_EQ(m.find_grs80_datum(true), 1);
    const std::string added = m.datum_name_by_index(1);
    const Zav::geo2::transformation_definition* tie = m.find_transformation_definition(added, "ED50");
    ASSERT_NE(tie, nullptr);
    ASSERT_NE(tie->get_transformation(), nullptr);
    EXPECT_TRUE(tie->get_transformation()->is_identity());
    EXPECT_EQ(tie->get_transformation()->status(), 11);
    EXPECT_EQ(m.geodetic_datum(1)->status(), 11);
    // Unlike build(), adding this datum leaves both the match code and the satellite index at -1,
    // their unset value.
    EXPECT_EQ(m.wgs84_match(), -1);
    EXPECT_EQ(m.satellite_datum_index(), -1);

    // Found now: nothing more is added.
    EXPECT_TRUE(m.has_grs80_datum(true));
    EXPECT_EQ(m.datum_count(), 2u);
    EXPECT_EQ(m.definition_count(), 1u);
}

TEST(Wgs84Test, ADatumOnTheGrs80EllipsoidIsAGrs80Datum)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("ETRS89", predefined_ellipsoid_grs1980()));
    EXPECT_EQ(m.find_grs80_datum(false), 0);
    EXPECT_TRUE(m.has_grs80_datum(false));
    EXPECT_EQ(m.datum_count(), 1u);
    EXPECT_EQ(m.definition_count(), 0u);

    // This datum sits on the default International 1924 ellipsoid, so only its name can qualify
    // it. The argument decides whether that is enough: true finds index 0, false finds nothing.
    coordinate_manager itrf;
    itrf.add_main_geodetic_datum(Datum("ITRF2014"));
    EXPECT_EQ(itrf.find_grs80_datum(true), 0);
    EXPECT_EQ(itrf.find_grs80_datum(false), -1);
}

// With no datum to tie to, nothing can be added: add_grs80_datum answers -1, and has_grs80_datum
// answers false instead of creating an entry.
TEST(Wgs84Test, AnEmptySetHasNoGrs80Datum)
{
    coordinate_manager m;
    EXPECT_EQ(m.add_grs80_datum(), -1);
    EXPECT_FALSE(m.has_grs80_datum(true));
    EXPECT_EQ(m.datum_count(), 0u);
}

TEST(Wgs84Test, SatelliteSetters)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("ED50"));
    m.add_geodetic_datum(Datum("WGS 84"));
    // The manager remembers this index, and the setters below depend on it: for codes other than
    // 33 they take the remembered 1, not the 0 passed in.
    ASSERT_EQ(m.find_wgs84_datum(true), 1);
    // Clearing resets the code and the satellite index but not the remembered WGS 84 index, since
    // the next call still arrives at 1.
    m.set_satellite_datum(-1, 0);
    EXPECT_EQ(m.wgs84_match(), -1);
    EXPECT_EQ(m.satellite_datum_index(), -1);
    m.set_satellite_datum(22, 0);  // not 33: the WGS 84 index is taken
    EXPECT_EQ(m.wgs84_match(), 22);
    EXPECT_EQ(m.satellite_datum_index(), 1);
    m.set_satellite_datum(33, 0);  // a code already set: nothing
    EXPECT_EQ(m.wgs84_match(), 22);
    // The code must be cleared first, because 22 would block 33 just as it did in the call before.
    m.set_satellite_datum(-1, 0);
    m.set_satellite_datum(33, 0);
    EXPECT_EQ(m.wgs84_match(), 33);
    EXPECT_EQ(m.satellite_datum_index(), 0);
    // Forcing replaces a code that is already set, where set_satellite_datum would do nothing. The
    // index passed is used for 33 only; 12 goes back to the WGS 84 datum at 1.
    m.force_satellite_datum(12, 0);
    EXPECT_EQ(m.wgs84_match(), 12);
    EXPECT_EQ(m.satellite_datum_index(), 1);
    m.force_satellite_datum(33, 0);
    EXPECT_EQ(m.satellite_datum_index(), 0);
    m.force_satellite_datum(-1, 0);
    EXPECT_EQ(m.satellite_datum_index(), -1);
}

// set_satellite_datum from each starting state. The set: ED50 (main),
// WGS 84 (1), ETRS89 on GRS 1980 (2). The start is forced, with the WGS 84
// datum looked up never, before the start is forced, or after it.
enum class wgs84_lookup { never, before, after };

struct satellite_case {
    const char* what;
    wgs84_lookup lookup;
    // The start index matters only with code 33, where -1 gives a start without a satellite datum.
    // With 12 or 22 the satellite datum is the WGS 84 one, if it has been looked up by then.
    int start_match, start_index;  // force_satellite_datum
    // The index is used only when the code held after the call is 33, which may be the starting
    // code and not the one passed here.
    int match, index;              // set_satellite_datum
    int want_match, want_satellite;
};

TEST(Wgs84Test, SetSatelliteDatumTable)
{
    // Example, the row "33 set, no satellite, no index": the start leaves code 33 with satellite
    // -1. The call with 22 and -1 cannot change the code, but it fills the empty satellite index.
    // As no index is given, it takes the datum on GRS 1980, index 2, so the row wants 33 and 2.
    const satellite_case cases[] = {
        {"unset, WGS 84 known: the WGS 84 datum", wgs84_lookup::before, -1, 0, 12, 0, 12, 1},
        {"unset, WGS 84 unknown: nothing", wgs84_lookup::never, -1, 0, 12, 0, -1, -1},
        {"same code, no satellite: the WGS 84 datum", wgs84_lookup::after, 22, 0, 22, 0, 22, 1},
        {"another code already set: nothing", wgs84_lookup::before, 12, 0, 22, 2, 12, 1},
        {"33 set, no satellite: the given index", wgs84_lookup::before, 33, -1, 22, 2, 33, 2},
        {"33 set, no satellite, no index: the GRS 80 datum", wgs84_lookup::before, 33, -1, 22, -1, 33, 2},
        {"33 set, satellite set: nothing", wgs84_lookup::before, 33, 2, 22, 0, 33, 2},
        {"33 on unset: the given index", wgs84_lookup::before, -1, 0, 33, 2, 33, 2},
        {"33 on unset without an index: nothing", wgs84_lookup::before, -1, 0, 33, -1, -1, -1},
        {"33 again, no satellite: the given index", wgs84_lookup::before, 33, -1, 33, 0, 33, 0},
        {"33 again, satellite set: nothing", wgs84_lookup::before, 33, 2, 33, 0, 33, 2},
        {"33 over another code: nothing", wgs84_lookup::before, 12, 0, 33, 2, 12, 1},
        {"-1 clears both", wgs84_lookup::before, 33, 2, -1, 0, -1, -1},
    };
    for (const satellite_case& c : cases) {
        SCOPED_TRACE(c.what);
        coordinate_manager m;
        m.add_main_geodetic_datum(Datum("ED50"));
        m.add_geodetic_datum(Datum("WGS 84"));
        m.add_geodetic_datum(Datum("ETRS89", predefined_ellipsoid_grs1980()));
        // Looking up first lets the forced start take index 1 straight away, so a start of 12
        // already has its satellite datum.
        if (c.lookup == wgs84_lookup::before) {
            ASSERT_EQ(m.find_wgs84_datum(true), 1);
        }
        m.force_satellite_datum(c.start_match, c.start_index);
        // Looking up only now keeps the forced start without a satellite datum, so the set call
        // with the same code is what fills in index 1.
        if (c.lookup == wgs84_lookup::after) {
            ASSERT_EQ(m.find_wgs84_datum(true), 1);
        }
        m.set_satellite_datum(c.match, c.index);
        EXPECT_EQ(m.wgs84_match(), c.want_match);
        EXPECT_EQ(m.satellite_datum_index(), c.want_satellite);
    }
}

TEST(Wgs84Test, HelmertToWgs84)
{
    const vertex t{446.448, -125.157, 542.06};
    const vertex r{0.15, 0.247, 0.842};
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("OSGB 1936", predefined_ellipsoid_airy1830()));
    m.add_geodetic_datum(predefined_datum_wgs84());
    // The definition runs from WGS 84 to the main datum, the opposite of what helmert_to_wgs84
    // returns, so the manager has to reverse it.
    m.add_transformation("WGS 84", "OSGB 1936",
                         std::make_unique<transformation_matrix>(t, r, -20.489, unit_of_measure::metre(),
                                                                 unit_of_measure::arcsecond(),
                                                                 unit_of_measure::part_per_million(), 1, 0));
    m.build();
    std::unique_ptr<transformation_matrix> h = m.helmert_to_wgs84();
    ASSERT_NE(h, nullptr);
    // The expected value is a reversed copy of the manager's own transformation, so the definition
    // it holds is not changed by the comparison.
    transformation_matrix expected(*dynamic_cast<const transformation_matrix*>(m.find_transformation("WGS 84", "OSGB 1936")));
    expected.reverse();
    EXPECT_DOUBLE_EQ(h->translation().x, expected.translation().x);
    EXPECT_DOUBLE_EQ(h->rotation().z, expected.rotation().z);
    EXPECT_DOUBLE_EQ(h->scale_difference(), expected.scale_difference());
    EXPECT_FALSE(h->is_identity());

    // When the main datum is WGS 84 itself the answer is an identity, not null. Null is the answer
    // when the way cannot be given as one Helmert step.
    coordinate_manager same;
    same.add_main_geodetic_datum(predefined_datum_wgs84());
    same.build();
    ASSERT_NE(same.helmert_to_wgs84(), nullptr);
    EXPECT_TRUE(same.helmert_to_wgs84()->is_identity());

    // Two Helmert steps in a row give null even though both are plain translations, whose x parts
    // would simply add up to 892.896 metres. Steps are not merged.
    coordinate_manager two;
    two.add_main_geodetic_datum(Datum("A"));
    two.add_geodetic_datum(Datum("B"));
    two.add_geodetic_datum(predefined_datum_wgs84());
    two.add_transformation("A", "B", std::make_unique<transformation_matrix>(t, unit_of_measure::metre()));
    two.add_transformation("B", "WGS 84", std::make_unique<transformation_matrix>(t, unit_of_measure::metre()));
    two.build();
    EXPECT_EQ(two.helmert_to_wgs84(), nullptr);
}

// A grid-shift step (operation type 6) that moves nothing: it stands in a
// chain where no single Helmert step can describe the whole way.
class grid_step_operation : public transformation_operation {
public:
    grid_step_operation()
        : transformation_operation(operation_transformation_grid, kind_geocentric_metres, std::string(), std::string())
    {
    }
    std::unique_ptr<operation> clone() const override { return std::make_unique<grid_step_operation>(*this); }
    coordinate_point forward(const coordinate_point& point) override { return point; }
    coordinate_point reverse(const coordinate_point& point) override { return point; }
};

class grid_step : public transformation {
public:
    grid_step() : transformation(0, kind_geocentric_metres, 0, 0, 0, 1) {}
    std::unique_ptr<transformation> clone() const override { return std::make_unique<grid_step>(*this); }
    std::unique_ptr<transform> create_transform() const override { return std::make_unique<identity>(); }
    // The answer is false although create_transform gives an identity, so the step does not
    // present itself as one that may be left out.
    bool is_identity() const override { return false; }
    // The built chain holds operations, so the grid type has to be carried by this object too; the
    // test below reads it there.
    std::unique_ptr<operation> create_operation() const override { return std::make_unique<grid_step_operation>(); }
    int operation_type() const override { return operation_transformation_grid; }
};

TEST(Wgs84Test, HelmertToWgs84ThroughAGridStepIsNull)
{
    // One Helmert step A -> B, then a grid B -> WGS 84: the Helmert alone
    // would be a wrong TOWGS84, so there is none.
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("A"));
    m.add_geodetic_datum(Datum("B"));
    m.add_geodetic_datum(predefined_datum_wgs84());
    ASSERT_GE(m.add_transformation("A", "B",
                                   std::make_unique<transformation_matrix>(vertex{10, 20, 30}, unit_of_measure::metre())),
              0);
    ASSERT_GE(m.add_transformation("B", "WGS 84", std::make_unique<grid_step>()), 0);
    m.build();
    ASSERT_TRUE(m.is_built());
    const datum_transformation* chain = m.find_datum_transformation(0, 2);
    ASSERT_NE(chain, nullptr);
    // This guards the test itself: the null result below proves something about grids only if the
    // built chain really contains a grid step. An entry of the chain may be null, hence the check
    // before its type is read.
    bool has_grid = false;
    for (int i = 0; i < chain->size(); ++i)
        has_grid = has_grid || (chain->at(i) != nullptr && chain->at(i)->type() == operation_transformation_grid);
    ASSERT_TRUE(has_grid);
    EXPECT_EQ(m.helmert_to_wgs84(), nullptr);

    // The same chain with a null step in place of the grid gives the Helmert.
    coordinate_manager plain;
    plain.add_main_geodetic_datum(Datum("A"));
    plain.add_geodetic_datum(Datum("B"));
    plain.add_geodetic_datum(predefined_datum_wgs84());
    plain.add_transformation("A", "B",
                             std::make_unique<transformation_matrix>(vertex{10, 20, 30}, unit_of_measure::metre()));
    // The way still has two definitions, but the second one changes nothing, so the first Helmert
    // describes all of it and its y of 20 comes back unchanged.
    plain.add_transformation("B", "WGS 84", std::make_unique<null_transformation>(kind_geocentric_metres));
    plain.build();
    std::unique_ptr<transformation_matrix> h = plain.helmert_to_wgs84();
    ASSERT_NE(h, nullptr);
    EXPECT_DOUBLE_EQ(h->translation().y, 20);
}

}  // namespace
