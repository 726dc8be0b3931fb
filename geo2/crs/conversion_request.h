// A prepared pair of conversion ends: the source and target points (datum
// name and index, kind in internal units) and the caller's unit bits of
// each end, so a stream of positions converts without looking names up.
#pragma once

#include <cstdint>

#include "geo2/engine/operations/coordinate_point.h"

namespace Zav::geo2 {

struct conversion_request {
    coordinate_point source;
    coordinate_point target;
    /// The unit bits (kind & 0xFF00) the caller's positions carry; 0 unset.
    std::uint16_t source_units = 0;
    std::uint16_t target_units = 0;
};

}  // namespace Zav::geo2
