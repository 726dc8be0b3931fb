// The preset grid-shift definitions: geographic and projected position grids
// and the NTv2, NADCON and Ordnance Survey OSTN02/OSTN15 kinds on them. Each
// only fills the fields of shift_grid in its constructor.
#pragma once

#include <string>

#include "geo2/engine/models/shift_grid.h"

namespace Zav::geo2 {

// Coordinate kinds of the grids' coordinates.
inline constexpr std::uint16_t kGeographicGridCoordinates = 0x0212;
inline constexpr std::uint16_t kProjectedGridCoordinates = 0x1014;

// Position values, geographic coordinates, format 0 "lldlld", bilinear; the
// owner sets the files.
class shift_geographic : public shift_grid {
 public:
  shift_geographic();
};

// NTv2 (format 6) with the grid file as x_file.
class shift_ntv2 : public shift_geographic {
 public:
  explicit shift_ntv2(const std::string& file = {});
};

// NADCON (format 8): the longitude (.los) file as x_file, the latitude (.las)
// file as y_file; scales (1/3600, -1/3600, 1/3600) from arc-seconds.
class shift_nadcon : public shift_geographic {
 public:
  shift_nadcon(const std::string& longitude_file = {}, const std::string& latitude_file = {});
};

// Position values, projected coordinates, format 10 "eednnd", bilinear; the
// owner sets the files.
class shift_projected : public shift_grid {
 public:
  shift_projected();
};

// OSTN02: "OSTN02E.BIN" and "OSTN02N.BIN", scales (-1, -1, -1), the
// process-wide "grid_mask_value" of construction as mask.
class shift_ostn02 : public shift_projected {
 public:
  shift_ostn02();
};

// OSTN15: "OSTN15E.BIN" and "OSTN15N.BIN", otherwise as OSTN02.
class shift_ostn15 : public shift_projected {
 public:
  shift_ostn15();
};

}  // namespace Zav::geo2
