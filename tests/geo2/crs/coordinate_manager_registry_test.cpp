// Tests of the coordinate manager's lists: datums by name, words, ellipsoid
// and index code; rename and replace keeping the name map, definitions,
// vertical references and the main system in step; definitions and epochs;
// vertical datums and fixed offsets; UTM zones and the main-datum getters;
// and the model files registered while preparing.
#include <cmath>
#include <ctime>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/meridian_catalogue.h"
#include "geo2/base/settings.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/transformation_grid.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/operations/transformation_matrix_epoch.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/geo2/engine/models/test_geoids.h"
#include "tests/geo2/support/test_data.h"
#include "tests/geo2/crs/coordinate_manager_test_helpers.h"

namespace {

using namespace Zav::geo2;

using Zav::geo2::test::Datum;

using Zav::geo2::test::Shift;

// Reads the x translation back out of a stored transformation, so a test can tell which one it
// holds. A null pointer or another transformation type gives NaN, which equals no number, so a
// comparison with an expected shift fails instead of passing by accident.
double ShiftOf(transformation* t)
{
    const auto* m = dynamic_cast<const transformation_matrix*>(t);
    return m != nullptr ? m->translation().x : std::nan("");
}

// ---- Geodetic datums -----------------------------------------------------------------

TEST(CoordinateManagerDatums, NamesDifferingOnlyInCaseAreRefused)
{
    // Adding answers the index of the new datum, so 0 for the first one, or -1 when it is refused.
    coordinate_manager m;
    EXPECT_EQ(m.add_geodetic_datum(predefined_datum_wgs84()), 0);
    geodetic_datum lower = predefined_datum_wgs84();
    lower.set_name("wgs 84");
    EXPECT_EQ(m.add_geodetic_datum(lower), -1);
    EXPECT_EQ(m.datum_count(), 1u);
    // Without a main datum an unmatched name gives -1. Once a main datum is set, the same call
    // answers the main datum's index, as the rename tests below show for the unknown name Y.
    EXPECT_EQ(m.datum_index_by_name("wgs 84"), -1) << "exact map; no main datum yet";
    EXPECT_EQ(m.find_datum_index("wgs 84"), 0) << "case ignored";
    EXPECT_EQ(m.find_datum_index("unknown"), -1);
}

// ED50 (main), WGS 84 and GRS 1980.
class IndexCodeTest : public ::testing::Test {
protected:
    // The order of the calls fixes the indexes the tests rely on: ED50 is 0 and the main datum,
    // WGS 84 is 1 and GRS 1980 is 2.
    void SetUp() override
    {
        m.add_main_geodetic_datum(Datum("ED50"));
        m.add_geodetic_datum(predefined_datum_wgs84());
        m.add_geodetic_datum(predefined_datum_grs1980());
    }
    // GoogleTest builds a new fixture object for each test, so what one test changes in the
    // manager does not reach the next.
    coordinate_manager m;
};

TEST_F(IndexCodeTest, CodesNameDatums)
{
    struct Case {
        int code;
        const char* datum;  // nullptr: no datum
        // For -1 and 5 this is the main datum's index, although geodetic_datum gives null for the
        // same code. A caller must therefore not take a resolved index as proof that the code
        // named a datum.
        int resolved;
        const char* name;
    };
    const Case cases[] = {
        {-1, nullptr, 0, "WGS 84"},  // the name of -1 is the default rule's
        {-2, "WGS 84", 1, "WGS 84"},
        {-3, "GRS 1980", 2, "GRS 1980"},
        {-4, "WGS 84", 1, "WGS 84"},
        {5, nullptr, 0, "??"},
        {2, "GRS 1980", 2, "GRS 1980"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const geodetic_datum* d = m.geodetic_datum(c.code);
        // The missing datum is checked apart because a null text cannot be compared with a name.
        // In the other branch "(null)" stands in for a datum that was not found, so the row fails
        // with a readable message and no null pointer is followed.
        if (c.datum == nullptr)
            EXPECT_EQ(d, nullptr);
        else
            EXPECT_EQ(d != nullptr ? d->name() : "(null)", c.datum);
        EXPECT_EQ(m.resolve_index(c.code), c.resolved);
        EXPECT_EQ(m.datum_name_by_index(c.code), c.name);
    }
}

// With ED50 alone in the list, the reference codes find nothing. resolve_index(-3) then answers
// -1, not the main datum's 0 that the plain code 5 gets in the fixture above.
TEST(CoordinateManagerDatums, ReferenceCodesWithoutAMatchGiveUnknown)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("ED50"));
    EXPECT_EQ(m.datum_name_by_index(-2), "??");
    EXPECT_EQ(m.datum_name_by_index(-4), "??");
    EXPECT_EQ(m.geodetic_datum(-2), nullptr);
    EXPECT_EQ(m.resolve_index(-3), -1);
}

