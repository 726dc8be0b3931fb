// A vertex's three components scaled or negated in place, as the Helmert and
// matrix transformations turn their translations and rotations.
#pragma once

#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2 {

inline void scale_vertex(vertex& v, double f) noexcept
{
    v.x *= f, v.y *= f, v.z *= f;
}

inline void negate_vertex(vertex& v) noexcept
{
    v.x = -v.x, v.y = -v.y, v.z = -v.z;
}

}  // namespace Zav::geo2
