// Tests of the coordinate manager's life cycle and parts: names and
// authorities by part with their fallbacks, prepare (main datum, failing
// steps, default units), clear, copies and assignment, and one manager shared
// by two threads.
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/meridian_catalogue.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/local_grid.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "tests/geo2/crs/coordinate_manager_test_helpers.h"

namespace {

using namespace Zav::geo2;

using Zav::geo2::test::Datum;

// Builds a datum with an EPSG code. The qualified call runs the setter of geodetic_item itself,
// and the code given here is what the tests later read as the authority of the geographic part.
geodetic_datum DatumWithCode(const std::string& name, int code)
{
    geodetic_datum d = Datum(name);
    d.geodetic_item::set_authority(authority("EPSG", code));
    return d;
}

using Zav::geo2::test::Shift;

// ---- Names and authorities by part ------------------------------------------------------

// A set where every part has its own name and authority.
class PartsTest : public ::testing::Test {
protected:
    // Names and codes the geographic part and the set as a whole. The parts between them are left
    // for the tests to fill, so each test decides which fallbacks can be reached.
    void SetUp() override
    {
        m.add_main_geodetic_datum(DatumWithCode("ED50", 4230));
        m.set_name(crs_part::all, "Survey");
        m.set_authority(crs_part::all, "ZAV", 7);
    }
    coordinate_manager m;
};

TEST_F(PartsTest, OwnNamesAndAuthorities)
{
    // The horizontal name is given after the projection and the engineering datum, because
    // clearing either of those empties it. The vertical datum likewise comes before its name,
    // which has nowhere to go without one.
    m.set_utm_zone(31, true);
    m.set_name(crs_part::projected, "ED50 / UTM zone 31N");
    m.set_authority(crs_part::projected, "EPSG", 23031);
    m.set_engineering_datum(engineering_datum("Site"));
    // This overload takes the code as text; it is read back as the number 12 below.
    m.set_authority(crs_part::engineering, "ZAV", "12");
    m.set_name(crs_part::horizontal, "Site grid");
    m.set_authority(crs_part::horizontal, "ZAV", 13);
    m.add_vertical_datum("MSL", "ED50");
    m.set_name(crs_part::vertical, "MSL height");
    m.set_authority(crs_part::vertical, "EPSG", 5714);

    struct Case {
        crs_part part;
        const char* name;
        int code;
    };
    const Case cases[] = {
        {crs_part::geographic, "ED50", 4230},    {crs_part::projected, "ED50 / UTM zone 31N", 23031},
        {crs_part::engineering, "Site", 12},     {crs_part::horizontal, "Site grid", 13},
        {crs_part::vertical, "MSL height", 5714}, {crs_part::all, "Survey", 7},
        {static_cast<crs_part>(7), "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.part));
        // Both settings must give the same answer, since a fallback may fill an empty name or code
        // but must not hide one the part has. The unknown part 7 gives an empty name and -1 either
        // way.
        for (const bool fallback : {false, true}) {
            EXPECT_EQ(m.name(c.part, fallback), c.name);
            EXPECT_EQ(m.authority(c.part, fallback).code(), c.code);
        }
    }
    std::string text;
    std::string code;
    EXPECT_TRUE(m.authority(crs_part::vertical, text, code, false));
    EXPECT_EQ(text, "EPSG");
    EXPECT_EQ(code, "5714");
    int number = 0;
    // For an unknown part the call answers false and still writes its output: the 0 set above
    // becomes -1.
    EXPECT_FALSE(m.authority(static_cast<crs_part>(7), text, number, true));
    EXPECT_EQ(number, -1);
}

TEST_F(PartsTest, FallbacksWhenPartsAreUnnamed)
{
    // Only a named projection definition: part 12 falls back to it.
    projection p("Projection definition");
    p.geodetic_item::set_authority(authority("EPSG", 16031));
    // The projection definition is set without a map projection, so nothing else can supply the
    // horizontal name.
    m.set_projection(p);
    EXPECT_EQ(m.name(crs_part::horizontal, true), "Projection definition");
    EXPECT_EQ(m.name(crs_part::horizontal, false), "");
    EXPECT_EQ(m.authority(crs_part::horizontal, true).code(), 16031);
    EXPECT_EQ(m.authority(crs_part::horizontal, false).code(), -1);

    // Without a vertical datum part 32 gives the geodetic system.
    EXPECT_EQ(m.name(crs_part::vertical, true), "ED50");
    EXPECT_EQ(m.name(crs_part::vertical, false), "");
    EXPECT_EQ(m.authority(crs_part::vertical, true).code(), 4230);
    m.set_name(crs_part::vertical, "ignored");
    m.set_authority(crs_part::vertical, "EPSG", 1);
    EXPECT_EQ(m.vertical_datum_count(), 0u) << "the setters of 32 need a vertical datum";

    // An unnamed projection definition falls back to the map projection.
    m.set_utm_zone(31, true);
    // Setting the zone also ended the earlier definition's name, otherwise "Projection definition"
    // would come first here.
    EXPECT_EQ(m.name(crs_part::projected, true), "UTM zone 31N");
    EXPECT_EQ(m.name(crs_part::projected, false), "");
    // The earlier definition carried 16031 as well, so the code alone would not show where the
    // answer comes from; the name two lines up does.
    EXPECT_EQ(m.authority(crs_part::projected, true).code(), 16031);
    EXPECT_EQ(m.name(crs_part::horizontal, true), "UTM zone 31N") << "the map projection comes last";

    // The engineering datum comes before the projection.
    engineering_datum e;
    // The datum's own name is empty, so "Pier" can only come from naming the engineering part. The
    // UTM projection is still set, which makes this a test of precedence.
    e.set_name("");
    m.set_engineering_datum(e);
    m.set_name(crs_part::engineering, "Pier");
    EXPECT_EQ(m.name(crs_part::horizontal, true), "Pier");

    // Unknown codes are ignored by the setters.
    m.set_name(static_cast<crs_part>(7), "X");
    m.set_authority(static_cast<crs_part>(7), "X", 1);
    EXPECT_EQ(m.name(crs_part::all, false), "Survey");
}

TEST_F(PartsTest, ClearingProjectionOrEngineeringResetsHorizontalSystem)
{
    // Name and authority are set again in each pass because the first clearing already emptied
    // them.
    for (const bool projection : {true, false}) {
        m.set_name(crs_part::horizontal, "H");
        m.set_authority(crs_part::horizontal, "EPSG", 3);
        projection ? m.clear_projection() : m.clear_engineering();
        EXPECT_EQ(m.name(crs_part::horizontal, false), "");
        EXPECT_EQ(m.authority(crs_part::horizontal, false).code(), -1);
    }
}

// ---- prepare -------------------------------------------------------------------------------

TEST(CoordinateManagerPrepare, EmptyManagerStaysUnprepared)
{
    // With no datum in the list there is nothing to prepare. The manager stays not ready, and the
    // selected name is kept as given, so a datum of that name could still be added later.
    coordinate_manager m;
    m.select_main_datum("nothing");
    m.prepare();
    EXPECT_FALSE(m.is_ready());
    EXPECT_EQ(m.lookup_main_datum_index(), -1);
    EXPECT_EQ(m.geodetic_system_name(), "nothing");
}

// When no main datum was chosen, prepare takes the first in the list and copies its name and
// authority to the geodetic system.
TEST(CoordinateManagerPrepare, FirstDatumBecomesMain)
{
    coordinate_manager m;
    m.add_geodetic_datum(DatumWithCode("ED50", 4230));
    m.add_geodetic_datum(DatumWithCode("WGS 84", 4326));
    m.prepare();
    EXPECT_TRUE(m.is_ready());
    EXPECT_EQ(m.main_datum_index(), 0);
    EXPECT_EQ(m.geodetic_system_name(), "ED50");
    EXPECT_EQ(m.geodetic_system_authority().code(), 4230);
    EXPECT_EQ(m.geodetic_system_authority().name(), "EPSG");

    // Once prepared it does not resolve again.
    m.select_main_datum("WGS 84");
    m.prepare();
    // Index 1 follows from the name selected after preparing. The rule of the first datum would
    // have given 0 again.
    EXPECT_EQ(m.main_datum_index(), 1);
}

TEST(CoordinateManagerPrepare, FailingStepClearsReadyAndLaterStepsRun)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("A"));
    m.add_geodetic_datum(Datum("B"));
    // The definition is accepted although "Nowhere" is not in the list. Its names are matched to
    // datums in prepare, and that is the step that fails.
    transformation_definition absent;
    absent.set_datum_names("A", "Nowhere");
    absent.set_transformation(Shift(1));
    m.add_transformation_definition(absent);
    // Added before its reference datum: only prepare resolves its index.
    m.add_vertical_datum("MSL", "C");
    // C arrives as the third datum, so the vertical datum's reference has to resolve to index 2.
    m.add_geodetic_datum(Datum("C"));
    m.set_utm_zone(31, true);
    m.prepare();
    EXPECT_FALSE(m.is_ready());
    // Fatal on failure, because the next line follows the pointer. One bad definition must not
    // keep the remaining steps from running, though it does keep the manager from being ready.
    ASSERT_NE(m.vertical_datum("C"), nullptr) << "the vertical datums were still resolved";
    EXPECT_EQ(m.vertical_datum("C")->reference_datum_index(), 2);
    EXPECT_EQ(m.length_unit().authority_code(), 9001) << "the units were still defaulted";
}

