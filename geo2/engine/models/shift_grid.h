// shift_grid, the shift definition of grid files ("grid shift"): the grid of
// easting or longitude shifts, of northing or latitude shifts, and of height
// values. A position shift uses the first two files, a height shift the third.
#pragma once

#include <memory>
#include <string>

#include "geo2/engine/models/shift.h"

namespace Zav::geo2 {

class shift_grid : public shift {
 public:
  // Operation types of the grid operations a definition stands for.
  static constexpr std::int32_t kGridPositionOperation = 9;
  static constexpr std::int32_t kGridHeightOperation = 10;

  // shift("grid shift", 0) with three empty file names.
  shift_grid();
  shift_grid(const shift_grid&) = default;
  // Every part; the cached operation is dropped (see shift).
  shift_grid& operator=(const shift_grid&) = default;
  ~shift_grid() override = default;

  // 9 for position values (15), 10 for height values (240), else 0.
  std::int32_t operation_type() const override;
  // Value kind 15: a grid position operation on x_file and y_file; 240: a
  // grid height operation on height_file; else null. Both get the
  // coordinate kind, the interpolation code, the fallback code 0 for
  // interpolation 1 (spline) and -1 otherwise, the format name of the
  // format code, the scales and the mask value. A position format without
  // a loader throws geo_error (see grid_position_operation).
  std::unique_ptr<operation> create_operation() const override;
  // A plain shift_grid with the same fields (presets clone as this class).
  std::unique_ptr<shift> clone() const override;
  // equals() and the three file names equal as texts.
  virtual bool full_equals(const shift_grid& other) const;
  // Both x_file and y_file contain "RDNAPTRANS", case ignored.
  virtual bool is_rdnaptrans_pair() const;

  const std::string& x_file() const noexcept { return x_file_; }
  const std::string& y_file() const noexcept { return y_file_; }
  const std::string& height_file() const noexcept { return height_file_; }
  void set_x_file(const std::string& file) {
    x_file_ = file;
    reset();
  }
  void set_y_file(const std::string& file) {
    y_file_ = file;
    reset();
  }
  void set_height_file(const std::string& file) {
    height_file_ = file;
    reset();
  }

 protected:
  std::string x_file_;
  std::string y_file_;
  std::string height_file_;
};

}  // namespace Zav::geo2
