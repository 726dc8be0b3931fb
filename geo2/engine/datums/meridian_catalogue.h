// The fifteen predefined prime meridians and their look-up by code or name.
// Every call builds its own entries, so nothing is shared between threads.
#pragma once

#include <string>
#include <vector>

#include "geo2/engine/datums/datum_meridian.h"

namespace Zav::geo2 {

/// "sexagesimal dms" (alias "dms", angular, the degree's factor, EPSG 9110):
/// the unit of the catalogue entries defined in D.MMSSsss.
unit_of_measure sexagesimal_dms_unit();

// One builder per entry. Entries defined in sexagesimal DMS carry that unit,
// Greenwich the degree, Paris the grad; each has status 0 and the unnamed
// world area.
datum_meridian predefined_meridian_greenwich();
datum_meridian predefined_meridian_lisbon();
datum_meridian predefined_meridian_paris();
datum_meridian predefined_meridian_bogota();
datum_meridian predefined_meridian_madrid();
datum_meridian predefined_meridian_rome();
datum_meridian predefined_meridian_bern();
datum_meridian predefined_meridian_jakarta();
datum_meridian predefined_meridian_ferro();
datum_meridian predefined_meridian_brussels();
datum_meridian predefined_meridian_stockholm();
datum_meridian predefined_meridian_athens();
datum_meridian predefined_meridian_oslo();
datum_meridian predefined_meridian_paris_rgs();
/// "Amsterdam", the library's own code "ZAV" 8920.
datum_meridian predefined_meridian_amsterdam();

/// The fifteen entries in catalogue order (Greenwich first).
std::vector<datum_meridian> predefined_meridians();

/// Codes 8901 to 8920 only: the first entry with that authority code;
/// otherwise the undefined meridian (longitude 2π, degree, empty name).
datum_meridian find_datum_meridian(int code);

/// The first entry whose own name the text contains (case ignored);
/// otherwise (the empty name included) the undefined meridian carrying the
/// given name. Never fails.
datum_meridian find_datum_meridian(const std::string& name);

}  // namespace Zav::geo2
