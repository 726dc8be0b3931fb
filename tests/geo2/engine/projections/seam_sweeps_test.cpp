// Dense deterministic sweeps where the conic, azimuthal and stereographic
// methods break: the meridian opposite the central one (written λ0 + 180°,
// λ0 − 180° and a whole turn further each way), the strips beside it, grid
// points about the images of both sides of it, and the surroundings of an
// azimuthal centre's antipode out to grid points far beyond the image.
// Every forward answer there reverses to its input and the reverse answers
// it; every reverse answer projects back onto its grid point; the spellings
// of one meridian are answered alike. The set-ups are EPSG definitions.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "geo2/base/geo_error.h"
#include "geo2/engine/projections/albers_equal_area.h"
#include "geo2/engine/projections/american_polyconic.h"
#include "geo2/engine/projections/lambert_azimuthal_equal_area.h"
#include "geo2/engine/projections/lambert_conic_conformal.h"
#include "geo2/engine/projections/polar_stereographic.h"
#include "geo2/engine/projections/stereographic.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::angle_apart;
using test::answers;
using test::bessel1841;
using test::clarke1866;
using test::dms;
using test::grs1980;
using test::international1924;
using test::kDeg;

datum_ellipsoid wgs84() { return datum_ellipsoid("WGS 84", 6378137, 298.257223563); }

struct seam_setup {
    const char* name;
    std::function<std::unique_ptr<map_projection>()> make;
    double lon0;  // degrees
    double lat0;  // degrees: the centre of an azimuthal set-up
    // What must be answered at mid latitudes (|φ| ≤ 60°, more than 3° from
    // the centre's antipode): the opposite meridian, or not (the oblique
    // stereographic refuses a strip about it), and the strips beside it from
    // this offset (degrees) on (the polyconic answers none of them).
    bool seam_answered = true;
    double strips_answered_from = 0;
};

const seam_setup kSetups[] = {
    {"Lambert-93 (2SP)",
     [] {
         return std::make_unique<lambert_conic_conformal_2sp>(grs1980(), vertex{3 * kDeg, 46.5 * kDeg, 0},
                                                              vertex{700000, 6600000, 0}, 1.0, 49 * kDeg, 44 * kDeg);
     },
     3, 46.5},
    {"Jamaica National Grid (1SP)",
     [] {
         return std::make_unique<lambert_conic_conformal_1sp>(clarke1866(), vertex{-77 * kDeg, 18 * kDeg, 0},
                                                              vertex{250000, 150000, 0}, 1.0);
     },
     -77, 18},
    {"Jamaica as 1SP West",
     [] {
         return std::make_unique<lambert_conic_conformal_1sp_west>(clarke1866(), vertex{-77 * kDeg, 18 * kDeg, 0},
                                                                   vertex{250000, 150000, 0}, 1.0);
     },
     -77, 18},
    {"Michigan Central (2SP Michigan)",
     [] {
         return std::make_unique<lambert_conic_conformal_2sp_michigan>(
             clarke1866(), vertex{dms(-84, 20, 0) * kDeg, dms(43, 19, 0) * kDeg, 0},
             vertex{2000000 * test::kUsSurveyFoot, 0, 0}, 1.0, dms(44, 11, 0) * kDeg, dms(45, 42, 0) * kDeg);
     },
     dms(-84, 20, 0), 43},
    {"Belgian Lambert 72 (2SP Belgium)",
     [] {
         return std::make_unique<lambert_conic_conformal_2sp_belgium>(
             international1924(), vertex{dms(4, 21, 24.983) * kDeg, 90 * kDeg, 0}, vertex{150000.01, 5400088.44, 0},
             1.0, dms(49, 50, 0) * kDeg, dms(51, 10, 0) * kDeg);
     },
     dms(4, 21, 24.983), 90},
    {"southern cone (2SP)",
     [] {
         return std::make_unique<lambert_conic_conformal_2sp>(grs1980(), vertex{135 * kDeg, 0, 0}, vertex{0, 0, 0},
                                                              1.0, -18 * kDeg, -36 * kDeg);
     },
     135, 0},
    {"Albers CONUS",
     [] {
         return std::make_unique<albers_equal_area>(clarke1866(), vertex{-96 * kDeg, 23 * kDeg, 0}, vertex{0, 0, 0},
                                                    1.0, 29.5 * kDeg, 45.5 * kDeg);
     },
     -96, 23},
    {"Albers Australia",
     [] {
         return std::make_unique<albers_equal_area>(grs1980(), vertex{132 * kDeg, 0, 0}, vertex{0, 0, 0}, 1.0,
                                                    -18 * kDeg, -36 * kDeg);
     },
     132, 0},
    {"LAEA Europe",
     [] {
         return std::make_unique<lambert_azimuthal_equal_area>(grs1980(), vertex{10 * kDeg, 52 * kDeg, 0},
                                                               vertex{4321000, 3210000, 0}, 1.0);
     },
     10, 52},
    {"LAEA north polar",
     [] {
         return std::make_unique<lambert_azimuthal_equal_area>(wgs84(), vertex{-150 * kDeg, 90 * kDeg, 0},
                                                               vertex{0, 0, 0}, 1.0);
     },
     -150, 90},
    {"RD New (oblique stereographic)",
     [] {
         return std::make_unique<stereographic>(bessel1841(),
                                                vertex{dms(5, 23, 15.5) * kDeg, dms(52, 9, 22.178) * kDeg, 0},
                                                vertex{155000, 463000, 0}, 0.9999079);
     },
     dms(5, 23, 15.5), dms(52, 9, 22.178), false, 0.1},
    {"oblique stereographic 10°S",
     [] {
         return std::make_unique<stereographic>(grs1980(), vertex{-60 * kDeg, -10 * kDeg, 0}, vertex{0, 0, 0}, 1.0);
     },
     -60, -10, false, 1.0},
    {"UPS North (polar stereographic A)",
     [] {
         return std::make_unique<polar_stereographic>(wgs84(), vertex{0, 90 * kDeg, 0}, vertex{2000000, 2000000, 0},
                                                      0.994);
     },
     0, 90},
    {"Australian Antarctic (polar stereographic B)",
     [] { return std::make_unique<polar_stereographic>(wgs84(), 70 * kDeg, -71 * kDeg, vertex{6000000, 2000000, 0}); },
     70, -90},
    {"Petrels (polar stereographic C)",
     [] { return std::make_unique<polar_stereographic>(international1924(), 140 * kDeg, -67 * kDeg, 300000.0, 200000.0); },
     140, -90},
    {"Brazil polyconic",
     [] {
         return std::make_unique<american_polyconic>(grs1980(), vertex{-54 * kDeg, 0, 0}, vertex{5000000, 10000000, 0},
                                                     1.0);
     },
     -54, 0, false, std::numeric_limits<double>::infinity()},
};

