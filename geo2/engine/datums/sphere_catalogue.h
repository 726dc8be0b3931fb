// The four predefined spheres and their look-up by code or name. Every call
// builds its own entries, so nothing is shared between threads.
#pragma once

#include <string>
#include <vector>

#include "geo2/engine/datums/datum_sphere.h"

namespace Zav::geo2 {

/// "Earth", 6371000 m, EPSG 7035.
datum_sphere predefined_sphere_earth();
/// "GRS 1980", 6371007 m, EPSG 7048.
datum_sphere predefined_sphere_grs1980();
/// "WGS 1984", 6378137 m, EPSG 7059.
datum_sphere predefined_sphere_wgs1984();
/// "Nautical", 6366707 m (one minute of arc is one nautical mile), the
/// nautical-mile unit, "ZAV" 9999. The radius stays in metres.
datum_sphere predefined_sphere_nautical();

/// The four entries in catalogue order.
std::vector<datum_sphere> predefined_spheres();

/// The first entry whose authority code equals a code above 0; otherwise the
/// undefined sphere (radius −1, metre, empty name). Never fails.
datum_sphere find_datum_sphere(int code);

/// Case ignored, the first rule that holds: empty → undefined, empty name;
/// "WGS"+"84" → "WGS 1984"; "GRS"+"80" or "ITRF" → "GRS 1980"; the first
/// entry whose own name the text contains; otherwise the undefined sphere
/// carrying the given name. Never fails.
datum_sphere find_datum_sphere(const std::string& name);

}  // namespace Zav::geo2
