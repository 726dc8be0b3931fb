// The one World area that every definition's reset_area() assigns.
#pragma once

#include "geo2/base/items/area_of_use.h"

namespace Zav::geo2 {

/// "World", empty alias, authority "EPSG" 1262, west -π, south -π/2, east π,
/// north π/2 (radians). Each call returns an independent value.
area_of_use<double> world_area();

}  // namespace Zav::geo2
