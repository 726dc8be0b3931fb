// GIGS Helmert-family transformation files run through coordinate managers
// built from the GIGS object files: each row in its stated direction (FORWARD
// source → target), compared on the ground with the header's tolerances, and
// the round-trip row over 1000 forward-and-back cycles.
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "geo2/crs/coordinate_manager.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/support/gigs_objects.h"
#include "tests/geo2/support/ground_distance.h"
#include "tests/geo2/crs/coordinate_manager_test_helpers.h"

namespace {

using namespace Zav::geo2;
namespace test = Zav::geo2::test;

using Zav::geo2::test::kDeg;

// How a file lays out the two ends of a row: geog2d has two columns per end, geog3d and geocentric
// have three. The layout also picks the coordinate kind requested and the way results are
// compared.
enum class ends { geog2d, geog3d, geocentric };

struct helmert_case {
    const char* stem;
    int transformation;
    ends layout;
};

// gtest prints a parameter through this operator, so a failing case shows its file stem instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const helmert_case& c) { return os << c.stem; }

// A header tolerance under either spelling of its key.
std::optional<test::gigs_tolerance> Tolerance(const test::gigs_file& file, const std::string& key)
{
    // The spellings are tried in order and the first hit wins. The third ends in a space, because
    // a header key is matched with its trailing blank when it has one.
    for (const std::string& k : {key, "Horizontal " + key, "Horizontal " + key + " "})
        if (auto t = file.tolerance(k))
            return t;
    return std::nullopt;
}

class GigsHelmert : public ::testing::TestWithParam<helmert_case> {};

TEST_P(GigsHelmert, RowsWithinTheFileTolerances)
{
    const helmert_case& c = GetParam();
    const auto path = test::find_gigs_file(c.stem);
    if (!path)
        GTEST_SKIP() << "GIGS data not found: " << c.stem;
    const auto file = test::gigs_file::read(*path);
    ASSERT_TRUE(file.has_value());
    const auto t = test::gigs_helmert(c.transformation);
    if (!t)
        GTEST_SKIP() << "GIGS object files not found for " << c.transformation;
    // The target is handed over as the first datum and the source as a further one, so the later
    // check on the satellite datum name expects the target.
    auto m = test::gigs_manager(t->target, {t->source}, {c.transformation});
    ASSERT_TRUE(m.has_value());
    m->build();
    ASSERT_TRUE(m->is_built());
    // The set's datums carry GIGS names: the manager ties its own WGS 84 to
    // the datum on the WGS 84 ellipsoid.
    EXPECT_EQ(m->wgs84_match(), 33);
    EXPECT_EQ(m->satellite_datum_name(true), t->target);

    // Both geographic layouts use the same kind, degrees with a height. For 2D files the height is
    // simply fed in as zero.
    const coordinate_kind kind = c.layout == ends::geocentric ? coordinate_kind{0x1011} : coordinate_kind{0x0212};
    conversion_request forward, reverse;
    ASSERT_TRUE(m->make_request_by_names(forward, t->source, kind, t->target, kind));
    ASSERT_TRUE(m->make_request_by_names(reverse, t->target, kind, t->source, kind));
    const double cartesian = Tolerance(*file, "Cartesian Tolerance")->value;
    const double geographic = Tolerance(*file, "Geographic Tolerance")->radians().value();
    // This one stays optional: a 3D file without the key runs with its heights unchecked.
    const auto vertical = file->tolerance("Vertical Cartesian Tolerance");
    const double trip_cartesian = file->tolerance("Round Trip Cartesian Tolerance")->value;
    const double trip_geographic = file->tolerance("Round Trip Geographic Tolerance")->radians().value();
    const geodetic_datum& source_datum = *m->find_geodetic_datum(t->source);
    const geodetic_datum& target_datum = *m->find_geodetic_datum(t->target);

    // Column 0 is the point name. With two columns per end the source starts at 1 and the target
    // at 3; with three they start at 1 and 4. Files give latitude first while a vertex holds
    // longitude in x, so a geog2d target reads x from column 4 and y from column 3. Geocentric
    // columns keep their order.
    const auto read = [&](const test::gigs_row& row, bool source) {
        if (c.layout == ends::geog2d) {
            const std::size_t first = source ? 1 : 3;
            return vertex{row.number(first + 1), row.number(first), 0};
        }
        const std::size_t first = source ? 1 : 4;
        if (c.layout == ends::geocentric)
            return vertex{row.number(first), row.number(first + 1), row.number(first + 2)};
        return vertex{row.number(first + 1), row.number(first), row.number(first + 2)};
    };
    // Expected minus actual within the tolerances: on the ground for
    // geographic ends (radii of the expected datum), per axis for geocentric.
    const auto check = [&](const geodetic_datum& d, const vertex& expected, const vertex& actual, double angle,
                           double length, const std::string& id) {
        if (c.layout == ends::geocentric) {
            EXPECT_NEAR(actual.x, expected.x, length) << id;
            EXPECT_NEAR(actual.y, expected.y, length) << id;
            EXPECT_NEAR(actual.z, expected.z, length) << id;
            return;
        }
        const test::ground_difference g =
            test::ground_distance(d.get_ellipsoid(), expected.x * kDeg, expected.y * kDeg, expected.z,
                                  actual.x * kDeg, actual.y * kDeg, actual.z);
        // The angle becomes an arc on the semi-major axis: 1e-8 radians on 6378137 m allows about
        // 0.064 m, for north and east alike.
        const double ground = angle * d.get_ellipsoid().semi_major_axis();
        EXPECT_LE(std::fabs(g.north), ground) << id;
        EXPECT_LE(std::fabs(g.east), ground) << id;
        if (c.layout == ends::geog3d && vertical) {
            EXPECT_LE(std::fabs(g.up), vertical->value) << id;
        }
    };

    // Counted so that a file that parses to no rows fails at the end instead of passing without a
    // single comparison.
    int rows = 0;
    for (const test::gigs_row& row : file->rows()) {
        const std::string id = row.text(0);
        const vertex source = read(row, true);
        const vertex target = read(row, false);
        vertex out{};
        // Any direction other than FORWARD is run as a reverse row: it starts from the target
        // columns and is judged on the source datum.
        if (file->direction(row) == "FORWARD") {
            ASSERT_NE(m->convert(out, source, forward), 0) << id;
            check(target_datum, target, out, geographic, cartesian, id);
        } else {
            ASSERT_NE(m->convert(out, target, reverse), 0) << id;
            check(source_datum, source, out, geographic, cartesian, id);
        }
        // The cycles start from the source columns whatever the direction of the row. Each result
        // feeds the next conversion, so a small error per cycle adds up over the 1000 and shows in
        // the last point.
        if (file->round_trip(row)) {
            vertex p = source, there{};
            for (int i = 0; i < 1000; ++i) {
                m->convert(there, p, forward);
                m->convert(p, there, reverse);
            }
            check(source_datum, source, p, trip_geographic, trip_cartesian, id + " round trip");
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

// Files that share a transformation code differ in layout only. Code 61196, for instance, is run
// as geocentric, geog3d and geog2d, which checks the same operation with and without the
// geographic steps around it.
INSTANTIATE_TEST_SUITE_P(
    CoordinateManager, GigsHelmert,
    ::testing::Values(helmert_case{"GIGS_tfm_5203_PosVec_output_part1", 61314, ends::geog2d},
                      helmert_case{"GIGS_tfm_5203_PosVec_output_part2", 61314, ends::geog3d},
                      helmert_case{"GIGS_tfm_5204_CoordFrame_output_part1", 15929, ends::geog2d},
                      helmert_case{"GIGS_tfm_5204_CoordFrame_output_part2", 15929, ends::geog3d},
                      helmert_case{"GIGS_tfm_5205_MolBad_output_part1", 61003, ends::geog2d},
                      helmert_case{"GIGS_tfm_5205_MolBad_output_part2", 61003, ends::geog3d},
                      helmert_case{"GIGS_tfm_5211_3trnslt_Geocen_output", 61196, ends::geocentric},
                      helmert_case{"GIGS_tfm_5212_3trnslt_Geog3D_output_EPSGconcat", 61196, ends::geog3d},
                      helmert_case{"GIGS_tfm_5213_3trnslt_Geog2D_output_EPSGconcat", 61196, ends::geog2d}));

}  // namespace
