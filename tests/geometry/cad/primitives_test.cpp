// The CAD primitives: attribute tables, visiting order and the enter hook,
// closed lines, deep independent clones and the refusal of null children.
#include "geometry/cad/primitives.h"

#include <boost/ptr_container/exception.hpp>
#include <gtest/gtest.h>

#include "geometry/vkd/tag.h"

namespace {

namespace cad = Zav::cad;
using Zav::vkd::make_tag;

// Exercises the CAD tree classes through small trees built by hand. Children are created with new
// and handed to a container's push_back, which takes ownership, while the test keeps the raw
// pointer to look at the child later. Attributes live in tables keyed by 32-bit tags, where
// indexing inserts a missing key and find returns a null pointer instead. Visitors are passed to
// accept on the root, and the recorded text, counts or ids show the path the walk took.
TEST(CadAttributes, WritingTwiceKeepsOnePairAndKeysSortUnsigned) {
  cad::line line;
  line.reals()[make_tag("lwid")] = 1.0;
  line.reals()[make_tag("lwid")] = 2.0;
  ASSERT_EQ(1u, line.reals().size());
  EXPECT_DOUBLE_EQ(2.0, *line.reals().find(make_tag("lwid")));

  line.integers()[make_tag("gtyp")] = 1;
  line.integers()[1500] = 2;
  line.integers()[0xF0000000u] = 3;
  std::vector<std::uint32_t> keys;
  for (const auto& [key, value] : line.integers()) keys.push_back(key);
  // As a signed number 0xF0000000 would be negative and come first; coming last proves the
  // unsigned order.
  EXPECT_EQ((std::vector<std::uint32_t>{1500, make_tag("gtyp"), 0xF0000000u}), keys);

  EXPECT_EQ("", line.texts()[make_tag("name")]);  // inserted empty
  EXPECT_TRUE(line.texts().contains(make_tag("name")));
  // find has to be tried before the next line, where indexing inserts a default colour under the
  // same key.
  EXPECT_EQ(nullptr, line.colours().find(make_tag("lcol")));
  EXPECT_EQ(cad::colour{}, line.colours()[make_tag("lcol")]);
}

TEST(CadPrimitives, KindsAndDefaults) {
  EXPECT_EQ(1, cad::group().kind());
  EXPECT_EQ(2, cad::point_3d().kind());
  EXPECT_EQ(3, cad::line().kind());
  EXPECT_EQ(4, cad::area().kind());
  EXPECT_EQ(5, cad::point_cloud().kind());
  EXPECT_EQ(6, cad::triangle_mesh().kind());
  const cad::text_label label;
  EXPECT_EQ(8, label.kind());
  EXPECT_FLOAT_EQ(10.0f, label.font_size);
  EXPECT_FALSE(label.flag_1);
  EXPECT_TRUE(label.flag_2);
  EXPECT_EQ(0u, label.id());
}

// Records the walk as text.
struct trace : cad::visitor {
  std::string text;
  // Name of the group whose enter returns false. A group without a name is entered whatever this
  // holds.
  std::string refuse;
  bool enter(const cad::group& g) override {
    const std::string* name = g.texts().find(make_tag("name"));
    text += "enter " + (name ? *name : "") + ";";
    return !name || *name != refuse;
  }
  // Needs a name on the group, since the result of find is dereferenced directly. A refused group
  // doesn't get here.
  void leave(const cad::group& g) override { text += "leave " + *g.texts().find(make_tag("name")) + ";"; }
  void visit(const cad::line&) override { text += "line;"; }
  void visit(const cad::point_3d&) override { text += "point;"; }
};

cad::group named(const std::string& name) {
  cad::group g;
  g.texts()[make_tag("name")] = name;
  return g;
}

// The refused group "a" still records its enter, but neither its line nor its leave, and the walk
// goes on with its sibling point.
TEST(CadVisitor, DepthFirstAndEnterFalseSkipsChildrenAndLeave) {
  cad::group root = named("root");
  auto* a = new cad::group(named("a"));
  a->push_back(new cad::line);
  root.push_back(a);
  root.push_back(new cad::point_3d);
  trace t;
  root.accept(t);
  EXPECT_EQ("enter root;enter a;line;leave a;point;leave root;", t.text);
  trace refusing;
  refusing.refuse = "a";
  root.accept(refusing);
  EXPECT_EQ("enter root;enter a;point;leave root;", refusing.text);
}

// Adds the polyline before looking at the vertices, so an empty list gives a line holding one
// polyline without vertices, not a line without parts.
cad::line line_of(std::initializer_list<Zav::vertex<double>> vertices) {
  cad::line line;
  auto& polyline = line.add_line();
  for (const auto& v : vertices) polyline.push_back(v);
  return line;
}

// The gaps 0.00005 and 0.0002 bracket the closing tolerance. A single vertex counts as closed,
// while an empty polyline and a lone arc don't.
TEST(CadLine, IsClosed) {
  EXPECT_TRUE(line_of({{0, 0}, {1, 1}, {0.00005, 0}}).is_closed());
  EXPECT_FALSE(line_of({{0, 0}, {1, 1}, {0.0002, 0}}).is_closed());
  EXPECT_TRUE(line_of({{3, 4}}).is_closed());
  EXPECT_FALSE(line_of({}).is_closed());
  cad::line arcs;
  arcs.push_back(new cad::geom::arc);
  EXPECT_FALSE(arcs.is_closed());
  cad::line solid;
  auto* polyline = new cad::geom::line_3d;
  polyline->push_back({1, 2, 3});
  polyline->push_back({1, 2, 3});
  solid.push_back(polyline);
  EXPECT_TRUE(solid.is_closed());
}

// Puts data at several depths: a hole flag, vertices, per-line values under key 5 and a nested
// group's name. The copy is compared first, then changed, and the originals must keep their
// values.
TEST(CadClone, IsDeepAndIndependent) {
  cad::group root = named("root");
  auto* area = new cad::area;
  area->emplace_back();
  area->back().hole = true;
  auto& edge_line = area->back().add_line();
  edge_line.push_back({1, 2});
  edge_line.real_values[5] = {1.0};
  root.push_back(area);
  auto* layer = new cad::group(named("layer"));
  layer->push_back(new cad::text_label);
  root.push_back(layer);

  const std::unique_ptr<cad::primitive> copy = root.clone();
  // A dynamic_cast to a reference throws on a wrong type, so these casts also check that clone
  // kept the concrete class of each node.
  auto& copied = dynamic_cast<cad::group&>(*copy);
  ASSERT_EQ(2u, copied.size());
  auto& copied_area = dynamic_cast<cad::area&>(copied[0]);
  auto& copied_line = dynamic_cast<cad::geom::line&>(copied_area.back()[0]);
  EXPECT_TRUE(copied_area.back().hole);
  EXPECT_EQ(1.0, copied_line.real_values.at(5)[0]);

  copied_line[0].x = 99;
  copied_line.real_values[5][0] = 7.0;
  dynamic_cast<cad::group&>(copied[1]).texts()[make_tag("name")] = "changed";
  EXPECT_EQ(1.0, edge_line[0].x);
  EXPECT_EQ(1.0, edge_line.real_values[5][0]);
  EXPECT_EQ("layer", *layer->texts().find(make_tag("name")));
  EXPECT_NE(&copied[1], layer);
}

// The containers throw boost's bad_pointer for null and must stay empty afterwards.
TEST(CadContainers, NullChildrenAreRefused) {
  cad::group g;
  EXPECT_THROW(g.push_back(nullptr), boost::bad_pointer);
  EXPECT_TRUE(g.empty());
  cad::line line;
  EXPECT_THROW(line.push_back(nullptr), boost::bad_pointer);
  EXPECT_TRUE(line.empty());
}

struct apply_all : cad::modifying_function_visitor {
  int count = 0;
  void apply(cad::primitive& p) override {
    // The id records the visiting position: the first primitive gets 100, the next 101.
    p.set_id(100 + count++);
  }
};

// The walk gives root 100, inner 101, mesh 102, cloud 103, area 104 and label 105, so a parent
// comes before its children and inner's children before its siblings.
TEST(CadFunctionVisitor, AppliesToEveryPrimitiveGroupsIncluded) {
  cad::group root;
  auto* inner = new cad::group;
  inner->push_back(new cad::triangle_mesh);
  inner->push_back(new cad::point_cloud);
  root.push_back(inner);
  root.push_back(new cad::area);
  root.push_back(new cad::text_label);
  apply_all all;
  root.accept(all);
  EXPECT_EQ(6, all.count);
  EXPECT_EQ(100u, root.id());
  EXPECT_EQ(102u, (*inner)[0].id());
  EXPECT_EQ(105u, root[2].id());
}

}  // namespace
