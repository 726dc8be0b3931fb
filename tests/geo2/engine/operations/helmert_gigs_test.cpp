// GIGS 5203, 5204, 5205, 5211, 5212 and 5213 through the chain geodetic
// datum operation → matrix operation → geodetic datum operation, compared on
// the ground with each file's tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "geo2/engine/operations/geodetic_datum_operation.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/support/ground_distance.h"
#include "tests/geo2/engine/operations/operation_test_helpers.h"

namespace Zav::geo2 {
namespace {

using test::gigs_file;
using test::gigs_row;

// Runs GIGS rows through a chain object that owns one datum operation per side and the matrix
// between them. run_file takes the tolerances and the column layout from the file itself and
// builds a chain whose target is WGS 84. For each row it picks the start side from the row's
// direction, compares the result with the other side on that side's ellipsoid, and repeats the
// round trip where the row asks for it. The tests supply only the matrix, the source ellipsoid and
// the file stems.
constexpr double kDegree = std::numbers::pi / 180;

const ellipsoid kWgs84Ellipsoid(6378137, 298.257223563);
const ellipsoid kAiryEllipsoid(6377563.396, 299.3249646);
const ellipsoid kInternational(6378388, 297);
const ellipsoid kBessel(6377397.155, 299.1528128);

// The three steps between the geographic (or geocentric) forms of two datums.
class chain {
public:
    chain(const ellipsoid& source, const transformation& definition, const ellipsoid& target)
        : source_(source, "S", prime_meridian(0)), target_(target, "T", prime_meridian(0)), matrix_(definition)
    {
        // The points built below are labelled S and T, so the matrix gets the same two names as
        // the datum operations and the output of one step can be handed to the next as it is.
        matrix_.set_source_name("S");
        matrix_.set_target_name("T");
    }

    vertex geocentric_forward(const vertex& v) { return checked(matrix_.forward(point("S", kind_geocentric_metres, v))); }
    vertex geocentric_reverse(const vertex& v) { return checked(matrix_.reverse(point("T", kind_geocentric_metres, v))); }
    vertex geographic_forward(const vertex& v)
    {
        // source_ turns radians into geocentric metres on the source ellipsoid, the matrix moves
        // them to the other datum, and target_ run in reverse gives angles again.
        const coordinate_point x = source_.forward(point("S", kind_geographic_radians, v));
        return checked(target_.reverse(matrix_.forward(x)));
    }
    vertex geographic_reverse(const vertex& v)
    {
        // Undoes geographic_forward from its far end: target_ now leads into geocentric metres,
        // the matrix runs in reverse, and source_ leads back out.
        const coordinate_point x = target_.forward(point("T", kind_geographic_radians, v));
        return checked(source_.reverse(matrix_.reverse(x)));
    }

private:
    static coordinate_point point(const char* name, coordinate_kind kind, const vertex& v)
    {
        return coordinate_point(name, kind, v);
    }
    static vertex checked(const coordinate_point& p)
    {
        // An invalid point is recorded as a failure but does not end the test, so its position is
        // still handed on and compared.
        EXPECT_TRUE(p.valid()) << p.to_string();
        return p.position();
    }