// The faults of one set-up's sweep: a count and the first few, described.
struct faults {
    long count = 0;
    std::ostringstream first;

    void add(const std::string& what)
    {
        if (++count <= 3)
            first << "\n  " << what;
    }
};

std::string degrees(const vertex& p)
{
    std::ostringstream s;
    s.precision(12);
    s << "(" << p.x / kDeg << "°, " << p.y / kDeg << "°)";
    return s.str();
}

std::string metres(const vertex& g)
{
    std::ostringstream s;
    s.precision(12);
    s << "(" << g.x << ", " << g.y << ")";
    return s.str();
}

// A forward answer reverses to its input (1.5e-7 rad, longitudes modulo
// whole turns and along the parallel) and projects back from there (1 m, or
// 2e-6 of the point's distance far out: the false origins here are within
// a few thousand kilometres, the reverse's 1e-6 is of the distance from
// them).
void check_forward(const transform& forward, const transform& reverse, const vertex& p, faults& found)
{
    vertex g, back, again;
    if (!answers(forward, p, g))
        return;
    if (!answers(reverse, g, back)) {
        found.add(degrees(p) + " → " + metres(g) + ": the reverse refuses it");
        return;
    }
    if (!(angle_apart(back, p) <= 1.5e-7)) {
        found.add(degrees(p) + " → " + metres(g) + " → " + degrees(back));
        return;
    }
    const double tolerance = std::fmax(1.0, 2e-6 * std::hypot(g.x, g.y));
    if (!answers(forward, back, again) || !(std::hypot(again.x - g.x, again.y - g.y) <= tolerance))
        found.add(degrees(p) + " → " + metres(g) + " → " + degrees(back) + ": not projected back");
}

// A reverse answer projects back onto its grid point (as above).
void check_reverse(const transform& forward, const transform& reverse, const vertex& g, faults& found)
{
    vertex q, again;
    if (!answers(reverse, g, q))
        return;
    const double tolerance = std::fmax(1.0, 2e-6 * std::hypot(g.x, g.y));
    if (!answers(forward, q, again))
        found.add(metres(g) + " → " + degrees(q) + ": the forward refuses it");
    else if (!(std::hypot(again.x - g.x, again.y - g.y) <= tolerance))
        found.add(metres(g) + " → " + degrees(q) + " → " + metres(again));
}

// Latitudes across the whole range, off the grid of whole degrees.
double sweep_latitude(int i, int count) { return -90 + 180.0 * (i + 0.5) / count; }

// A mid latitude (degrees) away from the set-up's antipode, where what must
// be answered is asserted.
bool mid_latitude(const seam_setup& setup, double phi)
{
    return std::fabs(phi) <= 60 && std::fabs(phi + setup.lat0) > 3;
}

