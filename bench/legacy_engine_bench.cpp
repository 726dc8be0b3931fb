// Convert of the legacy engine per point over arrays of distinct points:
// (a) WGS 84 geographic degrees to UTM zone 31N on one datum, (b) WGS 84
// geographic to the British National Grid on OSGB 1936 through a seven-
// parameter shift, (c) WGS 84 geocentric to geographic. Beside each, the same
// conversion through the coordinate manager (set_point + get_point) and
// through a PROJ pipeline with the same Helmert parameters and projection.
// Then the engine's grid factors (UTM: point scale; Cassini: two numeric line
// scales) and node results from GNSS solutions, per point.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/meridian_catalogue.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/engine/datum_trafo_nodes.h"

namespace {

using namespace Zav::geo2;

constexpr std::size_t kPoints = 100'000;
constexpr double kDeg = 0.017453292519943295;

// The meaning depends on the set: latitude, longitude in degrees and height from GeographicInputs,
// but X, Y, Z in metres from CartesianInputs.
struct Sample {
    double a, b, c;
};

// Latitude, longitude (degrees), height.
const std::vector<Sample>& GeographicInputs()
{
    static const std::vector<Sample> v = [] {
        std::mt19937_64 random(85);
        // The box covers Great Britain's latitudes and lies 1.5 to 8 degrees west of the 3 E
        // central meridian used for UTM 31N, so much of it is outside the zone's usual 6 degree
        // width.
        std::uniform_real_distribution<double> lat(50.0, 58.0), lon(-5.0, 1.5), h(0.0, 100.0);
        std::vector<Sample> out(kPoints);
        for (Sample& s : out) {
            s = {lat(random), lon(random), h(random)};
        }
        return out;
    }();
    return v;
}

// Geocentric WGS 84 points of the same area.
const std::vector<Sample>& CartesianInputs()
{
    // Made by PROJ from the geographic set, so index i is the same point in both sets. The
    // benchmarks only read the result; this conversion is not timed in steady state.
    static const std::vector<Sample> v = [] {
        PJ_CONTEXT* ctx = proj_context_create();
        PJ* cart = proj_create(ctx, "+proj=cart +ellps=WGS84");
        std::vector<Sample> out;
        out.reserve(kPoints);
        for (const Sample& s : GeographicInputs()) {
            // PROJ takes longitude first and in radians, hence the swap of a and b.
            const PJ_COORD c = proj_trans(cart, PJ_FWD, proj_coord(s.b * kDeg, s.a * kDeg, s.c, 0));
            out.push_back({c.xyz.x, c.xyz.y, c.xyz.z});
        }
        proj_destroy(cart);
        proj_context_destroy(ctx);
        return out;
    }();
    return v;
}

// Fills one datum entry by byte offsets. The entry must be zeroed beforehand, because the names
// are copied without their terminator and end only at the zeros already there; the setups ensure
// this with s{}.
void PutEntry(sGeodeticSetup& setup, int index, const char* datum, const char* ellipsoid, double a, double invF)
{
    unsigned char* e = setup.DatumEntries[index].Bytes;
    // The stored number counts from 1 while the array index counts from 0: index 0 gets number 1.
    // Shift records refer to datums by this number.
    WriteRecordField<std::int32_t>(e, kDatumEntryNumber, index + 1);
    std::memcpy(e + kDatumEntryDatumName, datum, std::strlen(datum));
    std::memcpy(e + kDatumEntryEllipsoidName, ellipsoid, std::strlen(ellipsoid));
    WriteRecordField(e, kDatumEntrySemiMajorAxis, a);
    WriteRecordField(e, kDatumEntryAxisUnitFactor, 1.0);
    WriteRecordField(e, kDatumEntryInverseFlattening, invF);
}

sGeodeticSetup Utm31Setup()
{
    sGeodeticSetup s{};
    PutEntry(s, 0, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
    s.ProjectionType = 1;
    // Latitude of origin, central meridian, false easting, false northing, scale, with the angles
    // in radians. The same values stand in the PROJ string of BM_ProjGeographicToUtm.
    const double p[5] = {0.0, 3 * kDeg, 500000.0, 0.0, 0.9996};
    std::memcpy(s.ProjectionParameters, p, sizeof p);
    s.Wgs84DatumIndex = 0;
    s.SurveyUnitFactor = 1.0;
    return s;
}

// OSGB 1936 on the British grid, WGS 84 as the second datum, the shift slot
// running from WGS 84 to OSGB 1936 (EPSG 1314 reversed by sign change).
sGeodeticSetup BritishSetup()
{
    sGeodeticSetup s{};
    PutEntry(s, 0, "OSGB 1936", "Airy 1830", 6377563.396, 299.3249646);
    PutEntry(s, 1, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
    s.ProjectionType = 3;
    // Latitude comes before longitude here, the reverse of the vertex passed to
    // transverse_mercator in the manager's version of this case.
    const double p[5] = {49 * kDeg, -2 * kDeg, 400000.0, -100000.0, 0.9996012717};
    std::memcpy(s.ProjectionParameters, p, sizeof p);
    unsigned char* r = s.ShiftRecords[0].Bytes;
    // These are entry numbers, not indices: 2 is WGS 84, stored at index 1, and 1 is OSGB 1936,
    // stored at index 0.
    WriteRecordField<std::int32_t>(r, kShiftFromDatum, 2);
    WriteRecordField<std::int32_t>(r, kShiftToDatum, 1);
    WriteRecordField<std::int32_t>(r, kShiftExtra24, 2);
    // Changing the signs reverses a seven-parameter shift only to first order: a neglected product
    // such as 542.06 m * 20.489 ppm is about 0.011 m. The PROJ pipeline inverts the original
    // parameters instead, so the two need not agree to the millimetre.
    const double values[7] = {-446.448, 125.157, -542.06, -0.15, -0.247, -0.842, 20.489};
    for (int i = 0; i < 7; ++i) {
        // Seven doubles in a row, three translations, three rotations and the scale; the last one,
        // i = 6, starts 48 bytes after kShiftDx.
        WriteRecordField(r, kShiftDx + 8 * static_cast<std::size_t>(i), values[i]);
    }
    // This is an array index counted from 0, unlike the datum numbers written into the shift
    // record above.
    s.Wgs84DatumIndex = 1;
    s.SurveyUnitFactor = 1.0;
    return s;
}

// The callers pass kind 0 for geographic, 1 for grid and 2 for geocentric coordinates. fromDatum
// is an entry index, so WGS 84 is 0 in the UTM setup and 1 in the British one.
void RunLegacy(benchmark::State& state, const sGeodeticSetup& setup, int secondary, const std::vector<Sample>& in,
               int fromKind, int toKind, int fromDatum)
{
    // The engine gets the address of the setup. Callers pass a temporary, which lives until this
    // function returns and so outlasts the engine.
    CDatumTrafo engine(&setup, 0, secondary);
    std::size_t i = 0;
    for (auto _ : state) {
        // Convert is given a writable array, so each call starts from a fresh copy and the shared
        // input set is left as it was.
        double p[3] = {in[i].a, in[i].b, in[i].c};
        benchmark::DoNotOptimize(engine.Convert(p, fromKind, toKind, fromDatum, 0, false));
        benchmark::DoNotOptimize(p);
        // One point per iteration, unlike a pass over the whole set, so the reported time is per
        // point. The index wraps at kPoints, the size of both input sets.
        i = (i + 1) % kPoints;
    }
    state.SetItemsProcessed(state.iterations());
}

// The manager keeps the point between the two calls: set_point stores it on datum fromIndex, then
// get_point asks for it on datum 0. Both calls together are the counterpart of one legacy Convert.
void RunManager(benchmark::State& state, coordinate_manager& m, const std::vector<Sample>& in, bool geographicIn,
                int fromIndex, coordinate_kind fromKind, coordinate_kind toKind)
{
    std::size_t i = 0;
    for (auto _ : state) {
        // Geographic samples hold latitude first, but the vertex wants longitude in x; geocentric
        // samples pass through in order.
        const vertex v = geographicIn ? vertex{in[i].b, in[i].a, in[i].c} : vertex{in[i].a, in[i].b, in[i].c};
        m.set_point(v, fromIndex, fromKind);
        benchmark::DoNotOptimize(m.get_point(0, toKind));
        i = (i + 1) % kPoints;
    }
    state.SetItemsProcessed(state.iterations());
}

void RunProj(benchmark::State& state, const char* pipeline, const std::vector<Sample>& in, bool geographicIn)
{
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* p = proj_create(ctx, pipeline);
    // Without this test a null transformation would be used in the loop; only the context exists
    // at this point and has to be released.
    if (p == nullptr) {
        state.SkipWithError("PROJ pipeline not created");
        proj_context_destroy(ctx);
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // The same swap to longitude first as in RunManager. Degrees are passed as they are,
        // because the geographic pipelines begin with a conversion to radians.
        const PJ_COORD c = geographicIn ? proj_coord(in[i].b, in[i].a, in[i].c, 0) : proj_coord(in[i].a, in[i].b, in[i].c, 0);
        benchmark::DoNotOptimize(proj_trans(p, PJ_FWD, c));
        i = (i + 1) % kPoints;
    }
    state.SetItemsProcessed(state.iterations());
    // The transformation was created in the context, so it is destroyed first.
    proj_destroy(p);
    proj_context_destroy(ctx);
}

// ---- (a) geographic to UTM 31N on one datum ---------------------------------
void BM_LegacyGeographicToUtm(benchmark::State& state)
{
    RunLegacy(state, Utm31Setup(), 0, GeographicInputs(), 0, 1, 0);
}
BENCHMARK(BM_LegacyGeographicToUtm);

void BM_ManagerGeographicToUtm(benchmark::State& state)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(predefined_datum_wgs84());
    m.set_utm_zone(31, true);
    // The datum and the zone are set before build, and the manager is used for points only after
    // it.
    m.build();
    RunManager(state, m, GeographicInputs(), true, 0, kind_geographic_degrees, kind_projected_metres);
}
BENCHMARK(BM_ManagerGeographicToUtm);

void BM_ProjGeographicToUtm(benchmark::State& state)
{
    RunProj(state,
            "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
            "+step +proj=tmerc +lat_0=0 +lon_0=3 +k=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84",
            GeographicInputs(), true);
}
BENCHMARK(BM_ProjGeographicToUtm);

// ---- (b) WGS 84 geographic to the British grid through seven parameters -----
void BM_LegacyWgs84ToBritishGrid(benchmark::State& state)
{
    // The input is on entry 1, WGS 84, and the setup's projection belongs to OSGB 1936 at entry 0,
    // so each call includes the shift.
    RunLegacy(state, BritishSetup(), 1, GeographicInputs(), 0, 1, 1);
}
BENCHMARK(BM_LegacyWgs84ToBritishGrid);

void BM_ManagerWgs84ToBritishGrid(benchmark::State& state)
{
    coordinate_manager m;
    // The main datum is the target of get_point(0, ...); WGS 84, added after it, is addressed as
    // index 1 in the RunManager call below.
    m.add_main_geodetic_datum(
        geodetic_datum("OSGB 1936", predefined_ellipsoid_airy1830(), predefined_meridian_greenwich()));
    m.add_geodetic_datum(predefined_datum_wgs84());
    auto tm = std::make_unique<transverse_mercator>(predefined_ellipsoid_airy1830(), vertex{-2 * kDeg, 49 * kDeg, 0},
                                                    vertex{400000, -100000, 0}, 0.9996012717);
    // The unit has to be set before the next line, which moves the projection into the manager and
    // leaves tm empty.
    tm->set_length_unit(unit_of_measure::metre());
    m.set_map_projection(std::move(tm));
    // Entered from OSGB 1936 to WGS 84 with the published signs, while the benchmark converts the
    // other way, so the manager has to run it in reverse.
    m.add_transformation("OSGB 1936", "WGS 84",
                         std::make_unique<transformation_matrix>(
                             vertex{446.448, -125.157, 542.06}, vertex{0.15, 0.247, 0.842}, -20.489,
                             unit_of_measure::metre(), unit_of_measure::arcsecond(),
                             unit_of_measure::part_per_million(), 1, 0));
    m.build();
    RunManager(state, m, GeographicInputs(), true, 1, kind_geographic_degrees, kind_projected_metres);
}
BENCHMARK(BM_ManagerWgs84ToBritishGrid);

void BM_ProjWgs84ToBritishGrid(benchmark::State& state)
{
    // The Helmert step is inverted because its parameters lead from OSGB 1936 to WGS 84 and the
    // points start on WGS 84.
    RunProj(state,
            "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart +ellps=WGS84 "
            "+step +inv +proj=helmert +x=446.448 +y=-125.157 +z=542.06 +rx=0.15 +ry=0.247 +rz=0.842 "
            "+s=-20.489 +convention=position_vector +step +inv +proj=cart +ellps=airy "
            "+step +proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=airy",
            GeographicInputs(), true);
}
BENCHMARK(BM_ProjWgs84ToBritishGrid);

// ---- (c) geocentric to geographic -----------------------------------------------
void BM_LegacyCartesianToGeographic(benchmark::State& state)
{
    // Geocentric input, kind 2, to geographic, kind 0; the UTM setup is used for its WGS 84 entry.
    RunLegacy(state, Utm31Setup(), 0, CartesianInputs(), 2, 0, 0);
}
BENCHMARK(BM_LegacyCartesianToGeographic);

void BM_ManagerCartesianToGeographic(benchmark::State& state)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(predefined_datum_wgs84());
    m.set_utm_zone(31, true);
    m.build();
    RunManager(state, m, CartesianInputs(), false, 0, kind_geocentric_metres, kind_geographic_degrees);
}
BENCHMARK(BM_ManagerCartesianToGeographic);

void BM_ProjCartesianToGeographic(benchmark::State& state)
{
    // The inverse cart step yields radians; the last step turns them into degrees, the unit the
    // manager's benchmark asks for.
    RunProj(state, "+proj=pipeline +step +inv +proj=cart +ellps=WGS84 +step +proj=unitconvert +xy_in=rad +xy_out=deg",
            CartesianInputs(), false);
}
BENCHMARK(BM_ProjCartesianToGeographic);


// ---- Grid factors and node results beside Convert alone -------------------------
// Cassini-Soldner on WGS 84 about (52 N, 4 E): not conformal, so each point
// takes two numeric line scales.
sGeodeticSetup CassiniSetup()
{
    sGeodeticSetup s{};
    PutEntry(s, 0, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
    s.ProjectionType = 8;
    // Same order as in the other setups, here with scale 1. The input points lie 2.5 to 9 degrees
    // west of the 4 E meridian.
    const double p[5] = {52 * kDeg, 4 * kDeg, 100000.0, 200000.0, 1.0};
    std::memcpy(s.ProjectionParameters, p, sizeof p);
    s.Wgs84DatumIndex = 0;
    s.SurveyUnitFactor = 1.0;
    return s;
}

// The point array can be const and is passed straight in, since the factors are returned and not
// written over the input as with Convert.
void RunGridFactors(benchmark::State& state, const sGeodeticSetup& setup)
{
    CDatumTrafo engine(&setup, 0, 0);
    const std::vector<Sample>& in = GeographicInputs();
    std::size_t i = 0;
    for (auto _ : state) {
        const double p[3] = {in[i].a, in[i].b, in[i].c};
        benchmark::DoNotOptimize(engine.ComputeGridFactorsAt(p, 0, 0, false));
        i = (i + 1) % kPoints;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LegacyGridFactorsUtm(benchmark::State& state) { RunGridFactors(state, Utm31Setup()); }
BENCHMARK(BM_LegacyGridFactorsUtm);

void BM_LegacyGridFactorsCassini(benchmark::State& state) { RunGridFactors(state, CassiniSetup()); }
BENCHMARK(BM_LegacyGridFactorsCassini);

// Plain conversion on the Cassini setup: set against BM_LegacyGridFactorsCassini it shows what the
// line scales add.
void BM_LegacyCassiniConvert(benchmark::State& state)
{
    RunLegacy(state, CassiniSetup(), 0, GeographicInputs(), 0, 1, 0);
}
BENCHMARK(BM_LegacyCassiniConvert);

// One GNSS solution record per point (quality 3, with a covariance) to a node
// result on UTM 31N.
void BM_LegacyResultFromGnss(benchmark::State& state)
{
    // A named variable, because the engine takes its address; a temporary would be gone at the end
    // of the statement that creates the engine.
    const sGeodeticSetup setup = Utm31Setup();
    CDatumTrafo engine(&setup, 0, 0);
    const std::vector<Sample>& in = CartesianInputs();
    // The record starts as zeros at its minimum size; only the quality, the covariance and the
    // position are filled in.
    std::vector<unsigned char> solution(kGnssSolutionMinSize, 0);
    WriteRecordField<std::int32_t>(solution.data(), kGnssQuality, 3);
    const double covariance[10] = {4.0, 0.5, 9.0, 0.25, 0.75, 16.0, 0.1, 0.2, 0.3, 25.0};
    std::memcpy(solution.data() + kGnssCovariance, covariance, sizeof covariance);
    sAdjustNodeResult result{};
    std::size_t i = 0;
    for (auto _ : state) {
        // X, Y and Z are three doubles in a row at offsets 0, 8 and 16. Only they change from
        // point to point, and writing them is part of the measured time.
        WriteRecordField(solution.data(), kGnssCartesian, in[i].a);
        WriteRecordField(solution.data(), kGnssCartesian + 8, in[i].b);
        WriteRecordField(solution.data(), kGnssCartesian + 16, in[i].c);
        benchmark::DoNotOptimize(engine.ResultFromGnss(solution.data(), &result, 0));
        // Marks the reused result as read, so that the compiler cannot drop the writes into it.
        benchmark::DoNotOptimize(result);
        i = (i + 1) % kPoints;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LegacyResultFromGnss);

}  // namespace

BENCHMARK_MAIN();
