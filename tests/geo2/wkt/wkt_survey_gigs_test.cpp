// GIGS survey sets through WKT: the managers built from the GIGS 3200 object
// files for 5203 (position vector), 5205 (Molodensky-Badekas), 5208
// (longitude rotation) and 5210 (vertical offset) are written in set form,
// read into fresh managers, and must still pass the rows of their output
// files within the header tolerances. Read in place; skipped when absent.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/wkt/wkt_writer.h"
#include "geo2/engine/operations/transformation.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/support/gigs_objects.h"
#include "tests/geo2/support/ground_distance.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::kDeg;

// The set written in set form and read back into a fresh, built manager.
std::optional<coordinate_manager> through_wkt(coordinate_manager& m)
{
    // Writer mode 0 is the plain form, the one the CRS writer tests use for texts without UNIT
    // nodes on ellipsoids and parameters.
    wkt_writer writer(0);
    const std::string text = writer.survey_crs_to_string(m, false);
    // ADD_FAILURE and an empty optional stand in for ASSERT_*, which returns void and so cannot be
    // used in a function with a result. The calling test stops at its own ASSERT_TRUE on the
    // optional.
    if (text.empty()) {
        ADD_FAILURE() << "nothing written";
        return std::nullopt;
    }
    coordinate_manager read;
    wkt_reader reader;
    // The square brackets around the text make the set form that the reader is given. The text is
    // printed with the reader's message, because a failed reading can seldom be understood without
    // it.
    if (!reader.create_survey_crs(wkt_object("[" + text + "]"), read, true)) {
        ADD_FAILURE() << reader.message() << "\n" << text;
        return std::nullopt;
    }
    return read;
}

// Finds a header tolerance whose label differs between the output files. For "Geographic
// Tolerance" it tries that key, then "Horizontal Geographic Tolerance", then the same with a
// trailing blank. The first label present wins, and the result is empty when none is.
std::optional<test::gigs_tolerance> tolerance(const test::gigs_file& file, const std::string& key)
{
    for (const std::string& k : {key, "Horizontal " + key, "Horizontal " + key + " "})
        if (auto t = file.tolerance(k))
            return t;
    return std::nullopt;
}

// One output file and how to read it: the stem finds the file, the transformation code picks the
// GIGS objects, and heights decides both the column layout and whether the up difference is
// checked.
struct gigs_helmert_case {
    const char* stem;
    int transformation;
    bool heights;  // geographic 3D ends (else 2D)
};

// GoogleTest prints parameters through this operator. Without it a failure would show the struct
// as raw bytes instead of the file stem.
std::ostream& operator<<(std::ostream& os, const gigs_helmert_case& c) { return os << c.stem; }

class WktSurveyGigsHelmert : public ::testing::TestWithParam<gigs_helmert_case> {};