TEST(CoordinateManagerPrepare, DefaultUnits)
{
    // A metre built by hand has a name but no code. The expected -1 in the first row shows that it
    // was kept and not exchanged for the predefined metre with code 9001.
    unit_of_measure named_metre(1.0, unit_of_measure::length);
    named_metre.set_name("metre");
    struct Case {
        const char* what;
        unit_of_measure given;
        std::string name;
        double factor;
        int code;
    };
    // A unit counts as given when it has a usable factor, even without a name, as 0.3048 shows.
    // The default applies to the undefined unit alone.
    const Case cases[] = {
        {"a named metre of factor 1 is kept", named_metre, "metre", 1.0, -1},
        {"an unnamed 0.3048 is kept", unit_of_measure(0.3048), "", 0.3048, -1},
        {"an undefined unit takes the projection's metre", unit_of_measure(), unit_of_measure::metre().name(), 1.0,
         9001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        coordinate_manager m;
        m.add_main_geodetic_datum(Datum("ED50"));
        m.set_utm_zone(31, true);
        m.set_length_unit(c.given);
        m.prepare();
        EXPECT_EQ(m.length_unit().name(), c.name);
        EXPECT_EQ(m.length_unit().factor(), c.factor);
        EXPECT_EQ(m.length_unit().authority_code(), c.code);
        EXPECT_EQ(m.angle_unit().authority_code(), 9102) << "the angle unit comes from the main datum";
        EXPECT_EQ(m.angle_unit().type(), unit_of_measure::angle);
    }
}

// Where prepare leaves an unnamed unit as it is, resolved_length_unit answers a complete one with
// type and name. It needs neither a datum nor a call to prepare.
TEST(CoordinateManagerPrepare, ResolvedLengthUnitCompletesAnUnnamedUnit)
{
    coordinate_manager m;
    m.set_length_unit(unit_of_measure(0.3048));
    const unit_of_measure resolved = m.resolved_length_unit();
    EXPECT_EQ(resolved.type(), unit_of_measure::length);
    EXPECT_DOUBLE_EQ(resolved.factor(), 0.3048);
    EXPECT_FALSE(resolved.name().empty());
}

// ---- clear, copies and assignment --------------------------------------------------------------

coordinate_manager FilledManager()
{
    // Gives the parts values that differ from the defaults, so a member forgotten in a copy or in
    // clear shows up. The manager is returned unprepared, and the datums are added before the
    // definition and the offset that name them.
    coordinate_manager m;
    m.set_name(crs_part::all, "Survey");
    m.set_alias("S");
    m.set_authority(crs_part::all, "ZAV", 9);
    m.add_main_geodetic_datum(DatumWithCode("ED50", 4230));
    m.add_geodetic_datum(DatumWithCode("WGS 84", 4326));
    m.add_transformation("ED50", "WGS 84", Shift(-87));
    m.add_fixed_offset("ED50", 1.5);
    m.set_utm_zone(31, true);
    shift_grid grid;
    // The file does not exist, so it turns up in the report of missing files once a manager is
    // prepared.
    grid.set_x_file("absent_x.las");
    m.set_shift_grid(grid);
    engineering_datum e("Site");
    // The engineering datum takes ownership of the grid. A copy has to make a grid of its own, not
    // share this one.
    e.set_engineering_grid(std::make_unique<engineering_grid>());
    m.set_engineering_datum(e);
    m.set_name(crs_part::horizontal, "Site grid");
    unit_of_measure foot = unit_of_measure::foot();
    m.set_length_unit(foot);
    m.set_angle_unit(unit_of_measure::grad());
    // The two policies get different modes, so a copy that mixed them up would be noticed.
    m.set_result_policy_mode(error_policy::kThrow);
    m.set_input_policy_mode(error_policy::kQuietNaN);
    m.input_policy().set_message_text("input message");
    m.set_wgs84_match(12);
    return m;
}

TEST(CoordinateManagerCopy, CopyKeepsTheSetAndPrepares)
{
    // The original lives on the heap so that the test can destroy it halfway and go on using the
    // copy.
    auto original = std::make_unique<coordinate_manager>(FilledManager());
    coordinate_manager c(*original);
    EXPECT_EQ(c.name(crs_part::all, false), "Survey");
    EXPECT_EQ(c.alias(), "S");
    EXPECT_EQ(c.authority(crs_part::all, false).code(), 9);
    EXPECT_EQ(c.length_unit().authority_code(), unit_of_measure::foot().authority_code());
    EXPECT_EQ(c.angle_unit().authority_code(), unit_of_measure::grad().authority_code());
    EXPECT_EQ(c.result_policy().mode(), error_policy::kThrow);
    EXPECT_EQ(c.input_policy().mode(), error_policy::kQuietNaN);
    EXPECT_EQ(c.input_policy().message(), "input message");
    EXPECT_EQ(c.wgs84_match(), 12);
    EXPECT_EQ(c.name(crs_part::horizontal, false), "Site grid");
    EXPECT_EQ(c.datum_count(), 2u);
    EXPECT_EQ(c.definition_count(), 1u);
    EXPECT_EQ(c.vertical_datum_count(), 1u);
    // FilledManager does not call prepare, so being ready is the work of the copy constructor.
    EXPECT_TRUE(c.is_ready());
    EXPECT_EQ(c.main_datum_index(), 0);
    EXPECT_EQ(c.geodetic_system_name(), "ED50");

    // The parts are clones: they outlive the original.
    const map_projection* mp = c.map_projection();
    ASSERT_NE(mp, nullptr);
    EXPECT_NE(mp, original->map_projection());
    ASSERT_NE(c.engineering_grid(), nullptr);
    EXPECT_NE(c.engineering_grid(), original->engineering_grid());
    // From here on a part still shared with the original would be read after it was freed, which
    // the address sanitizer reports.
    original.reset();
    EXPECT_DOUBLE_EQ(mp->scale_factor(), 0.9996);
    ASSERT_NE(c.shift_grid(), nullptr);
    EXPECT_EQ(c.shift_grid()->x_file(), "absent_x.las");
    EXPECT_EQ(c.engineering_grid()->name(), "Engineering Grid");
    EXPECT_DOUBLE_EQ(c.fixed_offset(-1, -1), 1.5);
    // The copy's own prepare registered the file, as the original was not prepared.
    EXPECT_EQ(c.used_files().report(), "absent_x.las not found. ");
}

TEST(CoordinateManagerCopy, CopyStartsWithFreshIndexes)
{
    coordinate_manager m;
    m.add_geodetic_datum(Datum("A"));
    // The main datum is deliberately the second one. If the copy lost the system name, the rule of
    // the first datum would give 0 instead of 1.
    m.add_main_geodetic_datum(Datum("B"));
    ASSERT_EQ(m.main_datum_index(), 1);
    coordinate_manager c(m);
    EXPECT_EQ(c.main_datum_index(), 1) << "found anew from the geodetic system name";
    EXPECT_EQ(c.datum_index_by_name("A"), 0);
}

TEST(CoordinateManagerCopy, AssignmentDropsTheTargetsOwnSet)
{
    coordinate_manager target;
    target.add_main_geodetic_datum(Datum("Own"));
    // Vertical datums refer to datums by name, so one left over in the target would point to a
    // datum that is gone.
    target.add_vertical_datum("Own MSL", "Own");
    target.set_name(crs_part::all, "Target");
    const coordinate_manager source = FilledManager();
    target = source;
    EXPECT_EQ(target.datum_count(), 2u);
    EXPECT_EQ(target.find_datum_index("Own"), -1);
    EXPECT_EQ(target.vertical_datum_count(), 1u);
    EXPECT_EQ(target.name(crs_part::all, false), "Survey");
    // Assigning through a reference makes both sides the same object. An assignment that empties
    // its target before reading the source would lose the whole set here.
    const coordinate_manager& same = target;
    target = same;
    EXPECT_EQ(target.datum_count(), 2u) << "self-assignment changes nothing";
}

TEST(CoordinateManagerCopy, MoveCopiesAndTheSourceKeepsItsObjects)
{
    // The source is read again after the move. That works because the manager has no cheaper move:
    // the call copies and leaves the source's projection at the same address.
    coordinate_manager source = FilledManager();
    const map_projection* before = source.map_projection();
    coordinate_manager moved(std::move(source));
    EXPECT_EQ(source.map_projection(), before) << "a move falls back to the copy";
    EXPECT_EQ(source.datum_count(), 2u);
    EXPECT_NE(moved.map_projection(), before);
    EXPECT_EQ(moved.datum_count(), 2u);
}

TEST(CoordinateManagerCopy, CopyKeepsOnlyTheFirstOfDatumsNamedAlike)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("A"));
    m.add_geodetic_datum(Datum("B"));
    // A datum renamed behind the manager's back to a name already held.
    m.geodetic_datum(1)->set_name("a");
    // The copy holds to the rule that names differing in case alone cannot stand side by side, so
    // "a" is dropped and index 0 stays with "A".
    const coordinate_manager c(m);
    EXPECT_EQ(c.datum_count(), 1u);
}

