// The readers of one primitive's blocks: a group's children and attributes,
// the elements of lines and areas with their per-vertex values, points,
// labels, point clouds and meshes. Blocks a reader does not handle go to the
// attribute reader.
#include <memory>
#include <stdexcept>

#include "geometry/vkd/payload.h"
#include "geometry/vkd/vkd_reader.h"

namespace Zav::vkd {

namespace {

// payload::array divides a block's length by sizeof(T) and reads the bytes straight into the
// vector's storage, so padding in an element would shift every value after the first. With these
// sizes a 48-byte glin payload gives three 2D vertices, and a 48-byte gl3d payload gives two 3D
// ones.
static_assert(sizeof(Zav::vertex<double>) == 16, "2D vertices are read as two doubles");
static_assert(sizeof(Zav::vertex3d<double, double>) == 24, "3D vertices are read as three doubles");
static_assert(sizeof(std::array<unsigned int, 3>) == 12, "triangles are read as three uint32");

constexpr std::uint32_t kArea = make_tag("area");
constexpr std::uint32_t kGroup = make_tag("grup");
constexpr std::uint32_t kIcon = make_tag("icon");
constexpr std::uint32_t kLabel = make_tag("labl");
constexpr std::uint32_t kLayer = make_tag("layr");
constexpr std::uint32_t kLine = make_tag("line");
constexpr std::uint32_t kLineWidth = make_tag("lwid");
constexpr std::uint32_t kPointCloud = make_tag("pcld");
constexpr std::uint32_t kMesh = make_tag("tmsh");
constexpr std::uint32_t kWktE = make_tag("wkte");
constexpr std::uint32_t kWktP = make_tag("wktp");
constexpr std::uint32_t kColr = make_tag("Colr");
constexpr std::uint32_t kSize = make_tag("Size");
constexpr std::uint32_t kFont = make_tag("Font");
constexpr std::uint32_t kArc = make_tag("garc");
constexpr std::uint32_t kEllipticalArc = make_tag("gela");
constexpr std::uint32_t kPolyline3d = make_tag("gl3d");
constexpr std::uint32_t kPolyline = make_tag("glin");
constexpr std::uint32_t kSpline = make_tag("gnur");
constexpr std::uint32_t kVertexAttribute = make_tag("glat");
constexpr std::uint32_t kVertexIntegers = make_tag("glvi");
constexpr std::uint32_t kVertexReals = make_tag("glvd");
constexpr std::uint32_t kEdge = make_tag("edge");
// This tag and the next two are not matched against block headers here; they serve as attribute
// keys under which the values of Colr and Size blocks are filed.
constexpr std::uint32_t kLineColour = make_tag("lcol");
constexpr std::uint32_t kFontColour = make_tag("fncl");
constexpr std::uint32_t kFontSize = make_tag("fsiz");
constexpr std::uint32_t kPos2 = make_tag("pos2");
constexpr std::uint32_t kPos3 = make_tag("pos3");
constexpr std::uint32_t kRad1 = make_tag("rad1");
constexpr std::uint32_t kRad2 = make_tag("rad2");
constexpr std::uint32_t kAbsh = make_tag("absh");
constexpr std::uint32_t kAlign = make_tag("algn");
constexpr std::uint32_t kAngle = make_tag("angl");
constexpr std::uint32_t kOffset = make_tag("pofs");
constexpr std::uint32_t kText = make_tag("text");
constexpr std::uint32_t kPoints = make_tag("data");
constexpr std::uint32_t kDecimation = make_tag("decm");
constexpr std::uint32_t kTriangles = make_tag("trgs");
constexpr std::uint32_t kVertices = make_tag("vtcs");

// These two keys into integers() are plain numbers, unlike the keys above, which are packed tags.
constexpr std::uint32_t kPointCloudFlagAttribute = 1021;
constexpr std::uint32_t kDecimationAttribute = 1024;
constexpr std::uint64_t kArc2dLength = 41;
constexpr double kLineWidthScale = 1000.0;

// One message for three cases: no value block follows the glat block, the last element cannot
// carry vertex values (or there is none), or the block that follows is neither glvi nor glvd.
const char* const kMissingVertexAttributes = "vkd::read_line: missing vertex attributes";

// Appends a new primitive of type T to the group and returns it.
template <class T>
T& append(Zav::cad::group& target) {
  // The child joins the group before its blocks are read, so when a reader throws, the partly
  // filled child stays in the tree. The reference stays usable after release() because the object
  // itself does not move; from then on the group owns it.
  auto child = std::make_unique<T>();
  T& result = *child;
  target.push_back(child.release());
  return result;
}

template <class T>
void append_element(Zav::cad::geom::primitive_vector& elements, const T& element) {
  // The element is a local of read_element, so a heap copy goes into the list and the list takes
  // ownership. Because the copy is made after reading, an arc or spline whose payload throws
  // leaves the list unchanged.
  elements.push_back(element.clone().release());
}

// Reads an element block (garc, gela, gl3d, glin, gnur) into elements;
// false when the tag is no element.
bool read_element(std::uint32_t tag, file_iterator& level, Zav::cad::geom::primitive_vector& elements) {
  switch (tag) {
    case kArc:
      // The tag garc covers both planar and spatial arcs, and only the payload length tells them
      // apart: exactly 41 bytes goes to read_arc, any other length to read_arc_3d, which then has
      // to cope with lengths that fit neither.
      if (level.length() == kArc2dLength) {
        Zav::cad::geom::arc element;
        read_arc(level, element);
        append_element(elements, element);
      } else {
        Zav::cad::geom::arc_3d element;
        read_arc_3d(level, element);
        append_element(elements, element);
      }
      return true;
    case kEllipticalArc: {
      Zav::cad::geom::elliptical_arc element;
      read_elliptical_arc(level, element);
      append_element(elements, element);
      return true;
    }
    case kSpline: {
      Zav::cad::geom::spline element;
      read_spline(level, element);
      append_element(elements, element);
      return true;
    }
    case kPolyline3d: {
      auto element = std::make_unique<Zav::cad::geom::line_3d>();
      // The vertices are read through the line's vector base. The reference is taken before
      // release() and the line is added while still empty, so a payload that is no multiple of 24
      // bytes throws with an empty line already in the list. A length of 0 also leaves an empty
      // line, without an error.
      auto& vertices = static_cast<std::vector<Zav::vertex3d<double, double>>&>(*element);
      elements.push_back(element.release());
      payload::array(level, vertices, false);
      return true;
    }
    case kPolyline:
      payload::array(level, static_cast<std::vector<Zav::vertex<double>>&>(elements.add_line()), false);
      return true;
    default:
      // Nothing has been read from the block at this point, so the caller can still hand it to the
      // attribute reader.
      return false;
  }
}

// Colr (r, g, b, a) into the colour attribute key.
void read_colour(file_iterator& level, Zav::cad::primitive& target, std::uint32_t key) {
  // The lowest byte is red: a packed value of 0xFF0000FF gives r 1, g 0, b 0, a 1. A later Colr
  // block replaces the colour of an earlier one under the same key.
  target.colours()[key] = payload::rgba(payload::value<std::uint32_t>(level));
}

// A glat block and the value block after it: the values of the last element
// under the key of the glat block. Leaves level past the value block.
void read_vertex_values(file_iterator& level, const file_iterator& end, Zav::cad::line& target) {
  // The key must be taken before next(), which moves level on to the value block.
  const auto key = payload::value<std::uint32_t>(level);
  level.next();
  // Null when the line has no element yet, or when its last element is of a type without vertex
  // attributes.
  auto* element = target.empty() ? nullptr : dynamic_cast<Zav::cad::geom::vertex_attributes*>(&target.back());
  // The end test has to come before header() below, since a glat block may be the last of its
  // level.
  if (level == end || element == nullptr) throw std::runtime_error(kMissingVertexAttributes);
  const std::uint32_t value_tag = level.header().tag;
  if (value_tag == kVertexIntegers) {
    // The block's values replace those already held under this key, except that an empty block
    // leaves them as they are.
    payload::array(level, element->integer_values[key], true);
  } else if (value_tag == kVertexReals) {
    payload::array(level, element->real_values[key], true);
  } else {
    throw std::runtime_error(kMissingVertexAttributes);
  }
  level.next();
}

}  // namespace

// level is a copy, so the caller's iterator still stands on the group's block and the caller
// advances it itself. Filling adds to target without clearing it, which lets read_top_level pour
// several top-level groups into one root.
void read_group(file_iterator level, Zav::cad::group& target, unsigned depth) {
  // Depth 256 is still read and 257 throws. The test runs before any block of the group is
  // touched, but its parent has already added the empty child.
  if (depth > kMaxGroupDepth) throw structure_error();
  const file_iterator end = level.end();
  while (!(level == end)) {
    const std::uint32_t tag = level.header().tag;
    switch (tag) {
      case kArea: {
        auto& child = append<Zav::cad::area>(target);
        read_area(level.children(), child);
        break;
      }
      case kGroup: {
        auto& child = append<Zav::cad::group>(target);
        read_group(level.children(), child, depth + 1);
        break;
      }
      case kIcon: {
        auto& child = append<Zav::cad::point_3d>(target);
        read_point(level.children(), child);
        break;
      }
      case kLabel: {
        auto& child = append<Zav::cad::text_label>(target);
        read_label(level.children(), child);
        break;
      }
      case kLine: {
        auto& child = append<Zav::cad::line>(target);
        read_line(level.children(), child);
        break;
      }
      case kPointCloud: {
        // The flags belong to the block's own header and cannot be seen from the child level, so
        // they are passed to the reader separately.
        const std::uint16_t flags = level.header().flags;
        auto& child = append<Zav::cad::point_cloud>(target);
        read_point_cloud(level.children(), child, flags);
        break;
      }
      case kMesh: {
        auto& child = append<Zav::cad::triangle_mesh>(target);
        read_mesh(level.children(), child);
        break;
      }
      case kLayer:
        // The text of a layr block is filed under the key "name", not under its own tag as for
        // wkte and wktp. An empty block keeps a text read earlier.
        payload::text(level, target.texts()[make_tag("name")]);
        break;
      case kWktE:
      case kWktP:
        payload::text(level, target.texts()[tag]);
        break;
      case kLineWidth:
        target.reals()[kLineWidth] = payload::value<double>(level);
        break;
      default:
        // The attribute reader gets its own copy of level, so the next() below still steps on from
        // this block.
        read_attribute(tag, level, target);
        break;
    }
    level.next();
  }
}

void read_line(file_iterator level, Zav::cad::line& target) {
  const file_iterator end = level.end();
  while (!(level == end)) {
    const std::uint32_t tag = level.header().tag;
    if (tag == kVertexAttribute) {
      // Blocks must come in the order element, glat, glvi or glvd. For glin, glat, glvi the first
      // pass adds the polyline, and the second takes the key and files the integers with that
      // polyline.
      read_vertex_values(level, end, target);
      // read_vertex_values has already moved past the value block; a further next() would skip a
      // block, or run past the level's end.
      continue;
    }
    if (tag == kColr) {
      read_colour(level, target, kLineColour);
    } else if (tag == kSize) {
      target.reals()[kLineWidth] = payload::value<float>(level) / kLineWidthScale;
    } else if (!read_element(tag, level, target)) {
      read_attribute(tag, level, target);
    }
    level.next();
  }
}

void read_area(file_iterator level, Zav::cad::area& target) {
  const file_iterator end = level.end();
  while (!(level == end)) {
    const std::uint32_t tag = level.header().tag;
    if (tag == kColr) {
      read_colour(level, target, kLineColour);
    } else if (tag == kSize) {
      target.reals()[kLineWidth] = payload::value<float>(level) / kLineWidthScale;
    } else if (tag == kEdge) {
      // Read before the edge is added, so an empty edge block throws without leaving a new edge.
      // Any nonzero byte marks a hole.
      const bool hole = payload::value<std::uint8_t>(level) != 0;
      target.emplace_back();
      target.back().hole = hole;
    } else if (tag == kArc || tag == kEllipticalArc || tag == kPolyline3d || tag == kPolyline || tag == kSpline) {
      // Every element belongs to the last edge; the format never writes one before the first.
      if (target.empty()) throw structure_error();
      // The result can be ignored, as the condition above admits just the tags that read_element
      // handles.
      read_element(tag, level, target.back());
    } else {
      read_attribute(tag, level, target);
    }
    level.next();
  }
}

void read_point(file_iterator level, Zav::cad::point_3d& target) {
  const file_iterator end = level.end();
  while (!(level == end)) {
    const std::uint32_t tag = level.header().tag;
    if (tag == kColr) {
      read_colour(level, target, kLineColour);
    } else if (tag == kPos2) {
      const auto bytes = payload::fixed<16>(level);
      target.x = payload::at<double>(bytes, 0);
      target.y = payload::at<double>(bytes, 8);
      // Set explicitly so that a pos2 block after a pos3 block does not keep the old height; the
      // last position block wins.
      target.z = 0.0;
    } else if (tag == kPos3) {
      const auto bytes = payload::fixed<24>(level);
      target.x = payload::at<double>(bytes, 0);
      target.y = payload::at<double>(bytes, 8);
      target.z = payload::at<double>(bytes, 16);
    } else if (tag == kRad1 || tag == kRad2) {
      target.reals()[tag] = payload::value<double>(level);
    } else {
      read_attribute(tag, level, target);
    }
    level.next();
  }
}

void read_label(file_iterator level, Zav::cad::text_label& target) {
  const file_iterator end = level.end();
  while (!(level == end)) {
    const std::uint32_t tag = level.header().tag;
    switch (tag) {
      case kColr:
        read_colour(level, target, kFontColour);
        break;
      case kFont: {
        const auto bytes = payload::fixed<6>(level);
        target.font_size = payload::at<float>(bytes, 0);
        // The cast keeps codes above 127 positive where char is signed: byte 0xC8 gives 200, not
        // -56.
        target.font_code_1 = static_cast<unsigned char>(bytes[4]);
        target.font_code_2 = static_cast<unsigned char>(bytes[5]);
        break;
      }
      case kAbsh:
        target.absh = payload::value<double>(level);
        break;
      case kAlign:
        target.alignment = payload::value<std::uint8_t>(level);
        break;
      case kAngle:
        target.angle = payload::value<float>(level);
        break;
      case kOffset: {
        const auto bytes = payload::fixed<16>(level);
        target.offset = {payload::at<double>(bytes, 0), payload::at<double>(bytes, 8)};
        break;
      }
      case kPos2: {
        const auto bytes = payload::fixed<16>(level);
        // Unlike in read_point, z is left as it was, so a pos2 block after a pos3 block changes x
        // and y alone.
        target.position.x = payload::at<double>(bytes, 0);
        target.position.y = payload::at<double>(bytes, 8);
        break;
      }
      case kPos3: {
        const auto bytes = payload::fixed<24>(level);
        target.position = {payload::at<double>(bytes, 0), payload::at<double>(bytes, 8), payload::at<double>(bytes, 16)};
        break;
      }
      case kText:
        payload::text(level, target.text);
        break;
      default:
        read_attribute(tag, level, target);
        break;
    }
    level.next();
  }
}

void read_point_cloud(file_iterator level, Zav::cad::point_cloud& target, std::uint16_t flags) {
  // Set only when the flag is present; otherwise the attribute is left alone instead of being
  // written as 0.
  if ((flags & kPointCloudFlag) != 0) target.integers()[kPointCloudFlagAttribute] = 1;
  const file_iterator end = level.end();
  while (!(level == end)) {
    const std::uint32_t tag = level.header().tag;
    if (tag == kColr) {
      read_colour(level, target, kFontColour);
    } else if (tag == kSize) {
      // Size means the font size here and is stored undivided, while in lines and areas it is the
      // line width divided by 1000.
      target.reals()[kFontSize] = payload::value<float>(level);
    } else if (tag == kPoints) {
      // The cloud is itself the vector of its points. A data block replaces the points read before
      // it, and an empty one keeps them.
      payload::array(level, static_cast<std::vector<Zav::vertex3d<double, double>>&>(target), true);
    } else if (tag == kDecimation) {
      target.integers()[kDecimationAttribute] = payload::value<std::int32_t>(level);
    } else {
      read_attribute(tag, level, target);
    }
    level.next();
  }
}

void read_mesh(file_iterator level, Zav::cad::triangle_mesh& target) {
  const file_iterator end = level.end();
  while (!(level == end)) {
    const std::uint32_t tag = level.header().tag;
    if (tag == kColr) {
      read_colour(level, target, kLineColour);
    } else if (tag == kTriangles) {
      payload::array(level, target.triangles, true);
    } else if (tag == kVertices) {
      payload::array(level, target.vertices, true);
    } else {
      read_attribute(tag, level, target);
    }
    level.next();
  }
  // The TIN models index the vertices with these values.
  const std::size_t count = target.vertices.size();
  // Checked after the loop because trgs and vtcs may come in either order. With 4 vertices the
  // indices 0 to 3 pass and 4 throws; a mesh without vertices may hold no triangles.
  for (const auto& triangle : target.triangles)
    for (unsigned int index : triangle)
      if (index >= count) throw structure_error();
}

}  // namespace Zav::vkd
