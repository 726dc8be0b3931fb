// The "dsbb" grid loader: the Surfer 6 header with its n − 1 steps and the value range from the z limits.
#include "geo2/models/dsbb_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geo2/models/grid_header.h"

namespace Zav::geo2 {

namespace {

using lock_guard = std::lock_guard<std::recursive_mutex>;
using namespace dsbb_layout;
using header_field::get;
// A z limit no larger than this in magnitude counts as zero, and the value range is then not set
// from the header.
constexpr double kTiny = 2.220446049250313e-16;

}  // namespace

dsbb_loader::~dsbb_loader() = default;

void dsbb_loader::register_loader() { register_grid_loader("dsbb", dsbb_loader()); }

// The copy constructor is protected, so std::make_unique could not reach it; the member function
// can.
std::unique_ptr<grid_loader> dsbb_loader::clone() const { return std::unique_ptr<grid_loader>(new dsbb_loader(*this)); }

// The callback fills only locals, and the members are assigned after the result is ok. A failed
// read therefore leaves header_read_ false, and the next call tries again.
bool dsbb_loader::read_header() {
  lock_guard lock(mutex_);
  if (header_read_) return true;
  double z_min = 0, z_max = 0;
  grid_header header;
  header.data_offset = kHeaderSize;
  const header_result result =
      read_grid_header(path_, kHeaderSize, header, [&](const std::vector<char>& head, grid_header& out) {
    const std::uint64_t nx = get<std::uint16_t>(head, kColumns);
    const std::uint64_t ny = get<std::uint16_t>(head, kRows);
    // The steps divide by n − 1.
    if (nx < 2 || ny < 2) return false;
    const double f = axis_unit_factor(1);
    const double x_min = get<double>(head, kXMin) * f, x_max = get<double>(head, kXMax) * f;
    const double y_min = get<double>(head, kYMin) * f, y_max = get<double>(head, kYMax) * f;
    // n nodes have n − 1 gaps between them: limits 0 and 10 with 11 columns give a step of 10 / 10
    // = 1.
    out.x = {x_min, x_max, (x_max - x_min) / static_cast<double>(nx - 1)};
    out.y = {y_min, y_max, (y_max - y_min) / static_cast<double>(ny - 1)};
    out.columns = nx;
    out.rows = ny;
    z_min = get<double>(head, kZMin);
    z_max = get<double>(head, kZMax);
    return true;
      });
  if (result == header_result::missing) {
    throw_file_not_found(path_);
    return false;
  }
  if (result != header_result::ok) return false;
  x_limits_ = header.x;
  y_limits_ = header.y;
  data_offset_ = header.data_offset;
  row_prefix_ = header.column_offset;
  byte_order_ = header.byte_order;
  file_size_ = header.file_length;
  grid_count_ = 1;
  header_read_ = true;
  // Both limits must differ from zero; otherwise value_range_ keeps what it had.
  if (std::fabs(z_min) > kTiny && std::fabs(z_max) > kTiny) {
    const double a = z_min * applied_scale_x_;
    const double b = z_max * applied_scale_y_;
    // Sorted again after scaling, since a negative scale swaps the order: limits 10 and 50 with
    // both scales −1 become −10 and −50, so the minimum is −50.
    value_range_.min = std::min(a, b);
    value_range_.max = std::max(a, b);
  }
  return true;
}

}  // namespace Zav::geo2
