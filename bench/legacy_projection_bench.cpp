// The legacy transverse Mercator (ProjTM, UTM 31N on WGS 84) forward plus
// inverse per point over one array of distinct points (|Δλ| ≤ 3.5°,
// |φ| ≤ 80°), beside geo2's transverse_mercator and its reverse and PROJ's
// "+proj=tmerc" (proj_trans both ways) on the same points; and the legacy
// GeodesicInverse per line beside PROJ's geod_inverse on the same lines.
// Then the oblique stereographic, LCC 2SP, Hotine B, Mercator A, Lambert
// azimuthal, Albers and NZMG through the legacy factory, forward plus
// inverse per point on distinct points within 4° of each origin, beside
// PROJ with the same parameters.
#include <benchmark/benchmark.h>
#include <geodesic.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/proj_transform.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/geodesics.h"
#include "legacy_geodesy/projections/projection.h"
#include "legacy_geodesy/projections/projection_factory.h"

namespace {

// Shared by the UTM sample and by the sample of each peer case.
constexpr std::size_t kPoints = 100'000;
constexpr std::size_t kLines = 20'000;
constexpr double kDeg = std::numbers::pi / 180;
constexpr double kA = 6378137;
// Feeds both the legacy spheroid and geod_init. The latter wants the flattening itself, hence 1 /
// kInverseFlattening at its calls.
constexpr double kInverseFlattening = 298.257223563;
// The tolerance the numeric scale factors give their geodesics.
constexpr double kGeodesicTolerance = 1.5696105811844187e-14;

struct Sample {
    double latitude;   // radians
    double longitude;  // radians
};

// Longitudes are drawn around 3°, the central meridian of Utm31(), so they run from -0.5° to 6.5°.
// The fixed seed gives the same points on each run.
const std::vector<Sample>& Points()
{
    static const std::vector<Sample> points = [] {
        std::vector<Sample> v;
        std::mt19937_64 random(20261213);
        std::uniform_real_distribution<double> dlam(-3.5, 3.5);
        std::uniform_real_distribution<double> phi(-80.0, 80.0);
        v.reserve(kPoints);
        for (std::size_t i = 0; i < kPoints; ++i)
            v.push_back({phi(random) * kDeg, (3 + dlam(random)) * kDeg});
        return v;
    }();
    return points;
}

struct Line {
    Sample from, to;
};

// Lines anywhere on the earth up to 19 900 km, none nearly antipodal.
const std::vector<Line>& Lines()
{
    // Draws random pairs and rejects those that are too long, until kLines have been accepted. The
    // number of draws therefore varies with the limit, but the fixed seed makes the result
    // repeatable.
    static const std::vector<Line> lines = [] {
        std::vector<Line> v;
        std::mt19937_64 random(81);
        std::uniform_real_distribution<double> phi(-89.0, 89.0);
        std::uniform_real_distribution<double> lambda(-180.0, 180.0);
        geod_geodesic g;
        geod_init(&g, kA, 1 / kInverseFlattening);
        v.reserve(kLines);
        while (v.size() < kLines) {
            const Line line{{phi(random) * kDeg, lambda(random) * kDeg}, {phi(random) * kDeg, lambda(random) * kDeg}};
            double s = 0;
            // geod_inverse works in degrees while Line holds radians, hence the divisions. The
            // null pointers leave out the azimuths, which the length test does not need.
            geod_inverse(&g, line.from.latitude / kDeg, line.from.longitude / kDeg, line.to.latitude / kDeg,
                         line.to.longitude / kDeg, &s, nullptr, nullptr);
            // The longest geodesics on the earth are about 20 004 km, so this limit drops the
            // pairs whose ends lie almost opposite each other.
            if (s <= 19900e3)
                v.push_back(line);
        }
        return v;
    }();
    return lines;
}

CSpheroid& Wgs84()
{
    static CSpheroid spheroid("WGS 84", kA, 0.0, kInverseFlattening, 1.0, 1.0);
    return spheroid;
}

// Created once and owned by the static pointer; callers get a reference that stays valid until
// exit.
const CProjection& Utm31()
{
    static const std::unique_ptr<CProjection> utm = [] {
        // The slots are latitude and longitude of the origin in radians, false easting and
        // northing in metres, then the scale. 3° goes in as about 0.05236. The values must match
        // Geo2Utm31() and kProjUtm31, or CheckAgreement ends the program.
        const double parameters[7] = {0, 3 * kDeg, 500000, 0, 0.9996, 0, 0};
        return std::unique_ptr<CProjection>(CreateProjection(1, 0, 0, 0, parameters, nullptr, &Wgs84()));
    }();
    return *utm;
}

// Holds the points in the order of Points(), built ahead so that the timed calls do not include
// filling them in.
const std::vector<CGeographicPoint>& GeographicPoints()
{
    static const std::vector<CGeographicPoint> points = [] {
        std::vector<CGeographicPoint> v;
        v.reserve(kPoints);
        for (const Sample& s : Points()) {
            CGeographicPoint g(&Wgs84());
            g.SetLatitude(s.latitude);
            g.SetLongitude(s.longitude);
            v.push_back(g);
        }
        return v;
    }();
    return points;
}

Zav::geo2::transverse_mercator Geo2Utm31()
{
    using namespace Zav::geo2;
    // geo2 takes longitude before latitude and easting before northing, the reverse of the legacy
    // parameter array for the origin. The ellipsoid is whatever datum_ellipsoid() defaults to, and
    // CheckAgreement stops the run if the result is off by more than a millimetre.
    return transverse_mercator(datum_ellipsoid(), {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);
}

constexpr const char* kProjUtm31 = "+proj=tmerc +lat_0=0 +lon_0=3 +k=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84";

void BM_LegacyProjTMForwardInverse(benchmark::State& state)
{
    const CProjection& utm = Utm31();
    CGridPoint grid(&Wgs84());
    CGeographicPoint back(&Wgs84());
    // The inverse reads the grid point that the forward has just written, so the two calls must
    // stay in this order and share the one grid object.
    proj_bench::cycle_points(state, GeographicPoints(), [&](const CGeographicPoint& p) {
        utm.Forward(p, grid);
        utm.Inverse(grid, back);
        return back.GetLatitude();
    });
}

void BM_Geo2TransverseMercatorForwardReverse(benchmark::State& state)
{
    using Zav::geo2::vertex;
    const auto forward = Geo2Utm31();
    // Both directions are created before the loop, so the figure covers applying them and not
    // setting them up.
    const auto reverse = forward.inverse();
    // A geo2 vertex carries longitude in x and latitude in y, so the samples are copied over with
    // their two fields swapped.
    std::vector<vertex> in;
    for (const Sample& s : Points())
        in.push_back({s.longitude, s.latitude, 0});
    vertex grid, back;
    proj_bench::cycle_points(state, in, [&](const vertex& p) -> const vertex& {
        forward.apply(grid, p);
        reverse->apply(back, grid);
        return back;
    });
}

void BM_ProjTmercForwardInverse(benchmark::State& state)
{
    const proj_bench::proj_transform tmerc(kProjUtm31);
    if (!proj_bench::created_or_skip(state, tmerc, "PROJ cannot create +proj=tmerc"))
        return;
    proj_bench::cycle_points(state, Points(), [&](const Sample& p) {
        // PROJ's forward takes radians and yields metres, and its inverse takes those metres back,
        // so the result passes straight through without conversion.
        const PJ_COORD grid = proj_trans(tmerc.get(), PJ_FWD, proj_coord(p.longitude, p.latitude, 0, 0));
        return proj_trans(tmerc.get(), PJ_INV, grid);
    });
}

void BM_LegacyGeodesicInverse(benchmark::State& state)
{
    const auto& lines = Lines();
    const CSpheroid& wgs = Wgs84();
    // Length and both azimuths are computed; the length and the second azimuth are handed back so
    // that the work has a visible result.
    proj_bench::cycle_points(state, lines, [&](const Line& l) {
        double s = 0, a12 = 0, a21 = 0;
        GeodesicInverse(wgs, l.from.latitude, l.from.longitude, l.to.latitude, l.to.longitude, kGeodesicTolerance,
                        s, a12, a21);
        return std::pair(s, a21);
    });
}

void BM_ProjGeodInverse(benchmark::State& state)
{
    const auto& lines = Lines();
    geod_geodesic g;
    geod_init(&g, kA, 1 / kInverseFlattening);
    proj_bench::cycle_points(state, lines, [&](const Line& l) {
        double s = 0, a12 = 0, a21 = 0;
        // Asks for both azimuths, as the legacy call does, so that the two sides deliver the same
        // outputs. The conversion to degrees is part of the per-line work here.
        geod_inverse(&g, l.from.latitude / kDeg, l.from.longitude / kDeg, l.to.latitude / kDeg,
                     l.to.longitude / kDeg, &s, &a12, &a21);
        return std::pair(s, a21);
    });
}

// Every side must compute the same thing, or the figures mean nothing.
void CheckAgreement()
{
    const proj_bench::proj_transform tmerc(kProjUtm31);
    const auto geo2 = Geo2Utm31();
    const auto& in = GeographicPoints();
    CGridPoint grid(&Wgs84());
    // Tests 1031 of the 100 000 points. PROJ and geo2 are both held against the legacy result, so
    // passing puts them within 2 mm of each other as well.
    for (std::size_t i = 0; i < in.size(); i += 97) {
        Utm31().Forward(in[i], grid);
        const PJ_COORD theirs =
            proj_trans(tmerc.get(), PJ_FWD, proj_coord(in[i].GetLongitude(), in[i].GetLatitude(), 0, 0));
        Zav::geo2::vertex ours2;
        geo2.apply(ours2, {in[i].GetLongitude(), in[i].GetLatitude(), 0});
        // The limit applies to the distance in the plane: offsets of 0.8 mm east and 0.8 mm north
        // give 1.13 mm and fail.
        if (std::hypot(grid.GetEasting() - theirs.xy.x, grid.GetNorthing() - theirs.xy.y) > 1e-3 ||
            std::hypot(grid.GetEasting() - ours2.x, grid.GetNorthing() - ours2.y) > 1e-3) {
            std::fprintf(stderr, "legacy_projection_bench: projections differ at point %zu\n", i);
            std::exit(1);
        }
    }
    geod_geodesic g;
    geod_init(&g, kA, 1 / kInverseFlattening);
    // Tests 646 of the 20 000 lines. The comparison is of lengths in metres; the legacy azimuths
    // are computed but not compared.
    for (std::size_t i = 0; i < Lines().size(); i += 31) {
        const Line& l = Lines()[i];
        double ours = 0, a12 = 0, a21 = 0, theirs = 0;
        GeodesicInverse(Wgs84(), l.from.latitude, l.from.longitude, l.to.latitude, l.to.longitude,
                        kGeodesicTolerance, ours, a12, a21);
        geod_inverse(&g, l.from.latitude / kDeg, l.from.longitude / kDeg, l.to.latitude / kDeg,
                     l.to.longitude / kDeg, &theirs, nullptr, nullptr);
        if (std::fabs(ours - theirs) > 1e-3) {
            std::fprintf(stderr, "legacy_projection_bench: geodesics differ on line %zu\n", i);
            std::exit(1);
        }
    }
}

// One projection of the legacy factory and its PROJ counterpart.
struct PeerCase {
    // Goes into the benchmark names and the error messages, so it must be unique among the cases
    // for the output to be readable.
    const char* name;
    // The legacy factory's code for the projection. It also steers two special cases: 11 widens
    // the tolerance in CheckPeerAgreement, and 12 leaves the last two parameters unconverted in
    // LegacyPeer.
    int type;
    double a, inverseFlattening;
    // Slots 0 and 1 hold the origin's latitude and longitude, 2 and 3 the false easting and
    // northing, 4 the scale. Slots 5 and 6 hold the standard parallels for the conics, and for
    // HotineB the azimuth and the angle PROJ calls gamma.
    double parameters[7];  // angles in degrees here
    // Kept apart from the origin because the two can differ: Albers has its origin at latitude 0
    // but is sampled around -27, midway between its parallels at -18 and -36.
    double centreLatitude, centreLongitude;  // degrees; the points lie within 4°
    const char* proj;
};

// Each row states the same projection twice, as legacy parameters and as a PROJ string, so a
// change to one needs the same change in the other. The registered benchmarks keep pointers into
// this array, which is why it has static storage.
const PeerCase kPeerCases[] = {
    {"ObliqueStereographic", 10, 6377397.155, 299.1528128, {52.15616056, 5.387638889, 155000, 463000, 0.9999079, 0, 0},
     52, 5.4,
     "+proj=sterea +lat_0=52.15616056 +lon_0=5.387638889 +k=0.9999079 +x_0=155000 +y_0=463000 +a=6377397.155 "
     "+rf=299.1528128"},
    {"LambertConic2SP", 6, kA, kInverseFlattening, {27.8333333, -99, 600000, 4000000, 1, 28.3833333, 30.2833333}, 29,
     -99, "+proj=lcc +lat_0=27.8333333 +lon_0=-99 +lat_1=28.3833333 +lat_2=30.2833333 +x_0=600000 +y_0=4000000 "
          "+ellps=WGS84"},
    {"HotineB", 9, 6378137, 298.257222101, {4, 115, 590521.147, 442890.861, 0.99984, 53.31580994, 53.13010236}, 5, 115,
     "+proj=omerc +lat_0=4 +lonc=115 +alpha=53.31580994 +gamma=53.13010236 +k=0.99984 +x_0=590521.147 "
     "+y_0=442890.861 +ellps=GRS80"},
    {"MercatorA", 7, 6377397.155, 299.1528128, {0, 110, 3900000, 900000, 0.997, 0, 0}, 0, 110,
     "+proj=merc +lon_0=110 +k=0.997 +x_0=3900000 +y_0=900000 +a=6377397.155 +rf=299.1528128"},
    {"LambertAzimuthal", 18, 6378137, 298.257222101, {52, 10, 4321000, 3210000, 1, 0, 0}, 52, 10,
     "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 +ellps=GRS80"},
    {"Albers", 19, 6378137, 298.257222101, {0, 132, 0, 0, 1, -18, -36}, -27, 132,
     "+proj=aea +lat_0=0 +lon_0=132 +lat_1=-18 +lat_2=-36 +x_0=0 +y_0=0 +ellps=GRS80"},
    {"NewZealandMapGrid", 11, 6378388, 297, {-41, 173, 2510000, 6023150, 1, 0, 0}, -41, 173,
     "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl"},
};

// The legacy projection of a case (its spheroid lives as long as it does).
struct LegacyPeer {
    // Declared before the projection, so it is built first and destroyed last. The projection is
    // given its address, and holding it by pointer keeps that address fixed even if the struct is
    // moved.
    std::unique_ptr<CSpheroid> spheroid;
    std::unique_ptr<CProjection> projection;
    explicit LegacyPeer(const PeerCase& c)
        : spheroid(std::make_unique<CSpheroid>("peer", c.a, 0.0, c.inverseFlattening, 1.0, 1.0))
    {
        double p[7];
        // Converts the angles to radians and copies the lengths and the scale unchanged. For
        // HotineB, 4 becomes about 0.0698 and 53.3158 about 0.9305, while 590521.147 stays as it
        // is.
        for (int i = 0; i < 7; ++i)
            p[i] = (i == 0 || i == 1 || (i >= 5 && c.type != 12)) ? c.parameters[i] * kDeg : c.parameters[i];
        projection.reset(CreateProjection(c.type, 0, 0, 0, p, nullptr, spheroid.get()));
    }
};

// Reseeds on each call, so the legacy benchmark, the PROJ benchmark and the agreement check get
// identical points for a case without sharing an array.
std::vector<Sample> PeerPoints(const PeerCase& c)
{
    std::vector<Sample> v;
    std::mt19937_64 random(86);
    std::uniform_real_distribution<double> offset(-4.0, 4.0);
    v.reserve(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i)
        v.push_back({(c.centreLatitude + offset(random)) * kDeg, (c.centreLongitude + offset(random)) * kDeg});
    return v;
}

void BM_LegacyPeerForwardInverse(benchmark::State& state, const PeerCase* c)
{
    // The library may call this function several times while it settles on an iteration count. The
    // projection and points are rebuilt each time, before cycle_points is entered.
    LegacyPeer legacy(*c);
    std::vector<CGeographicPoint> in;
    for (const Sample& s : PeerPoints(*c)) {
        CGeographicPoint g(legacy.spheroid.get());
        g.SetLatitude(s.latitude);
        g.SetLongitude(s.longitude);
        in.push_back(g);
    }
    CGridPoint grid(legacy.spheroid.get());
    CGeographicPoint back(legacy.spheroid.get());
    proj_bench::cycle_points(state, in, [&](const CGeographicPoint& p) {
        legacy.projection->Forward(p, grid);
        legacy.projection->Inverse(grid, back);
        return back.GetLatitude();
    });
}

void BM_ProjPeerForwardInverse(benchmark::State& state, const PeerCase* c)
{
    const proj_bench::proj_transform proj(c->proj);
    if (!proj_bench::created_or_skip(state, proj, "PROJ cannot create the projection"))
        return;
    // The temporary vector lives until the whole call has ended, so the points stay valid
    // throughout the loop.
    proj_bench::cycle_points(state, PeerPoints(*c), [&](const Sample& p) {
        const PJ_COORD grid = proj_trans(proj.get(), PJ_FWD, proj_coord(p.longitude, p.latitude, 0, 0));
        return proj_trans(proj.get(), PJ_INV, grid);
    });
}

// The legacy projections and PROJ agree within a millimetre (NZMG, a
// truncated series on both sides, within a decimetre).
void CheckPeerAgreement()
{
    PJ_CONTEXT* context = proj_context_create();
    for (const PeerCase& c : kPeerCases) {
        LegacyPeer legacy(c);
        PJ* pj = proj_create(context, c.proj);
        // A case that either library cannot create ends the program, because its benchmarks would
        // have nothing to compare.
        if (pj == nullptr || legacy.projection == nullptr) {
            std::fprintf(stderr, "legacy_projection_bench: %s cannot be created\n", c.name);
            std::exit(1);
        }
        const std::vector<Sample> in = PeerPoints(c);
        const double tolerance = c.type == 11 ? 0.1 : 1e-3;
        // Checks the forward direction on 1031 points per case, taken from the same sample the
        // benchmarks use.
        for (std::size_t i = 0; i < in.size(); i += 97) {
            CGeographicPoint g(legacy.spheroid.get());
            g.SetLatitude(in[i].latitude);
            g.SetLongitude(in[i].longitude);
            CGridPoint grid(legacy.spheroid.get());
            legacy.projection->Forward(g, grid);
            const PJ_COORD theirs = proj_trans(pj, PJ_FWD, proj_coord(in[i].longitude, in[i].latitude, 0, 0));
            if (std::hypot(grid.GetEasting() - theirs.xy.x, grid.GetNorthing() - theirs.xy.y) > tolerance) {
                std::fprintf(stderr, "legacy_projection_bench: %s differs from PROJ at point %zu by %g\n", c.name, i,
                             std::hypot(grid.GetEasting() - theirs.xy.x, grid.GetNorthing() - theirs.xy.y));
                std::exit(1);
            }
        }
        // Each PJ belongs to the context, so it is released before the context is destroyed after
        // the loop.
        proj_destroy(pj);
    }
    proj_context_destroy(context);
}

} // namespace

BENCHMARK(BM_LegacyProjTMForwardInverse);
BENCHMARK(BM_Geo2TransverseMercatorForwardReverse);
BENCHMARK(BM_ProjTmercForwardInverse);
BENCHMARK(BM_LegacyGeodesicInverse);
BENCHMARK(BM_ProjGeodInverse);

int main(int argc, char** argv)
{
    // Both checks exit with status 1 on a disagreement, so no timing is printed for sides that
    // compute different things.
    CheckAgreement();
    CheckPeerAgreement();
    // The loop variable must stay a reference: &c then points into kPeerCases and is still valid
    // when the benchmarks run, whereas the address of a copy would dangle. Names come out like
    // BM_LegacyAlbersForwardInverse, and these follow the five registered statically.
    for (const PeerCase& c : kPeerCases) {
        benchmark::RegisterBenchmark((std::string("BM_Legacy") + c.name + "ForwardInverse").c_str(),
                                     BM_LegacyPeerForwardInverse, &c);
        benchmark::RegisterBenchmark((std::string("BM_Proj") + c.name + "ForwardInverse").c_str(),
                                     BM_ProjPeerForwardInverse, &c);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
