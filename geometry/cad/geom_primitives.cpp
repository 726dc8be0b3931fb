// Copies and visitor dispatch of the geometric elements.
#include "geometry/cad/geom_primitives.h"

namespace Zav::cad::geom {

// Generates, for each concrete element, a copy-constructing clone and both accepts; *this has the
// static type cls there, so overload resolution picks that kind's visit.
#define ZAV_GEOM_ELEMENT(cls)                                                              \
  std::unique_ptr<primitive> cls::clone() const { return std::make_unique<cls>(*this); } \
  void cls::accept(visitor& v) const { v.visit(*this); }                                 \
  void cls::accept(modifying_visitor& v) { v.visit(*this); }

ZAV_GEOM_ELEMENT(line)
ZAV_GEOM_ELEMENT(line_3d)
ZAV_GEOM_ELEMENT(arc)
ZAV_GEOM_ELEMENT(arc_3d)
ZAV_GEOM_ELEMENT(elliptical_arc)
ZAV_GEOM_ELEMENT(spline)

#undef ZAV_GEOM_ELEMENT

line& primitive_vector::add_line() {
  auto element = std::make_unique<line>();
  line& result = *element;
  // The vector owns the element from here; result stays valid while it remains there.
  push_back(element.release());
  return result;
}

}  // namespace Zav::cad::geom