// The finders look at different names. The index finder also matches the ellipsoid name, so
// {"wgs", "84"} stops at Local (1), while the pointer finder compares CRS names and goes on to WGS
// 84 (2). Results of the two must not be mixed.
TEST(CoordinateManagerDatums, WordFinders)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("ED50"));
    // Local carries the WGS 84 ellipsoid under an unrelated CRS name and stands before the real
    // WGS 84, so each finder shows which name it reads.
    m.add_geodetic_datum(Datum("Local", datum_ellipsoid::wgs84()));
    m.add_geodetic_datum(predefined_datum_wgs84());
    const std::vector<std::string> wgs = {"wgs", "84"};

    EXPECT_EQ(m.find_datum_index_by_words(wgs), 1) << "the ellipsoid name of datum 1 before the CRS name of 2";
    // The last argument is the index to skip: leaving out 1 moves the search on to 2, and -1 skips
    // nothing, which makes the call equal to the plain finder.
    EXPECT_EQ(m.find_other_datum_index_by_words(wgs, 1), 2);
    EXPECT_EQ(m.find_other_datum_index_by_words(wgs, -1), m.find_datum_index_by_words(wgs));
    ASSERT_NE(m.find_geodetic_datum_by_words(wgs), nullptr);
    EXPECT_EQ(m.find_geodetic_datum_by_words(wgs)->name(), "WGS 84") << "CRS names only";
    EXPECT_EQ(m.find_other_geodetic_datum_by_words(wgs, -1), m.find_geodetic_datum_by_words(wgs));
    EXPECT_EQ(m.find_other_geodetic_datum_by_words(wgs, 2), nullptr);
    // The count goes by CRS names, so Local does not add to it in spite of its ellipsoid.
    EXPECT_EQ(m.count_datums_by_words({"WGS"}), 1);
    EXPECT_EQ(m.count_datums_by_words({}), 3) << "an empty list matches every name";

    EXPECT_EQ(m.find_other_datum_index("local", -1), m.find_datum_index("local"));
    EXPECT_EQ(m.find_other_datum_index("local", 1), -1);
    EXPECT_EQ(m.find_other_geodetic_datum("local", -1), m.find_geodetic_datum("local"));
    // The datum found is Local, not the one named WGS 84: the comparison does not depend on the
    // CRS name, and the first match in list order wins.
    EXPECT_EQ(m.find_equal_datum(predefined_datum_wgs84()), m.geodetic_datum(1));
    EXPECT_EQ(m.find_datum_by_words_and_datum({"WGS"}, predefined_datum_wgs84()), m.geodetic_datum(1));

    // The order is that of neighbours in the list. ED50 (0) to Local (1) is one step forward and
    // gives 1, and the way back gives -1. ED50 (0) to WGS 84 (2) is two steps and gives 0.
    EXPECT_EQ(m.datum_order("ED50", "local"), 1);
    EXPECT_EQ(m.datum_order("Local", "ED50"), -1);
    EXPECT_EQ(m.datum_order("ED50", "WGS 84"), 0);
    // An unknown name gives 0 too, even though the -1 that find_datum_index reports for it lies
    // one below ED50's index 0.
    EXPECT_EQ(m.datum_order("ED50", "unknown"), 0);
    EXPECT_EQ(coordinate_manager::index_order(1, -1), 0);
}

// select_main_datum accepts a name in any spelling without checking it against the list. Here "a"
// is chosen for the datum "A", which separates the exact lookup from the one that ignores case.
TEST(CoordinateManagerDatums, MainDatumFoundByNameWhenIndexUnset)
{
    coordinate_manager m;
    m.add_geodetic_datum(Datum("A"));
    m.select_main_datum("a");
    EXPECT_EQ(m.lookup_main_datum_index(), -1) << "the map is exact";
    // An assertion that ends the test, because the next lines follow the pointer.
    ASSERT_NE(m.main_datum(), nullptr) << "main_datum ignores case";
    EXPECT_EQ(m.main_datum()->name(), "A");
    // Datum() without an ellipsoid argument gives International 1924, which the UTM tests below
    // rely on as well.
    EXPECT_EQ(m.main_ellipsoid_name(), predefined_ellipsoid_international1924().name());
}

// ---- Rename and replace ------------------------------------------------------------------

// A (main) and B with the definition A → B and a vertical datum on A.
class RenameTest : public ::testing::Test {
protected:
    // The datums come first because the definition and the offset refer to them by name. The
    // assertions matter: a fatal failure in SetUp makes GoogleTest skip the test body, so no test
    // runs on a half-built set.
    void SetUp() override
    {
        m.add_main_geodetic_datum(Datum("A"));
        m.add_geodetic_datum(Datum("B"));
        ASSERT_EQ(m.add_transformation("A", "B", Shift(1)), 0);
        ASSERT_NE(m.add_fixed_offset("A", 2.0), nullptr);
    }
    coordinate_manager m;
};

