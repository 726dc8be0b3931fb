// The "lldlld" grid loader: the arc-second header, latitude triple first.
#include "geo2/models/lat_lon_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geo2/models/grid_header.h"

namespace Zav::geo2 {

namespace {

using lock_guard = std::lock_guard<std::recursive_mutex>;
using namespace lat_lon_layout;
using header_field::get;

}  // namespace

lat_lon_loader::~lat_lon_loader() = default;

void lat_lon_loader::register_loader() { register_grid_loader("lldlld", lat_lon_loader()); }

// Built with new because the copy constructor is protected and out of reach for std::make_unique.
std::unique_ptr<grid_loader> lat_lon_loader::clone() const { return std::unique_ptr<grid_loader>(new lat_lon_loader(*this)); }

// The lock is held for the whole read, so a second thread waits and then finds header_read_ set
// instead of parsing the file again. Members change only after an ok result.
bool lat_lon_loader::read_header() {
  lock_guard lock(mutex_);
  if (header_read_) return true;
  grid_header header;
  header.data_offset = kHeaderSize;
  const header_result result =
      read_grid_header(path_, kHeaderSize, header, [&](const std::vector<char>& head, grid_header& out) {
    const double f = axis_unit_factor(2);
    // Limits and step take the same factor, so they stay in one unit.
    out.y = {get<float>(head, kYMin) * f, get<float>(head, kYMax) * f, get<float>(head, kYStep) * f};
    out.x = {get<float>(head, kXMin) * f, get<float>(head, kXMax) * f, get<float>(head, kXStep) * f};
    // This header stores no counts. They are derived from the limits and step, so both axes must
    // be filled in first.
    out.columns = header_axis_count(out.x);
    out.rows = header_axis_count(out.y);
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
  return true;
}

}  // namespace Zav::geo2