// How many of a sweep's mid-latitude points were answered.
struct answered_count {
    long points = 0;
    long answered = 0;

    void add(const transform& forward, const seam_setup& setup, const vertex& p)
    {
        if (!mid_latitude(setup, p.y / kDeg))
            return;
        vertex g;
        ++points;
        answered += answers(forward, p, g) ? 1 : 0;
    }
};

void PrintTo(const seam_setup& setup, std::ostream* out) { *out << setup.name; }

class seam_sweeps : public testing::TestWithParam<seam_setup> {};

// The opposite meridian in its four spellings: every forward answer holds
// both ways, and all spellings of a point get the same answer.
TEST_P(seam_sweeps, opposite_meridian_answered_alike_in_every_spelling)
{
    const auto forward = GetParam().make();
    const auto reverse = forward->inverse();
    const double spellings[] = {180, -180, 540, -540};
    faults round_trip, alike;
    answered_count mid;
    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i) {
        const double phi = sweep_latitude(i, kCount) * kDeg;
        vertex images[4];
        bool answered[4];
        for (int k = 0; k < 4; ++k) {
            const vertex p{(GetParam().lon0 + spellings[k]) * kDeg, phi, 0};
            check_forward(*forward, *reverse, p, round_trip);
            answered[k] = answers(*forward, p, images[k]);
            mid.add(*forward, GetParam(), p);
        }
        for (int k = 1; k < 4; ++k)
            if (answered[k] != answered[0] ||
                (answered[0] && !(std::hypot(images[k].x - images[0].x, images[k].y - images[0].y) <= 1e-3))) {
                alike.add(std::to_string(GetParam().lon0 + spellings[k]) + "° at " + std::to_string(phi / kDeg) +
                          "° is answered otherwise than " + std::to_string(GetParam().lon0 + 180) + "°");
                break;
            }
    }
    EXPECT_EQ(round_trip.count, 0) << round_trip.first.str();
    EXPECT_EQ(alike.count, 0) << alike.first.str();
    ASSERT_GT(mid.points, 4000);
    EXPECT_EQ(mid.answered, GetParam().seam_answered ? mid.points : 0);
}

// Strips beside the opposite meridian on both sides, from rounding's width
// to a fifth of a degree (the oblique stereographic's doubled strip).
TEST_P(seam_sweeps, strips_beside_the_opposite_meridian_hold_both_ways)
{
    const auto forward = GetParam().make();
    const auto reverse = forward->inverse();
    faults found;
    answered_count mid;
    constexpr int kCount = 500;
    for (int i = 0; i < kCount; ++i) {
        const double phi = sweep_latitude(i, kCount) * kDeg;
        for (const double offset : {1e-13, 1e-10, 1e-7, 1e-5, 1e-3, 0.05, 0.1, 0.2, 1.0})
            for (const double side : {-1.0, 1.0}) {
                const vertex p{(GetParam().lon0 + side * (180 - offset)) * kDeg, phi, 0};
                check_forward(*forward, *reverse, p, found);
                if (offset >= GetParam().strips_answered_from)
                    mid.add(*forward, GetParam(), p);
            }
    }
    EXPECT_EQ(found.count, 0) << found.first.str();
    if (GetParam().strips_answered_from <= 1) {
        ASSERT_GT(mid.points, 500);
        EXPECT_EQ(mid.answered, mid.points);
    }
}

// The seam's own threshold: longitudes within 64 steps of the last double
// either side of λ0 ± (π − 1e-8), where the cones begin to send a longitude
// to the seam, at every latitude. However near it a point lies, a forward
// answer reverses to its input and the reverse answers it, and the reverse
// of every image (and of grid points beside it) projects back.
TEST_P(seam_sweeps, seam_threshold_decided_alike_both_ways)
{
    const auto forward = GetParam().make();
    const auto reverse = forward->inverse();
    faults found;
    for (const double side : {-1.0, 1.0}) {
        const double edge = GetParam().lon0 * kDeg + side * (test::kPi - 1e-8);
        double lambda = edge;
        for (int step = 0; step < 64; ++step)
            lambda = std::nextafter(lambda, -10.0);
        for (int step = 0; step <= 128; ++step, lambda = std::nextafter(lambda, 10.0))
            for (double phi = -89.5; phi <= 89.5; phi += 1) {
                const vertex p{lambda, phi * kDeg, 0};
                check_forward(*forward, *reverse, p, found);
                vertex g;
                if (answers(*forward, p, g))
                    for (const vertex d : {vertex{0, 0, 0}, vertex{1e-3, 0, 0}, vertex{0, 1e-3, 0}})
                        check_reverse(*forward, *reverse, {g.x + d.x, g.y + d.y, 0}, found);
            }
    }
    EXPECT_EQ(found.count, 0) << found.first.str();
}

