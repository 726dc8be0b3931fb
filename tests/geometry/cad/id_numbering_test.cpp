// Unique ids for CAD trees: duplicates renumbered above the highest id in
// depth-first order, the next free id on the root, and no id handed out twice
// once the count wraps.
#include "geometry/cad/id_numbering.h"

#include <gtest/gtest.h>

#include "geometry/cad/primitives.h"

namespace {

namespace cad = Zav::cad;

template <class T>
T& add(cad::group& g, std::uint32_t id) {
  auto* p = new T;
  p->set_id(id);
  g.push_back(p);
  return *p;
}

// Ids in walk order (a group before its children).
struct collect_ids : cad::function_visitor {
  std::vector<std::uint32_t> ids;
  void apply(const cad::primitive& p) override { ids.push_back(p.id()); }
};

std::vector<std::uint32_t> ids_of(const cad::group& g) {
  collect_ids c;
  g.accept(c);
  return c.ids;
}

// root(r) { a(x) { line(y) }, point(z), b(w) }
cad::group tree(std::uint32_t r, std::uint32_t x, std::uint32_t y, std::uint32_t z, std::uint32_t w) {
  cad::group root;
  root.set_id(r);
  add<cad::line>(add<cad::group>(root, x), y);
  add<cad::point_3d>(root, z);
  add<cad::group>(root, w);
  return root;
}

TEST(NumberIds, Table) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> before;
    std::vector<std::uint32_t> after;
    std::uint32_t renumbered;
    std::int32_t next_id;
  } cases[] = {
      {"all zero", {0, 0, 0, 0, 0}, {0, 1, 2, 3, 4}, 4, 5},
      {"unique", {9, 2, 4, 7, 1}, {9, 2, 4, 7, 1}, 0, 10},
      {"5, 3, 5", {0, 5, 3, 5, 1}, {0, 5, 3, 6, 1}, 1, 7},
      {"wrap skips seen ids", {0, 0xFFFFFFFF, 0xFFFFFFFF, 2, 5}, {0, 0xFFFFFFFF, 1, 2, 5}, 1, 2},
      {"wrap skips a run", {0, 1, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {0, 1, 0xFFFFFFFF, 2, 3}, 2, 4},
  };
  for (const auto& c : cases) {
    cad::group root = tree(c.before[0], c.before[1], c.before[2], c.before[3], c.before[4]);
    EXPECT_EQ(c.renumbered, cad::number_ids(root)) << c.what;
    EXPECT_EQ(c.after, ids_of(root)) << c.what;
    EXPECT_EQ(c.next_id, *root.integers().find(cad::kNextIdAttribute)) << c.what;
  }
}

TEST(NumberIds, HighestIdIsUnsigned) {
  cad::group root = tree(1, 0x80000000u, 3, 4, 5);
  cad::find_highest_id highest;
  static_cast<const cad::group&>(root).accept(highest);
  EXPECT_EQ(0x80000000u, highest.highest_id);
}

}  // namespace
