// The vkd reader: the top level and its layers, each primitive's blocks, the
// attribute reader, element payloads, and the checks that keep a bad length
// from reading the next block's bytes or allocating beyond the input.
#include "geometry/vkd/vkd_reader.h"

#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "geometry/cad/primitives.h"
#include "geometry/vkd/buffer_read.h"
#include "tests/geometry/vkd_test_writer.h"

namespace {

using namespace zav_test::vkd;
namespace cad = Zav::cad;
namespace geom = Zav::cad::geom;

// Tags used as block types are kept as constants, and the tests build files by nesting level() and
// block() from the test writer.
const std::uint32_t kGroupTag = make_tag("grup");
const std::uint32_t kLine = make_tag("line");

// The end offset is the true length of the bytes, so a length error in these tests comes from the
// blocks and not from the range passed in.
cad::group read_tree(const std::string& bytes) {
  std::istringstream in(bytes);
  return cad::group(in, 0, static_cast<std::int64_t>(bytes.size()));
}

// A file whose one layer holds the given blocks.
std::string in_layer(std::initializer_list<std::string> blocks) {
  return file({level(kGroupTag, {level(kGroupTag, std::vector<std::string>(blocks))})});
}

// The single primitive of a file made of one top-level primitive block.
template <class T>
std::unique_ptr<T> read_one(const std::string& primitive_block) {
  std::istringstream in(file({primitive_block}));
  std::unique_ptr<cad::primitive> p = cad::read_primitive(in);
  auto* typed = dynamic_cast<T*>(p.get());
  // On a wrong type p still owns the primitive and frees it. The release below must come after
  // this check, or the object would leak.
  if (typed == nullptr) return nullptr;
  p.release();
  return std::unique_ptr<T>(typed);
}

// Gives null when the block is not read as a line, so a test that dereferences the result at once
// relies on the read having worked.
std::unique_ptr<cad::line> read_line_of(std::initializer_list<std::string> blocks) {
  return read_one<cad::line>(level(kLine, std::vector<std::string>(blocks)));
}

std::string name_of(const cad::primitive& p) {
  const std::string* name = p.texts().find(make_tag("name"));
  return name == nullptr ? "<none>" : *name;
}

// Catches E and types derived from it, and compares the whole message. An error of another type
// leaves the function and is reported by GoogleTest as a failure of the calling test.
template <class E>
void expect_error(const std::string& bytes, const char* message) {
  try {
    read_tree(bytes);
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const E& e) {
    EXPECT_STREQ(message, e.what());
  }
}

void expect_structure_error(const std::string& bytes) {
  expect_error<Zav::vkd::structure_error>(bytes, "file has an inconsistent internal structure");
}

// The root takes id 0 even when the file has no blocks, so the counter under 1500 starts at 1.
TEST(VkdReader, HeaderOnlyGivesAnEmptyRootWithNextId1) {
  const cad::group root = read_tree(header());
  EXPECT_TRUE(root.empty());
  ASSERT_NE(nullptr, root.integers().find(1500));
  EXPECT_EQ(1, *root.integers().find(1500));
}

TEST(VkdReader, TopLevelGroupBecomesTheRootWithItsLayers) {
  const cad::group root = read_tree(file({level(
      kGroupTag, {block(make_tag("layr"), 0, "top"), level(kGroupTag, {block(make_tag("layr"), 0, "A")}),
              level(kGroupTag, {block(make_tag("layr"), 0, "B")}), level(kLine, {block(make_tag("glin"), 0, "")})})}));
  EXPECT_EQ("top", name_of(root));
  // Only groups stay as children of the root: the line beside the two layers is read, and so uses
  // up an id, but is not kept.
  ASSERT_EQ(2u, root.size());
  EXPECT_EQ("A", name_of(root[0]));
  EXPECT_EQ("B", name_of(root[1]));
  // All ids were 0: root keeps 0, then A, B and the line (deleted afterwards) got 1, 2, 3.
  EXPECT_EQ(0u, root.id());
  EXPECT_EQ(1u, root[0].id());
  EXPECT_EQ(2u, root[1].id());
  EXPECT_EQ(4, *root.integers().find(1500));
}

// Each top-level group adds its layers to the same root, so two groups with one layer each give
// size 2. Unknown blocks and a group block without the flag are stepped over at this level.
TEST(VkdReader, TopLevelGroupsMergeAndTheLaterNameWins) {
  const cad::group root =
      read_tree(file({level(kGroupTag, {block(make_tag("layr"), 0, "first"), level(kGroupTag, {})}),
                      block(make_tag("xxxx"), 0, "skipped"), block(kGroupTag, 0, "not a level"),
                      level(kGroupTag, {block(make_tag("layr"), 0, "second"), level(kGroupTag, {})})}));
  EXPECT_EQ("second", name_of(root));
  EXPECT_EQ(2u, root.size());
}

// One level further down the same flagless group is an error and is not skipped, in contrast to
// the top level in the test above.
TEST(VkdReader, GroupWithoutFlagInsideAGroupCannotBeEntered) {
  expect_error<Zav::vkd::descend_error>(file({level(kGroupTag, {block(kGroupTag, 0, "")})}),
                                        "cannot descend into non-hierarchical block");
}

// An empty payload counts as no name and does not clear the one already stored.
TEST(VkdReader, EmptyLayerNameLeavesTheEarlierOne) {
  const cad::group root =
      read_tree(file({level(kGroupTag, {block(make_tag("layr"), 0, "kept"), block(make_tag("layr"), 0, "")})}));
  EXPECT_EQ("kept", name_of(root));
}

TEST(VkdReader, ArcsByLengthWithTheirEndPoints) {
  // 41 bytes: two angles, the centre (10, 20), the radius 2 and a flag byte. The second block adds
  // two heights, and that length alone makes the reader build an arc_3d.
  const std::string arc = f64s({0.0, M_PI / 2, 10.0, 20.0, 2.0}) + u8(1);
  const auto line = read_line_of({block(make_tag("garc"), 0, arc), block(make_tag("garc"), 0, arc + f64s({1.0, 3.0}))});
  ASSERT_TRUE(line);
  ASSERT_EQ(2u, line->size());
  const auto* flat = dynamic_cast<const geom::arc*>(&(*line)[0]);
  ASSERT_NE(nullptr, flat);
  EXPECT_TRUE(flat->flag);
  EXPECT_DOUBLE_EQ(2.0, flat->radius);
  // Sine gives x and cosine gives y. Angle 0 lies at (10 + 0, 20 + 2) = (10, 22) and pi/2 at (10 +
  // 2, 20 + 0) = (12, 20), with a small tolerance because the cosine of pi/2 is not exactly 0 in
  // floating point.
  EXPECT_NEAR(10.0, flat->start_point.x, 1e-12);
  EXPECT_NEAR(22.0, flat->start_point.y, 1e-12);
  EXPECT_NEAR(12.0, flat->end_point.x, 1e-12);
  EXPECT_NEAR(20.0, flat->end_point.y, 1e-12);
  const auto* solid = dynamic_cast<const geom::arc_3d*>(&(*line)[1]);
  ASSERT_NE(nullptr, solid);
  EXPECT_DOUBLE_EQ(1.0, solid->start_point.z);
  EXPECT_DOUBLE_EQ(3.0, solid->end_point.z);
  // No centre height is stored in the block; the 2 lies midway between the end heights 1 and 3.
  EXPECT_DOUBLE_EQ(2.0, solid->centre_z);
  EXPECT_NEAR(12.0, solid->end_point.x, 1e-12);
}

TEST(VkdReader, EllipticalArcKeepsItsValues) {
  const auto line = read_line_of({block(make_tag("gela"), 0, f64s({1, 2, 3, 4, 5, 6, 7}) + u8(0))});
  const auto& element = dynamic_cast<const geom::elliptical_arc&>((*line)[0]);
  EXPECT_DOUBLE_EQ(7.0, element.values[6]);
  EXPECT_FALSE(element.flag);
  // Unlike for the circular arc, no end points are worked out, so they stay at (0, 0); code that
  // needs them has to start from the stored values.
  EXPECT_EQ(Zav::vertex<double>(0, 0), element.end_point);
}

TEST(VkdReader, Polylines) {
  // An empty glin block still gives an element, a polyline without vertices, so the count of
  // elements matches the count of blocks.
  const auto line = read_line_of({block(make_tag("glin"), 0, f64s({1, 2, 3, 4})), block(make_tag("glin"), 0, ""),
                                   block(make_tag("gl3d"), 0, f64s({1, 2, 3}))});
  ASSERT_EQ(3u, line->size());
  const auto& flat = dynamic_cast<const geom::line&>((*line)[0]);
  ASSERT_EQ(2u, flat.size());
  EXPECT_EQ(Zav::vertex<double>(3, 4), flat[1]);
  EXPECT_TRUE(dynamic_cast<const geom::line&>((*line)[1]).empty());
  const auto& solid = dynamic_cast<const geom::line_3d&>((*line)[2]);
  EXPECT_EQ((Zav::vertex3d<double, double>(1, 2, 3)), solid[0]);

  // The payload must hold whole vertices, 16 bytes each in glin and 24 in gl3d: 40 bytes are two
  // and a half flat vertices, and 32 are one solid vertex and a third.
  expect_structure_error(in_layer({level(kLine, {block(make_tag("glin"), 0, std::string(40, '\0'))})}));
  expect_structure_error(in_layer({level(kLine, {block(make_tag("gl3d"), 0, std::string(32, '\0'))})}));
}

// glat gives the attribute's key and the block right after it the values, reals in glvd and
// integers in glvi. Two integers for three vertices are accepted, so users of these lists cannot
// assume one value per vertex.
TEST(VkdReader, VertexAttributesGoToTheLastElement) {
  const auto line = read_line_of({block(make_tag("glin"), 0, f64s({0, 0, 1, 1, 2, 2})), block(make_tag("glat"), 0, u32(77)),
                                  block(make_tag("glvd"), 0, f64s({0.5, 1.5, 2.5})), block(make_tag("glat"), 0, u32(78)),
                                  block(make_tag("glvi"), 0, i32(-1) + i32(2))});
  const auto& element = dynamic_cast<const geom::line&>((*line)[0]);
  ASSERT_EQ(1u, element.real_values.count(77));
  EXPECT_EQ((std::vector<double>{0.5, 1.5, 2.5}), element.real_values.at(77));
  EXPECT_EQ((std::vector<std::int32_t>{-1, 2}), element.integer_values.at(78));
}

// A glat block needs an element before it that can hold vertex attributes, and a value block
// directly behind it. The cases are: nothing follows, no element yet, a spline as the last
// element, and another block in between.
TEST(VkdReader, VertexAttributesWithoutTheirValues) {
  const char* const missing = "vkd::read_line: missing vertex attributes";
  const std::string glin = block(make_tag("glin"), 0, f64s({0, 0}));
  const std::string glat = block(make_tag("glat"), 0, u32(77));
  const std::string spline = block(make_tag("gnur"), 0, spline_payload(4, 8));
  expect_error<std::runtime_error>(in_layer({level(kLine, {glin, glat})}), missing);
  expect_error<std::runtime_error>(in_layer({level(kLine, {glat, block(make_tag("glvd"), 0, "")})}), missing);
  expect_error<std::runtime_error>(in_layer({level(kLine, {spline, glat, block(make_tag("glvd"), 0, "")})}), missing);
  expect_error<std::runtime_error>(in_layer({level(kLine, {glin, glat, block(make_tag("xxxx"), 0, "")})}), missing);
  // These payloads have a wrong length and so give a structure error: 12 bytes are no whole number
  // of doubles, and 2 bytes are too short for the key in glat.
  expect_structure_error(in_layer({level(kLine, {glin, glat, block(make_tag("glvd"), 0, std::string(12, '\0'))})}));
  expect_structure_error(in_layer({level(kLine, {glin, block(make_tag("glat"), 0, "ab"), block(make_tag("glvd"), 0, "")})}));
}

TEST(VkdReader, SplineDegreeAndErrors) {
  const auto line = read_line_of({block(make_tag("gnur"), 0, spline_payload(4, 8))});
  const auto& spline = dynamic_cast<const geom::spline&>((*line)[0]);
  // The degree is not stored but follows from the counts as knots - control points - 1, here 8 - 4
  // - 1 = 3.
  EXPECT_EQ(3, spline.degree);
  EXPECT_EQ(4u, spline.control_points.size());
  EXPECT_EQ((Zav::vertex3d<double, double>(3, 6, 0.5)), spline.control_points[3]);

  auto spline_error = [](const std::string& payload) {
    try {
      read_tree(in_layer({level(kLine, {block(make_tag("gnur"), 0, payload)})}));
    } catch (const std::logic_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // 4 points with 5 knots give degree 0. Below, 3 points with 7 knots give degree 3, which needs
  // at least 4 control points.
  EXPECT_EQ("spline degree must be positive", spline_error(spline_payload(4, 5)));
  EXPECT_EQ("spline does not have enough control points for the given polynomial degree",
            spline_error(spline_payload(3, 7)));

  const std::string full = spline_payload(4, 8);
  // The payload is a 4-byte point count, 24 bytes per control point, a 4-byte knot count and the
  // knots. This cut ends 10 bytes into the fourth point.
  const std::string cut_control_point = full.substr(0, 4 + 24 * 3 + 10);
  expect_error<Zav::end_of_buffer_read_error>(in_layer({level(kLine, {block(make_tag("gnur"), 0, cut_control_point)})}),
                                              "read_checked_buffer: read past end of buffer");
  // All four points are whole, but only 2 of the 4 bytes of the knot count are left.
  const std::string no_knot_count = full.substr(0, 4 + 24 * 4 + 2);
  expect_error<Zav::end_of_buffer_read_error>(in_layer({level(kLine, {block(make_tag("gnur"), 0, no_knot_count)})}),
                                              "read_checked_buffer: read past end of buffer");
  // The last knot is missing while the count still says 8. Knots are read as one array, so the
  // error type differs from that of the two cuts above.
  const std::string long_knots = full.substr(0, full.size() - 8);
  expect_error<Zav::array_read_error>(in_layer({level(kLine, {block(make_tag("gnur"), 0, long_knots)})}),
                                      "binary_read: array extends past the end of the input");
  // A control point count of 4 billion is refused by the bytes left, not allocated.
  expect_error<Zav::end_of_buffer_read_error>(
      in_layer({level(kLine, {block(make_tag("gnur"), 0, u32(0xFFFFFFFF) + std::string(48, '\0'))})}),
      "read_checked_buffer: read past end of buffer");
}

TEST(VkdReader, TwoColourByteOrders) {
  // The explicit length is needed because the bytes contain zeros, at which a plain string literal
  // would end.
  const std::string bytes("\xFF\x00\x00\x80", 4);
  // Colr holds red, green, blue, alpha, so FF comes out as red. The lcol block below holds blue
  // first, and the same bytes come out as blue. Both end up under lcol, with alpha 0x80 / 255 =
  // 0.50196.
  const auto line = read_line_of({implicit(make_tag("Colr"), bytes)});
  const cad::colour* lcol = line->colours().find(make_tag("lcol"));
  ASSERT_NE(nullptr, lcol);
  EXPECT_FLOAT_EQ(1.0f, lcol->r);
  EXPECT_FLOAT_EQ(0.0f, lcol->b);
  EXPECT_NEAR(0.50196, lcol->a, 1e-5);

  const auto attribute = read_line_of({block(make_tag("lcol"), 0, bytes)});
  const cad::colour* bgra = attribute->colours().find(make_tag("lcol"));
  EXPECT_FLOAT_EQ(0.0f, bgra->r);
  EXPECT_FLOAT_EQ(1.0f, bgra->b);
  EXPECT_NEAR(0.50196, bgra->a, 1e-5);
}

TEST(VkdReader, SizeScalesLineWidthButNotFontSize) {
  // For lines and areas the value is divided by 1000, 250 to 0.25, and stored as lwid; for a point
  // cloud it goes unchanged to fsiz.
  const auto line = read_line_of({implicit(make_tag("Size"), f32(250.0f))});
  EXPECT_DOUBLE_EQ(0.25, *line->reals().find(make_tag("lwid")));
  const auto area = read_one<cad::area>(level(make_tag("area"), {implicit(make_tag("Size"), f32(250.0f))}));
  EXPECT_DOUBLE_EQ(0.25, *area->reals().find(make_tag("lwid")));
  const auto cloud = read_one<cad::point_cloud>(level(make_tag("pcld"), {implicit(make_tag("Size"), f32(250.0f))}));
  EXPECT_DOUBLE_EQ(250.0, *cloud->reals().find(make_tag("fsiz")));
  EXPECT_FALSE(cloud->integers().contains(1021));
}

// Every cstm block replaces the whole map: z from the first block is gone after the second. Within
// a block the later b wins, and an empty block clears the map, unlike an empty layer name, which
// changes nothing.
TEST(VkdReader, CustomAttributesReplaceTheMapSortedWithTheLastDuplicate) {
  const auto line = read_line_of({block(make_tag("cstm"), 0, custom_payload({{"z", "0"}})),
                                  block(make_tag("cstm"), 0, custom_payload({{"b", "2"}, {"a", "1"}, {"b", "3"}}))});
  ASSERT_EQ(2u, line->custom().size());
  EXPECT_EQ("a", line->custom().begin()->first);
  EXPECT_EQ("1", *line->custom().find("a"));
  EXPECT_EQ("3", *line->custom().find("b"));
  const auto emptied = read_line_of({block(make_tag("cstm"), 0, custom_payload({{"z", "0"}})), block(make_tag("cstm"), 0, "")});
  EXPECT_TRUE(emptied->custom().empty());
}

TEST(VkdReader, AttributeKeysAndRenames) {
  // Tags that differ only in case are different: Idnr sets the primitive's id, while idnr is an
  // ordinary integer attribute.
  const auto line = read_line_of({implicit(make_tag("Idnr"), u32(42)), block(make_tag("idnr"), 0, i32(7)),
                                  block(make_tag("ipre"), 0, i32(3)), block(make_tag("clsc"), 0, "class"),
                                  block(1401, 0, i32(-5)), block(make_tag("time"), 0, f64(1.5)),
                                  block(make_tag("name"), 0, "n"), implicit(make_tag("Styl"), "s"),
                                  implicit(make_tag("Fill"), "ffff"), block(make_tag("zzzz"), 0, "ignored")});
  EXPECT_EQ(42u, line->id());
  EXPECT_EQ(7, *line->integers().find(make_tag("idnr")));
  // ipre is stored under icid, and clsc under cscl below, so a lookup by the tag used in the file
  // finds nothing.
  EXPECT_EQ(3, *line->integers().find(make_tag("icid")));
  EXPECT_FALSE(line->integers().contains(make_tag("ipre")));
  EXPECT_EQ("class", *line->texts().find(make_tag("cscl")));
  EXPECT_EQ(-5, *line->integers().find(1401));
  EXPECT_DOUBLE_EQ(1.5, *line->reals().find(make_tag("time")));
  EXPECT_EQ("n", name_of(*line));
  // The three are idnr, icid and 1401; the count shows that neither Idnr nor the unknown zzzz left
  // an integer behind.
  EXPECT_EQ(3u, line->integers().size());
}

TEST(VkdReader, PointsLabelsCloudsAndMeshes) {
  const auto point = read_one<cad::point_3d>(level(make_tag("icon"), {block(make_tag("pos3"), 0, f64s({1, 2, 3})),
                                                                     block(make_tag("pos2"), 0, f64s({4, 5})),
                                                                     block(make_tag("rad1"), 0, f64(0.5))}));
  const Zav::vertex3d<double, double>& position = *point;
  // A later pos2 replaces the whole position of a point and sets z back to 0. In the label below
  // the same order of blocks keeps the earlier z, giving (4, 5, 3).
  EXPECT_EQ((Zav::vertex3d<double, double>(4, 5, 0)), position);
  EXPECT_DOUBLE_EQ(0.5, *point->reals().find(make_tag("rad1")));

  const auto label = read_one<cad::text_label>(level(
      make_tag("labl"), {block(make_tag("pos3"), 0, f64s({1, 2, 3})), block(make_tag("pos2"), 0, f64s({4, 5})),
                         implicit(make_tag("Font"), f32(12.5f) + u8(3) + u8(200)), block(make_tag("algn"), 0, u8(250)),
                         block(make_tag("angl"), 0, f32(0.25f)), block(make_tag("text"), 0, "hello"),
                         block(make_tag("text"), 0, ""), block(make_tag("pofs"), 0, f64s({-1, -2})),
                         block(make_tag("absh"), 0, f64(9.0)), implicit(make_tag("Colr"), u32(0xFF000000))}));
  EXPECT_EQ((Zav::vertex3d<double, double>(4, 5, 3)), label->position);
  EXPECT_FLOAT_EQ(12.5f, label->font_size);
  EXPECT_EQ(3, label->font_code_1);
  // Values above 127 check that the font codes and the alignment are read as unsigned bytes.
  EXPECT_EQ(200, label->font_code_2);
  EXPECT_EQ(250, label->alignment);
  EXPECT_FLOAT_EQ(0.25f, label->angle);
  // The empty text block after hello does not clear the text.
  EXPECT_EQ("hello", label->text);
  EXPECT_EQ(Zav::vertex<double>(-1, -2), label->offset);
  EXPECT_DOUBLE_EQ(9.0, label->absh);
  // The same Colr block that sets lcol on a line sets fncl on a label.
  EXPECT_FLOAT_EQ(1.0f, label->colours().find(make_tag("fncl"))->a);

  const auto cloud = read_one<cad::point_cloud>(
      block(make_tag("pcld"), 3,
            block(make_tag("data"), 0, f64s({1, 2, 3, 4, 5, 6})) + block(make_tag("data"), 0, "") +
                block(make_tag("decm"), 0, i32(4))));
  // 48 bytes are two points of 24, and the empty data block behind them does not discard them.
  EXPECT_EQ(2u, cloud->size());
  EXPECT_EQ(1, *cloud->integers().find(1021));
  EXPECT_EQ(4, *cloud->integers().find(1024));

  const auto mesh = read_one<cad::triangle_mesh>(level(
      make_tag("tmsh"), {block(make_tag("vtcs"), 0, f64s({0, 0, 0, 1, 0, 0, 0, 1, 0})),
                         block(make_tag("trgs"), 0, u32(0) + u32(1) + u32(2)), block(make_tag("vtcs"), 0, ""),
                         block(make_tag("trgs"), 0, "")}));
  // Empty vtcs and trgs blocks keep the earlier arrays as well. A triangle takes three 4-byte
  // indices, so the 13 bytes tested below are not a whole number of triangles.
  EXPECT_EQ(3u, mesh->vertices.size());
  ASSERT_EQ(1u, mesh->triangles.size());
  EXPECT_EQ(2u, mesh->triangles[0][2]);
  expect_structure_error(in_layer({level(make_tag("tmsh"), {block(make_tag("trgs"), 0, std::string(13, '\0'))})}));
}

// Each edge block opens a new edge whose byte says whether it is a hole, and the elements after it
// belong to that edge until the next one. glat and glvd add values to the last element and do not
// count as elements.
TEST(VkdReader, AreasCollectElementsInTheirLastEdge) {
  const auto area = read_one<cad::area>(level(
      make_tag("area"), {block(make_tag("edge"), 0, u8(0)), block(make_tag("glin"), 0, f64s({0, 0, 1, 0, 0, 0})),
                         block(make_tag("edge"), 0, u8(1)), block(make_tag("glin"), 0, f64s({0, 0})),
                         block(make_tag("gl3d"), 0, f64s({0, 0, 0})), block(make_tag("glat"), 0, u32(1)),
                         block(make_tag("glvd"), 0, f64(1))}));
  ASSERT_EQ(2u, area->size());
  EXPECT_FALSE(area->front().hole);
  EXPECT_EQ(1u, area->front().size());
  EXPECT_TRUE(area->back().hole);
  EXPECT_EQ(2u, area->back().size());
}

// A name at the top level goes to the primitive read before it, so the first one has no owner and
// is dropped while the last one names the point. Each primitive replaces the one before, and both
// may carry id 5 without being renumbered.
TEST(VkdReader, ReadPrimitiveKeepsTheLastAndItsIds) {
  std::istringstream in(file({block(make_tag("name"), 0, "before any"), level(kLine, {implicit(make_tag("Idnr"), u32(5))}),
                              level(make_tag("icon"), {implicit(make_tag("Idnr"), u32(5))}),
                              block(make_tag("name"), 0, "the point")}));
  const auto p = cad::read_primitive(in);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(cad::kPoint3dKind, p->kind());
  EXPECT_EQ(5u, p->id());
  EXPECT_EQ("the point", name_of(*p));
  std::istringstream none(file({block(make_tag("name"), 0, "alone")}));
  // A file with attributes but no primitive gives null and no error, so callers have to check the
  // result.
  EXPECT_EQ(nullptr, cad::read_primitive(none));
}

// Decisions on bad input, each with the fixture that shows the fault.

TEST(VkdReaderBadInput, FixedPayloadsShorterThanTheirSizeAreStructureErrors) {
  // Most cases cut a fixed payload short. The garc with 50 bytes lies between the accepted 41 and
  // 57, and the cstm cases claim more pairs, or longer keys and values, than their bytes hold.
  const std::string cases[] = {
      level(make_tag("icon"), {block(make_tag("pos3"), 0, f64s({1, 2}))}),
      level(make_tag("icon"), {block(make_tag("pos2"), 0, f64(1))}),
      level(make_tag("labl"), {block(make_tag("pofs"), 0, "")}),
      level(kLine, {block(make_tag("garc"), 0, std::string(50, '\0'))}),
      level(kLine, {block(make_tag("gela"), 0, std::string(56, '\0'))}),
      level(kLine, {block(make_tag("time"), 0, "1234")}),
      level(kLine, {block(make_tag("gtyp"), 0, "12")}),
      level(kLine, {block(make_tag("lcol"), 0, "")}),
      level(make_tag("area"), {block(make_tag("edge"), 0, "")}),
      level(make_tag("pcld"), {block(make_tag("decm"), 0, "")}),
      level(kLine, {block(make_tag("cstm"), 0, "ab")}),
      level(kLine, {block(make_tag("cstm"), 0, u32(1) + u32(0xFFFFFFF0) + "key")}),
      level(kLine, {block(make_tag("cstm"), 0, u32(2) + u32(1) + "k" + u32(1) + "v")}),
      level(kLine, {block(make_tag("cstm"), 0, u32(1) + u32(1) + "k" + u32(5) + "v")}),
  };
  int index = 0;
  for (const auto& c : cases) {
    // Adds the case number to a failure message, since all cases fail in the same helper.
    SCOPED_TRACE(index++);
    expect_structure_error(in_layer({c}));
  }
  // Longer payloads stay fine: only the first bytes are read.
  const auto point = read_one<cad::point_3d>(level(make_tag("icon"), {block(make_tag("pos2"), 0, f64s({1, 2, 3}))}));
  EXPECT_EQ(2.0, point->y);
}

// Three vertices allow the indices 0 to 2, so 3 is the first that is refused. Code that later
// looks up a vertex by triangle index relies on this check.
TEST(VkdReaderBadInput, TriangleIndexBeyondTheVerticesIsAStructureError) {
  expect_structure_error(in_layer({level(make_tag("tmsh"), {block(make_tag("vtcs"), 0, f64s({0, 0, 0, 1, 0, 0, 0, 1, 0})),
                                                            block(make_tag("trgs"), 0, u32(0) + u32(1) + u32(3))})}));
}

// Built from the inside out: the layer name is wrapped depth times, so the result is one block
// with depth groups inside each other.
std::string nested_groups(int depth) {
  std::string inner = block(make_tag("layr"), 0, "deepest");
  for (int i = 0; i < depth; ++i) inner = block(kGroupTag, 1, inner);
  return inner;
}

TEST(VkdReaderBadInput, GroupsNestedTooDeepAreAStructureError) {
  // The top-level group reads into the root; each further one is one level deeper.
  EXPECT_NO_THROW(read_tree(file({nested_groups(257)})));
  expect_structure_error(file({nested_groups(258)}));
  std::istringstream in(file({nested_groups(300)}));
  EXPECT_THROW(cad::read_primitive(in), Zav::vkd::structure_error);
}

// An element is stored in the last edge of its area, and without an edge block there is none to
// put it in.
TEST(VkdReaderBadInput, ElementBeforeTheFirstEdgeIsAStructureError) {
  expect_structure_error(in_layer({level(make_tag("area"), {block(make_tag("glin"), 0, f64s({0, 0}))})}));
}

TEST(VkdReaderBadInput, BlockCrossingTheRealEndFailsBeforeAllocating) {
  // A polyline claiming 2 GiB in a stream of a few bytes.
  const std::string bytes = file({level(kGroupTag, {block_claiming(kLine, 1, 0x7FFFFFF0, block_claiming(make_tag("glin"), 0, 0x7FFFFFE0, ""))})});
  expect_error<Zav::vkd::unexpected_eof_error>(bytes, "file stream ends unexpectedly");
  std::istringstream in(bytes);
  // The end offset passed in is far beyond the real data, so a check against it alone would let
  // the claimed lengths through; the stream's own end has to stop the read.
  EXPECT_THROW(cad::group(in, 0, 0x7FFFFFFFFFFF), Zav::vkd::unexpected_eof_error);
}

}  // namespace
