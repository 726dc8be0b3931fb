// Triangulations and clipper calls on several threads at once give the
// results of the same calls made one after the other: they share no state.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "geometry/cg/area_clipper.h"
#include "geometry/cg/delaunay_triangulation.h"

namespace {

using point = Zav::vertex<double>;

std::vector<point> random_points(unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> coordinate(-50, 50);
  std::vector<point> p(2000);
  for (point& v : p) v = {coordinate(random), coordinate(random)};
  return p;
}

// The radius stays between 9 and 11, so the ring goes once round its centre, counter-clockwise,
// without crossing itself.
Zav::cg::area wavy_disc(double cx, double cy, unsigned lobes) {
  Zav::cg::ring r;
  for (int k = 0; k < 300; ++k) {
    const double a = 2 * M_PI * k / 300;
    const double radius = 10 + std::sin(lobes * a);
    r.vertices.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  return {r};
}

struct outcome {
  std::vector<unsigned int> corners;
  Zav::cg::area united;
};

// Depends on the seed alone. The two discs have centres about 4.1 apart and radii of at least 9,
// so they overlap and the union has crossings to resolve.
outcome work(unsigned seed) {
  const auto points = random_points(seed);
  const Zav::cg::delaunay_triangulation t(points);
  return {t.triangle_corners(), Zav::cg::area_union(wavy_disc(0, 0, seed % 7 + 2), wavy_disc(4, 1, seed % 5 + 3))};
}

TEST(GeometryConcurrency, ThreadsShareNoState) {
  constexpr unsigned kThreads = 6;
  std::vector<outcome> expected;
  for (unsigned k = 0; k < kThreads; ++k) expected.push_back(work(k));
  // Sized before any thread starts: each thread then writes its own element, and the vector never
  // reallocates under them.
  std::vector<outcome> got(kThreads);
  std::vector<std::thread> threads;
  for (unsigned k = 0; k < kThreads; ++k) {
    // k is copied because the loop goes on changing it while threads run.
    threads.emplace_back([k, &got] {
      for (int repeat = 0; repeat < 3; ++repeat) got[k] = work(k);
    });
  }
  // The joins must come before the comparison, which reads what the threads wrote. It sees the
  // third repeat, and compares coordinates exactly.
  for (auto& t : threads) t.join();
  for (unsigned k = 0; k < kThreads; ++k) {
    EXPECT_EQ(expected[k].corners, got[k].corners) << k;
    EXPECT_EQ(expected[k].united, got[k].united) << k;
  }
}

}  // namespace
