// Unique ids for a CAD tree: the highest id, the renumbering of duplicates and
// the whole pass the graphics-file reader runs once per file.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "geometry/cad/visitor.h"

namespace Zav::cad {

// Integer attribute of the root group: the next free id.
inline constexpr std::uint32_t kNextIdAttribute = 1500;

// Collects the highest id (unsigned) of every primitive applied.
class find_highest_id : public function_visitor {
 public:
  void apply(const primitive& p) override;
  std::uint32_t highest_id = 0;
};

// Gives a primitive whose id was seen before the next id after last_id_given
// that was not seen (set last_id_given before the walk), and counts them.
class fix_duplicate_ids : public modifying_function_visitor {
 public:
  void apply(primitive& p) override;
  std::unordered_set<std::uint32_t> ids_seen;
  std::uint32_t last_id_given = 0;
  std::uint32_t renumbered = 0;
};

// Makes all ids of the tree unique: the first primitive (depth-first, group
// before children) with an id keeps it, later ones get h + 1, h + 2, ... with
// h the highest id; ids already seen are passed over once the count wraps.
// Sets g's integer 1500 to the last id given + 1. Returns the count renumbered.
std::uint32_t number_ids(group& g);

}  // namespace Zav::cad
