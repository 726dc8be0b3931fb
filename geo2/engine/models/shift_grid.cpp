// The grid-file shift definition: its operation type, copies and file tests.
#include "geo2/engine/models/shift_grid.h"

#include "foundation/text/string_compare.h"
#include "geo2/engine/models/model_keys.h"
#include "geo2/engine/operations/grid_height_operation.h"
#include "geo2/engine/operations/grid_position_operation.h"

namespace Zav::geo2 {

// Describes a shift read from grid files and creates the operation matching its value kind. The
// value kind decides both the reported type and the class created, so operation_type and
// create_operation must test the same values.
shift_grid::shift_grid() : shift("grid shift", 0) {}

std::int32_t shift_grid::operation_type() const {
  // The whole value is compared, not single bits: 0xFF, which covers both kinds, gives 0 here and
  // null from create_operation.
  if (value_kind_ == kPositionValues) return kGridPositionOperation;
  if (value_kind_ == kHeightValues) return kGridHeightOperation;
  return 0;
}

std::unique_ptr<operation> shift_grid::create_operation() const {
  const std::string format = grid_format_name(grid_format_);
  // Spline interpolation falls back to code 0, bilinear; the other codes pass -1.
  const int fallback = interpolation_ == 1 ? 0 : -1;
  if (value_kind_ == kPositionValues)
    return std::make_unique<grid_position_operation>(coordinate_kind_, interpolation_, fallback, format, scales_,
                                                     mask_value_, x_file_, y_file_);
  if (value_kind_ == kHeightValues)
    return std::make_unique<grid_height_operation>(coordinate_kind_, interpolation_, fallback, format, scales_,
                                                   mask_value_, height_file_);
  return nullptr;
}

// Copying through shift_grid keeps a preset's field values but not its class, and the copy starts
// without a cached operation.
std::unique_ptr<shift> shift_grid::clone() const { return std::make_unique<shift_grid>(*this); }

bool shift_grid::full_equals(const shift_grid& other) const {
  // File names are compared exactly, so two spellings of one path that differ in case count as
  // different.
  return equals(other) && x_file_ == other.x_file_ && y_file_ == other.y_file_ && height_file_ == other.height_file_;
}

bool shift_grid::is_rdnaptrans_pair() const {
  return str_contains(x_file_, "RDNAPTRANS", true) && str_contains(y_file_, "RDNAPTRANS", true);
}

}  // namespace Zav::geo2
