// Points per second of a built coordinate manager's convert with a prepared
// request, over one million distinct points: (a) WGS 84 geographic degrees →
// WGS 84 / UTM 31N, (b) OSGB 1936 / British National Grid → WGS 84
// geographic through EPSG 1314's seven parameters, each beside PROJ's
// proj_trans between the same CRSs written as PROJ strings; (c) one request
// repeated (the cache hit); and build() of 20 datums with 30 definitions.
// The largest difference to PROJ is printed as a sanity check.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/proj_transform.h"
#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/meridian_catalogue.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/projections/transverse_mercator.h"

namespace {
using namespace Zav::geo2;

constexpr std::size_t kPoints = 1'000'000;
constexpr double kDeg = 0.017453292519943295;

std::vector<vertex> random_points(double lon0, double lon1, double lat0, double lat1, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> lon(lon0, lon1), lat(lat0, lat1);
    std::vector<vertex> out(kPoints);
    for (vertex& v : out)
        v = {lon(random), lat(random), 0};
    return out;
}

// (a): WGS 84 with UTM zone 31N.
struct utm_set {
    coordinate_manager m;
    conversion_request request;
    utm_set()
    {
        m.add_main_geodetic_datum(predefined_datum_wgs84());
        m.set_utm_zone(31, true);
        m.build();
        const std::string name = m.datum_name_by_index(0);
        m.make_request_by_names(request, name, 0x0212, name, 0x1014);
    }
};

// (b): OSGB 1936 with the British National Grid, tied to WGS 84 by EPSG 1314.
struct osgb_set {
    coordinate_manager m;
    conversion_request request;
    osgb_set()
    {
        m.add_main_geodetic_datum(
            geodetic_datum("OSGB 1936", predefined_ellipsoid_airy1830(), predefined_meridian_greenwich()));
        m.add_geodetic_datum(predefined_datum_wgs84());
        auto tm = std::make_unique<transverse_mercator>(predefined_ellipsoid_airy1830(), vertex{-2 * kDeg, 49 * kDeg, 0},
                                                        vertex{400000, -100000, 0}, 0.9996012717);
        tm->set_length_unit(unit_of_measure::metre());
        m.set_map_projection(std::move(tm));
        m.add_transformation("OSGB 1936", "WGS 84",
                             std::make_unique<transformation_matrix>(
                                 vertex{446.448, -125.157, 542.06}, vertex{0.15, 0.247, 0.842}, -20.489,
                                 unit_of_measure::metre(), unit_of_measure::arcsecond(),
                                 unit_of_measure::part_per_million(), 1, 0));
        m.build();
        m.make_request_by_names(request, "OSGB 1936", 0x1014, "WGS 84", 0x0212);
    }
};

const std::vector<vertex>& utm_inputs()
{
    static const std::vector<vertex> v = random_points(0.0, 6.0, 40.0, 60.0, 1);
    return v;
}

const std::vector<vertex>& bng_inputs()
{
    static const std::vector<vertex> v = [] {
        std::vector<vertex> p = random_points(100000, 600000, 50000, 1000000, 2);
        return p;
    }();
    return v;
}

const char* const kWgs84 = "+proj=longlat +datum=WGS84 +no_defs +type=crs";
const char* const kUtm31 = "+proj=utm +zone=31 +datum=WGS84 +no_defs +type=crs";
const char* const kBng =
    "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=airy "
    "+towgs84=446.448,-125.157,542.06,0.15,0.247,0.842,-20.489 +units=m +no_defs +type=crs";

// Converts the inputs in turn through the set's manager.
template <typename Set>
void run_manager(benchmark::State& state, const std::vector<vertex>& in)
{
    Set s;
    vertex out{};
    proj_bench::cycle_points(state, in, [&](const vertex& p) -> const vertex& {
        s.m.convert(out, p, s.request);
        return out;
    });
}

// Converts the same inputs through PROJ between the two definitions.
void run_proj(benchmark::State& state, const char* from, const char* to, const std::vector<vertex>& in)
{
    const auto proj = proj_bench::proj_transform::between(from, to);
    proj_bench::cycle_points(state, in, [&](const vertex& p) {
        return proj_trans(proj.get(), PJ_FWD, proj_coord(p.x, p.y, 0, 0));
    });
}

void BM_ManagerWgs84ToUtm(benchmark::State& state) { run_manager<utm_set>(state, utm_inputs()); }
BENCHMARK(BM_ManagerWgs84ToUtm);

void BM_ProjWgs84ToUtm(benchmark::State& state) { run_proj(state, kWgs84, kUtm31, utm_inputs()); }
BENCHMARK(BM_ProjWgs84ToUtm);

void BM_ManagerBngToWgs84(benchmark::State& state) { run_manager<osgb_set>(state, bng_inputs()); }
BENCHMARK(BM_ManagerBngToWgs84);

void BM_ProjBngToWgs84(benchmark::State& state) { run_proj(state, kBng, kWgs84, bng_inputs()); }
BENCHMARK(BM_ProjBngToWgs84);

void BM_ManagerRepeatedRequest(benchmark::State& state)
{
    utm_set s;
    const vertex in{3.5, 52.0, 0};
    vertex out{};
    for (auto _ : state) {
        s.m.convert(out, in, s.request);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ManagerRepeatedRequest);

// 20 datums in a chain of 19 definitions plus 11 cross links.
void BM_Build20Datums30Definitions(benchmark::State& state)
{
    coordinate_manager base;
    for (int i = 0; i < 20; ++i)
        base.add_geodetic_datum(geodetic_datum("D" + std::to_string(i), predefined_ellipsoid_international1924(),
                                               predefined_meridian_greenwich()));
    base.select_main_datum("D0");
    base.add_geodetic_datum(predefined_datum_wgs84());
    for (int i = 0; i + 1 < 20; ++i)
        base.add_transformation("D" + std::to_string(i), "D" + std::to_string(i + 1),
                                std::make_unique<transformation_matrix>(vertex{1.0 * i, 2, 3}, unit_of_measure::metre()));
    for (int i = 0; i < 11; ++i)
        base.add_transformation("D" + std::to_string(i), "D" + std::to_string(i + 9),
                                std::make_unique<transformation_matrix>(vertex{1, 1.0 * i, 3}, unit_of_measure::metre()));
    for (auto _ : state) {
        base.build();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Build20Datums30Definitions);

// The largest difference between the manager and PROJ on the first 10000
// points of (a) (metres) and (b) (degrees).
void print_differences()
{
    const auto utm = proj_bench::proj_transform::between(kWgs84, kUtm31);
    const auto bng = proj_bench::proj_transform::between(kBng, kWgs84);
    PJ* a = utm.get();
    PJ* b = bng.get();
    utm_set u;
    osgb_set o;
    double worst_a = 0, worst_b = 0;
    for (std::size_t i = 0; i < 10000; ++i) {
        vertex out{};
        u.m.convert(out, utm_inputs()[i], u.request);
        PJ_COORD c = proj_trans(a, PJ_FWD, proj_coord(utm_inputs()[i].x, utm_inputs()[i].y, 0, 0));
        worst_a = std::max({worst_a, std::fabs(out.x - c.xy.x), std::fabs(out.y - c.xy.y)});
        o.m.convert(out, bng_inputs()[i], o.request);
        c = proj_trans(b, PJ_FWD, proj_coord(bng_inputs()[i].x, bng_inputs()[i].y, 0, 0));
        worst_b = std::max({worst_b, std::fabs(out.x - c.lp.lam), std::fabs(out.y - c.lp.phi)});
    }
    std::printf("largest difference to PROJ: (a) %.3g m, (b) %.3g degree\n", worst_a, worst_b);
}

}  // namespace

int main(int argc, char** argv)
{
    print_differences();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
