// Copies, visitor dispatch and the closed-line test of the CAD primitives,
// and the group constructors that read a graphics file.
#include "geometry/cad/primitives.h"

#include "geometry/cad/visitor.h"
#include "geometry/vkd/file_iterator.h"
#include "geometry/vkd/vkd_reader.h"

namespace Zav::cad {

// Builds group trees from a graphics file or stream, then copies and walks them: a group's accept
// recurses into its children, while a leaf's accept ends in the visit overload of its own kind.
// The closed-line test looks only at the end vertices of polylines.
group::group(const boost::filesystem::path& file) { read_vkd_file(file, *this); }

group::group(std::istream& stream, std::int32_t offset, std::int64_t length) {
  Zav::vkd::read_top_level(Zav::vkd::file_iterator(stream, offset, length), *this);
}

// Copying the ptr_vector base calls new_clone on each child, which recurses through clone(), so
// the subtree is duplicated.
std::unique_ptr<primitive> group::clone() const { return std::make_unique<group>(*this); }

void group::accept(visitor& v) const {
  // A refused group gets no leave(), so a visitor must not rely on it to undo work done in that
  // enter().
  if (!v.enter(*this)) return;
  for (const primitive& child : *this) child.accept(v);
  v.leave(*this);
}

void group::accept(modifying_visitor& v) {
  if (!v.enter(*this)) return;
  for (primitive& child : *this) child.accept(v);
  v.leave(*this);
}

#define ZAV_CAD_LEAF(cls)                                                                  \
  std::unique_ptr<primitive> cls::clone() const { return std::make_unique<cls>(*this); } \
  void cls::accept(visitor& v) const { v.visit(*this); }                                 \
  void cls::accept(modifying_visitor& v) { v.visit(*this); }

ZAV_CAD_LEAF(point_3d)
ZAV_CAD_LEAF(line)
ZAV_CAD_LEAF(area)
ZAV_CAD_LEAF(point_cloud)
ZAV_CAD_LEAF(triangle_mesh)
ZAV_CAD_LEAF(text_label)

#undef ZAV_CAD_LEAF

namespace {

// Ends 0.00005 apart give 2.5e-9 and meet; 0.0002 apart give 4e-8 and do not.
constexpr double kClosedSquaredDistance = 1e-8;

bool ends_meet(const Zav::vertex<double>& a, const Zav::vertex<double>& b) {
  if (a == b) return true;
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy < kClosedSquaredDistance;
}

bool ends_meet(const Zav::vertex3d<double, double>& a, const Zav::vertex3d<double, double>& b) {
  if (a == b) return true;
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  const double dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz < kClosedSquaredDistance;
}

}  // namespace

bool line::is_closed() const {
  // Elements are judged singly: two open polylines that together form a loop do not count, and
  // arcs and splines are passed over.
  for (const geom::primitive& element : *this) {
    if (const auto* polyline = dynamic_cast<const geom::line*>(&element)) {
      // The empty check guards front() and back(); a single vertex is both ends, so it counts as
      // closed.
      if (!polyline->empty() && ends_meet(polyline->front(), polyline->back())) return true;
    } else if (const auto* polyline_3d = dynamic_cast<const geom::line_3d*>(&element)) {
      if (!polyline_3d->empty() && ends_meet(polyline_3d->front(), polyline_3d->back())) return true;
    }
  }
  return false;
}

}  // namespace Zav::cad
