// Fuzz target of the vkd reader on a plain stream: the input is read as a
// whole vkd stream into a tree, which is then cloned and walked, and read
// again as a single primitive. Only the documented errors may come out.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "geometry/cad/primitives.h"
#include "geometry/vkd/vkd_reader.h"
#include "tests/fuzz/geometry_fuzz_errors.h"

namespace {

// Touches every primitive and element so that a broken tree shows.
struct walker : Zav::cad::visitor {
  std::size_t seen = 0;
  bool enter(const Zav::cad::group& g) override {
    seen += g.size();
    return true;
  }
  void visit(const Zav::cad::line& l) override { seen += l.size() + (l.is_closed() ? 1 : 0); }
  void visit(const Zav::cad::area& a) override {
    for (const auto& edge : a) seen += edge.size();
  }
  void visit(const Zav::cad::triangle_mesh& m) override {
    for (const auto& t : m.triangles) seen += m.vertices[t[0]].x > 0 ? 1 : 0;
  }
  void visit(const Zav::cad::point_cloud& c) override { seen += c.size(); }
  void visit(const Zav::cad::text_label& t) override { seen += t.text.size(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  zav_fuzz::expect_documented_errors([&] {
    std::istringstream in(bytes);
    const Zav::cad::group root(in, 0, static_cast<std::int64_t>(size));
    const std::unique_ptr<Zav::cad::primitive> copy = root.clone();
    walker w;
    copy->accept(w);
  });
  zav_fuzz::expect_documented_errors([&] {
    std::istringstream in(bytes);
    const std::unique_ptr<Zav::cad::primitive> p = Zav::cad::read_primitive(in);
    if (p) {
      walker w;
      p->clone()->accept(w);
    }
  });
  return 0;
}