// The datum name is held in many places: the datum, the name map, both ends of a definition, the
// definition's own name, the vertical datum, its models and the geodetic system. A rename has to
// reach them together, since most lookups go by name and would miss a place left behind.
TEST_F(RenameTest, RenameFollowsEverywhere)
{
    EXPECT_EQ(m.rename_geodetic_datum("a", "C"), 0);
    const geodetic_datum* c = m.geodetic_datum(0);
    EXPECT_EQ(c->name(), "C");
    EXPECT_EQ(c->datum_name(), "C");
    EXPECT_EQ(m.datum_index_by_name("C"), 0);
    EXPECT_EQ(m.find_datum_index("A"), -1);
    const transformation_definition* d = m.transformation_definition(0);
    EXPECT_EQ(coordinate_manager::definition_source_name(*d), "C");
    EXPECT_EQ(coordinate_manager::definition_target_name(*d), "B");
    // The definition's name is derived from its two datum names, so it has to be rebuilt when
    // either end changes: "A to B" becomes "C to B".
    EXPECT_EQ(d->name(), "C to B");
    const vertical_datum* v = m.vertical_datum_by_index(0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->reference_datum_name(), "C");
    // The first model is the fixed offset of 2.0 from SetUp. It carries a datum name of its own,
    // apart from the vertical datum's reference.
    EXPECT_EQ(v->models().front()->datum_name(), "C");
    EXPECT_EQ(m.geodetic_system_name(), "C");
    // The lookup matches exact names, so it succeeds only if the definition's ends were renamed.
    // It returns the transformation the definition already held.
    EXPECT_EQ(m.find_transformation("C", "B"), d->get_transformation());

    // The target side follows too.
    EXPECT_EQ(m.rename_geodetic_datum("B", "D"), 1);
    EXPECT_EQ(m.transformation_definition(0)->name(), "C to D");
    EXPECT_EQ(m.geodetic_system_name(), "C") << "B is not the main datum";
}

// A refusal has to come before the first change. If the datum were renamed and the clash noticed
// later, the list, the map and the definitions would disagree.
TEST_F(RenameTest, RefusedRenamesChangeNothing)
{
    struct Case {
        const char* what;
        std::string old_name;
        std::string new_name;
    };
    // The last row clashes although "b" and "B" differ, because datum names have to be unique
    // without regard to case.
    const Case cases[] = {
        {"empty new name", "A", ""},
        {"unknown old name", "X", "Y"},
        {"another datum's name in other case", "A", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m.rename_geodetic_datum(c.old_name, c.new_name), -1);
        EXPECT_EQ(m.geodetic_datum(0)->name(), "A");
        EXPECT_EQ(m.geodetic_datum(1)->name(), "B");
        EXPECT_EQ(m.transformation_definition(0)->name(), "A to B");
        // B is the telling name here. An entry lost from the map would give the main index 0
        // instead of 1, whereas a lost A would give 0 either way and go unnoticed.
        EXPECT_EQ(m.datum_index_by_name("B"), 1);
    }
    // The cast selects the overload that takes a pointer, as a bare nullptr does not say which one
    // is meant.
    EXPECT_EQ(m.rename_geodetic_datum(static_cast<geodetic_datum*>(nullptr), "Y"), -1);
    EXPECT_EQ(m.rename_main_datum("b"), -1);
    EXPECT_EQ(m.geodetic_system_name(), "A");

    // A datum whose name the map does not know (changed behind the manager's
    // back) is not renamed: the map would fall out of step with the list.
    geodetic_datum* b = m.geodetic_datum(1);
    // Setting the name on the datum itself bypasses the manager, so the map still holds "B" for
    // index 1 while the list says "Z".
    b->set_name("Z");
    EXPECT_EQ(m.rename_geodetic_datum(b, "Y"), -1);
    EXPECT_EQ(b->name(), "Z");
    EXPECT_EQ(m.datum_index_by_name("B"), 1);
    EXPECT_EQ(m.datum_index_by_name("Y"), 0) << "Y stays unknown: the main index";

    // Renaming a datum into its own name in other case is allowed.
    EXPECT_EQ(m.rename_geodetic_datum("A", "a"), 0);
    // The search for a clash ignores case and so meets the datum itself; that hit must not count
    // as another holder of the name. The main system takes over the new spelling.
    EXPECT_EQ(m.geodetic_system_name(), "a");
}

// Naming the geographic part is a rename of the main datum, so the datum in the list changes with
// it and no separate part name is kept beside it.
TEST_F(RenameTest, RenameMainDatumThroughTheGeographicPart)
{
    m.set_name(crs_part::geographic, "Main");
    EXPECT_EQ(m.geodetic_datum(0)->name(), "Main");
    EXPECT_EQ(m.name(crs_part::geographic, false), "Main");
    EXPECT_EQ(m.rename_main_datum("Main"), 0) << "the same name changes nothing";
}