// The manager built from the object files serves just to produce the text. The conversions below
// run on the manager read back, so a value lost or rounded too far in the text shows up as a row
// outside its tolerance.
TEST_P(WktSurveyGigsHelmert, RowsWithinTheFileTolerances)
{
    const gigs_helmert_case& c = GetParam();
    const auto path = test::find_gigs_file(c.stem);
    if (!path)
        GTEST_SKIP() << "GIGS data not found: " << c.stem;
    // An absent file skips the test, but a file that is there and cannot be read fails it.
    const auto file = test::gigs_file::read(*path);
    ASSERT_TRUE(file.has_value());
    const auto t = test::gigs_helmert(c.transformation);
    if (!t)
        GTEST_SKIP() << "GIGS object files not found for " << c.transformation;
    auto built = test::gigs_manager(t->target, {t->source}, {c.transformation});
    ASSERT_TRUE(built.has_value());
    auto m = through_wkt(*built);
    ASSERT_TRUE(m.has_value());
    // The lookup uses the original names in the original direction, so it also shows that both
    // datum names came back unchanged from the text.
    EXPECT_NE(m->find_transformation_definition(t->source, t->target), nullptr);

    // Both directions are resolved by name once, before the loop, and the two requests then serve
    // all rows and the round trips.
    conversion_request forward, reverse;
    ASSERT_TRUE(m->make_request_by_names(forward, t->source, 0x0212, t->target, 0x0212));
    ASSERT_TRUE(m->make_request_by_names(reverse, t->target, 0x0212, t->source, 0x0212));
    // The horizontal tolerances are kept as angles in radians here. The check turns them into
    // metres on the ellipsoid of the datum being compared.
    const double geographic = tolerance(*file, "Geographic Tolerance")->radians().value();
    const auto vertical = file->tolerance("Vertical Cartesian Tolerance");
    const double trip = file->tolerance("Round Trip Geographic Tolerance")->radians().value();
    const geodetic_datum& source_datum = *m->find_geodetic_datum(t->source);
    const geodetic_datum& target_datum = *m->find_geodetic_datum(t->target);

    // The file gives latitude before longitude, while a vertex holds longitude in x, hence first +
    // 1 before first. In a 2D file the source is in columns 1 and 2 and the target in 3 and 4, so
    // a target becomes {column 4, column 3, 0}.
    const auto read = [&](const test::gigs_row& row, bool source) {
        if (!c.heights) {
            const std::size_t first = source ? 1 : 3;
            return vertex{row.number(first + 1), row.number(first), 0};
        }
        // With heights each point takes three columns, so the target starts at 4 and becomes
        // {column 5, column 4, column 6}.
        const std::size_t first = source ? 1 : 4;
        return vertex{row.number(first + 1), row.number(first), row.number(first + 2)};
    };
    // Compares two points in metres along north and east instead of in degrees, since a degree of
    // longitude shrinks towards the poles. The angular tolerance times the semi-major axis gives
    // the limit: 1e-8 radians on 6378137 m is about 0.064 m.
    const auto check = [&](const geodetic_datum& d, const vertex& expected, const vertex& actual, double angle,
                           const std::string& id) {
        const test::ground_difference g =
            test::ground_distance(d.get_ellipsoid(), expected.x * kDeg, expected.y * kDeg, expected.z,
                                  actual.x * kDeg, actual.y * kDeg, actual.z);
        const double ground = angle * d.get_ellipsoid().semi_major_axis();
        EXPECT_LE(std::fabs(g.north), ground) << id;
        EXPECT_LE(std::fabs(g.east), ground) << id;
        if (c.heights && vertical) {
            EXPECT_LE(std::fabs(g.up), vertical->value) << id;
        }
    };

    // Counted so that a file without data rows fails at the end instead of passing with nothing
    // checked.
    int rows = 0;
    for (const test::gigs_row& row : file->rows()) {
        const std::string id = row.text(0);
        const vertex source = read(row, true);
        const vertex target = read(row, false);
        vertex out{};
        // A row that is not marked FORWARD is taken as reverse. A result of 0 from convert means
        // that the point was not converted, which ends the test at that row.
        if (file->direction(row) == "FORWARD") {
            ASSERT_NE(m->convert(out, source, forward), 0) << id;
            check(target_datum, target, out, geographic, id);
        } else {
            ASSERT_NE(m->convert(out, target, reverse), 0) << id;
            check(source_datum, source, out, geographic, id);
        }
        // The trip starts from the source point whatever the row's direction. Each pass feeds its
        // result into the next, so small errors add up over 2000 conversions, and just the final
        // point is held against the round trip tolerance.
        if (file->round_trip(row)) {
            vertex p = source, there{};
            for (int i = 0; i < 1000; ++i) {
                m->convert(there, p, forward);
                m->convert(p, there, reverse);
            }
            check(source_datum, source, p, trip, id + " round trip");
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

INSTANTIATE_TEST_SUITE_P(Sets, WktSurveyGigsHelmert,
                         ::testing::Values(gigs_helmert_case{"GIGS_tfm_5203_PosVec_output_part1", 61314, false},
                                           gigs_helmert_case{"GIGS_tfm_5203_PosVec_output_part2", 61314, true},
                                           gigs_helmert_case{"GIGS_tfm_5205_MolBad_output_part1", 61003, false},
                                           gigs_helmert_case{"GIGS_tfm_5205_MolBad_output_part2", 61003, true}));

// GIGS geogCRS H (Paris meridian, grads) and T joined by a null
// transformation: the prime meridian and the grad unit must survive the text.
TEST(WktSurveyGigs, LongitudeRotation5208)
{
    const auto path = test::find_gigs_file("GIGS_tfm_5208_LonRot_output");
    if (!path)
        GTEST_SKIP() << "GIGS data not found: GIGS_tfm_5208_LonRot_output";
    const auto file = test::gigs_file::read(*path);
    ASSERT_TRUE(file.has_value());
    // The transformation list is empty because H and T are joined by the null transformation added
    // below.
    auto built = test::gigs_manager("GIGS geogCRS T", {"GIGS geogCRS H"}, {});
    if (!built)
        GTEST_SKIP() << "GIGS object files not found for GIGS geogCRS H and T";
    // add_transformation answers with a negative number on failure, so 0 is a success.
    ASSERT_GE(built->add_transformation("GIGS geogCRS H", "GIGS geogCRS T",
                                        std::make_unique<null_transformation>(kind_geocentric_metres)),
              0);
    auto m = through_wkt(*built);
    ASSERT_TRUE(m.has_value());

    conversion_request forward, reverse;
    ASSERT_TRUE(m->make_request_by_names(forward, "GIGS geogCRS H", 0x0412, "GIGS geogCRS T", 0x0212));
    ASSERT_TRUE(m->make_request_by_names(reverse, "GIGS geogCRS T", 0x0212, "GIGS geogCRS H", 0x0412));
    // Radians become metres with a rounded earth radius of 6.4e6. A tolerance that has no angular
    // value counts as 0, which just an exact match would meet.
    const double geographic = file->tolerance("Geographic Tolerance")->radians().value_or(0) * 6.4e6;
    const double trip = file->tolerance("Round Trip Geographic Tolerance")->radians().value_or(0) * 6.4e6;
    const geodetic_datum& datum = *m->find_geodetic_datum("GIGS geogCRS T");
    // Grads from Paris as degrees from Greenwich, for a ground comparison.
    const double paris = 2.5969213 * 0.9;
    // A longitude of 10 grads from Paris becomes 9 + 2.33722917 = 11.33722917 degrees from
    // Greenwich. A latitude needs the factor alone, so 50 grads become 45 degrees.
    const auto from_paris = [&](const vertex& v) { return vertex{v.x * 0.9 + paris, v.y * 0.9, v.z}; };
    const auto ground = [&](const vertex& expected, const vertex& actual) {
        return test::ground_distance(datum.get_ellipsoid(), expected.x * kDeg, expected.y * kDeg, 0, actual.x * kDeg,
                                     actual.y * kDeg, 0);
    };
    int rows = 0;
    for (const test::gigs_row& row : file->rows()) {
        // T is in columns 1 and 2 and H in columns 3 and 4, latitude first in both, so the pairs
        // are swapped into x and y.
        const vertex t{row.number(2), row.number(1), 0};
        const vertex h{row.number(4), row.number(3), 0};
        const std::string id = row.text(0);
        vertex out{};
        test::ground_difference d{};
        // Forward goes from H to T and yields degrees from Greenwich, ready to compare. The
        // reverse result is in grads from Paris, so both it and the expected point pass through
        // from_paris first.
        if (file->direction(row) == "FORWARD") {
            ASSERT_NE(m->convert(out, h, forward), 0) << id;
            d = ground(t, out);
        } else {
            ASSERT_NE(m->convert(out, t, reverse), 0) << id;
            d = ground(from_paris(h), from_paris(out));
        }
        EXPECT_LE(std::fabs(d.north), geographic) << id;
        EXPECT_LE(std::fabs(d.east), geographic) << id;
        if (file->round_trip(row)) {
            vertex p = h, there{};
            for (int i = 0; i < 1000; ++i) {
                m->convert(there, p, forward);
                m->convert(p, there, reverse);
            }
            const test::ground_difference back = ground(from_paris(h), from_paris(p));
            EXPECT_LE(std::max(std::fabs(back.north), std::fabs(back.east)), trip) << id;
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

// The main datum carries "GIGS vertCRS W1 height" (Caspian) as a fixed offset
// from GIGS geogCRS Y heights (Baltic): the offset travels in the vertical
// TRANSFORM and must come back.
TEST(WktSurveyGigs, VerticalOffset5210)
{
    const auto path = test::find_gigs_file("GIGS_tfm_5210_VertOff_output");
    if (!path)
        GTEST_SKIP() << "GIGS data not found: GIGS_tfm_5210_VertOff_output";
    const auto file = test::gigs_file::read(*path);
    ASSERT_TRUE(file);
    const auto baltic_to_caspian = test::gigs_vertical_offset_of(65438);
    const auto caspian_crs = test::gigs_vertical_crs_named("GIGS vertCRS W1 height");
    const auto y = test::gigs_geodetic_datum("GIGS geogCRS Y");
    if (!baltic_to_caspian || !caspian_crs || !y)
        GTEST_SKIP() << "GIGS object files not found: GIGS_user_3204 to 3211";
    coordinate_manager built;
    // A copy of Y under a new name lets one manager hold both ends: the same ellipsoid and
    // meridian twice, differing just in the heights attached below.
    geodetic_datum caspian_datum = *y;
    caspian_datum.set_name("GIGS geogCRS Y W1");
    caspian_datum.set_datum_name("GIGS geogCRS Y W1");
    built.add_main_geodetic_datum(caspian_datum);
    built.add_geodetic_datum(*y);
    // The null transformation leaves the position alone, so a height difference between the two
    // datums can come from the fixed offset alone.
    ASSERT_GE(built.add_transformation("GIGS geogCRS Y", "GIGS geogCRS Y W1",
                                       std::make_unique<null_transformation>(kind_geocentric_metres)),
              0);
    ASSERT_NE(built.add_vertical_datum(caspian_crs->name, "GIGS geogCRS Y W1"), nullptr);
    // The object gives the offset from Baltic to Caspian and the manager is given its negative, so
    // an offset of 28 would be stored as -28. The same sign is expected again after the text has
    // been read.
    ASSERT_NE(built.add_fixed_offset("GIGS geogCRS Y W1", -baltic_to_caspian->offset), nullptr);
    auto m = through_wkt(built);
    ASSERT_TRUE(m.has_value());
    ASSERT_NE(m->vertical_datum("GIGS geogCRS Y W1"), nullptr);
    EXPECT_EQ(m->vertical_datum("GIGS geogCRS Y W1")->name(), caspian_crs->name);
    EXPECT_NEAR(m->fixed_offset(-1, 0), -baltic_to_caspian->offset, 1e-9);

    conversion_request forward, reverse;
    ASSERT_TRUE(m->make_request_by_names(forward, "GIGS geogCRS Y", 0x0222, "GIGS geogCRS Y W1", 0x0222));
    ASSERT_TRUE(m->make_request_by_names(reverse, "GIGS geogCRS Y W1", 0x0222, "GIGS geogCRS Y", 0x0222));
    const double cartesian = file->tolerance("Cartesian Tolerance")->value;
    const double trip = file->tolerance("Round Trip Cartesian Tolerance")->value;
    int rows = 0;
    for (const test::gigs_row& row : file->rows()) {
        // Both points share the latitude and longitude of columns 1 and 2. The Caspian height is
        // in column 3 and the Baltic height in column 5.
        const vertex caspian{row.number(2), row.number(1), row.number(3)};
        const vertex baltic{row.number(2), row.number(1), row.number(5)};
        const std::string id = row.text(0);
        vertex out{};
        if (file->direction(row) == "FORWARD") {
            ASSERT_NE(m->convert(out, baltic, forward), 0) << id;
            EXPECT_NEAR(out.z, caspian.z, cartesian) << id;
        } else {
            ASSERT_NE(m->convert(out, caspian, reverse), 0) << id;
            EXPECT_NEAR(out.z, baltic.z, cartesian) << id;
        }
        // As the offset acts on heights alone, the trip compares z and starts from the Baltic
        // side.
        if (file->round_trip(row)) {
            vertex p = baltic, there{};
            for (int i = 0; i < 1000; ++i) {
                m->convert(there, p, forward);
                m->convert(p, there, reverse);
            }
            EXPECT_NEAR(p.z, baltic.z, trip) << id;
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

}  // namespace
}  // namespace Zav::geo2::wkt
