// Loading-time geometry of the TIN models: Delaunay triangulation of seeded
// random points (beside a std::sort of the same points by distance from their
// centre, the n log n reference) and union and intersection of two star
// polygons.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "geometry/cg/area_clipper.h"
#include "geometry/cg/delaunay_triangulation.h"

namespace {

using point = Zav::vertex<double>;

std::vector<point> random_points(std::size_t n) {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> coordinate(0, 100000);
  std::vector<point> p(n);
  for (point& v : p) v = {coordinate(random), coordinate(random)};
  return p;
}

void triangulation(benchmark::State& state) {
  const auto points = random_points(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    Zav::cg::delaunay_triangulation t(points);
    benchmark::DoNotOptimize(t.triangle_corners().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(triangulation)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The sweep's own sort, as the reference for growth beyond n log n.
void sort_by_distance(benchmark::State& state) {
  const auto points = random_points(static_cast<std::size_t>(state.range(0)));
  double cx = 0, cy = 0;
  for (const point& p : points) {
    cx += p.x;
    cy += p.y;
  }
  cx /= static_cast<double>(points.size());
  cy /= static_cast<double>(points.size());
  for (auto _ : state) {
    auto sorted = points;
    std::sort(sorted.begin(), sorted.end(), [cx, cy](const point& a, const point& b) {
      return (a.x - cx) * (a.x - cx) + (a.y - cy) * (a.y - cy) < (b.x - cx) * (b.x - cx) + (b.y - cy) * (b.y - cy);
    });
    benchmark::DoNotOptimize(sorted.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(sort_by_distance)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A star of n vertices around (cx, cy): evenly spread angles with jitter and
// random radii. Jagged: radii anywhere in [0.9, 1.1], so a scan line near the
// top or bottom meets a fixed share of all edges (the clipper's work per
// scanbeam grows with n). Lobed: five smooth lobes with teeth as high as the
// vertex spacing, as a digitised boundary has.
Zav::cg::area star(std::size_t n, double cx, double cy, unsigned seed, bool jagged) {
  std::mt19937_64 random(seed);
  const double step = 2 * std::numbers::pi / static_cast<double>(n);
  std::uniform_real_distribution<double> jitter(0, 0.4 * step);
  std::uniform_real_distribution<double> noise(-1, 1);
  Zav::cg::ring r;
  for (std::size_t k = 0; k < n; ++k) {
    const double a = static_cast<double>(k) * step + jitter(random);
    const double rr = jagged ? 1 + 0.1 * noise(random) : 1 + 0.2 * std::sin(5 * a) + 0.5 * step * noise(random);
    r.vertices.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  return {r};
}

void star_operation(benchmark::State& state, int op) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const bool jagged = state.range(1) != 0;
  const auto a = star(n, 0, 0, 1, jagged);
  const auto b = star(n, 0.5, 0.3, 2, jagged);
  Zav::cg::area result;
  for (auto _ : state) {
    Zav::cg::area_binary_operation(op, a, b, result);
    benchmark::DoNotOptimize(result.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
void star_union(benchmark::State& state) { star_operation(state, Zav::cg::area_operation_union); }
void star_intersection(benchmark::State& state) { star_operation(state, Zav::cg::area_operation_intersection); }
// Arguments: vertices per polygon, jagged (1) or lobed (0).
BENCHMARK(star_union)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(star_intersection)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
