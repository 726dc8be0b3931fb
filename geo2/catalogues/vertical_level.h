// One tidal or water-level reference surface to which survey depths and
// heights are reduced: its code (an EPSG datum code, or a small code of the
// library's own), its long name and its abbreviation.
#pragma once

#include <cstdint>
#include <string>

namespace Zav::geo2 {

struct vertical_level {
    /// The EPSG datum code of the level; for a level without one its position
    /// in the level table plus 2 (always below 1024).
    std::int64_t code = 0;
    std::string name;
    std::string abbreviation;
    /// True exactly when `code` is an EPSG datum code.
    bool is_epsg = false;
};

}  // namespace Zav::geo2
