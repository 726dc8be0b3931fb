// Reading a unit of measure from a WKT UNIT node (of either tree): by its
// authority code, else by a few well-known names, else by name and value.
#pragma once

#include "geo2/base/items/unit_of_measure.h"
#include "geo2/base/wkt/const_wkt_object_interface.h"

namespace Zav::geo2::wkt {

/// Reads the unit of a UNIT node into `unit`. A document root stands for its
/// first child. An AUTHORITY found below the node (depth first, exactly two
/// values) selects a built-in unit by code; else the name, upper-cased,
/// selects "Meters"/"metres", "US Survey Feet", anything containing "feet",
/// "degrees", "seconds" (the arc-second) or "radians"; else, with at least
/// two values, the unit keeps alias and type and takes the name, value 1 as
/// factor and the authority read. Returns false and leaves `unit` untouched
/// for another keyword or a node that gives none of these.
bool read_unit(const const_wkt_object_interface& node, unit_of_measure& unit);

}  // namespace Zav::geo2::wkt
