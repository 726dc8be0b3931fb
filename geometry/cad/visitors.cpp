// The function visitors' dispatch and the id passes.
#include "geometry/cad/id_numbering.h"
#include "geometry/cad/primitives.h"
#include "geometry/cad/visitor.h"

namespace Zav::cad {

void function_visitor::visit(const triangle_mesh& p) { apply(p); }
void function_visitor::visit(const text_label& p) { apply(p); }
void function_visitor::visit(const area& p) { apply(p); }
void function_visitor::visit(const line& p) { apply(p); }
void function_visitor::visit(const point_3d& p) { apply(p); }
void function_visitor::visit(const point_cloud& p) { apply(p); }
bool function_visitor::enter(const group& g) {
  apply(g);
  return true;
}

void modifying_function_visitor::visit(triangle_mesh& p) { apply(p); }
void modifying_function_visitor::visit(text_label& p) { apply(p); }
void modifying_function_visitor::visit(area& p) { apply(p); }
void modifying_function_visitor::visit(line& p) { apply(p); }
void modifying_function_visitor::visit(point_3d& p) { apply(p); }
void modifying_function_visitor::visit(point_cloud& p) { apply(p); }
bool modifying_function_visitor::enter(group& g) {
  apply(g);
  return true;
}

void find_highest_id::apply(const primitive& p) {
  if (p.id() > highest_id) highest_id = p.id();
}

void fix_duplicate_ids::apply(primitive& p) {
  if (ids_seen.count(p.id()) != 0) {
    // Above the highest id nothing was seen yet; only after the count wraps
    // past 0xFFFFFFFF can it meet an id of the tree, which must not be given twice.
    do {
      ++last_id_given;
    } while (ids_seen.count(last_id_given) != 0);
    p.set_id(last_id_given);
    ++renumbered;
  }
  ids_seen.insert(p.id());
}

std::uint32_t number_ids(group& g) {
  find_highest_id highest;
  static_cast<const group&>(g).accept(highest);
  fix_duplicate_ids fix;
  fix.last_id_given = highest.highest_id;
  g.accept(fix);
  g.integers()[kNextIdAttribute] = static_cast<std::int32_t>(fix.last_id_given + 1);
  return fix.renumbered;
}

}  // namespace Zav::cad
