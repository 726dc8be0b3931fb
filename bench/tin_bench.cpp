// The TIN shift's triangle search and plane height per point on jittered
// lattices of about 10^4 and 10^5 triangles, along a walk of close points
// and at random points, through the spatial index and by the brute-force
// search in the same run; and the triangulation with pruning of a
// point-only mesh beside the bare triangulation of the same points.
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "geo2/engine/models/tin_shift.h"
#include "geometry/cg/delaunay_triangulation.h"

namespace {

using Zav::geo2::tin_shift;

// n x n nodes of spacing 1 jittered by up to ±0.3, heights on a plane.
tin_shift::mesh lattice(unsigned n) {
  tin_shift::mesh m;
  std::mt19937 random(42);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  for (unsigned r = 0; r < n; ++r)
    for (unsigned c = 0; c < n; ++c) {
      const double x = c + jitter(random), y = r + jitter(random);
      m.vertices.emplace_back(x, y, 3 + 0.01 * x - 0.02 * y);
    }
  return m;
}

// Nodes per side for about `triangles` triangles (2 (n - 1)^2).
unsigned side_for(long triangles) { return static_cast<unsigned>(std::sqrt(triangles / 2.0)) + 1; }

std::unique_ptr<tin_shift> make_tin(long triangles, bool brute_force) {
  auto tin = std::make_unique<tin_shift>();
  tin->set_model(lattice(side_for(triangles)), {});
  tin->prepare_mesh(false);
  tin->set_brute_force(brute_force);
  return tin;
}

std::vector<Zav::geo2::vertex> walk_points(unsigned n, std::size_t count) {
  std::vector<Zav::geo2::vertex> points;
  const double span = n - 3.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = i * 0.05;  // close consecutive points on a zigzag
    const double x = 1 + std::fmod(t, span);
    const double y = 1 + std::fmod(std::floor(t / span) * 0.7 + 0.3 * std::sin(t), span);
    points.push_back({x, y, 10});
  }
  return points;
}

std::vector<Zav::geo2::vertex> random_points(unsigned n, std::size_t count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> inside(1, n - 2.0);
  std::vector<Zav::geo2::vertex> points;
  for (std::size_t i = 0; i < count; ++i) points.push_back({inside(random), inside(random), 10});
  return points;
}

void run_points(benchmark::State& state, bool walk) {
  const long triangles = state.range(0);
  const bool brute = state.range(1) != 0;
  auto tin = make_tin(triangles, brute);
  const unsigned n = side_for(triangles);
  const auto points = walk ? walk_points(n, 4096) : random_points(n, 4096);
  std::size_t i = 0, served = 0;
  for (auto _ : state) {
    Zav::geo2::vertex p = points[i++ & 4095];
    if (tin->prepare(p, 0x1014)) {
      Zav::geo2::vertex out;
      tin->apply(out, p);
      benchmark::DoNotOptimize(out);
      ++served;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["triangles"] = static_cast<double>(tin->model().triangles.size());
  state.counters["served"] = benchmark::Counter(static_cast<double>(served) / state.iterations());
}

void BM_TinWalk(benchmark::State& state) { run_points(state, true); }
void BM_TinRandom(benchmark::State& state) { run_points(state, false); }

void BM_PrepareMesh(benchmark::State& state) {
  const auto points = lattice(static_cast<unsigned>(std::sqrt(static_cast<double>(state.range(0)))));
  for (auto _ : state) {
    tin_shift tin;
    tin.set_model(points, {});
    tin.prepare_mesh(true);
    benchmark::DoNotOptimize(tin.model().triangles.size());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(points.vertices.size()));
}

void BM_BareTriangulation(benchmark::State& state) {
  const auto mesh = lattice(static_cast<unsigned>(std::sqrt(static_cast<double>(state.range(0)))));
  std::vector<Zav::vertex<double>> points;
  for (const auto& v : mesh.vertices) points.emplace_back(v.x, v.y);
  for (auto _ : state) {
    const Zav::cg::delaunay_triangulation delaunay(points);
    benchmark::DoNotOptimize(delaunay.triangle_corners().size());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
}

}  // namespace

BENCHMARK(BM_TinWalk)->ArgsProduct({{10000, 100000}, {0, 1}})->ArgNames({"triangles", "brute"});
BENCHMARK(BM_TinRandom)->ArgsProduct({{10000, 100000}, {0, 1}})->ArgNames({"triangles", "brute"});
BENCHMARK(BM_PrepareMesh)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTriangulation)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