// Grid points on and about the images of both sides of the opposite
// meridian: every reverse answer projects back onto its point.
TEST_P(seam_sweeps, grid_points_about_the_seam_images_reverse_faithfully)
{
    const auto forward = GetParam().make();
    const auto reverse = forward->inverse();
    faults found;
    constexpr int kCount = 500;
    for (int i = 0; i < kCount; ++i) {
        const double phi = sweep_latitude(i, kCount) * kDeg;
        for (const double side : {-1.0, 1.0})
            for (const double offset : {0.0, 1e-7, 1e-5, 0.3}) {
                vertex g;
                if (!answers(*forward, {(GetParam().lon0 + side * (180 - offset)) * kDeg, phi, 0}, g))
                    continue;
                for (const double step : {1e-3, 1.0})
                    for (const vertex d : {vertex{0, 0, 0}, vertex{step, 0, 0}, vertex{-step, 0, 0},
                                           vertex{0, step, 0}, vertex{0, -step, 0}})
                        check_reverse(*forward, *reverse, {g.x + d.x, g.y + d.y, 0}, found);
            }
    }
    EXPECT_EQ(found.count, 0) << found.first.str();
}

// The centre's antipode (the opposite pole of a polar set-up): a square of
// ±0.3° about it, and grid points far out on rays from the false origin.
TEST_P(seam_sweeps, antipode_surroundings_hold_both_ways)
{
    const auto forward = GetParam().make();
    const auto reverse = forward->inverse();
    faults found;
    const double lon = GetParam().lon0 + 180, lat = -GetParam().lat0;
    for (int i = -75; i <= 75; ++i)
        for (int j = -75; j <= 75; ++j) {
            const double phi = lat + i * 0.004;
            if (std::fabs(phi) <= 90)
                check_forward(*forward, *reverse, {(lon + j * 0.004) * kDeg, phi * kDeg, 0}, found);
        }
    vertex origin;
    ASSERT_TRUE(answers(*forward, {GetParam().lon0 * kDeg, GetParam().lat0 * kDeg, 0}, origin));
    for (int k = 0; k < 72; ++k) {
        const double azimuth = (k * 5 + 0.5) * kDeg;
        for (double distance = 1e5; distance <= 1e16; distance *= 1.25)
            check_reverse(*forward, *reverse,
                          {origin.x + distance * std::sin(azimuth), origin.y + distance * std::cos(azimuth), 0}, found);
    }
    EXPECT_EQ(found.count, 0) << found.first.str();
}

// The edge of the cap LAEA refuses about the centre's antipode (EPSG 3035):
// on rays from the antipode, the edge found by bisection and points within
// 8e-10 rad either side of it, where a round trip moves a position across
// the edge and back. There the two directions decide alike: every forward
// answer reverses to its input and the reverse answers it, and every
// reverse answer of an image projects back.
TEST(seam_sweeps_laea, antipode_cap_edge_decided_alike_both_ways)
{
    const lambert_azimuthal_equal_area forward(grs1980(), vertex{10 * kDeg, 52 * kDeg, 0},
                                               vertex{4321000, 3210000, 0}, 1.0);
    const auto reverse = forward.inverse();
    const vertex antipode{190 * kDeg, -52 * kDeg, 0};
    const auto at = [&](double azimuth, double distance) {
        return vertex{antipode.x + distance * std::sin(azimuth) / std::cos(antipode.y),
                      antipode.y + distance * std::cos(azimuth), 0};
    };
    faults found;
    long answered = 0;
    for (int k = 0; k < 360; ++k) {
        const double azimuth = (k + 0.25) * kDeg;
        double inside = 0.005, outside = 0.03;
        vertex g;
        ASSERT_FALSE(answers(forward, at(azimuth, inside), g));
        ASSERT_TRUE(answers(forward, at(azimuth, outside), g));
        for (int halving = 0; halving < 60; ++halving) {
            const double middle = (inside + outside) / 2;
            (answers(forward, at(azimuth, middle), g) ? outside : inside) = middle;
        }
        for (int step = -40; step <= 40; ++step) {
            const vertex p = at(azimuth, outside + step * 2e-11);
            check_forward(forward, *reverse, p, found);
            if (answers(forward, p, g)) {
                ++answered;
                check_reverse(forward, *reverse, g, found);
            }
        }
    }
    EXPECT_EQ(found.count, 0) << found.first.str();
    EXPECT_GT(answered, 360);
}

std::string setup_name(const testing::TestParamInfo<seam_setup>& info)
{
    std::string name;
    for (const char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(setups, seam_sweeps, testing::ValuesIn(kSetups), setup_name);

}  // namespace
}  // namespace Zav::geo2
