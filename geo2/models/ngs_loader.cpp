// The "ngs" grid loader: the degree header with its check value.
#include "geo2/models/ngs_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geo2/models/grid_header.h"

namespace Zav::geo2 {

namespace {

using lock_guard = std::lock_guard<std::recursive_mutex>;
using namespace ngs_layout;
using header_field::get;

}  // namespace

ngs_loader::~ngs_loader() = default;

void ngs_loader::register_loader() { register_grid_loader("ngs", ngs_loader()); }

// The copy constructor is protected, so std::make_unique could not call it; a plain new inside the
// member can.
std::unique_ptr<grid_loader> ngs_loader::clone() const { return std::unique_ptr<grid_loader>(new ngs_loader(*this)); }

// Parses into a local grid_header and copies it to the members only after an ok result, so a
// failed read leaves the loader as it was and a later call reads the file again.
bool ngs_loader::read_header() {
  lock_guard lock(mutex_);
  if (header_read_) return true;
  grid_header header;
  header.data_offset = kHeaderSize;
  const header_result result =
      read_grid_header(path_, kHeaderSize, header, [&](const std::vector<char>& head, grid_header& out) {
    // The check value is tested before any other field is used.
    if (get<std::int32_t>(head, kCheck) != 1) return false;
    const std::uint64_t columns = get<std::uint32_t>(head, kColumns);
    const std::uint64_t rows = get<std::uint32_t>(head, kRows);
    const double f = axis_unit_factor(1);
    const double x_min = get<double>(head, kXMin) * f, x_step = get<double>(head, kXStep) * f;
    const double y_min = get<double>(head, kYMin) * f, y_step = get<double>(head, kYStep) * f;
    // Limits are the first and last node, not cell edges: 5 columns from 10 with step 0.5 end at
    // (5 - 1) * 0.5 + 10 = 12. The count becomes a double before the subtraction, so 0 gives -1
    // instead of wrapping round.
    out.x = {x_min, (static_cast<double>(columns) - 1) * x_step + x_min, x_step};
    out.y = {y_min, (static_cast<double>(rows) - 1) * y_step + y_min, y_step};
    out.columns = columns;
    out.rows = rows;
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
  // Set last, since the early return above trusts every member assigned before it.
  header_read_ = true;
  return true;
}

}  // namespace Zav::geo2
