// The twelve predefined ellipsoids and their look-up by EPSG code or name.
// Every call builds its own entries, so nothing is shared between threads.
#pragma once

#include <string>
#include <vector>

#include "geo2/engine/datums/datum_ellipsoid.h"

namespace Zav::geo2 {

// One builder per catalogue entry (WGS 84 is datum_ellipsoid::wgs84()); each
// has authority "EPSG", the metre, status 0 and the unnamed world area.
datum_ellipsoid predefined_ellipsoid_grs1980();
datum_ellipsoid predefined_ellipsoid_airy1830();
datum_ellipsoid predefined_ellipsoid_airy_modified1849();
datum_ellipsoid predefined_ellipsoid_bessel1841();
datum_ellipsoid predefined_ellipsoid_clarke1866();
datum_ellipsoid predefined_ellipsoid_clarke1880_ign();
datum_ellipsoid predefined_ellipsoid_clarke1880_rgs();
datum_ellipsoid predefined_ellipsoid_clarke1880_arc();
datum_ellipsoid predefined_ellipsoid_everest1967();
datum_ellipsoid predefined_ellipsoid_international1924();
datum_ellipsoid predefined_ellipsoid_krassowsky1940();

/// The twelve entries in catalogue order (WGS 84 first).
std::vector<datum_ellipsoid> predefined_ellipsoids();

/// The first entry whose authority code equals a code above 0 (the text is
/// not looked at); otherwise the undefined ellipsoid (a = b = −1, metre,
/// empty name). Never fails.
datum_ellipsoid find_datum_ellipsoid(int code);

/// Case ignored, the first rule that holds: empty → undefined, empty name;
/// "WGS"+"84" → WGS 84; "GRS"+"80", "ITRF", "ETRS" or "ETRF", "NAD"+"83" →
/// GRS 1980; the first entry whose own name the text contains; otherwise the
/// undefined ellipsoid carrying the given name. Never fails.
datum_ellipsoid find_datum_ellipsoid(const std::string& name);

}  // namespace Zav::geo2