// The projection holds an ellipsoid of its own, taken from the main datum. When that datum is
// replaced the ellipsoid has to follow, or coordinates would be projected on the old figure of the
// Earth.
TEST_F(RenameTest, ReplaceMainDatumMovesTheProjection)
{
    // The zone is set while A with International 1924 is still the main datum, so the Airy axes
    // found later can only come from the replacement.
    m.set_utm_zone(30, true);
    geodetic_datum osgb = Datum("OSGB36", predefined_ellipsoid_airy1830());
    EXPECT_EQ(m.replace_geodetic_datum("A", osgb), 0);
    EXPECT_EQ(m.geodetic_system_name(), "OSGB36");
    EXPECT_EQ(m.datum_index_by_name("OSGB36"), 0);
    EXPECT_EQ(m.transformation_definition(0)->name(), "OSGB36 to B");
    EXPECT_EQ(m.vertical_datum_by_index(0)->reference_datum_name(), "OSGB36");
    const map_projection* mp = m.map_projection();
    ASSERT_NE(mp, nullptr);
    EXPECT_DOUBLE_EQ(mp->ellipsoid().semi_major_axis(), predefined_ellipsoid_airy1830().semi_major_axis());
    EXPECT_DOUBLE_EQ(mp->ellipsoid().semi_minor_axis(), predefined_ellipsoid_airy1830().semi_minor_axis());
    // The scale factor is still that of UTM: the replacement exchanges the ellipsoid and keeps the
    // projection's parameters.
    EXPECT_DOUBLE_EQ(mp->scale_factor(), 0.9996);

    // OSGB36 now stands at index 0, so giving B the same name in other case would create two
    // datums the finders cannot tell apart.
    EXPECT_EQ(m.replace_geodetic_datum("B", Datum("osgb36")), -1) << "another datum holds the name";
    EXPECT_EQ(m.replace_geodetic_datum("unknown", Datum("X")), -1);
    // The overload by index returns that index. B is not the main datum, so its definition is
    // renamed but the geodetic system keeps its name.
    EXPECT_EQ(m.replace_geodetic_datum(1, Datum("E")), 1);
    EXPECT_EQ(m.transformation_definition(0)->name(), "OSGB36 to E");
    EXPECT_EQ(m.geodetic_system_name(), "OSGB36");
}

// ---- Definitions ----------------------------------------------------------------------------

TEST(CoordinateManagerDefinitions, AddFindAndReplace)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("A"));
    m.add_geodetic_datum(Datum("B"));
    // A definition from a datum to itself and one without a transformation are both refused with
    // -1, before anything is stored.
    EXPECT_EQ(m.add_transformation("A", "A", Shift(1)), -1);
    EXPECT_EQ(m.add_transformation("A", "B", std::unique_ptr<transformation>()), -1);
    EXPECT_EQ(m.add_transformation("A", "B", Shift(1)), 0);
    // The test keeps ownership of this object and passes a plain pointer. The manager therefore
    // has to store a clone, which the pointer comparison below confirms.
    const auto second = Shift(2);
    EXPECT_EQ(m.add_transformation("A", "B", second.get()), 0) << "the same pair replaces";
    EXPECT_EQ(m.definition_count(), 1u);
    EXPECT_EQ(ShiftOf(m.find_transformation("A", "B")), 2.0);
    EXPECT_NE(m.find_transformation("A", "B"), second.get()) << "a clone";
    EXPECT_EQ(m.find_transformation("B", "A"), nullptr) << "one direction";
    EXPECT_EQ(m.find_transformation_definition("a", "B"), nullptr) << "exact names";
    // The index lookup accepts the pair in either order, while find_transformation demands the
    // stored direction. An index found this way does not say which way the transformation runs.
    EXPECT_EQ(m.find_definition_index(1, 0), 0);
    EXPECT_EQ(m.find_definition_index(0, 1), 0);
    EXPECT_EQ(m.find_definition_index(-1, 1), -1);
    EXPECT_EQ(m.transformation_definition(-1), nullptr);
    EXPECT_EQ(m.transformation_definition(1), nullptr);

    EXPECT_EQ(m.add_transformation("B", "A", Shift(3)), 0) << "the reverse pair is found at the same index";
    // The reverse pair is kept beside the first one. The 0 returned above looks the same as the
    // answer for a replaced pair, so the count is what tells the two cases apart: it stays 1 after
    // a replacement and grows to 2 here.
    EXPECT_EQ(m.definition_count(), 2u);
}