TEST(CoordinateManagerClear, ClearKeepsOnlyTheSetsOwnNames)
{
    coordinate_manager m = FilledManager();
    // Preparing first fills the ready flag, the main index and the list of used files, so that
    // clear has something to reset in each of them.
    m.prepare();
    m.clear();
    EXPECT_FALSE(m.is_ready());
    EXPECT_EQ(m.datum_count(), 0u);
    EXPECT_EQ(m.definition_count(), 0u);
    EXPECT_EQ(m.vertical_datum_count(), 0u);
    EXPECT_EQ(m.map_projection(), nullptr);
    EXPECT_EQ(m.engineering_grid(), nullptr);
    EXPECT_EQ(m.geodetic_system_name(), "");
    EXPECT_EQ(m.lookup_main_datum_index(), -1);
    // FilledManager set 12; -1 is the value for no match.
    EXPECT_EQ(m.wgs84_match(), -1);
    EXPECT_EQ(m.name(crs_part::horizontal, false), "");
    EXPECT_EQ(m.length_unit().name(), "");
    EXPECT_EQ(m.result_policy().mode(), error_policy::kNotSet);
    EXPECT_EQ(m.input_policy().message(), "");
    EXPECT_EQ(m.used_files().size(), 0u);
    // Name and authority of the set as a whole survive, while the names of its parts go with the
    // parts.
    EXPECT_EQ(m.name(crs_part::all, false), "Survey");
    EXPECT_EQ(m.authority(crs_part::all, false).code(), 9);
}

