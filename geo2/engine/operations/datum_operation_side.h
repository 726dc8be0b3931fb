// The cached sides of the vertical and engineering datum operations.
#pragma once

#include <cstdint>

#include "geo2/engine/operations/coordinate_point.h"

namespace Zav::geo2 {

/// The side given a new kind (and its tolerance), its position and validity
/// kept.
inline void set_side_kind(coordinate_point& side, coordinate_kind kind)
{
    const std::uint16_t validity = side.validity();
    side.set(side.name(), side.index(), kind, side.position());
    side.set_validity(validity);
}

}  // namespace Zav::geo2