// set_epoch goes through the definitions and answers how many it changed. Which epochs it writes
// depends on the mode of each transformation.
TEST(CoordinateManagerDefinitions, SetEpoch)
{
    const unit_of_measure metre = unit_of_measure::metre();
    const unit_of_measure arcsecond = unit_of_measure::arcsecond();
    const unit_of_measure ppm = unit_of_measure::part_per_million();
    // Mode and reference epoch are the two values that vary; the shift, rotation, scale and units
    // are the same in the three transformations built here, so differing results come from those
    // two.
    auto epoch_helmert = [&](int mode, double reference_epoch) {
        return std::make_unique<transformation_matrix_epoch>(mode, reference_epoch, vertex{1, 2, 3}, vertex{0, 0, 0},
                                                              0.0, metre, arcsecond, ppm, 1, 0);
    };
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("A"));
    for (const char* name : {"B", "C", "D", "E"})
        m.add_geodetic_datum(Datum(name));
    // Four cases: B in mode 1 and C in mode 3 can take an epoch, D has the reference epoch 0 and
    // is skipped, and E is a plain matrix without epochs.
    m.add_transformation("A", "B", epoch_helmert(1, 2010.0));
    m.add_transformation("A", "C", epoch_helmert(3, 2010.0));
    m.add_transformation("A", "D", epoch_helmert(1, 0.0));
    m.add_transformation("A", "E", Shift(1));
    // The cast gives null for a transformation without epochs, so this helper is meant for B, C
    // and D and not for E.
    auto epochs = [&](const char* target) {
        return dynamic_cast<transformation_matrix_epoch*>(m.find_transformation("A", target));
    };

    // The answer 2 counts B and C. D and E are passed over and not counted.
    EXPECT_EQ(m.set_epoch(2015.5), 2);
    EXPECT_EQ(epochs("B")->epoch_mode(), 1);
    EXPECT_EQ(epochs("B")->coordinate_epoch(), 2015.5);
    EXPECT_EQ(epochs("B")->epoch_of_use(), 2015.5);
    EXPECT_EQ(epochs("C")->epoch_mode(), 3);
    EXPECT_EQ(epochs("C")->reference_epoch(), 2015.5) << "time-specific: all three epochs";
    EXPECT_EQ(epochs("C")->epoch_of_use(), 2015.5);
    EXPECT_EQ(epochs("D")->epoch_mode(), 1) << "reference epoch 0 is left alone";
    EXPECT_EQ(epochs("D")->coordinate_epoch(), 0.0);

    // An epoch of 0 asks for the current date. B leaves mode 1 for mode 2, and the count is again
    // 2 because C's reference epoch is now 2015.5 and D's is still 0.
    EXPECT_EQ(m.set_epoch(0), 2);
    EXPECT_EQ(epochs("B")->epoch_mode(), 2);
    // The clock is read after set_epoch, so the year may turn between the two. The margin of 0.01
    // year, a little over three and a half days, covers that, and the upper bound leaves room for
    // a date at the end of the year.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    const double year = 1900 + utc.tm_year;
    EXPECT_GE(epochs("B")->epoch_of_use(), year - 0.01) << "the current date as a decimal year";
    EXPECT_LE(epochs("B")->epoch_of_use(), year + 1.01);
}

// ---- Vertical datums ------------------------------------------------------------------------

TEST(CoordinateManagerVertical, OneVerticalDatumPerReference)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("A"));
    m.add_geodetic_datum(Datum("B"));
    // The zone is set before the vertical datum is added so that there is a projection whose
    // length unit X can take.
    m.set_utm_zone(31, true);
    vertical_datum* x = m.add_vertical_datum("X", "A");
    // A second vertical datum on A is not created: the call hands back the first one, and the name
    // "Y" is dropped.
    EXPECT_EQ(m.add_vertical_datum("Y", "A"), x);
    EXPECT_EQ(x->name(), "X");
    EXPECT_EQ(x->unit().authority_code(), 9001) << "on the main datum: the projection's length unit";
    EXPECT_EQ(m.main_vertical_datum(), x);
    EXPECT_EQ(m.vertical_datum("unknown"), x) << "an unknown name is the main datum";
    // B is a known datum without a vertical datum, so the answer is null. The fallback to the main
    // datum applies to names the manager does not know.
    EXPECT_EQ(m.vertical_datum("B"), nullptr);
    EXPECT_EQ(m.vertical_models(), nullptr) << "no models yet";

    // This vertical datum is built outside the manager and knows its reference by name. Adding it
    // stores a datum whose reference index is resolved from "B" to 1.
    vertical_datum other("Other");
    other.set_reference_datum_name("B");
    other.add_fixed_offset(3.0, "B", 1);
    vertical_datum* stored = m.add_vertical_datum(other);
    EXPECT_EQ(stored->reference_datum_index(), 1);
    EXPECT_EQ(stored->name(), "Other");
    // The overloads by name and by index lead to the same models, here the one fixed offset of
    // 3.0.
    ASSERT_NE(m.vertical_models("B"), nullptr);
    EXPECT_EQ(m.vertical_models(1)->size(), 1u);
    EXPECT_EQ(m.vertical_datum_count(), 2u);
}

