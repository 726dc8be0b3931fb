// The NTv2 loader: overview and sub-grid headers with their checks, the
// sub-grid walk, the sign rule of the applied scales and registration.
#include "geo2/engine/loaders/ntv2_loader.h"

#include <cmath>
#include <cstring>
#include <exception>

#include "geo2/engine/datums/ellipsoid.h"

namespace Zav::geo2 {

namespace {

using lock_guard = std::lock_guard<std::recursive_mutex>;

// Reads a file that holds one overview header followed by sub-grids, each a header and its nodes.
// read_header checks the overview, sets the scales from its unit text and loads the first
// sub-grid; select_grid walks the file to another one and replaces the name, limits and data
// offset. Both rely on parse_sub_grid, which needs the scales that read_header sets. The mutex is
// recursive because read_header calls apply_value_settings, which locks it again.
double read_double(const std::vector<char>& block, std::size_t offset) {
  double value;
  std::memcpy(&value, block.data() + offset, sizeof value);
  return value;
}

std::int32_t read_int32(const std::vector<char>& block, std::size_t offset) {
  std::int32_t value;
  std::memcpy(&value, block.data() + offset, sizeof value);
  return value;
}

std::string read_text(const std::vector<char>& block, std::size_t offset) {
  return std::string(block.data() + offset, 8);
}

// Trailing white space (and NUL padding) removed.
std::string trimmed_field(std::string text) {
  // The explicit length 7 keeps the NUL in the set; without it the string would end before that
  // character.
  const std::size_t end = text.find_last_not_of(std::string(" \t\r\n\v\f\0", 7));
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

}  // namespace

ntv2_loader::~ntv2_loader() = default;

void ntv2_loader::register_loader() { register_grid_loader("ntv2", ntv2_loader()); }

std::unique_ptr<grid_loader> ntv2_loader::clone() const {
  return std::unique_ptr<grid_loader>(new ntv2_loader(*this));
}

void ntv2_loader::apply_value_settings() {
  lock_guard lock(mutex_);
  grid_loader::apply_value_settings();
  applied_scale_x_ = -applied_scale_x_;
  applied_scale_y_ = -applied_scale_y_;
}

bool ntv2_loader::open_by_path() {
  std::string full;
  resolve_file_name(path_, full);
  if (full != path_) {
    // loader::reset clears path_, so the resolved path is put in afterwards.
    reset();
    path_ = full;
  }
  return open_file();
}

bool ntv2_loader::parse_sub_grid(const std::vector<char>& block, std::uint64_t data_offset, sub_grid& out) const {
  using namespace ntv2_layout;
  const double sx = scale_x_ * axis_unit_factor(1);
  const double sy = scale_y_ * axis_unit_factor(1);
  out.name = trimmed_field(read_text(block, kSubName));
  out.parent = trimmed_field(read_text(block, kParent));
  if (out.parent == "NONE") out.parent.clear();
  // With seconds scale_x_ is -1/3600, so a stored 360000 becomes -100 and 352800 becomes -98
  // before the axis unit factor, and the limits rise from west to east. The step would turn
  // negative the same way, hence fabs.
  out.x = {read_double(block, kWestLong) * sx, read_double(block, kEastLong) * sx,
           std::fabs(read_double(block, kLongInc) * sx)};
  out.y = {read_double(block, kSouthLat) * sy, read_double(block, kNorthLat) * sy,
           std::fabs(read_double(block, kLatInc) * sy)};
  out.count = read_int32(block, kGsCount);
  const std::uint64_t columns = axis_count(out.x);
  const std::uint64_t rows = axis_count(out.y);
  if (columns == 0 || rows == 0 || out.count < 0) return false;
  if (columns * rows != static_cast<std::uint64_t>(out.count)) return false;
  if (data_offset > file_size_) return false;
  // Dividing the remaining bytes avoids an overflowing product, and the check above keeps the
  // subtraction from wrapping.
  return static_cast<std::uint64_t>(out.count) <= (file_size_ - data_offset) / kNodeSize;
}

bool ntv2_loader::read_header() {
  using namespace ntv2_layout;
  lock_guard lock(mutex_);
  if (header_read_) return true;
  try {
    if (!open_by_path()) return false;
    std::vector<char> block;
    if (!read_block(0, kOverviewSize, block)) return false;
    const std::int32_t count = read_int32(block, kNumFile);
    // Each sub-grid needs at least its header, so a count beyond what the rest of the file could
    // hold is refused.
    if (count < 1 || static_cast<std::uint64_t>(count) > (file_size_ - kOverviewSize) / kSubHeaderSize) return false;
    header_read_ = true;
    grid_count_ = count;
    scale_x_ = -1;
    scale_y_ = 1;
    scale_z_ = 1;
    // Only the seven letters are compared, so padding after them does not matter; with any other
    // text the scales stay at -1, 1 and 1.
    if (std::memcmp(block.data() + kGsType, "SECONDS", 7) == 0) {
      scale_x_ /= 3600;
      scale_y_ /= 3600;
      scale_z_ /= 3600;
    }
    apply_value_settings();
    source_ellipsoid_ = datum_ellipsoid(
        read_text(block, kSystemF), ellipsoid::from_semi_minor_axis(read_double(block, kMajorF), read_double(block, kMinorF)));
    target_ellipsoid_ = datum_ellipsoid(
        read_text(block, kSystemT), ellipsoid::from_semi_minor_axis(read_double(block, kMajorT), read_double(block, kMinorT)));
    x_limits_ = {};
    y_limits_ = {};
    sub_grid first;
    const std::uint64_t data_offset = kOverviewSize + kSubHeaderSize;
    if (!read_block(kOverviewSize, kSubHeaderSize, block) || !parse_sub_grid(block, data_offset, first)) {
      header_read_ = false;
      return false;
    }
    grid_name_ = first.name;
    x_limits_ = first.x;
    y_limits_ = first.y;
    data_offset_ = data_offset;
  } catch (const std::exception&) {
    throw_file_not_found(path_);
  }
  return header_read_;
}

void ntv2_loader::select_grid(int index) {
  using namespace ntv2_layout;
  lock_guard lock(mutex_);
  if (index < 0 || index >= grid_count_) return;
  try {
    if (!open_by_path()) return;
    std::vector<char> block;
    if (!read_block(0, kOverviewSize, block)) return;
    std::uint64_t offset = kOverviewSize;
    for (int i = 0;; ++i) {
      if (!read_block(offset, kSubHeaderSize, block)) return;
      offset += kSubHeaderSize;
      // The offset has already passed this header, so on leaving the loop it points at the wanted
      // nodes. For index 1 it covers the overview, two sub-grid headers and the first sub-grid's
      // nodes.
      if (i == index) break;
      const std::int32_t count = read_int32(block, kGsCount);
      // A negative count would become a huge unsigned step in the cast below.
      if (count < 0) return;
      offset += static_cast<std::uint64_t>(count) * kNodeSize;
      if (offset > file_size_) return;
    }
    // Parsed into a local first, so a rejected header leaves the current selection unchanged.
    sub_grid wanted;
    if (!parse_sub_grid(block, offset, wanted)) return;
    grid_name_ = wanted.name;
    parent_name_ = wanted.parent;
    x_limits_ = wanted.x;
    y_limits_ = wanted.y;
    data_offset_ = offset;
  } catch (const std::exception&) {
    throw_file_not_found(path_);
  }
}

}  // namespace Zav::geo2
