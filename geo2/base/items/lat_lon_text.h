// Latitude/longitude pairs as text with hemisphere letters, in the fixed
// degree-minute-second layout of the display and reports.
#pragma once

#include <string>

#include "geo2/base/items/dms_value.h"

namespace Zav::geo2 {

// Each shown part: degrees right-aligned in three places, the degree sign,
// two-digit minutes, an apostrophe, seconds as 00.000, a double quote and the
// hemisphere letter (N/S for the latitude, E/W for the longitude); the parts
// are separated by one space. Nothing is rounded: apply round_dms_pair or
// truncate_dms_pair first. An unsplittable value shows "nan" seconds.

/// Latitude first; UTF-8 degree sign (C2 B0).
std::string format_lat_lon(const dms_pair& pair);
/// Longitude first; UTF-8 degree sign.
std::string format_lon_lat(const dms_pair& pair);
/// Latitude first; degree sign U+00B0.
std::wstring format_lat_lon_wide(const dms_pair& pair);
/// Longitude first; degree sign U+00B0.
std::wstring format_lon_lat_wide(const dms_pair& pair);

}  // namespace Zav::geo2