TEST(CoordinateManagerVertical, FixedOffsets)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("A"));
    const unit_of_measure foot = unit_of_measure::foot();

    EXPECT_EQ(m.add_fixed_offset("A", 0.0), nullptr) << "0 is refused";
    EXPECT_EQ(m.add_fixed_offset("A", 1e-17, foot), nullptr) << "below epsilon with a unit";
    EXPECT_EQ(m.add_fixed_offset("unknown", 1.0), nullptr) << "the model's datum must exist";
    // Setting and replacing need an existing vertical datum and answer false without one, whereas
    // a successful add_fixed_offset creates it.
    EXPECT_FALSE(m.set_fixed_offset("a", 1.0)) << "no vertical datum yet";
    EXPECT_FALSE(m.replace_fixed_offset("a", 1.0, 2.0));

    // Two offsets are stored on one datum in different units, 1.0 m and 10 ft. They stay separate
    // models and are added up when read.
    EXPECT_NE(m.add_fixed_offset("A", 1.0), nullptr);
    EXPECT_NE(m.add_fixed_offset("A", 10.0, foot), nullptr);
    EXPECT_NE(m.find_fixed_offset("A", 1.0), nullptr);
    EXPECT_NE(m.find_fixed_offset("A", 10.0, foot), nullptr);
    EXPECT_EQ(m.find_fixed_offset("A", 0.0), nullptr);
    EXPECT_EQ(m.find_fixed_offset("A", 1e-17, foot), nullptr);
    // 10 ft times 0.3048 is 3.048 m, so the sum is 4.048 m.
    EXPECT_DOUBLE_EQ(m.fixed_offset(-1, -1), 1.0 + 3.048) << "-1, -1: the sum on the main datum";
    // The arguments are the datum index, the model index and the unit of the answer. Model 1 is
    // the one given in feet, so it comes back as 10.
    EXPECT_DOUBLE_EQ(m.fixed_offset(0, 1, foot), 10.0);
    // A datum index outside the list gives 0.0, the same value as no offset at all, so the result
    // cannot serve as a check that the datum exists.
    EXPECT_EQ(m.fixed_offset(3, -1), 0.0);

    // Set and replace reach the vertical datum through the name in other case.
    EXPECT_TRUE(m.replace_fixed_offset("a", 1.0, 2.0));
    // The replacement touched the offset equal to 1.0 and left the one in feet alone: 2.0 + 3.048
    // = 5.048.
    EXPECT_DOUBLE_EQ(m.fixed_offset(-1, -1), 2.0 + 3.048);
    EXPECT_TRUE(m.set_fixed_offset("a", 5.0));
    // Setting, unlike replacing, puts one offset in place of those present. Had the 10 ft stayed,
    // the sum would be 8.048.
    EXPECT_DOUBLE_EQ(m.fixed_offset(-1, -1), 5.0);
    EXPECT_TRUE(m.set_fixed_offset("a", 2.0, foot));
    EXPECT_DOUBLE_EQ(m.fixed_offset(-1, -1, foot), 2.0);
    EXPECT_TRUE(m.replace_fixed_offset("a", 2.0, 4.0, foot));
    EXPECT_DOUBLE_EQ(m.fixed_offset(-1, -1, foot), 4.0);

    EXPECT_TRUE(m.set_fixed_offset("a", 0.0)) << "the plain set answers true for 0";
    EXPECT_TRUE(m.replace_fixed_offset("a", 0.0, 0.0)) << "and the plain replace for an old value of 0";
}

TEST(CoordinateManagerVertical, GeoidModelsByNameAndCode)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("A"));
    m.add_geodetic_datum(predefined_datum_wgs84());
    const zav_test::test_geoid g = zav_test::named_geoid("EGM", 1);
    // The first name is the datum the vertical datum belongs to, the second the datum the geoid
    // model refers to. A null geoid and an unknown model datum are both refused.
    EXPECT_EQ(m.add_geoid_model("A", static_cast<const geoid*>(nullptr), "A", 1), nullptr);
    EXPECT_EQ(m.add_geoid_model("A", &g, "unknown", 1), nullptr);
    vertical_model* by_name = m.add_geoid_model("A", &g, "WGS 84", 1);
    ASSERT_NE(by_name, nullptr);
    EXPECT_EQ(by_name->datum_index(), 1);
    EXPECT_EQ(m.find_geoid_model("A", &g, "wgs 84"), by_name);
    EXPECT_EQ(m.find_geoid_model("A", &g, -2), by_name) << "the WGS 84 code";
    EXPECT_EQ(m.find_geoid_model("A", static_cast<const geoid*>(nullptr), -2), nullptr);
    // Code -2 resolves to index 1, the datum named in the first call, so this is a duplicate. The
    // answer is null, not the model already stored.
    EXPECT_EQ(m.add_geoid_model("A", &g, -2, 1), nullptr) << "the same model twice";
    ASSERT_NE(m.vertical_models(), nullptr);
    EXPECT_EQ(m.vertical_models()->size(), 1u);
}