// ---- Threads ---------------------------------------------------------------------------------

// One thread renames, adds and prepares while another reads names, finds
// datums and copies; run under the sanitizers (and by hand under TSan).
TEST(CoordinateManagerThreads, WriterAndReaderShareAManager)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("Main"));
    // Main and Other keep the indexes 0 and 1 throughout, because new datums are added behind
    // them. The reader can therefore ask for index 1 at any moment.
    m.add_geodetic_datum(Datum("Other"));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) {
            // Even rounds turn Other into Renamed and odd rounds turn it back, so the old name
            // given is the one currently held.
            m.rename_geodetic_datum(i % 2 == 0 ? "Other" : "Renamed", i % 2 == 0 ? "Renamed" : "Other");
            m.add_geodetic_datum(Datum("D" + std::to_string(i)));
            m.add_fixed_offset("Main", 1.0 + i);
            m.prepare();
        }
        done = true;
    });
    int copies = 0;
    // The second condition makes sure of at least one pass even when the writer finishes before
    // the reader starts.
    while (!done || copies == 0) {
        const std::string other = m.datum_name_by_index(1);
        // Either name is right, depending on the moment. Any other text would mean the name was
        // read in the middle of a rename. The loop uses EXPECT and not ASSERT, since returning
        // with the thread still running would end the program.
        EXPECT_TRUE(other == "Other" || other == "Renamed") << other;
        EXPECT_EQ(m.name(crs_part::geographic, true), "Main");
        EXPECT_EQ(m.find_datum_index("main"), 0);
        // The copy has to see a consistent set while the writer changes it. The number of added
        // datums varies, but the first two must be there.
        const coordinate_manager c(m);
        EXPECT_GE(c.datum_count(), 2u);
        ++copies;
    }
    writer.join();
    // Read after the join, when the writer is done: 2 datums from the start and 200 added in the
    // loop. The renames leave the count alone.
    EXPECT_EQ(m.datum_count(), 202u);
}

}  // namespace
