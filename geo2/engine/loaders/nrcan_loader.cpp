// The "nrcan" grid loader: the arc-second header, its four checks and the value factor that sets scales and null value.
#include "geo2/engine/loaders/nrcan_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geo2/engine/loaders/grid_header.h"

namespace Zav::geo2 {

nrcan_loader::~nrcan_loader() = default;

void nrcan_loader::register_loader() { register_grid_loader("nrcan", nrcan_loader()); }

std::unique_ptr<grid_loader> nrcan_loader::clone() const { return std::unique_ptr<grid_loader>(new nrcan_loader(*this)); }

bool nrcan_loader::read_header() {
  using namespace nrcan_layout;
  using header_field::get;
  double factor = 0;
  const auto decode = [&](const std::vector<char>& head, grid_header& out) {
    if (get<std::int16_t>(head, kCheck22) != 1) return false;
    if (get<std::int16_t>(head, kCheck40) != 0) return false;
    if (get<std::int16_t>(head, kCheck32) != 4) return false;
    if (get<std::int16_t>(head, kCheck48) != 1) return false;
    factor = get<double>(head, kFactor);
    if (!std::isfinite(factor)) return false;
    const double f = axis_unit_factor(2);
    out.y = {get<std::int32_t>(head, kYMin) * f, get<std::int32_t>(head, kYMax) * f, get<std::uint16_t>(head, kYStep) * f};
    out.x = {get<std::int32_t>(head, kXMin) * f, get<std::int32_t>(head, kXMax) * f, get<std::uint16_t>(head, kXStep) * f};
    out.columns = header_axis_count(out.x);
    out.rows = header_axis_count(out.y);
    return true;
  };
  return read_single_header(kHeaderSize, decode, [&] {
    if (factor != 0) {
      // Stored integers are value × factor; the null is compared with them.
      scale_x_ = 1.0 / factor;
      scale_y_ = 1.0 / factor;
      null_value_ = factor * 9999;
      apply_value_settings();
    }
  });
}

}  // namespace Zav::geo2