// ---- UTM and the main datum's getters ----------------------------------------------------------

TEST(CoordinateManagerUtm, Zones)
{
    struct Case {
        int zone;
        bool north;
        const char* name;
        int code;
        double central_meridian_degrees;
        double false_northing;
    };
    // The central meridian is 6 times the zone less 183 degrees: 31 gives 3 and 1 gives -177. The
    // code is 16000 plus the zone in the north and 16100 plus the zone in the south. Zone 61 still
    // gets a name and a code, but its meridian is 0 and not 183.
    const Case cases[] = {
        {31, true, "UTM zone 31N", 16031, 3.0, 0.0},
        {31, false, "UTM zone 31S", 16131, 3.0, 10000000.0},
        {1, true, "UTM zone 1N", 16001, -177.0, 0.0},
        {61, true, "UTM zone 61N", 16061, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinate_manager m;
        m.add_main_geodetic_datum(Datum("ED50"));
        const map_projection* mp = m.set_utm_zone(c.zone, c.north);
        ASSERT_NE(mp, nullptr);
        EXPECT_EQ(mp, m.map_projection());
        const authorized_status_item& item = *mp;
        EXPECT_EQ(item.name(), c.name);
        EXPECT_EQ(item.authority_name(), "EPSG");
        EXPECT_EQ(item.authority_code(), c.code);
        EXPECT_DOUBLE_EQ(mp->scale_factor(), 0.9996);
        // The projection keeps angles in radians. The small tolerance allows for the rounding in
        // the way to degrees and back.
        EXPECT_NEAR(mp->natural_origin().x * 180.0 / M_PI, c.central_meridian_degrees, 1e-12);
        EXPECT_EQ(mp->natural_origin().y, 0.0);
        EXPECT_EQ(mp->false_origin().x, 500000.0);
        EXPECT_EQ(mp->false_origin().y, c.false_northing);
        EXPECT_EQ(mp->length_unit().authority_code(), 9001);
        EXPECT_EQ(mp->angle_unit().authority_code(), 9102);
        EXPECT_EQ(mp->scale_unit().authority_code(), 9202);
        // The ellipsoid is not part of the zone but comes from the main datum, which is why a zone
        // cannot be set without one.
        EXPECT_DOUBLE_EQ(mp->ellipsoid().semi_major_axis(), predefined_ellipsoid_international1924().semi_major_axis());
    }
}

TEST(CoordinateManagerUtm, WithoutADatumNothingChanges)
{
    coordinate_manager m;
    EXPECT_EQ(m.set_utm_zone(31, true), nullptr);
    // The horizontal name serves as a probe: clear_projection empties it, so finding it kept shows
    // that the call returned before touching the set.
    m.set_name(crs_part::horizontal, "kept");
    EXPECT_EQ(m.set_utm_zone(31, true), nullptr);
    EXPECT_EQ(m.name(crs_part::horizontal, false), "kept") << "no clear_projection";
}

// Projection and engineering datum belong to the main datum. A known datum other than the main one
// gets null, while a name missing from the map is taken as the main datum.
TEST(CoordinateManagerUtm, GettersAnswerForTheMainDatumOnly)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("A"));
    m.add_geodetic_datum(Datum("B"));
    const map_projection* mp = m.set_utm_zone(31, true);
    m.set_engineering_datum(engineering_datum("Site"));
    EXPECT_EQ(m.map_projection("unknown"), mp) << "a name not in the map is the main datum";
    EXPECT_EQ(m.map_projection("A"), mp);
    EXPECT_EQ(m.map_projection("B"), nullptr);
    EXPECT_EQ(m.map_projection("a"), mp) << "an unknown spelling falls back to the main datum too";
    EXPECT_EQ(m.map_projection(0), mp);
    EXPECT_EQ(m.map_projection(1), nullptr);
    EXPECT_EQ(m.projection(1), nullptr);
    EXPECT_EQ(m.projection(0), m.projection());
    EXPECT_EQ(m.engineering_datum(1), nullptr);
    EXPECT_EQ(m.engineering_datum("A")->name(), "Site");
    EXPECT_EQ(m.shift_grid(0), nullptr) << "no shift grid";
    EXPECT_EQ(m.engineering_grid("A"), nullptr) << "no grid";
}

// ---- Model files registered while preparing -----------------------------------------------------

