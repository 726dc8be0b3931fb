// The preset grid-shift definitions' constructors.
#include "geo2/engine/models/shift_presets.h"

#include "geo2/engine/models/model_settings.h"

namespace Zav::geo2 {
namespace {

// Fills in ready-made grid definitions, with each base constructor setting the common fields
// before the derived one overrides or adds its own. The format numbers are positions in the
// kGridFormats table and must stay in step with it.
constexpr int kFormatLldlld = 0;
constexpr int kFormatNtv2 = 6;
constexpr int kFormatNadcon = 8;
constexpr int kFormatEednnd = 10;
constexpr int kBilinear = 0;

void set_ostn(shift_grid& grid, const char* x_file, const char* y_file) {
  grid.set_scales({-1.0, -1.0, -1.0});
  // The mask is copied at construction, so settings loaded later do not reach an existing
  // definition.
  grid.set_mask_value(grid_mask_value());
  grid.set_x_file(x_file);
  grid.set_y_file(y_file);
}

}  // namespace

shift_geographic::shift_geographic() {
  value_kind_ = kPositionValues;
  coordinate_kind_ = kGeographicGridCoordinates;
  grid_format_ = kFormatLldlld;
  interpolation_ = kBilinear;
}

shift_ntv2::shift_ntv2(const std::string& file) {
  // Replaces the format 0 set by shift_geographic; the position kind, coordinate kind and bilinear
  // interpolation stay.
  grid_format_ = kFormatNtv2;
  x_file_ = file;
}

shift_nadcon::shift_nadcon(const std::string& longitude_file, const std::string& latitude_file) {
  grid_format_ = kFormatNadcon;
  // One arc-second is 1/3600 degree, so 36 arc-seconds become 0.01 degrees.
  scales_ = {1.0 / 3600.0, -1.0 / 3600.0, 1.0 / 3600.0};
  x_file_ = longitude_file;
  y_file_ = latitude_file;
}

shift_projected::shift_projected() {
  value_kind_ = kPositionValues;
  coordinate_kind_ = kProjectedGridCoordinates;
  grid_format_ = kFormatEednnd;
  interpolation_ = kBilinear;
}

shift_ostn02::shift_ostn02() { set_ostn(*this, "OSTN02E.BIN", "OSTN02N.BIN"); }

shift_ostn15::shift_ostn15() { set_ostn(*this, "OSTN15E.BIN", "OSTN15N.BIN"); }

}  // namespace Zav::geo2
