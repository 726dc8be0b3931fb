// The "dsbb" grid loader: the Surfer 6 header with its n − 1 steps and the value range from the z limits.
#include "geo2/engine/loaders/dsbb_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geo2/engine/loaders/grid_header.h"
#include "geo2/engine/operations/tolerances.h"

namespace Zav::geo2 {

// Decodes the Surfer 6 header into the axes and counts of the grid and takes the value range from
// its z limits. The work is split between two callbacks handed to read_single_header: the first
// fills the grid header and leaves the z limits in locals, the second turns those into the range.
dsbb_loader::~dsbb_loader() = default;

void dsbb_loader::register_loader() { register_grid_loader("dsbb", dsbb_loader()); }

std::unique_ptr<grid_loader> dsbb_loader::clone() const { return std::unique_ptr<grid_loader>(new dsbb_loader(*this)); }

bool dsbb_loader::read_header() {
  using namespace dsbb_layout;
  using header_field::get;
  double z_min = 0, z_max = 0;
  const auto decode = [&](const std::vector<char>& head, grid_header& out) {
    const std::uint64_t nx = get<std::uint16_t>(head, kColumns);
    const std::uint64_t ny = get<std::uint16_t>(head, kRows);
    // The steps divide by n − 1.
    if (nx < 2 || ny < 2) return false;
    const double f = axis_unit_factor(1);
    const double x_min = get<double>(head, kXMin) * f, x_max = get<double>(head, kXMax) * f;
    const double y_min = get<double>(head, kYMin) * f, y_max = get<double>(head, kYMax) * f;
    // The file stores counts, not steps: limits 0 and 10 with 11 columns give 10 / 10 = 1.
    out.x = {x_min, x_max, (x_max - x_min) / static_cast<double>(nx - 1)};
    out.y = {y_min, y_max, (y_max - y_min) / static_cast<double>(ny - 1)};
    out.columns = nx;
    out.rows = ny;
    z_min = get<double>(head, kZMin);
    z_max = get<double>(head, kZMax);
    return true;
  };
  return read_single_header(kHeaderSize, decode, [&] {
    // A limit at or near zero leaves value_range_ as it was.
    if (std::fabs(z_min) > kNegligible && std::fabs(z_max) > kNegligible) {
      const double a = z_min * applied_scale_x_;
      const double b = z_max * applied_scale_y_;
      // A negative scale swaps the ends: −2 and 5 with both scales −1 become 2 and −5, stored as
      // −5 to 2.
      value_range_.min = std::min(a, b);
      value_range_.max = std::max(a, b);
    }
  });
}

}  // namespace Zav::geo2
