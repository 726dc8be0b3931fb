// The "gtx" grid loader: the header in either byte order, the fixed null value and the VERTCON sign rule.
#include "geo2/engine/loaders/gtx_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geo2/engine/loaders/grid_header.h"

namespace Zav::geo2 {

namespace {

using lock_guard = std::lock_guard<std::recursive_mutex>;

}  // namespace

gtx_loader::~gtx_loader() = default;

void gtx_loader::register_loader() { register_grid_loader("gtx", gtx_loader()); }

std::unique_ptr<grid_loader> gtx_loader::clone() const { return std::unique_ptr<grid_loader>(new gtx_loader(*this)); }

void gtx_loader::apply_value_settings() {
  lock_guard lock(mutex_);
  null_value_ = gtx_layout::kNullValue;
  grid_loader::apply_value_settings();
  // VERTCON files hold millimetres of the opposite sign. Only the file's own
  // name counts: a folder that happens to hold "vcn" changes nothing.
  const std::size_t slash = path_.find_last_of("/\\");
  const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  if (contains_ignoring_case(base, "vertcon") || contains_ignoring_case(base, "vcn")) {
    applied_scale_x_ *= -0.001;
    applied_scale_y_ *= -0.001;
    applied_scale_z_ *= -0.001;
  }
}

bool gtx_loader::read_header() {
  using namespace gtx_layout;
  using header_field::get;
  const auto decode = [&](const std::vector<char>& head, grid_header& out) {
    std::uint32_t rows = get<std::uint32_t>(head, kRows);
    std::uint32_t columns = get<std::uint32_t>(head, kColumns);
    // No magic number: a count with any upper 16 bits set read
    // little-endian means the file is big-endian.
    const bool swapped = (rows >> 16) != 0 || (columns >> 16) != 0;
    rows = get<std::uint32_t>(head, kRows, swapped);
    columns = get<std::uint32_t>(head, kColumns, swapped);
    const double f = axis_unit_factor(1);
    const double x_min = get<double>(head, kXMin, swapped) * f, x_step = get<double>(head, kXStep, swapped) * f;
    const double y_min = get<double>(head, kYMin, swapped) * f, y_step = get<double>(head, kYStep, swapped) * f;
    out.x = {x_min, (static_cast<double>(columns) - 1) * x_step + x_min, x_step};
    out.y = {y_min, (static_cast<double>(rows) - 1) * y_step + y_min, y_step};
    out.columns = columns;
    out.rows = rows;
    out.byte_order = swapped ? -1 : 0;
    return true;
  };
  return read_single_header(kHeaderSize, decode, [&] {
    apply_value_settings();
  });
}

}  // namespace Zav::geo2