    geodetic_datum_operation source_;
    geodetic_datum_operation target_;
    transformation_matrix_operation matrix_;
};

enum class layout { geographic_2d, geographic_3d, geocentric };

layout layout_of(const gigs_file& file)
{
    // The geocentric column is looked for first; only without it does a Height column tell 3D from
    // 2D.
    if (file.field("Geocentric X"))
        return layout::geocentric;
    return file.field("Height") ? layout::geographic_3d : layout::geographic_2d;
}

// (λ, φ, h) in radians of side 0 or 1 of a row, or X, Y, Z.
vertex side(const gigs_row& row, layout l, int which)
{
    if (l == layout::geocentric) {
        // Column 0 holds the point name, so side 0 starts at column 1 and side 1 at 1 + 3 = 4.
        const std::size_t o = 1 + 3 * which;
        return {row.number(o), row.number(o + 1), row.number(o + 2)};
    }
    const std::size_t width = l == layout::geographic_3d ? 3 : 2;
    // With two columns per side, side 1 starts at 1 + 2 = 3. The file lists latitude before
    // longitude while the vertex holds longitude in x, hence column o + 1 is read before o.
    const std::size_t o = 1 + width * which;
    return {row.number(o + 1) * kDegree, row.number(o) * kDegree, width == 3 ? row.number(o + 2) : 0.0};
}

struct offsets {
    double horizontal = 0;
    double vertical = 0;
};

offsets difference(layout l, const ellipsoid& figure, const vertex& expected, const vertex& actual)
{
    // The largest axis difference fills both fields, so a geocentric row is held to the horizontal
    // and to the vertical tolerance with the same number.
    if (l == layout::geocentric) {
        const double d = std::max({std::fabs(expected.x - actual.x), std::fabs(expected.y - actual.y),
                                   std::fabs(expected.z - actual.z)});
        return {d, d};
    }
    // For a 2D row the expected height stands in for the computed one: the datum change yields a
    // height, but the row has no column to compare it with.
    const auto d = test::ground_distance(figure, expected.x, expected.y, expected.z, actual.x, actual.y,
                                         l == layout::geographic_3d ? actual.z : expected.z);
    return {std::max(std::fabs(d.north), std::fabs(d.east)), std::fabs(d.up)};
}

// The file's tolerance, or its horizontal and vertical tolerances.
std::optional<test::gigs_tolerance> tolerance_of(const gigs_file& file, const std::string& which)
{
    // The specific name wins; a file with a single Cartesian Tolerance gives that one value for
    // both directions.
    if (auto t = file.tolerance(which + " Cartesian Tolerance"))
        return t;
    return file.tolerance(which == "Horizontal" || which == "Vertical" ? "Cartesian Tolerance" : which);
}

void run_file(const std::string& stem, const ellipsoid& source, const transformation& definition)
{
    // A skip or a failed ASSERT leaves only this function, so a test that calls run_file twice
    // still goes on to its second file.
    const auto path = test::find_gigs_file(stem);
    if (!path)
        GTEST_SKIP() << "GIGS file " << stem << " not found under the shared data folder";
    const auto file = gigs_file::read(*path);
    ASSERT_TRUE(file) << path->string();
    const auto horizontal = tolerance_of(*file, "Horizontal");
    const auto vertical = tolerance_of(*file, "Vertical");
    const auto round_trip_tolerance = file->tolerance("Round Trip Cartesian Tolerance");
    auto geographic = file->tolerance("Geographic Tolerance");
    if (!geographic)
        geographic = file->tolerance("Horizontal Geographic Tolerance ");
    // A geographic tolerance without a value in radians is dropped, which leaves its rows the
    // Cartesian check alone. The dereference of radians() in the row loop relies on this.
    if (geographic && !geographic->radians())
        geographic.reset();
    ASSERT_TRUE(horizontal && vertical && round_trip_tolerance) << stem;
    const layout l = layout_of(*file);
    chain c(source, definition, kWgs84Ellipsoid);
    auto forward = [&](const vertex& v) {
        return l == layout::geocentric ? c.geocentric_forward(v) : c.geographic_forward(v);
    };
    auto reverse = [&](const vertex& v) {
        return l == layout::geocentric ? c.geocentric_reverse(v) : c.geographic_reverse(v);
    };
    ASSERT_FALSE(file->rows().empty());
    for (const gigs_row& row : file->rows()) {
        const vertex a = side(row, l, 0), b = side(row, l, 1);
        // Any direction other than FORWARD starts from side 1 and is compared with side 0 on the
        // source ellipsoid.
        const bool is_forward = file->direction(row) == "FORWARD";
        const vertex actual = is_forward ? forward(a) : reverse(b);
        const offsets off = difference(l, is_forward ? kWgs84Ellipsoid : source, is_forward ? b : a, actual);
        // A row passes on the ground within the Cartesian tolerance or in
        // angle within the geographic one: both are the file's own, and a
        // published value (5203-26) lies 3.2 cm but only 2.9e-7° off.
        const vertex& expected = is_forward ? b : a;
        // The longitude difference is wrapped so that 180° and −180° count as the same meridian.
        // Passing by angle excuses only the horizontal distance; the vertical check below has no
        // such way out.
        const bool within_angle =
            l != layout::geocentric && geographic &&
            std::fabs(actual.y - expected.y) <= *geographic->radians() &&
            std::fabs(test::wrap_longitude_difference(actual.x - expected.x)) <= *geographic->radians();
        EXPECT_TRUE(off.horizontal <= horizontal->value || within_angle)
            << stem << " " << row.text(0) << ": " << off.horizontal << " m";
        EXPECT_LE(off.vertical, vertical->value) << stem << " " << row.text(0);
        if (file->round_trip(row)) {
            // Each trip starts from the result of the last, so a small error per trip adds up over
            // the 1000. The start is side 0 whatever the row's direction.
            vertex v = a;
            for (int i = 0; i < 1000; ++i)
                v = reverse(forward(v));
            const offsets back = difference(l, source, a, v);
            EXPECT_LE(std::max(back.horizontal, back.vertical), round_trip_tolerance->value)
                << stem << " " << row.text(0);
        }
    }
}

using test::kMetre;
using test::kSecond;
using test::kPpm;

TEST(HelmertGigs, PositionVector5203)
{
    // The 1 before the last argument sets this matrix apart from the coordinate frame one, which
    // passes 0; the two conventions take the rotations with opposite signs.
    const transformation_matrix m({446.448, -125.157, 542.06}, {0.15, 0.247, 0.842}, -20.489, kMetre, kSecond, kPpm,
                                  1, 0);
    run_file("GIGS_tfm_5203_PosVec_output_part1", kAiryEllipsoid, m);
    run_file("GIGS_tfm_5203_PosVec_output_part2", kAiryEllipsoid, m);
}

TEST(HelmertGigs, CoordinateFrame5204)
{
    const transformation_matrix m({-106.8686, 52.2978, -103.7239}, {-0.3366, 0.457, -1.8422}, -1.2747, kMetre,
                                  kSecond, kPpm, 0, 0);
    run_file("GIGS_tfm_5204_CoordFrame_output_part1", kInternational, m);
    run_file("GIGS_tfm_5204_CoordFrame_output_part2", kInternational, m);
}

TEST(HelmertGigs, MolodenskyBadekas5205)
{
    // The additional vertex is the point the rotation turns about. It lies about 6364 km from the
    // geocentre, so leaving it out would change the result by far more than the tolerances.
    const transformation_matrix m({593.0297, 26.0038, 478.7534}, {0.4069, -0.3507, 1.8703},
                                  {3903453.1482, 368135.3134, 5012970.3051}, 4.0812, kMetre, kSecond, kPpm, 0, 0);
    run_file("GIGS_tfm_5205_MolBad_output_part1", kBessel, m);
    run_file("GIGS_tfm_5205_MolBad_output_part2", kBessel, m);
}

TEST(HelmertGigs, GeocentricTranslations5211To5213)
{
    // One matrix serves all three files, so the same shift is checked in each of the column
    // layouts.
    const transformation_matrix m({371, -112, 434}, kMetre);
    run_file("GIGS_tfm_5211_3trnslt_Geocen_output", kAiryEllipsoid, m);
    run_file("GIGS_tfm_5212_3trnslt_Geog3D_output_EPSGconcat", kAiryEllipsoid, m);
    run_file("GIGS_tfm_5213_3trnslt_Geog2D_output_EPSGconcat", kAiryEllipsoid, m);
}

}  // namespace
}  // namespace Zav::geo2