TEST(CoordinateManagerUsedFiles, PrepareRegistersGridAndGeoidFilesInOrder)
{
    zav_test::TempFolder folder;
    // The x file of the projection's correction exists and the y file does not, which gives one
    // file found and one missing within the same grid.
    folder.Write("proj_x.las", "x");
    std::string grid_folder = folder.str() + "/";
    // The shared grids may be absent on a machine. The folder then stays the temporary one, the
    // NTv2 file is not found there, and the expected report below changes to match.
    const auto grids = Zav::geo2::test::shared_data_path("grids");
    if (grids)
        grid_folder = grids->generic_string() + "/";
    settings::set_locations({});
    // The directories are settings shared by the whole process, not part of one manager, so they
    // are set before preparing and emptied at the end of the test.
    settings::set_directories({{1, folder.str() + "/"}, {2, grid_folder}});

    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("NAD27", predefined_ellipsoid_clarke1866()));
    m.add_geodetic_datum(Datum("NAD83", predefined_ellipsoid_grs1980()));
    shift_grid ntv2;
    ntv2.set_x_file("ntv2_0_downsampled.gsb");
    const transformation_grid t(grid_variant_ntv2, &ntv2);
    ASSERT_EQ(m.add_transformation("NAD27", "NAD83", &t), 0);
    m.set_utm_zone(14, true);
    shift_grid correction;
    correction.set_x_file("proj_x.las");
    correction.set_y_file("proj_y.los");
    m.set_shift_grid(correction);
    zav_test::test_geoid g = zav_test::named_geoid("Geoid", 1);
    g.set_file_name("g.gtx");
    ASSERT_NE(m.add_geoid_model("NAD27", &g, "NAD27", 1), nullptr);

    m.prepare();
    EXPECT_TRUE(m.is_ready());
    const used_file_registry files = m.used_files();
    // Fatal on failure, because the loop below reads entries 0 to 3 by position.
    ASSERT_EQ(files.size(), 4u);
    const std::string kinds[] = {"ntv2_0_downsampled.gsb", "proj_x.las", "proj_y.los", "g.gtx"};
    // Files are registered in the order of the steps: the definition's grid, the correction's x
    // and y files, then the geoid. Both the NTv2 file and the x file are kind 1, the y file is 2
    // and the geoid is 3.
    const int expected_kind[] = {1, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kinds[i]);
        const used_file& f = files.entries()[static_cast<std::size_t>(i)];
        EXPECT_EQ(f.kind, expected_kind[i]);
        EXPECT_NE(f.path.find(kinds[i]), std::string::npos);
    }
    EXPECT_EQ(files.entries()[1].status, used_file::kFound);
    EXPECT_EQ(files.entries()[1].path, folder.str() + "/proj_x.las");
    EXPECT_EQ(files.entries()[2].status, used_file::kNotFound);
    const std::string grid_missing = grids ? "" : "ntv2_0_downsampled.gsb not found. ";
    // The report lists the missing files in the order they were registered. The x file was found
    // and therefore does not appear.
    EXPECT_EQ(files.report(), grid_missing + "proj_y.los not found. g.gtx not found. ");
    EXPECT_TRUE(files.horizontal_file_missing()) << "the projection's y file";
    EXPECT_TRUE(files.height_file_missing());
    settings::set_directories({});
}

TEST(CoordinateManagerUsedFiles, GeoidFilesOfTheGeoidKindsOnly)
{
    // With no locations or directories set, the geoid files cannot be found, so those registered
    // show up in the report.
    settings::set_locations({});
    settings::set_directories({});
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("A"));
    for (const int kind : {1, 11, 12}) {
        zav_test::test_geoid g = zav_test::named_geoid("Geoid " + std::to_string(kind), kind);
        g.set_file_name("k" + std::to_string(kind) + ".gtx");
        ASSERT_NE(m.add_geoid_model("A", &g, "A", kind), nullptr) << kind;
    }
    // It is added under kind 11 like one of the geoids above, so the empty file path is the one
    // thing that keeps it out of the list.
    zav_test::test_geoid unnamed = zav_test::named_geoid("No file", 99);
    ASSERT_NE(m.add_geoid_model("A", &unnamed, "A", 11), nullptr);
    ASSERT_NE(m.add_fixed_offset("A", 1.0), nullptr);
    // Called directly, without prepare, so that no other step can add files to the report.
    m.register_geoid_files();
    EXPECT_EQ(m.used_files().report(), "k1.gtx not found. k11.gtx not found. k12.gtx not found. ")
        << "an empty file path and the fixed offset register nothing";
    // A missing geoid file counts against heights and leaves the horizontal side untouched.
    EXPECT_FALSE(m.used_files().horizontal_file_missing());
    EXPECT_TRUE(m.used_files().height_file_missing());
}

}  // namespace
